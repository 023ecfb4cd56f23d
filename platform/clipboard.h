// The system clipboard as UTF-8 text, through SDL. Game text is code-page
// bytes: callers convert at this edge (platform/codepage.h). Tests install a
// stand-in so they never touch the desktop's clipboard.
#pragma once
#include <string>

namespace platform {

// Empty when the clipboard holds no text (or SDL video is not up).
std::string GetClipboardText();
void SetClipboardText(const std::string& utf8);

// A clipboard of its own in place of the system's while one is installed
// (the tests' fake, tests/support/fake_clipboard.h). Returns the one it
// replaces; nullptr puts the system's back.
class ClipboardStandIn {
 public:
  virtual ~ClipboardStandIn() = default;
  virtual std::string Get() = 0;
  virtual void Set(const std::string& utf8) = 0;
};
ClipboardStandIn* SetClipboardStandIn(ClipboardStandIn* standIn);

}  // namespace platform
