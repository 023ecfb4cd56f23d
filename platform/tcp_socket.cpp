/*
 * Runs a TCP connection as a state machine: Open goes to resolving or straight to connecting,
 * HandleConnectReady makes it connected, and Close returns it to closed. OnFdReady takes the
 * loop's readiness reports and turns them into the public events, while ReceiveBuf leaves the end
 * of the stream or a failure in peerClosed_ and readError_ for it to act on. A handler may close
 * or destroy the socket, so code that goes on after one first checks a Token against generation_.
 */
#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/socket_address.h"

namespace platform {

// Shared between the socket and its resolver thread: the thread posts its
// answer only while the socket still waits for it.
struct TcpSocket::Resolve {
  std::mutex mutex;
  bool cancelled = false;
  EventLoop* loop = nullptr;
};

namespace {

// A snapshot of the socket's generation: stale once the socket was closed,
// reopened or destroyed.
class Token {
 public:
  explicit Token(const std::shared_ptr<int>& gen) : gen_(gen), value_(*gen) {}
  bool Valid() const {
    // The lock fails once the socket is gone, because the socket holds the only lasting reference.
    // The check itself reads no member of the socket.
    auto g = gen_.lock();
    return g && *g == value_;
  }

 private:
  std::weak_ptr<int> gen_;
  int value_;
};

}  // namespace

TcpSocket::TcpSocket(EventLoop& loop) : loop_(loop), generation_(std::make_shared<int>(0)) {}

TcpSocket::~TcpSocket() {
  OnConnect = nullptr;
  OnDisconnect = nullptr;
  OnRead = nullptr;
  OnWrite = nullptr;
  OnError = nullptr;
  // Once the mutex is held, the thread has either posted already, and the generation check drops
  // that call, or it will see cancelled and post nothing.
  if (resolve_) {
    std::lock_guard<std::mutex> lock(resolve_->mutex);
    resolve_->cancelled = true;
  }
  ReleaseDescriptor();
  generation_.reset();
}

void TcpSocket::ReleaseDescriptor() {
  // The watch goes before the descriptor, whose number the kernel may hand out again right after
  // the close.
  if (watch_ != 0) {
    loop_.RemoveWatch(watch_);
    watch_ = 0;
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  wantWrite_ = false;
  peerClosed_ = false;
  readError_ = 0;
}

void TcpSocket::Open() {
  if (Active()) Close();
  ++*generation_;
  readPaused_ = false;
  state_ = State::kResolving;

  // Numeric addresses need no lookup.
  SocketAddress numeric;
  if (NumericSocketAddress(Host, Port, numeric)) {
    ConnectTo(&numeric.addr, numeric.len, numeric.family);
    return;
  }

  resolve_ = std::make_shared<Resolve>();
  resolve_->loop = &loop_;
  std::weak_ptr<int> gen = generation_;
  // Copied here, so the worker never reads the counter that the loop's thread changes.
  int genValue = *generation_;
  std::thread([r = resolve_, host = Host, port = Port, gen, genValue, this]() {
    SocketAddress found;
    LookUpSocketAddress(host, port, found);
    std::lock_guard<std::mutex> lock(r->mutex);
    if (r->cancelled) return;
    r->loop->Post([this, gen, genValue, found]() {
      auto g = gen.lock();
      if (!g || *g != genValue || state_ != State::kResolving) return;
      resolve_.reset();
      if (found.family == 0) {
        RaiseError(EHOSTUNREACH);
        return;
      }
      ConnectTo(&found.addr, found.len, found.family);
    });
  }).detach();
}

void TcpSocket::ConnectTo(const void* addr, unsigned addrLen, int family) {
  fd_ = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    int err = errno;
    // Reported from the loop, as every other failure is.
    Token token(generation_);
    loop_.Post([this, token, err]() {
      if (token.Valid()) RaiseError(err);
    });
    return;
  }
  state_ = State::kConnecting;
  int rc = ::connect(fd_, static_cast<const sockaddr*>(addr), addrLen);
  int err = rc == 0 ? 0 : errno;
  // Success or EINPROGRESS: either way the writable watch tells us the
  // outcome from the loop, so the connect event never runs inside Open().
  watch_ = loop_.WatchFd(fd_, kFdWritable, [this](uint32_t ready) { OnFdReady(ready); });
  // A connect that fails at once still reports from the loop; the token drops the call if the
  // socket was closed or reopened meanwhile.
  if (rc != 0 && err != EINPROGRESS) {
    Token token(generation_);
    loop_.Post([this, token, err]() {
      if (token.Valid()) RaiseError(err);
    });
  }
}

void TcpSocket::Close() {
  if (resolve_) {
    std::lock_guard<std::mutex> lock(resolve_->mutex);
    resolve_->cancelled = true;
  }
  resolve_.reset();
  bool hadDescriptor = fd_ >= 0;
  ReleaseDescriptor();
  state_ = State::kClosed;
  // Bumped before OnDisconnect, so work posted for the old connection is stale even if the handler
  // opens a new one. The handler comes last because it may destroy the socket.
  ++*generation_;
  if (hadDescriptor && OnDisconnect) OnDisconnect();
}

void TcpSocket::UpdateWatch() {
  if (watch_ == 0) return;
  uint32_t events = readPaused_ ? 0u : static_cast<uint32_t>(kFdReadable);
  if (wantWrite_) events |= kFdWritable;
  loop_.SetWatchEvents(watch_, events);
}

void TcpSocket::RaiseError(int code) {
  Token token(generation_);
  int errorCode = code;
  if (OnError) OnError(errorCode);
  // Valid() has to be asked first: after a handler that destroyed the socket, Active() would read
  // freed memory.
  if (token.Valid() && Active()) Close();
}

void TcpSocket::HandleConnectReady() {
  int err = 0;
  socklen_t len = sizeof err;
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
  if (err != 0) {
    RaiseError(err);
    return;
  }
  state_ = State::kConnected;
  wantWrite_ = false;
  // The connect watch was for writing only. From here it follows readPaused_, so a pause set while
  // connecting takes effect now.
  UpdateWatch();
  Token token(generation_);
  if (OnConnect) OnConnect();
  if (!token.Valid()) return;
  if (OnWrite) OnWrite();
}

void TcpSocket::OnFdReady(uint32_t ready) {
  if (fd_ < 0) return;
  if (state_ == State::kConnecting) {
    if (ready & (kFdWritable | kFdError)) HandleConnectReady();
    return;
  }
  if (state_ != State::kConnected) return;
  Token token(generation_);

  if (ready & kFdReadable) {
    // The read event's own ReceiveBuf tells data, the end of the stream and
    // a failure apart; no extra call per event looks ahead. Bytes that no
    // handler takes are read and dropped, so the end still shows.
    readError_ = 0;
    if (OnRead) {
      OnRead();
      if (!token.Valid()) return;
    } else {
      char scratch[4096];
      ReceiveBuf(scratch, sizeof scratch);
    }
    if (readError_ != 0) {
      RaiseError(readError_);
      return;
    }
  }
  // Set by ReceiveBuf: a handler that reads until it gets 0 has met the end there, and the close
  // follows in the same event.
  if (peerClosed_) {
    Close();
    return;
  }
  if ((ready & kFdWritable) && wantWrite_) {
    // Cleared before the handler runs, so a short SendBuf inside OnWrite can arm the watch again.
    wantWrite_ = false;
    UpdateWatch();
    if (OnWrite) OnWrite();
    if (!token.Valid()) return;
  }
  // Skipped while bytes are readable, so they can be read before the socket goes.
  if ((ready & kFdError) && !(ready & kFdReadable)) {
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
      RaiseError(err);
    } else {
      Close();  // hang-up with nothing left to read
    }
  }
}

void TcpSocket::SetReadPaused(bool paused) {
  if (readPaused_ == paused) return;
  readPaused_ = paused;
  // Until the connect completes the watch must keep looking for writable, so only the flag changes
  // before that.
  if (state_ == State::kConnected) UpdateWatch();
}

int TcpSocket::SendBuf(const void* data, int length) {
  if (state_ != State::kConnected || fd_ < 0) return -1;
  if (length <= 0) return 0;
  ssize_t n = ::send(fd_, data, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      // Nothing taken is not a failure: with 0 the code below arms the writable watch.
      n = 0;
    } else {
      int err = errno;
      Token token(generation_);
      loop_.Post([this, token, err]() {
        if (token.Valid()) RaiseError(err);
      });
      return -1;
    }
  }
  bytesSent_ += static_cast<uint64_t>(n);
  if (n > largestSend_) largestSend_ = static_cast<int>(n);
  // If 600 of 1000 bytes are taken, 600 is returned, the caller keeps the other 400, and OnWrite
  // tells it when to go on.
  if (n < length && !wantWrite_) {
    wantWrite_ = true;
    UpdateWatch();
  }
  return static_cast<int>(n);
}

int TcpSocket::ReceiveBuf(void* data, int length) {
  if (state_ != State::kConnected || fd_ < 0 || length <= 0) return 0;
  ssize_t n = ::recv(fd_, data, static_cast<size_t>(length), MSG_DONTWAIT);
  if (n > 0) return static_cast<int>(n);
  // Both are handled when the read event returns.
  if (n == 0) {
    peerClosed_ = true;
  } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
    readError_ = errno;
  }
  return 0;
}

bool TcpSocket::SetNoDelay(bool on) {
  if (fd_ < 0) return false;
  int v = on ? 1 : 0;
  return setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v) == 0;
}

}  // namespace platform
