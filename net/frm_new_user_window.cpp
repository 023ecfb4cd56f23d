/*
 * Shows the account logic's state in kit widgets and feeds typing and clicks back to it. The
 * constructor builds the controls of all three pages at once, and Sync shows those of the current
 * page and copies texts, enabled states, caption and focus from the logic. Typing goes the other
 * way through each edit's OnChange, which syncing_ silences while Sync itself writes.
 * AttachFrmNewUserWindow owns the one window and hooks Sync to the logic's changed entry, so the
 * logic never needs to know the widgets.
 */
#include "net/frm_new_user_window.h"

#include <exception>
#include <memory>

#include "engine/file_pgk.h"
#include "engine/kw_button.h"
#include "engine/kw_edit.h"
#include "engine/kw_image.h"
#include "engine/kw_panel.h"
#include "platform/form_layout.h"

namespace {

// A picture of the UI archive; a missing or damaged one leaves the stand-in.
std::unique_ptr<TKwImage> ArchivePicture(const char* name) {
  auto img = std::make_unique<TKwImage>(32, 32, 0, 0);
  if (BmpPgk) {
    try {
      BmpPgk->LoadImageUtf8(name, *img);
    } catch (const std::exception&) {
    }
  }
  return img;
}

// Pressed, normal, disabled (or none), mouse-over; "name-按下.bmp" and so on.
void GivePictures(TKwButton* b, const std::string& stem, bool withDisabled) {
  b->AssignDownImage(ArchivePicture((stem + "-按下.bmp").c_str()).get());
  b->AssignUpImage(ArchivePicture((stem + "-弹起.bmp").c_str()).get());
  b->AssignMouseImage(ArchivePicture((stem + "-鼠标.bmp").c_str()).get());
  // Only the confirm buttons are ever disabled by Sync, so the page-switch buttons go without this
  // picture.
  if (withDisabled) b->AssignNotEnabledImage(ArchivePicture((stem + "-灰暗.bmp").c_str()).get());
}

void GiveClosePictures(TKwButton* b) {
  b->AssignDownImage(ArchivePicture("关闭-1.bmp").get());
  b->AssignUpImage(ArchivePicture("关闭-2.bmp").get());
  b->AssignMouseImage(ArchivePicture("关闭-3.bmp").get());
}

struct WindowHolder {
  std::unique_ptr<TFrmNewUserWindow> window;
};
WindowHolder& Holder() {
  static WindowHolder holder;
  return holder;
}

}  // namespace

TFrmNewUserWindow::TFrmNewUserWindow(TFrmNewUser& logic) : logic_(logic) {
  platform::Layout lay(*this, "FrmNewUser", 0, 0, 800, 600);
  KwForm = lay.Add<TKwForm>("KwForm");
  // The status label, 20 pixels right of its designed place.
  Pninfo = lay.Add<TKwPanel>("Pninfo", 71 + 20, 555, 400, 16);
  Pninfo->KDXForm = KwForm;
  // The loop index is at once the row of kEdits, the Edit value and the place in Edits; Sync
  // relies on the three agreeing.
  for (int i = 0; i < TFrmNewUser::kEditCount; ++i) {
    const TFrmNewUser::EditInfo& info = TFrmNewUser::kEdits[i];
    TKwEdit* e = lay.Add<TKwEdit>(info.name, info.x, info.y, info.w, info.h);
    e->SetKDXForm(KwForm);
    e->SetMaxLength(info.maxLength);
    if (info.password) e->SetPasswordChar('*');
    const auto edit = static_cast<TFrmNewUser::Edit>(i);
    e->OnChange = [this, e, edit](platform::Control*) {
      // Without the flag, text written by Sync would come back to the logic as if the player had
      // typed it.
      if (!syncing_) logic_.SetEditText(edit, e->Text());
    };
    Edits[i] = e;
  }
  // Only the server's answer fills this edit, so the player cannot type in it.
  Edits[TFrmNewUser::EditFindResult]->SetEnabled(false);
  auto button = [&](const char* name, int x, int y) {
    TKwButton* b = lay.Add<TKwButton>(name, x, y, 65, 23);
    b->SetKDXForm(KwForm);
    return b;
  };
  // Twelve buttons share four places, three to each, and their visibility decides which one the
  // player meets. Sync must therefore never show two buttons of the same place together.
  ButtonRegOK = button("ButtonRegOK", 272, 472);
  ButtonUpDateOK = button("ButtonUpDateOK", 272, 472);
  ButtonFindOK = button("ButtonFindOK", 272, 472);
  ButtonRegClose = button("ButtonRegClose", 446, 472);
  ButtonUpDateClose = button("ButtonUpDateClose", 446, 472);
  ButtonFindClose = button("ButtonFindClose", 446, 472);
  ButtonPassUpdate = button("ButtonPassUpdate", 558, 42);
  ButtonFindPass = button("ButtonFindPass", 652, 42);
  ButtonRegister = button("ButtonRegister", 558, 42);
  ButtonFindPassword = button("ButtonFindPassword", 652, 42);
  ButtonFindRegister = button("ButtonFindRegister", 558, 42);
  ButtonFindUpDate = button("ButtonFindUpDate", 652, 42);
  GivePictures(ButtonRegOK, "账号注册-确认注册", true);
  GivePictures(ButtonUpDateOK, "密码修改-确认修改", true);
  GivePictures(ButtonFindOK, "密码查询-确认查询", true);
  for (TKwButton* b : {ButtonRegClose, ButtonUpDateClose, ButtonFindClose}) GiveClosePictures(b);
  // Both buttons lead to page 1, so they share one set of pictures.
  for (TKwButton* b : {ButtonPassUpdate, ButtonFindUpDate}) GivePictures(b, "账号注册-密码修改", false);
  GivePictures(ButtonFindPass, "账号注册-密码查询", false);
  for (TKwButton* b : {ButtonRegister, ButtonFindRegister}) GivePictures(b, "密码查询-账号注册", false);
  GivePictures(ButtonFindPassword, "密码修改-密码查询", false);
  // The pictures set the buttons' sizes; the designed places stand.
  for (TKwButton* b : {ButtonRegOK, ButtonUpDateOK, ButtonFindOK}) b->SetBounds(272, 472, 65, 23);
  for (TKwButton* b : {ButtonRegClose, ButtonUpDateClose, ButtonFindClose}) b->SetBounds(446, 472, 65, 23);
  for (TKwButton* b : {ButtonPassUpdate, ButtonRegister, ButtonFindRegister}) b->SetBounds(558, 42, 65, 23);
  for (TKwButton* b : {ButtonFindPass, ButtonFindPassword, ButtonFindUpDate}) b->SetBounds(652, 42, 65, 23);
  lay.Done();
  SetVisible(false);

  // The handler is captured by value because it has to outlive this constructor.
  auto click = [](TKwButton* b, auto fn) { b->OnClick = [fn](platform::Control*) { fn(); }; };
  click(ButtonRegOK, [this] { logic_.ButtonRegOKClick(); });
  click(ButtonUpDateOK, [this] { logic_.ButtonUpDateOKClick(); });
  click(ButtonFindOK, [this] { logic_.ButtonFindOKClick(); });
  for (TKwButton* b : {ButtonRegClose, ButtonUpDateClose, ButtonFindClose})
    click(b, [this] { logic_.ButtonRegCloseClick(); });
  click(ButtonPassUpdate, [this] { logic_.ButtonPassUpdateClick(); });
  click(ButtonFindPass, [this] { logic_.ButtonFindPassClick(); });
  click(ButtonRegister, [this] { logic_.ButtonRegisterClick(); });
  click(ButtonFindPassword, [this] { logic_.ButtonFindPasswordClick(); });
  click(ButtonFindRegister, [this] { logic_.ButtonFindRegisterClick(); });
  click(ButtonFindUpDate, [this] { logic_.ButtonFindUpDateClick(); });
  // Must come last: Sync uses every edit and button created above.
  Sync();
}

TFrmNewUserWindow::~TFrmNewUserWindow() { DestroyComponents(); }

void TFrmNewUserWindow::LoadBackground(uint8_t page) {
  bool fromArchive = false;
  const std::string name = TFrmNewUser::PageBackground(page, fromArchive);
  if (!fromArchive) {
    KwForm->BackImage->LoadFromFile(name);
  } else if (BmpPgk) {
    try {
      BmpPgk->LoadImageUtf8(name, *KwForm->BackImage);
    } catch (const std::exception&) {
      // A damaged picture leaves the page on the last one.
    }
  }
  KwForm->HasBackImage = true;
  // Recorded even when the picture could not be loaded, so Sync does not try again on each change,
  // only when the page changes.
  shownPage_ = page;
}

void TFrmNewUserWindow::Sync() {
  syncing_ = true;
  const uint8_t page = logic_.Page;
  if (page != shownPage_) LoadBackground(page);
  for (int i = 0; i < TFrmNewUser::kEditCount; ++i) {
    TKwEdit* e = Edits[i];
    e->SetVisible(TFrmNewUser::kEdits[i].page == page);
    const std::string& text = logic_.EditText(static_cast<TFrmNewUser::Edit>(i));
    // Writing only real differences leaves the edit being typed in alone when something else
    // causes the sync.
    if (e->Text() != text) e->SetText(text);
  }
  ButtonRegOK->SetVisible(page == 0);
  ButtonRegClose->SetVisible(page == 0);
  ButtonPassUpdate->SetVisible(false);
  ButtonFindPass->SetVisible(false);
  for (TKwButton* b : {ButtonUpDateOK, ButtonUpDateClose, ButtonRegister, ButtonFindPassword})
    b->SetVisible(page == 1);
  ButtonFindOK->SetVisible(page == 2);
  ButtonFindClose->SetVisible(page == 2);
  ButtonFindRegister->SetVisible(false);
  ButtonFindUpDate->SetVisible(false);
  ButtonRegOK->SetEnabled(logic_.ConfirmEnabled[TFrmNewUser::ButtonRegOK]);
  ButtonUpDateOK->SetEnabled(logic_.ConfirmEnabled[TFrmNewUser::ButtonUpDateOK]);
  ButtonFindOK->SetEnabled(logic_.ConfirmEnabled[TFrmNewUser::ButtonFindOK]);
  Pninfo->SetCaption(logic_.Pninfo);
  if (logic_.Focus != TFrmNewUser::kNoEdit) {
    Edits[logic_.Focus]->SetFocus();
    // The request is used once; left set, it would pull the focus back to this edit on each later
    // sync.
    logic_.Focus = TFrmNewUser::kNoEdit;
  }
  KwForm->Changed();
  syncing_ = false;
}

// Null when no window is attached.
TFrmNewUserWindow* FrmNewUserWindow() { return Holder().window.get(); }

void AttachFrmNewUserWindow(TFrmNewUser& logic) {
  Holder().window.reset();
  // Without a host the logic runs with no view, and its changed and showWindow entries are not
  // filled here.
  if (!KwFormHost()) return;
  Holder().window = std::make_unique<TFrmNewUserWindow>(logic);
  TFrmNewUserWindow* w = Holder().window.get();
  HostAddKwForm(w, w->KwForm);
  logic.entries.changed = [w] { w->Sync(); };
  logic.entries.showWindow = [w](bool show) {
    // Syncing before the visibility changes means the window appears with the current page. On
    // hiding, the logic has already emptied its edits, so this also clears the widgets, typed
    // passwords included.
    w->Sync();
    w->SetVisible(show);
    if (show) {
      platform::ActivateForm(w);
      HostBringKwFormToFront(w, w->KwForm);
    }
  };
}

// The window refers to the logic and must be destroyed before it; with no window attached this
// does nothing.
void DetachFrmNewUserWindow() { Holder().window.reset(); }
