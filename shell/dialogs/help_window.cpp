/*
 * Stands in for a help browser by remembering an address and passing it to the system browser when
 * the window is asked to show. CreateFrmHelp makes the one instance, and FormCreate records the
 * help page.
 */
#include "shell/dialogs/help_window.h"

#include "build_settings.h"
#include "platform/process.h"

TfrmHelp* frmHelp = nullptr;

std::string HelpPageAddress() { return std::string(build_settings::kHelpSite) + "/help/help.htm"; }

TfrmHelp::TfrmHelp() : platform::Form(nullptr) {
  OpenPage = [](const std::string& url) { return platform::OpenWebPage(url); };
}

void TfrmHelp::FormCreate() {
  if (created_) return;
  created_ = true;
  Name = "frmHelp";
  SetCaption("帮助系统");
  // Integer division toward zero: negative for a window wider than 800.
  SetBounds((800 - 744) / 2, 0, 744, 514);
  platform::Form::SetVisible(false);
  Silent = true;
  LastAddress = "about:blank";
  Navigate(HelpPageAddress());
}

void TfrmHelp::Navigate(const std::string& address) { LastAddress = address; }

// The base form is never made visible here, so each SetVisible(true) opens the page again. An
// address that fails the check, such as "about:blank", opens nothing.
void TfrmHelp::SetVisible(bool v) {
  if (!v) {
    platform::Form::SetVisible(false);
    return;
  }
  if (platform::IsOpenableWebAddress(LastAddress) && OpenPage) OpenPage(LastAddress);
}

void TfrmHelp::FilterMessage(uint32_t, bool&) const {}

void CreateFrmHelp() {
  if (frmHelp) return;
  frmHelp = new TfrmHelp();
  frmHelp->FormCreate();
}
