/*
 * Keeps a bounded log of text lines and shows it in a window with one check box per category. A
 * message first passes its category's box, then gets a time and a prefix, and ends in AddLine,
 * which stores it in Memo1 and updates the list box only while the window is visible. Memo1 is
 * therefore the real record, and showing the window rebuilds the list from it. The constructor
 * also routes the platform log here, through the global FrmConsole.
 */
#include "engine/console.h"

#include <algorithm>
#include <string_view>

#include "engine/kw_check_box.h"
#include "engine/kw_form.h"
#include "engine/kw_form_host.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "engine/kw_panel.h"
#include "platform/codepage.h"
#include "platform/form_layout.h"
#include "platform/log.h"

TFrmConsole* FrmConsole = nullptr;

namespace {

constexpr int kBox = 13;  // a check box's square

// A system-style check box square: a white box in a dark frame, with a dark
// mark inside when ticked.
TKwImage CheckPicture(bool ticked) {
  TKwImage img(kBox, kBox, 0, 0);
  img.Clear(KwRGB(8, 8, 8));
  img.FillRect(TKwRect{1, 1, kBox - 1, kBox - 1}, KwRGB(31, 31, 31));
  if (ticked) img.FillRect(TKwRect{3, 3, kBox - 3, kBox - 3}, KwRGB(2, 2, 2));
  return img;
}

struct CategoryRow {
  int category;
  const char* caption;  // UTF-8
  const char* prefix;   // UTF-8
};
// The numbers skip 2, so a prefix is found by the category field and not by the row's index. The
// constructor does use the index for the captions, so the rows must stay in the order of its
// boxes.
constexpr CategoryRow kRows[6] = {
    {0, "纪录绘制", "[绘制]"}, {1, "网络", "[网络]"},   {3, "纪录背包", "[背包]"},
    {4, "小地图", "[小地图]"}, {5, "WG", "[WG]"},       {6, "RPacket", "[重发包类]"},
};

// The console's slot in the platform log: lines go to the start-up console
// (FrmConsole), none while it does not exist.
void ToStartupConsole(int category, std::string_view utf8) {
  ConsoleLogUtf8(FrmConsole, category, std::string(utf8));
}

}  // namespace

TFrmConsole::TFrmConsole() {
  // Built whole here, once: the console lives until the program ends.
  BeginCreate();
  SetCaption("控制台");
  const int memoH = kClientH - kPanelH;
  platform::Layout lay(*this, "FrmConsole", 5, 40, kClientW, kCaptionH + kClientH);
  KwForm = lay.Add<TKwForm>("KwForm");
  LbCaption = lay.Add<TKwLabel>("LbCaption", 6, 3, 200, 14);
  LbClose = lay.Add<TKwLabel>("LbClose", kClientW - 18, 3, 12, 14);
  Memo1View = lay.Add<TKwListBox>("Memo1", 0, kCaptionH, kClientW, memoH);
  Panel1 = lay.Add<TKwPanel>("Panel1", 0, kCaptionH + memoH, kClientW, kPanelH);
  TKwCheckBox** boxes[6] = {&CheckBoxdraw,      &CheckBoxNet,  &CheckBoxhave,
                            &CheckBoxlittlemap, &CheckBox_WG,  &CheckBox_RPacket};
  const char* names[6] = {"CheckBoxdraw",      "CheckBoxNet", "CheckBoxhave",
                          "CheckBoxlittlemap", "CheckBox_WG", "CheckBox_RPacket"};
  lay.In(Panel1);
  for (int i = 0; i < 6; ++i) {
    // A column is 128 wide and uses 13 + 4 + 104 = 121 of it; the sixth box starts at 12 + 5 * 128
    // = 652.
    const int x = 12 + i * 128;
    *boxes[i] = lay.Add<TKwCheckBox>(names[i], x, 16, kBox, kBox);
    CheckCaptions[i] =
        lay.Add<TKwLabel>(std::string(names[i]) + "Caption", x + kBox + 4, 15, 104, 14);
  }
  lay.Done();

  KwForm->Color = KwRGB(6, 6, 7);
  LbCaption->SetKDXForm(KwForm);
  LbCaption->SetCaption(platform::FromUtf8("控制台"));
  LbClose->SetKDXForm(KwForm);
  LbClose->SetCaption("X");
  LbClose->OnClick = [this](platform::Control*) { Close(); };
  Memo1View->SetKDXForm(KwForm);
  Memo1View->ItemHeight = 14;
  Memo1View->ClampOnAdd = false;
  Memo1View->SelectionHighlight = false;
  Memo1View->FontColor = KwRGB(31, 31, 31);
  Panel1->KDXForm = KwForm;
  Panel1->Color = 0x303030;
  const TKwImage on = CheckPicture(true), off = CheckPicture(false);
  for (int i = 0; i < 6; ++i) {
    TKwCheckBox* b = *boxes[i];
    b->SetKDXForm(KwForm);
    b->AssignCheckedImage(&on);
    b->AssignUncheckedImage(&off);
    b->AssignDisabledImage(&off);
    CheckCaptions[i]->SetKDXForm(KwForm);
    CheckCaptions[i]->SetCaption(platform::FromUtf8(kRows[i].caption));
  }
  Memo1.push_back("Memo1");
  // The log's console lines come to the start-up console from now on.
  platform::SetConsoleSink(&ToStartupConsole);
  if (platform::ConsoleStderrWanted()) {
    MirrorToStderr = true;
    // Every box is ticked because a category that is off is dropped before AddLine, and its lines
    // would not reach stderr either.
    for (TKwCheckBox** b : boxes) (*b)->SetChecked(true);
  }
  // Created hidden; the chat command shows it.
  Hide();
}

TFrmConsole::~TFrmConsole() { DestroyComponents(); }

bool TFrmConsole::CategoryOn(int category) const {
  const TKwCheckBox* box = nullptr;
  switch (category) {
    case 0: box = CheckBoxdraw; break;
    case 1: box = CheckBoxNet; break;
    case 3: box = CheckBoxhave; break;
    case 4: box = CheckBoxlittlemap; break;
    case 5: box = CheckBox_WG; break;
    case 6: box = CheckBox_RPacket; break;
    // A number without a box, such as 2, cannot be switched off.
    default: return true;
  }
  return box && box->Checked;
}

void TFrmConsole::FillView() {
  Memo1View->Items.clear();
  // Items and ItemColors run in parallel, one colour per line, so they have to be cleared,
  // extended and erased together.
  Memo1View->ItemColors.clear();
  for (const std::string& line : Memo1) {
    // The store holds UTF-8, so each line is converted on its way into the view.
    Memo1View->Items.push_back(platform::FromUtf8(line));
    Memo1View->ItemColors.push_back(0);
  }
  Memo1View->SetScrollTop(Memo1View->Count());
}

void TFrmConsole::ShowConsole() {
  // Lines that arrived while the window was hidden went only into Memo1, so the view has to be
  // refilled before it is shown.
  FillView();
  Show();
  HostBringKwFormToFront(this, KwForm);
  KwChanged(KwForm);
}

void TFrmConsole::AddLine(const std::string& utf8) {
  Memo1.push_back(utf8);
  // Noted before the trimming, since the size no longer tells afterwards. One line comes in per
  // call, so at most one falls out, and the view below removes just one row to match.
  const bool dropped = Memo1.size() > kConsoleMaxLines;
  while (Memo1.size() > kConsoleMaxLines) Memo1.pop_front();
  // Done ahead of the visibility test, so the mirror also works while the window is hidden.
  if (MirrorToStderr) platform::LogToStderr(utf8);
  if (!Visible()) return;
  // Shown: the view follows the store, staying on the newest line when the
  // reader was there.
  const bool atEnd = Memo1View->TopIndex + Memo1View->VisibleLines >= Memo1View->Count();
  // atEnd is settled before the rows change, because the erase and the new row would both shift
  // the comparison.
  if (dropped && Memo1View->Count() > 0) {
    Memo1View->Items.erase(Memo1View->Items.begin());
    Memo1View->ItemColors.erase(Memo1View->ItemColors.begin());
    // The remaining rows move up by one, so a top row of 10 becomes 9 and the reader keeps seeing
    // the same lines.
    if (Memo1View->TopIndex > 0) --Memo1View->TopIndex;
  }
  Memo1View->Items.push_back(platform::FromUtf8(utf8));
  Memo1View->ItemColors.push_back(0);
  Memo1View->SetScrollTop(atEnd ? Memo1View->Count() : Memo1View->TopIndex);
  KwChanged(KwForm);
}

void ConsoleLogUtf8(TFrmConsole* console, int category, const std::string& utf8) {
  // Checked here as well, because the platform log calls this function directly and does not pass
  // through ConsoleLog.
  if (!console || !console->CategoryOn(category)) return;
  std::string line = platform::LocalDateTimeText();
  // Category 1 gives the time, "[网络]" and the text; a category without a row gets no prefix.
  for (const CategoryRow& r : kRows)
    if (r.category == category) line += r.prefix;
  line += utf8;
  console->AddLine(line);
}

void ConsoleLog(TFrmConsole* console, int category, const std::string& text) {
  // Checked first so a switched-off category costs no conversion.
  if (!console || !console->CategoryOn(category)) return;
  ConsoleLogUtf8(console, category, platform::ToUtf8(text));
}
