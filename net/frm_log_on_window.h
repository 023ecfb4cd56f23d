// The login window on the widget kit: an 800x600 surface window with the
// background picture, the info line, the two (hidden) server choice boxes,
// the three buttons and the id and password edits. It is the login logic's
// view (TLoginControls) and hands the controls' events to TFrmLogOn's
// handlers.
#pragma once
#include <memory>
#include <string>

#include "engine/kw_game_window.h"
#include "net/login_controls.h"
#include "platform/forms.h"

class TFrmLogOn;
class TKwForm;
class TKwPanel;
class TKwComboBox;
class TKwButton;
class TKwEdit;

class TFrmLogOnWindow : public TKwGameWindow, public TLoginControls {
 public:
  explicit TFrmLogOnWindow(TFrmLogOn& logOn);
  ~TFrmLogOnWindow() override;

  // The choice boxes show the logic's items and selection.
  void SyncChoiceBoxes();

  TKwPanel* PnInfo = nullptr;
  TKwComboBox* ComboBoxHead = nullptr;
  TKwComboBox* ComboBoxServer = nullptr;
  TKwButton* BtnLogin = nullptr;
  TKwButton* BtnNewUser = nullptr;
  TKwButton* BtnExit = nullptr;
  TKwEdit* EdID = nullptr;
  TKwEdit* EdPass = nullptr;
  // The colour the logic last painted each edit in. The kit draws an edit's
  // text straight onto the window's picture, so it has no face to fill.
  EditPaint EditPaints[2] = {kBlack, kBlack};

  // TLoginControls.
  std::string EditText(Edit e) const override;
  void SetEditText(Edit e, const std::string& text) override;
  bool EditEnabled(Edit e) const override;
  void SetEditEnabled(Edit e, bool on) override;
  void PaintEdit(Edit e, EditPaint paint) override;
  void FocusEdit(Edit e) override;
  bool LoginButtonEnabled() const override;
  void SetLoginButtonEnabled(bool on) override;
  void SetNewUserButton(bool visible, bool enabled) override;
  void SetInfoText(const std::string& text) override;
  std::string InfoText() const override;

 private:
  TKwEdit* EditOf(Edit e) const;
  void Changed();
  TFrmLogOn& logOn_;
};
