// The blocking system message box. It is used only where no game window
// exists (before start-up has created them, and in the patcher); during play
// questions are in-game dialogs.
//
// With a window system the box is SDL's. Headless (SDL_VIDEODRIVER=dummy or
// offscreen, or no DISPLAY / WAYLAND_DISPLAY) the box is printed to stderr so
// a run without a screen still tells what went wrong. Tests install a
// ScopedMessageBoxRecorder, which takes every box instead.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class MessageBoxIcon { kNone, kError, kWarning, kInformation };

// Caption and text are UTF-8 (game text is converted by the caller); lines
// may end in CR LF. Returns when the player has closed the box.
void ShowMessageBox(std::string_view caption, std::string_view text,
                    MessageBoxIcon icon = MessageBoxIcon::kError);

// True when no window system can show a box, so boxes go to stderr.
bool MessageBoxesHeadless();

struct RecordedMessageBox {
  std::string caption;
  std::string text;  // exactly as given
  MessageBoxIcon icon;
};

// While alive, every ShowMessageBox is recorded here and nothing is shown.
class ScopedMessageBoxRecorder {
 public:
  ScopedMessageBoxRecorder();
  ~ScopedMessageBoxRecorder();
  ScopedMessageBoxRecorder(const ScopedMessageBoxRecorder&) = delete;
  ScopedMessageBoxRecorder& operator=(const ScopedMessageBoxRecorder&) = delete;

  const std::vector<RecordedMessageBox>& boxes() const { return boxes_; }
  void Record(RecordedMessageBox box) { boxes_.push_back(std::move(box)); }

 private:
  ScopedMessageBoxRecorder* previous_;
  std::vector<RecordedMessageBox> boxes_;
};

}  // namespace platform
