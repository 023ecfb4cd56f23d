// The attribute store on messages built with the field routines: what each
// message fills, the order of the gauge and honour callbacks, the guild
// experience caption, short messages dropped, and the viewed-player
// variants touching only the viewed player's stats.
#include "character/attrib_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/character_entries.h"
#include "character/item_list.h"
#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "tests/support/scratch_folder.h"

namespace {

// Builds server messages byte by byte, feeds them to one TcAttribClass and checks the fields it
// stores and the hooks it calls. Message writes the id as the first byte and the other builders
// append their fields behind it, with values that tell each position apart. The fixture points the
// global UserWearItemClass at its own object, so a test can tell the player's own values from the
// viewed player's. The hooks append to one shared log, which makes the order of calls across
// different hooks a plain vector comparison.
TNetMessage Message(uint8_t id) {
  TNetMessage m;
  MsgAddByte(m, id);
  return m;
}

// SM_ATTRIBBASE or its viewed-player form, with values i * 100 + n.
TNetMessage AttribBase(uint8_t id) {
  TNetMessage m = Message(id);
  MsgAddWord(m, 3000);             // age
  MsgAddInteger(m, 70000);         // energy
  MsgAddInteger(m, 90000);         // energy max
  // Pair i carries 1000 + i and 2000 + i, so a swapped pair or half shows up in the value. The
  // length is 1 + 2 + 4 + 4 + 5 * 4 = 31 bytes, the size the short-message test expects.
  for (int i = 0; i < 5; ++i) {    // inner, outer, magic, life, shield
    MsgAddWord(m, int16_t(1000 + i));
    MsgAddWord(m, int16_t(2000 + i));
  }
  return m;
}

// SM_ATTRIB_VALUES or its viewed-player form: word n holds 100 + n.
TNetMessage AttribValues(uint8_t id) {
  TNetMessage m = Message(id);
  // The value names the position: an expected 118 means word 18. With the id byte the message is 1
  // + 24 * 2 = 49 bytes.
  for (int n = 1; n <= 24; ++n) MsgAddWord(m, int16_t(100 + n));
  return m;
}

// Word n holds 10 * n, except word 17, which holds expPercent. The own form has 17 words (35
// bytes); the viewed form stops at 16 (33 bytes), so expPercent goes unused there.
TNetMessage LifeData(uint8_t id, int words, int32_t expPercent = 0) {
  TNetMessage m = Message(id);
  for (int n = 1; n <= words; ++n) MsgAddWord(m, int16_t(n == 17 ? expPercent : 10 * n));
  return m;
}

// A sub-code byte and a four-byte value after the id, 6 bytes in all. The sub-code selects what
// the value changes.
TNetMessage AttribUpdate(uint8_t sub, int32_t value) {
  TNetMessage m = Message(SM_ATTRIB_UPDATE);
  MsgAddByte(m, sub);
  MsgAddInteger(m, value);
  return m;
}

// Compares just the bytes of TAttribValues, so hooks set on a TcAttribClass passed here do not
// count. A field added to the struct is covered without a change to this function.
bool Same(const TAttribValues& a, const TAttribValues& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class AttribStoreTest : public ::testing::Test {
 protected:
  AttribStoreTest() {
    UserWearItemClass = &user;
    attrib.OnHeadChange = [this](int32_t c, int32_t m) { log.push_back("head " + Pair(c, m)); };
    attrib.OnArmChange = [this](int32_t c, int32_t m) { log.push_back("arm " + Pair(c, m)); };
    attrib.OnLegChange = [this](int32_t c, int32_t m) { log.push_back("leg " + Pair(c, m)); };
    attrib.OnHonourChange = [this](int32_t v) { log.push_back("honour " + std::to_string(v)); };
    attrib.OnHonourGain = [this](int32_t v) { log.push_back("gain " + std::to_string(v)); };
    CharacterEntries.AddableStatePoint = [this](const std::string& s) { log.push_back("points " + s); };
    CharacterEntries.RefreshUserWear = [this] { log.push_back("refresh"); };
  }
  // The hooks capture this fixture and the global points at its member, so both are cleared before
  // the next test can reach a destroyed object.
  ~AttribStoreTest() override {
    UserWearItemClass = nullptr;
    CharacterEntries = TCharacterEntries{};
  }
  static std::string Pair(int32_t a, int32_t b) { return std::to_string(a) + "/" + std::to_string(b); }

  test_support::ScratchProgramFolder dir{"attrib_store"};  // the trace of dropped messages
  TcAttribClass attrib;
  TcWearitemClass user;
  // Shared by the hooks so that their relative order can be checked.
  std::vector<std::string> log;
};

TEST_F(AttribStoreTest, AttribBaseFillsAgeAndTheFivePools) {
  // Taken before the message, to show that the own form leaves the viewed player's stats alone.
  const TAttribValues statsBefore = user.Stats;
  attrib.MessageProcess(AttribBase(SM_ATTRIBBASE));
  EXPECT_EQ(attrib.Age, 3000);
  EXPECT_EQ(attrib.Energy, 70000);
  EXPECT_EQ(attrib.EnergyMax, 90000);
  // The current value comes before the maximum in each pair: OutPower is pair 1, hence 1001 and
  // 2001.
  EXPECT_EQ(attrib.InPower, 1000);
  EXPECT_EQ(attrib.InPowerMax, 2000);
  EXPECT_EQ(attrib.OutPower, 1001);
  EXPECT_EQ(attrib.OutPowerMax, 2001);
  EXPECT_EQ(attrib.Magic, 1002);
  EXPECT_EQ(attrib.MagicMax, 2002);
  EXPECT_EQ(attrib.Life, 1003);
  EXPECT_EQ(attrib.LifeMax, 2003);
  EXPECT_TRUE(Same(user.Stats, statsBefore));
  EXPECT_TRUE(log.empty());
}

TEST_F(AttribStoreTest, AttribValuesStoresCurrentValuesBeforeTheGaugesFire) {
  attrib.Head = 1;  // the previous value must not be reported
  attrib.MessageProcess(AttribValues(SM_ATTRIB_VALUES));
  // Words 18 to 20 are the maxima, 21 to 23 the current values and 24 the points. The head hook
  // therefore gets 121/118, not the 1 stored above.
  EXPECT_EQ(log, (std::vector<std::string>{"head 121/118", "arm 122/119", "leg 123/120", "points 124"}));
  EXPECT_EQ(attrib.Light, 101);
  EXPECT_EQ(attrib.Dark, 102);
  EXPECT_EQ(attrib.MagicMax, 103);
  EXPECT_EQ(attrib.Talent, 104);
  EXPECT_EQ(attrib.Good, 105);
  EXPECT_EQ(attrib.Bad, 106);
  // Words 1 to 6 fill the fields above; Adaptive takes word 8, so 107 is not expected in it.
  EXPECT_EQ(attrib.Adaptive, 108);
  EXPECT_EQ(attrib.Revival, 109);
  EXPECT_EQ(attrib.Immunity, 110);
  EXPECT_EQ(attrib.Virtue, 111);
  EXPECT_EQ(attrib.AddablePoints, 124);
  EXPECT_EQ(user.Stats.Light, 0);
}

TEST_F(AttribStoreTest, HonourUpdatesFireTheirCallbacks) {
  // Sub-code 33 sets the honour and 34 adds to it: 500 + 25 = 525. Sub-code 35 changes nothing
  // here and calls no hook.
  attrib.MessageProcess(AttribUpdate(33, 500));
  attrib.MessageProcess(AttribUpdate(34, 25));
  attrib.MessageProcess(AttribUpdate(34, 0));  // a gain of 0 still fires both
  attrib.MessageProcess(AttribUpdate(35, 999));
  EXPECT_EQ(log, (std::vector<std::string>{"honour 500", "honour 525", "gain 25", "honour 525", "gain 0"}));
  EXPECT_EQ(attrib.Honour, 525);
}

TEST_F(AttribStoreTest, LifeDataFillsTheSeventeenValuesAndTheGuildCaption) {
  std::vector<std::string> captions;
  std::vector<std::pair<int32_t, int32_t>> bonus;
  CharacterEntries.SetGuildExpBonusCaption = [&](const std::string& s) { captions.push_back(s); };
  CharacterEntries.UpdateGuildExpBonus = [&](int32_t a, int32_t b) { bonus.emplace_back(a, b); };
  attrib.MessageProcess(LifeData(SM_LifeData, 17, 40));
  EXPECT_EQ(attrib.LifeValues.DamageBody, 10);
  EXPECT_EQ(attrib.LifeValues.Value5, 50);
  EXPECT_EQ(attrib.LifeValues.Value14, 140);
  EXPECT_EQ(attrib.LifeValues.KeepPosture, 160);
  EXPECT_EQ(attrib.LifeValues.ExpGainPercent, 40);
  attrib.MessageProcess(LifeData(SM_LifeData, 17, 250));
  const std::string prefix = platform::CpText("경험치증가 ");
  EXPECT_EQ(captions, (std::vector<std::string>{prefix + "40%", prefix + "100%"}));
  // The bonus hook gets the previous and the new percentage, uncapped: 0 to 40, then 40 to 250.
  // Only the caption stops at 100%.
  EXPECT_EQ(bonus, (std::vector<std::pair<int32_t, int32_t>>{{0, 40}, {40, 250}}));
}

TEST_F(AttribStoreTest, GuildCaptionTable) {
  const std::string prefix = platform::CpText("경험치증가 ");
  struct Row {
    std::string guild;
    int32_t level, percent;
    std::string number;
  };
  // Without a guild, or with one of the two special names in the last row, the percentage is held
  // to 0..100. With a real guild the level is held to 1..7 and multiplied by ten, and the
  // percentage is ignored. The level 0x7FFFFFFF needs the limit applied before the multiplication,
  // which would overflow.
  const Row rows[] = {
      {"", 5, 250, "100"},   {"", 5, -3, "0"},     {"", 5, 37, "37"},
      {"Tigers", 0, 90, "10"}, {"Tigers", 3, 90, "30"}, {"Tigers", 9, 90, "70"},
      {"Tigers", 7, 0, "70"},  {"Tigers", -5, 0, "10"}, {"Tigers", 0x7FFFFFFF, 0, "70"},
      {platform::CpText("입문"), 5, 12, "12"}, {platform::CpText("중립"), 5, 12, "12"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(GuildExpBonusCaption(r.guild, r.level, r.percent), prefix + r.number + "%") << r.guild << r.level;
  // Through the message, with the guild window answering.
  std::string caption;
  // The guild level wins over the message: level 4 gives 40% although the message carries 5.
  CharacterEntries.GuildName = [] { return std::string("Tigers"); };
  CharacterEntries.GuildLevel = [] { return 4; };
  CharacterEntries.SetGuildExpBonusCaption = [&](const std::string& s) { caption = s; };
  attrib.MessageProcess(LifeData(SM_LifeData, 17, 5));
  EXPECT_EQ(caption, prefix + "40%");
}

TEST_F(AttribStoreTest, ViewedPlayerMessagesFillOnlyTheViewedStats) {
  attrib.MessageProcess(AttribBase(SM_ATTRIBBASE));
  // Copied after the player's own message, so the comparison below runs against filled values
  // rather than zeros.
  const TAttribValues own = attrib;
  attrib.MessageProcess(LifeData(SM_LifeDatawearuser, 16));
  attrib.MessageProcess(AttribValues(SM_ATTRIB_VALUESwear));
  attrib.MessageProcess(AttribBase(SM_ATTRIBBASEwear));
  EXPECT_TRUE(Same(attrib, own));
  // One refresh for each viewed message; the gauge and points hooks stay silent even though words
  // 21 to 24 are present.
  EXPECT_EQ(log, (std::vector<std::string>{"refresh", "refresh", "refresh"}));
  const TAttribValues& s = user.Stats;
  EXPECT_EQ(s.LifeValues.DamageBody, 10);
  EXPECT_EQ(s.LifeValues.KeepPosture, 160);
  EXPECT_EQ(s.LifeValues.ExpGainPercent, 0);  // not in the viewed form
  EXPECT_EQ(s.Light, 101);
  EXPECT_EQ(s.Virtue, 111);
  EXPECT_EQ(s.HeadMax, 118);
  EXPECT_EQ(s.LegMax, 120);
  EXPECT_EQ(s.Head, 0);  // current values are not the viewed form's
  EXPECT_EQ(s.AddablePoints, 0);
  EXPECT_EQ(s.Age, 3000);
  EXPECT_EQ(s.EnergyMax, 90000);
  EXPECT_EQ(s.LifeMax, 2003);
  EXPECT_EQ(s.Energy, 0);
  EXPECT_EQ(s.Life, 0);
}

TEST_F(AttribStoreTest, ShortMessagesAreDroppedWhole) {
  struct Row {
    TNetMessage msg;
    int32_t size;
  };
  const std::pair<TNetMessage, int32_t> rows[] = {
      {AttribBase(SM_ATTRIBBASE), 31},          {AttribValues(SM_ATTRIB_VALUES), 49},
      {LifeData(SM_LifeData, 17, 9), 35},       {AttribUpdate(33, 7), 6},
      {LifeData(SM_LifeDatawearuser, 16), 33},  {AttribValues(SM_ATTRIB_VALUESwear), 49},
      {AttribBase(SM_ATTRIBBASEwear), 31},
  };
  for (const auto& [full, size] : rows) {
    SCOPED_TRACE(int(full.Data[0]));
    EXPECT_EQ(full.Size, size);
    TNetMessage shortMsg = full;
    // Only Size shrinks while the last byte is still in Data, so the store has to judge by Size.
    shortMsg.Size = uint16_t(size - 1);
    attrib.MessageProcess(shortMsg);
  }
  // Comparing with fresh objects proves that no leading field was stored before the length was
  // found too short.
  EXPECT_TRUE(Same(attrib, TcAttribClass{}));
  EXPECT_TRUE(Same(user.Stats, TAttribValues{}));
  EXPECT_TRUE(log.empty());
  attrib.MessageProcess(Message(SM_money));  // not ours
  EXPECT_TRUE(log.empty());
}

}  // namespace
