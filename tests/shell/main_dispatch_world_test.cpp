// The world and play-state rows of the main form's table, over a real world
// container. Every message is built byte by byte with the test server's
// builder, apart from the client's readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "character/frm_bottom.h"
#include "character/magic_list.h"
#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_label.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "shell/area_effects.h"
#include "shell/automation_lists.h"
#include "shell/automation_settings.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/main_dispatch.h"
#include "tests/support/animation_tables.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/fake_wire.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_server.h"
#include "world/char_list.h"

namespace {

using test_server::Body;

// A 61-byte appearance with the given bytes set.
std::string Feature61(std::initializer_list<std::pair<int, uint8_t>> bytes = {}) {
  // Sized construction keeps the zero bytes, so unlisted offsets compare as 0. Offsets must lie in
  // 0 to 60, as the indexing below does no range check.
  std::string f(61, '\0');
  for (auto [at, v] : bytes) f[size_t(at)] = char(v);
  return f;
}
// The feature is appended raw, so callers must pass the full 61 bytes: a shorter block would shift
// the name field that follows it.
std::string ShowBody(int32_t id, uint16_t dir, uint16_t x, uint16_t y, const std::string& feature,
                     const std::string& name) {
  return Body(SM_SHOW).Int(id).Word(dir).Word(x).Word(y).Raw(feature).WordStr(name);
}
// Move, turn and set position share this layout, but x and y differ in meaning. For a move they
// are the tile being left, so (30, 40) with direction 2 ends at (31, 40); the other two name the
// final tile.
std::string PlaceBody(uint8_t msg, int32_t id, uint16_t dir, uint16_t x, uint16_t y) {
  return Body(msg).Int(id).Word(dir).Word(x).Word(y);
}
// Copies the record's memory so that it can be compared with wire bytes. This relies on the record
// having the 61-byte wire layout without padding; extra bytes would show as a length mismatch.
std::string FeatureBytesOf(const TCharClass& c) {
  return std::string(reinterpret_cast<const char*>(&c.Feature), sizeof c.Feature);
}

// Runs the world rows against a real main form and world container, with a fake presenter and a
// capture of outgoing data. Tests feed bodies through Send and then read CharList, the automation
// lists, the nearby log or the globals. Many of those are process-wide, so SetUp gives them known
// values and TearDown puts them back.
struct WorldRows : ::testing::Test {
  test_support::ScratchProgramFolder folder{"world_rows"};
  std::unique_ptr<TFrmM> frm;
  std::unique_ptr<test_support::SentDataCapture> wire;
  std::unique_ptr<TNetMessage> msg = std::make_unique<TNetMessage>();
  std::vector<std::string> nearby;  // what the party window's list was told
  Twg_objList objs;  // the automation's lists, as the tools window makes them
  Twg_ItemList items;
  // Read while the fixture is constructed, before SetUp creates the form, so TearDown can restore
  // the value that stood before the test.
  int32_t savedMoveInterval = MinSendInterval[CM_MOVE];

  // The order matters: the art and action tables are on disk and the callbacks and automation
  // lists are in place before FormCreate runs, because that call makes the world the rows work on.
  void SetUp() override {
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
    animation_tables::WriteActionTables(folder.Path().string());
    frm = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
    // The two hooks stand in for the party window. They log plain text lines, so a test can
    // compare order, id, name and kind in one go, for example "add 5 Hero,Guild,x 0".
    frm->DispatchEntries.TCharListNAME_Add = [this](int32_t id, const std::string& name, int32_t kind) {
      nearby.push_back("add " + std::to_string(id) + " " + name + " " + std::to_string(kind));
    };
    frm->DispatchEntries.TCharListNAME_Delete = [this](int32_t id) {
      nearby.push_back("delete " + std::to_string(id));
    };
    wg_objList = &objs;
    wg_ItemList = &items;
    FrmM = frm.get();
    frm->FormCreate();
    ASSERT_NE(CharList, nullptr) << "the main form makes the world";
    // Capturing starts after FormCreate, so the recorded messages come from what the test itself
    // sends in.
    wire = std::make_unique<test_support::SentDataCapture>();
    ClearAreaEffects();
    // The base for every deadline expected below unless a test moves the tick: a lock of 500 ends
    // at 1500, an area effect of 80 at 1080.
    GameTick = 1000;
    OwnCharId = 0;
    CommandLockUntil = 0;
  }
  // The form is destroyed here and not left to the fixture's destructor. Members die in reverse
  // order of declaration, so nearby, objs and items would be gone before frm, while the form's
  // hooks and the global list pointers still refer to them.
  void TearDown() override {
    wire.reset();
    frm.reset();
    FrmM = nullptr;
    wg_objList = nullptr;
    wg_ItemList = nullptr;
    ClearAreaEffects();
    GameTick = 0;
    OwnCharId = 0;
    CommandLockUntil = 0;
    MinSendInterval[CM_MOVE] = savedMoveInterval;
  }

  // Takes the same way as a received message: the body goes into the shared message object and the
  // table runs the row for its id. The row has finished on return, so a test can check its effects
  // at once.
  void Send(const std::string& body) {
    MsgAssign(*msg, body.data(), int32_t(body.size()));
    main_dispatch::Dispatch(*frm, *msg);
  }
  TCharClass* Char(int32_t id) { return CharList->GetChar(id); }
  // Creates the character through the appear row instead of inserting it directly, so it starts
  // out as the server would make it. The default race 3 is not a player, which keeps it out of the
  // nearby log.
  TCharClass& AddChar(int32_t id, uint16_t x = 10, uint16_t y = 20, uint16_t dir = 3, uint8_t race = 3) {
    Send(ShowBody(id, dir, x, y, Feature61({{0, race}}), "c" + std::to_string(id)));
    TCharClass* c = Char(id);
    EXPECT_NE(c, nullptr);
    return *c;
  }
};

// ---- the table ------------------------------------------------------------

TEST(WorldRowTable, HoldsExactlyTheWorldIdsTheMainFormTakes) {
  // Written out by hand instead of taken from the table, so adding or dropping a world row has to
  // be matched here on purpose.
  const uint8_t world[] = {10, 11, 13, 15, 16, 18, 22, 27, 28, 30, 33, 37, 46, 47, 48, 49, 56, 65,
                           77, 78, 79, 84, 90, 94, 104, 105, 107, 108, 109, 113, 114, 116, 117, 118, 133};
  main_dispatch::Table t;
  main_dispatch::AddWorldRows(t);
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int id = 0; id < 256; ++id) {
    const bool expected = std::find(std::begin(world), std::end(world), id) != std::end(world);
    EXPECT_EQ(t.Has(uint8_t(id)), expected) << id;
    // Checked in one direction: an id with a world row must be in the main form's catalogue list,
    // while a catalogue id without a world row is accepted.
    if (t.Has(uint8_t(id))) {
      EXPECT_NE(std::find(std::begin(message_catalogue::kTakenByMain), std::end(message_catalogue::kTakenByMain),
                          id),
                std::end(message_catalogue::kTakenByMain))
          << id;
    }
  }
}

// ---- characters -------------------------------------------------------------

TEST_F(WorldRows, AppearMoveTurnAndLeaveReachTheWorldAndTheNearbyList) {
  // Feature byte 0 is the race and byte 2 the state. The name text is split at commas into name
  // and guild for the character, while the nearby list receives it unsplit.
  Send(ShowBody(5, 2, 10, 20, Feature61({{0, 1}, {2, 0}, {45, 9}}), "Hero,Guild,x"));
  Send(ShowBody(6, 4, 12, 22, Feature61({{0, 3}}), "Wolf"));
  TCharClass* hero = Char(5);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->Name, "Hero");
  EXPECT_EQ(hero->Guild, "Guild");
  EXPECT_EQ(hero->Direction, 2);
  EXPECT_EQ(hero->X, 10);
  EXPECT_EQ(hero->Y, 20);
  EXPECT_EQ(FeatureBytesOf(*hero), Feature61({{0, 1}, {2, 0}, {45, 9}}));
  ASSERT_NE(Char(6), nullptr);
  EXPECT_EQ(nearby, std::vector<std::string>{"add 5 Hero,Guild,x 0"}) << "only players join the nearby list";

  Send(PlaceBody(SM_TURN, 5, 6, 11, 21));
  EXPECT_EQ(hero->Direction, 6);
  EXPECT_EQ(hero->X, 11);
  EXPECT_EQ(hero->Y, 21);
  Send(PlaceBody(SM_SETPOSITION, 5, 0, 30, 40));
  EXPECT_EQ(hero->X, 30);
  EXPECT_EQ(hero->Y, 40);
  Send(PlaceBody(SM_MOVE, 5, 2, 30, 40));  // a step east from (30, 40)
  EXPECT_EQ(hero->Direction, 2);
  EXPECT_EQ(hero->X, 31);
  EXPECT_EQ(hero->Y, 40);
  // An id that is not in the world must be passed over without creating a character or touching
  // the others.
  Send(PlaceBody(SM_MOVE, 99, 2, 1, 1));  // nobody: nothing

  // From here on the character is looked up by id, because the hero pointer refers to an object
  // that has left the world.
  Send(Body(SM_HIDE).Int(5));
  EXPECT_EQ(Char(5), nullptr);
  EXPECT_NE(Char(6), nullptr);
  EXPECT_EQ(nearby.back(), "delete 5");
}

TEST_F(WorldRows, TheAutomationsListsLeaveOutTheOwnCharacterExceptForThePackedAppearance) {
  // Set before the appear messages, since the row decides on arrival whether the character is the
  // own one.
  OwnCharId = 5;
  Send(ShowBody(5, 0, 1, 1, Feature61({{0, 1}}), "Own"));
  Send(ShowBody(6, 0, 2, 2, Feature61({{0, 3}}), "Wolf"));
  EXPECT_FALSE(objs.Contains(5)) << "the own appearance stays out";
  ASSERT_TRUE(objs.Contains(6));
  EXPECT_EQ(objs.Items().back().Name, "Wolf");
  // The unary plus yields a promoted temporary, so a byte-sized field is printed as a number on
  // failure and no reference is bound to the field itself.
  EXPECT_EQ(+objs.Items().back().Kind, 3);

  // Moves and changes of others put them back; the own ones do not.
  struct Case {
    // The listed flag is the state expected after the message, given that the id was taken out
    // just before. A turn does not put character 6 back, unlike a move or a change of appearance.
    std::string body;
    int32_t id;
    bool listed;
  } cases[] = {{PlaceBody(SM_MOVE, 6, 2, 2, 2), 6, true},
               {PlaceBody(SM_MOVE, 5, 2, 1, 1), 5, false},
               {PlaceBody(SM_TURN, 6, 2, 2, 2), 6, false},
               {Body(SM_CHANGEFEATURE).Int(6).Raw(Feature61({{0, 4}})), 6, true},
               {Body(SM_CHANGEFEATURE).Int(5).Raw(Feature61({{0, 1}})), 5, false},
               {Body(SM_CHANGEFEATURE2).Int(6).Raw(std::string(14, '\x03')), 6, true},
               {Body(SM_CHANGEFEATURE2).Int(5).Raw(std::string(14, '\x01')), 5, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(uint8_t(k.body[0])) + " " + std::to_string(k.id));
    // Without this removal character 6 would still be listed from its appear message, and the
    // check would pass even if the row under test did nothing.
    objs.Remove(k.id);
    Send(k.body);
    EXPECT_EQ(objs.Contains(k.id), k.listed);
  }
  Send(Body(SM_HIDE).Int(6));
  EXPECT_FALSE(objs.Contains(6));
  Send(Body(SM_HIDE).Int(5));
  // The fourteen-byte block is joined from two sized strings because a plain literal would end at
  // its first zero byte. Its first byte is the race, here 1.
  Send(Body(SM_SHOW2).Int(5).Word(0).Word(1).Word(1).Raw(std::string(1, '\x01') + std::string(13, '\0')).WordStr("Own"));
  EXPECT_TRUE(objs.Contains(5)) << "the packed appearance enters the own one too";

  // After the name come x 5, y 6, shape 12, colour 3 and kind 2. The values differ, so two swapped
  // fields would be noticed.
  Send(Body(SM_SHOWITEM).Int(40).ShortStr("Sword", 20).Word(5).Word(6).Word(12).Byte(3).Byte(2));
  Twg_ItemData* item = items.Find(40);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Name, "Sword");
  EXPECT_EQ(+item->Kind, 2);
  EXPECT_EQ(item->X, 5);
  EXPECT_EQ(item->Y, 6);
  EXPECT_EQ(item->Shape, 12);
  EXPECT_EQ(item->Colour, 3);
  Send(Body(SM_HIDEITEM).Int(40));
  EXPECT_EQ(items.Find(40), nullptr);
}

// A change of the own character clears the latches so that the play job may send again. State 0
// clears the tool latch and state 2 clears none. State 1 clears the tool latch and also each art
// latch whose configured art is not yet in a slot: with "Strike" in the second slot the art latch
// stays at 1 and the mystery latch goes to 0.
TEST_F(WorldRows, TheOwnCharactersChangeOpensThePlayJobsLatches) {
  TFrmBottom bar;
  bar.FormCreate();
  FrmBottom = &bar;
  AutomationSettings.KwComboBox3 = "Strike";
  AutomationSettings.KwComboBox4 = "Mystery";
  OwnCharId = 5;
  AddChar(5);
  AddChar(6);
  struct Case {
    int32_t id;
    uint8_t state;
    const char *magic2, *magic4;
    // Expected values after the message: 1 means the latch was left set, 0 that the row opened it.
    uint8_t toolUse, artSelect, mystery;  // after, all set before
  } cases[] = {{5, 0, "", "", 0, 1, 1},           {5, 2, "", "", 1, 1, 1},
               {5, 1, "", "", 0, 0, 0},           {5, 1, "Strike", "", 0, 1, 0},
               {5, 1, "", "Mystery", 0, 0, 1},    {5, 1, "Mystery", "", 0, 0, 1},
               {6, 0, "", "", 1, 1, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.id) + " " + std::to_string(k.state) + " " + k.magic2 + " " + k.magic4);
    bar.UseMagic2->SetCaption(k.magic2);
    bar.UseMagic4->SetCaption(k.magic4);
    // All three start set in each case, so a 0 afterwards can only come from this message and not
    // from the case before.
    ToolUseSent = ArtSelectSent = MysteryArtSent = 1;
    Send(Body(SM_CHANGEFEATURE).Int(k.id).Raw(Feature61({{0, 1}, {2, k.state}})));
    EXPECT_EQ(+ToolUseSent, k.toolUse);
    EXPECT_EQ(+ArtSelectSent, k.artSelect);
    EXPECT_EQ(+MysteryArtSent, k.mystery);
  }
  // The latches and settings are globals and bar is a local, so they are reset before the test
  // returns; otherwise later tests would see old values and a dangling FrmBottom.
  ToolUseSent = ArtSelectSent = MysteryArtSent = 0;
  AutomationSettings.KwComboBox3.clear();
  AutomationSettings.KwComboBox4.clear();
  FrmBottom = nullptr;
}

TEST_F(WorldRows, ThePackedAppearanceFillsItsFourteenPositions) {
  // Position p of the packed block lands on these bytes of the full record.
  const int target[14] = {0, 6, 30, 31, 27, 28, 1, 34, 49, 50, 51, 52, 2, 57};
  std::string packed;
  std::string expected(61, '\0');
  // Each position carries its own value, 0x40 to 0x4D, so a swapped pair shows up. Position 3, for
  // instance, carries 0x43 and must arrive at byte 31.
  for (int p = 0; p < 14; ++p) {
    packed.push_back(char(0x40 + p));
    expected[size_t(target[p])] = char(0x40 + p);
  }
  Send(Body(SM_SHOW2).Int(8).Word(1).Word(3).Word(4).Raw(packed).WordStr("Packed"));
  TCharClass* c = Char(8);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Name, "Packed");
  EXPECT_EQ(FeatureBytesOf(*c), expected);
  EXPECT_TRUE(nearby.empty()) << "the packed appearance adds nobody to the nearby list";

  // The packed change: the record replaced by the expanded block, place kept.
  std::string packed2(14, '\0');
  // Positions 0, 12 and 13 land on bytes 0, 2 and 57. The expected record is zero everywhere else,
  // which proves that the 0x40 values of the first appearance are replaced and not merged.
  packed2[0] = 3;
  packed2[12] = 0;
  packed2[13] = 2;
  Send(Body(SM_CHANGEFEATURE2).Int(8).Raw(packed2));
  std::string expected2(61, '\0');
  expected2[0] = 3;
  expected2[57] = 2;
  EXPECT_EQ(FeatureBytesOf(*c), expected2);
  EXPECT_EQ(c->X, 3);
  EXPECT_EQ(c->Y, 4);
}

TEST_F(WorldRows, StateNameColourPropertyAndOverlayChangesKeepTheRestOfTheLook) {
  TCharClass& c = AddChar(5);
  // Given a value first, so the colour change below has something to overwrite.
  c.Feature.NameColor = 1;
  Send(Body(SM_CHANGEFEATURE_State).Int(5).Byte(2));
  EXPECT_EQ(+c.Feature.Posture, 2);
  EXPECT_EQ(+c.Feature.Race, 3) << "only the state byte changes";

  Send(Body(SM_CHANGEFEATURE_NameColor).Int(5).Word(0x1234).Word(0x0567));
  EXPECT_EQ(+c.Feature.NameColor, 0x1234);
  EXPECT_EQ(+c.Feature.SecondColor, 0x0567);
  Send(Body(SM_CHANGEFEATURE_NameColor).Int(77).Word(9).Word(9));  // nobody
  EXPECT_EQ(+c.Feature.NameColor, 0x1234);

  // The part before the bar is the alias; the rest is split at commas like the name of an appear
  // message.
  Send(Body(SM_CHANGEPROPERTY).Int(5).WordStr("Alias|Name,Gd,Ex"));
  EXPECT_EQ(c.Alias, "Alias");
  EXPECT_EQ(c.Name, "Name");
  EXPECT_EQ(c.Guild, "Gd");

  // Set by hand so that a row which cleared the flag along with the new code would be caught.
  c.OverlayValid = 1;
  Send(Body(SM_CHANGEMagic).Int(5).Word(321).Byte(4));
  EXPECT_EQ(+c.OverlayCode, 321);
  EXPECT_EQ(+c.OverlayVariant, 4);
  EXPECT_EQ(+c.OverlayValid, 1) << "the overlay's valid flag is left as it was";
}

TEST_F(WorldRows, SecondMotionHoldsReleasesOrSetsTheOverlay) {
  TCharClass& c = AddChar(5);
  // The second word selects what happens. 65535 holds the current motion for kForcedHoldTicks and
  // 65534 releases it, both without touching the overlay; a plain value such as 1234 is stored as
  // overlay code with the last byte as its variant.
  Send(Body(SM_MOTION2).Int(5).Word(50).Word(65535).Byte(7));
  EXPECT_EQ(c.ForcedFrameTime, kForcedHoldTicks);
  EXPECT_EQ(+c.OverlayValid, 0);
  EXPECT_EQ(+c.OverlayCode, 0);
  // The release is set before the motion it comes with, which takes it
  // (set after, it would still stand).
  Send(Body(SM_MOTION2).Int(5).Word(50).Word(65534).Byte(7));
  EXPECT_EQ(+c.ReleaseFlag, 0);
  EXPECT_EQ(+c.OverlayValid, 0);
  Send(Body(SM_MOTION2).Int(5).Word(50).Word(1234).Byte(7));
  EXPECT_EQ(+c.OverlayCode, 1234);
  EXPECT_EQ(+c.OverlayVariant, 7);
  EXPECT_EQ(+c.OverlayValid, 1);
  EXPECT_EQ(c.RequestedAction, 50) << "the motion itself is played";
}

// The interval depends on the state byte and, in states 1 and 9, on more. State 1 keeps 30 unless
// the first slot names a known art of kind 105, which gives 60. Title 10 lowers that 60 to 45, and
// likewise in state 9, but leaves the 70 of state 3 alone.
TEST_F(WorldRows, TheOwnCharactersStateSetsTheMoveInterval) {
  TFrmBottom bar;
  bar.FormCreate();
  FrmBottom = &bar;
  TcHaveMagicClass arts;
  HaveMagicClass = &arts;
  TMagicRecord art = ZeroFilled<TMagicRecord>();
  art.Name.Set("Swift");
  // The kind, not the name, is what counts: "Swift" has kind 105 and "Plain" kind 3, while "Other"
  // in the cases is in no list and behaves like a plain art.
  art.Kind = 105;
  arts.BasicList.SetMagic(0, art);
  art.Name.Set("Plain");
  art.Kind = 3;
  arts.BasicList.SetMagic(1, art);

  OwnCharId = 5;
  AddChar(5);
  AddChar(6);
  struct Case {
    uint8_t state;
    const char* firstArt;
    int32_t title;
    int32_t interval;
  } cases[] = {{0, "", 0, 30},       {1, "Plain", 0, 30}, {1, "Swift", 0, 60}, {1, "Swift", 10, 45},
               {1, "Other", 0, 30},  {2, "", 0, 120},     {3, "", 0, 70},      {3, "", 10, 70},
               {4, "", 0, 30},       {5, "", 0, 24},      {6, "", 0, 18},      {7, "", 0, 21},
               {8, "", 0, 12},       {9, "", 0, 60},      {9, "", 10, 45},     {2, "Swift", 0, 120}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.state) + " " + k.firstArt + " " + std::to_string(k.title));
    bar.UseMagic1->SetCaption(k.firstArt);
    // No case expects -1, so a row that failed to write the interval cannot pass on the value left
    // by the case before.
    MinSendInterval[CM_MOVE] = -1;
    // The title is a 32-bit number with its low byte first at feature bytes 45 to 48, so title 10
    // travels as 10, 0, 0, 0.
    const uint8_t t[4] = {uint8_t(k.title), uint8_t(k.title >> 8), uint8_t(k.title >> 16), uint8_t(k.title >> 24)};
    Send(Body(SM_CHANGEFEATURE).Int(5).Raw(Feature61({{0, 1}, {2, k.state}, {45, t[0]}, {46, t[1]}, {47, t[2]},
                                                      {48, t[3]}})));
    EXPECT_EQ(MinSendInterval[CM_MOVE], k.interval);
    EXPECT_EQ(+Char(5)->Feature.Posture, k.state);
  }
  // Another character's change leaves the interval alone.
  MinSendInterval[CM_MOVE] = -1;
  // State 3 would give 70 for the own character; for character 6 the look changes and the interval
  // stays at the marker.
  Send(Body(SM_CHANGEFEATURE).Int(6).Raw(Feature61({{0, 3}, {2, 3}})));
  EXPECT_EQ(MinSendInterval[CM_MOVE], -1);
  EXPECT_EQ(+Char(6)->Feature.Posture, 3);

  // Both globals point at locals of this test and must be cleared before those go out of scope.
  HaveMagicClass = nullptr;
  FrmBottom = nullptr;
}

// A feature change is addressed by id alone, so the same message serves characters and ground
// items. For an item, two feature bytes make up the shape, low byte first: 77 and 1 give 77 + 256
// = 333.
TEST_F(WorldRows, AFeatureChangeForAGroundItemChangesItsShape) {
  Send(Body(SM_SHOWITEM).Int(40).ShortStr("Sword", 20).Word(5).Word(6).Word(12).Byte(3).Byte(1));
  TItemClass* item = CharList->GetItem(40);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Name, "Sword");
  EXPECT_EQ(item->X, 5);
  EXPECT_EQ(item->Y, 6);
  EXPECT_EQ(item->Shape, 12);
  EXPECT_EQ(item->DyeColor, 3);
  EXPECT_EQ(+item->Kind, 1);
  // The shape and dye ride at +32 and +34 of the change (feature bytes 27, 29).
  Send(Body(SM_CHANGEFEATURE).Int(40).Raw(Feature61({{27, 77}, {28, 1}, {29, 9}})));
  EXPECT_EQ(item->Shape, 77 + 256);
  EXPECT_EQ(item->DyeColor, 9);
  Send(Body(SM_CHANGEPROPERTY).Int(40).WordStr("Blade"));
  EXPECT_EQ(item->Name, "Blade");
  Send(Body(SM_HIDEITEM).Int(40));
  EXPECT_EQ(CharList->GetItem(40), nullptr);
}

// ---- effects and bars ---------------------------------------------------------

TEST_F(WorldRows, EffectsTakeTheirTileAndOverlayFromTheirNumber) {
  // The place matters to the expectations: effects sit on the character's tile (10, 20), except
  // for number 256 in the second slot, which is shifted by (-1, -3) to (9, 17).
  TCharClass& c = AddChar(5, 10, 20);
  struct Case {
    uint8_t msg;
    uint16_t n;
    // A pointer to member lets one loop check the body, second and third slot with the same
    // assertions.
    TBgEffect TCharClass::*slot;
    int32_t tileX, tileY, overlay;
  } cases[] = {{SM_Effect, 255, &TCharClass::BodyEffect, 10, 20, 1},
               {SM_Effect, 256, &TCharClass::BodyEffect, 10, 20, 0},
               {SM_Effect2, 255, &TCharClass::SecondEffect, 10, 20, 1},
               {SM_Effect2, 256, &TCharClass::SecondEffect, 9, 17, 0},
               {SM_Effect3, 12, &TCharClass::ThirdEffect, 10, 20, 1},
               {SM_Effect3, uint16_t(-530), &TCharClass::ThirdEffect, 10, 20, 0},
               {SM_Effect3, uint16_t(-526), &TCharClass::ThirdEffect, 10, 20, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.msg) + " " + std::to_string(k.n));
    (c.*k.slot).Stop();
    Send(Body(k.msg).Int(5).Word(k.n).Byte(1));
    const TBgEffect& e = c.*k.slot;
    // The wire number is one above the stored one, so 255 is kept as 254. The negative codes
    // arrive as unsigned words: -530 is 65006 and is kept as 65005. Both -530 and -526 lie just
    // outside the icon ranges and so count as ordinary effects.
    EXPECT_EQ(e.EffectNumber, k.n - 1);
    EXPECT_EQ(e.TileX, k.tileX);
    EXPECT_EQ(e.TileY, k.tileY);
    EXPECT_EQ(+e.Overlay, k.overlay);
    EXPECT_EQ(+e.Mode, 1);
  }
  // Number 0 comes to the slot as -1: nothing is started.
  c.BodyEffect.Stop();
  // A marker no message here could produce, so any start of an effect would overwrite it.
  c.BodyEffect.EffectNumber = 4242;
  Send(Body(SM_Effect).Int(5).Word(0).Byte(0));
  EXPECT_EQ(c.BodyEffect.EffectNumber, 4242);
}

// Codes -535 to -531 switch icons 0 to 4 on for 600000 ticks, and -525 to -521 switch the same
// icons off. At tick 1000 an icon therefore runs until 601000; -525 clears icon 0 and -521 icon 4,
// while icon 2 keeps its time.
TEST_F(WorldRows, TheThirdSlotsNegativeCodesSwitchStatusIcons) {
  TCharClass& c = AddChar(5);
  c.ThirdEffect.EffectNumber = 4242;
  for (int icon = 0; icon < 5; ++icon) {
    Send(Body(SM_Effect3).Int(5).Word(uint16_t(-535 + icon)).Byte(0));
    EXPECT_EQ(c.StatusIconUntil[size_t(icon)], 1000 + 600000) << icon;
  }
  Send(Body(SM_Effect3).Int(5).Word(uint16_t(-525)).Byte(0));
  Send(Body(SM_Effect3).Int(5).Word(uint16_t(-521)).Byte(0));
  EXPECT_EQ(c.StatusIconUntil[0], 0);
  EXPECT_EQ(c.StatusIconUntil[4], 0);
  EXPECT_EQ(c.StatusIconUntil[2], 1000 + 600000);
  EXPECT_EQ(c.ThirdEffect.EffectNumber, 4242) << "an icon code starts no effect";
}

TEST_F(WorldRows, TheFacingMagicEffectPlaysTheFramesOfTheFacing) {
  TCharClass& c = AddChar(5, 10, 20, 3);
  // The stored number is again one lower, 5000. This effect has five frames for each facing, so
  // facing 3 starts at 3 * 5 = 15 and stops at 20. Number 77 below has no such split: it starts at
  // frame 0 with stop frame -1.
  Send(Body(SM_MagicEffect).Int(5).Int(5001).Byte(2));
  EXPECT_EQ(c.MagicEffect.EffectNumber, 5000);
  EXPECT_EQ(c.MagicEffect.Frame, 15);
  EXPECT_EQ(c.MagicEffect.StopFrame, 20);
  EXPECT_EQ(+c.MagicEffect.Overlay, 0);
  EXPECT_EQ(+c.MagicEffect.Mode, 2);
  Send(Body(SM_MagicEffect).Int(5).Int(77).Byte(1));
  EXPECT_EQ(c.MagicEffect.EffectNumber, 76);
  EXPECT_EQ(c.MagicEffect.Frame, 0);
  EXPECT_EQ(c.MagicEffect.StopFrame, -1);
  Send(Body(SM_MagicEffect).Int(5).Int(INT32_MIN).Byte(1));  // wraps to a large number, no fault
}

TEST_F(WorldRows, BarsGoToCharactersAndMapObjectsAlwaysWithTheBarCode) {
  TCharClass& c = AddChar(5);
  // The two raw blocks hold ten x offsets and ten y offsets, read in pairs as signed bytes. Here
  // they give (1, 0), (2, -1) and then (0, 0), which ends the list, so the fourth pair (3, 1) is
  // not counted. The strings need explicit lengths because they contain zero bytes.
  Send(Body(SM_SHOWDYNAMICOBJECT).Int(60).ShortStr("Gate", 20).Word(4).Word(5).Word(2).Byte(1).Word(0).Word(3)
           .Raw(std::string("\x01\x02\x00\x03", 4) + std::string(6, '\0'))
           .Raw(std::string("\x00\xFF\x00\x01", 4) + std::string(6, '\0')));
  TDynamicObject* o = CharList->GetDynamicObject(60);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->Name, "Gate");
  EXPECT_EQ(o->X, 4);
  EXPECT_EQ(o->Shape, 2);
  EXPECT_EQ(+o->AnimMode, 1);
  EXPECT_EQ(+o->EndFrame, 3);
  ASSERT_EQ(o->ExtraCells.Count, 2) << "pairs up to the first (0, 0)";
  EXPECT_EQ(+o->ExtraCells.Dx[1], 2);
  EXPECT_EQ(+o->ExtraCells.Dy[1], -1);

  // The two bar messages fill separate bars on a character. A map object has one bar, so both
  // messages write to it, and only with kind 5.
  Send(Body(SM_STRUCTED).Int(5).Byte(1).Byte(40));
  EXPECT_EQ(+c.HealthBarOn, 1);
  EXPECT_EQ(c.HealthBarPercent, 40);
  Send(Body(SM_STRUCTED2).Int(5).Byte(1).Byte(30));
  EXPECT_EQ(+c.SecondBarOn, 1);
  EXPECT_EQ(c.SecondBarPercent, 30);
  Send(Body(SM_STRUCTED2).Int(60).Byte(5).Byte(70));
  EXPECT_TRUE(o->BarOn) << "the second bar's message gives a map object the bar code";
  EXPECT_EQ(o->BarPercent, 70);
  Send(Body(SM_STRUCTED).Int(60).Byte(5).Byte(20));
  EXPECT_EQ(o->BarPercent, 20);
  Send(Body(SM_STRUCTED).Int(60).Byte(2).Byte(90));  // other kinds: nothing
  EXPECT_EQ(o->BarPercent, 20);

  Send(Body(SM_CHANGESTATE).Int(60).Byte(0).Word(7).Word(9));
  EXPECT_EQ(+o->AnimMode, 0);
  EXPECT_EQ(+o->StartFrame, 7);
  EXPECT_EQ(+o->EndFrame, 9);
  Send(Body(SM_HIDEDYNAMICOBJECT).Int(60));
  EXPECT_EQ(CharList->GetDynamicObject(60), nullptr);
}

TEST_F(WorldRows, DamageTextsTakeThePartAfterTheFirstColon) {
  TCharClass& c = AddChar(5);
  // The cut is at the first colon and later ones stay in the text. The two damage messages feed
  // separate line lists, the first FloatLines1 and the second FloatLines2.
  Send(Body(SM_SAYDAMEGE).Int(5).Byte(0).WordStr("Wolf:12:3"));
  ASSERT_EQ(c.FloatLines1.size(), 1u);
  EXPECT_EQ(c.FloatLines1[0].Text, "12:3");
  Send(Body(SM_SAYDAMEGE_P).Int(5).Byte(0).WordStr("Wolf:7"));
  ASSERT_EQ(c.FloatLines2.size(), 1u);
  EXPECT_EQ(c.FloatLines2[0].Text, "7");
  Send(Body(SM_SAYDAMEGE_P).Int(5).Byte(0).WordStr("nocolon"));
  EXPECT_TRUE(c.FloatLines2.empty()) << "no colon: an empty text replaces the line";
}

TEST_F(WorldRows, FlyingMagicAimsAtTheTargetCharacterElseAtTheMessagesTile) {
  AddChar(5, 10, 10);
  AddChar(6, 14, 10);
  // The parameter b15 is named for its offset in the message: 1 byte of id, two 4-byte numbers and
  // three 2-byte words come before it. It arrives as the shape, and the 4 and 8 after it as
  // explosion and speed.
  auto magic = [](uint8_t b15, int32_t source, int32_t target, uint16_t x, uint16_t y) {
    return Body(SM_MOVINGMAGIC).Int(source).Int(target).Word(x).Word(y).Word(0).Byte(b15).Byte(4).Byte(8)
        .Word(0).Byte(1);
  };
  // Tile (50, 50) is ignored because character 6 exists and stands at (14, 10). Seen from (10, 10)
  // that is due east, hence heading 90.
  Send(magic(2, 5, 6, 50, 50));
  ASSERT_EQ(CharList->magics.size(), 1u);
  TMovingMagicParams p = CharList->magics.back()->Params;
  EXPECT_EQ(p.SourceId, 5);
  EXPECT_EQ(p.TargetId, 6);
  EXPECT_EQ(p.SourceX, 10);
  EXPECT_EQ(p.TargetX, 14);
  EXPECT_EQ(p.TargetY, 10);
  EXPECT_EQ(p.Heading, 90);
  EXPECT_EQ(p.Shape, 2);
  EXPECT_EQ(p.Explosion, 4);
  EXPECT_EQ(p.Speed, 8);
  EXPECT_EQ(p.Kind, 1);
  EXPECT_EQ(p.Tick, 1000);
  // No character 99 exists, so the message's tile (10, 3) is the target. It lies straight up from
  // (10, 10), which gives heading 0.
  Send(magic(3, 5, 99, 10, 3));
  ASSERT_EQ(CharList->magics.size(), 2u);
  p = CharList->magics.back()->Params;
  EXPECT_EQ(p.TargetX, 10);
  EXPECT_EQ(p.TargetY, 3);
  EXPECT_EQ(p.Heading, 0);
  Send(magic(3, 98, 6, 10, 3));  // no source: nothing
  EXPECT_EQ(CharList->magics.size(), 2u);
}

// ---- hover areas, area effects, play state ---------------------------------------

TEST_F(WorldRows, HoverAreasComeAndGo) {
  // The size is sent in tiles and stored in pixels: 2 by 1 tiles of 32 x 24 become 64 x 24.
  Send(Body(SM_SHOWVIRTUALOBJECT).Int(70).ShortStr("Board", 20).Word(3).Word(4).Word(2).Word(1).Byte(6));
  TVirtualObjectClass* v = CharList->hoverAreas.FindObject(70);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Name, "Board");
  EXPECT_EQ(v->Width, 64);
  EXPECT_EQ(v->Height, 24);
  EXPECT_EQ(+v->Kind, 6);
  Send(Body(SM_HIDEVIRTUALOBJECT).Int(70));
  EXPECT_EQ(CharList->hoverAreas.FindObject(70), nullptr);
}

// Style 0 asks for the entry with this key to be freed; other styles add or update it. The
// duration is counted from the current tick.
std::string AreaBody(uint8_t style, uint16_t key, uint16_t duration = 50) {
  return Body(SM_AreaEffect).Byte(style).Byte(2).Word(key).Word(1).Word(2).Word(3).Word(4).Word(5).Word(duration);
}

TEST_F(WorldRows, AreaEffectsKeepTheirSlotByKeyAndDropASeventeenth) {
  // Sixteen different keys fill the table in order, so key 100 + k sits in slot k. The slot
  // numbers below depend on this.
  for (uint16_t k = 0; k < 16; ++k) Send(AreaBody(1, uint16_t(100 + k)));
  Send(AreaBody(0, 102));  // frees slot 2
  EXPECT_EQ(+AreaEffects[2].Used, 0);
  // Slot 2 is free at this point, so the search for the key has to come before the search for a
  // free slot; otherwise key 105 would be held twice.
  Send(AreaBody(3, 105, 80));  // the key is in slot 5: updated there
  EXPECT_EQ(+AreaEffects[5].Style, 3);
  EXPECT_EQ(+AreaEffects[5].EndTick, 1080u);
  EXPECT_EQ(+AreaEffects[2].Used, 0);
  Send(AreaBody(1, 200));  // a new key takes the free slot
  EXPECT_EQ(+AreaEffects[2].Key, 200);
  Send(AreaBody(1, 201));  // the seventeenth: dropped
  for (const AreaEffectEntry& e : AreaEffects) EXPECT_NE(+e.Key, 201);
  Send(AreaBody(0, 105));
  EXPECT_EQ(+AreaEffects[5].Used, 0);
  EXPECT_EQ(+AreaEffects[5].Style, 3) << "style 0 leaves the rest of the entry";
}

TEST_F(WorldRows, TheNetStateProbeIsAnsweredAtOnce) {
  GameTick = 4321;
  Send(Body(SM_NETSTATE).Int(7).Int(99));
  Send(Body(SM_NETSTATE).Int(INT32_MAX).Int(-1));  // the count wraps
  const std::vector<std::string> sent = wire->Messages();
  ASSERT_EQ(sent.size(), 2u);
  // An answer repeats the probe with its count raised by one and adds the current tick: 7 and 99
  // come back as 8, 99 and 4321.
  EXPECT_EQ(sent[0], std::string(Body(CM_NETSTATE).Int(8).Int(99).Int(4321)));
  EXPECT_EQ(sent[1], std::string(Body(CM_NETSTATE).Int(INT32_MIN).Int(-1).Int(4321)));
}

// The lock ends at the current tick plus the given number, held within the 32-bit range. From tick
// 1000, 500 gives 1500 and INT32_MAX stays at INT32_MAX, while INT32_MIN + 1000 still fits and is
// kept as it is.
TEST_F(WorldRows, TheMoveLockAndTheMayActByte) {
  struct Case {
    int32_t ticks, until;
  } cases[] = {{500, 1500}, {-200, 800}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN + 1000}};
  for (const Case& k : cases) {
    Send(Body(SM_LockMoveTime).Int(k.ticks));
    EXPECT_EQ(CommandLockUntil, k.until) << k.ticks;
  }
  GameTick = -5000;
  Send(Body(SM_LockMoveTime).Int(INT32_MIN));
  EXPECT_EQ(CommandLockUntil, INT32_MIN) << "held at the end of the range, not wrapped";

  // A bystander whose flag must stay at 1 throughout, so a row that wrote to the wrong character
  // would be seen.
  TCharClass& other = AddChar(6);
  Send(Body(SM_boMOVE).Byte(0));  // no own character yet: nothing
  EXPECT_EQ(+other.MayAct, 1);
  OwnCharId = 5;
  TCharClass& own = AddChar(5);
  Send(Body(SM_boMOVE).Byte(0));
  EXPECT_EQ(+own.MayAct, 0);
  EXPECT_FALSE(own.IsReadyForCommand());
  Send(Body(SM_boMOVE).Byte(1));
  EXPECT_EQ(+own.MayAct, 1);
  EXPECT_EQ(+other.MayAct, 1);
}

// ---- cut messages -----------------------------------------------------------------

// A snapshot of everything the world rows write.
std::string WorldState() {
  std::string s;
  // The comma keeps neighbouring numbers apart; without it 1 then 23 would look the same as 12
  // then 3.
  auto put = [&s](int64_t v) { s += std::to_string(v) + ","; };
  put(CharList->chars.Count());
  for (const auto& c : CharList->chars.list) {
    s += c->Name + "|" + c->Alias + "|" + FeatureBytesOf(*c);
    for (int64_t v : {int64_t(c->X), int64_t(c->Y), int64_t(c->Direction), int64_t(c->HealthBarPercent),
                      int64_t(c->SecondBarPercent), int64_t(c->OverlayCode), int64_t(c->OverlayVariant),
                      int64_t(c->OverlayValid), int64_t(c->ForcedFrameTime), int64_t(c->ReleaseFlag),
                      int64_t(c->MayAct), int64_t(c->BodyEffect.EffectNumber), int64_t(c->SecondEffect.EffectNumber),
                      int64_t(c->ThirdEffect.EffectNumber), int64_t(c->MagicEffect.EffectNumber),
                      int64_t(c->FloatLines1.size()), int64_t(c->FloatLines2.size()),
                      int64_t(c->StatusIconUntil[0]), int64_t(c->RequestedAction)})
      put(v);
  }
  put(int64_t(CharList->items.size()));
  for (const auto& i : CharList->items) s += i->Name + "|" + std::to_string(i->Shape) + std::to_string(i->DyeColor);
  put(int64_t(CharList->objects.size()));
  for (const auto& o : CharList->objects) put(o->BarPercent * 1000 + o->StartFrame);
  put(int64_t(CharList->magics.size()));
  put(CharList->hoverAreas.Count());
  // The table is taken as raw bytes, unused entries included, so a cut message that altered even a
  // free slot would change the snapshot.
  s.append(reinterpret_cast<const char*>(AreaEffects.data()), sizeof(AreaEffectEntry) * AreaEffects.size());
  put(CommandLockUntil);
  put(MinSendInterval[CM_MOVE]);
  return s;
}

// The messages run one after another on the same world, so their order counts. Object 60 changes
// state before it is hidden, and character 6 is hidden last because many earlier rows act on it.
TEST_F(WorldRows, EveryRowCutShortIsDroppedAndWholeIsTaken) {
  OwnCharId = 5;
  AddChar(5, 10, 20);
  AddChar(6, 12, 20);
  Send(Body(SM_SHOWITEM).Int(40).ShortStr("Item", 20).Word(5).Word(6).Word(12).Byte(3).Byte(1));
  Send(Body(SM_SHOWDYNAMICOBJECT).Int(60).ShortStr("Gate", 20).Word(4).Word(5).Word(2).Byte(1).Word(0).Word(3)
           .Raw(std::string(20, '\0')));
  Send(Body(SM_SHOWVIRTUALOBJECT).Int(70).ShortStr("Board", 20).Word(3).Word(4).Word(2).Word(1).Byte(6));
  Send(AreaBody(1, 9));

  // One whole message per row that changes something when taken.
  const std::vector<std::string> rows = {
      ShowBody(7, 1, 2, 3, Feature61({{0, 1}}), "New"),
      PlaceBody(SM_MOVE, 6, 2, 12, 20),
      PlaceBody(SM_TURN, 6, 4, 13, 21),
      PlaceBody(SM_SETPOSITION, 6, 4, 15, 25),
      Body(SM_CHANGEFEATURE).Int(5).Raw(Feature61({{0, 1}, {2, 3}})),
      Body(SM_MOTION).Int(6).Word(50),
      Body(SM_STRUCTED).Int(6).Byte(1).Byte(44),
      Body(SM_SHOWITEM).Int(41).ShortStr("Other", 20).Word(1).Word(1).Word(1).Byte(1).Byte(1),
      Body(SM_HIDEITEM).Int(40),
      Body(SM_MOVINGMAGIC).Int(5).Int(6).Word(1).Word(1).Word(0).Byte(1).Byte(1).Byte(1).Word(0).Byte(0),
      Body(SM_CHANGEPROPERTY).Int(6).WordStr("A|B"),
      Body(SM_SHOWDYNAMICOBJECT).Int(61).ShortStr("Rock", 20).Word(1).Word(1).Word(1).Byte(1).Word(0).Word(1)
          .Raw(std::string(20, '\0')),
      Body(SM_CHANGESTATE).Int(60).Byte(0).Word(2).Word(3),
      Body(SM_HIDEDYNAMICOBJECT).Int(60),
      Body(SM_NETSTATE).Int(1).Int(2),
      Body(SM_CHANGEFEATURE_NameColor).Int(6).Word(5).Word(6),
      Body(SM_boMOVE).Byte(0),
      Body(SM_MagicEffect).Int(6).Int(9).Byte(1),
      Body(SM_CHANGEMagic).Int(6).Word(3).Byte(1),
      Body(SM_LockMoveTime).Int(300),
      Body(SM_Effect).Int(6).Word(9).Byte(1),
      Body(SM_MOTION2).Int(6).Word(50).Word(9).Byte(1),
      Body(SM_SHOWVIRTUALOBJECT).Int(71).ShortStr("Sign", 20).Word(1).Word(1).Word(1).Word(1).Byte(1),
      Body(SM_HIDEVIRTUALOBJECT).Int(70),
      Body(SM_SHOW2).Int(8).Word(1).Word(2).Word(3).Raw(std::string(14, '\x01')).WordStr("P"),
      Body(SM_CHANGEFEATURE2).Int(6).Raw(std::string(14, '\x01')),
      Body(SM_CHANGEFEATURE_State).Int(6).Byte(2),
      Body(SM_SAYDAMEGE).Int(6).Byte(0).WordStr("a:1"),
      Body(SM_SAYDAMEGE_P).Int(6).Byte(0).WordStr("a:1"),
      Body(SM_STRUCTED2).Int(6).Byte(1).Byte(45),
      Body(SM_Effect2).Int(6).Word(9).Byte(1),
      Body(SM_Effect3).Int(6).Word(9).Byte(1),
      AreaBody(1, 10),
      Body(SM_HIDE).Int(6),
  };
  const main_dispatch::Table& table = main_dispatch::MainTable();
  for (const std::string& whole : rows) {
    const uint8_t id = uint8_t(whole[0]);
    SCOPED_TRACE(std::to_string(id));
    // Taken from the table itself, so the loop checks that the declared minimum is both enforced
    // and sufficient.
    const int32_t least = table.At(id).LeastLength;
    ASSERT_GE(int32_t(whole.size()), least);
    // Taken anew for each message, since the one before it has changed the world.
    const std::string before = WorldState();
    const size_t sentBefore = wire->Messages().size();
    // Starts at one byte because the id must be there to select a row, and ends one byte short of
    // the accepted length.
    for (int32_t n = 1; n < least; ++n) {
      Send(whole.substr(0, size_t(n)));
      ASSERT_EQ(WorldState(), before) << "cut to " << n;
    }
    // Sent messages are not part of the snapshot, so a cut probe that was still answered would be
    // noticed only here.
    EXPECT_EQ(wire->Messages().size(), sentBefore);
    // The least length is all the row needs (the damage rows' text is then
    // empty, which shows nothing).
    Send(whole.substr(0, size_t(least)));
    if (id == SM_SAYDAMEGE || id == SM_SAYDAMEGE_P) Send(whole);
    // A probe answer leaves the world as it was and shows up only as a sent message, which is why
    // either sign is accepted.
    EXPECT_TRUE(WorldState() != before || wire->Messages().size() > sentBefore) << "taken at its least length";
  }
}

}  // namespace
