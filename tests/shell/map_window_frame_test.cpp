// What the main form does for the whole-map window: one walk step per frame
// while the game window is out of sight, the own marker every 10 ticks
// while the map window shows, the walk state it lends the window, and the
// automatic attack's stop.
#include <gtest/gtest.h>

#include <memory>

#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_label.h"
#include "platform/event_loop.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/map_window_entries.h"
#include "shell/window_registry.h"
#include "tests/support/animation_tables.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/fake_text_raster.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "world/frm_little_map.h"
#include "world/frm_mini_map.h"
#include "world/map.h"
#include "world/path_finder.h"

namespace {

class MapWindowFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder_.Path().string()));
    animation_tables::WriteActionTables(folder_.Path().string());
    auto p = std::make_unique<platform::FakePresenter>();
    presenter_ = p.get();
    form_ = std::make_unique<TFrmM>(std::move(p));
    form_->FormCreate();
    presenter_->Initialize();
    form_->DXDrawInitialize();
    FrmM = form_.get();
    mini_.FormCreate();
    radar_.FormCreate();
    FrmMiniMap = &mini_;
    FrmLittleMap = &radar_;
    FillMapWindowEntries();
    CreatePathFinderObjects();
    cMaper->Width = cMaper->Height = 100;
    cMaper->Flags.assign(100 * 100, 0);
    cSearchPathClass->SetMaper(cMaper);
    mini_.MapWidth = mini_.MapHeight = 100;
    OwnCharX = OwnCharY = 10;
  }
  void TearDown() override {
    MiniMapEntries = TMiniMapEntries{};
    LittleMapEntries = TLittleMapEntries{};
    FrmMiniMap = nullptr;
    FrmLittleMap = nullptr;
    form_->FrameWindows.FrmLittleMap = nullptr;
    pathlist->Clear();
    form_->FormClose();
    form_->FormDestroy();
    FrmM = nullptr;
    GameTick = 0;
  }

  platform::ScopedFakeTextRaster raster_;
  test_support::ScratchProgramFolder folder_{"map_window_frame"};
  platform::EventLoop loop_;
  platform::FakePresenter* presenter_ = nullptr;
  std::unique_ptr<TFrmM> form_;
  TFrmMiniMap mini_{loop_};
  TFrmLittleMap radar_{loop_};
};

TEST_F(MapWindowFrame, TheRadarIsPaintedOnTheBarAndTheWorldFillsBothWindows) {
  EXPECT_EQ(form_->FrameWindows.FrmLittleMap, &radar_);
  EXPECT_TRUE(LittleMapEntries.PaintRadarDots);
  ASSERT_TRUE(MiniMapEntries.DynamicObjects);
  std::vector<TMiniMapObject> objects{{"stale", 1, 1, true}};
  MiniMapEntries.DynamicObjects(objects);
  EXPECT_TRUE(objects.empty());  // a new map holds none
}

TEST_F(MapWindowFrame, AnOutOfSightWindowStillTakesWalkSteps) {
  mini_.StartAutoMove(20, 10);
  ASSERT_TRUE(mini_.TimerAutoPathMoveEnabled());
  presenter_->obscured = true;
  form_->Timer2_dx1Timer();
  EXPECT_EQ(form_->MapMoveActive, 1);
  EXPECT_EQ(form_->MapMoveTargetX, 11);
  // Reached: the next frame clears the step and drops the reached point,
  // the one after sets the next step.
  OwnCharX = 11;
  form_->Timer2_dx1Timer();
  EXPECT_EQ(form_->MapMoveActive, 0);
  form_->Timer2_dx1Timer();
  EXPECT_EQ(form_->MapMoveActive, 1);
  EXPECT_EQ(form_->MapMoveTargetX, 12);
  // In sight the window's own timer walks; the frame does not.
  presenter_->obscured = false;
  OwnCharX = 12;
  form_->Timer2_dx1Timer();
  EXPECT_EQ(form_->MapMoveTargetX, 12);
  EXPECT_EQ(form_->MapMoveActive, 1);
}

TEST_F(MapWindowFrame, TheOwnMarkerMovesEveryTenTicksWhileShown) {
  platform::Form bar;  // play: the bottom bar shows
  bar.SetBounds(0, 600, 800, 0);
  bar.Show();
  KwFormNeighbours.FrmBottom = &bar;
  OwnCharX = OwnCharY = 50;
  GameTick = 100;
  form_->LastRadarMarkTick = 95;
  mini_.SetVisible(true);
  form_->Timer2_dx1Timer();
  EXPECT_EQ(mini_.CenterIDLabel->Left(), 0);  // not yet
  GameTick = 105;
  form_->Timer2_dx1Timer();
  EXPECT_EQ(mini_.CenterIDLabel->Left(), 235 - 4);
  EXPECT_EQ(form_->LastRadarMarkTick, 105);
  mini_.SetVisible(false);
  OwnCharX = 20;
  GameTick = 200;
  form_->Timer2_dx1Timer();
  EXPECT_EQ(form_->LastRadarMarkTick, 105);
  KwFormNeighbours = TKwFormNeighbours{};
}

TEST_F(MapWindowFrame, TheWindowClearsTheMainFormsWalkFlags) {
  form_->ReturnWalk = form_->WalkToTarget = 1;
  mini_.StartAutoMove(20, 10);
  mini_.StopAutoMove();
  EXPECT_EQ(form_->ReturnWalk, 0);
  EXPECT_EQ(form_->WalkToTarget, 0);
  // A user's walk ends the automatic attack.
  form_->AutoHuntTargetId = 42;
  mini_.UserRequested = true;
  mini_.StartAutoMove(20, 10);
  EXPECT_EQ(form_->AutoHuntTargetId, 0);
}

TEST_F(MapWindowFrame, StoppingTheAttackWhileFollowingStopsTheWalk) {
  form_->AutoHuntTargetId = 7;
  form_->FollowActive = 1;
  form_->LastHitTick = 99;
  mini_.StartHuntMove(30, 10);
  ASSERT_TRUE(mini_.TimerAutoPathMoveEnabled());
  form_->StopAutoAttack();
  EXPECT_FALSE(mini_.TimerAutoPathMoveEnabled());
  EXPECT_EQ(form_->AutoHuntTargetId, 0);
  EXPECT_EQ(form_->FollowActive, 0);
  EXPECT_EQ(form_->LastHitTick, 0);
}

}  // namespace
