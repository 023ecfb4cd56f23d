// Texts the back buffer draws over characters and across the view: name
// captions, floating numbers, speech bubbles and the notice strip, and the
// two routines that fill a character's text lists. Text is code-page bytes
// measured and drawn with the shared glyph cache.
#include <algorithm>
#include <cstdlib>

#include "engine/kw_font.h"
#include "engine/text_functions.h"
#include "platform/codepage.h"
#include "world/back_screen.h"

namespace {

constexpr int32_t kSpeechLineLimit = 80;   // a line ends once wider than this
constexpr int32_t kSpeechRunLimit = 288;   // a run this wide is cut
constexpr size_t kSpeechCutBytes = 36;
constexpr size_t kSpeechMaxLines = 5;
constexpr int32_t kSpeechMaxPasses = 11;
constexpr size_t kFloatingKept = 4;
constexpr int32_t kTextRise = 42;  // texts end this far above the character

// The field of a comma-separated text, empty when there are fewer.
std::string_view Field(std::string_view text, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    const size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) return {};
    start = comma + 1;
  }
  const size_t end = text.find(',', start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

void ShadowedText(TKwImage& target, int32_t x, int32_t y, std::string_view text, uint16_t colour, uint16_t shadow) {
  KwTextOut(&target, x + 1, y + 1, shadow, text);
  KwTextOut(&target, x, y, colour, text);
}

// Widest line and the block height of n lines one pixel apart.
template <class Lines, class TextOf>
void BlockSize(const Lines& lines, TextOf textOf, int32_t& w, int32_t& h) {
  w = 0;
  int32_t lineH = 0;
  for (const auto& l : lines) {
    w = std::max(w, KwTextWidth(textOf(l)));
    lineH = std::max(lineH, KwTextHeight(textOf(l)));
  }
  const int32_t n = int32_t(lines.size());
  h = n * lineH + n - 1;
}

// A plain decimal integer (an optional sign, then digits) of at most 1:
// the floating lists carry such values that show nothing.
bool IsIntegerAtMostOne(std::string_view text) {
  text = TrimBlanks(text);
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i == text.size()) return false;
  int64_t v = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    if (v < 10) v = v * 10 + (text[k] - '0');  // anything from 10 on is large enough
  }
  return text[0] == '-' ? v >= 0 : v <= 1;
}

// True when the byte at `at` is the first of a two-byte character (walking
// the text from its start, as a trail byte may look like a lead byte).
bool OpensPair(std::string_view text, size_t at) {
  size_t i = 0;
  while (i < at) i += (uint8_t(text[i]) >= 0x80 && i + 1 < text.size()) ? 2 : 1;
  return i == at && uint8_t(text[i]) >= 0x80 && i + 1 < text.size();
}

}  // namespace

TKwImage TBackScreen::WorkImage(int32_t w, int32_t h) {
  TKwImage image;
  image.SetExactSize(std::max(0, w), std::max(0, h));
  return image;
}

void TBackScreen::DrawCaption(int32_t x, int32_t y, std::string_view text, uint16_t colour) {
  const int32_t sx = ScreenX(x), sy = ScreenY(y);
  const std::string_view first = Field(text, 0), second = Field(text, 1);
  ShadowedText(BackBuffer, sx - KwTextWidth(first) / 2, sy - 16, first, colour, KwRGB(3, 3, 3));
  if (!second.empty())
    ShadowedText(BackBuffer, sx - KwTextWidth(second) / 2, sy - 32, second, KwRGB(31, 31, 31), KwRGB(2, 2, 2));
}

void TBackScreen::DrawFloatingTexts(int32_t x, const TFloatingTextList& lines, int32_t slant, int32_t kind,
                                    int32_t y) {
  if (lines.empty()) return;
  int32_t w = 0, h = 0;
  BlockSize(lines, [](const TFloatingText& l) -> std::string_view { return l.Text; }, w, h);
  const int32_t n = int32_t(lines.size());
  const int32_t step = 3 * std::abs(slant);
  TKwImage work = WorkImage(w + (n - 1) * step + 8, h + 6);
  const uint16_t base = kind == 0 ? KwRGB(31, 18, 8) : kind == 1 ? KwRGB(8, 31, 22) : 0;
  const std::string& dodge = platform::CpText("회피");
  const uint16_t outline = KwRGB(5, 5, 5);
  int32_t row = 3;
  for (int32_t i = 0; i < n; ++i) {
    const TFloatingText& line = lines[size_t(i)];
    if (IsIntegerAtMostOne(line.Text)) continue;
    uint16_t colour = base;
    if (TrimBlanks(line.Text) == dodge) colour = KwRGB(8, 26, 31);
    if (line.Kind == 1) colour = KwRGB(31, 25, 4);
    if (line.Kind == 2) colour = KwRGB(31, 8, 26);
    const int32_t shift = slant < 0 ? (n - 1 - i) * step : i * step;
    const int32_t lx = (w - KwTextWidth(line.Text)) / 2 + shift + 7;
    KwTextOut(&work, lx - 1, row, outline, line.Text);
    KwTextOut(&work, lx + 1, row, outline, line.Text);
    KwTextOut(&work, lx, row - 1, outline, line.Text);
    KwTextOut(&work, lx, row + 1, outline, line.Text);
    KwTextOut(&work, lx, row, colour, line.Text);
    row += h / n + 1;
  }
  BackBuffer.DrawImage(&work, ScreenX(x) - work.Width / 2, ScreenY(y) - h - kTextRise, true);
}

void TBackScreen::DrawTextBox(int32_t x, const TSpeechLines& lines, int32_t y) {
  if (lines.empty()) return;
  int32_t w = 0, h = 0;
  BlockSize(lines, [](const std::string& l) -> std::string_view { return l; }, w, h);
  const int32_t n = int32_t(lines.size());
  TKwImage box = WorkImage(w + 8, h + 6);
  box.Clear(kShadowKey);
  int32_t row = 3;
  for (const std::string& line : lines) {
    ShadowedText(box, 7, row, line, KwRGB(31, 31, 31), KwRGB(3, 3, 3));
    row += h / n + 1;
  }
  BackBuffer.DrawImageRemap(&box, ScreenX(x) - box.Width / 2, ScreenY(y) - h - kTextRise, kShadowKey,
                            DarkerBy4Table);
}

void TBackScreen::DrawNoticeLine(int32_t x, int32_t y, std::string_view text, uint16_t colour, int32_t indent) {
  TKwImage strip = WorkImage(ViewWidth - 2 * x + 2, KwTextHeight(text) + 2);
  if (strip.IsEmpty()) return;
  strip.Clear(kShadowKey);
  ShadowedText(strip, indent, 1, text, colour, KwRGB(3, 3, 3));
  BackBuffer.DrawImageRemap(&strip, x, y, kShadowKey, DarkerBy4Table);
}

bool TBackScreen::AddFloatingText(TFloatingTextList& list, std::string_view text) {
  if (text.empty()) return false;
  while (list.size() >= kFloatingKept) list.erase(list.begin());
  text = TrimBlanks(text);
  TFloatingText entry;
  if (text.starts_with("@C:")) {
    entry.Kind = 1;
    text.remove_prefix(3);
  } else if (text.starts_with("@A:")) {
    entry.Kind = 2;
    text.remove_prefix(3);
  }
  entry.Text = std::string(text);
  list.push_back(std::move(entry));
  return true;
}

void TBackScreen::WrapSpeech(TSpeechLines& list, std::string_view text) {
  list.clear();
  std::string rest(text);
  for (int32_t pass = 0; pass < kSpeechMaxPasses; ++pass) {
    std::string line;
    while (!rest.empty()) {
      const size_t space = rest.find(' ');
      line += rest.substr(0, space);
      line += ' ';
      rest.erase(0, space == std::string::npos ? rest.size() : space + 1);
      const int32_t width = KwTextWidth(line);
      if (width > kSpeechRunLimit) {
        size_t cut = kSpeechCutBytes;
        // Keep a two-byte character whole: its lead byte may not end a line.
        if (line.size() > cut && OpensPair(line, cut - 1)) ++cut;
        if (line.size() > cut) {
          rest.insert(0, line, cut, std::string::npos);
          line.resize(cut);
        }
        break;
      }
      if (width > kSpeechLineLimit) break;
    }
    list.push_back(std::move(line));
    if (list.size() >= kSpeechMaxLines || rest.empty()) break;
  }
}
