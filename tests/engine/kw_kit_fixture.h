// A window for kit control tests: a form with its TKwForm, the glyph cache on
// the fixed-metric fake raster (printable ASCII 6 x 12 cells, other
// characters 12 x 12, each drawn as a one-pixel frame plus one inner pixel)
// and a helper that rebuilds the surface.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/kw_font.h"
#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "platform/form_layout.h"
#include "platform/text_raster.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/fake_text_raster.h"

struct KitWindow : ::testing::Test {
  platform::ScopedFakeTextRaster raster;
  platform::Form form;
  TKwForm* kw = nullptr;
  TKwFontClass* savedFont = nullptr;

  void SetUp() override {
    savedFont = KwFontClass;
    KwFontClass = new TKwFontClass;
    platform::Layout lay(form, "Win", 0, 0, 120, 80);
    kw = lay.Add<TKwForm>("KwForm");
    lay.Done();
    form.Show();
  }
  void TearDown() override {
    delete KwFontClass;
    KwFontClass = savedFont;
  }
  template <class T>
  T* Add(int l, int t, int w, int h, platform::WinControl* parent = nullptr) {
    T* c = new T(&form);
    c->SetParent(parent ? parent : &form);
    c->SetBounds(l, t, w, h);
    c->KDXForm = kw;
    return c;
  }
  // Rebuilds the whole surface now and returns it.
  TKwImage& Paint() {
    kw->Changed();
    kw->PaintTo(nullptr);
    return *kw->Surface;
  }
  uint16_t At(int x, int y) { return kw->Surface->GetPixel(x, y); }
};

using fixtures::SolidImage;
