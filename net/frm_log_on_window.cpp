/*
 * Builds the login screen from kit widgets and carries events one way and view updates the other.
 * The constructor creates and places the controls, gives them pictures and then wires them to the
 * login logic, which is held by reference and so must outlive the window. A control's event calls
 * a handler of the logic; the logic answers through the view methods, which act on a widget and,
 * where its look changes, mark the form as changed. The choice boxes differ: the logic keeps its
 * own items and selection, and SyncChoiceBoxes copies them into the widgets.
 */
#include "net/frm_log_on_window.h"

#include <exception>

#include "engine/file_pgk.h"
#include "engine/kw_button.h"
#include "engine/kw_combo_box.h"
#include "engine/kw_edit.h"
#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "engine/kw_panel.h"
#include "net/frm_log_on.h"
#include "platform/form_layout.h"

namespace {

// Equals the 12 characters that the account records in net/frm_new_user.cpp hold for a login id
// and a password.
constexpr int kEditMaxLength = 12;

// A picture of the login art folder; a missing file gives the loader's
// stand-in picture.
std::unique_ptr<TKwImage> LoginPicture(const char* name) {
  auto img = std::make_unique<TKwImage>(32, 32, 0, 0);
  img->LoadFromFile(std::string(".\\UI\\login\\") + name);
  return img;
}

// Pressed, normal, under the mouse, disabled.
void GiveButtonPictures(TKwButton* b, const char* down, const char* up, const char* mouse,
                        const char* disabled) {
  // Each temporary picture is destroyed at the end of its own statement, so an Assign call must
  // not keep the pointer it is given.
  b->AssignDownImage(LoginPicture(down).get());
  b->AssignUpImage(LoginPicture(up).get());
  b->AssignMouseImage(LoginPicture(mouse).get());
  b->AssignNotEnabledImage(LoginPicture(disabled).get());
}

}  // namespace

TFrmLogOnWindow::TFrmLogOnWindow(TFrmLogOn& logOn) : logOn_(logOn) {
  // Built whole here; the connection that owns it makes it once per run.
  BeginCreate();
  platform::Layout lay(*this, "FrmLogOn", 0, 0, 800, 600);
  KwForm = lay.Add<TKwForm>("KwForm");
  KwForm->ImageFileName = ".\\UI\\login\\loginmain.bmp";
  PnInfo = lay.Add<TKwPanel>("PnInfo", 303, 281, 326, 16);
  // The choice boxes overlap each other (x 395 to 534 and 441 to 580) and both lie across the info
  // line (303 to 629), so showing one means moving it or hiding what is under it.
  ComboBoxHead = lay.Add<TKwComboBox>("ComboBoxHead", 395, 280, 139, 16);
  ComboBoxServer = lay.Add<TKwComboBox>("ComboBoxServer", 441, 280, 139, 16);
  BtnLogin = lay.Add<TKwButton>("BtnLogin", 306, 391, 65, 23);
  BtnNewUser = lay.Add<TKwButton>("BtnNewUser", 392, 391, 65, 23);
  BtnExit = lay.Add<TKwButton>("BtnExit", 475, 391, 65, 23);
  EdID = lay.Add<TKwEdit>("EdID", 395, 321, 139, 16);
  EdPass = lay.Add<TKwEdit>("EdPass", 395, 360, 139, 16);

  PnInfo->KDXForm = KwForm;
  ComboBoxHead->SetKDXForm(KwForm);
  ComboBoxServer->SetKDXForm(KwForm);
  ComboBoxHead->SetVisible(false);
  ComboBoxServer->SetVisible(false);
  if (BmpPgk) {
    try {
      // Loading comes before the assignment, so a throw leaves ArrowImage as it was. The heap copy
      // is needed because arrow ends with this block.
      TKwImage arrow(32, 32, 0, 0);
      BmpPgk->LoadImage("下拉箭头_按下.bmp", arrow);
      ComboBoxServer->ArrowImage = std::make_unique<TKwImage>(arrow);
    } catch (const std::exception&) {
      // A damaged picture leaves the hidden box without its arrow.
    }
  }
  for (TKwButton* b : {BtnLogin, BtnNewUser, BtnExit}) b->SetKDXForm(KwForm);
  GiveButtonPictures(BtnLogin, "logingray.bmp", "loginwhite.bmp", "loginred.bmp", "loginblack.bmp");
  GiveButtonPictures(BtnNewUser, "newnamegray.bmp", "newnamewhite.bmp", "newnamered.bmp",
                     "newnameblack.bmp");
  // Exit shows its pressed picture when disabled as well.
  GiveButtonPictures(BtnExit, "exitgray.bmp", "exitwhite.bmp", "exitred.bmp", "exitgray.bmp");
  for (TKwEdit* e : {EdID, EdPass}) {
    e->SetKDXForm(KwForm);
    e->SetMaxLength(kEditMaxLength);
  }
  EdPass->SetPasswordChar('*');
  SetCaption("TavruneOL");
  // The pictures set the buttons' sizes; the layout's sizes stand.
  BtnLogin->SetBounds(306, 391, 65, 23);
  BtnNewUser->SetBounds(392, 391, 65, 23);
  BtnExit->SetBounds(475, 391, 65, 23);
  lay.Done();
  SetActiveControl(EdID);
  SetVisible(false);

  BtnLogin->OnClick = [this](platform::Control*) { logOn_.BtnLogInClick(); };
  BtnNewUser->OnClick = [this](platform::Control*) { logOn_.BtnNewUserClick(); };
  BtnExit->OnClick = [this](platform::Control*) { logOn_.BtnExitClick(); };
  for (TKwEdit* e : {EdID, EdPass}) {
    // The key is passed on by reference, so a change the logic makes to it reaches the caller.
    e->OnKeyPress = [this](platform::Control*, char& key) { logOn_.EditKeyPress(key); };
  }
  EdID->OnKeyDown = [this](platform::Control*, uint16_t& key, platform::ShiftState) {
    logOn_.EdIdKeyDown(key);
  };
  EdPass->OnKeyDown = [this](platform::Control*, uint16_t& key, platform::ShiftState) {
    logOn_.EdPassKeyDown(key);
  };
  ComboBoxHead->OnChange = [this](platform::Control*) {
    // The logic's own selection must be moved first, since its change handler takes no index. The
    // handler may alter either list, so both boxes are copied back afterwards.
    logOn_.ComboBoxHead.Select(ComboBoxHead->ItemIndex());
    logOn_.ComboBoxHeadChange();
    SyncChoiceBoxes();
  };
  ComboBoxServer->OnChange = [this](platform::Control*) {
    logOn_.ComboBoxServer.Select(ComboBoxServer->ItemIndex());
    logOn_.ComboBoxServerChange();
  };
  OnMouseMove = [this](platform::Control*, platform::ShiftState, int, int) { logOn_.FormMouseMove(); };
  KwForm->Changed();
}

TFrmLogOnWindow::~TFrmLogOnWindow() { DestroyComponents(); }

void TFrmLogOnWindow::SyncChoiceBoxes() {
  auto sync = [](TKwComboBox* box, const TLoginChoiceBox& from) {
    // Clearing first keeps a repeated sync from doubling the items. The index needs the items in
    // place, and the text goes in last so that the logic's Text is what the box ends with.
    box->ClearItems();
    for (const std::string& item : from.Items) box->AddItem(item);
    box->SetItemIndex(from.ItemIndex);
    box->SetText(from.Text);
  };
  sync(ComboBoxHead, logOn_.ComboBoxHead);
  sync(ComboBoxServer, logOn_.ComboBoxServer);
  Changed();
}

// Any value other than kEdID gives the password edit.
TKwEdit* TFrmLogOnWindow::EditOf(Edit e) const { return e == kEdID ? EdID : EdPass; }
void TFrmLogOnWindow::Changed() { KwForm->Changed(); }

std::string TFrmLogOnWindow::EditText(Edit e) const { return EditOf(e)->Text(); }
void TFrmLogOnWindow::SetEditText(Edit e, const std::string& text) {
  EditOf(e)->SetText(text);
  Changed();
}
bool TFrmLogOnWindow::EditEnabled(Edit e) const { return EditOf(e)->Enabled(); }
void TFrmLogOnWindow::SetEditEnabled(Edit e, bool on) {
  EditOf(e)->SetEnabled(on);
  Changed();
}
// Only records the colour: no widget is touched and no repaint is asked for. The array has two
// places, so Edit values must be 0 or 1.
void TFrmLogOnWindow::PaintEdit(Edit e, EditPaint paint) { EditPaints[e] = paint; }
void TFrmLogOnWindow::FocusEdit(Edit e) { EditOf(e)->SetFocus(); }
bool TFrmLogOnWindow::LoginButtonEnabled() const { return BtnLogin->Enabled(); }
void TFrmLogOnWindow::SetLoginButtonEnabled(bool on) {
  BtnLogin->SetEnabled(on);
  Changed();
}
void TFrmLogOnWindow::SetNewUserButton(bool visible, bool enabled) {
  BtnNewUser->SetVisible(visible);
  BtnNewUser->SetEnabled(enabled);
  Changed();
}
void TFrmLogOnWindow::SetInfoText(const std::string& text) {
  PnInfo->SetCaption(text);
  Changed();
}
std::string TFrmLogOnWindow::InfoText() const { return PnInfo->Caption(); }
