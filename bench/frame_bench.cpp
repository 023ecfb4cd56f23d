// One whole frame of the main form: the paint steps that exist and the copy
// of the back buffer to the presenter's surface.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/bench_rig.h"
#include "character/frm_bottom.h"
#include "engine/kw_font.h"
#include "engine/kw_form.h"
#include "pastimes/frm_stage_challenge.h"
#include "social/frm_email.h"
#include "platform/paths.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/animation_tables.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scene_art.h"

namespace {

struct Setup {
  explicit Setup(std::unique_ptr<platform::Presenter> p, int windows) {
    presenter = p.get();
    form = bench_rig::OpenForm(folder, std::move(p));
    for (int i = 0; i < windows; ++i) bench_rig::AddWindow(*form, forms, "", 20 + i * 40, 20 + i * 30, 240, 180);
    form->Timer2_dxTimer();  // the first frame builds the window surfaces
  }
  ~Setup() {
    form->FormClose();
    form->FormDestroy();
    forms.clear();
    form.reset();
  }
  test_support::ScratchProgramFolder folder{"frame_bench"};
  platform::Presenter* presenter;
  std::unique_ptr<TFrmM> form;
  std::vector<std::unique_ptr<platform::Form>> forms;
};

// Nothing dirty, no windows: clear, present conversion, flip.
void BM_IdleFrame(benchmark::State& state) {
  Setup s(std::make_unique<platform::FakePresenter>(), 0);
  for (auto _ : state) s.form->Timer2_dxTimer();
  state.SetLabel("fake presenter");
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// Eight clean 240x180 windows blitted from their cached surfaces.
void BM_FrameEightWindows(benchmark::State& state) {
  Setup s(std::make_unique<platform::FakePresenter>(), 8);
  for (auto _ : state) s.form->Timer2_dxTimer();
}
BENCHMARK(BM_FrameEightWindows)->Unit(benchmark::kMicrosecond);

// The idle frame through the SDL presenter (streaming texture upload and a
// software render when the video driver is the dummy one).
void BM_IdleFrameSdl(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    Setup s(std::make_unique<platform::SdlPresenter>(), 0);
    for (auto _ : state) s.form->Timer2_dxTimer();
    state.SetLabel(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?");
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_IdleFrameSdl)->Unit(benchmark::kMicrosecond);

// Play: the bottom bar shown with four chat rows, the stage strip with a
// running countdown laid out every frame, the mail check every 10 ticks.
// Clean windows after the first frame, except once a second when the
// countdown caption changes.
void BM_FramePlayBar(benchmark::State& state) {
  Setup s(std::make_unique<platform::FakePresenter>(), 0);
  const bool ownFont = !KwFontClass;
  if (ownFont) KwFontClass = new TKwFontClass();
  FrmM = s.form.get();
  {
    TFrmBottom bar;
    bar.FormCreate();
    FrmBottom = &bar;
    for (int i = 0; i < 4; ++i) bar.AddChat("line " + std::to_string(i), 0x7FFF, 0);
    bar.Show();
    TFrmStageChallenge strip;
    strip.FormCreate();
    FrmStageChallenge = &strip;
    strip.StartBloodWarTimer(3600);
    TFrmEmail mail;
    mail.FormCreate();
    FrmEmail = &mail;
    s.form->Timer2_dxTimer();
    for (auto _ : state) s.form->Timer2_dxTimer();
    FrmEmail = nullptr;
    FrmStageChallenge = nullptr;
    FrmBottom = nullptr;
  }
  FrmM = nullptr;
  if (ownFont) {
    delete KwFontClass;
    KwFontClass = nullptr;
  }
}
BENCHMARK(BM_FramePlayBar)->Unit(benchmark::kMicrosecond);

}  // namespace
