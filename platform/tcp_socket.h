// A non-blocking TCP client driven by the GUI thread's event loop. It gives
// the events the connection code is written against: connect, read, write,
// error and disconnect. A write event follows the connect and every short
// write (the send path arms a writable watch only then, so an idle socket
// costs no wake-ups). Host names are resolved on a worker thread and the
// result is posted back to the loop; numeric addresses connect at once.
//
// Every event runs on the loop's thread. A handler may Close() the socket,
// Open() it again or destroy it; the socket notices and stops delivering the
// event it was in.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/event_loop.h"

namespace platform {

class TcpSocket {
 public:
  explicit TcpSocket(EventLoop& loop = EventLoop::Main());
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  std::string Host;
  uint16_t Port = 0;

  // Connected and writable for the first time.
  std::function<void()> OnConnect;
  // The connection ended: the peer closed it, or Close() ended an open or
  // connecting socket. Runs after the descriptor is gone.
  std::function<void()> OnDisconnect;
  // Bytes (or the end of the stream, or a failure) are waiting; the handler
  // calls ReceiveBuf, which gives 0 for the latter two. The socket then
  // disconnects or reports the error once the handler returns.
  std::function<void()> OnRead;
  // The socket takes bytes again (after connect, after a short write).
  std::function<void()> OnWrite;
  // A failure (errno value). The handler may clear the code; either way the
  // socket is closed afterwards unless the handler closed it already.
  std::function<void(int& errorCode)> OnError;

  // Starts resolving Host and connecting to Port. A socket that is open is
  // closed first.
  void Open();
  // Ends the connection; fires OnDisconnect when a descriptor existed.
  void Close();
  // True from Open() until the connection ends.
  bool Active() const { return state_ != State::kClosed; }
  bool Connected() const { return state_ == State::kConnected; }

  // Hands bytes to the kernel. Returns the count taken (0 when it takes none
  // now), or -1 when the socket is not connected or failed; a failure is
  // reported through OnError on the next loop turn, never from inside.
  int SendBuf(const void* data, int length);
  // Reads at most `length` bytes; 0 when none are waiting, the stream ended
  // or the read failed.
  int ReceiveBuf(void* data, int length);

  // Stops (and restarts) watching for incoming bytes, so they wait in the
  // kernel and the peer is slowed down instead of overrunning our buffers.
  // Open() starts with reading on.
  void SetReadPaused(bool paused);
  bool ReadPaused() const { return readPaused_; }

  // The descriptor (for socket options), -1 when there is none.
  int Handle() const { return fd_; }
  bool SetNoDelay(bool on);

  // Bytes handed to the kernel so far, and the largest single SendBuf call,
  // for tests and diagnostics.
  uint64_t BytesSent() const { return bytesSent_; }
  int LargestSend() const { return largestSend_; }

 private:
  enum class State { kClosed, kResolving, kConnecting, kConnected };
  struct Resolve;

  void ConnectTo(const void* addr, unsigned addrLen, int family);
  void OnFdReady(uint32_t ready);
  void HandleConnectReady();
  void RaiseError(int code);
  void UpdateWatch();
  void ReleaseDescriptor();

  EventLoop& loop_;
  State state_ = State::kClosed;
  int fd_ = -1;
  WatchId watch_ = 0;
  bool wantWrite_ = false;
  bool peerClosed_ = false;
  int readError_ = 0;  // a failed read inside the read event, raised after it
  bool readPaused_ = false;
  std::shared_ptr<Resolve> resolve_;
  std::shared_ptr<int> generation_;  // bumped on every Open/Close; guards posted work
  uint64_t bytesSent_ = 0;
  int largestSend_ = 0;
};

}  // namespace platform
