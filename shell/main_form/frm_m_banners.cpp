// The chat overlay, the loading and auto-hunt banners, the dungeon chooser
// and the area effects, painted by the main form into the back buffer.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "character/frm_bottom.h"
#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/ascii_text.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/input_event.h"
#include "platform/paths.h"
#include "platform/presenter.h"
#include "shell/area_effects.h"
#include "shell/automation_settings.h"
#include "shell/main_form/frm_game_tools_new.h"
#include "shell/main_form/banners.h"
#include "shell/main_form/frame_back_buffer.h"
#include "shell/main_form/frm_m.h"
#include "world/back_screen.h"

std::string LoadingText;
uint32_t LoadingEndTick = 0;
int32_t IntroId = 0;
std::string IntroName, IntroDesc;
uint8_t IntroLoaded = 0;
uint8_t DungeonChoiceOpen = 0, DungeonChoiceKind = 0;
uint32_t DungeonChoiceEndTick = 0;
int32_t DungeonChoiceHover = 0;
int32_t AreaPhase = 0;

namespace {

using platform::CpText;

uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return ColorToRGB555(r | g << 8 | b << 16); }

// The millisecond clock's distance past a deadline, across its wrap.
bool Reached(uint32_t deadline) { return int32_t(platform::NowMs() - deadline) >= 0; }

std::string Dots() { return std::string((platform::NowMs() / 500) % 5, '.'); }

// A text twice: black two pixels down and right, then in its colour.
void Shadowed(TKwFontClass& font, TKwImage* img, int x, int y, uint16_t color, const std::string& text) {
  font.TextOut(img, x + 2, y + 2, 0, text);
  font.TextOut(img, x, y, color, text);
}

// The loading text and its dots at (x, y).
void TextWithDots(TKwFontClass& font, TKwImage* img, int x, int y, const std::string& text, const std::string& dots) {
  const int c = font.TextWidth(text);
  font.TextOut(img, x + 2, y + 2, 0, text);
  font.TextOut(img, x + c + 2, y + 2, 0, dots);
  const uint16_t white = Rgb(255, 255, 255);
  font.TextOut(img, x, y, white, text);
  font.TextOut(img, x + c, y, white, dots);
}

// The automation window exists and its automatic hunting is on.
bool AutoHuntOn() { return FrmGameToolsNew && AutomationSettings.KwCheckBox_target3; }

struct Rgb5 {
  int32_t r, g, b;
};

}  // namespace

// ---- Loading banner and map intro ------------------------------------------

void SetLoadingText(const std::string& text, uint32_t durationMs) {
  LoadingText = std::string(platform::TrimBlanks(text));
  if (LoadingText.empty()) LoadingText = "Loading";
  LoadingEndTick = platform::NowMs() + durationMs;
}

void ClearLoadingText() {
  LoadingText.clear();
  IntroName.clear();
  IntroDesc.clear();
  LoadingEndTick = 0;
  IntroLoaded = 0;
}

std::string MapIntroName(int32_t id) {
  static const char* kNames[] = {"협객촌", "선비촌", "중앙시장", "초보마을", "돌피하기", "여우굴", "광산", "태극검문", "본관"};
  return id >= 201 && id <= 209 ? CpText(kNames[id - 201]) : std::string();
}

std::string MapIntroDescription(int32_t id) {
  static const char* kTexts[] = {
      "협객 유저들의 진영 입니다.",
      "선비 유저들의 진영 입니다.",
      "유저들이 가장 많이 모이는곳 입니다.",
      "안전지역으로 심법 전용 수련터가 존재합니다.",
      "매일 진행되는 돌피하기에서 기록을 세워보세요!",
      "사랑녀는 요화의 꼬리를 잘라 본인에게 이식했습니다.",
      "광산은 총 6층으로 구성되어 있습니다.",
      "태극검문의 내부 다리는 보법 수련 6성5갑 이상 만 건널 수 있습니다.",
      "본관의 화왕은 \"경신무흔\"을 가지고 있습니다.",
  };
  return id >= 201 && id <= 209 ? CpText(kTexts[id - 201]) : std::string();
}

int32_t PickMapIntroId() { return int32_t(platform::NowMs() % 9u) + 201; }

void LoadMapIntro(TKwImage* image, int32_t id) {
  IntroId = id;
  IntroName = MapIntroName(id);
  IntroDesc = MapIntroDescription(id);
  IntroLoaded = 0;
  if (!image || id < 0) return;
  const std::string name = ".\\UI\\mapintro_" + std::to_string(id) + ".bmp";
  if (!platform::PathExists(name)) return;
  // A picture that does not read is a failed load, as a raised one is.
  bool ok = false;
  try {
    ok = image->LoadFromFile(name) && !image->IsEmpty();
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    IntroName.clear();
    IntroDesc.clear();
    return;
  }
  image->TransparentColor = 0xFFFFFFFFu;  // no pixel is keyed
  IntroLoaded = 1;
}

std::string DungeonChoiceTitle(int32_t kind) {
  static const char* kTitles[] = {"여우굴 입장 선택",     "왕릉1층 입장 선택",   "태극검문 입장 선택",  "극락사 입장 선택",
                                  "북해설원 입장 선택",   "동해늪지대 입장 선택", "황금사막 입장 선택"};
  return CpText(kind >= 1 && kind <= 7 ? kTitles[kind - 1] : "던전 입장 선택");
}

// ---- Area effects ----------------------------------------------------------

void BlendPixel(TKwImage& image, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t w) {
  if (image.Bits.empty() || x < 0 || y < 0 || x >= image.Width || y >= image.Height) return;
  uint16_t& p = image.Row(y)[x];
  const int32_t pr = (p >> 10) & 31, pg = (p >> 5) & 31, pb = p & 31;
  p = MakeRGB555((pr * (4 - w) + r * w) / 4, (pg * (4 - w) + g * w) / 4, (pb * (4 - w) + b * w) / 4);
}

namespace {

// Blends a run of pixels toward one 5-bit target with one weight, as
// BlendPixel does each of them; eight at a time where the machine can.
void BlendRun(uint16_t* d, int32_t n, int32_t R, int32_t G, int32_t B, int32_t w) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i keep = _mm_set1_epi16(int16_t(4 - w));
  const __m128i tr = _mm_set1_epi16(int16_t(R * w)), tg = _mm_set1_epi16(int16_t(G * w)),
                tb = _mm_set1_epi16(int16_t(B * w));
  const __m128i m31 = _mm_set1_epi16(31);
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    __m128i r = _mm_and_si128(_mm_srli_epi16(v, 10), m31);
    __m128i g = _mm_and_si128(_mm_srli_epi16(v, 5), m31);
    __m128i b = _mm_and_si128(v, m31);
    r = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(r, keep), tr), 2);
    g = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(g, keep), tg), 2);
    b = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(b, keep), tb), 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 10), _mm_slli_epi16(g, 5)), b));
  }
#endif
  for (; i < n; ++i) {
    const int32_t p = d[i];
    d[i] = uint16_t((((p >> 10 & 31) * (4 - w) + R * w) / 4) << 10 | (((p >> 5 & 31) * (4 - w) + G * w) / 4) << 5 |
                    ((p & 31) * (4 - w) + B * w) / 4);
  }
}

// The blend of one cell's rows toward one target: `inner` inside, `rim`
// on the two pixels at each end of a row. Made once per cell.
struct TRowBlend {
  Rgb5 c;
  int32_t inner, rim;
#if defined(__SSE2__)
  __m128i keepIn, keepRim, rIn, rRim, gIn, gRim, bIn, bRim;
#endif
  TRowBlend(const Rgb5& colour, int32_t innerW, int32_t rimW) : c(colour), inner(innerW), rim(rimW) {
#if defined(__SSE2__)
    keepIn = _mm_set1_epi16(int16_t(4 - inner)), keepRim = _mm_set1_epi16(int16_t(4 - rim));
    rIn = _mm_set1_epi16(int16_t(c.r * inner)), rRim = _mm_set1_epi16(int16_t(c.r * rim));
    gIn = _mm_set1_epi16(int16_t(c.g * inner)), gRim = _mm_set1_epi16(int16_t(c.g * rim));
    bIn = _mm_set1_epi16(int16_t(c.b * inner)), bRim = _mm_set1_epi16(int16_t(c.b * rim));
#endif
  }
};

// One row of a diamond, [s, e], clipped to the picture; one pass, eight
// pixels at a time (the last, partial eight masked) where the machine can.
// `flat` rows have one weight throughout.
void BlendDiamondRow(uint16_t* row, int32_t width, int32_t s, int32_t e, const TRowBlend& k, bool flat) {
  const int32_t a = std::max(s, 0), b = std::min(e, width - 1);
  int32_t x = a;
#if defined(__SSE2__)
  const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  const __m128i rimLo = _mm_set1_epi16(int16_t(flat ? -32768 : s + 2)), rimHi = _mm_set1_epi16(int16_t(flat ? 32767 : e - 2));
  const __m128i end = _mm_set1_epi16(int16_t(b + 1));
  const __m128i m31 = _mm_set1_epi16(31);
  auto pick = [](__m128i m, __m128i yes, __m128i no) { return _mm_or_si128(_mm_and_si128(m, yes), _mm_andnot_si128(m, no)); };
  // Pixel positions stay far inside 16 bits: the picture is at most 1024 wide.
  for (; x <= b && x + 8 <= width; x += 8) {
    const __m128i idx = _mm_add_epi16(_mm_set1_epi16(int16_t(x)), lanes);
    const __m128i isRim =
        flat ? _mm_setzero_si128() : _mm_or_si128(_mm_cmplt_epi16(idx, rimLo), _mm_cmpgt_epi16(idx, rimHi));
    const __m128i live = _mm_cmplt_epi16(idx, end);
    const __m128i keep = pick(isRim, k.keepRim, k.keepIn);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    __m128i r = _mm_and_si128(_mm_srli_epi16(v, 10), m31);
    __m128i g = _mm_and_si128(_mm_srli_epi16(v, 5), m31);
    __m128i bl = _mm_and_si128(v, m31);
    r = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(r, keep), pick(isRim, k.rRim, k.rIn)), 2);
    g = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(g, keep), pick(isRim, k.gRim, k.gIn)), 2);
    bl = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(bl, keep), pick(isRim, k.bRim, k.bIn)), 2);
    const __m128i out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 10), _mm_slli_epi16(g, 5)), bl);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), pick(live, out, v));
  }
#endif
  for (; x <= b; ++x) {
    const int32_t w = !flat && (x < s + 2 || x > e - 2) ? k.rim : k.inner;
    BlendRun(row + x, 1, k.c.r, k.c.g, k.c.b, w);
  }
}

// Pixels x0 .. x1 of row y toward one target, clipped to the picture.
void BlendSpan(TKwImage& img, int32_t y, int32_t x0, int32_t x1, const Rgb5& c, int32_t w) {
  BlendDiamondRow(img.Row(y), img.Width, x0, x1, TRowBlend(c, w, w), true);
}

}  // namespace

// The diamond of 25 rows: a red or blue cell has one target per row and
// goes by runs; the sparkling and twinkling tints choose per pixel.
void DrawAreaEffectTile(TBackScreen& screen, int32_t x, int32_t y, AreaTint tint, uint8_t style, bool flame) {
  TKwImage& img = screen.BackBuffer;
  if (img.Bits.empty()) return;
  const int32_t P = AreaPhase;
  const int64_t tick = GameTick;
  const int32_t sx = screen.ViewWidth / 2 + 32 * x + 16 - screen.CameraX;
  const int32_t sy = screen.ViewHeight / 2 + 24 * y + 12 - screen.CameraY;
  // The red and blue cells' two blends: style 2 is 3 throughout; else 1
  // inside (blue at least 2) and 2 on the rim.
  const int32_t minW = tint == AreaTint::Blue ? 2 : 1;
  const int32_t innerW = style == 2 ? 3 : std::max(1, minW), rimW = style == 2 ? 3 : 2;
  const Rgb5 flatColour = tint == AreaTint::Red ? Rgb5{31, P + 2, 1} : Rgb5{1, P + 12, 31};
  const TRowBlend solid(flatColour, innerW, rimW), rimOnly(flatColour, rimW, rimW);
  for (int32_t i = -12; i <= 12; ++i) {
    const int32_t row = sy + i;
    if (row < 0 || row >= img.Height) continue;
    const int32_t g = (12 - std::abs(i)) * 16 / 12;
    auto weight = [&](int32_t j) {
      int32_t w = std::abs(j) < g - 1 && std::abs(i) <= 10 ? 1 : 2;
      return style == 2 ? 3 : w;
    };
    if (tint == AreaTint::Red || tint == AreaTint::Blue) {
      // Rows more than 10 from the middle and rows of fewer than 5 pixels
      // are rim all through.
      const bool flat = std::abs(i) > 10 || g < 2 || solid.inner == solid.rim;
      BlendDiamondRow(img.Row(row), img.Width, sx - g, sx + g, flat ? rimOnly : solid, flat);
      continue;
    }
    for (int32_t j = -g; j <= g; ++j) {
      int32_t w = std::max(weight(j), 2);
      Rgb5 c;
      if (tint == AreaTint::PaleBlue) {
        w = weight(j);
        c = {11, P + 22, 31};
        const int64_t t = std::llabs(int64_t(5 * x + j) * 3 + int64_t(7 * y + i) * 5) % 29;
        if (t <= 1) {
          c = {24, 30, 31};
          w = std::max(w, 2);
        } else if (t >= 27) {
          c = {5, P + 17, 27};
        }
      } else {
        c = {P + 22, 2, 28};
        const int64_t t = std::llabs(tick / 7 + int64_t(7 * x + j) * 3 + int64_t(11 * y + i) * 5) % 23;
        if (t <= 3) c = {14, 4, 22};
        else if (t >= 20) c = {28, 1, 31};
      }
      BlendPixel(img, sx + j, row, c.r, c.g, c.b, w);
    }
  }
  if (!flame) return;
  const int32_t h = int32_t(std::llabs(tick / 3 + 7 * int64_t(x) + 11 * int64_t(y)) % 5) + 7;
  const int32_t ox = int32_t(std::llabs(3 * int64_t(x) + 5 * int64_t(y)) % 7) - 3;
  for (int32_t k = 0; k <= h; ++k) {
    const int32_t q = 3 - (3 * k) / (h + 1);
    const int32_t row = sy - k;
    if (row < 0 || row >= img.Height) continue;
    const Rgb5 c = k < h / 2 ? Rgb5{31, P + 8, 0} : Rgb5{31, P + 20, 1};
    BlendSpan(img, row, sx + ox - q, sx + ox + q, c, 3);
  }
}

void WalkAreaEffects(const TBackScreen& screen, const AreaCellPainter& paint) {
  AreaPhase = (GameTick / 8) % 4;
  const TKwImage& img = screen.BackBuffer;
  // The cells whose diamond (32 x 24 around the cell centre) or flame can
  // reach the picture, plus one ring.
  const int64_t baseX = int64_t(screen.ViewWidth / 2) + 16 - screen.CameraX;
  const int64_t baseY = int64_t(screen.ViewHeight / 2) + 12 - screen.CameraY;
  auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  const int64_t viewJ0 = floorDiv(-16 - baseX, 32) - 1, viewJ1 = floorDiv(int64_t(img.Width) + 16 - baseX, 32) + 1;
  const int64_t viewI0 = floorDiv(-12 - baseY, 24) - 1, viewI1 = floorDiv(int64_t(img.Height) + 24 - baseY, 24) + 1;
  for (AreaEffectEntry& e : AreaEffects) {
    if (!e.Used) continue;
    if (int64_t(GameTick) >= int64_t(e.EndTick)) {
      e.Used = 0;
      continue;
    }
    const int64_t cx = e.CenterX, cy = e.CenterY, x2 = e.SecondX, y2 = e.SecondY, r = e.Radius;
    AreaTint tint = AreaTint::Red;
    int64_t j0, j1, i0, i1;  // the shape's box
    switch (e.Shape) {
      case 0: case 2: case 5: case 6: case 8:
        j0 = cx - r, j1 = cx + r, i0 = cy - r, i1 = cy + r;
        break;
      case 1:
        j0 = std::min(cx, x2) - r, j1 = std::max(cx, x2) + r, i0 = std::min(cy, y2) - r, i1 = std::max(cy, y2) + r;
        break;
      case 3: case 4: {
        const int64_t a = std::llabs(x2 - cx), b = std::llabs(y2 - cy);
        j0 = cx - a, j1 = cx + a, i0 = cy - b, i1 = cy + b;
        break;
      }
      default:
        continue;  // 7 is a character timer; the rest draw nothing
    }
    if (e.Shape == 2) tint = AreaTint::Violet;
    if (e.Shape == 5) tint = AreaTint::Blue;
    if (e.Shape == 8) tint = AreaTint::PaleBlue;
    const int64_t dx = x2 - cx, dy = y2 - cy, L = dx * dx + dy * dy;
    if (e.Shape == 1 && L == 0) continue;
    j0 = std::max(j0, viewJ0), j1 = std::min(j1, viewJ1), i0 = std::max(i0, viewI0), i1 = std::min(i1, viewI1);
    for (int64_t i = i0; i <= i1; ++i) {
      for (int64_t j = j0; j <= j1; ++j) {
        const int64_t ox = j - cx, oy = i - cy;
        bool in = false;
        switch (e.Shape) {
          case 0: case 2: case 5: case 8: in = ox * ox + oy * oy <= r * r; break;
          case 1: {
            const int64_t along = ox * dx + oy * dy;
            const __int128 cross = __int128(ox) * dy - __int128(oy) * dx;
            in = along >= 0 && along <= L && cross * cross <= __int128(r * r) * L;
            break;
          }
          case 3: in = std::llabs(ox) <= r || std::llabs(oy) <= r; break;
          case 4: in = std::llabs(std::llabs(ox) - std::llabs(oy)) <= r; break;
          case 6: in = std::llabs(ox + oy) % 2 == 0; break;
        }
        if (in) paint(int32_t(j), int32_t(i), tint, e.Style, e.Shape == 6);
      }
    }
  }
}

// ---- The main form's parts ---------------------------------------------------

// The pass flag starts once per call and is never reset inside it: once a
// line of the call has passed, every later line of the same call passes
// too (a long message cut at its line breaks stays whole). A line from a
// blocked sender is skipped alone.
void TFrmM::AddChatOverlayLine(const std::string& text, uint16_t colour, uint16_t background) {
  bool pass = false;
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t cr = text.find('\r', pos);
    const size_t end = cr == std::string::npos ? text.size() : cr;
    const std::string line = text.substr(pos, end - pos);
    pos = cr == std::string::npos ? text.size() + 1 : cr + 1;
    if (line.empty()) break;
    if (FrmBottom && FrmBottom->IsChatFromBlockedUser(line)) continue;
    const char first = line[0];
    pass = pass || (ChatShowOutcry && first == '[');
    pass = pass || (ChatShowGuild && first == '<');
    pass = pass || (ChatShowNotice && background == kChatNoticeBackColour);
    pass = pass || (ChatShowNormal && background != kChatNoticeBackColour && first != '<' && first != '[');
    if (!pass) continue;
    if (ChatOverlayLines.size() > 11) ChatOverlayLines.erase(ChatOverlayLines.begin());
    ChatOverlayLines.push_back({line, uint32_t(background) << 16 | colour});
    if (FrmBottom) {
      std::vector<std::string>& h = FrmBottom->ChatOverlayHistory;
      if (h.size() > TFrmBottom::kChatOverlayHistoryLines - 1) h.erase(h.begin());
      h.push_back(line);
    }
  }
}

void TFrmM::DrawChatOverlay() {
  if (!BackBuffer || ChatOverlayLines.size() <= 4) return;
  TKwImage& img = BackBuffer->Image;
  const int n = int(ChatOverlayLines.size());
  const int first = std::max(0, n - 12);
  const int bar = FrmBottom ? FrmBottom->ClientHeight() : 0;
  for (int i = first; i <= n - 5; ++i) {
    const TChatOverlayLine& l = ChatOverlayLines[size_t(i)];
    const int y = 652 + 14 * i - 14 * n - bar;
    const uint16_t background = uint16_t(l.Object >> 16), colour = uint16_t(l.Object);
    if (background != 0)
      for (int r = 0; r < 14; ++r) img.HLine(146, y + r, 487, background);
    KwTextOut(&img, 147, y + 1, MakeRGB555(1, 1, 1), l.Text);
    KwTextOut(&img, 146, y, colour, l.Text);
  }
}

void TFrmM::DrawLoadingBanner() {
  if (LoadingText.empty() || LoadingEndTick == 0 || !BackBuffer) return;
  if (Reached(LoadingEndTick)) {
    ClearLoadingText();
    return;
  }
  TKwImage* img = &BackBuffer->Image;
  if (IntroLoaded && MapIntroImage) img->DrawImage(MapIntroImage, 0, 0, false);
  if (!BoldFont) return;
  TKwFontClass& f = *BoldFont;
  const std::string dots = Dots();
  const int c = f.TextWidth(LoadingText), d = f.TextWidth("...."), e = f.TextHeight(LoadingText);
  const int W = img->Width, H = img->Height;
  const int x = std::max(0, (W - c - d) / 2);
  if (!IntroName.empty()) {
    const int u = std::max(0, (W - f.TextWidth(IntroName)) / 2);
    const int v = std::max(0, (W - f.TextWidth(IntroDesc)) / 2);
    f.TextOut(img, u + 2, H - 116, 0, IntroName);
    f.TextOut(img, u, H - 118, Rgb(255, 220, 120), IntroName);
    int y = H - 118 + e + 8;
    if (!IntroDesc.empty()) Shadowed(f, img, v, y, Rgb(235, 230, 210), IntroDesc);
    y += e + 10;
    TextWithDots(f, img, x, y, LoadingText, dots);
    return;
  }
  const int y = AutoHuntOn() ? e + 71 : 65;
  TextWithDots(f, img, x, y, LoadingText, dots);
}

// The new-map sequence shows the banner before its slow loads. Only the
// window system's own queue is pumped (the window stays responsive); the
// events stay queued for the loop, so neither the socket pump nor the
// dispatcher runs in the middle of a map load.
void TFrmM::PaintLoadingNow() {
  if (!BackScreen || !DXDraw || !DXDraw->CanDraw() || !BackBuffer) return;
  try {
    BackBuffer->Image.Clear(0);
    DrawLoadingBanner();
    if (BackScreen->Draw_Surface(*DXDraw)) BackBuffer->MarkPresented();
    DXDraw->Flip();
    platform::PumpWindowEvents();
  } catch (...) {
    // the load goes on without the banner
  }
}

void TFrmM::DrawAutoHuntBanner() {
  if (!AutoHuntOn() || !BoldFont || !BackBuffer) return;
  TKwFontClass& f = *BoldFont;
  TKwImage* img = &BackBuffer->Image;
  const std::string T = CpText("자동사냥중(F1)"), dots = Dots();
  const int b = f.TextWidth(T), c = f.TextWidth("....");
  const int V = BackBuffer->ViewWidth > 0 ? BackBuffer->ViewWidth : img->Width;
  const int x = std::max(0, (V - b - c) / 2 + 13);
  f.TextOut(img, x + 2, 67, 0, T);
  f.TextOut(img, x + b + 2, 67, 0, dots);
  f.TextOut(img, x, 65, Rgb(255, 255, 255), T);
  f.TextOut(img, x + b, 65, Rgb(255, 255, 255), dots);
}

void TFrmM::BeginDungeonChoice(uint8_t kind) {
  if (kind == 0 || kind > 7) return;
  DungeonChoiceOpen = 1;
  DungeonChoiceKind = kind;
  DungeonChoiceEndTick = platform::NowMs() + 10000;
  DungeonChoiceHover = 0;
  ClearLoadingText();
  LoadMapIntro(MapIntroImage, 210);
}

void TFrmM::SendDungeonChoice(uint8_t choice) {
  if (DungeonChoiceKind == 0) return;
  const uint8_t msg[3] = {CM_DUNGEONCHOICE, DungeonChoiceKind, choice};
  if (FrmLogOn) FrmLogOn->SendData(3, msg);
}

void TFrmM::EndDungeonChoice(bool send) {
  if (send && DungeonChoiceOpen) SendDungeonChoice(0);
  DungeonChoiceOpen = 0;
  DungeonChoiceKind = 0;
  DungeonChoiceEndTick = 0;
  DungeonChoiceHover = 0;
}

int TFrmM::DungeonChoiceHitTest(int x, int y) const {
  if (!DungeonChoiceOpen || y <= 394 || y > 540) return 0;
  if (x >= 120 && x <= 390) return 1;
  if (x >= 410 && x <= 685) return 2;
  return 0;
}

void TFrmM::DrawDungeonChoice() {
  if (!DungeonChoiceOpen || !BackBuffer) return;
  if (Reached(DungeonChoiceEndTick)) {
    EndDungeonChoice(true);
    return;
  }
  TKwImage* img = &BackBuffer->Image;
  if (IntroLoaded && MapIntroImage) img->DrawImage(MapIntroImage, 0, 0, false);
  if (!BoldFont) return;
  TKwFontClass& f = *BoldFont;
  const uint16_t pale = Rgb(235, 230, 210), gold = Rgb(255, 220, 120), highlight = Rgb(255, 245, 120);
  const uint16_t L = DungeonChoiceHover == 1 ? highlight : pale, R = DungeonChoiceHover == 2 ? highlight : pale;
  auto centred = [&](const std::string& t, int y, uint16_t c) { Shadowed(f, img, (800 - f.TextWidth(t)) / 2, y, c, t); };
  auto at = [&](int mid, const char* t, int y, uint16_t c) {
    const std::string s = CpText(t);
    Shadowed(f, img, mid - f.TextWidth(s) / 2, y, c, s);
  };
  centred(DungeonChoiceTitle(DungeonChoiceKind), 310, gold);
  centred(CpText("원하는 던전 영역을 클릭하세요."), 340, pale);
  at(253, "일반던전", 430, L);
  at(253, "PK 불가 / 시간 제한 없음", 452, L);
  at(253, "드랍율 20% / 호연 50%", 474, L);
  at(253, "입장하기", 516, L);
  at(547, "경쟁던전", 430, R);
  at(547, "PK 가능 / 퀘스트 진행", 452, R);
  at(547, "드랍율 100% / 호연 100%", 474, R);
  at(547, "입장하기", 516, R);
  centred(CpText("10초 안에 입장할 던전을 선택하세요."), 560, pale);
}

void TFrmM::ClearAreaEffects() { ::ClearAreaEffects(); }

void TFrmM::DrawAreaEffects() {
  if (!BackScreen || BackScreen->BackBuffer.Bits.empty()) return;
  TBackScreen& screen = *BackScreen;
  WalkAreaEffects(screen, [&screen](int32_t x, int32_t y, AreaTint tint, uint8_t style, bool flame) {
    DrawAreaEffectTile(screen, x, y, tint, style, flame);
  });
}
