// The program body: the mode decision, the required-file check, the
// start-up windows and the message loop.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/entry.h"

// What the command line says. Switches are compared in lower case; values
// keep the case they were written in; a later switch replaces an earlier one;
// anything not known is ignored.
struct StartupArguments {
  // "-skipupdate" anywhere in the command line, even inside another argument:
  // game mode. Without it the program is the patcher.
  bool skipUpdate = false;
  // "-updatever=N" at the start of an argument: the patch version to reach
  // (0 when N is not a number).
  int updateVersion = 0;
  // "-updateurl=..." at the start of an argument: the patch archive's address.
  std::string updateUrl;
  // An account handed over by a launcher: "-webid" and the next argument, or
  // "-webid=..."; the password likewise with "-webpass", "-webpw", "-pw" or
  // "-pass". A switch that needs a next argument and is last is ignored.
  std::string webLoginId;
  std::string webLoginPassword;
};

// `args` are the arguments after the program name.
StartupArguments ParseStartupArguments(const std::vector<std::string>& args);

enum class StartMode { kPatcher, kGame };
StartMode DecideStartMode(const StartupArguments& args);

// True when every required file and folder is under the program folder.
// Creates "userdata" and "Log" when missing whatever else is found. When
// something is missing shows the one error box listing it and returns false.
bool CheckClientFiles();

// What that check asks for under the program folder, and the folders it
// makes; the demo-folder builder writes its folders from the same lists.
std::span<const char* const> RequiredClientFiles();
std::span<const char* const> RequiredClientFolders();
std::span<const char* const> CreatedClientFolders();

// One window made at start-up: its class, its global, and the factory that
// creates it (nullptr while that window is not built yet).
struct StartupWindow {
  const char* className;
  const char* globalName;
  void (*create)();
};

// The start-up windows in their creation order: the one list.
std::span<const StartupWindow> StartupWindows();

// Creates the windows of `list` in order, skipping those not built yet;
// returns how many were created.
int CreateStartupWindows(std::span<const StartupWindow> list);
// The same; an error raised while creating them (a library the client
// cannot start without is missing) frees the main form, shows one error box
// with the error's text and gives false.
bool CreateStartupWindowsOrReport(std::span<const StartupWindow> list);

// Fills the entries that the layers below the start-up windows declare for
// them (platform/entry.h), once every start-up window exists.
void FillStartupEntries();

// Runs after the windows exist and before the message loop: the warm-up of
// the last map's libraries sets it. May stay empty.
extern platform::Entry<void()> StartupWarmUpHook;

// The whole program body after module initialisation. Returns the exit code.
int RunClient(const std::vector<std::string>& args);
