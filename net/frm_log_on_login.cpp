// The login window's logic: the server choice, the login and account
// buttons, the keys of the two edits, the command-line account, and the
// 200 ms state machine that connects to the balance server, sends the login
// there and, after the hand-over, connects to the gate and logs in again.
//
// The password is never traced, logged or shown: it reaches only the edit,
// LoginPassword and the two login messages.
#include <cstdio>
#include <cstring>

#include "build_settings.h"
#include "engine/game_tick.h"
#include "net/frm_log_on.h"
#include "net/frm_log_on_window.h"
#include "net/message_catalogue.h"
#include "engine/text_functions.h"
#include "platform/ascii_text.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/process.h"
#include "shell/frm_m.h"

namespace {

using platform::CpText;

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

constexpr const char* kPassSwitches[] = {"-webpass", "-webpw", "-pw", "-pass"};

// "-webpass" and its aliases; `withValue` is set for the "=" forms, `at`
// to where the value starts.
bool IsPassSwitch(const std::string& lower, bool& withValue, size_t& at) {
  for (const char* sw : kPassSwitches) {
    if (lower == sw) {
      withValue = false;
      return true;
    }
    const std::string eq = std::string(sw) + "=";
    if (StartsWith(lower, eq.c_str())) {
      withValue = true;
      at = eq.size();
      return true;
    }
  }
  return false;
}

#pragma pack(push, 1)
struct TCIdPass {
  uint8_t Id;
  TShortString<20> LoginId;
  TShortString<20> Password;
  int32_t Yid;
};
struct TCOperatorSelect {
  uint8_t Id;
  TShortString<20> CharName;
  TShortString<20> ServerName;
  uint8_t Zero;
};
#pragma pack(pop)
static_assert(sizeof(TCIdPass) == TFrmLogOn::kIdPassLength);
static_assert(sizeof(TCOperatorSelect) == TFrmLogOn::kOperatorSelectLength);

const char* const kIniSection = "CLIENT";

}  // namespace

std::string MaskedCommandLine(const std::vector<std::string>& args) {
  static constexpr const char* kMask = "********";
  std::string out;
  bool maskNext = false;
  for (const std::string& arg : args) {
    if (!out.empty()) out += ' ';
    if (maskNext) {
      out += kMask;
      maskNext = false;
      continue;
    }
    bool withValue = false;
    size_t at = 0;
    if (IsPassSwitch(platform::AsciiLowerCopy(arg), withValue, at)) {
      if (withValue) {
        out += arg.substr(0, at);
        out += kMask;
      } else {
        out += arg;
        maskNext = true;
      }
      continue;
    }
    out += arg;
  }
  return out;
}

void TFrmLogOn::AttachControls(TLoginControls* controls) {
  if (!controls) {
    if (!ownControls_) ownControls_ = std::make_unique<TLoginControlState>();
    controls = ownControls_.get();
  }
  controls_ = controls;
}

void TFrmLogOn::SetLoginTimer(bool on) {
  loginTimerOn_ = on;
  loop_.SetTimerEnabled(Timer_login, on);
}

bool TFrmLogOn::ConnectedToBalance() const {
  return sckConnect.Connected() && sckConnect.Host == BalanceHost &&
         static_cast<int32_t>(sckConnect.Port) == BalancePort;
}

bool TFrmLogOn::IsLocalOperatorServer() const {
  return TrimBlanks(BalanceHost) == "127.0.0.1";
}

void TFrmLogOn::FormCreate() {
  if (!controls_) AttachControls(nullptr);
  OperatorMode = false;
  ClearLoginFlags();
  if (Login.clearFactionLock) Login.clearFactionLock();

  if (!Timer_login) {
    Timer_login = loop_.AddTimer(kLoginTimerMs, [this] { Timer_loginTimer(); });
    SetLoginTimer(false);
  }
  // Both buttons start disabled; the account button shows only when the
  // build offers it.
  controls_->SetLoginButtonEnabled(false);
  controls_->SetNewUserButton(build_settings::kAccountButton, false);
  controls_->SetInfoText(CpText("연결중…계정이없으시면，누르세요【회원가입】버튼"));
  hooks.setInfoText = [this](const std::string& text) { controls_->SetInfoText(text); };
  Entries.enableLoginEdits = [this](bool on) { EnableLoginEdits(on); };
  Entries.startLoginTimer = [this] { SetLoginTimer(true); };
  if (!Entries.setLoginVisible) {
    Entries.setLoginVisible = [this](bool show) { show ? ShowLogin() : HideLogin(); };
  }

  std::string head, server;
  if (ClientIni) {
    head = ClientIni->ReadString(kIniSection, "serverhead", "");
    server = ClientIni->ReadString(kIniSection, "servername", "");
    OperatorAccount = ClientIni->ReadString("OPERATOR", "account", "");
    OperatorServerName = ClientIni->ReadString("OPERATOR", "servername", "");
  }
  HostAddress = std::make_unique<THostAddressClass>("addr.txt");
  ComboBoxHead.SetItems(SplitNameList(HostAddress->HeadNames()));
  int hi = HostAddress->IndexOfHead(head);
  if (hi < 0 && !ComboBoxHead.Items.empty()) hi = 0;
  ComboBoxHead.Select(hi);
  ComboBoxServer.SetItems(SplitNameList(HostAddress->ServerNames(ComboBoxHead.Text)));
  int si = HostAddress->IndexOfServer(ComboBoxHead.Text, server);
  if (si < 0 && !ComboBoxServer.Items.empty()) si = 0;
  ComboBoxServer.Select(si);

  for (int32_t& v : LastSendTick) v = 0;
}

void TFrmLogOn::FormDestroy() {
  SetLoginTimer(false);
  AbandonTableDownloads();
  HostAddress.reset();
  RetireConnection();
}

void TFrmLogOn::ShowLogin() {
  if (Visible && shown_) return;
  Visible = true;
  shown_ = true;
  if (Login.showWindow) Login.showWindow(true);
  FormShow();
  FormActivate();
}

void TFrmLogOn::HideLogin() {
  Visible = false;
  shown_ = false;
  if (Login.showWindow) Login.showWindow(false);
}

void TFrmLogOn::FormShow() {
  ParseCommandLine();
  if (!WebLoginId.empty()) controls_->SetEditText(TLoginControls::kEdID, WebLoginId);
  if (!WebLoginPassword.empty()) controls_->SetEditText(TLoginControls::kEdPass, WebLoginPassword);
  if (!WebLoginId.empty() || !WebLoginPassword.empty()) {
    controls_->SetInfoText(CpText("홈페이지 로그인 정보가 입력되었습니다."));
  }
}

void TFrmLogOn::FormActivate() { ComboBoxServerChange(); }

void TFrmLogOn::FormMouseMove() {
  if (Login.bringToFront) Login.bringToFront();
}

void TFrmLogOn::ParseCommandLine() {
  if (commandLineParsed_) return;
  commandLineParsed_ = true;
  const std::vector<std::string> args =
      Login.arguments ? Login.arguments() : platform::ProcessArguments();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string lower = platform::AsciiLowerCopy(args[i]);
    const bool hasNext = i + 1 < args.size();
    bool withValue = false;
    size_t at = 0;
    if (lower == "-webid") {
      if (hasNext) WebLoginId = args[++i];
    } else if (StartsWith(lower, "-webid=")) {
      WebLoginId = args[i].substr(7);
    } else if (IsPassSwitch(lower, withValue, at)) {
      if (withValue) {
        WebLoginPassword = args[i].substr(at);
      } else if (hasNext) {
        WebLoginPassword = args[++i];
      }
    }
  }
}

void TFrmLogOn::ComboBoxServerChange() {
  if (ComboBoxServer.Text == LastServerName) return;
  LastServerName = ComboBoxServer.Text;
  if (ClientIni) {
    ClientIni->WriteString(kIniSection, "serverhead", ComboBoxHead.Text);
    ClientIni->WriteString(kIniSection, "servername", ComboBoxServer.Text);
  }
  if (Login.clearFactionLock) Login.clearFactionLock();
  if (!HostAddress || !HostAddress->HasServer(ComboBoxHead.Text, ComboBoxServer.ItemIndex)) return;
  BalanceHost = BalanceEndpointHost;
  BalancePort = BalanceEndpointPort;
  LoginState = 200;
  SetLoginTimer(true);
  controls_->SetInfoText(CpText("∼"));
  for (auto e : {TLoginControls::kEdID, TLoginControls::kEdPass}) {
    controls_->SetEditEnabled(e, false);
    controls_->PaintEdit(e, TLoginControls::kButtonFace);
  }
  controls_->SetLoginButtonEnabled(false);
  controls_->SetNewUserButton(build_settings::kAccountButton, false);
}

void TFrmLogOn::ComboBoxHeadChange() {
  LastServerName.clear();
  ComboBoxServer.Text.clear();
  ComboBoxServer.SetItems(SplitNameList(HostAddress ? HostAddress->ServerNames(ComboBoxHead.Text)
                                                    : std::string()));
  if (!ComboBoxServer.Items.empty()) {
    ComboBoxServer.Select(0);
    ComboBoxServerChange();
  }
}

void TFrmLogOn::BtnLogInClick() {
  if (Login.playEffect) Login.playEffect("click.wav", 0);
  LoginId = controls_->EditText(TLoginControls::kEdID);
  LoginPassword = controls_->EditText(TLoginControls::kEdPass);
  LoginState = 1;
  SetLoginTimer(true);
  controls_->SetEditEnabled(TLoginControls::kEdID, false);
  controls_->SetEditEnabled(TLoginControls::kEdPass, false);
}

void TFrmLogOn::BtnExitClick() {
  if (Login.playEffect) Login.playEffect("click.wav", 0);
  if (Login.requestClose) {
    Login.requestClose();
  } else {
    CloseRequested = 1;
  }
}

void TFrmLogOn::BtnNewUserClick() {
  if (IsLocalOperatorServer()) {
    OperatorMode = true;
    if (sckConnect.Connected() && sckConnect.Host == GateHost &&
        static_cast<int32_t>(sckConnect.Port) == GatePort) {
      if (SendOperatorSelect()) OperatorMode = false;
    } else if (sckConnect.Connected()) {
      controls_->SetInfoText(CpText("운영자 접속 준비중..."));
      SendLogin();
    } else {
      controls_->SetInfoText(CpText("서버 연결 후 다시 시도하세요"));
    }
    return;
  }
  if (Entries.newUserShow) Entries.newUserShow();
  controls_->SetInfoText("");
  if (sckConnect.Connected()) {
    const uint8_t msg[1] = {CM_NEWUSERWINDOW};
    SendData(1, msg);
  }
}

void TFrmLogOn::EditKeyPress(char& key) {
  if (key == 13 || key == 27) key = 0;
}

void TFrmLogOn::EdIdKeyDown(uint16_t& key) {
  if (key == 13) {
    controls_->FocusEdit(TLoginControls::kEdPass);
  } else if (key == 27) {
    EnableLoginEdits(true);
  }
}

void TFrmLogOn::EdPassKeyDown(uint16_t& key) {
  if (key == 27) {
    EnableLoginEdits(true);
    return;
  }
  if (key != 13) return;
  const std::string id = controls_->EditText(TLoginControls::kEdID);
  const std::string pass = controls_->EditText(TLoginControls::kEdPass);
  const bool idOk = id.size() > 1 && id.find(',') == std::string::npos;
  const bool passOk = pass.size() > 1 && pass.find(',') == std::string::npos;
  if (idOk && passOk && controls_->LoginButtonEnabled()) {
    BtnLogInClick();
  } else {
    controls_->FocusEdit(idOk ? TLoginControls::kEdPass : TLoginControls::kEdID);
  }
}

void TFrmLogOn::EnableLoginEdits(bool on) {
  for (auto e : {TLoginControls::kEdID, TLoginControls::kEdPass}) {
    controls_->SetEditEnabled(e, on);
    if (on) controls_->SetEditText(e, "");
  }
}

void TFrmLogOn::SendLogin() {
  LoginSent = true;
  auto msg = std::make_unique<TNetMessage>();
  MsgClear(*msg);
  const std::string& id = OperatorMode ? OperatorAccount : LoginId;
  const std::string& pass = OperatorMode ? OperatorAccount : LoginPassword;
  MsgAddByte(*msg, CM_LOGIN);
  MsgAddString(*msg, id);
  MsgAddString(*msg, pass);
  MsgAddInteger(*msg, kProtocolVersion);
  for (const char* table : {"MonsterBookBase", "ItemBookBase", "QuestBase", "EmporiaBase"}) {
    MsgAddString(*msg, CurrentTableFile(table));
  }
  SendData(*msg);
}

void TFrmLogOn::sendIDPASS() {
  TCIdPass rec = ZeroFilled<TCIdPass>();
  rec.Id = CM_IDPASS;
  rec.LoginId.Set(LoginId);
  rec.Password.Set(LoginPassword);
  rec.Yid = GateYid;
  SendData(sizeof rec, &rec);
}

bool TFrmLogOn::SendOperatorSelect() {
  if (!IsLocalOperatorServer()) return false;
  if (!sckConnect.Connected()) {
    controls_->SetInfoText(CpText("서버 연결 후 다시 시도하세요"));
    return false;
  }
  const std::string who = CpText("운영자");
  WriteLoginTrace(LogFormat("LOCAL ADMIN LOGIN char=%s server=%s ip=%s", who.c_str(),
                      LogSafeText(OperatorServerName).c_str(), LogSafeText(BalanceHost).c_str()));
  TCOperatorSelect rec = ZeroFilled<TCOperatorSelect>();
  rec.Id = CM_SELECTCHAR;
  rec.CharName.Set(who);
  rec.ServerName.Set(OperatorServerName);
  rec.Zero = 0;
  SendData(sizeof rec, &rec);
  controls_->SetInfoText(CpText("운영자 접속 요청중..."));
  return true;
}

void TFrmLogOn::Timer_loginTimer() {
  const int32_t now = GameTick.load();
  auto after = [&](int seconds) {
    return TicksToSeconds(now - LoginStamp) > seconds;
  };
  auto stamp = [&] { LoginStamp = now; };
  auto openBalance = [&] {
    sckConnect.Host = BalanceHost;
    sckConnect.Port = static_cast<uint16_t>(BalancePort);
    sckConnect.Open();
  };
  switch (LoginState) {
    case 200:
      controls_->SetInfoText(CpText("연결시작…"));
      LoginState = 201;
      break;
    case 201:
      ConnectionPhase = 0;
      if (ConnectedToBalance()) {
        LoginState = 203;
      } else {
        sckConnect.Close();
        LoginState = 202;
      }
      break;
    case 202:
      if (sckConnect.Connected()) {
        if (after(5)) {
          stamp();
          LoginState = 201;
        }
      } else {
        ConnectionPhase = 0;
        openBalance();
        controls_->SetInfoText(CpText("서버연결중…"));
        stamp();
        LoginState = 203;
      }
      break;
    case 203:
      if (sckConnect.Connected()) {
        controls_->SetInfoText(CpText("연결 성공."));
        LoginState = 300;
      } else if (after(10)) {
        controls_->SetInfoText(CpText("연결실패!!!"));
        stamp();
        LoginState = 201;
      }
      break;
    case 300:
      controls_->SetEditEnabled(TLoginControls::kEdID, true);
      controls_->SetEditEnabled(TLoginControls::kEdPass, true);
      controls_->SetLoginButtonEnabled(true);
      controls_->SetNewUserButton(build_settings::kAccountButton, build_settings::kAccountButton);
      controls_->PaintEdit(TLoginControls::kEdID, TLoginControls::kBlack);
      controls_->PaintEdit(TLoginControls::kEdPass, TLoginControls::kBlack);
      SetLoginTimer(false);
      break;
    case 1:
      ConnectionPhase = 0;
      if (ConnectedToBalance()) {
        LoginState = 3;
      } else {
        sckConnect.Close();
        stamp();
        LoginState = 2;
      }
      break;
    case 2:
      if (sckConnect.Connected()) {
        if (after(5)) {
          stamp();
          LoginState = 1;
        }
      } else {
        ConnectionPhase = 1;
        openBalance();
        controls_->SetInfoText(CpText("로그인중…"));
        stamp();
        LoginState = 3;
      }
      break;
    case 3:
      if (sckConnect.Connected()) {
        SendLogin();
        controls_->SetInfoText(CpText("로그인정보를 확인중입니다…"));
        LoginState = 5;
      } else if (after(5)) {
        stamp();
        LoginState = 1;
      }
      break;
    case 5:
      break;
    case 10:
      WriteLoginTrace("loginstate 10 close balance socket");
      sckConnect.Close();
      stamp();
      LoginState = 11;
      break;
    case 11:
      if (sckConnect.Connected()) {
        if (after(5)) {
          stamp();
          LoginState = 10;
        }
      } else {
        ConnectionPhase = 2;
        WriteLoginTrace(
            LogFormat("loginstate 11 open gate %s:%d", LogSafeText(GateHost).c_str(), GatePort));
        sckConnect.Host = GateHost;
        sckConnect.Port = static_cast<uint16_t>(GatePort);
        sckConnect.Open();
        controls_->SetInfoText(CpText("서버요청중…"));
        LoginState = 12;
      }
      break;
    case 12:
      if (sckConnect.Connected()) {
        if (OperatorMode) {
          WriteLoginTrace("loginstate 12 local admin select begin");
          if (SendOperatorSelect()) OperatorMode = false;
          WriteLoginTrace("loginstate 12 local admin select done");
        } else {
          WriteLoginTrace("loginstate 12 sendIDPASS begin");
          sendIDPASS();
          WriteLoginTrace("loginstate 12 sendIDPASS done");
          controls_->SetInfoText(CpText("로딩완료…"));
        }
        LoginState = 100;
      } else if (after(5)) {
        stamp();
        LoginState = 10;
      }
      break;
    case 100:
      SetLoginTimer(false);
      break;
    default:
      break;
  }
}

namespace {
// The start-up login window: the logic and its surface window. Made on
// first use, after the main loop exists, so that both are freed before it.
struct LogOnHolder {
  std::unique_ptr<TFrmLogOn> form;
  std::unique_ptr<TFrmLogOnWindow> window;
};
LogOnHolder& Holder() {
  platform::EventLoop::Main();
  static LogOnHolder holder;
  return holder;
}
}  // namespace

void CreateFrmLogOn() {
  DestroyFrmLogOn();
  Holder().form = std::make_unique<TFrmLogOn>(platform::EventLoop::Main());
  FrmLogOn = Holder().form.get();
  if (FrmM) {
    Holder().window = std::make_unique<TFrmLogOnWindow>(*Holder().form);
    TFrmLogOnWindow* w = Holder().window.get();
    Holder().form->AttachControls(w);
    FrmM->AddKwForm(w, w->KwForm);
    Holder().form->Login.showWindow = [w](bool show) {
      w->SetVisible(show);
      if (show) platform::ActivateForm(w);
    };
    Holder().form->Login.bringToFront = [w] {
      if (FrmM) FrmM->BringKwFormToFront(w, w->KwForm);
    };
  }
  Holder().form->FormCreate();
  if (Holder().window) Holder().window->SyncChoiceBoxes();
}

TFrmLogOnWindow* FrmLogOnWindow() { return Holder().window.get(); }

void DestroyFrmLogOn() {
  if (Holder().form) Holder().form->FormDestroy();
  Holder().form.reset();
  Holder().window.reset();
}
