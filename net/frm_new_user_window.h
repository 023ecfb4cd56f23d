// The account window on the widget kit: an 800x600 surface window whose
// background is the page's picture, with the page's edits and buttons and
// the status label. It mirrors TFrmNewUser (the logic) and hands the
// controls' events to its handlers.
#pragma once
#include <array>

#include "engine/kw_game_window.h"
#include "net/frm_new_user.h"

class TKwButton;
class TKwEdit;
class TKwPanel;

class TFrmNewUserWindow : public TKwGameWindow {
 public:
  explicit TFrmNewUserWindow(TFrmNewUser& logic);
  ~TFrmNewUserWindow() override;

  // Takes the logic's page, texts, caption and button states.
  void Sync();

  TKwPanel* Pninfo = nullptr;
  std::array<TKwEdit*, TFrmNewUser::kEditCount> Edits{};
  TKwButton* ButtonRegOK = nullptr;
  TKwButton* ButtonUpDateOK = nullptr;
  TKwButton* ButtonFindOK = nullptr;
  TKwButton* ButtonRegClose = nullptr;
  TKwButton* ButtonUpDateClose = nullptr;
  TKwButton* ButtonFindClose = nullptr;
  TKwButton* ButtonPassUpdate = nullptr;
  TKwButton* ButtonFindPass = nullptr;
  TKwButton* ButtonRegister = nullptr;
  TKwButton* ButtonFindPassword = nullptr;
  TKwButton* ButtonFindRegister = nullptr;
  TKwButton* ButtonFindUpDate = nullptr;

 private:
  void LoadBackground(uint8_t page);
  TFrmNewUser& logic_;
  int shownPage_ = -1;
  bool syncing_ = false;
};

// The start-up account window's surface window (null without a main form).
TFrmNewUserWindow* FrmNewUserWindow();
