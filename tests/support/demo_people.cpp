/*
 * Plays a small cast around the start square: it builds the messages that show, move and change
 * characters, and strings them into a repeating scene. Others is the table of who stands where,
 * and the arrival messages, Round and the map markers read from it. AppendPeople sets the order:
 * arrivals first, then the full looks and titles, then the rounds. Round refers to characters by
 * id, so its messages make sense only after the arrivals have been sent. Some cells in Round are
 * written out again as numbers and must agree with the table.
 */
#include "tests/support/demo_people.h"

#include "tests/support/char_art.h"
#include "tests/support/demo_map.h"

namespace demo_people {

namespace {

// Writes the low byte first, so 0x0102 is stored as 02 01. It overwrites in place and does not
// grow the string: at + 1 must already be a valid index.
void Put16(std::string& b, size_t at, uint16_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8);
}

std::string Compose(const test_server::Body& b) { return b.Bytes(); }

// Ids of the cast.
constexpr int32_t kMira = 200001, kDorin = 200002, kSela = 200003;
constexpr int32_t kOgre = 90001;  // the battle display's demo monster
constexpr int32_t kWolf = 300001, kWolf2 = 300002;
// The boar's id fits the 16 bits an area-effect countdown names a character by.
constexpr int32_t kBoar = demo_people::kCountdownMonsterId;
constexpr int32_t kGatekeeper = 400001;
// Actions.
constexpr uint16_t kHit = 30, kStructed = 2;
// The pause after each step of a round.
constexpr uint32_t kStepMs = 700;

// An id that is not in the table yields its first entry, Mira, so callers should pass only ids
// from the cast. The reference stays valid because Others returns a static table.
const TPerson& Find(int32_t id) {
  for (const TPerson& p : Others())
    if (p.Id == id) return p;
  return Others().front();
}

}  // namespace

// Fills a fixed record of 61 bytes; positions not written here stay zero. Shapes and dyes
// alternate from offset 7, so slot 0 uses bytes 7 and 8 and slot 9 bytes 25 and 26, which puts the
// monster sprite directly after them at 27.
std::string FeatureBytes(const TLook& look) {
  std::string b(61, '\0');
  b[0] = char(look.Race);
  b[1] = char(look.ActionTable);
  b[2] = char(look.Posture);
  b[3] = char(look.SexFlag);
  for (int i = 0; i < 10; ++i) {
    b[size_t(7 + 2 * i)] = char(look.Shapes[i]);
    b[size_t(8 + 2 * i)] = char(look.Dyes[i]);
  }
  Put16(b, 27, look.MonsterSprite);
  return b;
}

// Yields 14 bytes against the 61 of FeatureBytes. The record carries no length or tag, so the
// order and width of these fields are the format.
std::string CompactBytes(const TCompactLook& look) {
  // Built like a body whose first byte is the race.
  return Compose(test_server::Body(look.Race)
                     .Byte(look.Humanoid)
                     .Word(look.Lift)
                     .Word(look.MonsterSprite)
                     .Byte(look.ActionTable)
                     .Byte(look.DisplayMode)
                     .Word(look.AttackTime)
                     .Word(look.WalkTime)
                     .Byte(look.Posture)
                     .Byte(look.MarkerColor));
}

std::string ShowBody(int32_t id, uint16_t dir, uint16_t x, uint16_t y, const TLook& look, const std::string& name) {
  return test_server::Body(kSmShow).Int(id).Word(dir).Word(x).Word(y).Raw(FeatureBytes(look)).WordStr(name);
}

// Has the same fields as ShowBody up to the look, but the look is the compact one. The message id
// is what tells the two layouts apart.
std::string Show2Body(int32_t id, uint16_t dir, uint16_t x, uint16_t y, const TCompactLook& look,
                      const std::string& name) {
  return test_server::Body(kSmShow2).Int(id).Word(dir).Word(x).Word(y).Raw(CompactBytes(look)).WordStr(name);
}

std::string HideBody(int32_t id) { return test_server::Body(kSmHide).Int(id); }

std::string MoveBody(int32_t id, uint16_t dir, uint16_t x, uint16_t y) {
  return test_server::Body(kSmMove).Int(id).Word(dir).Word(x).Word(y);
}

std::string TurnBody(int32_t id, uint16_t dir, uint16_t x, uint16_t y) {
  return test_server::Body(kSmTurn).Int(id).Word(dir).Word(x).Word(y);
}

std::string MotionBody(int32_t id, uint16_t action) { return test_server::Body(kSmMotion).Int(id).Word(action); }

std::string StructedBody(int32_t id, uint8_t kind, uint8_t percent) {
  return test_server::Body(kSmStructed).Int(id).Byte(kind).Byte(percent);
}

// The speaker's name travels inside the text, before a colon: "Mira" and "Hello" become
// "Mira:Hello".
std::string SayBody(int32_t id, const std::string& name, const std::string& text) {
  return test_server::Body(kSmSay).Int(id).Byte(0).WordStr(name + ":" + text);
}

// The id and the name may belong to different characters: Round passes the wolf's id with Sela's
// name, for the one struck and the one striking.
std::string SayDamageBody(int32_t id, const std::string& name, const std::string& text) {
  return test_server::Body(kSmSayDamage).Int(id).Byte(0).WordStr(name + ":" + text);
}

std::string StateBody(int32_t id, uint8_t posture) {
  return test_server::Body(kSmChangeFeatureState).Int(id).Byte(posture);
}

TPerson Own(int32_t ownId, const std::string& ownName) {
  return {ownId, ownName, 4, uint16_t(demo_map::kDemoMap.StartX), uint16_t(demo_map::kDemoMap.StartY), 1, 0};
}

// Fields run id, name, direction, x, y, race, monster sprite. Moving Mira or Dorin here also means
// changing Round, which repeats their cells: 40, 63 starts Mira's walk and 50, 58 is used in
// Dorin's turns.
const std::vector<TPerson>& Others() {
  // Around the start square, on cells the demo map leaves open.
  static const std::vector<TPerson> people = {
      {kMira, "Mira,Wanderers,", 2, 40, 63, 1, 0},
      {kDorin, "Oak|Dorin,Wanderers,", 4, 50, 58, 1, 0},
      {kSela, "Sela", 6, 53, 61, 1, 0},
      {kOgre, "Cave Ogre", 6, 49, 63, 3, 3},
      {kWolf, "Grey Wolf", 2, 52, 61, 3, 1},
      {kWolf2, "Grey Wolf", 3, 39, 59, 3, 1},
      {kBoar, "Boar", 0, 43, 61, 3, 2},
      {kGatekeeper, "Gatekeeper", 4, 47, 57, 4, 10},
  };
  return people;
}

TLook OwnLook() {
  TLook look;
  look.Race = 1;
  look.ActionTable = 0;
  // Body, hair, tunic, outer coat and a sword.
  const uint8_t shapes[10] = {1, 1, 1, 0, 0, 0, 1, 0, 0, 10};
  // Dyes match shapes by index: slot 2 is shape 1 in dye 13, slot 6 shape 1 in dye 12.
  const uint8_t dyes[10] = {0, 5, 13, 0, 0, 0, 12, 0, 0, 0};
  for (int i = 0; i < 10; ++i) {
    look.Shapes[i] = shapes[i];
    look.Dyes[i] = dyes[i];
  }
  return look;
}

TCompactLook CompactLookOf(const TPerson& p) {
  TCompactLook look;
  look.Race = p.Race;
  look.MonsterSprite = p.MonsterSprite;
  // Players play the players' action table, monsters and the NPC the monsters'.
  look.ActionTable = p.Race == 1 ? 0 : 1;
  return look;
}

// The player's own character comes first and is the only one shown with the full look; the others
// arrive with compact looks, and some get fuller ones later from AppendPeople.
std::vector<std::string> ArrivalBodies(int32_t ownId, const std::string& ownName) {
  const TPerson own = Own(ownId, ownName);
  std::vector<std::string> bodies = {ShowBody(own.Id, own.Dir, own.X, own.Y, OwnLook(), own.Name)};
  for (const TPerson& p : Others()) bodies.push_back(Show2Body(p.Id, p.Dir, p.X, p.Y, CompactLookOf(p), p.Name));
  return bodies;
}

// Builds ten beats, each opened by one of Mira's moves with the other characters' actions sent
// along with it. What a beat changes is mostly undone later, so that rounds can follow each other:
// Dorin sits at beat 4 and stands at 8, and the second wolf leaves at 5 and returns at 7.
std::vector<TStep> Round() {
  std::vector<TStep> steps;
  // Queues a message with no pause after it, so the messages of a beat go out together.
  auto now = [&steps](std::string body) { steps.push_back({std::move(body), 0}); };
  const TPerson& sela = Find(kSela);
  const TPerson& wolf2 = Find(kWolf2);
  const TPerson& ogre = Find(kOgre);
  // Sela strikes the wolf beside her: her hit, its flinch, its bar, the number.
  auto strike = [&](uint8_t percent, const std::string& damage) {
    now(MotionBody(kSela, kHit));
    now(MotionBody(kWolf, kStructed));
    now(StructedBody(kWolf, 1, percent));
    now(SayDamageBody(kWolf, "Sela", damage));
  };
  // Mira walks round a block of 4 x 1 cells, one step a beat; each move
  // names the cell it starts from.
  struct Walk {
    uint16_t dir, x, y;
  };
  // Direction 2 adds one to x, 4 adds one to y, 6 and 0 take one away. The last step leaves 40, 64
  // northwards and ends on 40, 63, where the next round begins.
  static constexpr Walk kLoop[10] = {{2, 40, 63}, {2, 41, 63}, {2, 42, 63}, {2, 43, 63}, {4, 44, 63},
                                     {6, 44, 64}, {6, 43, 64}, {6, 42, 64}, {6, 41, 64}, {0, 40, 64}};
  for (int k = 0; k < 10; ++k) {
    now(MoveBody(kMira, kLoop[k].dir, kLoop[k].x, kLoop[k].y));
    switch (k) {
      case 0:
        now(SayBody(kMira, "Mira", "Good morning, traveller!"));
        now(TurnBody(kDorin, 2, 50, 58));
        break;
      case 1:
        // Turns Sela to direction 6, towards the wolf on the cell to her left, before her first
        // blow of the round.
        now(TurnBody(kSela, sela.Dir, sela.X, sela.Y));
        strike(85, "12");
        break;
      case 2:
        now(SayBody(kDorin, "Dorin", "Anyone up for a hunt?"));
        now(TurnBody(kOgre, 2, ogre.X, ogre.Y));
        break;
      case 3:
        strike(60, "@C:25");
        break;
      case 4:
        now(StateBody(kDorin, 2));  // sits down
        break;
      case 5:
        now(HideBody(kWolf2));
        break;
      case 6:
        strike(35, "9");
        break;
      case 7:
        now(Show2Body(kWolf2, 5, wolf2.X, wolf2.Y, CompactLookOf(wolf2), wolf2.Name));
        break;
      case 8:
        now(StateBody(kDorin, 0));  // stands up
        now(SayBody(kGatekeeper, "Gatekeeper", "The village gate is open."));
        break;
      case 9:
        now(TurnBody(kOgre, ogre.Dir, ogre.X, ogre.Y));
        now(TurnBody(kDorin, 4, 50, 58));
        break;
    }
    // Only the beat's last message carries the pause. Every beat has at least Mira's move, so
    // back() exists; ten beats of 700 ms make a round last 7 seconds.
    steps.back().PauseMs = kStepMs;
  }
  return steps;
}

std::vector<std::string> LabelLookBodies(int32_t ownId) {
  TCharFeature mira = char_art::GlowingPlayerFeature();
  mira.Title = 3;
  mira.CountValue = 42;
  // Reads the own look back from its wire bytes, so the changed look starts out equal to the one
  // shown on arrival and differs only in the title.
  const std::string ownBytes = FeatureBytes(OwnLook());
  TCharFeature own = ReadCharFeature(reinterpret_cast<const uint8_t*>(ownBytes.data()), ownBytes.size());
  own.Title = 10;
  return {char_art::ChangeFeatureBody(kMira, mira), char_art::ChangeFeatureBody(ownId, own)};
}

void AppendPeople(test_server::Script& script, int32_t ownId, const std::string& ownName, int rounds) {
  AppendPeople(script, ownId, [ownName] { return ownName; }, rounds);
}

// The name is asked for when the arrival messages are made, not while the script is being built,
// so it may still be unknown at this point. The function is copied into the script, and whatever
// it refers to must live until then.
void AppendPeople(test_server::Script& script, int32_t ownId, std::function<std::string()> ownName, int rounds) {
  // Made when sent; the pause keeps the later messages behind it.
  script.Every(1, 1, [ownId, ownName](int) { return ArrivalBodies(ownId, ownName()); });
  script.Pause(50);
  // The players' full looks: Mira glows, Sela bears title 9, Dorin dressed.
  for (const std::string& body : char_art::DressingBodies(kMira, kSela, kDorin)) script.Send(body);
  // Sent after the dressing messages, so the look with title 3 and count 42 is the last one Mira
  // receives here.
  for (const std::string& body : LabelLookBodies(ownId)) script.Send(body);
  const std::vector<TStep> round = Round();
  // The same prepared round is replayed each time; only the value for Dorin's dye changes, 1 after
  // the first round and 2 after the second. With zero rounds the people arrive and are dressed,
  // but nobody acts.
  for (int r = 0; r < rounds; ++r) {
    for (const TStep& step : round) {
      script.Send(step.Body);
      if (step.PauseMs) script.Pause(step.PauseMs);
    }
    // Dorin changes the colour of his clothes every round.
    script.Send(char_art::RedyeBody(kDorin, r + 1));
  }
}

}  // namespace demo_people
