// What the frame and scene benchmarks set up alike: the main form on a
// presenter in a scratch program folder, clean game windows registered
// with it, and one-colour map objects.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/kw_form.h"
#include "platform/forms.h"
#include "platform/presenter.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/animation_tables.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/world_fixtures.h"

namespace bench_rig {

// The form over `presenter`, made in the folder (its icon libraries and
// action tables written first), its surface ready in the 800 x 600 mode.
inline std::unique_ptr<TFrmM> OpenForm(test_support::ScratchProgramFolder& folder,
                                       std::unique_ptr<platform::Presenter> presenter) {
  scene_art::WriteIconLibraries(folder.Path().string());
  animation_tables::WriteActionTables(folder.Path().string());
  platform::Presenter* p = presenter.get();
  auto form = std::make_unique<TFrmM>(std::move(presenter));
  form->Trace = nullptr;
  form->FormCreate();
  p->Initialize();
  form->SetDisplayMode(0);
  SurfaceFirstInit = 1;
  form->DXDrawInitialize();
  return form;
}

// A shown game window of its own colour at (l, t), registered with the
// form and kept in `forms`.
inline platform::Form* AddWindow(TFrmM& form, std::vector<std::unique_ptr<platform::Form>>& forms, const char* name,
                                 int l, int t, int w, int h) {
  auto f = std::make_unique<platform::Form>();
  f->Name = name;
  f->SetBounds(l, t, w, h);
  auto* kw = new TKwForm(f.get());
  kw->Color = static_cast<uint32_t>(0x1234 + forms.size());
  kw->Loaded();
  kw->Changed();
  f->Show();
  form.AddKwForm(f.get(), kw);
  forms.push_back(std::move(f));
  return forms.back().get();
}

// A map object (or roof) of one colour, w x h, drawn py pixels below its
// cell's top.
inline fixtures::ObjectFixture SolidObject(int32_t id, int32_t w, int32_t h, int32_t py, uint16_t colour) {
  fixtures::ObjectFixture o;
  o.id = id;
  o.width = w;
  o.height = h;
  o.py = py;
  o.pixels = std::vector<uint16_t>(size_t(w) * size_t(h), colour);
  return o;
}

}  // namespace bench_rig
