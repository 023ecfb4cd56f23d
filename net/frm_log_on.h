// The login window and the game-server connection it holds: the socket, the
// packet sender and receiver, the 5 ms pump that hands received messages to
// the first dispatcher, the one exit for every client message (SendData,
// with its per-id rate limit), the ping, the login state machine and the
// login trace. The form lives for the whole run, hidden during play.
//
// The connection and pump are in net/frm_log_on.cpp, the first dispatcher
// and the streamed tables in net/frm_log_on_dispatch.cpp, the login state
// machine in net/frm_log_on_login.cpp and the window on the widget kit in
// net/frm_log_on_window.cpp.
//
// Re-entry: handlers of received messages may open modal dialogs whose
// nested loop keeps timers and socket events running. The pump is guarded:
// a nested call only flushes the send ring and returns, so received packets
// are dispatched once and in order by the outer pump or a later tick. The
// packet sender and receiver are never freed under a running event: a
// disconnect inside one retires them, and they are freed when the outermost
// event returns.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "build_settings.h"
#include "net/host_address.h"
#include "net/login_controls.h"
#include "net/net_message.h"
#include "net/packet_framing.h"
#include "net/packet_log.h"  // WriteLoginTrace, for the windows that trace the login
#include "net/table_download.h"
#include "platform/entry.h"
#include "platform/event_loop.h"
#include "platform/tcp_socket.h"

// Rate limit of client messages, by message id (GameTick units of 10 ms).
extern int32_t LastSendTick[256];
extern int32_t MinSendInterval[256];
// Ping state; the main form shows PingLatency in its caption.
extern int32_t PingCounter;
extern int32_t PingSentTime;
extern int32_t PingLatency;

class TFrmLogOn {
 public:
  // What the connection asks of other windows: an entry table
  // (platform/entry.h); the windows that own these fill them when they are
  // created.
  struct Hooks {
    // The debug console (category, UTF-8 text). Defaults to the console
    // window's network category, shown while its switch is on.
    platform::Entry<void(int, const std::string&)> consoleLog;
    // The account window and the login state learn of a new or lost connection.
    platform::Entry<void()> connectionOpened;
    platform::Entry<void()> connectionLost;
    // The main form's frame timer.
    platform::Entry<void()> stopFrameTimer;
    // A modal box, OK only (message, caption; code-page text). Defaults to
    // the system box until the in-game dialog exists.
    platform::Entry<void(const std::string&, const std::string&)> showModalBox;
    // Opens an https address (defaults to the system browser).
    platform::Entry<void(const std::string&)> openHomePage;
    // Closes the main form (the program ends). Defaults to quitting the loop.
    platform::Entry<void()> closeMainForm;
    // The login window's info label.
    platform::Entry<void(const std::string&)> setInfoText;
  };

  static constexpr int32_t kRingSize = 1048576;
  static constexpr uint32_t kPumpIntervalMs = 5;
  static constexpr uint32_t kPingIntervalMs = 5000;
  static constexpr int32_t kFlushBytes = 1024;
  static constexpr int32_t kReadBytes = 65535;
  // The longest body SendData takes: PacketSize = length + 10 must fit 16 bits.
  static constexpr int32_t kMaxSendLength = kMaxPacketSize - 10;

  explicit TFrmLogOn(platform::EventLoop& loop = platform::EventLoop::Main());
  ~TFrmLogOn();
  TFrmLogOn(const TFrmLogOn&) = delete;
  TFrmLogOn& operator=(const TFrmLogOn&) = delete;

  // Sends one client message (byte 0 is the id). False when the rate limit
  // drops it, or when it cannot be framed (length outside 1..kMaxSendLength,
  // send ring full); true otherwise, also when not connected.
  bool SendData(int32_t length, const void* message);
  bool SendData(const TNetMessage& msg) { return SendData(msg.Size, msg.Data); }
  // The rate-limit test of SendData, without its effect.
  bool CanSend(int32_t id) const;

  // The pump: flush, then dispatch the packets waiting when it started.
  void timerProcessTimer();
  void SendPing();
  bool ShowFatalAndClose(const std::string& message, const std::string& caption, bool closeSocket,
                         bool openHomePage);
  // Appends to "Log/FrmLogOnTFrmLogOn.Log".
  void WritePumpLog(const std::string& text);

  // The first dispatcher; returns false to end the pump run early (the rest
  // waits for the next tick). Calls MessageHandler when it is set.
  bool MessageProcess(TNetMessage& msg);
  // Logs a failure of the chain's routines on one message and reports it.
  void ReportChainError(int32_t id, const std::string& className, const std::string& text);
  std::function<bool(TNetMessage&)> MessageHandler;

  // Socket events.
  void sckConnectConnect();
  void sckConnectDisconnect();
  void sckConnectRead();
  void sckConnectWrite();
  void sckConnectError(int& errorCode);

  platform::TcpSocket sckConnect;
  std::unique_ptr<TNewPacketSender> PacketSender;
  std::unique_ptr<TNewPacketReceiver> PacketReceiver;
  int32_t LastRecvSeq = 0;
  platform::TimerId timerProcess = 0;
  platform::TimerId TimePing = 0;
  // Whether the login window is shown (the player has not logged in yet).
  bool Visible = false;
  Hooks hooks;

  // Form name, prefix of the pump log's file name.
  std::string Name = "FrmLogOn";

  // ---- The first dispatcher, login-phase messages and streamed tables ----

  // Windows the first dispatcher hands messages to, and steps of other
  // windows it runs. Each window's unit sets its entries when the window is
  // created; an entry that is not set is passed over (that window does not
  // exist yet), never imitated.
  struct DispatchEntries {
    // The chain every id outside the login phase goes down, always all three
    // and in this order; each ignores the ids it does not know.
    platform::Entry<void(TNetMessage&)> mainMessageProcess;    // TFrmM.MessageProcess
    platform::Entry<void(TNetMessage&)> bottomMessageProcess;  // TFrmBottom.MessageProcess
    platform::Entry<void(TNetMessage&)> attribMessageProcess;  // TFrmAttrib.MessageProcess
    // A routine of the chain failed on a message: the one log line about it
    // (id, name, error class, text), for the main form's error box.
    platform::Entry<void(const std::string&)> reportHandlerError;
    // The selection window: its four messages (SM_CHARINFO, SM_Village,
    // SM_CharLook, SM_FACTIONINFO, read by the window), show, hide, info line.
    platform::Entry<void(TNetMessage&)> selCharMessage;
    platform::Entry<void()> selCharShowSelect;  // TFrmSelChar.ShowSelect
    platform::Entry<void()> selCharMyHide;      // TFrmSelChar.MyHide
    platform::Entry<void(const std::string&)> selCharSetInfo;
    // Called when this connection window goes, so the selection window
    // attached to it lets go of it.
    platform::Entry<void()> selCharDetach;
    // The monster book's base table is prepared when the selection hides
    // (TFrmMonsterBook.PrepareBase); filled while that window exists.
    platform::Entry<void()> monsterBookPrepareBase;
    // The account window.
    platform::Entry<bool()> newUserVisible;
    platform::Entry<void()> newUserShow;
    platform::Entry<void()> newUserHide;
    platform::Entry<void(TNetMessage&)> newUserHandleMessage;  // TFrmNewUser.HandleMessage
    // True while the account window drives the connection (shown, not yet
    // on the gate): the login timer then leaves the socket alone, so the
    // two never pull it towards different servers.
    platform::Entry<bool()> newUserDrivesSocket;
    // The login window's own controls (the info line is hooks.setInfoText).
    platform::Entry<void(bool)> setLoginVisible;   // shows or hides the form
    platform::Entry<void(bool)> enableLoginEdits;  // EnableLoginEdits
    platform::Entry<void()> startLoginTimer;       // Timer_login
    // Starts a program from an argument vector (defaults to
    // platform::StartProcess in the program folder); true when it started.
    platform::Entry<bool(const std::vector<std::string>&)> startProgram;
    // Ends the program at once (defaults to quitting the event loop).
    platform::Entry<void()> endProgram;
  };
  DispatchEntries Entries;

  // Login state the dispatcher reads and sets (the login window drives it).
  int32_t LoginState = 0;
  uint8_t ConnectionPhase = 0;
  bool LoginSent = false;
  bool AlreadyLoggedIn = false;
  std::string NoticeText;
  std::string GateHost;
  int32_t GatePort = 0;
  int32_t GateYid = 0;

  // The trace name of a server message id ("未知包" for ids without one).
  static std::string GetMessageName(int32_t id);
  // The current data file of a streamed table ("MonsterBookBase",
  // "ItemBookBase", "QuestBase", "EmporiaBase"); empty when it has none.
  static std::string CurrentTableFile(const std::string& table);
  // Starts this program's own executable in patcher mode for the version
  // (one to nine digits, nothing else) and ends the program.
  void RestartForUpdate(const std::string& version);
  // The download state of a streamed table's message id (124, 125, 126, 128).
  TTableDownload& TableDownload(int32_t messageId);
  // Drops every download in progress (the connection is gone).
  void AbandonTableDownloads();
  // A new or lost connection forgets the login sent on the old one.
  void ClearLoginFlags();

 private:
  void HandleWindowMessage(const TNetMessage& msg);
  void HandleServerText(TNetMessage& msg);
  bool HandleConnectThru(TNetMessage& msg);
  void HandleClose(const TNetMessage& msg);
  bool DropShort(const TNetMessage& msg, int32_t least);
  std::vector<std::unique_ptr<TTableDownload>> tableDownloads_;

  // ---- The login state machine and the login window ----
 public:
  // What the login asks of other windows; an entry that is not set is
  // passed over (that window does not exist yet).
  struct LoginEntries {
    platform::Entry<void(const std::string&, int)> playEffect;  // TSoundManager.PlayEffect
    platform::Entry<void()> clearFactionLock;                 // TFrmSelChar's FactionLock
    platform::Entry<void()> bringToFront;                     // TFrmM.BringKwFormToFront
    platform::Entry<void()> requestClose;                     // sets CloseRequested
    platform::Entry<void(bool)> showWindow;                   // shows or hides the surface window
    // The process's arguments (defaults to platform::ProcessArguments()).
    platform::Entry<std::vector<std::string>()> arguments;
  };
  LoginEntries Login;

  static constexpr int32_t kProtocolVersion = 260702;
  static constexpr uint32_t kLoginTimerMs = 200;

  // The login timer's states (LoginState). Three connection legs each run
  // start, open, await: the start drops the old connection, open waits until
  // it is gone and opens the next, await waits for it to come up; a socket
  // that stays connected or a connection that does not come in time starts
  // the leg over.
  enum : int32_t {
    kLoginIdle = 0,
    // The login button: connect to the balance server and send the login.
    kLoginStart = 1,
    kLoginOpen = 2,
    kLoginAwait = 3,
    kLoginSent = 5,  // waiting for the server's answer
    // The hand-over: connect to the gate and log in there.
    kGateStart = 10,
    kGateOpen = 11,
    kGateAwait = 12,
    kGateLoggedIn = 100,
    // A server chosen: connect to its balance server and open the edits.
    kServerChosen = 200,
    kBalanceStart = 201,
    kBalanceOpen = 202,
    kBalanceAwait = 203,
    kBalanceReady = 300,
  };
  static constexpr size_t kIdPassLength = 47;
  static constexpr size_t kOperatorSelectLength = 44;

  int32_t LoginStamp = 0;
  bool OperatorMode = false;
  std::string LoginId;
  std::string LoginPassword;  // never traced, logged or shown
  std::string WebLoginId;
  std::string WebLoginPassword;
  std::string BalanceHost;
  int32_t BalancePort = 0;
  // The balance endpoint a server choice connects to: the build setting
  // (tests point it at their own loopback server).
  std::string BalanceEndpointHost = build_settings::kBalanceHost;
  int32_t BalanceEndpointPort = build_settings::kBalancePort;
  std::string LastServerName;
  std::unique_ptr<THostAddressClass> HostAddress;
  // Read at run time ("ClientIni.ini", section OPERATOR).
  std::string OperatorAccount;
  std::string OperatorServerName;

  // Controls (the headless state until a window is attached).
  TLoginControls* Controls() { return controls_; }
  void AttachControls(TLoginControls* controls);
  TLoginChoiceBox ComboBoxHead;
  TLoginChoiceBox ComboBoxServer;
  platform::TimerId Timer_login = 0;
  bool LoginTimerEnabled() const { return loginTimerOn_; }
  void SetLoginTimer(bool on);

  // Published handlers.
  void FormCreate();
  void FormDestroy();
  void FormShow();
  void FormActivate();
  void FormMouseMove();
  void BtnLogInClick();
  void BtnNewUserClick();
  void BtnExitClick();
  // Both edits: swallows Enter (13) and Escape (27).
  void EditKeyPress(char& key);
  void EdIdKeyDown(uint16_t& key);
  void EdPassKeyDown(uint16_t& key);
  void ComboBoxHeadChange();
  void ComboBoxServerChange();
  void Timer_loginTimer();

  // Shows the window (FormShow, then FormActivate) or hides it.
  void ShowLogin();
  void HideLogin();

  void SendLogin();
  void sendIDPASS();
  bool SendOperatorSelect();
  void EnableLoginEdits(bool on);
  void ParseCommandLine();
  bool IsLocalOperatorServer() const;
  // Connected, with the socket's endpoint equal to the balance server's.
  bool ConnectedToBalance() const;

 private:
  std::unique_ptr<TLoginControlState> ownControls_;
  TLoginControls* controls_ = nullptr;
  bool loginTimerOn_ = false;
  bool commandLineParsed_ = false;
  bool shown_ = false;  // FormShow ran for the current showing

  // One connection leg of the login timer (see kLoginStart).
  struct ConnectLeg {
    int32_t start, open, await;
    uint8_t phase;            // ConnectionPhase while it opens
    const char* openingText;  // the info line while it opens (UTF-8)
    bool stampOnOpen;         // the await timeout runs from the open
    bool traceOpen;           // the open is written to the login trace
    int awaitSeconds;
    const char* timeoutText;  // the info line when the await times out, or nullptr
  };
  // Runs the leg's open or await state; true once it is connected in its
  // await state (the caller goes on from there).
  bool StepConnectLeg(const ConnectLeg& leg, const std::string& host, int32_t port, int32_t now);

  // ---- The connection ----
  class EventScope;
  void Console(const std::string& text);
  void RetireConnection();
  void CloseBrokenStream(const std::string& why);

  platform::EventLoop& loop_;
  int depth_ = 0;          // events of this form running on the stack
  bool pumping_ = false;   // a pump run is on the stack
  bool closingBroken_ = false;  // closing a stream whose framing broke
  std::vector<std::unique_ptr<TNewPacketSender>> retiredSenders_;
  std::vector<std::unique_ptr<TNewPacketReceiver>> retiredReceivers_;
  std::unique_ptr<uint8_t[]> discard_;  // a read with no receiver (kReadBytes, made on use)
  std::unique_ptr<TNetMessage> message_;
};

// The login window of the program (created at start-up).
extern TFrmLogOn* FrmLogOn;

// Start-up: creates the login window on the main loop (FrmLogOn) and runs
// its FormCreate; it lives until the program ends.
void CreateFrmLogOn();
// The login window's surface window (null without a main form).
class TFrmLogOnWindow;
TFrmLogOnWindow* FrmLogOnWindow();
// Frees the login window (tests; the program frees it when it ends).
void DestroyFrmLogOn();

// A gate address a hand-over may name: a dotted address or a host name
// (letters, digits, '-' and '.', no empty label, at most 253 bytes).
bool IsGateAddress(std::string_view host);

// The command line as one text for logs: the values of the launcher's
// password switches ("-webpass", "-webpw", "-pw", "-pass", alone or with
// "=") are written as asterisks.
std::string MaskedCommandLine(const std::vector<std::string>& args);
// The arguments with those values replaced by asterisks, one for one.
std::vector<std::string> MaskedArguments(const std::vector<std::string>& args);
