/*
 * Asks the player for a number and hands it to whichever feature asked. HandleShowCount (the
 * server's question, kind 0) and ShowQuantity (the other windows) store the limits and arguments,
 * then SetVisibleCount shows the box, and becoming visible runs FormShow. BtnOKClick and
 * BtnCancelClick branch on QuantityKind, so the stored fields must stay unchanged while the box is
 * open. Kind 0 is answered on OK and on Cancel alike, because the server's question and the
 * pending flag of the exchange both wait for an end.
 */
#include "shell/dialogs/quantity_dialog.h"

#include <algorithm>

#include "engine/kw_button.h"
#include "engine/kw_edit.h"
#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "engine/text_functions.h"
#include "net/net_message.h"
#include "net/packet_log.h"
#include "platform/codepage.h"
#include "platform/form_layout.h"
#include "shell/dialogs/dialog_entries.h"
#include "shell/dialogs/dialog_messages.h"
#include "shell/dialogs/pop_msg.h"

TFrmQuantity* FrmQuantity = nullptr;

namespace {
// SM_SHOWCOUNT's fixed part: id, key, two arguments, default, maximum.
constexpr int32_t kShowCountFixedSize = 17;
}  // namespace

TFrmQuantity::TFrmQuantity() {}

TFrmQuantity::~TFrmQuantity() { DestroyComponents(); }

void TFrmQuantity::FormCreate() {
  if (!BeginCreate()) return;
  platform::Layout lay(*this, "FrmQuantity", 0, 0, 171, 90);
  BtnOK = lay.Add<TKwButton>("BtnOK", 46, 56, 56, 22);
  BtnCancel = lay.Add<TKwButton>("BtnCancel", 102, 56, 56, 22);
  LbCountName = lay.Add<TKwLabel>("LbCountName", 50, 15, 106, 15);
  KwButton1 = lay.Add<TKwButton>("KwButton1", 140, 37, 16, 15);
  EdCount = lay.Add<TKwEdit>("EdCount", 49, 37, 106, 15);
  KwForm = lay.Add<TKwForm>("KwForm");
  lay.Done();
  for (TKwButton* b : {BtnOK, BtnCancel, KwButton1}) b->SetKDXForm(KwForm);
  LbCountName->SetKDXForm(KwForm);
  LbCountName->SetFontColor(0x7FFF);
  EdCount->SetKDXForm(KwForm);
  EdCount->TransParent = true;
  SetVisible(false);
  LoadSkin();
  BtnOK->OnClick = [this](platform::Control*) { BtnOKClick(); };
  BtnCancel->OnClick = [this](platform::Control*) { BtnCancelClick(); };
  KwButton1->OnClick = [this](platform::Control*) { KwButton1Click(); };
  EdCount->OnKeyDown = [this](platform::Control*, uint16_t& key, platform::ShiftState s) {
    EdCountKeyDown(key, s);
  };
  QuantityKind = 0;
}

void TFrmQuantity::LoadSkin() {
  KwForm->BackImage = std::make_unique<TKwImage>();
  KwForm->BackImage->LoadFromFile(".\\UI\\NEWUI\\quantity2.bmp");
  KwForm->HasBackImage = true;
  LoadOkCancelPictures(BtnOK, BtnCancel);
  // The button stays hidden, but its action remains reachable through Page Up in EdCountKeyDown.
  KwButton1->SetVisible(false);
  KwForm->Changed();
}

void TFrmQuantity::VisibleChanged() {
  platform::Form::VisibleChanged();
  if (Visible()) FormShow();
}

// Reads QuantityKind, CountCaption and DefaultCount, so these must be set before the box is made
// visible. Kind 0 raises the pending flag here, and both button handlers lower it again.
void TFrmQuantity::FormShow() {
  if (QuantityKind == 0) {
    DialogEntries.ExchangeSetCountPending(true);
    LbCountName->SetCaption(CountCaption);
    EdCount->SetText(std::to_string(DefaultCount));
  }
  LoadSkin();
  // Every window works in the 800x600 surface: the normal layout stands in
  // every display mode.
  SetBounds(Left(), Top(), 171, 90);
  BtnOK->SetBounds(46, 56, 56, 22);
  BtnCancel->SetBounds(102, 56, 56, 22);
  LbCountName->SetBounds(50, 15, 106, 15);
  EdCount->SetBounds(49, 37, 106, 15);
  Place();
  // Without the bottom bar the box opens but does not take the keyboard focus.
  if (DialogEntries.BottomBarVisible()) {
    platform::ActivateForm(this);
    EdCount->SetFocus();
    EdCount->SelectAll();
  }
  KwForm->Changed();
}

// Puts the box to the lower right of the mouse and flips it to the other side at the edge of the
// 800x600 surface. With the mouse at (700, 550) and a box of 171x90, 702 + 171 passes 800 and 570
// + 90 passes 600, so it lands at (515, 464). Negative results become 0.
void TFrmQuantity::Place() {
  int mx = 0, my = 0;
  DialogEntries.MouseSurfacePoint(mx, my);
  int left = mx + 2, top = my + 20;
  if (left + Width() > 800) left = mx - Width() - 14;
  if (top + Height() > 600) top = my - Height() + 4;
  SetBounds(std::max(0, left), std::max(0, top), Width(), Height());
}

// Fits the default into 1..maxCount when there is a positive maximum: default 0 with maximum 50
// gives 1, default 80 gives 50. With a maximum of 0 or less the default is kept as it came.
void TFrmQuantity::StoreCounts(int32_t defaultCount, int32_t maxCount) {
  if (defaultCount < 1 && maxCount > 0) defaultCount = 1;
  if (maxCount > 0 && maxCount < defaultCount) defaultCount = maxCount;
  DefaultCount = defaultCount;
  MaxCount = maxCount;
}

void TFrmQuantity::HandleShowCount(const TNetMessage& msg) {
  if (msg.Data[0] != 45) return;
  // The fixed part is 1 + 4 + 2 + 2 + 4 + 4 = 17 bytes, and the caption starts right after it. The
  // reads below follow that order, since each moves pos forward.
  if (msg.Size < kShowCountFixedSize) {
    WriteLoginTrace("SM_SHOWCOUNT dropped: " + std::to_string(msg.Size) + " bytes");
    return;
  }
  int32_t pos = 1;
  CountRecordId = 45;
  CountKey = MsgGetInteger(msg, pos);
  CountArgA = static_cast<uint16_t>(MsgGetWord(msg, pos));
  CountArgB = static_cast<uint16_t>(MsgGetWord(msg, pos));
  const int32_t def = MsgGetInteger(msg, pos);
  const int32_t max = MsgGetInteger(msg, pos);
  StoreCounts(def, max);
  CountCaption = MsgGetWordString(msg, pos);
  SetVisibleCount(true, 0, std::to_string(DefaultCount), CountCaption);
}

// The two arguments are cut to 16 bits, and their meaning depends on the kind. CountKey is not set
// here, though the message for kind 8 carries it.
void TFrmQuantity::ShowQuantity(uint8_t kind, int32_t argA, const std::string& caption, int32_t maxCount,
                                int32_t defaultCount, int32_t argB) {
  if (kind == 8) maxCount = std::min(maxCount, kAuctionSellCountMax);
  QuantityKind = kind;
  CountArgA = static_cast<uint16_t>(argA);
  CountArgB = static_cast<uint16_t>(argB);
  StoreCounts(defaultCount, maxCount);
  CountCaption = caption;
  SetVisibleCount(true, kind, std::to_string(DefaultCount), caption);
}

void TFrmQuantity::SetVisibleCount(bool visible, uint8_t kind, const std::string& text,
                                   const std::string& caption) {
  // The kind must be set before SetVisible, because FormShow runs from there and tests it.
  // FormShow fills the caption and edit for kind 0 alone, so they are written below for the other
  // kinds.
  QuantityKind = kind;
  SetVisible(visible);
  LbCountName->SetCaption(caption);
  EdCount->SetText(text);
  // Text that reads as less than 1 becomes 1 when at least one piece is possible. With a maximum
  // of 0 it is left alone.
  if (SafeStrToInt(EdCount->Text()) < 1 && MaxCount > 0) EdCount->SetText("1");
  if (visible && EdCount->Focused()) EdCount->SelectAll();
  KwForm->Changed();
}

// Leaves QuantityKind and the visibility as they are.
void TFrmQuantity::Clear() {
  CountRecordId = 0;
  CountKey = 0;
  CountArgA = 0;
  CountArgB = 0;
  DefaultCount = 0;
  MaxCount = 0;
  CountCaption.clear();
  LbCountName->SetCaption("");
  EdCount->SetText("");
}

// The reply returns the key and both arguments of the question along with the answer. A refusal
// carries the count 0 whatever n is.
void TFrmQuantity::SendSelectCount(bool ok, int32_t n) {
  DialogMessage(35).Byte(ok ? 1 : 0).Word(CountArgA).Word(CountArgB).Int(CountKey).Int(ok ? n : 0).Send();
}

// For the kinds that test valid, a number outside 1..max leaves the box open and the focus in it,
// because the early return skips FocusChatLine. Kind 0 instead sends a refusal and closes.
void TFrmQuantity::BtnOKClick() {
  const int32_t n = SafeStrToInt(EdCount->Text());
  const int32_t max = QuantityKind == 8 ? std::min(MaxCount, kAuctionSellCountMax) : MaxCount;
  const bool valid = n > 0 && n <= max;
  switch (QuantityKind) {
    case 0:
      if (valid) {
        SendSelectCount(true, n);
      } else {
        SendSelectCount(false, 0);
        DialogEntries.AddChat(platform::CpText("거래오류"), 9, 29);
      }
      DialogEntries.ExchangeSetCountPending(false);
      SetVisible(false);
      break;
    case 1:
      if (!valid) return;
      DialogEntries.DepositorySendPutIn(CountArgA, CountArgB, n);
      SetVisible(false);
      break;
    case 2:
      if (!valid) return;
      // The arguments go in the opposite order to the put-in call of kind 1.
      DialogEntries.DepositorySendTakeOut(CountArgB, CountArgA, n);
      SetVisible(false);
      break;
    case 3:
      if (!valid) return;
      DialogEntries.ExchangeSendAddItem(CountArgA, n);
      SetVisible(false);
      break;
    case 5: {
      const int mode = DialogEntries.NpcTradeMode();
      // Modes 2 and 4 compare with the maximum before the test for a positive number, so with a
      // maximum of 0 the player gets the chat line even for an entry of 0. Mode 3 has no upper
      // limit here.
      if ((mode == 2 || mode == 4) && (MaxCount <= 0 || MaxCount < n)) {
        DialogChat(platform::CpText(mode == 2 ? "엽전이 부족합니다" : "재화가 부족합니다"));
        return;
      }
      if (n <= 0) return;
      SetVisible(false);
      // The shop's question goes through the confirmation dialog.
      const std::string caption = LbCountName->GetCaption();
      if (mode == 2 || mode == 4) {
        DialogMessage m(mode == 2 ? 116 : 122);
        m.Int(n).String(caption);
        // The message is built locally and not sent from here; it is handed to QueueRequest, which
        // shows a dialog for ids 115, 116 and 122 at once.
        if (frmPopMsg) frmPopMsg->QueueRequest(m.Message());
      } else if (mode == 3) {
        DialogMessage m(115);
        m.Int(n).Byte(static_cast<uint8_t>(DialogEntries.NpcSelectedSlot()));
        if (frmPopMsg) frmPopMsg->QueueRequest(m.Message());
      }
      break;
    }
    case 6:
      if (!valid) return;
      DialogEntries.MailSetAttachmentCount(n);
      SetVisible(false);
      break;
    case 7:
      if (!valid) return;
      DialogEntries.AuctionBuySetSellCount(n);
      SetVisible(false);
      break;
    case 8:
      if (!valid) return;
      DialogMessage(22).Byte(32).Int(CountKey).Byte(static_cast<uint8_t>(CountArgA))
          .Word(static_cast<uint16_t>(n)).Send();
      SetVisible(false);
      break;
    default:
      return;
  }
  DialogEntries.FocusChatLine();
}

// Only kind 0 owes the server an answer. Kinds 0, 7 and 8 also wipe the stored values, while the
// others keep them until the next question overwrites them.
void TFrmQuantity::BtnCancelClick() {
  switch (QuantityKind) {
    case 0:
      SendSelectCount(false, 0);
      DialogEntries.ExchangeSetCountPending(false);
      SetVisible(false);
      Clear();
      break;
    case 7:
    case 8:
      SetVisible(false);
      Clear();
      break;
    default:
      SetVisible(false);
      break;
  }
  DialogEntries.FocusChatLine();
}

// Each handled key is set to 0 so that it is not processed further as ordinary input to the edit.
void TFrmQuantity::EdCountKeyDown(uint16_t& key, platform::ShiftState) {
  switch (key) {
    case VK_RETURN:
      key = 0;
      BtnOKClick();
      break;
    case VK_ESCAPE:
      key = 0;
      BtnCancelClick();
      break;
    case VK_PRIOR:
      key = 0;
      KwButton1Click();
      break;
    case VK_NEXT:
      key = 0;
      // Zero lies below the accepted range, so pressing OK on it refuses a question of kind 0 and
      // does nothing for the kinds that test valid.
      EdCount->SetText("0");
      EdCount->SetFocus();
      break;
    default:
      break;
  }
}

void TFrmQuantity::KwButton1Click() {
  EdCount->SetText(MaxCount > 0 ? std::to_string(MaxCount) : "0");
  EdCount->SetFocus();
}

void CreateFrmQuantity() {
  if (FrmQuantity) return;
  FrmQuantity = new TFrmQuantity();
  FrmQuantity->FormCreate();
}
