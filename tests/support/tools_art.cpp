/*
 * Draws the pictures of the automation tools window in memory and hands them out as BMP data.
 * Small helpers build a filled image, a shaded face, a line, an arrow and a framed backdrop, and
 * the two public entry points combine them. One returns named BMP byte buffers without touching
 * the disk, the other writes its pictures under the given root and reports success as a single
 * flag. Pictures are painted back to front: fill or gradient, then bevel, then marks or text,
 * since each later step paints over the earlier ones.
 */
#include "tests/support/tools_art.h"

#include <algorithm>
#include <string_view>

#include "engine/kw_image.h"
#include "platform/paths.h"
#include "tests/support/demo_art.h"
#include "tests/support/image_fixtures.h"

namespace tools_art {

namespace {

using demo_art::Rgb;

constexpr Rgb kFrame{150, 120, 70};
constexpr Rgb kInk{236, 228, 200};

TKwImage Picture(int w, int h, uint16_t fill) {
  TKwImage img;
  img.SetExactSize(w, h);
  img.Clear(fill);
  return img;
}

std::vector<uint8_t> Bmp(const TKwImage& img) { return fixtures::WriteBmpOf(img); }

demo_art::TextStyle Style(int size = 9, Rgb color = kInk) {
  demo_art::TextStyle s;
  s.size = size;
  s.color = color;
  return s;
}

// A small square button face: its hue scaled by the state, a light frame.
TKwImage Face(int w, int h, Rgb hue, float scale) {
  // The scale drives both ends of the gradient: the top is mixed towards white by a quarter of it,
  // the bottom is the hue times 0.6 of it. For hue 120, 100, 70 the bottom red is 72 at scale 1.0,
  // about 43 at 0.6 and about 94 at 1.3. A new hue and scale must keep these products within 255.
  TKwImage img = Picture(w, h, 0);
  demo_art::Gradient(img, {0, 0, w, h}, demo_art::Mix(hue, {255, 255, 255}, 0.25f * scale),
                     {hue.r * scale * 0.6f, hue.g * scale * 0.6f, hue.b * scale * 0.6f});
  demo_art::Bevel(img, {0, 0, w, h}, {230, 220, 190}, {40, 30, 20});
  return img;
}

void Line(TKwImage& img, int x0, int y0, int x1, int y1, uint16_t c) {
  // Steps along the longer axis, so the line has no gaps, and both end points are drawn. From
  // (3,6) to (5,8) n is 2 and the points are (3,6), (4,7) and (5,8).
  const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= n; ++i) {
    // When both ends are the same point n is 0; the test avoids dividing by it and a single pixel
    // is drawn.
    const int x = x0 + (n ? (x1 - x0) * i / n : 0), y = y0 + (n ? (y1 - y0) * i / n : 0);
    // The pixel is written straight into the row, so this test is what clips lines that leave the
    // picture.
    if (x >= 0 && y >= 0 && x < img.Width && y < img.Height) img.Row(y)[x] = c;
  }
}

// A triangle pointing up or down, centred.
void Arrow(TKwImage& img, bool up, uint16_t c) {
  // At most six rows, with two kept free above and below. A 19 x 10 face gives cx 9, h 6 and top
  // 2, so the rows are 1, 3, 5, 7, 9 and 11 pixels wide; pointing down reverses their order. A
  // picture four rows high or less gets no arrow.
  const int cx = img.Width / 2, h = std::min(img.Height - 4, 6), top = (img.Height - h) / 2;
  for (int r = 0; r < h; ++r) {
    const int half = up ? r : h - 1 - r;
    Line(img, cx - half, top + r, cx + half, top + r, c);
  }
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> Archive() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  // The boxes: a sunken square, the ticked one with a green mark.
  TKwImage blank = Picture(13, 13, demo_art::Pack({30, 26, 20}));
  // The dark colour comes first here and the light one second, the reverse of Face, which makes
  // the box look sunken instead of raised.
  demo_art::Bevel(blank, {0, 0, 13, 13}, {40, 30, 20}, {210, 190, 150});
  // Copied after the bevel and before the strokes, so both boxes share the same frame and the
  // blank one stays unmarked.
  TKwImage tick = blank;
  // The second pass repeats the mark one row lower, which makes its strokes two pixels thick.
  for (int d = 0; d < 2; ++d) {
    Line(tick, 3, 6 + d, 5, 8 + d, TickColor());
    Line(tick, 5, 8 + d, 10, 3 + d, TickColor());
  }
  out.emplace_back("辅助工具-按钮-空白.bmp", Bmp(blank));
  out.emplace_back("辅助工具-按钮-打钩.bmp", Bmp(tick));
  // The name becomes the last part of the entry name and the scale sets the brightness of the
  // face: raised 1.0, pressed 0.6, under the mouse 1.3.
  const struct {
    const char* name;
    float scale;
  } states[] = {{"弹起", 1.0f}, {"按下", 0.6f}, {"鼠标", 1.3f}};
  const Rgb spin{120, 100, 70}, add{70, 130, 80}, minus{150, 70, 60};
  for (const auto& s : states) {
    for (bool up : {true, false}) {
      TKwImage b = Face(19, 10, spin, s.scale);
      Arrow(b, up, demo_art::Pack(kInk));
      out.emplace_back(std::string("辅助工具-吃药-") + (up ? "向上" : "向下") + "按钮-" + s.name + ".bmp", Bmp(b));
    }
    TKwImage plus = Face(22, 22, add, s.scale), dash = Face(22, 22, minus, s.scale);
    // Three parallel lines around row or column 11 make bars three pixels thick and ten long (6 to
    // 15). The plus gets both bars, the minus only the level one.
    for (int d = -1; d <= 1; ++d) {
      Line(plus, 6, 11 + d, 15, 11 + d, 0x7FFF);
      Line(plus, 11 + d, 6, 11 + d, 15, 0x7FFF);
      Line(dash, 6, 11 + d, 15, 11 + d, 0x7FFF);
    }
    out.emplace_back(std::string("辅助工具-按钮-添加-") + s.name + ".bmp", Bmp(plus));
    out.emplace_back(std::string("辅助工具-按钮-减少-") + s.name + ".bmp", Bmp(dash));
  }
  // The scroll pieces of the shout list.
  for (bool up : {true, false})
    for (const auto& s : {states[0], states[1]}) {
      // Only the first two states are used, so the arrows come raised and pressed, while the
      // sliding piece below comes raised and under the mouse. Reordering the table above would
      // change which arrow pictures exist.
      TKwImage a = Face(16, 16, spin, s.scale);
      Arrow(a, up, demo_art::Pack(kInk));
      out.emplace_back(std::string("辅助工具-箭头-") + (up ? "向上" : "向下") + "-" + s.name + ".bmp", Bmp(a));
    }
  out.emplace_back("辅助工具-按钮-滑动-弹起.bmp", Bmp(Face(16, 16, spin, 1.0f)));
  out.emplace_back("辅助工具-按钮-滑动-鼠标.bmp", Bmp(Face(16, 16, spin, 1.3f)));
  out.emplace_back("辅助工具-滑动条-底框.bmp", Bmp(Picture(16, 91, demo_art::Pack({24, 20, 16}))));
  // The close button: a cross on a dark red face.
  const struct {
    // A table of its own, because the close button has a fourth, disabled state, drawn darkest at
    // 0.3.
    const char* name;
    float scale;
  } close[] = {{"弹起", 1.0f}, {"按下", 0.6f}, {"鼠标", 1.3f}, {"禁止", 0.3f}};
  for (const auto& s : close) {
    TKwImage x = Face(15, 15, {150, 50, 40}, s.scale);
    Line(x, 4, 4, 10, 10, 0x7FFF);
    Line(x, 10, 4, 4, 10, 0x7FFF);
    out.emplace_back(std::string("通用X关闭按钮_") + s.name + ".bmp", Bmp(x));
  }
  return out;
}

// A framed dark backdrop w x h.
TKwImage Backdrop(int w, int h, Rgb top, Rgb bottom) {
  TKwImage img = Picture(w, h, 0);
  demo_art::Gradient(img, {0, 0, w, h}, top, bottom);
  demo_art::Bevel(img, {0, 0, w, h}, kFrame, {30, 20, 10});
  return img;
}

// A label and its position, in pixels of the page picture.
struct Text {
  int x, y;
  const char* utf8;
};

// A page background with its texts and sunken fields where the edits sit.
TKwImage Page(std::initializer_list<Text> texts, std::initializer_list<TKwRect> fields) {
  TKwImage img = Backdrop(327, 181, {58, 46, 34}, {26, 20, 16});
  // Fields go in before the texts, so a label that overlaps a field stays readable.
  for (const TKwRect& f : fields) demo_art::Field(img, f, demo_art::Pack({14, 12, 10}));
  for (const Text& t : texts) demo_art::DrawText(img, t.x, t.y, t.utf8, Style());
  return img;
}

}  // namespace

// Archive draws the tick with this same value, so callers that look for the colour follow any
// change made here.
uint16_t TickColor() { return KwRGB(4, 30, 6); }
uint16_t SelectedTabColor() { return KwRGB(24, 18, 6); }

std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures() { return Archive(); }

bool WriteLoosePictures(const std::string& root) {
  const std::string dir = root + "/UI/macro/";
  // Without the folder nothing is drawn or written.
  if (!platform::MakeFolders(dir)) return false;
  bool ok = true;
  // Once one write fails, ok stays false and the later calls neither encode nor write anything.
  // Files already written stay in place.
  auto put = [&](const std::string& name, const TKwImage& img) { ok = ok && fixtures::WriteBytes(dir + name, Bmp(img)); };

  TKwImage top = Backdrop(328, 36, {90, 64, 36}, {40, 28, 18});
  demo_art::DrawText(top, 10, 4, "자동 도우미", Style(10, {250, 220, 140}));
  put("toolmain.bmp", top);
  put("macro-tabs.bmp", Backdrop(332, 20, {46, 36, 26}, {30, 24, 18}));
  put("macro-area.bmp", Backdrop(328, 181, {40, 32, 24}, {20, 16, 12}));
  put("macro-bottom.bmp", Backdrop(328, 34, {46, 36, 26}, {26, 20, 14}));

  // The skin goes into the file name, as in macrobt-eat-up.bmp. The first tab is one pixel wider
  // than the others, so the six together take 39 + 5 x 38 = 229 pixels.
  const struct {
    const char* skin;
    const char* caption;
    int w;
  } tabs[] = {{"eat", "물약", 39}, {"pick", "줍기", 38}, {"shout", "외치기", 38},
              {"walk", "이동", 38}, {"attack", "공격", 38}, {"show", "이름", 38}};
  for (const auto& t : tabs) {
    // The disabled look is the one for the selected tab: its face comes from SelectedTabColor,
    // unpacked here and packed again when the tab is filled.
    const struct {
      const char* state;
      Rgb face;
      Rgb ink;
    } looks[] = {{"up", {70, 56, 40}, kInk},
                 {"mouse", {110, 90, 56}, {255, 240, 200}},
                 {"notenabled", demo_art::Unpack(SelectedTabColor()), {40, 24, 8}}};
    for (const auto& l : looks) {
      TKwImage img = Picture(t.w, 15, demo_art::Pack(l.face));
      demo_art::Bevel(img, {0, 0, t.w, 15}, {200, 170, 110}, {30, 20, 10});
      demo_art::TextStyle s = Style(8, l.ink);
      s.shadow = false;
      demo_art::DrawTextCentred(img, {0, 0, t.w, 15}, t.caption, s);
      put(std::string("macrobt-") + t.skin + "-" + l.state + ".bmp", img);
    }
  }
  for (auto [word, caption] : {std::pair{"load", "읽기"}, std::pair{"save", "저장"}}) {
    const TKwImage backdrop = Picture(56, 19, 0);
    const auto states = demo_art::ButtonPictures(56, 19, {110, 80, 40}, caption, backdrop, 0, 0);
    // Pictures are picked by the named state, not by position, so the file names do not depend on
    // the order in which the states are stored.
    put(std::string(word) + "-up.bmp", states[demo_art::kNormal]);
    put(std::string(word) + "-mouse.bmp", states[demo_art::kMouse]);
    put(std::string(word) + "-down.bmp", states[demo_art::kPressed]);
    put(std::string(word) + "-notenabled.bmp", states[demo_art::kDisabled]);
  }

  // The labels are part of the picture, so moving a control in the window also means moving its
  // text here.
  put("macro-eat.bmp", Page({{40, 7, "활력"}, {40, 31, "내공"}, {40, 55, "외공"}, {40, 79, "무공"},
                             {40, 101, "생명"}, {157, 8, "%"}, {157, 32, "%"}, {157, 56, "%"}, {157, 80, "%"},
                             {157, 104, "%"}, {41, 126, "완충"}, {182, 128, "ms"}, {230, 155, "초"}},
                            {}));
  put("macro-pick.bmp", Page({{194, 24, "자동 줍기"}, {194, 45, "목록 제외"}, {28, 10, "아이템 목록"}}, {}));
  put("macro-shout.bmp", Page({{18, 2, "외치기 목록"}, {32, 149, "외치기"}, {180, 154, "초"}}, {}));
  put("macro-walk.bmp", Page({{37, 12, "이동 무공"}, {284, 13, "걸음"}, {37, 37, "복귀"}, {226, 39, "범위"},
                              {37, 75, "순찰"}, {110, 64, "A"}, {110, 92, "B"}, {37, 122, "보호 무공"},
                              {37, 146, "비전 무공"}},
                             {}));
  // This page has no macro- prefix, unlike the other five.
  put("toolattack.bmp", Page({{41, 29, "몬스터"}, {166, 29, "NPC"}, {234, 29, "사람"}, {41, 72, "가까운"},
                              {91, 72, "옆"}, {141, 72, "클릭"}, {190, 72, "이름"}, {56, 103, "자동 사냥"},
                              {169, 103, "추적"}, {41, 133, "Tab 아이템"}, {41, 155, "Shift 아이템"}},
                             {}));
  put("macro-show.bmp", Page({{50, 10, "모든 이름"}, {50, 35, "몬스터"}, {50, 59, "NPC"}, {50, 85, "사람"},
                              {50, 110, "아이템"}, {184, 10, "모든 겉모습"}, {184, 85, "겉모습"},
                              {184, 110, "죽은 캐릭터"}},
                             {}));
  return ok;
}

}  // namespace tools_art
