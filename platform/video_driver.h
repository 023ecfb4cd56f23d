// Which video path SDL offers on this machine: whether there is a display a
// person can see, and whether presenting through OpenGL would run on a GPU or
// on a software rasteriser that costs more than SDL's own software renderer.
#pragma once
#include <string>
#include <string_view>

namespace platform {

enum class DisplayKind {
  Visible,          // a window system (or a console driver) a person sees
  ChosenHeadless,   // SDL_VIDEODRIVER asks for an off-screen or dummy driver
  None,             // no window system: SDL fell back to an off-screen driver
};

// Starts SDL's video and tells which kind of display it found. `driver`
// receives the driver's name ("" when video could not start at all).
DisplayKind DetectDisplay(std::string* driver = nullptr);
// The classification itself: the driver SDL chose and SDL_VIDEODRIVER's value
// (nullptr when unset).
DisplayKind ClassifyDisplay(std::string_view driver, const char* requested);

// The line printed when there is no display.
inline constexpr const char* kNoDisplayMessage =
    "no display: set DISPLAY or run under a desktop (the client needs a window)";

// An OpenGL renderer string that names a software rasteriser (Mesa's
// llvmpipe, softpipe, swrast; Microsoft's GDI Generic).
bool IsSoftwareGlRenderer(std::string_view glRenderer);
// A GPU device node exists (DRM render/card nodes, the NVIDIA driver's).
bool GpuDevicePresent();

}  // namespace platform
