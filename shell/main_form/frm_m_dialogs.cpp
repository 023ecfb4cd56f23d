/*
 * Connects the shared dialog callbacks to the main form, the bottom bar and the mail window, and
 * paints the quantity dialogs into the back buffer. The callbacks look up the global forms when
 * called, so those forms may be created after binding. The frame step reaches the quantity dialogs
 * through the neighbour table, which the create step fills.
 */
#include "shell/main_form/frm_m_dialogs.h"

#include "character/frm_bottom.h"
#include "engine/game_tick.h"
#include "engine/kw_edit.h"
#include "shell/dialogs/confirm_dialog.h"
#include "shell/dialogs/dialog_entries.h"
#include "shell/dialogs/message_boxes.h"
#include "shell/dialogs/pop_msg.h"
#include "shell/dialogs/quantity_dialog.h"
#include "shell/main_form/frame_back_buffer.h"
#include "shell/main_form/frm_m.h"
#include "shell/window_registry.h"
#include "social/frm_email.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace {

void FocusBottomChat() {
  if (!FrmBottom || !FrmBottom->Visible() || !FrmBottom->EdChat) return;
  platform::ActivateForm(FrmBottom);
  FrmBottom->EdChat->SetFocus();
  FrmBottom->EdChat->SetSelStart(static_cast<int32_t>(FrmBottom->EdChat->Text().size()));
}

}  // namespace

void BindShellDialogs(TFrmM& form) {
  TDialogEntries& e = DialogEntries;
  // Holds the form by reference, so the form must outlive this entry.
  e.MouseSurfacePoint = [&form](int& x, int& y) {
    x = form.Registry.MouseSurfaceX;
    y = form.Registry.MouseSurfaceY;
  };
  e.FocusChatLine = [] {
    if (FrmBottom) {
      FrmBottom->FocusChatLine();
      return;
    }
    if (FrmQuantity && FrmQuantity->Visible()) {
      platform::ActivateForm(FrmQuantity);
      FrmQuantity->EdCount->SetFocus();
      FrmQuantity->EdCount->SelectAll();
      return;
    }
    FocusBottomChat();
  };
  e.FocusBottomChat = &FocusBottomChat;
  e.AddChat = [](const std::string& text, uint16_t fg, uint16_t bg) {
    if (FrmBottom) FrmBottom->AddChat(text, fg, bg);
  };
  e.BottomBarVisible = [] { return FrmBottom && FrmBottom->Visible(); };
  e.MailListCount = [] { return FrmEmail ? FrmEmail->ListLineCount() : 0; };
  BindDialogConnection();
}

void ShowFatalBox(const std::string& message, const std::string& caption) {
  // Set before either box is shown, so both paths leave exit code 1 when the main form exists.
  if (FrmM) FrmM->CloseExitCode = 1;
  // The SDL system box cannot be shown over the game window on every X
  // server (a bare one refuses it), and it would stop the pump while shown.
  if (FrmM && FrmM->Timer2_dxEnabled && FrmcMessageBox && !FrmcMessageBox->ModalRunning()) {
    FrmcMessageBox->TellModal(caption, message);
    return;
  }
  platform::ShowMessageBox(platform::ToUtf8(caption), platform::ToUtf8(message));
}

void UnbindShellDialogs() {
  FreeAllConfirmDialogs();
  ClearDialogEntries();
}

void ShellDialogsFrame(TFrmM& form) {
  // Runs ahead of the back buffer test, so the icons advance even on frames that paint nothing
  // here.
  if (frmPopMsg) frmPopMsg->AnimateIcons(GameTick);
  if (!form.BackBuffer) return;
  // FrmQuantity is painted last and covers the pouch dialog where they overlap; the cast skips
  // null entries.
  for (platform::Form* f : {KwFormNeighbours.PouchQuantity, KwFormNeighbours.FrmQuantity}) {
    auto* q = dynamic_cast<TFrmQuantity*>(f);
    if (q && q->Visible()) form.BackBuffer->PaintForm(q->KwForm);
  }
}

void CreateFrmQuantityRow() {
  CreateFrmQuantity();
  // Without this copy ShellDialogsFrame would not find the dialog to paint it.
  KwFormNeighbours.FrmQuantity = FrmQuantity;
}

void CreateFrmPopMsgRow() {
  CreateFrmPopMsg();
  // The hook is set only if the mail window already exists, so that window has to be created
  // first.
  if (FrmEmail) FrmEmail->ShowMailIcon = [] {
    if (frmPopMsg) frmPopMsg->ShowIcon(2, true);
  };
}
