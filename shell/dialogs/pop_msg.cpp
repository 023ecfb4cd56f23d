/*
 * Turns incoming request messages into confirmation dialogs and decides which appear at once and
 * which wait behind an icon. HandleRequest filters the message ids and passes the accepted ones to
 * QueueRequest, which can also be called directly. A waiting dialog belongs to its list until a
 * click on the icon runs IconClick and then ListClick, which shows the dialog and gives it up. The
 * click that leaves a list empty also puts out its icon, so list and icon have to change together.
 */
#include "shell/dialogs/pop_msg.h"

#include "engine/kw_font.h"
#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "net/net_message.h"
#include "net/packet_log.h"
#include "platform/clock.h"
#include "platform/form_layout.h"
#include "shell/dialogs/confirm_dialog.h"
#include "shell/dialogs/dialog_entries.h"
#include "shell/shell_caps.h"

TfrmPopMsg* frmPopMsg = nullptr;

// ---------------------------------------------------------------- list

TfrmPopMsgList::TfrmPopMsgList(int listKind) : platform::Form(nullptr), ListKind(listKind) {
  platform::Layout lay(*this, "frmPopMsgList", 0, 0, 155, 136);
  KwForm = lay.Add<TKwForm>("KwForm");
  KwListBox_msglist = lay.Add<TKwListBox>("KwListBox_msglist", 5, 4, 140, 125);
  lay.Done();
  KwListBox_msglist->SetKDXForm(KwForm);
  KwListBox_msglist->ItemHeight = 12;
  KwListBox_msglist->ClampOnAdd = false;
  KwListBox_msglist->OnClick = [this](platform::Control*) { ListClick(); };
  // The row's own text is only a blank. The caption is looked up by row index at each drawing, so
  // RequestDialogs and the rows must keep the same order.
  KwListBox_msglist->OnKdxDrawItem = [this](TKwImage* surface, int index, const std::string&,
                                            const TKwRect& r, TDrawItemState, int, int) {
    if (TfrmConfirmDialog* d = RequestAt(index)) KwTextOut(surface, r.Left, r.Top, 0x7FFF, d->Caption());
  };
  SetVisible(false);
}

TfrmPopMsgList::~TfrmPopMsgList() {
  // Frees only the dialogs still waiting. One that ListClick has shown was taken out of
  // RequestDialogs first and is not touched here.
  for (TfrmConfirmDialog* d : RequestDialogs) FreeConfirmDialog(d);
  RequestDialogs.clear();
  DestroyComponents();
}

// Takes ownership of the dialog in both outcomes: on false it is already freed, so the caller must
// not use the pointer again.
bool TfrmPopMsgList::AddRequest(TfrmConfirmDialog* dialog) {
  if (RequestDialogs.size() >= kMaxQueuedRequests) {
    WriteLoginTrace("request dropped: list " + std::to_string(ListKind) + " holds " +
                    std::to_string(kMaxQueuedRequests));
    FreeConfirmDialog(dialog);
    return false;
  }
  KwListBox_msglist->AddItem(" ");
  RequestDialogs.push_back(dialog);
  return true;
}

TfrmConfirmDialog* TfrmPopMsgList::RequestAt(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return RequestDialogs[static_cast<size_t>(index)];
}

// Drops the pointer and the row without freeing the dialog, so a caller that still needs it
// fetches it with RequestAt first, as ListClick does.
void TfrmPopMsgList::RemoveRequest(int index) {
  if (index < 0 || index >= Count()) return;
  RequestDialogs.erase(RequestDialogs.begin() + index);
  if (index < KwListBox_msglist->Count()) KwListBox_msglist->DeleteItem(index);
}

void TfrmPopMsgList::ListClick() {
  const int i = KwListBox_msglist->ItemIndex;
  if (TfrmConfirmDialog* d = RequestAt(i)) {
    RemoveRequest(i);
    d->SetVisible(true);
    DialogBringToFront(d, d->KwForm);
  }
  // Also reached when no row was selected, so clicking an icon whose list is empty puts that icon
  // out.
  if (Count() == 0) {
    SetVisible(false);
    if (frmPopMsg) frmPopMsg->ShowIcon(ListKind, false);
  }
}

// ---------------------------------------------------------------- icons

TfrmPopMsg::TfrmPopMsg() {}

TfrmPopMsg::~TfrmPopMsg() {
  if (Created()) Unregister();
  for (TfrmPopMsgList*& l : Lists) {
    delete l;
    l = nullptr;
  }
  DestroyComponents();
}

TKwILabel* TfrmPopMsg::Icon(int i) const {
  return i == 0 ? KwILabel_msg : i == 1 ? KwILabel_msg2 : KwILabel_wg;
}

void TfrmPopMsg::FormCreate() {
  if (!BeginCreate()) return;
  platform::Layout lay(*this, "frmPopMsg", 80, 30, 120, 35);
  KwForm = lay.Add<TKwForm>("KwForm");
  KwILabel_msg = lay.Add<TKwILabel>("KwILabel_msg", 0, 0, 32, 32);
  KwILabel_msg2 = lay.Add<TKwILabel>("KwILabel_msg2", 32, 0, 32, 32);
  KwILabel_wg = lay.Add<TKwILabel>("KwILabel_wg", 64, 0, 32, 32);
  lay.Done();
  KwForm->TransParent = true;
  for (int i = 0; i < 3; ++i) {
    TKwILabel* icon = Icon(i);
    icon->SetKDXForm(KwForm);
    // Each icon has an image of its own that AnimateIcons overwrites. The label gets a plain
    // pointer to it, while IconImages owns it.
    IconImages[i] = std::make_unique<TKwImage>(32, 32);
    if (const TKwImage* first = DialogEntries.GetWwwImage(IconBases[i])) *IconImages[i] = *first;
    icon->SetImage(IconImages[i].get());
    icon->SetVisible(false);
    icon->OnClick = [this, i](platform::Control*) { IconClick(i + 1); };
  }
  SetVisible(false);
  Register();
  for (int i = 0; i < 3; ++i) {
    Lists[i] = new TfrmPopMsgList(i + 1);
    Lists[i]->SetBounds(Left(), Top() + Height() + 2, Lists[i]->Width(), Lists[i]->Height());
  }
}

void TfrmPopMsg::HandleRequest(const TNetMessage& msg) {
  const uint8_t id = msg.Data[0];
  // A message of a single byte counts as sub 0, which lets only ids 73 and 74 through.
  const uint8_t sub = msg.Size >= 2 ? msg.Data[1] : 0;
  const bool take = (id == 68 && sub == 3) || (id == 69 && sub == 12) || (id == 82 && sub == 7) ||
                    id == 73 || id == 74;
  if (take) QueueRequest(msg);
}

void TfrmPopMsg::QueueRequest(const TNetMessage& msg) {
  TfrmConfirmDialog* d = NewConfirmDialog();
  d->HandleRequest(msg);
  // The kind is known only after the dialog has handled the message, so the dialog has to be
  // created before it can be rejected.
  if (d->DialogKind == 0) {
    // It opened nothing.
    FreeConfirmDialog(d);
    return;
  }
  switch (msg.Data[0]) {
    case 69:
    case 73:
    case 74:
    case 115:
    case 116:
    case 122:
      d->SetVisible(true);
      DialogBringToFront(d, d->KwForm);
      return;
    case 68:
    case 82:
      d->SetVisible(false);
      if (Lists[0] && Lists[0]->AddRequest(d)) ShowIcon(1, true);
      // A full list has already freed the dialog in AddRequest. It is freed here only when there
      // is no list, since doing so after a false return would free it twice.
      if (!Lists[0]) FreeConfirmDialog(d);
      return;
    default:
      return;
  }
}

void TfrmPopMsg::ShowIcon(int listKind, bool visible) {
  if (listKind >= 1 && listKind <= 3) {
    SetVisible(true);
    Icon(listKind - 1)->SetVisible(visible);
  } else {
    SetVisible(false);
  }
  // The window was shown above even when an icon was being put out. ShowIcon(1, false) with the
  // other two icons dark therefore ends with the window hidden here.
  if (!KwILabel_msg->Visible() && !KwILabel_msg2->Visible() && !KwILabel_wg->Visible())
    SetVisible(false);
  KwForm->Changed();
}

void TfrmPopMsg::AnimateIcons(int32_t tick) {
  if (!Visible() || platform::WrappedDiff(uint32_t(tick), uint32_t(IconStepTick)) <= 10) return;
  // One frame number serves the three icons and runs from 0 to 4. At frame 3 the second icon shows
  // picture 5 + 3 = 8.
  IconFrame = IconFrame >= 4 ? 0 : IconFrame + 1;
  IconStepTick = tick;
  for (int i = 0; i < 3; ++i) {
    TKwILabel* icon = Icon(i);
    if (!icon->Visible()) continue;
    if (const TKwImage* pic = DialogEntries.GetWwwImage(IconBases[i] + IconFrame)) {
      *IconImages[i] = *pic;
      icon->SetImage(IconImages[i].get());
    }
  }
  KwForm->Changed();
}

void TfrmPopMsg::HideLists() {
  for (TfrmPopMsgList* l : Lists)
    if (l) l->SetVisible(false);
}

void TfrmPopMsg::IconClick(int listKind) {
  HideLists();
  if (listKind == 2)
    DialogChat(CpFormat("있습니다%d아직받지못한편지가,편지확인하십시오 우편인(523,501)에서 하실수 있습니다。",
                        {std::to_string(DialogEntries.MailListCount())}));
  // The list itself stays hidden; its click handler is called directly to open a dialog or put out
  // the icon.
  if (listKind >= 1 && listKind <= 3 && Lists[listKind - 1]) Lists[listKind - 1]->ListClick();
}

void CreateFrmPopMsg() {
  if (frmPopMsg) return;
  frmPopMsg = new TfrmPopMsg();
  frmPopMsg->FormCreate();
}
