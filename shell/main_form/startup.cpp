#include "shell/main_form/startup.h"
#include "shell/main_form/frm_m.h"
#include "net/frm_updater.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <string_view>

#include "platform/codepage.h"
#include "platform/ascii_text.h"
#include "platform/event_loop.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/video_driver.h"

platform::Entry<void()> StartupWarmUpHook;

namespace {

// A whole decimal number with an optional sign that fits 32 bits, else 0.
int NumberOrZero(std::string_view s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i == s.size()) return 0;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    v = v * 10 + (s[i] - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) return 0;
  }
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return 0;
  return static_cast<int>(v);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

constexpr const char* kRequiredFiles[] = {"bmp.pgk", "sys.pgk", "eft_w.pgk", "temp.pgk", "MagicBase.cur"};
constexpr const char* kRequiredFolders[] = {"UI", "sprite", "wav", "effect", "ect"};
constexpr const char* kCreatedFolders[] = {"userdata", "Log"};

}  // namespace

StartupArguments ParseStartupArguments(const std::vector<std::string>& args) {
  StartupArguments out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string lower = platform::AsciiLowerCopy(arg);
    if (lower.find("-skipupdate") != std::string::npos) out.skipUpdate = true;
    if (lower.starts_with("-updatever=")) {
      out.updateVersion = NumberOrZero(std::string_view(arg).substr(11));
    } else if (lower.starts_with("-updateurl=")) {
      out.updateUrl = arg.substr(11);
    }
  }
  // The account switches are a walk of their own: the argument after
  // "-webid" is a value there, while the walk above still sees it as is.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string lower = platform::AsciiLowerCopy(arg);
    bool hasNext = i + 1 < args.size();
    if (lower == "-webid") {
      if (hasNext) out.webLoginId = args[++i];
    } else if (lower.starts_with("-webid=")) {
      out.webLoginId = arg.substr(7);
    } else if (lower == "-webpass" || lower == "-webpw" || lower == "-pw" || lower == "-pass") {
      if (hasNext) out.webLoginPassword = args[++i];
    } else {
      for (std::string_view prefix : {"-webpass=", "-webpw=", "-pw=", "-pass="}) {
        if (lower.starts_with(prefix)) {
          out.webLoginPassword = arg.substr(prefix.size());
          break;
        }
      }
    }
  }
  return out;
}

StartMode DecideStartMode(const StartupArguments& args) {
  return args.skipUpdate ? StartMode::kGame : StartMode::kPatcher;
}

std::span<const char* const> RequiredClientFiles() { return kRequiredFiles; }
std::span<const char* const> RequiredClientFolders() { return kRequiredFolders; }
std::span<const char* const> CreatedClientFolders() { return kCreatedFolders; }

bool CheckClientFiles() {
  std::vector<std::string> missing;
  for (const char* name : kRequiredFiles) {
    if (!platform::IsRegularFile(platform::ResolvePath(name))) missing.push_back(std::string("File: ") + name);
  }
  for (const char* name : kRequiredFolders) {
    if (!IsFolder(platform::ResolvePath(name))) missing.push_back(std::string("Folder: ") + name);
  }
  for (const char* name : kCreatedFolders) {
    std::string path = platform::ResolvePath(name);
    // A failure is left to the writers of those folders to meet.
    if (!IsFolder(path)) platform::MakeFolders(path);
  }
  if (missing.empty()) return true;
  std::string text = "Missing required client files/folders:\r\n\r\n";
  for (const std::string& line : missing) text += line + "\r\n";
  text += "\r\n";
  text += "Please reinstall the client or run the launcher update.";
  platform::ShowMessageBox("Client file check", text, platform::MessageBoxIcon::kError);
  return false;
}

int CreateStartupWindows(std::span<const StartupWindow> list) {
  int created = 0;
  for (const StartupWindow& w : list) {
    if (w.create == nullptr) continue;
    w.create();
    ++created;
  }
  return created;
}

bool CreateStartupWindowsOrReport(std::span<const StartupWindow> list) {
  try {
    CreateStartupWindows(list);
    return true;
  } catch (const std::exception& e) {
    DestroyFrmM();
    platform::ShowMessageBox("Client start-up", std::string("The client cannot start: ") + e.what(),
                             platform::MessageBoxIcon::kError);
    return false;
  }
}

int RunClient(const std::vector<std::string>& args) {
  // No DPI-awareness call is needed: SDL reports the drawable size itself
  // and the presenter scales the 800x600 surface.

  // The application object is the GUI thread's event loop.
  platform::EventLoop& loop = platform::EventLoop::Main();

  // Without a window system SDL falls back to drawing off screen: the
  // client would connect and play where nobody sees it. It says so and
  // stops instead; an off-screen driver asked for by name is honoured.
  if (platform::DetectDisplay() == platform::DisplayKind::None) {
    std::fprintf(stderr, "Client: %s\n", platform::kNoDisplayMessage);
    return 3;
  }

  // The command line decides the mode.
  StartupArguments parsed = ParseStartupArguments(args);
  if (DecideStartMode(parsed) == StartMode::kPatcher) {
    // The patcher window is the only window; closing it ends the loop. The
    // map libraries' loaders it warms are bound in MapCacheLoaders by the
    // start-up once the world's loaders exist.
    if (!CreateFrmUpdater(args)) return 1;
    int code = loop.Run();
    DestroyFrmUpdater();
    return code;
  }

  // Nothing is created when the client folder is incomplete.
  if (!CheckClientFiles()) return 1;

  // The start-up windows, in their one fixed order. A file they cannot do
  // without ends the start with one box that names it.
  if (!CreateStartupWindowsOrReport(StartupWindows())) return 1;
  FillStartupEntries();

  // Warm the last map's libraries.
  StartupWarmUpHook();

  // The message loop; the main form shows itself when it starts. Closing
  // it ends the loop; its destroy handler runs after.
  int code = loop.Run();
  DestroyFrmM();
  return code;
}
