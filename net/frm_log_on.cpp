#include "net/frm_log_on.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "build_settings.h"
#include "engine/game_tick.h"
#include "net/message_catalogue.h"
#include "net/packet_log.h"
#include "platform/log.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/process.h"

int32_t LastSendTick[256] = {};
int32_t MinSendInterval[256] = {};
int32_t PingCounter = 0;
int32_t PingSentTime = 0;
int32_t PingLatency = 0;

TFrmLogOn* FrmLogOn = nullptr;

namespace {

void FillSendIntervals() {
  for (int32_t& v : MinSendInterval) v = message_catalogue::kDefaultSendInterval;
  for (const auto& e : message_catalogue::kSendIntervals) MinSendInterval[e.id] = e.interval;
  for (int32_t& v : LastSendTick) v = 0;
}

int32_t MillisecondClock() { return static_cast<int32_t>(platform::NowMs()); }

}  // namespace

// Counts the form's events on the stack; retired packet objects are freed
// when the outermost one returns.
class TFrmLogOn::EventScope {
 public:
  explicit EventScope(TFrmLogOn& form) : form_(form) { ++form_.depth_; }
  ~EventScope() {
    if (--form_.depth_ == 0) {
      form_.retiredSenders_.clear();
      form_.retiredReceivers_.clear();
    }
  }

 private:
  TFrmLogOn& form_;
};

TFrmLogOn::TFrmLogOn(platform::EventLoop& loop)
    : sckConnect(loop),
      loop_(loop),
      message_(new TNetMessage()) {
  FillSendIntervals();
  // Until the in-game dialog and the main form take these over: the system
  // box, the system browser and ending the loop.
  hooks.showModalBox = [](const std::string& message, const std::string& caption) {
    platform::ShowMessageBox(platform::ToUtf8(caption), platform::ToUtf8(message));
  };
  hooks.openHomePage = [](const std::string& url) { platform::OpenWebPage(url); };
  // A fatal box ends the program as a failure, for whoever started it.
  hooks.closeMainForm = [this] { loop_.Quit(1); };
  // The debug console's network category; the socket-event texts are UTF-8
  // (their Chinese does not fit the code page).
  hooks.consoleLog = [](int category, const std::string& utf8) {
    if (category == 1) platform::LogConsole(1, utf8);
  };
  sckConnect.OnConnect = [this] { sckConnectConnect(); };
  sckConnect.OnDisconnect = [this] { sckConnectDisconnect(); };
  sckConnect.OnRead = [this] { sckConnectRead(); };
  sckConnect.OnWrite = [this] { sckConnectWrite(); };
  sckConnect.OnError = [this](int& code) { sckConnectError(code); };
  timerProcess = loop_.AddTimer(kPumpIntervalMs, [this] { timerProcessTimer(); });
  TimePing = loop_.AddTimer(kPingIntervalMs, [this] { SendPing(); });
}

TFrmLogOn::~TFrmLogOn() {
  Entries.selCharDetach();
  loop_.RemoveTimer(timerProcess);
  loop_.RemoveTimer(TimePing);
  sckConnect.OnDisconnect = nullptr;
  sckConnect.Close();
  if (FrmLogOn == this) FrmLogOn = nullptr;
}

void TFrmLogOn::Console(const std::string& text) {
  if (hooks.consoleLog) hooks.consoleLog(1, text);
}

bool TFrmLogOn::CanSend(int32_t id) const {
  if (id < 0 || id > 255) return true;
  return LastSendTick[id] + MinSendInterval[id] <= GameTick.load();
}

bool TFrmLogOn::SendData(int32_t length, const void* message) {
  if (length < 1 || length > kMaxSendLength || message == nullptr) {
    // Cannot be framed: PacketSize would not fit its 16 bits.
    WritePumpLog(LogFormat("SendData refused length=%d", length));
    return false;
  }
  const auto* bytes = static_cast<const uint8_t*>(message);
  const int id = bytes[0];
  const int32_t now = GameTick.load();
  if (now < LastSendTick[id] + MinSendInterval[id]) return false;
  LastSendTick[id] = now;
  if (!PacketSender) return true;

  uint8_t work[kMaxPacketSize];
  const uint16_t len16 = static_cast<uint16_t>(length);
  std::memcpy(work, &len16, 2);
  std::memcpy(work + 2, bytes, static_cast<size_t>(length));
  // A refused packet leaves the stream whole (nothing was enciphered), but
  // the message is lost: say so rather than report success.
  if (!PacketSender->PutPacket(LastRecvSeq, PACKET_CLIENTDATA, length + 2, work, 0)) return false;
  PacketSender->Flush(kFlushBytes);
  return true;
}

void TFrmLogOn::timerProcessTimer() {
  EventScope scope(*this);
  if (PacketSender) PacketSender->Flush(kFlushBytes);
  if (pumping_) return;  // a nested run: the outer one goes on when it resumes
  TNewPacketReceiver* rx = PacketReceiver.get();
  if (!rx) return;
  pumping_ = true;
  // A header shorter than 8 bytes stops cutting for good; the packets cut
  // before it are still dispatched, then the connection is closed.
  const bool framed = rx->CutPackets();
  std::string lengthMismatch;
  const int32_t n = rx->Count();
  for (int32_t i = 0; i < n; ++i) {
    // A disconnect inside a handler retires the receiver but keeps it alive
    // until this run ends, so what was cut is still dispatched; a receiver of
    // a newer connection ends the run.
    if (PacketReceiver && PacketReceiver.get() != rx) break;
    if (rx->Count() <= 0) break;
    TPacketHead head;
    if (!rx->TakePacket(head, message_->Data, kNetMessageCapacity)) break;
    if (head.BodyWhole()) {
      LastRecvSeq = head.Sequence;
      MsgAssignInPlace(*message_, head.BodyLength);
      if (!MessageProcess(*message_)) break;
    } else if (head.IsData()) {
      // Client and server no longer agree on the framing, and under the
      // stream cipher nothing after it can be read: close as for a size
      // below the header.
      lengthMismatch = std::string("PacketReceiver 长度错误:PacketSize=") + std::to_string(head.Size) +
                       " nSize=" + std::to_string(head.BodyLength < 0 ? 0 : head.BodyLength);
      rx->Clear();  // nothing after it is dispatched, not even by the close's own pump run
      break;
    } else if (head.Kind == PACKET_PING) {
      PingLatency = head.Sequence == PingCounter ? MillisecondClock() - PingSentTime : -1;
    }
    // Any other kind is passed over.
  }
  pumping_ = false;
  if (sckConnect.ReadPaused() && (!PacketReceiver || PacketReceiver->ReceiveBuffer().Free() > 0))
    sckConnect.SetReadPaused(false);
  if ((!framed || !lengthMismatch.empty()) && PacketReceiver.get() == rx && !closingBroken_) {
    // The close runs the disconnect event, whose own pump run sees the same
    // receiver: log and close once.
    closingBroken_ = true;
    CloseBrokenStream(!lengthMismatch.empty() ? lengthMismatch
                                              : LogFormat("PacketReceiver bad PacketSize=%d", rx->BadPacketSize()));
    closingBroken_ = false;
  } else if (!lengthMismatch.empty()) {
    WritePumpLog(lengthMismatch);
  }
}

void TFrmLogOn::SendPing() {
  if (!PacketSender) return;
  PingSentTime = MillisecondClock();
  PingCounter += 1;
  PacketSender->PutPacket(PingCounter, PACKET_PING, 0, nullptr, 0);
  PacketSender->Flush(kFlushBytes);
}

void TFrmLogOn::RetireConnection() {
  if (PacketSender) retiredSenders_.push_back(std::move(PacketSender));
  if (PacketReceiver) retiredReceivers_.push_back(std::move(PacketReceiver));
}

void TFrmLogOn::CloseBrokenStream(const std::string& why) {
  // The stream cannot be framed again: every later byte would be misread.
  WritePumpLog(why);
  Console("========================================sckConnect" + why);
  sckConnect.Close();
}

void TFrmLogOn::sckConnectConnect() {
  EventScope scope(*this);
  Console("========================================sckConnect连接");
  sckConnect.SetNoDelay(true);
  ClearLoginFlags();
  if (hooks.connectionOpened) hooks.connectionOpened();
  RetireConnection();
  platform::TcpSocket* socket = &sckConnect;
  PacketSender = std::make_unique<TNewPacketSender>(
      "Sender", [socket](const uint8_t* data, int32_t count) { return socket->SendBuf(data, count); },
      kRingSize);
  PacketReceiver = std::make_unique<TNewPacketReceiver>("Receiver", kRingSize);
}

void TFrmLogOn::sckConnectDisconnect() {
  EventScope scope(*this);
  Console("========================================sckConnect断开");
  ClearLoginFlags();
  if (hooks.connectionLost) hooks.connectionLost();
  timerProcessTimer();
  // A table stream cut off here never becomes current (what was already cut
  // has just been dispatched).
  AbandonTableDownloads();
  RetireConnection();
  if (!Visible) {
    if (hooks.stopFrameTimer) hooks.stopFrameTimer();
    ShowFatalAndClose(platform::CpText("서버 연결이 끊어졌습니다"), "Orvane", false, false);
  }
}

void TFrmLogOn::sckConnectRead() {
  EventScope scope(*this);
  if (!PacketReceiver) {
    // Not framing (the connection was retired): what arrives is nobody's.
    if (!discard_) discard_.reset(new uint8_t[kReadBytes]);
    const int n = sckConnect.ReceiveBuf(discard_.get(), kReadBytes);
    if (n > 0) Console(LogFormat("========================================sckConnect收包，长度:%d", n));
    return;
  }
  // Straight into the receive ring, at most kReadBytes: the room up to the
  // ring's end, then the room past its wrap. Never more than the ring has
  // room for: it fills only while a handler's modal dialog holds the pump,
  // and the rest then waits in the kernel (reading pauses until the pump
  // makes room) instead of overrunning the ring, which would break the stream.
  int total = 0;
  while (total < kReadBytes) {
    std::span<uint8_t> room = PacketReceiver->ReceiveSpace();
    if (room.empty()) break;
    const int want = static_cast<int>(std::min<size_t>(room.size(), static_cast<size_t>(kReadBytes - total)));
    const int n = sckConnect.ReceiveBuf(room.data(), want);
    if (n <= 0) break;
    PacketReceiver->CommitReceived(n);
    total += n;
    if (n < want) break;  // the kernel has no more now
  }
  if (total == 0) {
    // Full ring: pause. Nothing read otherwise: the stream ended (the socket
    // closes when this event returns), which is no receipt.
    if (PacketReceiver->ReceiveSpace().empty()) sckConnect.SetReadPaused(true);
    return;
  }
  Console(LogFormat("========================================sckConnect收包，长度:%d", total));
  timerProcessTimer();
}

void TFrmLogOn::sckConnectWrite() {
  EventScope scope(*this);
  Console("========================================sckConnect：sckConnectWrite");
  if (PacketSender) PacketSender->SetWritable(true);
}

void TFrmLogOn::sckConnectError(int& errorCode) {
  EventScope scope(*this);
  Console(LogFormat("========================================sckConnect错误，ERRORCODE:%d", errorCode));
  errorCode = 0;
  if (hooks.setInfoText) hooks.setInfoText(platform::CpText("서버요청중…"));
  sckConnect.Close();
}

bool TFrmLogOn::ShowFatalAndClose(const std::string& message, const std::string& caption,
                                  bool closeSocket, bool openHomePage) {
  bool result = true;
  if (closeSocket && sckConnect.Active()) {
    try {
      sckConnect.Close();
    } catch (...) {
      platform::LogCaughtException("sckConnect close");
      result = false;
    }
  }
  if (message.empty() && caption.empty()) return result;
  if (hooks.showModalBox) hooks.showModalBox(message, caption);
  if (openHomePage && hooks.openHomePage) hooks.openHomePage(build_settings::kHomePage);
  if (hooks.closeMainForm) hooks.closeMainForm();
  return result;
}

void TFrmLogOn::WritePumpLog(const std::string& text) { platform::LogPacket(Name + "TFrmLogOn.Log", text); }
