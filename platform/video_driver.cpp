#include "platform/video_driver.h"

#include <SDL.h>

#include <array>
#include <filesystem>

namespace platform {

DisplayKind ClassifyDisplay(std::string_view driver, const char* requested) {
  // SDL's drivers that show nothing ("evdev" is the dummy driver reading
  // the console's input devices).
  const bool headless =
      driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev";
  if (!headless) return DisplayKind::Visible;
  // With SDL_VIDEODRIVER set SDL tries only the drivers named there: a test
  // or a server that asked for no window gets none, as asked.
  if (requested && *requested && !driver.empty()) return DisplayKind::ChosenHeadless;
  return DisplayKind::None;
}

DisplayKind DetectDisplay(std::string* driver) {
  std::string name;
  if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    if (const char* d = SDL_GetCurrentVideoDriver()) name = d;
  }
  if (driver) *driver = name;
  return ClassifyDisplay(name, SDL_getenv("SDL_VIDEODRIVER"));
}

bool IsSoftwareGlRenderer(std::string_view glRenderer) {
  constexpr std::array<std::string_view, 5> kSoftware = {"llvmpipe", "softpipe", "swrast",
                                                         "Software Rasterizer", "GDI Generic"};
  for (std::string_view s : kSoftware)
    if (glRenderer.find(s) != std::string_view::npos) return true;
  return false;
}

bool GpuDevicePresent() {
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string n = e.path().filename().string();
    if (n.starts_with("renderD") || n.starts_with("card")) return true;
  }
  return false;
}

}  // namespace platform
