/*
 * Draws simple dialog pictures in memory and hands them out as BMP bytes, either paired with
 * archive entry names or written as loose files. Both routes share one painter for backgrounds;
 * another paints the buttons, whose states differ only in their fill colour.
 */
#include "tests/support/dialog_art.h"

#include <algorithm>

#include "engine/kw_image.h"
#include "platform/paths.h"
#include "tests/support/image_fixtures.h"

namespace dialog_art {

namespace {

// Scales each 5-bit channel by itself and rounds down: the OK colour (6, 20, 8) becomes (3, 12, 4)
// at 60 percent and (7, 26, 10) at 130. The cap at 31 keeps a bright channel from spilling into
// its neighbour: 25 at 130 percent would be 32.
uint16_t Scaled(uint16_t c, int percent) {
  auto ch = [&](int shift) { return std::min(31, ((c >> shift) & 31) * percent / 100); };
  return KwRGB(ch(10), ch(5), ch(0));
}

TKwImage Picture(int w, int h, uint16_t fill) {
  TKwImage img;
  img.SetExactSize(w, h);
  img.Clear(fill);
  return img;
}

// A dialog background: the panel, a double frame and a title band.
std::vector<uint8_t> Background(int w, int h) {
  TKwImage img = Picture(w, h, PanelColor());
  fixtures::DrawFrame(img, 0, 0, w, h, KwRGB(24, 22, 16));
  fixtures::DrawFrame(img, 2, 2, w - 4, h - 4, KwRGB(12, 10, 6));
  // The band covers rows 4 to 15, inside the inner frame; a dialog less than 20 pixels high gets a
  // shorter one, so that the frame's lower edge survives.
  for (int y = 4; y < std::min(h - 4, 16); ++y)
    for (int x = 4; x < w - 4; ++x) img.SetPixel(x, y, KwRGB(10, 8, 4));
  return fixtures::WriteBmpOf(img);
}

// One state of a button: its hue scaled, a light frame, a tick or a cross.
std::vector<uint8_t> Button(int w, int h, uint16_t hue, int percent, bool cross) {
  // A negative percent means grey and must not reach Scaled, which has no lower limit.
  TKwImage img = Picture(w, h, percent < 0 ? KwRGB(12, 12, 12) : Scaled(hue, percent));
  fixtures::DrawFrame(img, 0, 0, w, h, KwRGB(28, 28, 26));
  const int cx = w / 2, cy = h / 2;
  for (int i = -4; i <= 4; ++i) {
    img.SetPixel(cx + i, cy + (cross ? i : (i < 0 ? -i : -i / 2)) / 2, KwRGB(31, 31, 31));
    // The second stroke mirrors the first about the middle row: at i = 4 the two pixels lie at cy
    // + 2 and cy - 2.
    if (cross) img.SetPixel(cx + i, cy - i / 2, KwRGB(31, 31, 31));
  }
  return fixtures::WriteBmpOf(img);
}

}  // namespace

uint16_t PanelColor() { return KwRGB(4, 5, 9); }
uint16_t OkColor() { return KwRGB(6, 20, 8); }
uint16_t CancelColor() { return KwRGB(22, 6, 6); }

std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  out.emplace_back("添加队友好友窗口.bmp", Background(250, 105));
  out.emplace_back("温馨提示窗口.bmp", Background(248, 298));
  out.emplace_back("mess.bmp", Background(400, 195));
  out.emplace_back("Search.bmp", Background(208, 92));
  struct State {
    const char* suffix;
    int percent;  // -1: the grey disabled look
  } states[] = {{"弹起", 100}, {"按下", 60}, {"鼠标", 130}, {"禁止", -1}};
  // Three buttons in each of four states make twelve entries; the scroll pieces further down come
  // only in the 100 and 60 percent looks.
  for (const State& s : states) {
    out.emplace_back(std::string("通用_确认_") + s.suffix + ".bmp", Button(52, 22, OkColor(), s.percent, false));
    out.emplace_back(std::string("通用_取消_") + s.suffix + ".bmp", Button(52, 22, CancelColor(), s.percent, true));
    out.emplace_back(std::string("温馨提示_确认_") + s.suffix + ".bmp", Button(65, 17, OkColor(), s.percent, false));
  }
  out.emplace_back("温馨提示_下拉条底框.bmp", fixtures::WriteBmpOf(Picture(16, 183, KwRGB(2, 2, 4))));
  for (const char* part : {"上", "滑钮", "下"}) {
    out.emplace_back(std::string("通用下拉菜单_") + part + "_弹起.bmp", Button(16, 16, KwRGB(14, 14, 18), 100, false));
    out.emplace_back(std::string("通用下拉菜单_") + part + "_按下.bmp", Button(16, 16, KwRGB(14, 14, 18), 60, false));
  }
  return out;
}

bool WriteLoosePictures(const std::string& root) {
  const std::string dir = root + "/UI/NEWUI";
  if (!platform::MakeFolders(dir)) return false;
  // The chain stops at the first failure, and pictures written before it stay on disk.
  return fixtures::WriteBytes(dir + "/popup.bmp", Background(248, 298)) &&
         fixtures::WriteBytes(dir + "/message.bmp", Background(400, 140)) &&
         fixtures::WriteBytes(dir + "/quantity2.bmp", Background(171, 90));
}

}  // namespace dialog_art
