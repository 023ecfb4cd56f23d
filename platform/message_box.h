// The blocking system message box. It is used only where no game window
// exists (before start-up has created them, and in the patcher); during play
// questions are in-game dialogs.
//
// With a window system the box is SDL's. Headless (SDL_VIDEODRIVER=dummy or
// offscreen, or no DISPLAY / WAYLAND_DISPLAY) the box is printed to stderr so
// a run without a screen still tells what went wrong. Tests install a
// catcher, which takes every box instead.
#pragma once
#include <string>
#include <string_view>

namespace platform {

enum class MessageBoxIcon { kNone, kError, kWarning, kInformation };

// Caption and text are UTF-8 (game text is converted by the caller); lines
// may end in CR LF. Returns when the player has closed the box.
void ShowMessageBox(std::string_view caption, std::string_view text,
                    MessageBoxIcon icon = MessageBoxIcon::kError);

// True when no window system can show a box, so boxes go to stderr.
bool MessageBoxesHeadless();

// Where every box goes instead of the screen while one is installed (the
// tests' recorder, tests/support/fake_message_box.h). Returns the one it
// replaces; nullptr puts the screen back.
class MessageBoxCatcher {
 public:
  virtual ~MessageBoxCatcher() = default;
  virtual void Catch(std::string_view caption, std::string_view text, MessageBoxIcon icon) = 0;
};
MessageBoxCatcher* SetMessageBoxCatcher(MessageBoxCatcher* catcher);

}  // namespace platform
