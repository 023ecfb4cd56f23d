// A clipboard of the test's own: while alive, the clipboard is this
// object's text only, and the desktop's is never touched.
#pragma once
#include <string>

#include "platform/clipboard.h"

namespace platform {

class ScopedFakeClipboard final : public ClipboardStandIn {
 public:
  ScopedFakeClipboard() : previous_(SetClipboardStandIn(this)) {}
  ~ScopedFakeClipboard() override { SetClipboardStandIn(previous_); }
  ScopedFakeClipboard(const ScopedFakeClipboard&) = delete;
  ScopedFakeClipboard& operator=(const ScopedFakeClipboard&) = delete;

  std::string Get() override { return text; }
  void Set(const std::string& utf8) override {
    text = utf8;
    ++writes;
  }

  std::string text;
  int writes = 0;  // SetClipboardText calls seen

 private:
  ClipboardStandIn* previous_;
};

}  // namespace platform
