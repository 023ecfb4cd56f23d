// The main form's map entry, text and window rows: the new-map sequence
// over a real map archive (its traces in order, the banner's gate, the
// tools settings per character, the walks resumed after arrival, the camera
// pin, the automation spots, a broken map), the chat, speech and centre
// rules with the block list, the window fan-out, the exit, the traces
// before play and the map change that lets nothing in until it is done.
#include <gtest/gtest.h>

#include "character/energy_graphics.h"
#include "character/frm_depository.h"
#include "character/frm_update_item_level.h"
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "character/character_entries.h"
#include "character/frm_attrib.h"
#include "character/frm_bottom.h"
#include "engine/client_state.h"
#include "engine/kw_edit.h"
#include "engine/kw_label.h"
#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/string_db.h"
#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/file_lock.h"
#include "platform/paths.h"
#include "shell/area_effects.h"
#include "shell/automation_settings.h"
#include "shell/chat_block_list.h"
#include "shell/dialogs/quantity_dialog.h"
#include "shell/main_form/banners.h"
#include "shell/main_form/frm_game_tools_new.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/main_dispatch.h"
#include "shell/main_form/map_entry_rows.h"
#include "shell/map_resources.h"
#include "shell/person_bat.h"
#include "tests/support/animation_tables.h"
#include "tests/support/client_trace_lines.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/demo_map.h"
#include "tests/support/fake_audio.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_glyph_font.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/fake_wire.h"
#include "tests/support/new_map_message.h"
#include "tests/support/scene_art.h"
#include "tests/support/sound_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_server.h"
#include "tests/support/world_art.h"
#include "world/back_screen.h"
#include "world/char_list.h"
#include "world/frm_mini_map.h"
#include "world/guide_names.h"
#include "world/map.h"
#include "world/path_finder.h"

namespace {

using platform::CpText;
using test_server::Body;
// The archive entry in SetUp, the default arguments of NewMapBody and the expected sizes and
// camera position read these same facts, so they move together when the demo map changes. The
// first-entry test also spells the start tile out as x=46 y=60 in its expected trace.
const demo_map::TDemoMapFacts& kDemo = demo_map::kDemoMap;

// The length goes in beside the pointer because message bodies are binary: a zero word or byte
// inside one must not end it the way it would end a C string.
TNetMessage MessageOf(const std::string& body) {
  TNetMessage m;
  MsgAssign(m, body.data(), int32_t(body.size()));
  return m;
}

// Starts from the demo arrival and overrides the title, tile and map file, so the remaining
// fields, the library names among them, stay those of the demo map. A test that gives only a name,
// id and title lands on the demo start tile.
std::string NewMapBody(const std::string& name, int32_t id, const std::string& title, uint16_t x = kDemo.StartX,
                       uint16_t y = kDemo.StartY, const std::string& map = kDemo.MapFile) {
  new_map_message::TNewMap m = new_map_message::DemoArrival(name, id);
  m.Title = title;
  m.TileX = x;
  m.TileY = y;
  m.MapFile = map;
  return new_map_message::Body(m);
}

// A main form over the demo map archive, with the bottom bar, the tools
// window and the whole-map window, the map-load lock in a folder of its
// own and the client trace read back line by line.
class MapEntryTest : public ::testing::Test {
 protected:
  // The order matters: the archive is written before MapPgk is opened on it, the sound device is
  // in place before FormCreate, and the bar, tools and mini map are published through their
  // globals once created, because the map entry reaches them that way. The bar is left hidden,
  // which the main form takes as "before play".
  void SetUp() override {
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
    animation_tables::WriteActionTables(folder.Path().string());
    std::vector<fixtures::PgkEntry> entries = world_art::DemoMapArchiveEntries();
    entries.push_back({kDemo.MapFile, demo_map::WriteDemoMap()});
    // This entry is found by name but its ten bytes are no map, so the load fails while reading
    // the content and not while looking the file up. The broken-map test covers the lookup
    // failures separately.
    entries.push_back({"broken.map", {'N', 'O', 'T', 'A', 'M', 'A', 'P', 0, 0, 0}});
    fixtures::WriteBytes(folder.File("map.pgk"), fixtures::WritePgk("map.pgk", entries));
    // The previous archive pointer is kept so that TearDown can delete this one and put the old
    // one back.
    savedMapPgk_ = std::exchange(MapPgk, new Tfilepgk(".\\map.pgk", false));
    ASSERT_TRUE(platform::MakeFolders(folder.File("wav")));
    ASSERT_TRUE(fixtures::WriteBytes(folder.File("wav/town.mp3"), fixtures::WriteToneWav(100, 220)));
    // The library holds the single effect 7.wav, the number the SM_SOUNDEFFECT message asks for
    // further down.
    ASSERT_TRUE(fixtures::WriteBytes(folder.File("wav/effect.zmw"),
                                     fixtures::WriteZmw({{"7.wav", fixtures::WriteToneWav(20, 1500)}})));
    frm = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
    FrmM = frm.get();
    auto audio = std::make_unique<platform::FakeAudioDevice>();
    // The raw pointer is taken before the device is moved into the form. The form owns it from
    // then on, so device is valid only while frm lives.
    device = audio.get();
    frm->DXSound1 = std::move(audio);
    frm->FormCreate();
    CreatePathFinderObjects();
    bar = std::make_unique<TFrmBottom>();
    bar->FormCreate();
    FrmBottom = bar.get();
    tools = std::make_unique<TFrmGameToolsNew>();
    tools->FormCreate();
    FrmGameToolsNew = tools.get();
    mini = std::make_unique<TFrmMiniMap>(loop);
    mini->FormCreate();
    FrmMiniMap = mini.get();
    // The names of the last loaded libraries are global and outlive a test. Blanking them makes
    // the first entry load objects, tiles and roofs, whichever test ran before.
    SetLastMapResources("", "", "");
    ChatOverlayLines.clear();
    ChatBlockList.Reset();
    // A known tick to start from: deadlines are checked as sums with it, such as the camera pin
    // ending at 1000 + 30 = 1030.
    GameTick = 1000;
  }
  // Windows go in the reverse order of their creation. The globals for the mini map, tools and bar
  // are cleared before their objects die, while FrmM stays set until the form's destructor has
  // finished. The rest is global state that the map entry and the chat rows write; a value left
  // behind would leak into the next test.
  void TearDown() override {
    FrmMiniMap = nullptr;
    mini.reset();
    FrmGameToolsNew = nullptr;
    tools.reset();
    FrmBottom = nullptr;
    bar.reset();
    frm.reset();
    FrmM = nullptr;
    delete MapPgk;
    MapPgk = savedMapPgk_;
    SetLastMapResources("", "", "");
    OwnCharId = 0;
    OwnCharName.clear();
    ToolsSettingsChar.clear();
    ClearBookCoordMarker();
    BookRouteResume = AutoPathResume = 0;
    CameraPinned = CameraSnapPending = 0;
    CloseRequested = 0;
    ChatOverlayLines.clear();
    ChatBlockList.Reset();
    ClearLoadingText();
    AutomationSettings = TAutomationSettings();
    GameTick = 0;
  }

  // Runs the whole handler before returning, without the log-on form's queue. An exception from
  // the handler comes straight out of here, which the broken-map test relies on.
  void Send(const std::string& body) {
    TNetMessage m = MessageOf(body);
    frm->MessageProcess(m);
  }
  std::vector<std::string> TakeTrace() { return trace.Take(); }
  static size_t CountStarting(const std::vector<std::string>& lines, const std::string& head) {
    size_t n = 0;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test, and
    // its true or false is added as 1 or 0.
    for (const std::string& l : lines) n += l.rfind(head, 0) == 0;
    return n;
  }
  // Finds out by trying to take the lock itself: if a map entry still held it, Acquire would
  // return false. The probe is local, so the check does not outlast the call.
  static bool LockIsFree() {
    platform::FileLock probe;
    return probe.Acquire(MapResourceLockPath(), 0);
  }
  std::vector<std::string> OverlayTexts() const {
    std::vector<std::string> out;
    for (const TChatOverlayLine& l : ChatOverlayLines) out.push_back(l.Text);
    return out;
  }

  // The lock folder and the trace reader are built from this folder, so it has to be declared
  // before them; members are constructed in order and destroyed in reverse, which also keeps the
  // folder until the forms are gone.
  test_support::ScratchProgramFolder folder{"map_entry_rows"};
  test_support::ScopedMapLockFolder lockFolder{folder, 100};
  test_support::ClientTraceLines trace{folder};
  platform::ScopedFakeClock clock{5000};
  test_support::ScopedFakeGlyphFont font;
  platform::EventLoop loop;
  platform::FakeAudioDevice* device = nullptr;
  std::unique_ptr<TFrmM> frm;
  std::unique_ptr<TFrmBottom> bar;
  std::unique_ptr<TFrmGameToolsNew> tools;
  std::unique_ptr<TFrmMiniMap> mini;
  // The archive that was global before SetUp, not owned by the test; TearDown only puts it back.
  Tfilepgk* savedMapPgk_ = nullptr;
};

// ---- The new map ------------------------------------------------------------------

TEST_F(MapEntryTest, FirstEntryTracesEveryStepInOrderWithoutTheBanner) {
  // These four hooks are recorded in a list of their own, so their order among themselves is
  // checked apart from the trace lines.
  std::vector<std::string> order;
  main_dispatch::Entries& e = frm->DispatchEntries;
  e.wg_objListClear = [&] { order.push_back("objects cleared"); };
  e.wg_ItemListClear = [&] { order.push_back("items cleared"); };
  e.LoadLastAttackArt = [&] { order.push_back("last art"); };
  e.CharListNAMEClear = [&] { order.push_back("nearby cleared"); };
  // Both flags are raised beforehand so that finding them at 0 afterwards proves the entry cleared
  // them.
  AreaEffects[3].Used = 1;
  PersonBat->BattleBarShown = 1;
  // The hidden bar is what makes this an entry before play: it keeps the banner off, and the entry
  // itself has to show the bar.
  ASSERT_FALSE(FrmBottom->Visible());
  // Drops whatever was traced so far, so the comparison below sees the lines of this one entry.
  TakeTrace();

  Send(NewMapBody("Traveller", 100001, CpText("데모 마을")));

  const std::string map = kDemo.MapFile;
  // Comparing the whole list pins the order and also fails on an extra or missing line: settings
  // come before the lock, the libraries before the map, the path finder's copy after it, and the
  // mini map last. The reader gives durations as ms=#, so the speed of the machine does not
  // matter.
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{
                             "SM_NEWMAP begin",
                             "SM_NEWMAP FrmGameToolsNew.loadFromfile char=Traveller ms=#",
                             "SM_NEWMAP map resource lock acquired",
                             std::string("SM_NEWMAP ObjectDataList.LoadFrom file=") + kDemo.ObjectFile + " ms=#",
                             std::string("SM_NEWMAP TileDataList.LoadFrom file=") + kDemo.TileFile + " ms=#",
                             std::string("SM_NEWMAP RoofDataList.LoadFrom file=") + kDemo.RoofFile + " ms=#",
                             "SM_NEWMAP Map.LoadFrom file=" + map + " ms=#",
                             "SM_NEWMAP cMaper.cLoadMapFrom file=" + map + " ms=#",
                             "SM_NEWMAP FrmBottom visible total_ms=# map=" + map + " x=46 y=60",
                             "SM_NEWMAP FrmMiniMap.MessageProcess ms=#",
                         }));
  EXPECT_EQ(order, (std::vector<std::string>{"objects cleared", "items cleared", "last art", "nearby cleared"}));
  EXPECT_TRUE(LoadingText.empty()) << "no banner before play";
  EXPECT_EQ(OwnCharId, 100001);
  EXPECT_EQ(OwnCharName, "Traveller");
  // Unary plus turns the field into a plain integer value, so a failure prints a number.
  EXPECT_EQ(+AreaEffects[3].Used, 0);
  EXPECT_EQ(PersonBat->BattleBarShown, 0);
  EXPECT_TRUE(FrmBottom->Visible());
  EXPECT_TRUE(FrmBottom->EdChat->Focused());
  EXPECT_EQ(Map->Width, kDemo.Width);
  EXPECT_EQ(FrmMiniMap->Title(), CpText("데모 마을"));
  EXPECT_TRUE(LockIsFree());
  // The camera: pinned on the start tile for 30 ticks, snapped by the
  // own character's next update, the picture black until the next frame.
  EXPECT_EQ(CameraPinned, 1);
  EXPECT_EQ(CameraPinX, kDemo.StartX);
  EXPECT_EQ(CameraPinY, kDemo.StartY);
  // GameTick is still 1000 from SetUp, and the pin lasts 30 ticks.
  EXPECT_EQ(CameraPinUntil, 1030);
  EXPECT_EQ(CameraSnapPending, 1);
  // Tiles are 32 by 24 pixels and the camera aims at the middle of one, hence the added halves 16
  // and 12. For tile (46, 60) that is 46 * 32 + 16 = 1488 and 60 * 24 + 12 = 1452.
  EXPECT_EQ(BackScreen->CameraX, kDemo.StartX * 32 + 16);
  EXPECT_EQ(BackScreen->CameraY, kDemo.StartY * 24 + 12);
}

TEST_F(MapEntryTest, LaterEntryWithATitleShowsTheBannerBeforeTheLoads) {
  // The first entry is only there to bring the bar up; with the bar visible, the next one counts
  // as a change of map during play.
  Send(NewMapBody("Traveller", 100001, CpText("데모 마을")));
  ASSERT_TRUE(FrmBottom->Visible());
  std::string bannerAtLoad;
  // The banner is up when the first library starts loading: the lock line
  // is the first trace of the resource step.
  frm->DXDraw->Initialize();
  Send(NewMapBody("Traveller", 100001, CpText("들판")));
  EXPECT_EQ(LoadingText, CpText("이동 중"));
  // The test does not fix which picture is picked, so it accepts the nine ids from 201 to 209.
  EXPECT_GE(IntroId, 201);
  EXPECT_LE(IntroId, 209);
  // Nothing took the trace since the test began, so it covers both entries, and a count of one
  // means the second entry skipped the settings. The local hides the fixture member of the same
  // name.
  const auto trace = TakeTrace();
  EXPECT_EQ(CountStarting(trace, "SM_NEWMAP FrmGameToolsNew.loadFromfile"), 1u) << "once for one character";

  // A blank title keeps the banner off, and so does a bar hidden again.
  Send(NewMapBody("Traveller", 100001, "   "));
  EXPECT_TRUE(LoadingText.empty());
  FrmBottom->Hide();
  // The same title raised the banner a moment ago, so the hidden bar alone accounts for its
  // absence now.
  Send(NewMapBody("Traveller", 100001, CpText("들판")));
  EXPECT_TRUE(LoadingText.empty());
}

TEST_F(MapEntryTest, ToolsSettingsLoadOncePerCharacter) {
  AutomationSettings.KwCheckBox11 = true;
  folder.Write("userdata/Traveller.ini", "");
  Send(NewMapBody("Traveller", 100001, "a"));
  Send(NewMapBody("Traveller", 100001, "b"));
  Send(NewMapBody("Wanderer", 100002, "c"));
  Send(NewMapBody("Wanderer", 100002, "d"));
  Send(NewMapBody("Traveller", 100001, "e"));
  const auto trace = TakeTrace();
  std::vector<std::string> loads;
  for (const std::string& l : trace)
    if (l.rfind("SM_NEWMAP FrmGameToolsNew.loadFromfile", 0) == 0) loads.push_back(l);
  // Five entries give three loads: the repeats for Traveller and Wanderer are skipped, but coming
  // back to Traveller loads again. Only the last character is remembered, not every one seen so
  // far.
  EXPECT_EQ(loads, (std::vector<std::string>{"SM_NEWMAP FrmGameToolsNew.loadFromfile char=Traveller ms=#",
                                             "SM_NEWMAP FrmGameToolsNew.loadFromfile char=Wanderer ms=#",
                                             "SM_NEWMAP FrmGameToolsNew.loadFromfile char=Traveller ms=#"}));
  EXPECT_EQ(ToolsSettingsChar, "Traveller");
  // A name reaches the trace only in its safe form.
  Send(NewMapBody("Odd\nName\\", 100003, "f"));
  const auto odd = TakeTrace();
  // The line break becomes \x0A, so a name cannot split a trace line in two, and the backslash
  // itself becomes \x5C, so a name cannot imitate an escape.
  EXPECT_EQ(CountStarting(odd, "SM_NEWMAP FrmGameToolsNew.loadFromfile char=Odd\\x0AName\\x5C ms=#"), 1u);
}

TEST_F(MapEntryTest, AutomationSpotsFollowTheMapUnlessFixed) {
  struct Case {
    bool patrolFixed, returnFixed;
  };
  // The four combinations show that the two flags work apart from each other: one guards the
  // patrol fields, the other the return fields.
  for (Case c : {Case{false, false}, {true, false}, {false, true}, {true, true}}) {
    ChatOverlayLines.clear();
    // This entry uses up the one settings load for the character. The flags and values set below
    // would otherwise be at the mercy of a load in the second entry.
    Send(NewMapBody("Traveller", 100001, "a", 50, 55));
    TAutomationSettings& s = AutomationSettings;
    s.KwCheckBox11 = c.patrolFixed;
    s.KwCheckBoxreturn = c.returnFixed;
    // The value "1" differs from both coordinates of the next entry, 61 and 62, so a field that
    // was kept and a field that was rewritten cannot be confused.
    s.KwEdit7 = s.KwEdit8 = s.KwEdit9 = s.KwEdit10 = s.KwEditreturnX = s.KwEditreturnY = "1";
    Send(NewMapBody("Traveller", 100001, "a", 61, 62));
    // The patrol has two spots, fields 7 and 8 and fields 9 and 10, as x and y pairs. Unfixed,
    // both become (61, 62); fixed, both stay at "1".
    const std::string x = c.patrolFixed ? "1" : "61", y = c.patrolFixed ? "1" : "62";
    EXPECT_EQ(s.KwEdit7, x);
    EXPECT_EQ(s.KwEdit9, x);
    EXPECT_EQ(s.KwEdit8, y);
    EXPECT_EQ(s.KwEdit10, y);
    EXPECT_EQ(s.KwEditreturnX, c.returnFixed ? "1" : "61");
    EXPECT_EQ(s.KwEditreturnY, c.returnFixed ? "1" : "62");
  }
}

// Region matching is the play jobs' rule; here a stand-in that treats two
// titles of one "Region-" prefix as one region.
bool SameRegion(std::string_view a, std::string_view b) {
  // "Valley-1" and "Valley-3" both give "Valley". A title without a dash is a region by itself,
  // because find returns npos and substr then takes the whole text.
  const auto region = [](std::string_view t) { return t.substr(0, t.find('-')); };
  return region(a) == region(b);
}

TEST_F(MapEntryTest, BookMarkerInTheRegionResumesTheRoute) {
  int keepRoute = 0;
  frm->DispatchEntries.IsSameMapOrRegion = SameRegion;
  frm->DispatchEntries.FrmMonsterBookKeepRoute = [&] { ++keepRoute; };
  Send(NewMapBody("Traveller", 100001, "Valley-1"));
  // The marker names Valley-2 while the next map is Valley-3, so plain equality of titles would
  // not be enough and the match has to come from the region hook.
  SetBookCoordMarker("Valley-2", 70, 71, "x");
  GameTick = 2000;
  Send(NewMapBody("Traveller", 100001, "Valley-3"));
  EXPECT_EQ(BookRouteResume, 1);
  EXPECT_EQ(AutoPathResume, 0);
  // The first retry is due ten ticks after the arrival: 2000 + 10.
  EXPECT_EQ(BookRouteRetryTick, 2010);
  EXPECT_EQ(BookRouteRetries, 0);
  EXPECT_EQ(keepRoute, 1);
  Send(NewMapBody("Traveller", 100001, "Hills-1"));
  // Leaving the region withdraws the resume flag that the entry before had set, and the keep-route
  // hook is not called again, so its count stays at 1.
  EXPECT_EQ(BookRouteResume, 0) << "another region";
  EXPECT_EQ(keepRoute, 1);
}

TEST_F(MapEntryTest, PlainWalkResumesOnlyInItsNormalModeTowardsTheSameRegion) {
  frm->DispatchEntries.IsSameMapOrRegion = SameRegion;
  struct Case {
    const char* what;
    bool walking;
    int mode;  // 0 normal, 1 hunt, 2 return, 3 patrol
    bool returnWalk;
    const char* title;
    uint8_t resumes;
  };
  // The first row is the only one that resumes. Each other row changes one condition of it, so a
  // failure names the condition that is no longer checked.
  const Case cases[] = {
      {"normal walk, same region", true, 0, false, "Valley-2", 1},
      {"no walk", false, 0, false, "Valley-2", 0},
      {"hunt", true, 1, false, "Valley-2", 0},
      {"return mode", true, 2, false, "Valley-2", 0},
      {"patrol", true, 3, false, "Valley-2", 0},
      {"return walk of the main form", true, 0, true, "Valley-2", 0},
      {"other region", true, 0, false, "Hills-1", 0},
  };
  for (const Case& c : cases) {
    // Every round starts from Valley-1, which gives the walk a region to be compared with the
    // title of the second entry.
    Send(NewMapBody("Traveller", 100001, "Valley-1"));
    FrmMiniMap->TargetX = 33;
    FrmMiniMap->TargetY = 44;
    FrmMiniMap->SetTimerAutoPathMove(c.walking);
    FrmMiniMap->HuntMode = c.mode == 1;
    FrmMiniMap->ReturnMode = c.mode == 2;
    FrmMiniMap->PatrolMode = c.mode == 3;
    frm->ReturnWalk = c.returnWalk;
    // Cleared so that the 33 and 44 checked below must come from this round's entry and not from
    // an earlier one.
    AutoPathResumeX = AutoPathResumeY = 0;
    GameTick = 3000;
    Send(NewMapBody("Traveller", 100001, c.title));
    EXPECT_EQ(AutoPathResume, c.resumes) << c.what;
    // Even a walk that will go on is stopped here. The entry only notes its target and a retry
    // tick, and the resuming is left to a later step.
    EXPECT_FALSE(FrmMiniMap->TimerAutoPathMoveEnabled()) << c.what << ": the old walk always stops";
    EXPECT_FALSE(FrmMiniMap->SilentStop) << c.what;
    if (c.resumes) {
      EXPECT_EQ(AutoPathResumeX, 33);
      EXPECT_EQ(AutoPathResumeY, 44);
      // Ten ticks after the arrival, as for the book route: 3000 + 10.
      EXPECT_EQ(AutoPathRetryTick, 3010);
    }
    // The next round opens with an entry of its own, which must not find this round's modes still
    // set.
    FrmMiniMap->HuntMode = FrmMiniMap->ReturnMode = FrmMiniMap->PatrolMode = false;
    frm->ReturnWalk = false;
  }
}

TEST_F(MapEntryTest, BrokenMapEndsTheSequenceWithTheLockFreeAndLaterMessagesHandled) {
  Send(NewMapBody("Traveller", 100001, "a"));
  // Someone has to be on the list for the later count of 0 to show that the world was cleared
  // before the load failed.
  CharList->AddChar("Someone", 7, 0, 40, 40, ZeroFilled<TCharFeature>());
  // Showing the bar is one of the steps after the map load, so a bar that stays hidden shows that
  // the sequence stopped there.
  FrmBottom->Hide();
  EXPECT_ANY_THROW(Send(NewMapBody("Traveller", 100001, "b", 10, 10, "broken.map")));
  // The exception left the handler while it held the lock; if the lock stayed taken, the next map
  // change could not get it.
  EXPECT_TRUE(LockIsFree());
  EXPECT_FALSE(FrmBottom->Visible()) << "the steps after the load did not run";
  EXPECT_EQ(CharList->chars.Count(), 0) << "the world stays cleared";
  // A map neither the archive nor the folder holds, and a refused name,
  // fail the same way instead of leaving the previous map on show.
  for (const char* map : {"missing.map", "../demo.map"}) {
    EXPECT_ANY_THROW(Send(NewMapBody("Traveller", 100001, "c", 10, 10, map))) << map;
    EXPECT_TRUE(LockIsFree()) << map;
    EXPECT_FALSE(FrmBottom->Visible()) << map;
  }
  Send(Body(SM_CHATMESSAGE).Word(31).Word(0).WordStr("after"));
  EXPECT_EQ(OverlayTexts(), (std::vector<std::string>{"after"}));
}

TEST_F(MapEntryTest, ShortMapEntryIsDropped) {
  std::string body = NewMapBody("Traveller", 100001, "");
  // One byte below the least length. The message is dropped before anything happens: not even the
  // "begin" line is traced, and the own character's id stays 0.
  body.resize(main_dispatch::kNewMapLeastLength - 1);
  Send(body);
  EXPECT_EQ(OwnCharId, 0);
  EXPECT_TRUE(TakeTrace().empty());
}

// ---- Chat, speech and centre lines ------------------------------------------------

TEST(ChatLineRule, BracketedSenderIsCheckedAgainstTheBlockList) {
  // This test does not use the fixture, so it needs a program folder of its own and has to reset
  // the global block list before and after.
  test_support::ScratchProgramFolder folder{"chat_line_rule"};
  ChatBlockList.Reset();
  ASSERT_TRUE(ChatBlockList.Add("Rude"));
  platform::Entry<bool(std::string_view)> searchReply = [](std::string_view body) {
    return body.find("reply") != std::string_view::npos;
  };
  struct Case {
    const char* line;
    bool shown;
  };
  // A line is checked only if it starts with a bracket and has a colon. The name is what follows
  // the bracket, and the text after the first colon decides whether it is a search reply.
  // "[Rude]:a:b" is therefore asked about as Rude with the text "a:b" and hidden, while "[:x" has
  // an empty name, which is not on the list.
  for (Case c : {Case{"[Rude]:hello", false},
                 {"<Rude>:hello", false},
                 {"  [Rude] :hello", true},  // the text must begin with the bracket
                 {"[ Rude ]:hello", false},  // the block list trims the name it is asked about
                 {"[Rude]:reply here", true},
                 {"[Rude] hello", true},  // no ":" : shown unchecked
                 {"[Rude]:a:b", false},
                 {"[Rude:x", false},  // no closing bracket: "Rude" all the same
                 {"[Other]:hello", true},
                 {"Rude:hello", true},  // not bracketed
                 {"[:x", true},
                 {"", true}})
    EXPECT_EQ(main_dispatch::ChatLineShown(c.line, searchReply), c.shown) << c.line;
  ChatBlockList.Reset();
}

TEST_F(MapEntryTest, ChatSpeechAndCentreRows) {
  ASSERT_TRUE(ChatBlockList.Add("Rude"));
  frm->DispatchEntries.IsSearchReplyText = [](std::string_view t) { return t.find("reply") != std::string_view::npos; };
  Send(NewMapBody("Traveller", 100001, "a"));
  // The entry may have left lines of its own, and the tests below compare the whole overlay.
  ChatOverlayLines.clear();
  Send(Body(SM_CHATMESSAGE).Word(31).Word(7).WordStr("[Friend]:hi"));
  Send(Body(SM_CHATMESSAGE).Word(31).Word(7).WordStr("[Rude]:hi"));
  Send(Body(SM_CHATMESSAGE).Word(31).Word(7).WordStr("[Rude] hi"));
  // An assertion and not an expectation, because the first element is read below.
  ASSERT_EQ(ChatOverlayLines.size(), 2u);
  EXPECT_EQ(OverlayTexts(), (std::vector<std::string>{"[Friend]:hi", "[Rude] hi"}));
  // Both words of the message travel in one number, the second in the upper half and the first in
  // the lower: 7 * 65536 + 31 = 458783.
  EXPECT_EQ(ChatOverlayLines[0].Object, 7u << 16 | 31u);

  // Speech: the whole name part in the overlay, the part before ";" in the
  // bubble; a blocked speaker only with a search reply.
  ChatOverlayLines.clear();
  Send(Body(SM_SAY).Int(555).Byte(0).WordStr("Bard;title:la la"));
  Send(Body(SM_SAY).Int(555).Byte(0).WordStr("Rude;x:go away"));
  Send(Body(SM_SAY).Int(555).Byte(0).WordStr("Rude:reply"));
  Send(Body(SM_SAY).Int(555).Byte(0).WordStr("NoColon"));
  // The overlay puts " :" between name and text. "Rude;x" is looked up without its title and
  // hidden, "Rude:reply" passes as a search reply, and a speech without a colon is taken as a name
  // with empty text.
  EXPECT_EQ(OverlayTexts(), (std::vector<std::string>{"Bard;title :la la", "Rude :reply", "NoColon :"}));
  EXPECT_EQ(ChatOverlayLines[0].Object, uint32_t(main_dispatch::kSpeechColour));
  EXPECT_EQ(main_dispatch::kSpeechColour & 0x8000, 0x8000) << "bit 15 reaches the overlay unchanged";

  // Centre lines: kind 4 to the quiz line, kind 2 nowhere here, the event
  // and boss texts to the battle HUD only; the HUD gets every one.
  ChatOverlayLines.clear();
  const size_t queued = PersonBat->CentreBox->Queue.size();
  Send(Body(SM_SHOWCENTERMSG).Word(12).Byte(1).WordStr("shown"));
  Send(Body(SM_SHOWCENTERMSG).Word(12).Byte(2).WordStr("kind two"));
  Send(Body(SM_SHOWCENTERMSG).Word(12).Byte(4).WordStr("quiz"));
  // Sent with kind 1 like "shown" above, so it is the leading tag and not the kind that keeps
  // these two off the overlay.
  Send(Body(SM_SHOWCENTERMSG).Word(12).Byte(1).WordStr("[BOSSHP]Ogre,50"));
  Send(Body(SM_SHOWCENTERMSG).Word(12).Byte(1).WordStr("[EVENTUI]x"));
  EXPECT_EQ(OverlayTexts(), (std::vector<std::string>{"shown"}));
  // A line taken off the queue to be displayed is counted through Active, so the sum holds whether
  // or not the box has started on it.
  EXPECT_GE(PersonBat->CentreBox->Queue.size() + (PersonBat->CentreBox->Active ? 1 : 0), queued + 1);
}

TEST_F(MapEntryTest, SpeechBubbleMagicTextEventLineWeatherAndSound) {
  ASSERT_TRUE(ChatBlockList.Add("Rude"));
  Send(NewMapBody("Traveller", 100001, "a"));
  // The ids 555 and 556 tie the messages below to these two characters; the blocked name is on the
  // second.
  TCharClass* bard = CharList->AddChar("Bard", 555, 0, 40, 40, ZeroFilled<TCharFeature>());
  TCharClass* rude = CharList->AddChar("Rude", 556, 0, 41, 40, ZeroFilled<TCharFeature>());
  // An odd value that the handlers copy as the start time of the bubble, the magic text and the
  // event line, so it is easy to tell from the 0 of an untouched field.
  GameTick = 4321;
  Send(Body(SM_SAY).Int(555).Byte(0).WordStr("Bard;title:la la"));
  EXPECT_EQ(bard->SayTick, 4321);
  ASSERT_FALSE(bard->SayLines.empty());
  EXPECT_EQ(bard->SayLines.front().substr(0, 4), "Bard") << "the bubble names the speaker only";
  EXPECT_EQ(bard->SayLines.front().find(';'), std::string::npos);
  Send(Body(SM_SAYUSEMAGIC).Int(555).Byte(0).WordStr("Fire!"));
  Send(Body(SM_SAYUSEMAGIC).Int(556).Byte(0).WordStr("Fire!"));
  EXPECT_EQ(bard->MagicTick, 4321);
  EXPECT_EQ(rude->MagicTick, 0) << "a blocked caster says nothing";

  // Seven zero bytes lie between the first byte and the text, so the caption only comes out right
  // if the handler skips exactly that many.
  Send(Body(SM_EVENTSTRING).Byte(3).Raw(std::string(7, '\0')).WordStr("festival"));
  EXPECT_EQ(FrmBottom->LbEvent->GetCaption(), "festival");
  EXPECT_EQ(frm->EventStringStart, 4321);

  // Of these numbers the test follows two: 120 arrives as the largest count and the last byte as
  // the kind.
  Send(Body(SM_RAINNING).Int(9).Int(120).Int(40).Int(500).Byte(1));
  EXPECT_TRUE(BackScreen->WeatherActive);
  EXPECT_EQ(BackScreen->WeatherKind, 1);
  EXPECT_EQ(BackScreen->WeatherMaxCount, 120);

  Send(Body(SM_SOUNDBASESTRING).Word(3).WordStr("town.mp3"));
  EXPECT_NE(device->music.file.find("town.mp3"), std::string::npos);
  Send(Body(SM_SOUNDBASESTRING).Word(3).WordStr("../town.mp3"));
  // Both names contain "town.mp3", so this check alone would pass for the refused path too; the
  // one for ".." below tells them apart.
  EXPECT_NE(device->music.file.find("town.mp3"), std::string::npos) << "a path is refused, the track plays on";
  EXPECT_EQ(device->music.file.find(".."), std::string::npos);
  // The effect sounds at x 41, one tile from the own character at 40, and that distance gives the
  // pan of 500.
  OwnCharX = 40;
  Send(Body(SM_SOUNDEFFECT).Word(7).Word(41).Word(0));
  ASSERT_FALSE(device->Lines("effect 1 play").empty());
  EXPECT_NE(device->Lines("effect 1 play").back().find("pan=500"), std::string::npos);
  // TearDown does not reset this global, so the test does it.
  OwnCharX = 0;
}

TEST_F(MapEntryTest, BalanceReachesTheShopAndTwiceTheAttributeWindowThroughTheChain) {
  TFrmAttrib attrib;
  attrib.FormCreate();
  FrmAttrib = &attrib;
  std::vector<std::string> calls;
  frm->DispatchEntries.frmEmporiaMessageProcess = [&](const TNetMessage&) { calls.push_back("emporia"); };
  CharacterEntries.ShowCashBalance = [&](int32_t n) { calls.push_back("attrib " + std::to_string(n)); };
  test_support::SentDataCapture wire;
  TFrmLogOn& logOn = wire.Form();
  // Wires the log-on form to both receivers the way the running client does, so that one packet
  // from the wire passes through the main form and the attribute window.
  logOn.Entries.mainMessageProcess = [&](TNetMessage& m) { frm->MessageProcess(m); };
  logOn.Entries.attribMessageProcess = [&](TNetMessage& m) { attrib.MessageProcess(m); };
  ASSERT_TRUE(wire.Deliver(test_server::DataPacket(Body(SM_money).Int(250), 1)));
  // Deliver only hands the bytes over; the message is dispatched on this timer tick.
  logOn.timerProcessTimer();
  EXPECT_EQ(calls, (std::vector<std::string>{"emporia", "attrib 250", "attrib 250"}));
  // The hook refers to the local list and the global to the local window, so both have to be
  // cleared before the test returns.
  CharacterEntries.ShowCashBalance = nullptr;
  FrmAttrib = nullptr;
}

// ---- Windows, exit, traces before play ----------------------------------------------

TEST_F(MapEntryTest, WindowRowsReachTheirReceiversInOrder) {
  std::vector<std::string> calls;
  main_dispatch::Entries& e = frm->DispatchEntries;
  // Builds a hook that notes its name and ignores the message. The list is captured by reference
  // and shared by all hooks, so the notes also give the order between windows.
  const auto rec = [&](const char* name) { return [&calls, name](const TNetMessage&) { calls.push_back(name); }; };
  const auto recHide = [&](const char* name) { return [&calls, name] { calls.push_back(name); }; };
  e.FrmExchangeMessageProcess = rec("exchange");
  e.FrmExchangeHide = recHide("exchange hide");
  e.frmNPCTradeMessageProcess = rec("npc trade");
  e.FrmbatListMessageProcess = rec("bat list");
  e.FrmbatListHide = recHide("bat list hide");
  e.HailFellowclassMessageProcess = rec("friends");
  e.frmGuildMessageProcess = rec("guild");
  e.FrmEmailMessageProcess = rec("mail");
  e.frmProcessionMessageProcess = rec("procession");
  e.frmBillboardchartsMessageProcess = rec("charts");
  e.FrmBoothMessageProcess = rec("booth");
  e.frmEmporiaMessageProcess = rec("emporia");
  e.frmAuctionMessageProcess = rec("auction");
  e.FrmMonsterBookMessageProcess = rec("monster book");
  e.FrmItemBookMessageProcess = rec("item book");
  e.FrmMuMagicOfferShowOffer = rec("offer");
  e.FrmMuMagicOfferHide = recHide("offer hide");
  e.frmItemHelpShowServerItem = rec("item help");
  e.frmQuestMessageProcess = rec("quest");
  e.frmSkillMessageProcess = rec("skill");
  e.FrmMiniGameMessageProcess = rec("mini game");
  struct Case {
    std::string body;
    std::vector<std::string> calls;
  };
  // Showing a special window is offered to four receivers in a fixed order, with no filter on the
  // number: 200 reaches them all. Hiding goes by number instead: 14 reaches the offer, 20 and 22
  // the bat list, and 9 and 23 none of the hooks set here.
  const Case cases[] = {
      {Body(SM_SHOWEXCHANGE), {"exchange"}},
      {Body(SM_HIDEEXCHANGE), {"exchange hide"}},
      {Body(SM_SHOWSPECIALWINDOW).Byte(200), {"npc trade", "bat list", "offer", "emporia"}},
      {Body(SM_HIDESPECIALWINDOW).Byte(14), {"offer hide"}},
      {Body(SM_HIDESPECIALWINDOW).Byte(20), {"bat list hide"}},
      {Body(SM_HIDESPECIALWINDOW).Byte(22), {"bat list hide"}},
      {Body(SM_HIDESPECIALWINDOW).Byte(23), {}},
      {Body(SM_HIDESPECIALWINDOW).Byte(9), {}},
      {Body(SM_NPCITEM), {"npc trade"}},
      {Body(SM_ItemInputWindows), {"npc trade"}},
      {Body(SM_itempro), {"item help"}},
      {Body(SM_HailFellow), {"friends"}},
      {Body(SM_GUILD), {"guild"}},
      {Body(SM_EMAIL), {"mail"}},
      {Body(SM_Auction), {"auction"}},
      {Body(SM_Quest), {"quest"}},
      {Body(SM_Procession), {"procession"}},
      {Body(SM_Billboardcharts), {"charts"}},
      {Body(SM_Emporia), {"emporia"}},
      {Body(SM_money).Int(77), {"emporia"}},
      {Body(SM_Booth), {"booth"}},
      {Body(SM_JobSkill), {"skill"}},
      {Body(SM_MonsterBook), {"monster book"}},
      {Body(SM_ItemBook), {"item book"}},
      {Body(SM_MiniGame), {"mini game"}},
      {Body(SM_money), {}},  // shorter than its balance
  };
  for (const Case& c : cases) {
    calls.clear();
    Send(c.body);
    // The message id is printed through uint8_t, since an id above 127 could otherwise show as a
    // negative number.
    EXPECT_EQ(calls, c.calls) << int(uint8_t(c.body[0]));
  }
}

TEST_F(MapEntryTest, QuantityDialogHidesWithTheExchangeOnlyWhenShown) {
  TFrmQuantity quantity;
  quantity.FormCreate();
  FrmQuantity = &quantity;
  quantity.Show();
  Send(Body(SM_HIDEEXCHANGE));
  EXPECT_FALSE(quantity.Visible());
  // The second message finds the dialog already hidden and must leave it so.
  Send(Body(SM_HIDEEXCHANGE));
  EXPECT_FALSE(quantity.Visible());
  // The dialog is a local, so the global must not outlive it.
  FrmQuantity = nullptr;
}

TEST_F(MapEntryTest, GroupTakesTheWindowIdsOfTheMainStage) {
  // The world group's ids are the rest of the main stage's.
  const std::set<int> worldIds = {10, 11, 13, 15, 16, 18, 22, 27, 28, 30, 33, 37, 46, 47, 48, 49, 56,
                                  65, 77, 78, 79, 84, 90, 94, 104, 105, 107, 108, 109, 113, 114, 116, 117, 118, 133};
  // Holds ids to be left out of the comparison because their rows come with their windows; being
  // empty, it takes nothing away from the expected set.
  const std::set<int> withTheirWindows = {};
  main_dispatch::Table mine;
  main_dispatch::AddWindowRows(mine);
  std::set<int> expected;
  for (uint8_t id : message_catalogue::kTakenByMain)
    if (!worldIds.count(id) && !withTheirWindows.count(id)) expected.insert(id);
  std::set<int> got;
  // The table can only be asked about one id at a time, so the whole byte range is tried. The
  // counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int id = 0; id < 256; ++id)
    if (mine.Has(uint8_t(id))) got.insert(id);
  // Equality works both ways: it fails for an id of the main stage without a row and for a row
  // that belongs to the world group.
  EXPECT_EQ(got, expected);
}

TEST_F(MapEntryTest, PouchAndWorkshopRowsReachTheirWindows) {
  CreateFrmDepository();
  CreateFrmUPdateItemLevel();
  ASSERT_NE(FrmDepository, nullptr);
  // Number 7 opens the pouch and 41 further down the workshop; after either, the other window must
  // be hidden.
  Send(Body(SM_SHOWSPECIALWINDOW).Byte(7).Int(0).Int(0).Int(0).ShortStr("pouch", 20));
  EXPECT_TRUE(FrmDepository->Visible());
  EXPECT_FALSE(FrmUPdateItemLevel->Visible());
  Send(Body(SM_LOGITEM).Byte(3).Byte(1));  // an empty slot 3
  // The pouch was opened with 7 but is closed with 8, so showing and hiding do not have to carry
  // the same number.
  Send(Body(SM_HIDESPECIALWINDOW).Byte(8));
  EXPECT_FALSE(FrmDepository->Visible());
  Send(Body(SM_SHOWSPECIALWINDOW).Byte(41).Int(0).Int(0).Int(0).ShortStr("refine", 20));
  EXPECT_TRUE(FrmUPdateItemLevel->Visible());
  EXPECT_FALSE(FrmDepository->Visible());
  DestroyFrmUPdateItemLevel();
  DestroyFrmDepository();
}

TEST_F(MapEntryTest, GradeMessageReachesTheEnergyOrb) {
  TenergyGraphicsclass orb;
  TenergyGraphicsclass* saved = energyGraphicsclass;
  energyGraphicsclass = &orb;
  Send(Body(SM_PowerLevel).Byte(3).Byte(5).Str("five"));
  // The grade is the second byte of the body; the 3 before it is not looked at here.
  EXPECT_EQ(orb.Grade, 5);
  EXPECT_EQ(orb.GradeName, "five");
  Send(Body(SM_PowerLevel).Byte(3).Byte(6));  // no room for the name's length: dropped
  // Still 5 and not 6: the length is checked before anything is stored, so a short message changes
  // nothing.
  EXPECT_EQ(orb.Grade, 5);
  energyGraphicsclass = saved;
}

TEST_F(MapEntryTest, GameExitClosesTheFormOnceAtTheTopOfTheLoop) {
  int closed = 0;
  frm->OnClosed = [&] { ++closed; };
  int posted = 0;
  frm->OnMessagePosted = [&] { ++posted; };
  // The message only raises the request and posts a wake-up. The form closes in
  // ProcessPostedMessages, so the handler that is still running does not lose its form.
  Send(Body(SM_GameExit));
  EXPECT_EQ(CloseRequested, 1);
  EXPECT_EQ(posted, 1);
  EXPECT_FALSE(frm->Closed()) << "not inside the pump";
  frm->ProcessPostedMessages();
  EXPECT_TRUE(frm->Closed());
  frm->Timer2_dx1Timer();  // the frame finds the request and the form closed
  // The frame timer looks at the same request, so without a check for a closed form the callback
  // would run a second time.
  EXPECT_EQ(closed, 1);
}

TEST_F(MapEntryTest, WindowMessagesBeforePlayAreTimed) {
  int quests = 0;
  frm->DispatchEntries.frmQuestMessageProcess = [&](const TNetMessage&) { ++quests; };
  TakeTrace();
  // Only the quest hook is set; the two books have none, and their begin and done lines are traced
  // all the same.
  for (uint8_t id : {SM_Quest, SM_MonsterBook, SM_ItemBook}) Send(Body(id));
  Send(Body(SM_money).Int(5));
  EXPECT_EQ(quests, 1);
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{
                             "PRE_MAIN SM_Quest begin", "PRE_MAIN SM_Quest done ms=#", "PRE_MAIN SM_MonsterBook begin",
                             "PRE_MAIN SM_MonsterBook done ms=#", "PRE_MAIN SM_ItemBook begin",
                             "PRE_MAIN SM_ItemBook done ms=#", "PRE_MAIN SM_money begin", "PRE_MAIN SM_money done ms=#"}));
  // Showing the bar is all it takes to count as in play, and the same message then leaves no
  // trace.
  FrmBottom->Show();
  Send(Body(SM_Quest));
  EXPECT_TRUE(TakeTrace().empty()) << "in play nothing is timed";
}

// ---- No message inside the map change -------------------------------------------------

TEST_F(MapEntryTest, MessagesArrivingDuringTheMapChangeWaitTheirTurn) {
  test_support::SentDataCapture wire;
  TFrmLogOn& logOn = wire.Form();
  int depth = 0, deepest = 0;
  std::vector<int> seen;
  // Counts how deeply dispatches are nested: the depth rises before the main form runs and falls
  // after it. A message let in during a map change would push it to 2 and would appear in the list
  // too early.
  logOn.Entries.mainMessageProcess = [&](TNetMessage& m) {
    ++depth;
    deepest = std::max(deepest, depth);
    seen.push_back(m.Data[0]);
    frm->MessageProcess(m);
    --depth;
  };
  // Sent straight to the main form, past the hook above, so it does not appear in the recorded
  // ids.
  Send(NewMapBody("Traveller", 100001, "first"));  // play under way: the next entry paints its banner
  frm->DXDraw->Initialize();
  std::string stream;
  int32_t seq = 1;
  // The four packets are numbered 1 to 4 and joined into one delivery, so the later three are
  // already waiting while the first map change runs, which is the moment that tempts a nested
  // dispatch.
  for (const std::string& body : {NewMapBody("Traveller", 100001, CpText("들판")),
                                  Body(SM_CHATMESSAGE).Word(1).Word(0).WordStr("one").Bytes(),
                                  NewMapBody("Wanderer", 100002, CpText("숲"), 20, 30),
                                  Body(SM_CHATMESSAGE).Word(1).Word(0).WordStr("two").Bytes()})
    stream += test_server::DataPacket(body, seq++);
  ChatOverlayLines.clear();
  ASSERT_TRUE(wire.Deliver(stream));
  // One tick for each of the four messages.
  for (int i = 0; i < 4; ++i) logOn.timerProcessTimer();
  EXPECT_EQ(deepest, 1) << "nothing was dispatched inside a map change";
  EXPECT_EQ(seen, (std::vector<int>{SM_NEWMAP, SM_CHATMESSAGE, SM_NEWMAP, SM_CHATMESSAGE}));
  // The second map change ran last and complete, so name, pin and title belong to it, and neither
  // chat line was lost on the way.
  EXPECT_EQ(OwnCharName, "Wanderer");
  EXPECT_EQ(CameraPinX, 20);
  EXPECT_EQ(FrmMiniMap->Title(), CpText("숲"));
  EXPECT_EQ(OverlayTexts(), (std::vector<std::string>{"one", "two"}));
}

}  // namespace
