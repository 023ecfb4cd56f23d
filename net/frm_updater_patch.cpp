// The patcher window as the host of the patch steps: it starts them, shows
// their progress, enables its run button after a failure and ends the
// patcher once the installer runs.
#include "engine/kw_button.h"
#include "engine/kw_gauge.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "engine/kw_panel.h"
#include "net/frm_updater.h"
#include "net/packet_log.h"

void TFrmUpdater::RunPatchSteps() {
  TPatchOptions options = PatchOptions;
  if (!options.loop) options.loop = &loop_;
  patchSteps_ = std::make_unique<TPatchSteps>(*this, std::move(options));
  patchSteps_->Start();
}

void TFrmUpdater::ShowDownloadProgress(const std::string& text, int gaugeValue) {
  Gauge1->SetMaxValue(100);
  Gauge1->SetProgress(gaugeValue);
  LbStatus->SetCaption(LogTimeStamp(false) + " " + text);
  LbByte->SetCaption(std::to_string(gaugeValue) + "%");
  Repaint();
}

void TFrmUpdater::EnableRunButton() {
  AllowLaunch = false;
  BtnRun->SetEnabled(true);
  Repaint();
}

void TFrmUpdater::EndPatcher() {
  Launched = true;
  AllowLaunch = false;
  if (EndApplication) EndApplication();
}

const TKwImage* TFrmUpdater::BackgroundPicture() const { return Image2->Picture.get(); }
const TKwImage* TFrmUpdater::BannerPicture() const { return Image1->Picture.get(); }
