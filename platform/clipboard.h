// The system clipboard as UTF-8 text, through SDL. Game text is code-page
// bytes: callers convert at this edge (platform/codepage.h). Tests install a
// ScopedFakeClipboard so they never touch the desktop's clipboard.
#pragma once
#include <string>

namespace platform {

// Empty when the clipboard holds no text (or SDL video is not up).
std::string GetClipboardText();
void SetClipboardText(const std::string& utf8);

// While alive, the clipboard is this object's text only.
class ScopedFakeClipboard {
 public:
  ScopedFakeClipboard();
  ~ScopedFakeClipboard();
  ScopedFakeClipboard(const ScopedFakeClipboard&) = delete;
  ScopedFakeClipboard& operator=(const ScopedFakeClipboard&) = delete;
  std::string text;
  int writes = 0;  // SetClipboardText calls seen

 private:
  ScopedFakeClipboard* previous_;
};

}  // namespace platform
