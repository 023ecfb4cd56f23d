// The first dispatcher of every received server message: the login-phase
// messages (windows to show, notices, the hand-over to the gate server, the
// end of the connection), the four streamed tables, the selection window's
// messages, and the chain every other id goes down.
#include <cstdio>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "engine/text_functions.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/byte_order.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/type_name.h"

namespace {

// Nine digits keep an accepted version at 999999999 or less, within a signed 32-bit integer.
constexpr int kMaxUpdateVersionDigits = 9;

// Accepts one to nine ASCII digits and nothing else: "120" passes, while "", "1.2", "-5" and a
// ten-digit number fail. HandleServerText tests the notice with it, and RestartForUpdate tests
// again before it builds a command.
bool IsUpdateVersion(std::string_view v) {
  if (v.empty() || v.size() > kMaxUpdateVersionDigits) return false;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Message fields are signed.
int32_t Le16(const uint8_t* p) { return static_cast<int16_t>(platform::ReadLe16(p)); }
// The bytes FF FF FF FF come out as -1, so a caller that needs a positive value has to test the
// lower bound as well.
int32_t Le32(const uint8_t* p) { return static_cast<int32_t>(platform::ReadLe32(p)); }

}  // namespace

std::string TFrmLogOn::GetMessageName(int32_t id) { return message_catalogue::TraceName(id); }

std::string TFrmLogOn::CurrentTableFile(const std::string& table) {
  const TTableInfo* info = StreamedTableByName(table);
  // The leading :: is needed: without it the name would resolve to this member instead of the free
  // function. An unknown table gives an empty string.
  return info ? ::CurrentTableFile(*info) : std::string();
}

// Finds the download by message id or creates it on first use, so all messages of one table reach
// the same object and its progress. The returned reference survives later additions, because the
// vector moves only the unique_ptrs and not the downloads they own.
TTableDownload& TFrmLogOn::TableDownload(int32_t messageId) {
  for (auto& d : tableDownloads_) {
    if (d->Table().messageId == messageId) return *d;
  }
  const TTableInfo* info = StreamedTableById(messageId);
  if (!info) info = &kStreamedTables[0];  // callers pass table ids only
  tableDownloads_.push_back(std::make_unique<TTableDownload>(*info));
  tableDownloads_.back()->Log = [](const std::string& line) { WriteLoginTrace(line); };
  return *tableDownloads_.back();
}

void TFrmLogOn::ClearLoginFlags() {
  LoginSent = false;
  AlreadyLoggedIn = false;
  NoticeText.clear();
}

// The objects stay in the vector after Abandon, so a later message of the same table is handed to
// the same download again.
void TFrmLogOn::AbandonTableDownloads() {
  for (auto& d : tableDownloads_) d->Abandon();
}

// True means the message was logged and the caller must return without reading its fields. `least`
// counts the id byte too: 3 stands for the id and two more bytes.
bool TFrmLogOn::DropShort(const TNetMessage& msg, int32_t least) {
  if (msg.Size >= least) return false;
  WritePumpLog(LogFormat("short message dropped: id=%d size=%d", msg.Data[0], msg.Size));
  return true;
}

// Routes one message by its id. Of the routes below, only the hand-over to the gate can return
// false, which stops the pump from taking more from this connection in the current run.
bool TFrmLogOn::MessageProcess(TNetMessage& msg) {
  // An installed handler replaces everything below, the trace included, and its result becomes the
  // result of this call.
  if (MessageHandler) return MessageHandler(msg);
  const int id = msg.Data[0];
  for (uint8_t traced : message_catalogue::kEntryTracedIds) {
    if (id != traced) continue;
    WriteLoginTrace(LogFormat("CLIENT MessageProcess enter cmd=%d cmdname=%s size=%d state=%d loginstate=%d",
                        id, GetMessageName(id).c_str(), msg.Size, ConnectionPhase, LoginState));
  }
  using message_catalogue::LogOnRoute;
  switch (message_catalogue::LogOnRouteOf(id)) {
    case LogOnRoute::kWindow:
      HandleWindowMessage(msg);
      return true;
    case LogOnRoute::kServerText:
      HandleServerText(msg);
      return true;
    case LogOnRoute::kSelectionWindow:
      // These messages end here even when no hook is set; they do not fall through to the chain.
      if (Entries.selCharMessage) Entries.selCharMessage(msg);
      return true;
    case LogOnRoute::kTableDownload:
      TableDownload(id).Handle(msg);
      return true;
    case LogOnRoute::kConnectThru:
      return HandleConnectThru(msg);
    case LogOnRoute::kClose:
      HandleClose(msg);
      return true;
    case LogOnRoute::kChain:
      break;
  }
  // Each of the three may close windows or run a nested loop; the message
  // stays the same for all of them. A routine that fails ends that message
  // for the rest of the chain; the pump goes on with the next one, so one
  // message the client cannot take does not end the program.
  try {
    if (Entries.mainMessageProcess) Entries.mainMessageProcess(msg);
    if (Entries.bottomMessageProcess) Entries.bottomMessageProcess(msg);
    if (Entries.attribMessageProcess) Entries.attribMessageProcess(msg);
  } catch (const std::exception& e) {
    // typeid on the reference gives the dynamic type, so the log names the class that was thrown
    // and not just std::exception.
    ReportChainError(id, platform::ReadableTypeName(typeid(e)), e.what());
  } catch (...) {
    ReportChainError(id, "unknown", "");
  }
  return true;
}

void TFrmLogOn::ReportChainError(int32_t id, const std::string& className, const std::string& text) {
  const std::string line = LogFormat("message handler error: id=%d name=%s class=%s text=%s", id,
                                     GetMessageName(id).c_str(), className.c_str(), LogSafeText(text).c_str());
  WritePumpLog(line);
  Entries.reportHandlerError(line);
}

// Byte 1 picks the window and byte 2 shows it when nonzero: 1 is the login, 2 the new-account
// window, 3 the character selection. Other window numbers are traced and otherwise ignored.
void TFrmLogOn::HandleWindowMessage(const TNetMessage& msg) {
  if (DropShort(msg, 3)) return;
  const int window = msg.Data[1];
  const int show = msg.Data[2];
  WriteLoginTrace(LogFormat("SM_WINDOW detail window=%d show=%d", window, show));
  switch (window) {
    case 1:
      Visible = show != 0;
      if (Entries.setLoginVisible) Entries.setLoginVisible(Visible);
      break;
    case 2:
      if (show == 0) {
        if (Entries.newUserHide) Entries.newUserHide();
      } else if (LoginSent && !AlreadyLoggedIn) {
        // Opens only in answer to a login sent from here, and not once server text 7 has set
        // AlreadyLoggedIn. Clearing LoginSent uses the permission up, so a repeated show message
        // does nothing until SendLogin runs again.
        if (Entries.newUserShow) Entries.newUserShow();
        LoginSent = false;
      }
      break;
    case 3:
      if (show != 0) {
        if (Entries.selCharShowSelect) Entries.selCharShowSelect();
        break;
      }
      {
        WriteLoginTrace("SM_WINDOW selchar hide begin");
        uint32_t start = platform::NowMs();
        if (Entries.selCharMyHide) Entries.selCharMyHide();
        WriteLoginTrace(LogFormat("SM_WINDOW selchar MyHide done ms=%d",
                            static_cast<int>(platform::NowMs() - start)));
        if (Entries.monsterBookPrepareBase) {
          WriteLoginTrace("MonsterBook PrepareBase begin");
          // The clock is restarted so that this figure covers PrepareBase alone and not the hide
          // before it.
          start = platform::NowMs();
          Entries.monsterBookPrepareBase();
          WriteLoginTrace(LogFormat("MonsterBook PrepareBase done ms=%d",
                              static_cast<int>(platform::NowMs() - start)));
        }
      }
      break;
    default:
      break;
  }
}

void TFrmLogOn::HandleServerText(TNetMessage& msg) {
  if (DropShort(msg, 3)) return;
  const int32_t sub = Le16(msg.Data + 1);
  // DropShort has to come first: with Size below 3 the difference would be negative and turn into
  // a huge length in the cast. A Size of exactly 3 gives an empty text.
  const std::string text = GetWordString(msg.Data + 3, static_cast<size_t>(msg.Size - 3));
  switch (sub) {
    case 1: {
      static constexpr std::string_view kUpdate = "UPDATE|";
      // A text shorter than the prefix simply compares unequal. "UPDATE| 120 " leaves " 120 "
      // after the seven prefix characters, and trimming makes it "120".
      if (text.compare(0, kUpdate.size(), kUpdate) == 0) {
        const std::string version(TrimBlanks(std::string_view(text).substr(kUpdate.size())));
        if (IsUpdateVersion(version)) {
          RestartForUpdate(version);
        } else {
          WriteLoginTrace("update notice without a usable version \"" + LogSafeText(version) +
                          "\"");
        }
        // Returns for a refused version as well, so the raw update text never appears as a notice.
        return;
      }
      if (hooks.setInfoText) hooks.setInfoText(text);
      // In the hook set by FormCreate, true also empties both edits, so the account has to be
      // typed again after a notice.
      if (Entries.enableLoginEdits) Entries.enableLoginEdits(true);
      return;
    }
    case 2:
    case 6:
      // The account window receives the whole message and decodes it itself; the text taken out
      // above is not used for these two codes.
      if (Entries.newUserHandleMessage) Entries.newUserHandleMessage(msg);
      return;
    case 3:
      if (Entries.selCharSetInfo) Entries.selCharSetInfo(text);
      return;
    // Setting AlreadyLoggedIn and clearing LoginSent both block the show request in
    // HandleWindowMessage, and an account window that is already open is closed. ClearLoginFlags
    // lifts the block.
    case 7:
      AlreadyLoggedIn = true;
      LoginSent = false;
      NoticeText = text.empty() ? platform::CpText("이미 등록된 계정이 있습니다.") : text;
      if (hooks.setInfoText) hooks.setInfoText(NoticeText);
      if (Entries.newUserVisible && Entries.newUserVisible() && Entries.newUserHide) {
        Entries.newUserHide();
      }
      return;
    default:
      return;
  }
}

// Builds an argument list such as {exe, "-updatever=120"} and then ends the program, whether or
// not the patcher started; the trace line records which it was.
void TFrmLogOn::RestartForUpdate(const std::string& version) {
  // The version becomes one argument of our own executable; nothing else
  // of the server's text reaches the command.
  if (!IsUpdateVersion(version)) return;
  const std::string exe = platform::ExecutablePath();
  bool started = false;
  if (!exe.empty()) {
    const std::vector<std::string> argv = {exe, "-updatever=" + version};
    started = Entries.startProgram ? Entries.startProgram(argv)
                                   : platform::StartProcess(argv, platform::ProgramDir()).ok();
  }
  WriteLoginTrace(LogFormat("update to %s: patcher %s", version.c_str(), started ? "started" : "not started"));
  if (Entries.endProgram) {
    Entries.endProgram();
  } else {
    loop_.Quit(0);
  }
}

// Accepts 1 to 253 letters, digits, hyphens and dots, with no empty part between dots: "a..b"
// fails at its second dot. A colon is refused, which rules out "host:port" and IPv6 literals.
bool IsGateAddress(std::string_view host) {
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.') return false;
  char previous = 0;
  for (char c : host) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum && c != '-' && c != '.') return false;
    if (c == '.' && previous == '.') return false;
    previous = c;
  }
  return true;
}

bool TFrmLogOn::HandleConnectThru(TNetMessage& msg) {
  // While the account window is open the hand-over belongs to it, and the login state and gate
  // fields here stay untouched.
  if (Entries.newUserVisible && Entries.newUserVisible()) {
    if (Entries.newUserHandleMessage) Entries.newUserHandleMessage(msg);
    return true;
  }
  // The 30 bytes are the id at 0, the address at 1 to 21, the port at 22 to 25 and the yid at 26
  // to 29.
  if (DropShort(msg, 30)) return true;
  TShortString<20> address;
  std::memcpy(&address, msg.Data + 1, sizeof address);
  GateHost = address.Get();
  // The all-zero address stands for the host of the present connection, so only the port changes.
  if (GateHost == "0.0.0.0") GateHost = sckConnect.Host;
  const int32_t port = Le32(msg.Data + 22);
  if (port < 1 || port > 65535 || !IsGateAddress(GateHost)) {
    // A port cut to 16 bits, or a name the resolver would take for something
    // else, would send the account to a server nobody named.
    const std::string line = LogFormat("SM_CONNECTTHRU refused gate=%s:%d", LogSafeText(GateHost).c_str(), port);
    WriteLoginTrace(line);
    platform::LogToStderr(line);
    GateHost.clear();
    // Back in this state, the next timer tick enables the edits and buttons again and stops the
    // timer, so the user can retry.
    LoginState = kBalanceReady;
    if (Entries.startLoginTimer) Entries.startLoginTimer();
    return true;
  }
  GatePort = port;
  GateYid = Le32(msg.Data + 26);
  WriteLoginTrace(LogFormat("SM_CONNECTTHRU gate=%s:%d yid=%d", LogSafeText(GateHost).c_str(), GatePort,
                      GateYid));
  // The next tick in this state closes the balance socket; the gate leg then connects to GateHost
  // and GatePort.
  LoginState = kGateStart;
  if (Entries.startLoginTimer) Entries.startLoginTimer();
  // The login closes this connection next; nothing more is taken from it in
  // this pump run.
  return false;
}

// Every sub code ends in ShowFatalAndClose, unknown ones with the text for a closed connection.
// Only 2, the new-version notice, passes true as the last argument.
void TFrmLogOn::HandleClose(const TNetMessage& msg) {
  if (DropShort(msg, 3)) return;
  const int32_t sub = Le16(msg.Data + 1);
  using platform::CpText;
  if (sub == 1) {
    ShowFatalAndClose(CpText("접속이 종료 됐습니다."), "OrvaneQuenar", true, false);
  } else if (sub == 2) {
    ShowFatalAndClose(CpText("새로운버젼이 있습니다"), "OrvaneQuenar", true, true);
  } else {
    ShowFatalAndClose(CpText("접속이 종료 됐습니다"), "OrvaneQuenar", true, false);
  }
}
