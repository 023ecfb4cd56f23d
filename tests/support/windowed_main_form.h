// The main form on a real window for the screenshot tests: the glyph
// raster on the installed faces, the form created, its presenter made,
// display mode 0 and the surface ready; undone in the reverse order (the
// neighbours' table emptied, the form closed and destroyed). The test
// brings the video system up before and down after, and writes the files
// the form needs (icon libraries, action tables) into its program folder
// first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"

namespace test_support {

class WindowedMainForm {
 public:
  WindowedMainForm();
  ~WindowedMainForm();
  WindowedMainForm(const WindowedMainForm&) = delete;
  WindowedMainForm& operator=(const WindowedMainForm&) = delete;

  TFrmM& Form() { return *form_; }
  platform::SdlPresenter& Presenter() { return *presenter_; }
  // Closes and destroys the form now (the destructor does it otherwise).
  void Close();
  // The picture the window shows, also kept as ArtefactDir()/pngName;
  // false when it cannot be read or kept, or is not 800 x 600.
  bool Capture(const std::string& pngName, std::vector<uint32_t>& px);

 private:
  platform::SdlPresenter* presenter_ = nullptr;
  TFrmM* form_ = nullptr;
  bool closed_ = false;
};

}  // namespace test_support
