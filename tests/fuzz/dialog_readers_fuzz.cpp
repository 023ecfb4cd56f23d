// The dialogs' message readers on arbitrary bodies: the request messages of
// the confirmation dialog and the queue, the count request, the server's
// text box and the special windows of the one-line box and the password
// prompt. The first byte picks the message id; the rest is the body. Each
// opened dialog is then answered both ways.
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/kw_font.h"
#include "net/net_message.h"
#include "platform/text_raster.h"
#include "shell/dialogs/confirm_dialog.h"
#include "shell/dialogs/dialog_entries.h"
#include "shell/dialogs/message_boxes.h"
#include "shell/dialogs/pop_msg.h"
#include "shell/dialogs/quantity_dialog.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr uint8_t kIds[] = {68, 69, 73, 74, 82, 115, 116, 122, 45, 99, 50};

struct World {
  platform::ScopedFakeTextRaster raster;
  World() {
    KwFontClass = new TKwFontClass;
    DialogEntries.SendData = [](int32_t n, const void*) { return n > 0; };
    DialogEntries.CanSend = [](int) { return true; };
    DialogEntries.InventoryViewName = [](int slot) { return std::string(size_t(slot % 7), 'x'); };
    CreateFrmPopMsg();
    CreateFrmQuantity();
    CreateFrmMsgBoxTemp();
    CreateFrmcMessageBox();
    CreateFrmPassEtc();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  static auto msg = std::make_unique<TNetMessage>();
  if (size < 1) return 0;
  MsgAssign(*msg, data, static_cast<int32_t>(size));
  msg->Data[0] = kIds[data[0] % sizeof kIds];
  frmPopMsg->HandleRequest(*msg);
  frmPopMsg->QueueRequest(*msg);
  TfrmConfirmDialog* d = NewConfirmDialog();
  d->HandleRequest(*msg);
  d->BtnOkClick();
  d->BtnCancelClick();
  for (TfrmConfirmDialog* open : OpenConfirmDialogs())
    if (open->Visible()) open->BtnOkClick();
  FreeClosedConfirmDialogs();
  FrmQuantity->HandleShowCount(*msg);
  FrmQuantity->BtnOKClick();
  frmMsgBoxTemp->ShowServerBox(*msg);
  FrmcMessageBox->HandleWindowMessage(*msg);
  FrmPassEtc->HandleWindowMessage(*msg);
  FrmPassEtc->KwButtonCancelClick();
  Check(frmPopMsg->Lists[0]->Count() <= 20);
  Check(FrmQuantity->DefaultCount <= FrmQuantity->MaxCount || FrmQuantity->MaxCount <= 0);
  // Queued invitations stay until their icon is clicked: keep the lists short.
  if (frmPopMsg->Lists[0]->Count() > 15) {
    while (frmPopMsg->Lists[0]->Count() > 0) frmPopMsg->IconClick(1);
    FreeAllConfirmDialogs();
    frmPopMsg->Lists[0]->RequestDialogs.clear();
  }
  return 0;
}
