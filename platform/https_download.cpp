/*
 * Downloads one https address at a time through libcurl's multi-socket interface, driven by the
 * EventLoop. Start sets up the handles; curl then asks for descriptor watches and a timer through
 * two callbacks, and their events come back through Action, inside which curl delivers head and
 * body. OnDone is called after the handles are released. The state sits in a shared Impl, apart
 * from HttpsDownload, because a handler may destroy or cancel the download while curl is still on
 * the stack.
 */
#include "platform/https_download.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <string_view>

namespace platform {

bool IsHttpsAddress(const std::string& url) {
  static constexpr char kScheme[] = "https://";
  if (url.size() <= sizeof(kScheme) - 1) return false;
  for (size_t i = 0; i + 1 < sizeof(kScheme); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  }
  return true;
}

// Only the text is lowered, so the prefix must be given in lower case.
static bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

struct HttpsDownload::Impl : std::enable_shared_from_this<Impl> {
  explicit Impl(EventLoop& l) : loop(l) {}

  EventLoop& loop;
  HttpsDownload* owner = nullptr;  // nullptr once the owner is gone
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::map<curl_socket_t, WatchId> watches;
  TimerId timer = 0;
  // Raised whenever a time-out is replaced or dropped, so that a call already posted can tell it
  // is out of date.
  uint64_t timerGeneration = 0;
  int curlDepth = 0;         // > 0 while inside a curl call
  bool stopped = false;      // a callback asked to stop
  bool responseSeen = false;
  bool headHasLocation = false;
  bool closing = false;      // the handles are being released
  char errorText[CURL_ERROR_SIZE] = {};

  void Cleanup() {
    // Releasing the handles can make curl call the socket and timer callbacks, and this flag makes
    // them return at once. The null checks let Cleanup run on half-built or already released
    // state.
    closing = true;
    for (auto& [fd, id] : watches) loop.RemoveWatch(id);
    watches.clear();
    if (timer) loop.RemoveTimer(timer);
    timer = 0;
    ++timerGeneration;
    if (multi && easy) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    // Freed after the easy handle, which refers to the list without copying it.
    if (headers) curl_slist_free_all(headers);
    easy = nullptr;
    multi = nullptr;
    headers = nullptr;
    closing = false;
  }

  // Drives curl for one descriptor event or the time-out, then finishes a
  // transfer that ended. Holds itself alive while it runs.
  void Action(curl_socket_t fd, int flags) {
    std::shared_ptr<Impl> keep = shared_from_this();
    if (!multi) return;
    int running = 0;
    ++curlDepth;
    curl_multi_socket_action(multi, fd, flags, &running);
    --curlDepth;
    // The owner was destroyed or cancelled the transfer inside a callback; the release waited
    // until curl had returned.
    if (!owner) {
      Cleanup();
      return;
    }
    if (!multi) return;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE || msg->easy_handle != easy) continue;
      HttpsResult result;
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      result.status = static_cast<int>(status);
      CURLcode code = msg->data.result;
      // Speaks only of the transfer: a 404 answer that arrives whole is completed, with status
      // 404. A handler that returned false gives "stopped" instead.
      result.completed = code == CURLE_OK && !stopped;
      if (!result.completed) {
        result.error = stopped ? std::string("stopped") : std::string(curl_easy_strerror(code));
        if (!stopped && errorText[0]) result.error += std::string(": ") + errorText;
      }
      // msg does not outlive the handles, so the result was copied out above. Releasing before
      // OnDone lets the handler call Start again at once.
      Cleanup();
      if (owner && owner->OnDone) {
        auto done = owner->OnDone;  // the handler may destroy the owner
        done(result);
      }
      return;
    }
  }

  static int SocketCallback(CURL*, curl_socket_t fd, int what, void* user, void*) {
    Impl* self = static_cast<Impl*>(user);
    if (self->closing) return 0;
    auto it = self->watches.find(fd);
    if (what == CURL_POLL_REMOVE) {
      if (it != self->watches.end()) {
        self->loop.RemoveWatch(it->second);
        self->watches.erase(it);
      }
      return 0;
    }
    uint32_t events = 0;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= kFdReadable;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= kFdWritable;
    // curl calls again for a known descriptor when the directions it wants change, so the existing
    // watch is altered, not doubled.
    if (it != self->watches.end()) {
      self->loop.SetWatchEvents(it->second, events);
      return 0;
    }
    std::weak_ptr<Impl> weak = self->weak_from_this();
    self->watches[fd] = self->loop.WatchFd(fd, events, [weak, fd](uint32_t ready) {
      std::shared_ptr<Impl> impl = weak.lock();
      if (!impl) return;
      int flags = 0;
      if (ready & kFdReadable) flags |= CURL_CSELECT_IN;
      if (ready & kFdWritable) flags |= CURL_CSELECT_OUT;
      if (ready & kFdError) flags |= CURL_CSELECT_ERR;
      impl->Action(fd, flags);
    });
    return 0;
  }

  // curl has one time-out per multi handle, so each call replaces the last, and a negative value
  // only cancels. If a 0 ms request is posted as generation 5 and curl then asks for 200 ms, the
  // counter becomes 6 and the posted call does nothing.
  static int TimerCallback(CURLM*, long timeoutMs, void* user) {
    Impl* self = static_cast<Impl*>(user);
    if (self->closing) return 0;
    if (self->timer) self->loop.RemoveTimer(self->timer);
    self->timer = 0;
    uint64_t generation = ++self->timerGeneration;
    if (timeoutMs < 0) return 0;
    std::weak_ptr<Impl> weak = self->weak_from_this();
    auto fire = [weak, generation]() {
      std::shared_ptr<Impl> impl = weak.lock();
      if (!impl || impl->timerGeneration != generation) return;
      if (impl->timer) impl->loop.RemoveTimer(impl->timer);
      // Cleared before Action, because curl may set a new timer during that call and its id must
      // be kept.
      impl->timer = 0;
      impl->Action(CURL_SOCKET_TIMEOUT, 0);
    };
    // curl must not be called from inside its own callback: even a time-out
    // of 0 runs on the next turn.
    if (timeoutMs == 0) {
      self->loop.Post(fire);
    } else {
      self->timer = self->loop.AddTimer(static_cast<uint32_t>(std::min<long>(timeoutMs, 1 << 30)), fire);
    }
    return 0;
  }

  // curl hands over one header line per call, and a blank line ends a head. A 301 with Location
  // followed by a 200 reports only the 200; a 304 without Location is reported itself. Returning a
  // count other than n makes curl abort.
  static size_t HeaderCallback(char* data, size_t size, size_t count, void* user) {
    Impl* self = static_cast<Impl*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    if (self->responseSeen) return n;
    if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") self->headHasLocation = false;
    if (line.size() > 9 && StartsWithNoCase(line, "location:")) self->headHasLocation = true;
    if (line != "\r\n" && line != "\n") return n;
    long status = 0;
    curl_easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200) return n;  // an interim head
    // curl follows it (https only) and reports the head at its end.
    if (status >= 300 && status < 400 && self->headHasLocation) return n;
    // Trailer lines after a chunked body also arrive here; the flag keeps them from being taken
    // for a second response.
    self->responseSeen = true;
    curl_off_t length = -1;
    curl_easy_getinfo(self->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (!self->owner) return 0;
    if (self->owner->OnResponse) {
      auto handler = self->owner->OnResponse;
      bool go = handler(static_cast<int>(status), static_cast<int64_t>(length));
      if (!go || !self->owner) {
        self->stopped = true;
        return 0;
      }
    }
    return n;
  }

  static size_t WriteCallback(char* data, size_t size, size_t count, void* user) {
    Impl* self = static_cast<Impl*>(user);
    size_t n = size * count;
    // A block of two and a half times kMaxChunk reaches OnData as two full pieces and a half one.
    // Without a handler the data is dropped but counted as taken, so the transfer goes on.
    for (size_t at = 0; at < n; at += kMaxChunk) {
      if (!self->owner) return 0;
      if (!self->owner->OnData) continue;
      // Called through a copy, since the handler may destroy the owner and with it the stored
      // function.
      auto handler = self->owner->OnData;
      size_t len = std::min(kMaxChunk, n - at);
      if (!handler(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data) + at, len)) ||
          !self->owner) {
        self->stopped = true;
        return 0;
      }
    }
    return n;
  }
};

HttpsDownload::HttpsDownload(EventLoop& loop) : impl_(std::make_shared<Impl>(loop)) {
  impl_->owner = this;
}

HttpsDownload::~HttpsDownload() {
  impl_->owner = nullptr;
  // Inside a curl callback the handles are released once curl has returned.
  if (impl_->curlDepth == 0) impl_->Cleanup();
}

bool HttpsDownload::Running() const { return impl_->easy != nullptr; }

void HttpsDownload::Cancel() {
  if (impl_->curlDepth > 0) {
    // From inside a callback: the transfer stops and reports nothing.
    auto fresh = std::make_shared<Impl>(impl_->loop);
    // The running Action still holds the old Impl, sees its null owner and releases the handles.
    // The fresh one can be started right away, even inside the callback.
    impl_->owner = nullptr;
    impl_ = fresh;
    impl_->owner = this;
    return;
  }
  impl_->Cleanup();
}

bool HttpsDownload::Start(const HttpsRequest& request) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  // Comes before the address check, so a running transfer ends even when this returns false. It
  // may replace impl_, so d is taken only afterwards.
  Cancel();
  if (!IsHttpsAddress(request.url)) return false;
  Impl& d = *impl_;
  d.stopped = false;
  d.responseSeen = false;
  d.headHasLocation = false;
  d.errorText[0] = 0;
  d.multi = curl_multi_init();
  d.easy = curl_easy_init();
  if (!d.multi || !d.easy) {
    d.Cleanup();
    return false;
  }
  CURL* e = d.easy;
  bool ok = true;
  auto set = [&](CURLcode rc) { ok = ok && rc == CURLE_OK; };
  set(curl_easy_setopt(e, CURLOPT_URL, request.url.c_str()));
  set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https"));
  set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
  set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
  set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L));
  set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
  if (!request.caFile.empty()) set(curl_easy_setopt(e, CURLOPT_CAINFO, request.caFile.c_str()));
  set(curl_easy_setopt(e, CURLOPT_USERAGENT, request.userAgent.c_str()));
  set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds));
  set(curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, request.lowSpeedBytes));
  set(curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, request.lowSpeedSeconds));
  set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L));
  set(curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L));
  set(curl_easy_setopt(e, CURLOPT_BUFFERSIZE, static_cast<long>(kMaxChunk)));
  set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, d.errorText));
  // Impl holds the list until Cleanup because it must outlive the transfer.
  d.headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
  d.headers = curl_slist_append(d.headers, "Pragma: no-cache");
  set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, d.headers));
  set(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::HeaderCallback));
  set(curl_easy_setopt(e, CURLOPT_HEADERDATA, &d));
  set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::WriteCallback));
  set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &d));
  curl_multi_setopt(d.multi, CURLMOPT_SOCKETFUNCTION, &Impl::SocketCallback);
  curl_multi_setopt(d.multi, CURLMOPT_SOCKETDATA, &d);
  curl_multi_setopt(d.multi, CURLMOPT_TIMERFUNCTION, &Impl::TimerCallback);
  curl_multi_setopt(d.multi, CURLMOPT_TIMERDATA, &d);
  // Adding the handle makes curl call TimerCallback, which schedules the first Action, so the
  // callbacks must be set before this. Returning true means only that the transfer is under way: a
  // failed connection is reported later through OnDone.
  if (!ok || curl_multi_add_handle(d.multi, e) != CURLM_OK) {
    d.Cleanup();
    return false;
  }
  return true;
}

}  // namespace platform
