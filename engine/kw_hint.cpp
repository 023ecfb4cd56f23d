/*
 * Turns tagged text into a finished box picture, then paints it each frame until its time runs
 * out. SetHintText splits the text and calls Rebuild, which measures the tag-free lines, draws the
 * tagged ones on a scratch image and lays that over a rounded box. Draw only places and blends the
 * result, so a new Style or colour needs another Rebuild, while the offsets and BlendPercent are
 * read at each Draw.
 */
#include "engine/kw_hint.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/kw_font.h"
#include "engine/string_db.h"
#include "platform/ascii_text.h"
#include "platform/clock.h"

namespace {

constexpr uint32_t kHintLifeMs = 20000;

}  // namespace

// An unclosed "<" swallows the rest of the line and a lone ">" stays as text, just as in DrawLine,
// so Rebuild measures what is drawn.
std::string HintStripTags(std::string_view line) {
  std::string out;
  bool inTag = false;
  for (char c : line) {
    if (c == '<')
      inTag = true;
    else if (c == '>' && inTag)
      inTag = false;
    else if (!inTag)
      out += c;
  }
  return out;
}

bool ParseHintColorTag(std::string_view tag, uint32_t& color) {
  if (tag.empty()) return false;
  uint64_t v = 0;
  if (tag[0] == '$') {
    // At most eight digits, so the value fits 32 bits; "$1F" gives 1 * 16 + 15 = 31.
    if (tag.size() < 2 || tag.size() > 9) return false;
    for (char c : tag.substr(1)) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
      v = v * 16 + uint64_t(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : platform::AsciiUpper(c) - 'A' + 10);
    }
    color = uint32_t(v);
    return true;
  }
  size_t i = 0;
  bool neg = false;
  if (tag[0] == '-' || tag[0] == '+') {
    neg = tag[0] == '-';
    i = 1;
  }
  if (i >= tag.size()) return false;
  for (; i < tag.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(tag[i]))) return false;
    v = v * 10 + uint64_t(tag[i] - '0');
    // Checked after each digit, so v cannot wrap however long the tag is.
    if (v > 0xFFFFFFFFull) return false;
  }
  // A minus sign wraps modulo 2^32: "-1" becomes 0xFFFFFFFF.
  color = uint32_t(neg ? uint32_t(0) - uint32_t(v) : uint32_t(v));
  return true;
}

void DrawRoundedBox(TKwImage& img, uint16_t fill, uint16_t border) {
  const int w = img.Width - 1, h = img.Height - 1;  // the shape's extent
  if (w <= 0 || h <= 0) return;
  const double r = 4.5;
  auto inside = [&](int x, int y) {
    const double cx = x + 0.5, cy = y + 0.5;
    double ex = 0, ey = 0;
    if (cx < r) ex = r - cx;
    else if (cx > w - r) ex = cx - (w - r);
    if (cy < r) ey = r - cy;
    else if (cy > h - r) ey = cy - (h - r);
    return ex * ex + ey * ey <= r * r;
  };
  // The shape is convex: each row is one run of pixels, found from both
  // ends (only the corner rows are shorter). A pixel is frame when a
  // neighbour lies outside: the run's ends, and the pixels the row above or
  // below does not cover.
  std::vector<int> left(size_t(h) + 2, 1), right(size_t(h) + 2, 0);  // rows -1 .. h, empty outside
  // In a box of 9 x 9 or more the first rows start at x = 2, 1 and 0. In row 0 ey is 4: x = 1
  // gives 9 + 16 = 25, above 20.25, but x = 2 gives 20.
  for (int y = 0; y < h; ++y) {
    int a = 0, b = w - 1;
    while (a <= b && !inside(a, y)) ++a;
    while (b >= a && !inside(b, y)) --b;
    left[size_t(y) + 1] = a;
    right[size_t(y) + 1] = b;
  }
  for (int y = 0; y < h; ++y) {
    const int a = left[size_t(y) + 1], b = right[size_t(y) + 1];
    if (a > b) continue;
    uint16_t* row = img.Row(y);
    // The top and bottom rows meet an empty neighbour (1, 0), so innerA > innerB and the whole run
    // stays border.
    const int upA = left[size_t(y)], upB = right[size_t(y)];
    const int downA = left[size_t(y) + 2], downB = right[size_t(y) + 2];
    // Inside the run, the frame is what reaches past the shorter of the
    // neighbouring rows on either side.
    const int innerA = std::max({a + 1, upA, downA}), innerB = std::min({b - 1, upB, downB});
    for (int x = a; x <= b; ++x) row[x] = border;
    for (int x = innerA; x <= innerB; ++x) row[x] = fill;
  }
}

TKwHint::TKwHint() : HintImage(std::make_unique<TKwImage>(200, 200, 0, 0)) {}
TKwHint::~TKwHint() = default;

void TKwHint::SetHintText(const std::string& text) {
  Text = text;
  std::string t = text;
  for (size_t p = t.find("<br>"); p != std::string::npos; p = t.find("<br>", p + 2)) t.replace(p, 4, "\r\n");
  Lines = sdb::SplitLines(t);
  Rebuild();
  // Restarts the lifetime but leaves Shown alone: a hint already hidden by Draw needs Show.
  ShownAt = platform::NowMs();
}

void TKwHint::Show() {
  Shown = true;
  ShownAt = platform::NowMs();
}

void TKwHint::Rebuild() {
  // With no lines the picture keeps its size but holds only its transparent key 0, so Draw paints
  // nothing.
  HintImage->Clear(0);
  if (Lines.empty()) return;
  // Style 1 fills with pure blue, 0xF8 >> 3 = 31, the key Draw hands to DrawImageRemap.
  const uint32_t box = Style == 1 ? 0xF80000u : BackColor;
  const uint16_t box15 = ColorToKwColor(box);
  int W = 0, H = 0;
  for (const std::string& l : Lines) {
    const std::string bare = HintStripTags(l);
    W = std::max(W, int(KwTextWidth(bare)));
    H = std::max(H, int(KwTextHeight(bare)));
  }
  const int n = int(Lines.size());
  // Rows of H with one-pixel gaps. The step T / n + 1 is then H + 1: n = 3, H = 12 give T = 38 and
  // step 13.
  const int T = n * H + n - 1;
  TKwImage text(W + 5, T + 5, 0, 0);
  text.Clear(box15);
  int y = 2;
  for (const std::string& l : Lines) {
    DrawLine(text, 5, y, l);
    y += T / n + 1;
  }
  *HintImage = TKwImage();
  HintImage->SetExactSize(W + 5 + 20, T + 5 + 20);
  DrawRoundedBox(*HintImage, box15, ColorToKwColor(BorderColor));
  HintImage->DrawImage(&text, 10, 10, true);
  HintImage->TransparentColor = 0;
}

void TKwHint::DrawSegment(TKwImage& img, int& x, int y, const std::string& run, uint16_t color, bool bold) {
  if (run.empty()) return;
  // The shadow is 1, 1, 1 because a 0 would be skipped when Rebuild lays the text over the box.
  KwTextOut(&img, x + 1, y + 1, KwRGB(1, 1, 1), run);
  KwTextOut(&img, x, y, color, run);
  if (bold) KwTextOut(&img, x + 1, y, color, run);
  x += KwTextWidth(run);
}

void TKwHint::DrawLine(TKwImage& img, int x, int y, const std::string& line) {
  uint16_t color = ColorToKwColor(TextColor);
  bool bold = false;
  bool inTag = false;
  std::string run, tag;
  for (char c : line) {
    if (!inTag && c == '<') {
      // The pending run is drawn before the tag can change its colour or weight.
      DrawSegment(img, x, y, run, color, bold);
      run.clear();
      tag.clear();
      inTag = true;
    } else if (inTag && c == '>') {
      inTag = false;
      const std::string u = platform::AsciiUpperCopy(tag);
      uint32_t value = 0;
      if (u == "B")
        bold = true;
      else if (u == "/B")
        bold = false;
      else if (u == "BR")
        ;
      else if (ParseHintColorTag(tag, value))
        color = ColorToKwColor(value);
    } else if (inTag) {
      tag += c;
    } else {
      run += c;
    }
  }
  DrawSegment(img, x, y, run, color, bold);
}

bool TKwHint::Visible() const { return Shown && platform::NowMs() - ShownAt <= kHintLifeMs; }

void TKwHint::Draw(TKwImage* target, int x, int y) {
  if (Shown && platform::NowMs() - ShownAt > kHintLifeMs) Shown = false;
  if (!Shown || !target) return;
  x += OffsetX;
  y += OffsetY;
  const int w = HintImage->Width, h = HintImage->Height;
  if (y + h > target->Height) y = target->Height - h;
  // Keeps 8 pixels free on the right: a box 125 wide at x = 700 on an 800 wide target moves to
  // 667.
  if (x + w > target->Width) x = target->Width - w - 8;
  switch (Style) {
    case 0: target->DrawImage(HintImage.get(), x, y, true); break;
    case 1: target->DrawImageRemap(HintImage.get(), x, y, 31, DarkerBy4Table); break;
    case 2: target->DrawImageOverlay(HintImage.get(), x, y, BlendPercent); break;
    default: break;
  }
}
