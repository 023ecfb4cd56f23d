// The help page window. There is no embedded browser: the window keeps its
// caption, the silent flag and the last address it was sent to, and showing
// it (on a player's action only) opens that address in the system browser,
// https only. Creation records the help page of the help site (a build
// setting) and opens nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/forms.h"

class TfrmHelp : public platform::Form {
 public:
  TfrmHelp();
  void FormCreate();
  // Remembers the address; nothing is opened until the window is shown.
  void Navigate(const std::string& address);
  // Showing opens the last address in the system browser; the window itself
  // has nothing to draw and stays hidden.
  void SetVisible(bool v) override;
  // The application message hook offers every message here first. Nothing
  // is filtered: there is no browser control to shield.
  void FilterMessage(uint32_t message, bool& handled) const;
  // The hidden tree's change handler: nothing.
  void TreeView1Change() {}

  bool Silent = false;
  std::string LastAddress;
  // The system browser; tests put a recorder here.
  std::function<bool(const std::string&)> OpenPage;

 private:
  bool created_ = false;
};

// The page recorded at creation.
std::string HelpPageAddress();

extern TfrmHelp* frmHelp;
void CreateFrmHelp();
