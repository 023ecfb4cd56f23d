// The small boxes through which the server talks to the player outside the
// confirmation dialog: a box with a scrolling text (SM_MsgBoxTemp), a
// one-line box with OK and Cancel (special window 9, also the in-game modal
// question of other windows), the password prompt (special windows 29-34)
// and the input box with a caption and suggestions (SM_SHOWINPUTSTRING).
// Each exists once from start-up, is drawn on the surface and registered
// with the main form, and is only shown and hidden.
#pragma once
#include <cstdint>
#include <string>

#include "engine/kw_game_window.h"
#include "platform/forms.h"

struct TNetMessage;
class TKwButton;
class TKwComboBox;
class TKwEdit;
class TKwForm;
class TKwILabel;
class TKwLabel;
class TKwListBox;

// ---------------------------------------------------------------- text box

class TfrmMsgBoxTemp : public TKwGameWindow {
 public:
  TfrmMsgBoxTemp();
  ~TfrmMsgBoxTemp() override;
  void FormCreate();
  // SM_MsgBoxTemp (99): [99][word-string caption][word-string text]; the
  // text's lines (ended by CR, LF or CR LF) fill the list. Other ids: nothing.
  void ShowServerBox(const TNetMessage& msg);
  void KwButton1Click();

  TKwLabel* KwLabel1 = nullptr;
  TKwButton* KwButton1 = nullptr;
  TKwListBox* KwListBox1 = nullptr;

 private:
};

// ---------------------------------------------------------------- one-line box

class TFrmcMessageBox : public TKwGameWindow {
 public:
  TFrmcMessageBox();
  ~TFrmcMessageBox() override;
  void FormCreate();
  void FormDestroy() {}
  void LoadSkin();
  // SM_SHOWSPECIALWINDOW: kind 9 shows the box centred with the caption at
  // +14 and the text at +35; kind 44 hides it.
  void HandleWindowMessage(const TNetMessage& msg);
  // The first line of the text that fits the line's width; what is left
  // after the third (hidden) line is dropped.
  void SetText(const std::string& text);
  void KwButtonOKClick();
  void KwButtonCanCelClick();
  void MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) override;

  // The in-game modal question of other windows: shows the box above every
  // window with the caption and text and runs a nested loop (the pump and
  // the pings keep going) until OK or Cancel; true for OK. Nothing is sent
  // to the server for a modal question.
  bool AskModal(const std::string& caption, const std::string& text);
  // The same box with OK alone, centred (a notice the player can only
  // acknowledge, such as the end of the connection); returns after OK.
  void TellModal(const std::string& caption, const std::string& text);
  // True while a modal question or notice runs.
  bool ModalRunning() const { return modal_; }

  TKwLabel* KwLabelCaption = nullptr;
  TKwButton* KwButtonOK = nullptr;
  TKwButton* KwButtonCanCel = nullptr;
  TKwLabel* KwLabelText0 = nullptr;
  TKwLabel* KwLabelText1 = nullptr;
  TKwLabel* KwLabelText2 = nullptr;

 private:
  void Answer(bool ok);
  bool RunModal(const std::string& caption, const std::string& text, bool okOnly);
  bool modal_ = false;
  bool modalAnswer_ = false;
};

// ---------------------------------------------------------------- password

class TFrmPassEtc : public TKwGameWindow {
 public:
  TFrmPassEtc();
  ~TFrmPassEtc() override;
  void FormCreate();
  // Special windows 29-34 open the prompt (and set PromptKind); 44 hides it
  // and clears PromptKind; other kinds leave both alone.
  void HandleWindowMessage(const TNetMessage& msg);
  void KwButtonOKClick();
  void KwButtonCancelClick();
  void EdPassKeyDown(uint16_t& key, platform::ShiftState shift);
  void EdConfirmKeyDown(uint16_t& key, platform::ShiftState shift);

  TKwILabel* KwILabel1 = nullptr;
  TKwILabel* LbPass = nullptr;
  TKwILabel* LbConfirm = nullptr;
  TKwEdit* EdPass = nullptr;
  TKwEdit* EdConfirm = nullptr;
  TKwButton* KwButtonOK = nullptr;
  TKwButton* KwButtonCancel = nullptr;
  TKwLabel* KwLabel1 = nullptr;  // the mismatch line
  uint8_t PromptKind = 0;

 protected:
  // Both edits are emptied whenever the prompt hides.
  void VisibleChanged() override;

 private:
  bool Prompting() const { return PromptKind >= 29 && PromptKind <= 34; }
};

// ---------------------------------------------------------------- input box

class TFrmSearch : public TKwGameWindow {
 public:
  TFrmSearch();
  ~TFrmSearch() override;
  void FormCreate();
  // Every time the box becomes visible: the same steps as SearchItem.
  void FormShow();
  // The edit emptied; InputChoices cut at commas: the head is the caption,
  // every further piece a suggestion (at least one, so a text without a
  // comma gives one empty suggestion; a trailing comma adds none).
  void SearchItem();
  void BtnOkClick();
  void BtnCancelClick();
  // Nothing while Ctrl is held; Enter is OK, Escape Cancel.
  void KwEdit1KeyDown(uint16_t& key, platform::ShiftState shift);

  TKwLabel* Lbshow = nullptr;
  TKwButton* BtnOk = nullptr;
  TKwButton* BtnCancel = nullptr;
  TKwComboBox* KwComboBox1 = nullptr;
  TKwEdit* KwEdit1 = nullptr;
  int32_t InputKey = 0;
  std::string InputChoices;

 protected:
  void VisibleChanged() override;

 private:
};

extern TfrmMsgBoxTemp* frmMsgBoxTemp;
extern TFrmcMessageBox* FrmcMessageBox;
extern TFrmPassEtc* FrmPassEtc;
extern TFrmSearch* FrmSearch;
void CreateFrmMsgBoxTemp();
void CreateFrmcMessageBox();
void CreateFrmPassEtc();
void CreateFrmSearch();
