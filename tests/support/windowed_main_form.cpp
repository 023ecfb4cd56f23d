/*
 * Holds the main form, its presenter and the glyph raster for one screenshot test, creating them
 * in the constructor and undoing them at most once through Close and the destructor.
 */
#include "tests/support/windowed_main_form.h"

#include <memory>

#include "engine/kw_font.h"
#include "tests/support/screenshot_png.h"

namespace test_support {

WindowedMainForm::WindowedMainForm() {
  KwFontClass = new TKwFontClass();
  auto p = std::make_unique<platform::SdlPresenter>();
  presenter_ = p.get();
  form_ = new TFrmM(std::move(p));
  FrmM = form_;
  form_->FormCreate();
  presenter_->Initialize();
  form_->SetDisplayMode(0);
  form_->DXDrawInitialize();
}

void WindowedMainForm::Close() {
  if (closed_) return;
  closed_ = true;
  KwFormNeighbours = TKwFormNeighbours{};
  form_->FormClose();
  form_->FormDestroy();
}

WindowedMainForm::~WindowedMainForm() {
  Close();
  delete form_;
  FrmM = nullptr;
  delete KwFontClass;
  KwFontClass = nullptr;
}

bool WindowedMainForm::Capture(const std::string& pngName, std::vector<uint32_t>& px) {
  int w = 0, h = 0;
  if (!presenter_->ReadPixels(px, w, h)) return false;
  // The file is written before the size is checked, so a picture of the wrong size is still kept.
  return WriteScreenshotPng(ArtefactDir() + "/" + pngName, px, w, h) && w == 800 && h == 600;
}

}  // namespace test_support
