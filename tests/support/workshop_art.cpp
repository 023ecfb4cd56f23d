/*
 * Draws the pictures of the pouch and workshop windows in memory and encodes them as BMP bytes.
 * ArchivePictures returns the named entries for the caller to pack, while WriteLoosePictures puts
 * the pouch background on disk. Both draw with Picture, Fill and the fixtures' frames, and take
 * the shared colours from the public functions, so a test that looks for a colour asks the same
 * source.
 */
#include "tests/support/workshop_art.h"

#include <algorithm>

#include "engine/kw_image.h"
#include "platform/paths.h"
#include "tests/support/image_fixtures.h"

namespace workshop_art {

namespace {

TKwImage Picture(int w, int h, uint16_t fill) { return fixtures::SolidPicture(w, h, 0, 0, fill); }

void Fill(TKwImage& img, int x, int y, int w, int h, uint16_t c) {
  // The right and lower ends are exclusive.
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) img.SetPixel(i, j, c);
}

// The pouch: a dark wooden panel, a title band, and a frame one pixel
// outside every slot cell.
TKwImage PouchBackground() {
  TKwImage img = Picture(388, 405, PouchPanelColor());
  fixtures::DrawFrame(img, 0, 0, 388, 405, KwRGB(24, 20, 12));
  fixtures::DrawFrame(img, 3, 3, 382, 399, KwRGB(12, 9, 5));
  Fill(img, 6, 8, 376, 28, KwRGB(10, 7, 4));
  // Ten cells a row, 36 pixels apart. Each 34-pixel frame leaves a 32-pixel cell inside, starting
  // at (16, 47) for the first, and the last frame starts at (339, 298).
  for (int i = 0; i < 80; ++i)
    fixtures::DrawFrame(img, 15 + 36 * (i % 10), 46 + 36 * (i / 10), 34, 34, SlotFrameColor());
  return img;
}

// A button state: a hue, a light frame and a cross (close) or a bar.
std::vector<uint8_t> Button(int w, int h, uint16_t hue, bool cross) {
  TKwImage img = Picture(w, h, hue);
  fixtures::DrawFrame(img, 0, 0, w, h, KwRGB(28, 28, 26));
  if (cross) {
    // Two diagonals, four pixels clear of the edges: on a 17 by 17 button i runs from 4 to 12 and
    // they cross at (8, 8).
    for (int i = 4; i < std::min(w, h) - 4; ++i) {
      img.SetPixel(i, i, KwRGB(31, 31, 31));
      img.SetPixel(w - 1 - i, i, KwRGB(31, 31, 31));
    }
  } else {
    // On a 65 by 17 button the bar is 49 pixels wide on rows 7 and 8.
    Fill(img, 8, h / 2 - 1, w - 16, 2, KwRGB(31, 31, 28));
  }
  return fixtures::WriteBmpOf(img);
}

// The workshop: a stone panel, the frames of the item and gem places, the
// NPC text and result areas.
TKwImage WorkshopBackground() {
  TKwImage img = Picture(248, 298, WorkshopPanelColor());
  fixtures::DrawFrame(img, 0, 0, 248, 298, KwRGB(22, 22, 26));
  fixtures::DrawFrame(img, 2, 2, 244, 294, KwRGB(10, 10, 14));
  Fill(img, 6, 6, 236, 22, KwRGB(6, 6, 10));
  fixtures::DrawFrame(img, 26, 34, 202, 63, KwRGB(16, 16, 20));
  fixtures::DrawFrame(img, 26, 102, 202, 67, KwRGB(16, 16, 20));
  fixtures::DrawFrame(img, 36, 128, 34, 34, SlotFrameColor());
  fixtures::DrawFrame(img, 180, 126, 34, 34, SlotFrameColor());
  fixtures::DrawFrame(img, 24, 199, 204, 64, KwRGB(16, 16, 20));
  Fill(img, 161, 266, 56, 22, KwRGB(18, 6, 6));
  return img;
}

}  // namespace

uint16_t PouchPanelColor() { return KwRGB(7, 5, 3); }
uint16_t SlotFrameColor() { return KwRGB(26, 22, 10); }
uint16_t EmptySlotColor() { return KwRGB(3, 3, 4); }
uint16_t WorkshopPanelColor() { return KwRGB(5, 6, 9); }
uint16_t ProgressColor() { return KwRGB(6, 24, 10); }

std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  // The border is drawn over the fill, so EmptySlotColor is found inside the picture, not at its
  // rim.
  TKwImage empty = Picture(32, 32, EmptySlotColor());
  fixtures::DrawFrame(empty, 0, 0, 32, 32, KwRGB(9, 8, 6));
  out.emplace_back("个人仓库_道具底框.bmp", fixtures::WriteBmpOf(empty));
  const std::pair<const char*, uint16_t> states[] = {
      {"弹起", KwRGB(20, 6, 6)}, {"按下", KwRGB(12, 3, 3)}, {"鼠标", KwRGB(28, 9, 9)}, {"禁止", KwRGB(12, 12, 12)}};
  // The four states differ only in hue and name ending.
  for (const auto& [suffix, hue] : states)
    out.emplace_back(std::string("通用X关闭按钮_") + suffix + ".bmp", Button(17, 17, hue, true));
  out.emplace_back("镶嵌系统背景.bmp", fixtures::WriteBmpOf(WorkshopBackground()));
  TKwImage bar = Picture(100, 10, ProgressColor());
  out.emplace_back("进度条面板.bmp", fixtures::WriteBmpOf(bar));
  TKwImage barBack = Picture(100, 10, KwRGB(3, 3, 3));
  fixtures::DrawFrame(barBack, 0, 0, 100, 10, KwRGB(14, 14, 14));
  out.emplace_back("进度条底板.bmp", fixtures::WriteBmpOf(barBack));
  out.emplace_back("精炼UP.bmp", Button(65, 17, KwRGB(8, 14, 24), false));
  out.emplace_back("精炼DOWN.bmp", Button(65, 17, KwRGB(4, 8, 14), false));
  out.emplace_back("镶嵌UP.bmp", Button(65, 17, KwRGB(20, 14, 4), false));
  out.emplace_back("镶嵌DOWN.bmp", Button(65, 17, KwRGB(12, 8, 2), false));
  return out;
}

bool WriteLoosePictures(const std::string& root) {
  const std::string dir = root + "/UI/NEWUI";
  // The folders must exist before the file is written, and a failure here writes nothing.
  if (!platform::MakeFolders(dir)) return false;
  return fixtures::WriteBytes(dir + "/store.bmp", fixtures::WriteBmpOf(PouchBackground()));
}

}  // namespace workshop_art
