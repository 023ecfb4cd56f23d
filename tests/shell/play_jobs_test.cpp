// The main form's periodic play jobs over a small world: the art jobs, the
// auto-hunt's choice, the return point, the last attack art and the walks
// resumed after a map change.
#include "shell/main_form/play_jobs.h"
#include "shell/play_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/attrib_store.h"
#include "character/frm_bottom.h"
#include "character/magic_list.h"
#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/ini_file_class.h"
#include "engine/kw_label.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "shell/automation_lists.h"
#include "shell/automation_settings.h"
#include "shell/main_form/frm_game_tools_new.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/animation_tables.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_glyph_font.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/fake_wire.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "world/animater.h"
#include "world/char_list.h"
#include "world/frm_mini_map.h"
#include "world/guide_names.h"

namespace {

using platform::CpText;

constexpr int32_t kOwnId = 900;

// Everything but the race is zero, so a character starts standing, without protection, group color
// or state marker; a test sets only the field it is about.
TCharFeature Race(uint8_t race) {
  TCharFeature f{};
  f.Race = race;
  return f;
}

// Builds a real main form over a fake presenter, clock and font, and records what it sends. Tests
// set the options through st, call one periodic job directly and read the form's fields, the chat
// or Sent. GameTick and the fake clock are separate and do not move by themselves, so a test that
// depends on time must advance the one its job reads.
struct PlayJobsTest : ::testing::Test {
  test_support::ScratchProgramFolder folder{"play_jobs"};
  platform::ScopedFakeClock clock{10000};
  test_support::ScopedFakeGlyphFont font;
  std::unique_ptr<TFrmM> frm;
  std::unique_ptr<test_support::SentDataCapture> wire;
  TfrmHistory history;
  TFrmBottom bar;
  TcHaveMagicClass arts;
  TcAttribClass attrib;
  Twg_objList seen;
  // An alias of the global settings, not a copy: the jobs see each change at once, and TearDown
  // has to put the defaults back.
  TAutomationSettings& st = AutomationSettings;
  TCharClass* own = nullptr;

  // The icon libraries and action tables are written before the form is created, and the character
  // list must exist before the own character is added at (50, 50). A failed ASSERT here skips the
  // test body but still runs TearDown. The 60000 points are more than each limit tried below, so
  // tests lower them only to check one.
  void SetUp() override {
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
    animation_tables::WriteActionTables(folder.Path().string());
    frm = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
    FrmM = frm.get();
    frm->FormCreate();
    ASSERT_NE(CharList, nullptr);
    wire = std::make_unique<test_support::SentDataCapture>();
    history.FormCreate();
    frmHistory = &history;
    bar.FormCreate();
    FrmBottom = &bar;
    HaveMagicClass = &arts;
    AttribClass = &attrib;
    wg_objList = &seen;
    OwnCharId = kOwnId;
    OwnCharName = "Hero";
    own = CharList->AddChar("Hero", kOwnId, 0, 50, 50, Race(1));
    Points(60000);
    GameTick = 1000;
    PlayJobs = TPlayJobState{};
  }
  // The globals point at members of this fixture or at locals of a test, so they are cleared
  // before the next test. FrmMiniMap is among them, as the tests that set it leave it set.
  // Replacing PlayJobEntries also drops callbacks that captured a test's locals.
  void TearDown() override {
    AutomationSettings = TAutomationSettings{};
    PlayJobEntries = TPlayJobEntries{};
    PlayJobs = TPlayJobState{};
    MysteryArtSent = ArtSelectSent = ToolUseSent = 0;
    wg_objList = nullptr;
    HaveMagicClass = nullptr;
    AttribClass = nullptr;
    FrmBottom = nullptr;
    frmHistory = nullptr;
    FrmMiniMap = nullptr;
    ClearBookCoordMarker();
    wire.reset();
    frm.reset();
    FrmM = nullptr;
    OwnCharId = 0;
    OwnCharName.clear();
    GameTick = 0;
  }
  void Points(int32_t support) { bar.SupportPoints = support; }
  // The energy goes into ExtraValuesA[0], the cost that the mystery art job compares with the
  // energy in attrib.
  void Art(TcMagicListClass& list, int32_t slot, const std::string& name, int32_t kind, int32_t energy = 0) {
    TMagicRecord r{};
    r.Name.Set(name);
    r.Kind = kind;
    r.ExtraValuesA[0] = energy;
    list.SetMagic(slot, r);
  }
  // Adds to both lists: the hunt takes its candidates from seen and looks them up in CharList. A
  // character put into CharList alone, such as the party leader below, is not a candidate.
  TCharClass* Char(int32_t id, const std::string& name, uint8_t race, int32_t x, int32_t y) {
    TCharClass* c = CharList->AddChar(name, id, 0, x, y, Race(race));
    seen.Add(name, race, id);
    return c;
  }
  // Reads the capture without emptying it, so counts run from the start of the test; a size that
  // stays at 2 means nothing new was sent. The cast keeps ids above 127 comparable where char is
  // signed.
  std::vector<std::string> Sent(uint8_t id) const {
    std::vector<std::string> out;
    for (const std::string& m : wire->Messages())
      if (!m.empty() && uint8_t(m[0]) == id) out.push_back(m);
    return out;
  }
  // Nine bytes: the id 7, the window, five zeros and the slot with its low byte first. The braces
  // pass a list of characters, so the zero bytes stay part of the string.
  static std::string Click(uint8_t window, uint16_t slot) {
    return std::string{7, char(window), 0, 0, 0, 0, 0, char(slot & 0xFF), char(slot >> 8)};
  }
  std::string LastChat() const { return bar.LbChat.empty() ? std::string() : bar.LbChat.back().Text; }
  // Turns on the hunt and one of its modes: 1 takes near targets, 2 adjacent ones, 3 those
  // matching the name. Mode 3 sits behind KwCheckBox_target4, since target3 is the switch for the
  // hunt as a whole. The option that replaces Shift makes monsters valid targets.
  void Hunt(int mode) {
    st.KwCheckBox_target3 = true;
    st.KwCheckBox_Hit_not_Shift = true;
    st.KwCheckBox_target1 = mode == 1;
    st.KwCheckBox_target2 = mode == 2;
    st.KwCheckBox_target4 = mode == 3;
  }
};

TEST_F(PlayJobsTest, ArtJobsOpenAt500PointsAndTheReturnJobAbove) {
  Art(arts.MagicList, 3, "Guard", 50);
  Art(arts.MagicList, 0, "Fist", 1);
  Art(arts.MysteryList, 2, "Thunder", 202, 300);
  bar.UseMagic1->SetCaption("Fist");
  // Exactly the cost of Thunder, which must be enough; 299 further down is one short and must not
  // be.
  attrib.Energy = 300;
  st.KwCheckBox1 = true;
  st.KwComboBox3 = "Guard";
  st.KwCheckBox2 = true;
  st.KwComboBox4 = "Thunder";
  st.KwCheckBoxreturn = true;
  st.KwEditreturnX = "70";
  // The return point is 20 cells away with a range of 2, so distance is no reason for the return
  // job to stay idle in this loop.
  st.KwEditreturnY = "50";
  st.KwEditrange = "2";
  frm->WalkToTarget = false;
  for (int32_t points : {499, 500}) {
    Points(points);
    frm->AutoSelectArt();
    // The ticks between the jobs keep the second click from being refused for following the first
    // too closely.
    GameTick = GameTick + 20;
    frm->AutoUseMysteryArt();
    GameTick = GameTick + 20;
    frm->ReturnPointJob();
  }
  // Two clicks in all means that 499 points sent nothing and 500 sent both: Guard from slot 3 of
  // window 5 and Thunder from slot 2 of window 48.
  EXPECT_EQ(Sent(7), (std::vector<std::string>{Click(5, 3), Click(48, 2)}));
  EXPECT_EQ(ArtSelectSent, 1);
  EXPECT_EQ(MysteryArtSent, 1);
  EXPECT_FALSE(frm->WalkToTarget) << "the return job needs more than 500 points";
  // The latches hold both jobs until their reports clear them.
  GameTick = GameTick + 20;
  frm->AutoSelectArt();
  frm->AutoUseMysteryArt();
  EXPECT_EQ(Sent(7).size(), 2u);
  // Too little energy, or a special mystery art in use: no mystery art.
  MysteryArtSent = 0;
  attrib.Energy = 299;
  GameTick = GameTick + 20;
  frm->AutoUseMysteryArt();
  // The energy is enough again, so the only thing left to hold the job is the art of kind 214
  // shown in UseMagic3.
  attrib.Energy = 300;
  Art(arts.MysteryList, 4, "Dragon", 214);
  bar.UseMagic3->SetCaption("Dragon");
  frm->AutoUseMysteryArt();
  EXPECT_EQ(Sent(7).size(), 2u);
  // The selected art shown, or a tool use pending: no selection.
  ArtSelectSent = 0;
  // The latch of the art job is open and the label still shows Fist, so the pending tool use alone
  // must stop the selection.
  ToolUseSent = 1;
  frm->AutoSelectArt();
  EXPECT_EQ(Sent(7).size(), 2u);
}

TEST_F(PlayJobsTest, HuntPointsFiltersAndDistances) {
  Hunt(1);
  // The own character stands at x = 50, so this is the largest distance that is still accepted;
  // moving the wolf to 75 makes it 25 cells.
  TCharClass* wolf = Char(1, "wolf", 3, 50 + 24, 50);
  Points(999);
  frm->AutoHuntPickTarget();
  EXPECT_EQ(frm->AutoHuntTargetId, 0);
  Points(1000);
  frm->AutoHuntPickTarget();
  EXPECT_EQ(frm->AutoHuntTargetId, 1) << "24 cells";
  frm->AutoHuntTargetId = 0;
  wolf->X = 75;  // 25 cells: never
  frm->AutoHuntPickTarget();
  EXPECT_EQ(frm->AutoHuntTargetId, 0);

  // Players only in the player filter and with 30000 points.
  st.KwCheckBox_Hit_not_Shift = false;
  // Swapping the two options changes the filter from monsters to players, which also raises the
  // limit from 1000 points to 30000.
  st.KwCheckBox_Hit_not_Ctrl = true;
  Char(2, "rival", 1, 53, 50);
  Points(29999);
  frm->AutoHuntPickTarget();
  EXPECT_EQ(frm->AutoHuntTargetId, 0);
  Points(30000);
  frm->AutoHuntPickTarget();
  EXPECT_EQ(frm->AutoHuntTargetId, 2);
  // ... never a protected one, one of the own group or one with a stall.
  struct Case {
    const char* what;
    void (*set)(TCharClass& own, TCharClass& other);
  } cases[] = {
      {"protected", [](TCharClass&, TCharClass& o) { o.Feature.StatusBits = 1; }},
      {"own protection", [](TCharClass& me, TCharClass&) { me.Feature.StatusBits = 1; }},
      {"same group", [](TCharClass& me, TCharClass& o) { me.Feature.SecondColor = o.Feature.SecondColor = 7; }},
      {"open stall", [](TCharClass&, TCharClass& o) { o.BoothOpen = 1; }},
  };
  TCharClass* rival = CharList->GetChar(2);
  for (const Case& c : cases) {
    frm->AutoHuntTargetId = 0;
    // Undoes the case before, so that the conditions do not add up.
    own->Feature.StatusBits = rival->Feature.StatusBits = 0;
    own->Feature.SecondColor = rival->Feature.SecondColor = 0;
    rival->BoothOpen = 0;
    c.set(*own, *rival);
    frm->AutoHuntPickTarget();
    EXPECT_EQ(frm->AutoHuntTargetId, 0) << c.what;
  }
}

TEST_F(PlayJobsTest, HuntKeepsNearTargetsDropsDeadOnesAndStopsWhenSitting) {
  Hunt(1);
  Char(1, "far", 3, 60, 50);
  TCharClass* near = Char(2, "near", 3, 51, 50);
  frm->AutoHuntPickTarget();
  EXPECT_EQ(frm->AutoHuntTargetId, 2);
  Char(3, "nearer", 3, 50, 51);
  frm->AutoHuntPickTarget();
  EXPECT_EQ(frm->AutoHuntTargetId, 2) << "kept while under 2 cells";
  // Posture 3 marks the target as dead. One step both takes it out of seen and chooses the next
  // candidate.
  near->Feature.Posture = 3;
  frm->AutoHuntPickTarget();
  EXPECT_FALSE(seen.Contains(2));
  EXPECT_EQ(frm->AutoHuntTargetId, 3);
  // Seated: the first live candidate ends the step, the target stays.
  frm->AutoHuntTargetId = 0;
  own->Feature.Posture = 2;
  // Removed from CharList but still in seen, which leaves the scan an entry whose character no
  // longer exists.
  CharList->RemoveChar(3);
  frm->AutoHuntPickTarget();
  EXPECT_EQ(frm->AutoHuntTargetId, 0);
  EXPECT_FALSE(seen.Contains(3)) << "gone characters leave the list";
  EXPECT_TRUE(seen.Contains(1)) << "the scan ended before the older entry";
}

TEST_F(PlayJobsTest, HuntByNameTakesCharactersAndMapObjects) {
  Hunt(3);
  st.KwEdit_targetname = "wolf";
  Char(1, "Sheep", 3, 52, 50);
  // Matches "wolf" in spite of the capital letter, the bracketed prefix and the number. It stands
  // farther away than the sheep, so the name decides and not the distance.
  Char(2, "[pack]Wolf(3)", 3, 55, 50);
  frm->AutoHuntPickTarget();
  EXPECT_EQ(frm->AutoHuntTargetId, 2);
  frm->AutoHuntTargetId = 0;
  CharList->SetDynamicObject("wolf den", 77, 53, 50, 0, 0, 0, 0, TDynamicObjectCells{});
  // Written without the space that the object's name has, and it still matches.
  st.KwEdit_targetname = "wolfden";
  frm->AutoHuntPickTarget();
  EXPECT_EQ(frm->AutoHuntTargetId, 77);
  // The adjacent mode keeps a target at any distance.
  Hunt(2);
  frm->AutoHuntPickTarget();
  EXPECT_EQ(frm->AutoHuntTargetId, 77);
  // Once the object is gone its id must not stay as the target. The sheep and the wolf are 2 and 5
  // cells away, and the adjacent mode takes neither in its place.
  CharList->RemoveDynamicObject(77);
  frm->AutoHuntPickTarget();
  EXPECT_EQ(frm->AutoHuntTargetId, 0);
}

TEST_F(PlayJobsTest, PartyModeFollowsTheLeaderAndTakesTheLeadersMonster) {
  Hunt(1);
  st.KwCheckBox_PartyLeaderAttack = true;
  TPartyView party{true, "Lead", true, 30000};
  // Returns a fresh copy of the local at each call, so changing party.LeaderPoints later takes
  // effect at the next step.
  PlayJobEntries.Party = [&party] { return std::optional<TPartyView>(party); };
  std::vector<std::pair<int32_t, int32_t>> follows;
  int stops = 0;
  // Records the tile and sets FollowActive itself, so the form's state matches what the job asked
  // for. The leader is three cells away at first, which starts the following; two cells end it.
  PlayJobEntries.StartFollow = [&](int32_t x, int32_t y) {
    follows.push_back({x, y});
    frm->FollowActive = 1;
  };
  PlayJobEntries.StopFollow = [&] {
    ++stops;
    frm->FollowActive = 0;
  };
  TCharClass* leader = CharList->AddChar("Lead", 5, 2, 53, 50, Race(1));  // facing east
  frm->AutoHuntPickTarget();
  frm->AutoHuntPickTarget();  // the same tile: not started again
  EXPECT_EQ(follows, (std::vector<std::pair<int32_t, int32_t>>{{53, 50}}));
  leader->X = 52;
  frm->AutoHuntPickTarget();
  EXPECT_EQ(stops, 1);
  // The monster 8 cells ahead of a hitting leader, not a nearer one.
  Char(10, "near", 3, 51, 51);
  // The leader stands at x = 52 and faces east, so 60 is 8 cells ahead and 61 is one too many. The
  // monster at (51, 51) is right beside the own character but not in front of the leader.
  Char(11, "ahead", 3, 60, 50);
  Char(12, "beyond", 3, 61, 50);
  frm->AutoHuntPickTarget();
  EXPECT_EQ(frm->AutoHuntTargetId, 0) << "the leader does not hit";
  leader->State = char_state::kMotion;
  leader->Row = TActionRow{};
  // The leader counts as hitting only with this action set during a motion; before these lines the
  // same step chose nobody.
  leader->RequestedAction = action_code::kHit;
  frm->AutoHuntPickTarget();
  EXPECT_EQ(frm->AutoHuntTargetId, 11);
  // Points too low for a party member: one line, the box goes off.
  Points(2999);
  frm->AutoHuntPickTarget();
  EXPECT_EQ(LastChat(), CpText("인증점수가 부족합니다 인증점수:") + "2999/3000");
  EXPECT_FALSE(st.KwCheckBox_PartyLeaderAttack);
  // A leader under 30000 points switches it off too.
  Points(60000);
  st.KwCheckBox_PartyLeaderAttack = true;
  party.LeaderPoints = 29999;
  frm->AutoHuntPickTarget();
  EXPECT_EQ(LastChat(), CpText("파티장 인증점수가 30000점 이상이어야 합니다"));
  EXPECT_FALSE(st.KwCheckBox_PartyLeaderAttack);
}

TEST_F(PlayJobsTest, ReturnPointWalksBackAndStopsBeyond120Cells) {
  platform::EventLoop loop;
  TFrmMiniMap map(loop);
  FrmMiniMap = &map;
  st.KwCheckBoxreturn = true;
  // From x = 50 this is 121 cells, one more than allowed.
  st.KwEditreturnX = "171";
  st.KwEditreturnY = "50";
  st.KwEditrange = "3";
  // Set beforehand, so that the job has a running walk to stop and not just a flag that was
  // already off.
  frm->WalkToTarget = true;
  frm->ReturnPointJob();
  EXPECT_FALSE(st.KwCheckBoxreturn);
  EXPECT_FALSE(frm->WalkToTarget);
  EXPECT_EQ(LastChat(), CpText("복귀좌표가 너무 멀어 자동복귀를 중지합니다。"));
  // Within reach and outside the range, on a passable cell: the hunt and
  // the following stop and the return walk starts.
  TcMaper grid;
  grid.Width = grid.Height = 200;
  // Zero flags make each cell passable, so the return walk to (60, 50) is not held up by the map.
  grid.Flags.assign(200 * 200, 0);
  // The global will point at a local grid, so the old pointer is kept and put back once the walks
  // that need the grid are done.
  TcMaper* savedGrid = cMaper;
  cMaper = &grid;
  st.KwCheckBoxreturn = true;
  st.KwEditreturnX = "60";
  frm->AutoHuntTargetId = 8;
  frm->FollowActive = 1;
  frm->ReturnPointJob();
  EXPECT_TRUE(frm->WalkToTarget && frm->ReturnWalk);
  EXPECT_EQ(frm->AutoHuntTargetId, 0);
  EXPECT_EQ(frm->FollowActive, 0);
  EXPECT_EQ(map.TargetX, 60);
  // Inside the range nothing starts.
  frm->WalkToTarget = frm->ReturnWalk = false;
  // The point is still 10 cells away and only the range has grown past it. TargetX is zeroed as
  // well, so a newly started walk would show.
  st.KwEditrange = "20";
  map.TargetX = 0;
  frm->ReturnPointJob();
  EXPECT_FALSE(frm->WalkToTarget);
  EXPECT_EQ(map.TargetX, 0);
  st.KwEditrange = "3";
  cMaper = savedGrid;
  st.KwEditreturnX = "not a number";
  // A coordinate that is not a number ends a return walk already under way, so the player is not
  // led on to an old target.
  frm->WalkToTarget = frm->ReturnWalk = true;
  frm->ReturnPointJob();
  EXPECT_FALSE(frm->WalkToTarget || frm->ReturnWalk);
  // One cell away with a range of 3, so the job takes the walk as finished.
  st.KwEditreturnX = "51";
  frm->WalkToTarget = true;
  frm->AutoHuntTargetId = 4;
  frm->ReturnPointJob();
  EXPECT_FALSE(frm->WalkToTarget) << "arrived";
  EXPECT_EQ(frm->AutoHuntTargetId, 0);
  // The slayer state takes the box off.
  own->Feature.StateMarker = 1;
  frm->ReturnPointJob();
  EXPECT_FALSE(st.KwCheckBoxreturn);
}

TEST_F(PlayJobsTest, LastAttackArtSavedOnlyForAttackArtsAndReselectedEverySecond) {
  Art(arts.MagicList, 0, "Shield", 50);  // protective
  Art(arts.RiseList, 6, "Blade", 102);
  // Opens the file anew at each call, so it shows what was really written. "(empty)" is the
  // default returned when no name is stored.
  auto saved = [] {
    TiniFileclass ini(TAutomationSettings::FilePath("Hero"));
    return ini.ReadString("LastAttackMagic", "Name", "(empty)");
  };
  bar.UseMagic1->SetCaption("Blade");
  frm->SaveLastAttackArt();
  EXPECT_EQ(saved(), "Blade");
  // The padded caption stands for the art of kind 50, which is not an attack art. Saving it must
  // also remove the Blade stored before, or an outdated art would be selected at the next start.
  bar.UseMagic1->SetCaption(" Shield ");
  frm->SaveLastAttackArt();
  EXPECT_EQ(saved(), "(empty)");
  bar.UseMagic1->SetCaption("Blade");
  frm->SaveLastAttackArt();
  // The label has to differ from the stored art, otherwise there would be nothing left to select
  // again.
  bar.UseMagic1->SetCaption("Fist");
  frm->LoadLastAttackArt();
  EXPECT_EQ(PlayJobs.LastArtName, "Blade");
  EXPECT_EQ(PlayJobs.LastArtPending, 1);
  // Once per character: a second map does not load it again.
  PlayJobs.LastArtName.clear();
  frm->LoadLastAttackArt();
  EXPECT_TRUE(PlayJobs.LastArtName.empty());
  PlayJobs.LastArtName = "Blade";
  // Tried at once, then every second until the label shows it.
  for (int i = 0; i < 25; ++i) {
    frm->ReselectLastAttackArt();
    // A pass is 100 ms and ten ticks, so 25 passes cover 2.5 seconds. Tries come at 0, 1000 and
    // 2000 ms, which gives the three clicks to slot 6 expected below.
    clock->Advance(100);
    GameTick = GameTick + 10;
  }
  EXPECT_EQ(Sent(7), (std::vector<std::string>{Click(47, 6), Click(47, 6), Click(47, 6)}));
  bar.UseMagic1->SetCaption("Blade");
  frm->ReselectLastAttackArt();
  EXPECT_EQ(PlayJobs.LastArtPending, 0);
}

TEST_F(PlayJobsTest, AWalkIsResumedInsideTheRegionOnly) {
  platform::EventLoop loop;
  TFrmMiniMap map(loop);
  TKwILabel title(nullptr);
  map.KwILabel1 = &title;
  FrmMiniMap = &map;
  title.SetCaption(CpText("장성이남북서"));
  // The running timer marks a walk in progress on the map window; its target (30, 40) is what the
  // resume has to remember.
  map.SetTimerAutoPathMove(true);
  map.TargetX = 30;
  map.TargetY = 40;
  // The old and the new map names share the region's prefix, so the walk is taken up again, with
  // the first try ten ticks later. "Port" lies outside it and clears the flag again.
  frm->PrepareWalkResume(CpText("장성이남남동"));
  EXPECT_EQ(AutoPathResume, 1);
  EXPECT_EQ(AutoPathResumeX, 30);
  EXPECT_EQ(AutoPathRetryTick, GameTick + 10);
  frm->PrepareWalkResume("Port");
  EXPECT_EQ(AutoPathResume, 0);
  // A hunt walk is not resumed; the book's marker comes first.
  map.HuntMode = true;
  frm->PrepareWalkResume(CpText("장성이남"));
  EXPECT_EQ(AutoPathResume, 0);
  SetBookCoordMarker(CpText("장성이남"), 5, 6, "");
  frm->PrepareWalkResume(CpText("장성이남남서"));
  EXPECT_EQ(BookRouteResume, 1);
  map.SetTimerAutoPathMove(false);
  // The title is declared after the map and is therefore destroyed first, so the map must not keep
  // its address.
  map.KwILabel1 = nullptr;
}

TEST_F(PlayJobsTest, ResumeGivesUpAfterTwentyTries) {
  platform::EventLoop loop;
  TFrmMiniMap map(loop);
  FrmMiniMap = &map;
  // No grid to find a path on, whatever an earlier test loaded.
  TcMaper noGrid;
  TcMaper* savedGrid = cMaper;
  cMaper = &noGrid;
  // TearDown leaves these resume flags as they are, so both are set here to make sure that only
  // the book's route is being tried.
  AutoPathResume = 0;
  BookRouteResume = 1;
  // Due now, so the first try falls on the first pass of the loop.
  BookRouteRetryTick = GameTick;
  TKwILabel title(nullptr);
  map.KwILabel1 = &title;
  title.SetCaption("Port");
  SetBookCoordMarker("Port", 30, 40, "");
  int ticks = 0;
  // The bound turns a resume that never gives up into a failed check instead of an endless test.
  while (BookRouteResume && ticks < 1000) {
    frm->ResumeWalkJobs();
    GameTick = GameTick + 1;
    ++ticks;
  }
  EXPECT_EQ(BookRouteRetries, kResumeTries);
  // Twenty tries ten ticks apart have 19 gaps between them, which is 190 ticks at the least. Fewer
  // would mean that the tries came without waiting.
  EXPECT_GE(ticks, 190);
  // A marker switched off ends the resume at once.
  BookRouteResume = 1;
  ClearBookCoordMarker();
  frm->ResumeWalkJobs();
  EXPECT_EQ(BookRouteResume, 0);
  // Outside the region the map window's walk is not resumed.
  AutoPathResume = 1;
  // The title still says "Port", so the map window's walk is given up at the first step, without
  // using up its tries.
  frm->ResumeWalkJobs();
  EXPECT_EQ(AutoPathResume, 0);
  map.KwILabel1 = nullptr;
  cMaper = savedGrid;
}

}  // namespace
