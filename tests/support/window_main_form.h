// The main form on a real SDL window for the window tests: created (it is
// the global FrmM), its surface up in the 800 x 600 mode.
#pragma once
#include <memory>

#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"

namespace test_support {

std::unique_ptr<TFrmM> OpenWindowMainForm(platform::SdlPresenter*& presenter);

}  // namespace test_support
