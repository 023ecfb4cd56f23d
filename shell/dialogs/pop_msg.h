// The notification icons at the top left of the play area and the request
// queues behind them. Friend and party invitations are not shown at once:
// each waits as a hidden confirmation dialog in the list of icon 1 until
// the player clicks the icon, which opens the oldest. Icon 2 is the mail
// notice; icon 3 has a list of its own. The lists themselves are never
// shown. A list holds at most kMaxQueuedRequests dialogs.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/kw_game_window.h"
#include "platform/forms.h"

struct TNetMessage;
class TfrmConfirmDialog;
class TKwForm;
class TKwILabel;
class TKwImage;
class TKwListBox;

class TfrmPopMsgList : public platform::Form {
 public:
  explicit TfrmPopMsgList(int listKind);
  ~TfrmPopMsgList() override;

  // False (and the dialog freed, with a trace line) when the list is full.
  bool AddRequest(TfrmConfirmDialog* dialog);
  // The dialog of a row, null outside.
  TfrmConfirmDialog* RequestAt(int index) const;
  void RemoveRequest(int index);
  // Shows the dialog of the selected row and drops the row; with no row
  // left, hides the list and its icon.
  void ListClick();
  int Count() const { return static_cast<int>(RequestDialogs.size()); }

  TKwForm* KwForm = nullptr;
  TKwListBox* KwListBox_msglist = nullptr;
  std::vector<TfrmConfirmDialog*> RequestDialogs;
  int ListKind = 0;
};

class TfrmPopMsg : public TKwGameWindow {
 public:
  TfrmPopMsg();
  ~TfrmPopMsg() override;

  void FormCreate();
  // 68 only with sub 3, 69 with sub 12, 82 with sub 7, 73 and 74 always.
  void HandleRequest(const TNetMessage& msg);
  // A new dialog handles the message; 69, 73, 74, 115, 116 and 122 show at
  // once, 68 and 82 wait in list 1 behind icon 1.
  void QueueRequest(const TNetMessage& msg);
  // List kind 1..3: the window and that icon's visibility; any other kind
  // hides the window. The window hides when no icon is left.
  void ShowIcon(int listKind, bool visible);
  void AnimateIcons(int32_t tick);
  void HideLists();
  void IconClick(int listKind);

  TKwILabel* KwILabel_msg = nullptr;   // requests
  TKwILabel* KwILabel_msg2 = nullptr;  // mail
  TKwILabel* KwILabel_wg = nullptr;    // third icon
  std::unique_ptr<TKwImage> IconImages[3];
  int32_t IconStepTick = 0;
  int32_t IconBases[3] = {0, 5, 10};
  int32_t IconFrame = 0;
  TfrmPopMsgList* Lists[3] = {};

 private:
  TKwILabel* Icon(int i) const;
};

extern TfrmPopMsg* frmPopMsg;
void CreateFrmPopMsg();
