// The world's steps inside the frame: their order among the windows, the
// roofs left out under a roof, the grey of a dead own character, nothing of
// the world before play, only the update while the window cannot be seen,
// and the camera held on the own cell after a new map.
#include "shell/main_form/frame_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "character/frm_bottom.h"
#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_form.h"
#include "platform/forms.h"
#include "shell/main_form/frame_back_buffer.h"
#include "shell/main_form/frm_m.h"
#include "shell/window_registry.h"
#include "tests/support/animation_tables.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "world/back_screen.h"
#include "world/char_list.h"
#include "world/map.h"
#include "world/map_file.h"

namespace {

using Log = std::vector<std::string>;

// Logs every world step; the camera step runs for real.
class RecordingWorld : public TFrameWorld {
 public:
  explicit RecordingWorld(Log* log) : log_(log) {}
  void Update(int32_t) override { log_->push_back("update"); }
  void PlaceCamera(int32_t tick) override {
    log_->push_back("camera");
    TFrameWorld::PlaceCamera(tick);
  }
  void PaintGround() override { log_->push_back("ground"); }
  void DrawAreaEffects(TFrmM&) override { log_->push_back("area effects"); }
  void PaintScene(int32_t) override { log_->push_back("scene"); }
  void UpdateEffects(int32_t) override { log_->push_back("effects"); }
  void PaintRoofs(int32_t) override { log_->push_back("roofs"); }
  void Greyscale(int32_t rows) override { log_->push_back("grey " + std::to_string(rows)); }
  void PaintLabels(int32_t) override { log_->push_back("labels"); }
  void AnimateWeather() override { log_->push_back("weather"); }
  void PurgeCaches(int32_t) override { log_->push_back("purge"); }

 private:
  Log* log_;
};

// The windows' paint calls into the same log.
class RecordingBackBuffer : public TFrameBackBuffer {
 public:
  explicit RecordingBackBuffer(Log* log) : log_(log) {}
  void Clear() override {
    log_->push_back("clear");
    TFrameBackBuffer::Clear();
  }
  void PaintForm(TKwForm* f) override {
    if (f && f->OwnerForm) log_->push_back("paint " + f->OwnerForm->Name);
    TFrameBackBuffer::PaintForm(f);
  }

 private:
  Log* log_;
};

class FrameWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_art::WriteIconLibraries(dir_.string()));
    animation_tables::WriteActionTables(dir_.string());
    CurrentDisplayMode = 0;
    CloseRequested = 0;
    OwnCharId = 0;
    CameraPinned = 0;
    CameraOffsetKnown = 0;
    auto p = std::make_unique<platform::FakePresenter>();
    presenter_ = p.get();
    form_ = std::make_unique<TFrmM>(std::move(p));
    form_->BackBuffer = new RecordingBackBuffer(&log_);
    form_->FormCreate();
    presenter_->Initialize();
    form_->DXDrawInitialize();
    SetFrameWorldSteps(&world_);
    bar_.Name = "FrmBottom";
    bar_.SetBounds(0, 483, 800, 117);
    barKw_ = new TKwForm(&bar_);
    barKw_->Loaded();
    bar_.SetVisible(true);
    form_->AddKwForm(&bar_, barKw_);
    KwFormNeighbours.FrmBottom = &bar_;
    log_.clear();
  }
  void TearDown() override {
    SetFrameWorldSteps(nullptr);
    KwFormNeighbours = TKwFormNeighbours{};
    form_.reset();
    OwnCharId = 0;
    CameraPinned = 0;
    CameraOffsetKnown = 0;
  }
  // The own character at a cell, its picture at the cell's centre.
  TCharClass& Own(int32_t x, int32_t y, uint8_t posture = 0) {
    TCharFeature f{};
    f.Race = 1;
    f.Posture = posture;
    TCharClass* c = CharList->AddChar("Me", 77, 4, x, y, f);
    c->PixelX = x * 32 + 16;
    c->PixelY = y * 24 + 12;
    OwnCharId = 77;
    return *c;
  }
  Log Frame() {
    log_.clear();
    form_->Timer2_dxTimer();
    return log_;
  }

  test_support::ScratchProgramFolder folder_{"frameworld"};
  const std::filesystem::path dir_ = folder_.Path();
  Log log_;
  RecordingWorld world_{&log_};
  platform::FakePresenter* presenter_ = nullptr;
  std::unique_ptr<TFrmM> form_;
  platform::Form bar_;
  TKwForm* barKw_ = nullptr;
};

TEST_F(FrameWorldTest, WorldStepsComeInTheirOrderBeforeTheBarAndTheWindows) {
  Own(20, 20);
  EXPECT_EQ(Frame(), (Log{"update", "camera", "ground", "area effects", "scene", "effects", "roofs", "labels",
                          "weather", "paint FrmBottom", "purge"}));
}

TEST_F(FrameWorldTest, RoofsOnlyOutsideAHouseAndGreyOnlyWhileDead) {
  TCharClass& own = Own(20, 20);
  TMapCell roofed{};
  roofed.Flags = kCellUnderRoof;
  Map->SetCell(20, 20, roofed);
  Log log = Frame();
  EXPECT_EQ(std::count(log.begin(), log.end(), "roofs"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "grey 483"), 0);
  Map->SetCell(20, 20, TMapCell{});
  own.Feature.Posture = 3;
  log = Frame();
  const auto roofs = std::find(log.begin(), log.end(), "roofs");
  const auto grey = std::find(log.begin(), log.end(), "grey 483");
  ASSERT_NE(grey, log.end()) << "grey over the view's height";
  EXPECT_LT(roofs, grey);
  EXPECT_LT(grey, std::find(log.begin(), log.end(), "labels"));
  // Without an own character neither roofs nor grey.
  CharList->Clear();
  log = Frame();
  EXPECT_EQ(std::count(log.begin(), log.end(), "roofs"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "grey 483"), 0);
}

TEST_F(FrameWorldTest, BeforePlayTheWorldMovesOnButNothingOfItIsPainted) {
  Own(20, 20);
  bar_.SetVisible(false);
  EXPECT_EQ(Frame(), (Log{"update", "camera", "clear", "effects", "weather", "purge"}));
}

TEST_F(FrameWorldTest, AWindowOutOfSightOnlyUpdatesTheWorld) {
  Own(20, 20);
  presenter_->obscured = true;
  EXPECT_EQ(Frame(), (Log{"update"}));
  presenter_->obscured = false;
  presenter_->SurfaceLost();
  presenter_->failInitialize = true;
  const Log lost = Frame();
  EXPECT_EQ(lost, (Log{"update"}));
}

TEST_F(FrameWorldTest, AfterANewMapTheCameraHoldsOnTheOwnCellUntilItsPlaceIsKnownAndTheTimeIsUp) {
  TCharClass& own = Own(20, 20);
  own.PixelX = 0;
  own.PixelY = 0;  // not placed yet
  CameraPinned = 1;
  CameraPinX = CameraPinY = 3;
  CameraPinUntil = GetGameTick() + 100000;  // the frame reads the clock
  Frame();
  EXPECT_EQ(CameraPinX, 20) << "the pin follows the own cell";
  EXPECT_EQ(BackScreen->CameraX, 20 * 32 + 16);
  EXPECT_EQ(BackScreen->CameraY, 20 * 24 + 12);
  EXPECT_EQ(Map->CenterX, 20);
  EXPECT_FALSE(CameraOffsetKnown);
  // Placed 8 pixels right and 30 down of the cell centre: the camera keeps
  // that offset, the map centre follows the pixel.
  own.PixelX = 20 * 32 + 16 + 8;
  own.PixelY = 20 * 24 + 12 + 30;
  world_.PlaceCamera(CameraPinUntil);
  EXPECT_TRUE(CameraOffsetKnown);
  EXPECT_EQ(CameraOffsetX, 8);
  EXPECT_EQ(CameraOffsetY, 30);
  EXPECT_EQ(BackScreen->CameraX, 20 * 32 + 24);
  EXPECT_EQ(Map->CenterY, (20 * 24 + 42) / 24);
  EXPECT_TRUE(CameraPinned) << "its time is not up";
  world_.PlaceCamera(CameraPinUntil + 1);
  EXPECT_FALSE(CameraPinned);
  // Unpinned, the camera step leaves the camera to the character.
  BackScreen->SetCamera(1, 2);
  world_.PlaceCamera(CameraPinUntil + 10);
  EXPECT_EQ(BackScreen->CameraX, 1);
}

}  // namespace
