// The quest guide and the prestige gourd, drawn over the play area each
// frame after the battle HUD; the guide's hit test and click for the play
// area's press.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "character/frm_bottom.h"
#include "engine/client_state.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "shell/dialogs/confirm_dialog.h"
#include "shell/main_form/frame_back_buffer.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/quest_guide.h"

namespace {

using platform::CpText;

// 8-bit channels to the 15-bit colour.
uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return ColorToRGB555(r | g << 8 | b << 16); }
constexpr uint16_t kBlack = 0;

// Each text the guide draws is rendered once into a mask picture and then
// stamped in its colours: a done line is drawn six times over every frame
// (shadow, four outline copies, itself), and one wide stamp is far cheaper
// than a glyph-by-glyph draw. The pixels are those of KwTextOut.
class TGuideTextCache {
 public:
  // The returned pointer is good only until the next Get, because adding or erasing an entry can
  // move the others. Null means the text has no pixels to draw.
  const TKwImage* Get(const std::string& text) {
    // The stored masks hold the glyphs of the font they were drawn with, so a change of
    // KwFontClass drops them all.
    if (font_ != KwFontClass) {
      entries_.clear();
      font_ = KwFontClass;
    }
    ++clock_;
    for (Entry& e : entries_)
      if (e.text == text) {
        e.used = clock_;
        // A text of zero size keeps its entry with an empty mask, so it is not measured again on
        // each frame.
        return e.mask.IsEmpty() ? nullptr : &e.mask;
      }
    // clock_ counts lookups, so the entry with the smallest used value is the one unused for
    // longest; it makes room when all 64 slots are taken.
    if (entries_.size() >= kSlots) {
      auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                     [](const Entry& a, const Entry& b) { return a.used < b.used; });
      entries_.erase(oldest);
    }
    Entry& e = entries_.emplace_back();
    e.text = text;
    e.used = clock_;
    const int32_t w = KwTextWidth(text), h = KwTextHeight(text);
    if (w > 0 && h > 0) {
      e.mask.SetExactSize(w, h);
      e.mask.Clear(0);
      // The mask is drawn in full white on 0; the real colour is given at stamping, so one entry
      // serves the shadow, the outline and the text itself.
      KwTextOut(&e.mask, 0, 0, 0x7FFF, text);
    }
    return e.mask.IsEmpty() ? nullptr : &e.mask;
  }

 private:
  static constexpr size_t kSlots = 64;
  struct Entry {
    std::string text;
    TKwImage mask;
    uint64_t used = 0;
  };
  std::vector<Entry> entries_;
  const TKwFontClass* font_ = nullptr;
  uint64_t clock_ = 0;
};

TGuideTextCache& TextCache() {
  static TGuideTextCache cache;
  return cache;
}

void Text(TKwImage* img, int x, int y, uint16_t color, const std::string& s) {
  if (const TKwImage* mask = TextCache().Get(s)) img->DrawImageMask(mask, x, y, color);
}

// The label names what a click will do, not the present state: a hidden guide offers to show
// itself.
const std::string& ToggleText(bool hidden) { return CpText(hidden ? "[보기]" : "[숨김]"); }

// The gourd's colours by stage 0 .. 4.
struct GourdColors {
  uint16_t accent, liquid, highlight, mark, picture;
};
// The stage indexes the tables unchecked, so it must be 0 to 4. Stages 0 to 2 share one accent
// colour.
GourdColors ColorsOfStage(int stage) {
  static const uint8_t kLiquid[5][3] = {{28, 118, 79}, {31, 139, 87}, {34, 161, 93}, {42, 190, 93}, {58, 224, 86}};
  static const uint8_t kHighlight[5][3] = {
      {87, 181, 126}, {105, 207, 145}, {126, 229, 157}, {151, 244, 162}, {196, 255, 156}};
  static const uint8_t kMark[5][3] = {{102, 119, 65}, {126, 139, 66}, {158, 158, 62}, {195, 177, 60}, {255, 220, 91}};
  static const uint8_t kPicture[5][3] = {
      {166, 148, 88}, {181, 166, 83}, {145, 220, 136}, {174, 241, 145}, {255, 230, 105}};
  GourdColors c;
  c.accent = stage <= 2 ? Rgb(190, 149, 62) : stage == 3 ? Rgb(229, 190, 74) : Rgb(255, 220, 91);
  c.liquid = Rgb(kLiquid[stage][0], kLiquid[stage][1], kLiquid[stage][2]);
  c.highlight = Rgb(kHighlight[stage][0], kHighlight[stage][1], kHighlight[stage][2]);
  c.mark = Rgb(kMark[stage][0], kMark[stage][1], kMark[stage][2]);
  c.picture = Rgb(kPicture[stage][0], kPicture[stage][1], kPicture[stage][2]);
  return c;
}

// Half-width of the gourd's body on panel row r (11 .. 112).
int BodyHalfWidth(int r) {
  // The outline widens from 7 at row 20 to 18 at row 32, narrows to a waist of 11, widens again to
  // 19 by row 79 and closes to 14 at row 112.
  if (r <= 20) return 7;
  if (r <= 31) return r - 14;
  if (r <= 51) return 18 - (r - 32) / 3;
  if (r <= 62) return 11;
  if (r <= 79) return 11 + (r - 63) / 2;
  if (r <= 100) return 19;
  return 19 - (r - 101) / 2;
}

void Fill(TKwImage& img, int x, int y, int w, int h, uint16_t c) { img.FillRect(TKwRect{x, y, x + w, y + h}, c); }

// The line calls take the length less one, so w - 1 covers x to x + w - 1 and the frame stays
// inside its w by h box.
void Frame(TKwImage& img, int x, int y, int w, int h, uint16_t c) {
  img.HLineClipped(x, y, w - 1, c);
  img.HLineClipped(x, y + h - 1, w - 1, c);
  img.VLineClipped(x, y, h - 1, c);
  img.VLineClipped(x + w - 1, y, h - 1, c);
}

// The drawn gourd when its stage picture is missing. The neck is a
// stopper and a narrowing throat: rows 1-3 a stopper 9 pixels wide in the
// accent colour, rows 4-12 a throat 5 pixels wide (the glass colour,
// bounded by accent pixels). The highlight is a two-pixel streak on the
// left of the body, two pixels in from its edge, on the rows of the two
// bulbs (14 .. 28 and 66 .. 106), drawn in the highlight colour over the
// liquid or the glass.
void DrawDrawnGourd(TKwImage& img, int X, int Y, int v, int stage, const std::string& valueText) {
  const GourdColors c = ColorsOfStage(stage);
  const uint16_t glass = Rgb(22, 65, 53), frame = Rgb(92, 72, 38);
  Fill(img, X, Y, 67, 164, Rgb(18, 16, 14));
  Frame(img, X, Y, 67, 164, frame);
  // Corner marks of 12 pixels.
  for (int i = 0; i < 12; ++i) {
    img.SetPixel(X + 1 + i, Y + 1, c.accent);
    img.SetPixel(X + 1, Y + 1 + i, c.accent);
    img.SetPixel(X + 65 - i, Y + 1, c.accent);
    img.SetPixel(X + 65, Y + 1 + i, c.accent);
    img.SetPixel(X + 1 + i, Y + 162, c.accent);
    img.SetPixel(X + 1, Y + 162 - i, c.accent);
    img.SetPixel(X + 65 - i, Y + 162, c.accent);
    img.SetPixel(X + 65, Y + 162 - i, c.accent);
  }
  // Neck.
  for (int r = 1; r <= 3; ++r) img.HLineClipped(X + 23, Y + r, 8, c.accent);
  for (int r = 4; r <= 12; ++r) {
    img.HLineClipped(X + 25, Y + r, 4, glass);
    img.SetPixel(X + 24, Y + r, c.accent);
    img.SetPixel(X + 30, Y + r, c.accent);
  }
  // Body, filled from the bottom as the value grows.
  const int surface = 110 - v * 97 / 10000;
  // The surface climbs from row 110 at value 0 to row 13 at 10000; 5000 gives 110 - 48 = row 62.
  for (int r = 11; r <= 112; ++r) {
    const int k = BodyHalfWidth(r);
    // The test for v > 0 keeps rows 110 to 112 as glass when the gourd is empty.
    const bool filled = v > 0 && r >= surface;
    // The fill lies between the two outline pixels: with k = 7 they are at 20 and 34, and the fill
    // covers 21 to 33.
    img.HLineClipped(X + 28 - k, Y + r, 2 * k - 2, filled ? c.liquid : glass);
    if ((r >= 14 && r <= 28) || (r >= 66 && r <= 106)) {
      img.SetPixel(X + 28 - k + 2, Y + r, c.highlight);
      img.SetPixel(X + 28 - k + 3, Y + r, c.highlight);
    }
    img.SetPixel(X + 27 - k, Y + r, c.accent);
    img.SetPixel(X + 27 + k, Y + r, c.accent);
  }
  img.HLineClipped(X + 15, Y + 113, 24, c.accent);
  // The four quarter marks sit on rows 89, 66, 43 and 19 and light up at 2500, 5000, 7500 and
  // 10000.
  for (int i = 1; i <= 4; ++i)
    img.HLineClipped(X + 50, Y + 112 - (i * 93) / 4, 7, v >= i * 2500 ? c.mark : frame);
  Text(&img, X + 64, Y + 6, kBlack, CpText("호리병"));
  Text(&img, X + 63, Y + 5, Rgb(239, 220, 157), CpText("호리병"));
  Fill(img, X + 55, Y + 22, 62, 23, Rgb(34, 29, 22));
  Frame(img, X + 55, Y + 22, 62, 23, c.accent);
  Text(&img, X + 60, Y + 29, kBlack, valueText);
  Text(&img, X + 59, Y + 28, c.mark, valueText);
  if (v > 9999) {
    img.HLineClipped(X + 64, Y + 54, 44, c.mark);
    Text(&img, X + 64, Y + 59, kBlack, CpText("충전 완료"));
    Text(&img, X + 63, Y + 58, c.mark, CpText("충전 완료"));
  }
}

}  // namespace

// QuestGuideHitTest repeats these positions from the same layout, so a change to an offset or a
// row height here has to be made there too.
void TFrmM::DrawQuestGuide() {
  if (!BackBuffer) return;
  const TQuestGuideLayout g = LayoutQuestGuide();
  if (!g.Shown) return;
  TKwImage* img = &BackBuffer->Image;
  const int y0 = g.Y0;
  Text(img, 19, y0 - 15, kBlack, ToggleText(QuestGuideHidden));
  Text(img, 18, y0 - 16, Rgb(235, 190, 70), ToggleText(QuestGuideHidden));
  // List rows and quest indexes are different numberings; the selected row is converted so that it
  // can be compared with l.Index.
  const int32_t selected = QuestWindowEntries.ListRowToQuest(QuestWindowEntries.SelectedRow());
  // The first line is drawn in a brighter colour than the other unfinished ones.
  bool first = true;
  for (const TQuestGuideLayout::Line& l : g.Lines) {
    const int o = l.Y;
    const int w = KwTextWidth(l.Text);
    uint16_t lineColor, statusColor;
    if (l.Done) {
      lineColor = l.Daily ? Rgb(185, 185, 185) : Rgb(245, 205, 90);
      statusColor = l.Daily ? Rgb(185, 185, 185) : Rgb(255, 220, 120);
    } else {
      if (QuestWindowEntries.SelectedRow && l.Index == selected)
        lineColor = first ? Rgb(235, 190, 70) : Rgb(185, 185, 185);
      else
        lineColor = first ? Rgb(215, 170, 45) : Rgb(150, 150, 150);
      statusColor = Rgb(220, 220, 220);
    }
    Text(img, 19, o + 1, kBlack, l.Text);
    Text(img, w + 25, o + 1, kBlack, l.Status);
    if (l.Done) {
      // The outline is four black copies, one pixel to each side. They must come before the
      // coloured text, which covers their overlap.
      for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        Text(img, 18 + dx, o + dy, kBlack, l.Text);
        Text(img, w + 24 + dx, o + dy, kBlack, l.Status);
      }
    }
    Text(img, 18, o, lineColor, l.Text);
    Text(img, w + 24, o, statusColor, l.Status);
    if (l.Done && !l.Daily) {
      // The reward hint jumps two pixels sideways every 220 ms. With a text 100 wide and a status
      // 30 wide, the status ends at 154 and the hint starts at 162 or 164.
      const int x = w + KwTextWidth(l.Status) + 32 + ((platform::NowMs() / 220) % 2 == 1 ? 2 : 0);
      Text(img, x + 1, o + 1, kBlack, CpText("보상 수령"));
      Text(img, x, o, Rgb(255, 240, 170), CpText("보상 수령"));
    }
    first = false;
  }
  // The two footers follow the quest lines at 16 pixels a row. The daily text moves down a row
  // only when the event text is shown.
  int y = y0 + 16 * int(g.Lines.size());
  if (!g.EventText.empty()) {
    Text(img, 19, y + 1, kBlack, g.EventText);
    Text(img, 18, y, Rgb(255, 210, 90), g.EventText);
    y += 16;
  }
  if (!g.DailyText.empty()) {
    Text(img, 19, y + 1, kBlack, g.DailyText);
    Text(img, 18, y, Rgb(150, 150, 150), g.DailyText);
  }
}

// The code is what QuestGuideClick expects: a quest's index in the log, -2 for the show/hide
// label, -3 for the daily text, -4 for the event text. It stays -1 when nothing is hit.
bool TFrmM::QuestGuideHitTest(int x, int y, int32_t& code) {
  code = -1;
  const TQuestGuideLayout g = LayoutQuestGuide();
  if (!g.Shown) return false;
  const int y0 = g.Y0;
  // The width is measured on the hide label whichever label is showing, so the clickable area does
  // not change with the state.
  if (y >= y0 - 17 && y < y0 - 1 && x > 13 && x <= KwTextWidth(CpText("[숨김]")) + 22) {
    code = -2;
    return true;
  }
  if (QuestGuideHidden) return false;
  if (x > 13 && y >= y0 - 1) {
    for (const TQuestGuideLayout::Line& l : g.Lines) {
      // A line answers on 18 pixel rows, from l.Y - 1 to l.Y + 16. Where two such bands overlap,
      // the line that comes first in the list wins.
      if (y < l.Y - 1 || y >= l.Y + 17) continue;
      const int w = KwTextWidth(l.Text);
      const int right = std::max(w + 1, w + KwTextWidth(l.Status) + 16);
      // Short lines are clickable as far as x = 382, long ones to 22 past their right edge. A text
      // of 200 with a status of 50 gives right = 266 and limit 382; a text of 330 gives 396 and
      // 418.
      const int limit = right < 360 ? 382 : right + 22;
      if (x > 13 && x <= limit) {
        code = l.Index;
        return true;
      }
      // A point beside a line, past its limit, is a miss at once; the footers are not tried for
      // it.
      return false;
    }
  }
  int y1 = y0 + 16 * int(g.Lines.size());
  if (!g.EventText.empty()) {
    // A footer answers on only ten pixel rows, y1 + 2 to y1 + 11, narrower than a quest line.
    if (y >= y1 + 2 && y < y1 + 12 && x > 16 && x <= KwTextWidth(g.EventText) + 24) {
      code = -4;
      return true;
    }
    y1 += 16;
  }
  if (!g.DailyText.empty() && y >= y1 + 2 && y < y1 + 12 && x > 16 && x <= KwTextWidth(g.DailyText) + 24) {
    code = -3;
    return true;
  }
  return false;
}

// The current event's key is noted as joined straight away, without waiting for an answer from the
// server.
void TFrmM::JoinWeeklyEvent() {
  const uint8_t msg[2] = {CM_QUEST, 33};
  if (FrmLogOn) FrmLogOn->SendData(2, msg);
  WeeklyEventJoinedKey = GetWeeklyEvent().Key;
}

// Takes a code from QuestGuideHitTest. Without a quest log every click is ignored, the show/hide
// label included.
void TFrmM::QuestGuideClick(int32_t code) {
  const std::vector<TQuestdatalist*>* log = QuestWindowEntries.Log();
  if (!log) return;
  // This only puts the question; no command is sent from here. If no dialog can be had, the click
  // does nothing.
  auto resetQuestion = [] {
    if (TfrmConfirmDialog* d = NewConfirmDialog())
      d->ShowDialog(41, CpText("일일퀘스트"), CpText("일일퀘스트 재설정 (금화5개)"));
  };
  if (code == -2) {
    QuestGuideHidden = QuestGuideHidden ? 0 : 1;
    return;
  }
  if (code == -4) {
    JoinWeeklyEvent();
    return;
  }
  if (code == -3) {
    // A new daily quest is requested only when none is held and none is in the log; otherwise the
    // player is asked about a reset.
    const bool anyDaily = std::any_of(log->begin(), log->end(), [](const TQuestdatalist* e) { return e && IsDailyEntry(*e); });
    if (!QuestWindowEntries.DailyQuestHeld() && !anyDaily)
      QuestWindowEntries.SendDailyQuestCommand(1);
    else
      resetQuestion();
    return;
  }
  // The log is fetched anew for the click, so the index is checked against its present size, and
  // its entries may be null.
  if (code < 0 || size_t(code) >= log->size() || !(*log)[size_t(code)]) return;
  const TQuestdatalist& e = *(*log)[size_t(code)];
  const bool done = IsQuestEntryComplete(e);
  const bool daily = IsDailyEntry(e);
  // The order of the tests matters: a finished entry of type 0 is completed, a finished daily
  // sends its command, an unfinished daily asks about a reset, and whatever remains is opened in
  // the quest window.
  if (done && e.QuestType == 0) {
    QuestWindowEntries.TryCompleteQuest(code);
    return;
  }
  if (done && daily) {
    QuestWindowEntries.SendDailyQuestCommand(3);
    return;
  }
  if (daily) {
    resetQuestion();
    return;
  }
  // Open the quest in the quest window.
  platform::Form* window = QuestWindowEntries.Window();
  // The list is refreshed before the quest is looked up, so that the row belongs to the refreshed
  // list.
  QuestWindowEntries.RefreshQuestList();
  const int32_t row = QuestWindowEntries.QuestToListRow(code);
  // A quest without a row in the list can't be selected; the click then only opens the window if
  // it is closed.
  if (row < 0) {
    if (window && !window->Visible()) BottomBarCalls.BtnQuestClick();
    return;
  }
  // A window already open is just raised. Otherwise the bottom bar's button opens it, and without
  // the bar it is shown and placed directly.
  if (window && window->Visible()) {
    BringKwFormToFront(window, KwFormOf(window));
  } else if (FrmBottom) {
    BottomBarCalls.BtnQuestClick();
  } else if (window) {
    window->SetVisible(true);
    BringKwFormToFront(window, KwFormOf(window));
    PlaceForm(window, 5);
  }
  // The row was found before the window was opened, so it is checked against the row count again
  // before it is selected.
  if (row < QuestWindowEntries.RowCount()) QuestWindowEntries.SelectRow(row);
  QuestWindowEntries.KwListBoxListClick();
}

void TFrmM::DrawGourd() {
  // This comes before the early return, so the four labels are made visible on every call, whether
  // or not the gourd is drawn.
  if (FrmBottom)
    for (TKwLabel* l : {FrmBottom->UseMagic1, FrmBottom->UseMagic2, FrmBottom->UseMagic3, FrmBottom->UseMagic4})
      if (l) l->SetVisible(true);
  if (!GourdVisible || OwnCharId == 0 || !BackBuffer) return;
  // The clamp keeps the liquid surface of the drawn gourd between its rows 13 and 110, whatever
  // value was stored.
  const int v = std::clamp(GourdValue, 0, 10000);
  const int stage = GourdStage(v);
  const std::string text = GourdValueText(v);
  TKwImage& img = BackBuffer->Image;
  const TKwImage* picture = GourdImages[stage];
  // A picture that is missing, empty or at most 4 pixels wide counts as absent, and the gourd is
  // drawn by code instead.
  if (picture && !picture->IsEmpty() && picture->Width > 4) {
    BackBuffer->DrawKeyed(picture, GourdX, GourdY);
    // Rows 147 to 159 of the picture are blackened, 55 pixels wide, as a ground for the value
    // text; they are painted again each time because the picture has just covered them.
    for (int i = 0; i < 13; ++i) img.HLineClipped(GourdX + 6, GourdY + 147 + i, 54, kBlack);
    Text(&img, GourdX + 7, GourdY + 148, ColorsOfStage(stage).picture, text);
    return;
  }
  DrawDrawnGourd(img, GourdX, GourdY, v, stage, text);
}
