/*
 * Draws what floats about the characters: names with guilds, animated titles, markers, booth
 * titles, guide arrows and speech. PaintNames picks one guide target, then hands the characters
 * near the view's centre to a NamePass, which chooses captions by race, hover and the automation
 * settings and draws through TNamePainter. Title colours and ribbon brightness depend only on a
 * clock step carried in the view, so one pass moves in unison. If a name option is on and the
 * points fall short, the pass stops at that character, and neither its speech nor anything of the
 * later ones is drawn.
 */
#include "world/char_names.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "engine/client_state.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "platform/ascii_text.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "shell/automation_settings.h"
#include "world/char_class.h"
#include "world/char_list.h"
#include "world/guide_names.h"

namespace {

// Channels run from 0 to 31. They are signed ints because blending subtracts one colour from
// another and may go below zero on the way.
struct Rgb5 {
  int32_t r, g, b;
};

// One line per title number, in the order of kTitleNames. AnimatedTitleColor runs through the
// three colours in a ring, and DrawPlate takes the middle one as the ribbon's hue.
constexpr Rgb5 kTitlePalette[11][3] = {
    {{31, 31, 31}, {31, 31, 31}, {31, 31, 31}},  // no title
    {{31, 12, 12}, {31, 3, 3}, {16, 0, 0}},
    {{31, 31, 10}, {31, 28, 4}, {22, 15, 2}},
    {{12, 26, 31}, {4, 8, 31}, {2, 2, 18}},
    {{14, 31, 14}, {3, 31, 3}, {0, 16, 0}},
    {{31, 31, 31}, {16, 16, 16}, {5, 5, 5}},
    {{27, 13, 31}, {17, 4, 31}, {8, 0, 18}},
    {{31, 18, 25}, {31, 8, 18}, {18, 2, 10}},
    {{24, 16, 8}, {17, 10, 4}, {10, 5, 1}},
    {{31, 4, 4}, {22, 0, 0}, {10, 0, 0}},
    {{14, 31, 31}, {10, 29, 31}, {6, 24, 31}},
};

constexpr const char* kTitleNames[11] = {
    "",       "원보상",   "금빛귀인", "Orvane마스터", "폐관수련", "독거노인",
    "비무귀재", "연화선인", "광부장인", "학살자",     "허공답보",
};

// This title gets a pulsing outline in place of a ribbon.
constexpr int32_t kPulseTitle = 10;
// Title 9 has no style of its own and borrows the ribbon of style 8.
constexpr int32_t kPlateStyles = 8, kPlateWidths = 6, kPlatePhases = 10;
constexpr int32_t kDead = 3;  // posture
constexpr uint16_t kPinkName = 16354, kPurpleName = 22464;  // shown white under the mouse

Rgb5 Unpack(uint16_t c) { return {(c >> 10) & 31, (c >> 5) & 31, c & 31}; }

// The length of the character that starts at `at` (a lead byte at the very
// end stands alone).
size_t CharLength(std::string_view text, size_t at) {
  // Titles are coloured and measured character by character, so a two-byte character must be
  // stepped over whole or its halves would be drawn apart.
  return uint8_t(text[at]) >= 0x80 && at + 1 < text.size() ? 2 : 1;
}

// The ribbon: a framed band with swallow-tail ends, brightest along its
// middle row, in the style's hue scaled by the phase's brightness.
TKwImage DrawPlate(int32_t style, int32_t width, int32_t phase) {
  // The style indexes the palette unchecked; TitlePlate has tested all three arguments before it
  // calls. Widths 1 to 6 give ribbons of 42 to 112 pixels.
  const Rgb5 hue = kTitlePalette[style][1];
  const int32_t w = 28 + 14 * width, h = 16, tail = 5;
  TKwImage plate;
  plate.SetExactSize(w, h);
  plate.Clear(0);
  plate.TransparentColor = 0;
  const int32_t bright = 4 + phase;  // of 13
  auto shade = [&](int32_t percent) {
    // Phase 0 gives 4/13 of the hue and phase 9 all of it: a channel of 31 at 100 percent becomes
    // 9 at phase 0 and 31 at phase 9.
    auto ch = [&](int32_t v) { return std::min(31, v * bright * percent / (13 * 100)); };
    const uint16_t c = KwRGB(ch(hue.r), ch(hue.g), ch(hue.b));
    // Colour 0 is the transparent one, so a shade that comes out black is nudged to the darkest
    // blue to avoid a hole in the ribbon.
    return c == 0 ? KwRGB(0, 0, 1) : c;
  };
  for (int32_t y = 1; y < h - 1; ++y) {
    const int32_t fromMiddle = std::abs(2 * y - (h - 1));
    // The tails cut inward toward the middle row.
    const int32_t inset = tail - (tail * (h - 1 - fromMiddle)) / (h - 1);
    // On row 1 the inset is 5 and the band starts at x = 0; on row 7 the inset is 1 and it starts
    // at x = 4. That difference makes the notch, and the right end mirrors it.
    const int32_t left = std::max(0, tail - inset), right = w - 1 - left;
    const bool edge = y == 1 || y == h - 2;
    for (int32_t x = left; x <= right; ++x) {
      const bool frame = edge || x == left || x == right;
      // The frame has full strength. Inside, row 2 gets 47 percent and the middle rows 72.
      plate.SetPixel(x, y, shade(frame ? 100 : 35 + 40 * (h - fromMiddle) / h));
    }
  }
  // Cropping comes first because the offsets halve the size that is left, which centres the ribbon
  // on the point it is drawn at.
  plate.CropToContent();
  plate.Px = -plate.Width / 2;
  plate.Py = -plate.Height / 2;
  return plate;
}

}  // namespace

const std::string& TitleText(int32_t title) {
  return platform::CpText(title >= 1 && title <= 10 ? kTitleNames[title] : "");
}

uint64_t TTitleClock::Step(uint32_t nowMs) {
  if (!FStarted) {
    FStarted = true;
    FTotalMs = nowMs;
  } else {
    // The unsigned 32-bit difference stays right when the millisecond counter wraps: from
    // 4294967290 to 10 it adds 16. The 64-bit total itself goes on growing, so the animation does
    // not jump.
    FTotalMs += uint32_t(nowMs - FLastMs);
  }
  FLastMs = nowMs;
  return FTotalMs / 35;
}

// All callers share this clock. An extra call does not speed it up, since only the time passed
// since the last call is added.
uint64_t TitleClockStep() {
  static TTitleClock clock;
  return clock.Step(platform::NowMs());
}

// Rises from 0 to 31 over 32 steps and falls back to 0 over the next 32. Steps 31 and 32 both give
// 31, and step 63 gives 0.
int32_t TitleTriangle(uint64_t step) {
  const int32_t m = int32_t(step % 64);
  return (step / 32) % 2 == 0 ? m : 63 - m;
}

// A cycle of 96 steps, 32 for each pair of neighbouring colours. For title 1 at phase 40 the pair
// is (31, 3, 3) to (16, 0, 0) with f = 8, giving (28, 3, 3). At f = 31 the second colour is
// reached exactly, so the next pair starts without a jump. A negative offset counts as 0.
uint16_t AnimatedTitleColor(int32_t title, uint64_t step, int32_t offset) {
  const int32_t t = title >= 1 && title <= 10 ? title : 0;
  const int32_t phase = int32_t((step + uint64_t(std::max(0, offset))) % 96);
  const Rgb5 a = kTitlePalette[t][phase / 32], b = kTitlePalette[t][(phase / 32 + 1) % 3];
  const int32_t f = phase % 32;
  return KwRGB(a.r + (b.r - a.r) * f / 31, a.g + (b.g - a.g) * f / 31, a.b + (b.b - a.b) * f / 31);
}

uint16_t TitlePulseColor(uint64_t step) {
  const Rgb5 c = Unpack(AnimatedTitleColor(kPulseTitle, step, 0));
  // The factor swings between 18 and 31 of 31; the cap is needed because the triangle's peak would
  // give 33.
  const int32_t m = std::min(31, TitleTriangle(step) / 2 + 18);
  return KwRGB(c.r * m / 31, c.g * m / 31, c.b * m / 31);
}

std::string TitlePlateName(int32_t style, int32_t width, int32_t phase) {
  return "TBL_" + std::to_string(style) + "_" + std::to_string(width) + "_" + std::to_string(phase);
}

// Builds a ribbon when it is first asked for and keeps it; the table owns it, so callers must not
// delete it. Out-of-range arguments give null and never reach the index, whose largest value, for
// 8, 6, 9, is 479 of 480 slots.
const TKwImage* TitlePlate(int32_t style, int32_t width, int32_t phase) {
  if (style < 1 || style > kPlateStyles || width < 1 || width > kPlateWidths || phase < 0 ||
      phase >= kPlatePhases)
    return nullptr;
  static std::array<std::unique_ptr<TKwImage>, kPlateStyles * kPlateWidths * kPlatePhases> plates;
  auto& slot = plates[size_t(((style - 1) * kPlateWidths + (width - 1)) * kPlatePhases + phase)];
  if (!slot) slot = std::make_unique<TKwImage>(DrawPlate(style, width, phase));
  return slot.get();
}

// A two-byte character counts as two units and a one-byte character as one, so four two-byte
// characters give 8.
int32_t TextHalfWidthUnits(std::string_view text) {
  int32_t units = 0;
  for (size_t i = 0; i < text.size(); i += CharLength(text, i)) units += CharLength(text, i);
  return units;
}

// ---------------------------------------------------------------- painter

int32_t TNamePainter::ScreenX(int32_t worldX) const { return FScreen ? FScreen->ScreenX(worldX) : worldX; }
int32_t TNamePainter::ScreenY(int32_t worldY) const { return FScreen ? FScreen->ScreenY(worldY) : worldY; }
// Captions and images take world positions. With no screen every drawing method does nothing, and
// ScreenX and ScreenY return the position unchanged.
void TNamePainter::Caption(int32_t x, int32_t y, std::string_view text, uint16_t colour) {
  if (FScreen) FScreen->DrawCaption(x, y, text, colour);
}
void TNamePainter::Image(const TKwImage* image, int32_t x, int32_t y) {
  if (FScreen) FScreen->DrawImage(image, x, y);
}
void TNamePainter::ImageAdd(const TKwImage* image, int32_t x, int32_t y) {
  if (FScreen) FScreen->DrawImageAdd(image, x, y);
}
// Takes screen positions, unlike Caption, so the caller must convert with ScreenX and ScreenY
// first.
void TNamePainter::Text(int32_t sx, int32_t sy, std::string_view text, uint16_t colour) {
  if (FScreen) KwTextOut(&FScreen->BackBuffer, sx, sy, colour, text);
}
int32_t TNamePainter::TextWidth(std::string_view text) const { return KwTextWidth(text); }
void TNamePainter::LiveMarker(int32_t x, int32_t y, uint16_t colour) {
  if (FScreen) FScreen->DrawFrame40x80(x, y, colour);
}
void TNamePainter::DeadMarker(int32_t x, int32_t y, uint16_t colour) {
  if (FScreen) FScreen->DrawFrame160(x, y, colour);
}
void TNamePainter::TextBox(int32_t x, const TSpeechLines& lines, int32_t y) {
  if (FScreen) FScreen->DrawTextBox(x, lines, y);
}
void TNamePainter::FloatingTexts(int32_t x, const TFloatingTextList& lines, int32_t style, int32_t y) {
  if (FScreen) FScreen->DrawFloatingTexts(x, lines, 0, style, y);
}
// PaintScene has already drawn these two effects; they are drawn again so that a title does not
// cover them.
void TNamePainter::TopEffects(const TCharClass& c) {
  if (!FScreen) return;
  c.ThirdEffect.Draw(*FScreen, c.PixelX, c.PixelY, c.Direction);
  c.MagicEffect.Draw(*FScreen, c.PixelX, c.PixelY, c.Direction);
}
const TKwImage* TNamePainter::NameIcon(int32_t n) const {
  return FScreen && FScreen->SetsLib.Count() > n ? FScreen->SetsLib.Images(n) : nullptr;
}

// ---------------------------------------------------------------- the pass

namespace {

constexpr int32_t kRangeX = 23, kRangeY = 20;
constexpr int32_t kRaceHuman = 1, kRaceMonster = 3, kRaceNpc = 4;

// The view points into the character's own string and is good only while that string is unchanged.
std::string_view GuideKeyName(const TCharClass& c) { return c.Alias.empty() ? c.Name : c.Alias; }

bool IsDead(const TCharClass& c) { return c.Feature.Posture == kDead; }

// Into a buffer the pass keeps, so that a frame makes no new strings.
const std::string& NameLabel(std::string& label, std::string_view displayName, const std::string& guild) {
  // The returned reference is the buffer itself, so the next call overwrites the label.
  label.assign(displayName);
  if (!guild.empty()) label.append(",").append(guild);
  return label;
}

class NamePass {
 public:
  // Painter and view are kept by reference and must outlive the pass.
  NamePass(TNamePainter& p, const TNamePassView& v)
      : p_(p), v_(v), white_(KwRGB(31, 31, 31)), enough_(v.CertificationPoints >= kShowItemNamesPoints) {}

  // False when the pass ends here.
  bool Character(TCharClass& c, int32_t guideTarget) {
    // A player who is hovered while all names are shown goes through both branches of Player;
    // these flags keep the title and the count from being drawn twice.
    titleDone_ = countDone_ = false;
    // A character with another display mode loses its name and arrow but still speaks.
    if (c.Feature.DisplayMode == 0) {
      if (GuideNamesActive && c.Feature.Race != kRaceHuman && !IsDead(c) && c.Id == guideTarget) Guide(c);
      const uint8_t race = c.Feature.Race;
      if (race == kRaceMonster && !Monster(c)) return false;
      if (race == kRaceNpc && !Npc(c)) return false;
      if (race == kRaceHuman && !Player(c)) return false;
    }
    Speech(c);
    return true;
  }

 private:
  bool Hovered(const TCharClass& c) const { return c.Id != 0 && c.Id == HoverCharId; }
  // A NameColor of 0 means that none is set.
  uint16_t NameColorOr(const TCharClass& c, uint16_t fallback) const {
    return c.Feature.NameColor != 0 ? uint16_t(c.Feature.NameColor) : fallback;
  }

  void Guide(const TCharClass& c) {
    const TKwImage* arrow = GuideArrowImage();
    p_.Image(arrow, c.PixelX, c.PixelY);
    const std::string label = GuideLabel(GuideKeyName(c));
    if (!platform::TrimBlanks(label).empty())
      p_.Caption(c.PixelX, c.PixelY - (arrow ? 78 : 70), label, KwRGB(31, 31, 0));
  }

  bool Monster(const TCharClass& c) {
    const bool hovered = Hovered(c);
    const std::string& label = NameLabel(label_, c.Name, c.Guild);
    // Drawn before the points test, so hovering works without points. With the option on, the
    // second caption lands on the same spot and covers this one.
    if (hovered) p_.Caption(c.PixelX, c.PixelY, label, NameColorOr(c, white_));
    if (AutomationSettings.KwCheckBox_ShowMonster) {
      if (!enough_) return false;
      p_.Caption(c.PixelX, c.PixelY, label, NameColorOr(c, hovered ? HoverNameColor : white_));
    }
    return true;
  }

  // Works as Monster does but ignores NameColor.
  bool Npc(const TCharClass& c) {
    const bool hovered = Hovered(c);
    const std::string& label = NameLabel(label_, c.Name, c.Guild);
    if (hovered) p_.Caption(c.PixelX, c.PixelY, label, white_);
    if (AutomationSettings.KwCheckBox_ShowNpc) {
      if (!enough_) return false;
      p_.Caption(c.PixelX, c.PixelY, label, hovered ? HoverNameColor : ColorToKwColor(0xFFFF10));
    }
    return true;
  }

  bool Player(TCharClass& c) {
    const int32_t px = c.PixelX, py = c.PixelY;
    const size_t semi = c.Name.find(';');
    const std::string_view name(c.Name);
    // A name such as "abc;?" splits into the shown part "abc" and the suffix "?", which picks the
    // icon. Without a semicolon, substr runs to the end and the suffix stays empty.
    const std::string_view display = name.substr(0, semi);
    const std::string_view suffix = semi == std::string::npos ? std::string_view{} : name.substr(semi + 1);
    const std::string& label = NameLabel(label_, display, c.Guild);
    const bool hovered = Hovered(c);
    const bool boothOpen = c.BoothOpen != 0;
    const TAutomationSettings& o = AutomationSettings;
    auto icon = [&] {
      if (suffix.empty() || c.Feature.Title >= 1) return;
      // The icon must clear the longer of name and guild: with 8 and 5 bytes it is placed 36
      // pixels left of the character.
      const int32_t longest = int32_t(std::max(display.size(), c.Guild.size()));
      p_.Image(p_.NameIcon(suffix == "?" ? 2 : 0), px - (2 * longest + 20), py - 17);
    };
    if (hovered) {
      icon();
      TitlePlate(c);
      p_.Caption(px, py, label, NameColorOr(c, white_));
      Count(c);
      if (!boothOpen) {
        if (o.Checkskin) LiveMarker(c);
        if (o.checkwfsdie) DeadMarker(c);
      }
    }
    if (boothOpen) {
      const TKwImage* sign = v_.SaleSign;
      // The booth's title is centred on the sale sign, 8 pixels below its middle. With no usable
      // sign it goes 32 pixels below the character's position.
      if (sign && !sign->IsEmpty())
        p_.Caption(px + sign->Px + sign->Width / 2, py + sign->Py + sign->Height / 2 + 8, c.BoothTitle, white_);
      else
        p_.Caption(px, py + 32, c.BoothTitle, white_);
    } else if (o.Checkallskin) {
      if (o.Checkskin) LiveMarker(c);
      if (o.checkwfsdie) DeadMarker(c);
    }
    if (o.KwCheckBox_ShowPlayer) {
      icon();
      if (!enough_) return false;
      uint16_t colour;
      if (hovered) {
        const uint16_t own = c.Feature.NameColor;
        // Names in these two colours turn white under the mouse, where others take HoverNameColor.
        colour = own == kPinkName || own == kPurpleName ? white_ : HoverNameColor;
        if (!boothOpen && o.Checkskin) LiveMarker(c);
      } else {
        colour = NameColorOr(c, white_);
      }
      // Does nothing if the hover branch has drawn the title already. It comes before the caption
      // so that the name lies over the effects TitlePlate redraws.
      TitlePlate(c);
      p_.Caption(px, py, label, colour);
      Count(c);
      if (!boothOpen && o.Checkallskin) LiveMarker(c);
    }
    return true;
  }

  uint16_t MarkerColour(const TCharClass& c) const {
    const uint8_t m = c.Feature.MarkerColor, dye = c.Feature.Layers[0].Dye;
    // The dye counts only while MarkerColor is 0; with a MarkerColor of 1, a dye of 9 still gives
    // white.
    return m == 2 || (m == 0 && (dye == 9 || dye == 133)) ? KwRGB(31, 0, 0) : white_;
  }
  // LiveMarker and DeadMarker test opposite states, so callers may ask for both and get one.
  void LiveMarker(const TCharClass& c) {
    if (!IsDead(c)) p_.LiveMarker(c.PixelX, c.PixelY, MarkerColour(c));
  }
  void DeadMarker(const TCharClass& c) {
    if (IsDead(c)) p_.DeadMarker(c.PixelX, c.PixelY, MarkerColour(c));
  }

  void Count(const TCharClass& c) {
    if (countDone_ || c.Feature.Race != kRaceHuman || c.Feature.CountValue == 0) return;
    countDone_ = true;
    char text[32];
    std::snprintf(text, sizeof text, "[%d/150]", int(c.Feature.CountValue));
    p_.Caption(c.PixelX, c.PixelY + 72, text, c.Feature.MarkerColor == 2 ? KwRGB(31, 0, 0) : white_);
  }

  void TitlePlate(const TCharClass& c) {
    if (titleDone_) return;
    titleDone_ = true;
    const int32_t title = c.TitleNumber();
    if (title == 0) return;
    const std::string& text = TitleText(title);
    const uint64_t step = v_.TitleStep;
    const int32_t v = TitleTriangle(step);
    const int32_t w = p_.TextWidth(text);
    // Text is placed in screen pixels and starts half its width to the left; the ribbon below
    // takes the world position instead.
    const int32_t x0 = p_.ScreenX(c.PixelX) - w / 2, y0 = p_.ScreenY(c.PixelY);
    if (title == kPulseTitle) {
      const uint16_t pulse = TitlePulseColor(step), moving = AnimatedTitleColor(title, step, 0);
      // Outer layers come first: the pulsing copies lie two pixels out, and the black outline and
      // the letters later cover their inner part.
      for (auto [dx, dy] : {std::pair{-2, -51}, {2, -51}, {0, -53}, {0, -49}}) p_.Text(x0 + dx, y0 + dy, text, pulse);
      p_.Text(x0 - 1, y0 - 52, text, moving);
      p_.Text(x0 + 1, y0 - 50, text, moving);
    } else {
      // Eight units give width 4, a ribbon of 84 pixels before cropping.
      const int32_t width = std::clamp((TextHalfWidthUnits(text) + 1) / 2, 1, kPlateWidths);
      const int32_t phase = std::min(9, v * 9 / 31);
      p_.ImageAdd(::TitlePlate(std::min(title, kPlateStyles), width, phase), c.PixelX, c.PixelY - 46);
    }
    const uint16_t black = KwRGB(0, 0, 0);
    for (auto [dx, dy] : {std::pair{-1, -51}, {1, -51}, {0, -52}, {0, -50}}) p_.Text(x0 + dx, y0 + dy, text, black);
    p_.Text(x0 + 1, y0 - 50, text, KwRGB(3, 3, 3));
    int32_t x = x0, index = 0;
    for (size_t i = 0; i < text.size(); ++index) {
      const size_t n = CharLength(text, i);
      const std::string_view ch = std::string_view(text).substr(i, n);
      // Each letter runs 10 steps ahead of the one before it, so the colours travel along the
      // word; title 10 keeps one colour throughout.
      const uint16_t colour = AnimatedTitleColor(title, step, title == kPulseTitle ? 0 : 10 * index);
      p_.Text(x, y0 - 51, ch, colour);
      // The second copy, one pixel to the right, thickens the letter.
      p_.Text(x + 1, y0 - 51, ch, colour);
      x += p_.TextWidth(ch);
      i += n;
    }
    p_.TopEffects(c);
  }

  void Speech(const TCharClass& c) {
    const int32_t px = c.PixelX, py = c.PixelY;
    p_.TextBox(px, c.MagicLines, py - 3);
    // Spoken lines move up to make room for the magic lines below them: two magic lines lift them
    // by 33 pixels.
    const int32_t g = c.MagicLines.empty() ? 0 : 14 * int32_t(c.MagicLines.size()) + 5;
    p_.TextBox(px, c.SayLines, py - 3 - g);
    p_.FloatingTexts(px - 6, c.FloatLines1, 0, py - c.FloatRise1 - 12);
    p_.FloatingTexts(px - 4, c.FloatLines2, 1, py - c.FloatRise2 + 2);
  }

  TNamePainter& p_;
  const TNamePassView& v_;
  const uint16_t white_;
  const bool enough_;
  bool titleDone_ = false, countDone_ = false;
  std::string label_;
};

}  // namespace

// A challenge target wins over any guide, even with guides off. Otherwise the nearest living,
// shown non-human with a guide name is taken, and 0 means there is none.
int32_t TCharDataListclass::GuideTargetId(int32_t challengeTargetId) const {
  if (challengeTargetId != 0) return challengeTargetId;
  if (!GuideNamesActive) return 0;
  const TCharClass* own = OwnCharId != 0 ? Get(OwnCharId) : nullptr;
  // If the own character is not in the list, distances are measured from the middle of its last
  // known cell.
  const int64_t ox = own ? own->PixelX : int64_t(OwnCharX) * 32 + 16;
  const int64_t oy = own ? own->PixelY : int64_t(OwnCharY) * 24 + 12;
  int32_t best = 0;
  // A negative value marks that nothing is found yet, since 0 is a real distance.
  int64_t bestDistance = -1;
  for (const auto& c : list) {
    if (c->Feature.Race == kRaceHuman || c->Feature.DisplayMode != 0 || IsDead(*c)) continue;
    if (!IsGuideName(GuideKeyName(*c))) continue;
    const int64_t dx = c->PixelX - ox, dy = c->PixelY - oy, d = dx * dx + dy * dy;
    // The strict comparison keeps the earlier entry when two are equally near.
    if (bestDistance < 0 || d < bestDistance) {
      best = c->Id;
      bestDistance = d;
    }
  }
  return best;
}

void TCharDataListclass::PaintNames(TNamePainter& painter, const TNamePassView& view) {
  // The target is chosen from the whole list, so it may lie outside the range below and then gets
  // no arrow.
  const int32_t target = GuideTargetId(view.ChallengeTargetId);
  NamePass pass(painter, view);
  for (const auto& c : list) {
    if (c->X < view.CenterX - kRangeX || c->X > view.CenterX + kRangeX || c->Y < view.CenterY - kRangeY ||
        c->Y > view.CenterY + kRangeY)
      continue;
    // The automation tools' name options end the pass below their points.
    if (!pass.Character(*c, target)) return;
  }
}
