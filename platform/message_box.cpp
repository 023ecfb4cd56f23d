#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/log.h"

namespace platform {
namespace {

MessageBoxCatcher* g_catcher = nullptr;

// The box's text with CR LF and lone CR as plain line feeds.
std::string UnixLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

const char* IconWord(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::kError: return "error";
    case MessageBoxIcon::kWarning: return "warning";
    case MessageBoxIcon::kInformation: return "information";
    case MessageBoxIcon::kNone: break;
  }
  return "message";
}

void PrintBox(std::string_view caption, std::string_view text, MessageBoxIcon icon) {
  // The text ends in exactly one line feed of its own (an empty text gives
  // an empty line); the log adds that one.
  std::string body = UnixLines(text);
  if (body.empty() || body.back() != '\n') body += '\n';
  body.pop_back();
  LogToStderr(std::string("[") + IconWord(icon) + "] " + std::string(caption) + "\n" + body);
}

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

}  // namespace

MessageBoxCatcher* SetMessageBoxCatcher(MessageBoxCatcher* catcher) {
  MessageBoxCatcher* previous = g_catcher;
  g_catcher = catcher;
  return previous;
}

bool MessageBoxesHeadless() {
  if (const char* driver = std::getenv("SDL_VIDEODRIVER")) {
    if (strcasecmp(driver, "dummy") == 0 || strcasecmp(driver, "offscreen") == 0) return true;
  }
  return !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY");
}

void ShowMessageBox(std::string_view caption, std::string_view text, MessageBoxIcon icon) {
  if (g_catcher != nullptr) {
    g_catcher->Catch(caption, text, icon);
    return;
  }
  if (MessageBoxesHeadless()) {
    PrintBox(caption, text, icon);
    return;
  }
  Uint32 flags = 0;
  switch (icon) {
    case MessageBoxIcon::kError: flags = SDL_MESSAGEBOX_ERROR; break;
    case MessageBoxIcon::kWarning: flags = SDL_MESSAGEBOX_WARNING; break;
    case MessageBoxIcon::kInformation:
    case MessageBoxIcon::kNone: flags = SDL_MESSAGEBOX_INFORMATION; break;
  }
  std::string c(caption);
  std::string t = UnixLines(text);
  // Without owner; SDL allows this before SDL_Init. When no box can be shown
  // the text still reaches the player's terminal.
  if (SDL_ShowSimpleMessageBox(flags, c.c_str(), t.c_str(), nullptr) != 0) PrintBox(caption, text, icon);
}

}  // namespace platform
