// The patch steps of the patcher window. This build has none: the window
// says so and stays open as after a failed patch, so the player can close
// it; the game is not started.
#include "net/frm_updater.h"

#include "engine/kw_button.h"

void TFrmUpdater::RunPatchSteps() {
  WriteLauncherLog("RunPatchSteps missing: this build cannot download or install patches (target=" +
                   std::to_string(TargetVersion()) + ")");
  AllowLaunch = false;
  SetProgress("Patch download is not available in this build.", 0, 100);
  BtnRun->SetEnabled(true);
  Repaint();
}
