// The one question and input dialog of the game. A caller makes a new
// dialog (NewConfirmDialog), sets Value1, Value2 and StoredText when its
// kind needs them, and opens it with ShowDialog (kind, title, text); the
// kind (1..41, low 7 bits) decides which lines show and what OK and Cancel
// send or which window operation they call (one table, confirm_dialog.cpp).
//
// A dialog is opened once. Closing hides it and takes it off the window
// list; it is freed at the top of the next loop turn (a closed dialog is
// never reused, so a flood of questions cannot grow hidden windows).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kw_game_window.h"
#include "platform/forms.h"

struct TNetMessage;
class TKwButton;
class TKwEdit;
class TKwForm;
class TKwLabel;

class TfrmConfirmDialog : public TKwGameWindow {
 public:
  TfrmConfirmDialog();
  ~TfrmConfirmDialog() override;

  void FormCreate();
  void LoadSkin();

  // Opens the dialog; unlisted kinds (0, 38, 42..127) close it at once.
  void ShowDialog(uint8_t kind, const std::string& title, const std::string& text);
  // Opens it for a request message (68/3, 69/12, 73, 74, 82/7 and the local
  // records 115, 116, 122); anything else opens nothing.
  void HandleRequest(const TNetMessage& msg);
  void BtnOkClick();
  void BtnCancelClick();
  void CloseDialog();
  // Enter presses OK and Escape Cancel, for kinds 20, 21 and 22 only; the
  // key is consumed (set to 0) when it was taken.
  void FormKeyDown(uint16_t& key, platform::ShiftState shift);

  void MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) override;
  void KeyDown(uint16_t& key, platform::ShiftState shift) override;

  // Components, in creation order.
  platform::Control* Image1 = nullptr;  // hidden, not used
  TKwButton* BtnOk = nullptr;
  TKwButton* BtnCancel = nullptr;
  TKwLabel* lblText = nullptr;   // the message line
  TKwLabel* KwLabel1 = nullptr;  // the title line
  TKwEdit* kwedit = nullptr;     // the input line

  uint8_t DialogKind = 0;  // 0 = closed
  int32_t Value1 = 0;
  std::string StoredText;
  int32_t Value2 = 0;

  // Closed and waiting to be freed.
  bool Retired() const { return retired_; }

 private:
  bool retired_ = false;
};

// A new dialog, registered with the main form and added to the open list.
TfrmConfirmDialog* NewConfirmDialog();
// The dialogs that exist, in creation order (the main form's key hook reads
// the first visible one of kinds 20-22).
const std::vector<TfrmConfirmDialog*>& OpenConfirmDialogs();
// Frees the closed dialogs (runs at the top of the loop turn after a close).
void FreeClosedConfirmDialogs();
// Frees one dialog now (a queue going away), and every dialog (the main form
// going away).
void FreeConfirmDialog(TfrmConfirmDialog* dialog);
void FreeAllConfirmDialogs();
// The main form's key hook: Enter or Escape for the first visible dialog of
// kinds 20-22; true when it took the key.
bool ConfirmDialogKeyHook(uint16_t key);
