// The dialogs' message readers on arbitrary bodies: the request messages of
// the confirmation dialog and the queue, the count request, the server's
// text box and the special windows of the one-line box and the password
// prompt. The first byte picks the message id; the rest is the body. Each
// opened dialog is then answered both ways.
#include <cstdint>
#include <cstring>
#include <memory>

#include "tests/support/fake_text_raster.h"
#include "engine/kw_font.h"
#include "net/net_message.h"
#include "platform/event_loop.h"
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
  if (size < 2) return 0;
  // The first byte picks the reader, the second the message id.
  MsgAssign(*msg, data + 1, static_cast<int32_t>(size - 1));
  msg->Data[0] = kIds[data[1] % sizeof kIds];
  switch (data[0] % 6) {
    case 0:
      frmPopMsg->HandleRequest(*msg);
      frmPopMsg->QueueRequest(*msg);
      for (TfrmConfirmDialog* open : OpenConfirmDialogs())
        if (open->Visible()) open->BtnOkClick();
      platform::EventLoop::Main().RunOnce(0);  // the sweep a close posted
      break;
    case 1: {
      TfrmConfirmDialog* d = NewConfirmDialog();
      d->HandleRequest(*msg);
      if (data[0] & 0x80)
        d->BtnOkClick();
      else
        d->BtnCancelClick();
      d->CloseDialog();
      platform::EventLoop::Main().RunOnce(0);  // the sweep a close posted
      break;
    }
    case 2:
      FrmQuantity->HandleShowCount(*msg);
      Check(FrmQuantity->MaxCount <= 0 || FrmQuantity->DefaultCount <= FrmQuantity->MaxCount);
      FrmQuantity->BtnOKClick();
      break;
    case 3:
      frmMsgBoxTemp->ShowServerBox(*msg);
      break;
    case 4:
      FrmcMessageBox->HandleWindowMessage(*msg);
      break;
    default:
      FrmPassEtc->HandleWindowMessage(*msg);
      FrmPassEtc->KwButtonCancelClick();
      break;
  }
  Check(frmPopMsg->Lists[0]->Count() <= 20);
  // Each input leaves nothing behind: the queued invitations are opened and
  // every dialog closed and freed.
  while (frmPopMsg->Lists[0]->Count() > 0) frmPopMsg->IconClick(1);
  for (TfrmConfirmDialog* open : OpenConfirmDialogs()) open->CloseDialog();
  platform::EventLoop::Main().RunOnce(0);
  Check(OpenConfirmDialogs().empty());
  return 0;
}
