/*
 * Holds the table through which the shared dialogs call the windows above them, and wraps its
 * common uses in small helpers. Sends and chat lines go through DialogEntries, while raising,
 * placing and dragging a window go through the window host, so a dialog needs to know neither the
 * main form nor the login window. BindDialogConnection has to run before DialogSend can reach the
 * connection. Button, list and background pictures come from the BmpPgk archive by UTF-8 name.
 */
#include "shell/dialogs/dialog_entries.h"

#include "engine/kw_list_box.h"

#include <exception>

#include "engine/file_pgk.h"
#include "engine/kw_form_host.h"
#include "engine/kw_button.h"
#include "engine/kw_image.h"
#include "net/frm_log_on.h"
#include "platform/codepage.h"

TDialogEntries DialogEntries;

// The lambdas look FrmLogOn up at the time of the call, so binding may happen before the login
// window exists; until it does, both answer false.
void BindDialogConnection() {
  DialogEntries.SendData = [](int32_t length, const void* data) {
    return FrmLogOn ? FrmLogOn->SendData(length, data) : false;
  };
  DialogEntries.CanSend = [](int id) { return FrmLogOn ? FrmLogOn->CanSend(id) : false; };
}

// This drops SendData and CanSend too, so BindDialogConnection must run again before anything can
// be sent.
void ClearDialogEntries() { DialogEntries = TDialogEntries{}; }

bool DialogSend(const void* data, int32_t length) { return DialogEntries.SendData(length, data); }

void DialogChat(const std::string& text) { DialogEntries.AddChat(text, KwRGB(22, 22, 0), 0); }

// The dialogs reach the window list through the window host like every
// other game window.
void DialogAddForm(platform::Form* form, TKwForm* kwForm) { HostAddKwForm(form, kwForm); }
void DialogRemoveForm(platform::Form* form, TKwForm* kwForm) { HostRemoveKwForm(form, kwForm); }
void DialogBringToFront(platform::Form* form, TKwForm* kwForm) { HostBringKwFormToFront(form, kwForm); }
void DialogPlaceForm(platform::Form* form, int kind) {
  if (TKwFormHost* host = KwFormHost()) host->PlaceForm(form, kind);
}

void LoadUiPicture(const char* name, TKwImage& image) {
  // Without an archive the image is left exactly as the caller passed it, so callers start from an
  // empty one.
  if (!BmpPgk) return;
  try {
    BmpPgk->LoadImageUtf8(name, image);
  } catch (const std::exception&) {
    // A damaged picture leaves the window without it; the window still opens.
    image = TKwImage();
  }
}

void LoadButtonPictures(TKwButton* button, const char* up, const char* down, const char* mouse,
                        const char* disabled) {
  // A picture that is not there leaves the state without one (the button
  // keeps its size).
  auto give = [button](const char* name, void (TKwButton::*assign)(const TKwImage*)) {
    TKwImage img;
    LoadUiPicture(name, img);
    (button->*assign)(img.IsEmpty() ? nullptr : &img);
  };
  give(up, &TKwButton::AssignUpImage);
  give(down, &TKwButton::AssignDownImage);
  give(mouse, &TKwButton::AssignMouseImage);
  give(disabled, &TKwButton::AssignNotEnabledImage);
}

// Copies the text between placeholders through CpText and puts the arguments in untouched, because
// they already are code-page bytes. "%s: %d" with "A" and "5" gives "A: 5". A placeholder with no
// argument left vanishes, and surplus arguments are ignored.
std::string CpFormat(const char* utf8Pattern, std::initializer_list<std::string> args) {
  const std::string_view pattern(utf8Pattern);
  std::string out;
  auto arg = args.begin();
  size_t from = 0;
  for (size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '%' || (pattern[i + 1] != 's' && pattern[i + 1] != 'd')) continue;
    out += platform::CpText(pattern.substr(from, i - from));
    if (arg != args.end()) out += *arg++;
    from = i + 2;
    // Together with the loop's own step this jumps past both placeholder characters, keeping i
    // level with from.
    ++i;
  }
  out += platform::CpText(pattern.substr(from));
  return out;
}

// The held picture of each piece goes first.
void LoadListScrollPictures(TKwListBox* list, const char* backName) {
  TKwImage held, normal;
  LoadUiPicture(backName, normal);
  list->SetScrollBackImage(&normal);
  LoadUiPicture("通用下拉菜单_上_弹起.bmp", held);
  LoadUiPicture("通用下拉菜单_上_按下.bmp", normal);
  list->SetScrollUpImages(&held, &normal);
  LoadUiPicture("通用下拉菜单_滑钮_弹起.bmp", held);
  LoadUiPicture("通用下拉菜单_滑钮_按下.bmp", normal);
  list->SetScrollDownImages(&held, &normal);
  LoadUiPicture("通用下拉菜单_下_弹起.bmp", held);
  LoadUiPicture("通用下拉菜单_下_按下.bmp", normal);
  list->SetScrollTrackImages(&held, &normal);
}

void LoadOkCancelPictures(TKwButton* ok, TKwButton* cancel) {
  LoadButtonPictures(ok, "通用_确认_弹起.bmp", "通用_确认_按下.bmp", "通用_确认_鼠标.bmp", "通用_确认_禁止.bmp");
  LoadButtonPictures(cancel, "通用_取消_弹起.bmp", "通用_取消_按下.bmp", "通用_取消_鼠标.bmp",
                     "通用_取消_禁止.bmp");
}

void DialogBackgroundPress(platform::Form* form, TKwForm* kwForm, platform::MouseButton b, int x, int y) {
  // Without a window host the drag is skipped, but the raise below is still asked for.
  if (b == platform::MouseButton::Left)
    if (TKwFormHost* host = KwFormHost()) host->StartFormDrag(form, x, y);
  DialogBringToFront(form, kwForm);
}
