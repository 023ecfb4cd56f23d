#include "tests/support/window_main_form.h"

namespace test_support {

std::unique_ptr<TFrmM> OpenWindowMainForm(platform::SdlPresenter*& presenter) {
  auto p = std::make_unique<platform::SdlPresenter>();
  presenter = p.get();
  auto form = std::make_unique<TFrmM>(std::move(p));
  FrmM = form.get();
  form->FormCreate();
  presenter->Initialize();
  form->SetDisplayMode(0);
  form->DXDrawInitialize();
  return form;
}

}  // namespace test_support
