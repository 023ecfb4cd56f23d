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
#include "engine/client_state.h"
#include "engine/kw_form_host.h"

namespace {

using platform::CpText;

// A string shorter than the prefix compares unequal, so no length test is needed first.
bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// A switch has to match as a whole or up to its "=", so the order of the list does not matter:
// "-pass=x" cannot be taken for "-webpass". Spellings are lower case because callers pass a
// lowered copy.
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
      // For "-pw=abc" this is 4, the index of the "a". In the form without "=", `at` is left as
      // the caller set it.
      at = eq.size();
      return true;
    }
  }
  return false;
}

#pragma pack(push, 1)
// Sent byte for byte, so the field order is the wire order. Without the packing, the compiler
// would pad before Yid to align it and move it from offset 43 to 44.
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
// sizeof is also the length handed to SendData, so a layout change stops the build here instead of
// sending a record of another size.
static_assert(sizeof(TCIdPass) == TFrmLogOn::kIdPassLength);
static_assert(sizeof(TCOperatorSelect) == TFrmLogOn::kOperatorSelectLength);

// FormCreate reads the last server choice from this section and ComboBoxServerChange writes it
// there, so both must use the same name.
const char* const kIniSection = "CLIENT";

}  // namespace

// Returns a copy of the arguments with password values masked: "-PW=abc" becomes "-PW=********",
// and after a bare "-pw" the next argument is replaced whole. The mask has a fixed length, so it
// does not show how long the password was. Sharing IsPassSwitch with ParseCommandLine keeps the
// recognised spellings the same in both.
std::vector<std::string> MaskedArguments(const std::vector<std::string>& args) {
  static constexpr const char* kMask = "********";
  std::vector<std::string> out;
  out.reserve(args.size());
  bool maskNext = false;
  for (const std::string& arg : args) {
    // The argument after a bare switch is masked even if it looks like a switch itself, since the
    // parser would take it as the password too.
    if (maskNext) {
      out.push_back(kMask);
      maskNext = false;
      continue;
    }
    bool withValue = false;
    size_t at = 0;
    if (IsPassSwitch(platform::AsciiLowerCopy(arg), withValue, at)) {
      if (withValue) {
        // `at` was measured on the lowered copy but fits the original, because ASCII lowering does
        // not change the length.
        out.push_back(arg.substr(0, at) + kMask);
      } else {
        out.push_back(arg);
        maskNext = true;
      }
      continue;
    }
    out.push_back(arg);
  }
  return out;
}

std::string MaskedCommandLine(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& arg : MaskedArguments(args)) {
    if (!out.empty()) out += ' ';
    out += arg;
  }
  return out;
}

// Null selects a control state owned by the form, made once and then reused, so controls_ is set
// after either call. A pointer passed in is not owned and has to outlive its use here.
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

// One socket serves both the balance server and the gate, so being connected is not enough; the
// endpoint has to match as well.
bool TFrmLogOn::ConnectedToBalance() const {
  return sckConnect.Connected() && sckConnect.Host == BalanceHost &&
         static_cast<int32_t>(sckConnect.Port) == BalancePort;
}

// Only the literal address counts, with blanks around it ignored; "localhost" does not match. This
// test opens the operator path in BtnNewUserClick and SendOperatorSelect.
bool TFrmLogOn::IsLocalOperatorServer() const {
  return TrimBlanks(BalanceHost) == "127.0.0.1";
}

void TFrmLogOn::FormCreate() {
  // The code below uses controls_ without a test, so it has to be set first. CreateFrmLogOn
  // attaches the real window before this call when there is one.
  if (!controls_) AttachControls(nullptr);
  OperatorMode = false;
  ClearLoginFlags();
  if (Login.clearFactionLock) Login.clearFactionLock();

  // The timer is created once and switched off at once; ComboBoxServerChange turns it on when a
  // server is chosen.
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
  // Unlike the hooks above, one that is already installed is kept.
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
  // A stored name that is no longer listed falls back to the first entry. The head has to be
  // selected before the server list is built, because ServerNames looks up ComboBoxHead.Text.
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
  // Stopped first, so that no later tick can move the login state on and open the socket again.
  SetLoginTimer(false);
  AbandonTableDownloads();
  HostAddress.reset();
  RetireConnection();
}

void TFrmLogOn::ShowLogin() {
  // Both flags are tested because HandleWindowMessage sets Visible before its hook gets here; with
  // Visible alone, the window would never be shown on that path.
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

// The command line is parsed once, but the values kept from it are written into the edits at each
// show, over anything typed there.
void TFrmLogOn::FormShow() {
  ParseCommandLine();
  if (!WebLoginId.empty()) controls_->SetEditText(TLoginControls::kEdID, WebLoginId);
  if (!WebLoginPassword.empty()) controls_->SetEditText(TLoginControls::kEdPass, WebLoginPassword);
  if (!WebLoginId.empty() || !WebLoginPassword.empty()) {
    controls_->SetInfoText(CpText("홈페이지 로그인 정보가 입력되었습니다."));
  }
}

// Does nothing when the server is the one last chosen, so activating the form again does not
// restart the connection.
void TFrmLogOn::FormActivate() { ComboBoxServerChange(); }

void TFrmLogOn::FormMouseMove() {
  if (Login.bringToFront) Login.bringToFront();
}

// Switch names match in any case, while values keep their own. A bare switch at the end of the
// line is ignored, and when a switch is repeated the last value wins.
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
      // Advancing i consumes the value, so it is not examined as a switch in the next round.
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

// Starts a connection to the balance server for a new choice. The choice is stored before the
// server is checked, so an entry that HasServer rejects is still remembered but starts nothing.
void TFrmLogOn::ComboBoxServerChange() {
  if (ComboBoxServer.Text == LastServerName) return;
  LastServerName = ComboBoxServer.Text;
  if (ClientIni) {
    ClientIni->WriteString(kIniSection, "serverhead", ComboBoxHead.Text);
    ClientIni->WriteString(kIniSection, "servername", ComboBoxServer.Text);
  }
  if (Login.clearFactionLock) Login.clearFactionLock();
  if (!HostAddress || !HostAddress->HasServer(ComboBoxHead.Text, ComboBoxServer.ItemIndex)) return;
  // ConnectedToBalance compares the socket with these two, so after a changed endpoint
  // kBalanceStart closes the old connection instead of reusing it.
  BalanceHost = BalanceEndpointHost;
  BalancePort = BalanceEndpointPort;
  LoginState = kServerChosen;
  SetLoginTimer(true);
  controls_->SetInfoText(CpText("∼"));
  for (auto e : {TLoginControls::kEdID, TLoginControls::kEdPass}) {
    // The controls stay locked from here until the timer reaches kBalanceReady.
    controls_->SetEditEnabled(e, false);
    controls_->PaintEdit(e, TLoginControls::kButtonFace);
  }
  controls_->SetLoginButtonEnabled(false);
  controls_->SetNewUserButton(build_settings::kAccountButton, false);
}

void TFrmLogOn::ComboBoxHeadChange() {
  // Forgetting the last name makes ComboBoxServerChange act even when the first server under the
  // new head has the same name as the old one.
  LastServerName.clear();
  ComboBoxServer.Text.clear();
  ComboBoxServer.SetItems(SplitNameList(HostAddress ? HostAddress->ServerNames(ComboBoxHead.Text)
                                                    : std::string()));
  if (!ComboBoxServer.Items.empty()) {
    ComboBoxServer.Select(0);
    ComboBoxServerChange();
  }
}

// Takes a copy of the account at the click and leaves the rest to the timer. It checks nothing
// itself; the length and comma tests are in EdPassKeyDown and apply only to the Enter key.
void TFrmLogOn::BtnLogInClick() {
  if (Login.playEffect) Login.playEffect("click.wav", 0);
  LoginId = controls_->EditText(TLoginControls::kEdID);
  LoginPassword = controls_->EditText(TLoginControls::kEdPass);
  LoginState = kLoginStart;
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
    // Stays on until SendOperatorSelect succeeds. SendLogin then uses the operator account, and
    // the gate leg sends the operator record in place of sendIDPASS.
    OperatorMode = true;
    // Already at the gate, the record can go out at once. On any other live connection a login has
    // to come first, so that the server can answer with the hand-over.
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

// The key-down handlers act on Enter and Escape; replacing the character with 0 keeps it from
// being handled as typed text.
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

// Enter logs in only when both fields have at least two characters and no comma and the button is
// enabled, which holds it back until the balance connection is ready. Otherwise the focus goes to
// the id if that is at fault, else to the password: "ab" with "x" goes to the password.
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

// Switching on also empties the edits, while switching off keeps the text. kBalanceReady therefore
// calls SetEditEnabled directly, which leaves a command-line account in place.
void TFrmLogOn::EnableLoginEdits(bool on) {
  for (auto e : {TLoginControls::kEdID, TLoginControls::kEdPass}) {
    controls_->SetEditEnabled(e, on);
    if (on) controls_->SetEditText(e, "");
  }
}

void TFrmLogOn::SendLogin() {
  // Lets a later window message open the account window; see HandleWindowMessage.
  LoginSent = true;
  auto msg = std::make_unique<TNetMessage>();
  MsgClear(*msg);
  const std::string& id = OperatorMode ? OperatorAccount : LoginId;
  const std::string& pass = OperatorMode ? OperatorAccount : LoginPassword;
  MsgAddByte(*msg, CM_LOGIN);
  MsgAddString(*msg, id);
  MsgAddString(*msg, pass);
  MsgAddInteger(*msg, kProtocolVersion);
  // The order is part of the message. A name is added even when CurrentTableFile returns an empty
  // one, since leaving it out would shift the names after it.
  for (const char* table : {"MonsterBookBase", "ItemBookBase", "QuestBase", "EmporiaBase"}) {
    MsgAddString(*msg, CurrentTableFile(table));
  }
  SendData(*msg);
}

void TFrmLogOn::sendIDPASS() {
  // Zero filling gives the unused tail of each short string a fixed content, so no leftover memory
  // is sent.
  TCIdPass rec = ZeroFilled<TCIdPass>();
  rec.Id = CM_IDPASS;
  rec.LoginId.Set(LoginId);
  rec.Password.Set(LoginPassword);
  // The number received in the hand-over goes back to the gate with the account.
  rec.Yid = GateYid;
  SendData(sizeof rec, &rec);
}

// True means the record was handed to SendData, and callers clear OperatorMode only then. The
// address and connection tests are repeated here because the timer calls it without making them.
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

namespace {

constexpr int kReopenSeconds = 5;  // a socket still connected this long: start the leg over

}  // namespace

// Advances one connection attempt by a single step per tick, and returns true only in the await
// state with the socket connected. The open state starts the connection, and the await state
// watches it; when time runs out, the leg returns to its start state and tries again.
bool TFrmLogOn::StepConnectLeg(const ConnectLeg& leg, const std::string& host, int32_t port,
                               int32_t now) {
  const bool overdue = TicksToSeconds(now - LoginStamp) > (LoginState == leg.open ? kReopenSeconds
                                                                                 : leg.awaitSeconds);
  if (LoginState == leg.open) {
    // The start state has just closed the socket, so one that is still connected is the old
    // connection. Opening waits until it is gone, and after more than five seconds the leg starts
    // over and closes it again.
    if (sckConnect.Connected()) {
      if (overdue) {
        LoginStamp = now;
        LoginState = leg.start;
      }
      return false;
    }
    ConnectionPhase = leg.phase;
    if (leg.traceOpen)
      WriteLoginTrace(LogFormat("loginstate %d open gate %s:%d", leg.open, LogSafeText(host).c_str(), port));
    sckConnect.Host = host;
    // The cast keeps only the low 16 bits. For the gate, HandleConnectThru has already refused
    // ports outside 1 to 65535; 65616 would otherwise become 80 here.
    sckConnect.Port = static_cast<uint16_t>(port);
    sckConnect.Open();
    controls_->SetInfoText(CpText(leg.openingText));
    // A leg without this flag measures its wait from the stamp set in its start state, so the time
    // spent closing the old socket counts too.
    if (leg.stampOnOpen) LoginStamp = now;
    LoginState = leg.await;
    return false;
  }
  // Tested before the time limit, so a connection that is up by the last tick still counts.
  if (sckConnect.Connected()) return true;
  if (overdue) {
    if (leg.timeoutText) controls_->SetInfoText(CpText(leg.timeoutText));
    LoginStamp = now;
    LoginState = leg.start;
  }
  return false;
}

// Runs one state per tick. A chosen server leads through the balance leg to kBalanceReady, a login
// click through the login leg to kLoginSent, and the hand-over message through the gate leg to
// kGateLoggedIn.
void TFrmLogOn::Timer_loginTimer() {
  static constexpr ConnectLeg kBalanceLeg{kBalanceStart, kBalanceOpen, kBalanceAwait, 0,
                                          "서버연결중…", true, false, 10, "연결실패!!!"};
  static constexpr ConnectLeg kLoginLeg{kLoginStart, kLoginOpen, kLoginAwait, 1,
                                        "로그인중…", true, false, 5, nullptr};
  static constexpr ConnectLeg kGateLeg{kGateStart, kGateOpen, kGateAwait, 2,
                                       "서버요청중…", false, true, 5, nullptr};
  // While the account window drives the shared socket, nothing moves here; the timer keeps running
  // and the same state resumes afterwards.
  if (Entries.newUserDrivesSocket && Entries.newUserDrivesSocket()) return;
  const int32_t now = GameTick.load();
  switch (LoginState) {
    case kServerChosen:
      controls_->SetInfoText(CpText("연결시작…"));
      LoginState = kBalanceStart;
      break;
    case kBalanceStart:
      ConnectionPhase = 0;
      if (ConnectedToBalance()) {
        // A live balance connection is kept: the await state finds it connected on the next tick
        // and goes straight on.
        LoginState = kBalanceAwait;
      } else {
        sckConnect.Close();
        LoginState = kBalanceOpen;
      }
      break;
    case kBalanceOpen:
    case kBalanceAwait:
      if (StepConnectLeg(kBalanceLeg, BalanceHost, BalancePort, now)) {
        controls_->SetInfoText(CpText("연결 성공."));
        LoginState = kBalanceReady;
      }
      break;
    case kBalanceReady:
      controls_->SetEditEnabled(TLoginControls::kEdID, true);
      controls_->SetEditEnabled(TLoginControls::kEdPass, true);
      controls_->SetLoginButtonEnabled(true);
      controls_->SetNewUserButton(build_settings::kAccountButton, build_settings::kAccountButton);
      controls_->PaintEdit(TLoginControls::kEdID, TLoginControls::kBlack);
      controls_->PaintEdit(TLoginControls::kEdPass, TLoginControls::kBlack);
      // Nothing is left to do until the user acts or a message arrives, and each of those paths
      // switches the timer on again.
      SetLoginTimer(false);
      break;
    case kLoginStart:
      ConnectionPhase = 0;
      if (ConnectedToBalance()) {
        LoginState = kLoginAwait;
      } else {
        sckConnect.Close();
        // The login leg measures its waits from here, so a stamp left from an earlier leg cannot
        // make it overdue at once.
        LoginStamp = now;
        LoginState = kLoginOpen;
      }
      break;
    case kLoginOpen:
    case kLoginAwait:
      if (StepConnectLeg(kLoginLeg, BalanceHost, BalancePort, now)) {
        SendLogin();
        controls_->SetInfoText(CpText("로그인정보를 확인중입니다…"));
        LoginState = kLoginSent;
      }
      break;
    // Waits for the server's answer with the timer still running; HandleConnectThru moves the
    // state on to the gate.
    case kLoginSent:
      break;
    case kGateStart:
      WriteLoginTrace("loginstate 10 close balance socket");
      sckConnect.Close();
      LoginStamp = now;
      LoginState = kGateOpen;
      break;
    case kGateOpen:
    case kGateAwait:
      if (StepConnectLeg(kGateLeg, GateHost, GatePort, now)) {
        if (OperatorMode) {
          WriteLoginTrace("loginstate 12 local admin select begin");
          // OperatorMode is cleared only if the record went out, but the state moves on in either
          // case, so it is not sent again on the next tick.
          if (SendOperatorSelect()) OperatorMode = false;
          WriteLoginTrace("loginstate 12 local admin select done");
        } else {
          WriteLoginTrace("loginstate 12 sendIDPASS begin");
          sendIDPASS();
          WriteLoginTrace("loginstate 12 sendIDPASS done");
          controls_->SetInfoText(CpText("로딩완료…"));
        }
        LoginState = kGateLoggedIn;
      }
      break;
    case kGateLoggedIn:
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
  // The result is unused, but the call fixes the order: what it constructs on first use is
  // complete before `holder`, and C++ destroys static objects in reverse order of construction.
  platform::EventLoop::Main();
  static LogOnHolder holder;
  return holder;
}
}  // namespace

void CreateFrmLogOn() {
  DestroyFrmLogOn();
  Holder().form = std::make_unique<TFrmLogOn>(platform::EventLoop::Main());
  FrmLogOn = Holder().form.get();
  if (KwFormHost()) {
    Holder().window = std::make_unique<TFrmLogOnWindow>(*Holder().form);
    TFrmLogOnWindow* w = Holder().window.get();
    // Must come before FormCreate, which would otherwise attach the form's own control state and
    // set the texts and buttons there.
    Holder().form->AttachControls(w);
    w->Register();
    // The hooks keep a plain pointer to the window, so they may run only while Holder().window
    // exists.
    Holder().form->Login.showWindow = [w](bool show) {
      w->SetVisible(show);
      if (show) platform::ActivateForm(w);
    };
    Holder().form->Login.bringToFront = [w] { HostBringKwFormToFront(w, w->KwForm); };
  }
  Holder().form->FormCreate();
  // FormCreate has filled the head and server lists by now, so the window can take them over.
  if (Holder().window) Holder().window->SyncChoiceBoxes();
}

// Null when there was no KwFormHost at creation, before CreateFrmLogOn and after DestroyFrmLogOn.
TFrmLogOnWindow* FrmLogOnWindow() { return Holder().window.get(); }

// FormDestroy runs while both objects still exist. The form is freed before the window because its
// controls_ and hooks point into the window. With nothing created, or on a second call, this does
// nothing.
void DestroyFrmLogOn() {
  if (Holder().form) Holder().form->FormDestroy();
  Holder().form.reset();
  Holder().window.reset();
}
