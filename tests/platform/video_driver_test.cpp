/*
 * Runs tables of driver and renderer names through two classifiers, without opening a window or a
 * GL context. The first decides from SDL's driver and the requested one whether there is a
 * display, the second whether a renderer string means software drawing.
 */
#include "platform/video_driver.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoDriver, OnlyAFallbackToAnOffScreenDriverMeansNoDisplay) {
  using platform::DisplayKind;
  struct Case {
    const char* driver;     // what SDL chose ("" when video did not start)
    const char* requested;  // SDL_VIDEODRIVER, nullptr when unset
    DisplayKind kind;
  } cases[] = {
      {"x11", nullptr, DisplayKind::Visible},
      {"wayland", nullptr, DisplayKind::Visible},
      {"KMSDRM", nullptr, DisplayKind::Visible},
      {"x11", "x11", DisplayKind::Visible},
      {"offscreen", nullptr, DisplayKind::None},
      {"dummy", nullptr, DisplayKind::None},
      {"evdev", "", DisplayKind::None},
      {"", nullptr, DisplayKind::None},
      {"", "x11", DisplayKind::None},  // asked for a window system that is not there
      {"offscreen", "offscreen", DisplayKind::ChosenHeadless},
      {"dummy", "dummy", DisplayKind::ChosenHeadless},
  };
  for (const Case& c : cases) {
    // requested may be null, and streaming a null char pointer is undefined, hence the substitute
    // text.
    EXPECT_EQ(platform::ClassifyDisplay(c.driver, c.requested), c.kind)
        << c.driver << " / " << (c.requested ? c.requested : "(unset)");
  }
}

TEST(VideoDriver, SoftwareGlRenderersAreToldFromGpus) {
  for (const char* soft : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Mesa X11 swrast",
                           "Software Rasterizer", "GDI Generic"})
    EXPECT_TRUE(platform::IsSoftwareGlRenderer(soft)) << soft;
  // The AMD string contains "LLVM" just as llvmpipe's does, so that word alone must not decide. An
  // empty name counts as no software renderer.
  for (const char* gpu : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce GTX 1060/PCIe/SSE2",
                          "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)", ""})
    EXPECT_FALSE(platform::IsSoftwareGlRenderer(gpu)) << gpu;
}

}  // namespace
