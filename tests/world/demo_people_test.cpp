// The demo world's people: their messages byte for byte, the cast on
// arrival, and a round of the timeline that stays on open ground, names the
// cells the characters really stand on and ends where it began, so that the
// rounds can repeat. The round is also played through characters made from
// the arrival.
#include "tests/support/demo_people.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/game_tick.h"
#include "net/message_catalogue.h"
#include "tests/support/animation_tables.h"
#include "tests/support/demo_map.h"
#include "world/char_class.h"
#include "world/char_feature.h"

namespace {

using namespace demo_people;

// "0D 41 ..." with text pieces in quotes: "'Mira:Hi'".
std::string Bytes(const std::string& spec) {
  std::string out;
  for (size_t i = 0; i < spec.size();) {
    if (spec[i] == ' ') {
      ++i;
    } else if (spec[i] == '\'') {
      // Quoted text is copied as it stands, spaces included, up to the next quote. It cannot hold
      // a quote itself, and the closing one must be there.
      const size_t end = spec.find('\'', i + 1);
      out += spec.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      // Outside quotes two digits are one byte, and spaces between pairs are optional, so numbers
      // can be grouped by field as in "0D 410D0300 0200".
      out += char(std::stoi(spec.substr(i, 2), nullptr, 16));
      i += 2;
    }
  }
  return out;
}

// The shift binds tighter than the bar, so the second byte is moved up before the two are joined:
// 28 00 gives 40.
uint16_t U16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
int32_t I32(const std::string& b, size_t at) {
  uint32_t v = 0;
  // Starting from the highest byte makes the result independent of the host's byte order: 41 0D 03
  // 00 becomes 0x00030D41, which is 200001. The sum is kept unsigned so that a high top byte does
  // not shift into a sign bit.
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
  return int32_t(v);
}

TEST(DemoPeople, BodiesAreByteExact) {
  EXPECT_EQ(MoveBody(200001, 2, 40, 63), Bytes("0D 410D0300 0200 2800 3F00"));
  EXPECT_EQ(TurnBody(90001, 6, 49, 63), Bytes("0F 915F0100 0600 3100 3F00"));
  EXPECT_EQ(MotionBody(200003, 30), Bytes("16 430D0300 1E00"));
  EXPECT_EQ(StructedBody(300001, 1, 85), Bytes("1B E1930400 01 55"));
  EXPECT_EQ(SayBody(200001, "Mira", "Hi"), Bytes("0C 410D0300 00 0700 'Mira:Hi'"));
  EXPECT_EQ(SayDamageBody(300001, "Sela", "12"), Bytes("71 E1930400 00 0700 'Sela:12'"));
  EXPECT_EQ(StateBody(200002, 2), Bytes("6D 420D0300 02"));
  EXPECT_EQ(HideBody(300002), Bytes("0B E2930400"));
  TCompactLook wolf;
  wolf.Race = 3;
  wolf.MonsterSprite = 1;
  wolf.ActionTable = 1;
  // Two different bytes show the order in which they are written: the fixture must hold 02 01 at
  // offsets 10 and 11 of the compact record.
  wolf.WalkTime = 0x0102;
  wolf.MarkerColor = 2;
  EXPECT_EQ(Show2Body(300001, 2, 52, 61, wolf, "Grey Wolf"),
            Bytes("6B E1930400 0200 3400 3D00 03 00 0000 0100 01 00 0000 0201 00 02 0900 'Grey Wolf'"));
  // The body is cut into three parts: 11 bytes of kind, id, direction and cell, then the 61-byte
  // feature record, then from offset 72 the name behind its two-byte length.
  const std::string own = ShowBody(100001, 4, 46, 60, OwnLook(), "Traveller");
  EXPECT_EQ(own.substr(0, 11), Bytes("0A A1860100 0400 2E00 3C00"));
  // The record starts as zeros and only the worn parts are set, so a stray value in any other byte
  // of the real one fails the comparison. Shape and dye lie in pairs from offset 7: layer 6 is at
  // 19 and 20, layer 9 begins at 25.
  std::string feature(61, '\0');
  feature[0] = 1;                      // player
  feature[7] = 1, feature[9] = 1;      // body and hair
  feature[10] = 5;                     // hair dye
  feature[11] = 1, feature[12] = 13;   // tunic and its dye
  feature[19] = 1, feature[20] = 12;   // coat and its dye
  feature[25] = 10;                    // sword
  EXPECT_EQ(own.substr(11, 61), feature);
  EXPECT_EQ(own.substr(72), Bytes("0900 'Traveller'"));
}

TEST(DemoPeople, TheClientReadsTheRecordsAsWritten) {
  const std::string b = FeatureBytes(OwnLook());
  const TCharFeature f = ReadCharFeature(reinterpret_cast<const uint8_t*>(b.data()), b.size());
  EXPECT_EQ(f.Race, 1);
  EXPECT_EQ(f.Layers[9].Shape, 10);
  EXPECT_EQ(f.Layers[6].Dye, 12);
  TCompactLook look;
  look.Race = 3;
  look.Lift = 4;
  // High and low byte differ, so a swap between writing and expanding would show.
  look.MonsterSprite = 0x0203;
  look.ActionTable = 1;
  look.AttackTime = 40;
  look.Posture = 2;
  const std::string c = CompactBytes(look);
  ASSERT_EQ(c.size(), 14u);
  const TCharFeature e = ExpandCharFeature(reinterpret_cast<const uint8_t*>(c.data()), c.size());
  EXPECT_EQ(e.Race, 3);
  // The unary plus hands over a promoted copy, so the macro does not bind a reference to the field
  // itself.
  EXPECT_EQ(+e.Lift, 4);
  EXPECT_EQ(+e.MonsterSprite, 0x0203);
  EXPECT_EQ(e.ActionTable, 1);
  EXPECT_EQ(+e.AttackTime, 40);
  EXPECT_EQ(e.Posture, 2);
}

TEST(DemoPeople, ArrivalShowsTheOwnCharacterOnTheStartTileThenTheCast) {
  const std::vector<std::string> bodies = ArrivalBodies(100001, "Traveller");
  ASSERT_EQ(bodies.size(), 9u);
  EXPECT_EQ(uint8_t(bodies[0][0]), kSmShow);
  EXPECT_EQ(I32(bodies[0], 1), 100001);
  EXPECT_EQ(U16(bodies[0], 7), demo_map::kDemoMap.StartX);
  EXPECT_EQ(U16(bodies[0], 9), demo_map::kDemoMap.StartY);
  std::map<uint8_t, int> races;
  // The start tile is entered beforehand, so a member of the cast placed on the traveller's own
  // cell counts as a duplicate too.
  std::set<std::pair<int, int>> cells = {{demo_map::kDemoMap.StartX, demo_map::kDemoMap.StartY}};
  for (size_t i = 1; i < bodies.size(); ++i) {
    ASSERT_EQ(uint8_t(bodies[i][0]), kSmShow2);
    // The compact record follows the 11 bytes of kind, id, direction and cell, and its first byte
    // is the race.
    ++races[uint8_t(bodies[i][11])];
    EXPECT_TRUE(cells.insert({U16(bodies[i], 7), U16(bodies[i], 9)}).second) << "two on one cell";
  }
  // Three, four and one make the eight of the cast; with the own character that gives the nine
  // bodies asked for above.
  EXPECT_EQ(races[1], 3);
  EXPECT_EQ(races[3], 4);
  EXPECT_EQ(races[4], 1);
}

// Where each id stands, followed through the timeline's messages.
struct Tracked {
  int x = 0, y = 0;
  bool shown = true;
  uint8_t posture = 0;
};

TEST(DemoPeople, ARoundStaysOnOpenGroundNamesTrueCellsAndEndsWhereItBegan) {
  std::map<int32_t, Tracked> at;
  // Only the cast is tracked. A message for the own character, or for an unknown id, therefore
  // stops the test at the lookup below.
  for (const TPerson& p : Others()) at[p.Id] = {p.X, p.Y};
  const std::map<int32_t, Tracked> start = at;
  auto open = [](int x, int y) { return (demo_map::DemoMapCell(x, y).flags & 1) == 0; };
  for (const auto& [id, t] : at) EXPECT_TRUE(open(t.x, t.y)) << id;
  std::set<uint8_t> kinds;
  uint32_t ms = 0;
  for (const TStep& step : Round()) {
    const std::string& b = step.Body;
    ms += step.PauseMs;
    const uint8_t kind = uint8_t(b[0]);
    kinds.insert(kind);
    const int32_t id = I32(b, 1);
    ASSERT_TRUE(at.count(id)) << "a message for someone not on the map: " << id;
    Tracked& t = at[id];
    // A hidden character may receive nothing except the message that shows it again.
    if (kind != kSmShow2) {
      EXPECT_TRUE(t.shown) << "a message for a hidden character " << id;
    }
    switch (kind) {
      case kSmMove: {
        // The message names the cell being left, not the one being entered, so it is compared
        // before the step is added.
        EXPECT_EQ(U16(b, 7), t.x) << "a move starts from the cell the character is on";
        EXPECT_EQ(U16(b, 9), t.y);
        // Direction 0 goes towards smaller y, and the numbers turn clockwise from there. A move in
        // direction 2 from 40,63 therefore leads to 41,63. The tables have eight entries, so the
        // direction must be 0 to 7.
        static constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        t.x += kDx[U16(b, 5)];
        t.y += kDy[U16(b, 5)];
        EXPECT_TRUE(open(t.x, t.y)) << t.x << "," << t.y;
        break;
      }
      case kSmTurn:
        EXPECT_EQ(U16(b, 7), t.x);
        EXPECT_EQ(U16(b, 9), t.y);
        break;
      case kSmHide:
        // The cell is kept while the character is hidden, because it has to reappear in the same
        // column.
        t.shown = false;
        break;
      case kSmShow2:
        EXPECT_FALSE(t.shown);
        EXPECT_EQ(U16(b, 7), t.x);
        t.shown = true;
        break;
      case kSmChangeFeatureState:
        t.posture = uint8_t(b[5]);
        break;
      default:
        break;
    }
  }
  // A round is repeated without a new arrival, so any difference left here in cell, visibility or
  // posture would carry over into the next one.
  for (const auto& [id, t] : at) {
    EXPECT_EQ(t.x, start.at(id).x) << id;
    EXPECT_EQ(t.y, start.at(id).y) << id;
    EXPECT_TRUE(t.shown) << id;
    EXPECT_EQ(t.posture, 0) << id;
  }
  // The sets must be equal, so dropping a kind from the round fails just as adding one does; a new
  // kind must also be listed here.
  EXPECT_EQ(kinds, (std::set<uint8_t>{kSmMove, kSmTurn, kSmMotion, kSmStructed, kSmSayDamage, kSmSay,
                                      kSmChangeFeatureState, kSmHide, kSmShow2}));
  // The pauses of one round together have to last between 5 and 20 seconds.
  EXPECT_GE(ms, 5000u);
  EXPECT_LE(ms, 20000u);
}

TEST(DemoPeople, ARoundPlayedThroughCharactersLeavesThemStandingAtTheirCells) {
  // The characters below keep pointers to these two tables, so the tables are declared first and
  // outlive them.
  TActionTable players, monsters;
  ReadActionTable(animation_tables::WriteActionTable(animation_tables::DemoPlayerRows()), players);
  ReadActionTable(animation_tables::WriteActionTable(animation_tables::DemoMonsterRows()), monsters);
  const int32_t saved = GameTick;
  GameTick = 1000;
  std::map<int32_t, std::unique_ptr<TCharClass>> chars;
  for (const std::string& b : ArrivalBodies(100001, "Traveller")) {
    const bool full = uint8_t(b[0]) == kSmShow;
    const auto* p = reinterpret_cast<const uint8_t*>(b.data());
    // The two arrival messages share their first 11 bytes and differ in what follows: 61 bytes of
    // full record put the name's length at 72, 14 bytes of compact record put it at 25.
    const TCharFeature f = full ? ReadCharFeature(p + 11, 61) : ExpandCharFeature(p + 11, 14);
    const size_t nameAt = full ? 72 : 25;
    auto c = std::make_unique<TCharClass>();
    // The name's text starts two bytes after its length. Initialize also splits it, as the checks
    // on name, alias and guild below show.
    c->Initialize(b.substr(nameAt + 2, U16(b, nameAt)), I32(b, 1), U16(b, 5), U16(b, 7), U16(b, 9), f);
    c->ActionTable = f.ActionTable == 0 ? &players : &monsters;
    chars[c->Id] = std::move(c);
  }
  EXPECT_EQ(chars.at(200002)->Name, "Dorin");
  EXPECT_EQ(chars.at(200002)->Alias, "Oak");
  EXPECT_EQ(chars.at(200002)->Guild, "Wanderers");
  // One tick stands for 10 ms, and a remainder is dropped: 25 ms give two ticks. Every character
  // is updated on each tick, so they all act on the same clock.
  auto tick = [&](uint32_t ms) {
    for (uint32_t i = 0; i < ms / 10; ++i) {
      ++GameTick;
      for (auto& [id, c] : chars) c->Update(GameTick);
    }
  };
  int hits = 0;
  for (const TStep& step : Round()) {
    const std::string& b = step.Body;
    TCharClass& c = *chars.at(I32(b, 1));
    switch (uint8_t(b[0])) {
      case kSmMove:
      case kSmTurn:
        c.MessageProcess(b[0], U16(b, 5), U16(b, 7), U16(b, 9), c.Feature, 0);
        break;
      case kSmMotion:
        // A motion message carries no direction or cell, so the character's present ones are
        // passed in and it stays where it is.
        c.MessageProcess(SM_MOTION, c.Direction, c.X, c.Y, c.Feature, U16(b, 5));
        hits += U16(b, 5) == 30;
        break;
      case kSmStructed:
        c.MessageProcess(SM_STRUCTED, c.Direction, c.X, c.Y, c.Feature, uint8_t(b[6]));
        EXPECT_EQ(c.HealthBarOn, 1);
        break;
      case kSmSay:
        // The text begins after eight bytes: kind, four of id, one more byte and the two-byte
        // length. The speaker's name stays in, as in "Mira:Hi".
        c.Say(b.substr(8));
        break;
      case kSmSayDamage:
        // Unlike speech, damage is passed without the name: "Sela:12" is cut to "12".
        c.SayDamage(b.substr(b.find(':') + 1));
        EXPECT_FALSE(c.FloatLines1.empty());
        break;
      case kSmChangeFeatureState: {
        // The feature is copied and only its posture changed, so that the change message leaves
        // the rest of the look alone.
        TCharFeature f = c.Feature;
        f.Posture = uint8_t(b[5]);
        c.MessageProcess(SM_CHANGEFEATURE, c.Direction, c.X, c.Y, f, 0);
        // This is checked before the clock moves on, while the motion that the new posture starts
        // is still running.
        EXPECT_EQ(c.State, char_state::kMotion) << "sits down or stands up";
        break;
      }
      default:
        break;
    }
    // The pause comes after its message, so each action gets its time before the next message
    // arrives.
    tick(step.PauseMs);
  }
  // A further 100 ticks let the last actions finish; without them a character might still be
  // moving when its state is checked.
  tick(1000);
  EXPECT_EQ(hits, 3);
  for (const auto& [id, c] : chars) {
    EXPECT_EQ(c->State, char_state::kStanding) << id;
    ASSERT_TRUE(c->Row) << id;
  }
  const TCharClass& mira = *chars.at(200001);
  EXPECT_EQ(mira.X, 40);
  EXPECT_EQ(mira.Y, 63);
  // A cell is 32 pixels wide and a character stands in its middle, so column 40 gives 1296.
  EXPECT_EQ(mira.PixelX, 40 * 32 + 16);
  GameTick = saved;
}

TEST(DemoPeople, LabelLooksGiveTitlesThreeAndTenAndACount) {
  const std::vector<std::string> bodies = LabelLookBodies(100001);
  ASSERT_EQ(bodies.size(), 2u);
  auto feature = [](const std::string& b) {
    // In this message the feature record follows the kind and id directly, at offset 5, with no
    // direction or cell before it.
    return ReadCharFeature(reinterpret_cast<const uint8_t*>(b.data()) + 5, b.size() - 5);
  };
  EXPECT_EQ(I32(bodies[0], 1), 200001);
  EXPECT_EQ(+feature(bodies[0]).Title, 3);
  EXPECT_EQ(+feature(bodies[0]).CountValue, 42);
  EXPECT_NE(+feature(bodies[0]).GlowColors, 0) << "Mira keeps her glow";
  EXPECT_EQ(I32(bodies[1], 1), 100001);
  EXPECT_EQ(+feature(bodies[1]).Title, 10);
  EXPECT_EQ(+feature(bodies[1]).Layers[9].Shape, 10) << "the own look otherwise";
}

}  // namespace
