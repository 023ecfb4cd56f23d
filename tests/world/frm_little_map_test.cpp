/*
 * Checks the radar window from terrain to screen: the cells around the own character are rendered,
 * scaled to 273 x 150, given their dots and frame, and cropped to 160 x 150. The Radar fixture
 * puts recorders in place of the chat and the dot painter, so a pixel's value tells its source
 * column, and RenderCount() and dotCalls_ tell which stages a Refresh ran. The remaining tests
 * step animated map objects through StepMapObjectFrame and hold the window's sampled terrain
 * against RenderRadarTerrainFull, scaled down, bit for bit.
 */
#include "world/frm_little_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client_state.h"
#include "engine/kw_button.h"
#include "engine/kw_color.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "shell/dialogs/dialog_entries.h"
#include "tests/support/fake_text_raster.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/map_window_art.h"
#include "tests/support/world_fixtures.h"
#include "world/map.h"
#include "world/object_animation.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"

using platform::CpText;

namespace {

// The hooks below capture this fixture and sit in global tables, so TearDown has to clear them
// before the fixture goes. win_ is declared last because it is built on loop_ and must be
// destroyed before it.
class Radar : public ::testing::Test {
 protected:
  void SetUp() override {
    RadarRangeX = 30;
    RadarRangeY = 22;
    Map = &map_;
    OwnCharX = 50;
    OwnCharY = 50;
    DialogEntries.AddChat = [this](const std::string& text, uint16_t fg, uint16_t bg) {
      chat_.push_back(text);
      EXPECT_EQ(fg, MakeRGB555(22, 22, 0));
      EXPECT_EQ(bg, 2);
    };
    // Dots that tell columns apart: each column of the work picture gets
    // its own colour on row 0, and one dot wherever dotX says.
    LittleMapEntries.PaintRadarDots = [this](TKwImage& image, int32_t w, int32_t h) {
      ++dotCalls_;
      dotsW_ = w;
      dotsH_ = h;
      // Storing x + 1 keeps column 0 apart from an empty pixel of value 0. A 57 read back later
      // means column 56.
      for (int32_t x = 0; x < image.Width; ++x) image.SetPixel(x, 0, uint16_t(x + 1));
      image.FillRect({dotX_, 80, dotX_ + 4, 84}, 0x7C00);
    };
    win_.FormCreate();
  }
  void TearDown() override {
    LittleMapEntries = TLittleMapEntries{};
    DialogEntries.AddChat = nullptr;
    Map = nullptr;
    RadarRangeX = 30;
    RadarRangeY = 22;
  }

  platform::ScopedFakeTextRaster raster_;
  platform::EventLoop loop_;
  TMap map_;
  std::vector<std::string> chat_;
  int dotCalls_ = 0;
  int32_t dotsW_ = 0, dotsH_ = 0, dotX_ = 100;
  TFrmLittleMap win_{loop_};
};

TEST_F(Radar, MadeAtTheTopRightWithItsButtons) {
  EXPECT_TRUE(win_.Visible());
  EXPECT_EQ(win_.Left(), 640);
  EXPECT_EQ(win_.Top(), 0);
  EXPECT_EQ(win_.Width(), 160);
  EXPECT_EQ(win_.Height(), 150);
  // The three buttons are 15 pixels wide and stand side by side at 113, 128 and 143, ending 2
  // pixels short of the window's right edge.
  EXPECT_EQ(win_.KwButton_Small->Left(), 113);
  EXPECT_EQ(win_.KwButton_Big->Left(), 128);
  EXPECT_EQ(win_.KwButton_Close->Left(), 143);
  EXPECT_EQ(win_.KwButton_Close->Width(), 15);
}

TEST_F(Radar, NearRangeRendersFullSizeScalesAndCropsTheMiddle) {
  win_.Refresh(100);
  // The range counts cells to each side: 2 * 30 cells of 32 pixels make 1920, and 2 * 22 cells of
  // 24 make 1056. Scaled to a height of 150 the width is 1920 * 150 / 1056 = 272.7, hence 273, and
  // the crop starts at (273 - 160) / 2 = 56.
  EXPECT_EQ(win_.RenderWidth, 1920);
  EXPECT_EQ(win_.RenderHeight, 1056);
  EXPECT_EQ(win_.TerrainImage->Width, 273);
  EXPECT_EQ(win_.TerrainImage->Height, 150);
  EXPECT_EQ(dotsW_, 60);
  EXPECT_EQ(dotsH_, 44);
  // Column c of the shown part is column c + 56 of the work picture.
  const TKwImage& shown = win_.Shown();
  ASSERT_EQ(shown.Width, 160);
  ASSERT_EQ(shown.Height, 150);
  EXPECT_EQ(shown.GetPixel(0, 0), 57);
  EXPECT_EQ(shown.GetPixel(159, 0), 216);
  EXPECT_EQ(win_.LastX, 50);
  EXPECT_EQ(win_.LastY, 50);
}

TEST_F(Radar, FarRangeCoversTwiceTheCells) {
  win_.KwButton_SmallClick();
  EXPECT_TRUE(chat_.empty());
  win_.Refresh(100);
  // Twice the cells each way, 120 * 32 by 88 * 24, yet the scaled picture keeps its 273 columns,
  // so each cell is drawn at half the size.
  EXPECT_EQ(win_.RenderWidth, 3840);
  EXPECT_EQ(win_.RenderHeight, 2112);
  EXPECT_EQ(win_.TerrainImage->Width, 273);
  EXPECT_EQ(dotsW_, 120);
  EXPECT_EQ(dotsH_, 88);
}

TEST_F(Radar, TheCurrentRangesButtonSaysSoAndDoesNotRender) {
  win_.Refresh(100);
  ASSERT_EQ(win_.RenderCount(), 1);
  // The window starts in the near range, so this click changes nothing but the chat, and the next
  // Refresh on the same cell keeps the terrain.
  win_.KwButton_BigClick();
  EXPECT_EQ(chat_, std::vector<std::string>{CpText("지금이 가장 큰 상태입니다")});
  win_.Refresh(200);
  EXPECT_EQ(win_.RenderCount(), 1);
  // The first click switches to the far range and the second finds it already set. Together they
  // cause one new render and one chat line.
  win_.KwButton_SmallClick();
  win_.KwButton_SmallClick();
  EXPECT_EQ(chat_.back(), CpText("지금이 가장 작은 상태입니다"));
  win_.Refresh(300);
  EXPECT_EQ(win_.RenderCount(), 2);  // the range change forced one
}

TEST_F(Radar, StandingStillKeepsTheTerrainWhileTheDotsMove) {
  win_.Refresh(100);
  const uint16_t before = win_.Shown().GetPixel(100 - 56, 81);
  // After the dot moves away, its old column must show something else. That holds only if the dots
  // go on a fresh copy of the kept terrain; painted onto the terrain itself they would leave
  // trails.
  dotX_ = 140;
  win_.Refresh(200);
  EXPECT_EQ(win_.RenderCount(), 1);
  EXPECT_EQ(dotCalls_, 2);
  EXPECT_NE(win_.Shown().GetPixel(100 - 56, 81), before);
  EXPECT_EQ(win_.Shown().GetPixel(140 - 56, 81), 0x7C00);
  OwnCharX = 51;
  win_.Refresh(300);
  EXPECT_EQ(win_.RenderCount(), 2);
}

TEST_F(Radar, TheFrameCoversTheCropAndTheTimerOnlyRefreshesWhenShown) {
  win_.FrameImage = std::make_unique<TKwImage>(160, 150, 0, 0);
  // Colour 0 counts as transparent in the frame, so only the band of rows 100 and 101 hides the
  // radar, and the corner still shows the value 57 of its column.
  win_.FrameImage->Clear(0);
  win_.FrameImage->FillRect({0, 100, 160, 102}, 0x03E0);
  win_.Refresh(100);
  EXPECT_EQ(win_.Shown().GetPixel(10, 101), 0x03E0);
  EXPECT_EQ(win_.Shown().GetPixel(0, 0), 57);  // transparent elsewhere
  win_.SetVisible(false);
  // A hidden window skips the whole refresh, dots included, so the count stays at the one call
  // made by the direct Refresh above.
  win_.Timer1Timer();
  EXPECT_EQ(dotCalls_, 1);
  win_.SetVisible(true);
  win_.Timer1Timer();
  EXPECT_EQ(dotCalls_, 2);
}

TEST_F(Radar, CloseHidesWithItsChatLine) {
  win_.SetVisible(true);
  win_.KwButton_CloseClick();
  EXPECT_FALSE(win_.Visible());
  EXPECT_EQ(chat_, std::vector<std::string>{CpText("작은지도를 닫았습니다，다시 켜시려면 Insert 좌판 키를 누르세요")});
}

TEST(RadarScale, MatchesTheImagesOwnResize) {
  TKwImage src = fixtures::PatternImage(1920, 1056);
  // The image's own Resize is the reference. Comparing Bits covers every pixel, so a different
  // choice of source pixel anywhere fails the test.
  TKwImage resized = src;
  resized.Resize(273, 150);
  TKwImage kept;
  ScaleNearestInto(src, kept, 273, 150);
  EXPECT_EQ(kept.Width, 273);
  EXPECT_EQ(kept.Bits, resized.Bits);
}

}  // namespace

namespace {

// A map window of empty cells at origin (0, 0).
void EmptyWindow(TMap& map) {
  map.Width = map.Height = 100;
  map.OriginX = map.OriginY = 0;
  // Cells and CellTicks run in parallel, one tick for each cell, so both are given the same
  // length. The zero ticks are the starting point of the delay sums below.
  map.Cells.assign(size_t(TMap::kWindowCells) * TMap::kWindowCells, TMapCell{});
  map.CellTicks.assign(map.Cells.size(), 0);
}

TEST(ObjectAnimation, TheDriverStepsItsGroupOncePerDelay) {
  TObjectDataList objects;
  objects.LoadFromBytes(fixtures::WriteZimObj3(fixtures::AnimatedGroupFixture(10, 2, 3, 5)));
  ASSERT_NE(objects.GetRecord(10), nullptr);
  TMap map;
  EmptyWindow(map);
  TMapCell c;
  c.ObjectId = 10;
  map.SetCell(20, 20, c);  // the driver
  c.ObjectId = 11;
  map.SetCell(21, 19, c);  // a part in the group's rows and columns
  c.ObjectId = 12;
  map.SetCell(22, 22, c);  // rows reach y + 1 div 2 + 2
  map.SetCell(22, 23, c);  // one row too far: not stepped
  c.ObjectId = 13;
  map.SetCell(20, 21, c);  // another object: not stepped
  // A step needs last tick + delay < now, strictly, with a delay of 5. From 0 it waits at 3 and
  // steps at 6; from 6 it waits at 11 and steps at 12; from 12 it steps at 18.
  EXPECT_EQ(StepMapObjectFrame(map, objects, 20, 20, 3), 0);  // 0 + 5 < 3 fails
  EXPECT_EQ(StepMapObjectFrame(map, objects, 20, 20, 6), 1);
  EXPECT_EQ(map.GetCell(21, 19).ObjectFrame, 1);
  EXPECT_EQ(map.GetCell(22, 22).ObjectFrame, 1);
  EXPECT_EQ(map.GetCell(22, 23).ObjectFrame, 0);
  EXPECT_EQ(map.GetCell(20, 21).ObjectFrame, 0);
  EXPECT_EQ(map.GetCellTick(21, 19), 6);
  EXPECT_EQ(StepMapObjectFrame(map, objects, 20, 20, 11), 1);  // 6 + 5 < 11 fails
  EXPECT_EQ(StepMapObjectFrame(map, objects, 20, 20, 12), 2);
  EXPECT_EQ(StepMapObjectFrame(map, objects, 20, 20, 18), 0);  // wraps at 3 frames
  // A part drawn on its own does not step the group: its tick only.
  EXPECT_EQ(StepMapObjectFrame(map, objects, 21, 19, 100), 0);
  EXPECT_EQ(map.GetCellTick(21, 19), 100);
}

TEST_F(Radar, RendersGroundObjectsAndRoofsAroundTheOwnCell) {
  map_window_art::TVariedTerrain art;
  art.Install(map_, 100);
  map_.CenterX = map_.CenterY = 50;
  // This resets every cell after Install, so only the three cells set below differ from plain
  // ground. Called before those SetCell lines, never after them.
  EmptyWindow(map_);  // ground tile 0 frame 0 everywhere
  TMapCell c;
  c.GroundTile = 6000;
  map_.SetCell(49, 50, c);
  c = TMapCell{};
  c.ObjectId = 1;
  map_.SetCell(51, 50, c);
  c = TMapCell{};
  c.RoofId = 2;
  map_.SetCell(40, 40, c);
  TKwImage full;
  // The picture begins at cell (50 - 30, 50 - 22) = (20, 28). Cell (40, 40) therefore lands at
  // column 20, row 12, which gives the factors used for the roof.
  RenderRadarTerrainFull(full, 1);
  ASSERT_EQ(full.Width, 1920);
  // The own cell (50, 50) at (30 * 32, 22 * 24).
  EXPECT_EQ(full.GetPixel(30 * 32 + 5, 22 * 24 + 5), fixtures::TileFixturePixel(0, 0, 5, 5));
  EXPECT_EQ(full.GetPixel(29 * 32 + 5, 22 * 24 + 5), 0);
  // The object of (51, 50): 56 x 50 at its offset (-8, -20).
  EXPECT_EQ(full.GetPixel(31 * 32 - 8 + 5, 22 * 24 - 20 + 5), fixtures::ObjectFixturePixel(1, 0, 5, 5));
  // The roof of (40, 40): 72 x 70 at (-16, -40).
  EXPECT_EQ(full.GetPixel(20 * 32 - 16 + 7, 12 * 24 - 40 + 3), fixtures::ObjectFixturePixel(2, 0, 7, 3));
}

TEST_F(Radar, TheSampledRenderIsTheFullRenderScaled) {
  map_window_art::TVariedTerrain art;
  art.Install(map_, 100);
  map_.CenterX = map_.CenterY = 50;
  for (int32_t range : {30, 60}) {
    SCOPED_TRACE(range);
    RadarRangeX = range;
    RadarRangeY = range == 30 ? 22 : 44;
    // Besides the middle, the own cell stands near the edges of the 100 x 100 map. At 3 with a
    // range of 30 the view begins at column -27, so cells outside the map are sampled too.
    for (int32_t own : {50, 3, 97}) {
      OwnCharX = own;
      OwnCharY = 100 - own;
      map_.CenterX = own;
      map_.CenterY = 100 - own;
      // No own cell is -1, so the stored position cannot match and the terrain is rendered anew
      // for each case.
      win_.LastX = win_.LastY = -1;
      win_.RenderTerrain(1000 + own);
      TKwImage full;
      RenderRadarTerrainFull(full, 1000 + own);  // the same tick: no second step
      full.Resize(273, 150);
      ASSERT_EQ(win_.TerrainImage->Width, 273);
      EXPECT_EQ(win_.TerrainImage->Bits, full.Bits) << own;
    }
  }
}

}  // namespace
