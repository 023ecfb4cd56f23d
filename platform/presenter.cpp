#include "platform/presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/video_driver.h"

namespace platform {
namespace {
// SDL takes no 0 for "no maximum size".
constexpr int kNoMaximum = 16384;

// 15-bit colour to 0x00RRGGBB, each 5-bit channel widened by repeating its
// high bits (31 -> 255).
const uint32_t* Rgb555ToXrgbTable() {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> t(65536);
    for (uint32_t c = 0; c < 65536; ++c) {
      const uint32_t r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
      t[c] = ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
    }
    return t;
  }();
  return table.data();
}

// The GL_RENDERER string of the GL context a renderer just made current.
std::string CurrentGlRenderer() {
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* s = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
  return s ? reinterpret_cast<const char*>(s) : "";
}

// The picture is a still 800x600 most of the time: an OpenGL renderer pays
// off only on a GPU. Emulated in software (Mesa's rasterisers, a machine or
// an X server without a GPU) it costs a dozen threads, tens of megabytes and
// several times the CPU of SDL's own software renderer, which writes straight
// into the window's shared-memory image. A renderer the person chose with
// SDL_RENDER_DRIVER is taken as chosen.
SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window) {
  // SDL would otherwise back the software renderer's window surface with an
  // OpenGL texture of its own, which is the very cost avoided here; the
  // plain X shared-memory image is the cheap path.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

SDL_Renderer* CreateCheapestRenderer(SDL_Window* window) {
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool free = !(chosen && *chosen);
  if (free && !GpuDevicePresent()) return CreateSoftwareRenderer(window);
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0);
  if (!r) return CreateSoftwareRenderer(window);
  SDL_RendererInfo info{};
  if (free && SDL_GetRendererInfo(r, &info) == 0 && info.name &&
      std::string_view(info.name).starts_with("opengl") &&
      IsSoftwareGlRenderer(CurrentGlRenderer())) {
    SDL_DestroyRenderer(r);
    r = CreateSoftwareRenderer(window);
  }
  return r;
}

}  // namespace

bool UploadRgb555(SDL_Texture* texture, const uint16_t* pixels, int pitch, int w, int h) {
  void* dst = nullptr;
  int dstPitch = 0;
  if (!texture || SDL_LockTexture(texture, nullptr, &dst, &dstPitch) != 0) return false;
  auto* out = static_cast<uint8_t*>(dst);
  const uint32_t* table = Rgb555ToXrgbTable();
  for (int y = 0; y < h; ++y) {
    const uint16_t* src = pixels + static_cast<size_t>(y) * pitch;
    auto* row = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * dstPitch);
    for (int x = 0; x < w; ++x) row[x] = table[src[x]];
  }
  SDL_UnlockTexture(texture);
  return true;
}

void ReleaseSdlWindow(SDL_Window*& window, SDL_Renderer*& renderer, SDL_Texture*& texture) {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
}

// ---- SdlPresenter -----------------------------------------------------------

SdlPresenter::SdlPresenter() = default;

SdlPresenter::~SdlPresenter() { Finalize(); }

void SdlPresenter::Initialize() {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw PresenterError(std::string("video: ") + SDL_GetError());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (!window_) {
    window_ = SDL_CreateWindow(title_.empty() ? "FrmM" : title_.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, kSurfaceWidth, kSurfaceHeight,
                               SDL_WINDOW_HIDDEN);
    if (!window_) throw PresenterError(std::string("window: ") + SDL_GetError());
  }
  if (texture_) {
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  if (renderer_) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  renderer_ = CreateCheapestRenderer(window_);
  if (!renderer_) throw PresenterError(std::string("renderer: ") + SDL_GetError());
  // A 15-bit texture only where an accelerated renderer takes it natively
  // (the back buffer is then one row copy); otherwise the renderer's own
  // 32-bit RGB. The software renderer lists 15 bits too, but converts them
  // with SDL's generic blit, which costs several times the whole rest of a
  // frame.
  textureFormat_ = SDL_PIXELFORMAT_RGB888;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED)) {
    for (uint32_t i = 0; i < info.num_texture_formats; ++i)
      if (info.texture_formats[i] == SDL_PIXELFORMAT_RGB555) textureFormat_ = SDL_PIXELFORMAT_RGB555;
  }
  texture_ = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING, kSurfaceWidth,
                               kSurfaceHeight);
  if (!texture_) throw PresenterError(std::string("texture: ") + SDL_GetError());
  if (shown_) SDL_ShowWindow(window_);
}

void SdlPresenter::Finalize() { ReleaseSdlWindow(window_, renderer_, texture_); }

bool SdlPresenter::CanDraw() const { return window_ && renderer_ && texture_; }

bool SdlPresenter::UpdateSurface(const uint16_t* pixels, int pitch) {
  SurfaceLock lock;
  if (!LockSurface(lock)) return false;
  const uint32_t* table = Rgb555ToXrgbTable();
  for (int y = 0; y < kSurfaceHeight; ++y) {
    const uint16_t* src = pixels + static_cast<size_t>(y) * pitch;
    uint8_t* dst = lock.Bits + static_cast<size_t>(y) * lock.Pitch;
    if (lock.BitsPerPixel == 16) {
      std::memcpy(dst, src, kSurfaceWidth * sizeof(uint16_t));
    } else {
      auto* row = reinterpret_cast<uint32_t*>(dst);
      for (int x = 0; x < kSurfaceWidth; ++x) row[x] = table[src[x]];
    }
  }
  UnlockSurface();
  return true;
}

bool SdlPresenter::LockSurface(SurfaceLock& lock) {
  lock = SurfaceLock{};
  if (!texture_) return false;
  void* dst = nullptr;
  int dstPitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &dst, &dstPitch) != 0) return false;
  int bpp = 0;
  uint32_t r = 0, g = 0, b = 0, a = 0;
  SDL_PixelFormatEnumToMasks(textureFormat_, &bpp, &r, &g, &b, &a);
  lock.BitsPerPixel = SDL_BYTESPERPIXEL(textureFormat_) * 8;
  lock.RedMask = r;
  lock.GreenMask = g;
  lock.BlueMask = b;
  lock.Pitch = dstPitch;
  lock.Bits = static_cast<uint8_t*>(dst);
  return true;
}

void SdlPresenter::UnlockSurface() {
  if (texture_) SDL_UnlockTexture(texture_);
}

void SdlPresenter::Flip() {
  if (!renderer_ || !texture_) return;
  Render();
  SDL_RenderPresent(renderer_);
}

void SdlPresenter::Render() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Rect dst{0, 0, kSurfaceWidth, kSurfaceHeight};
  if (stretch_) {
    dst.w = w;
    dst.h = h;
  } else if (w > kSurfaceWidth || h > kSurfaceHeight) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
}

void SdlPresenter::SetShape(WindowShape shape) {
  shape_ = shape;
  if (!window_) return;
  if (shape == WindowShape::DesktopBorderless) {
    int index = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect r{0, 0, 0, 0};
    if (index < 0 || SDL_GetDisplayBounds(index, &r) != 0 || r.w <= 0 || r.h <= 0) {
      SDL_DisplayMode dm;
      if (SDL_GetDesktopDisplayMode(0, &dm) == 0) {
        r = {0, 0, dm.w, dm.h};
      } else {
        r = {0, 0, kSurfaceWidth, kSurfaceHeight};
      }
    }
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowResizable(window_, SDL_FALSE);
    SDL_SetWindowMinimumSize(window_, 1, 1);
    SDL_SetWindowMaximumSize(window_, kNoMaximum, kNoMaximum);
    SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
    SDL_SetWindowPosition(window_, r.x, r.y);
    SDL_SetWindowSize(window_, r.w, r.h);
    // A desktop-sized borderless window; SDL's desktop full screen keeps the
    // same size on every window manager that honours it.
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowAlwaysOnTop(window_, SDL_FALSE);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowResizable(window_, shape == WindowShape::Window1600 ? SDL_TRUE : SDL_FALSE);
  }
}

void SdlPresenter::SetClientSize(int w, int h) {
  if (window_ && shape_ != WindowShape::DesktopBorderless) {
    SDL_SetWindowMinimumSize(window_, 1, 1);
    SDL_SetWindowMaximumSize(window_, kNoMaximum, kNoMaximum);
    SDL_SetWindowSize(window_, w, h);
  }
}

void SdlPresenter::SetPosition(int x, int y) {
  if (!window_ || shape_ == WindowShape::DesktopBorderless) return;
  // SDL places the client area; the frame the window manager adds goes
  // above and left of it.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = 0;
  SDL_SetWindowPosition(window_, x + left, y + top);
}

int SdlPresenter::ClientWidth() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int SdlPresenter::ClientHeight() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return h;
}

void SdlPresenter::SetSizeLimits(int minW, int minH, int maxW, int maxH) {
  if (!window_) return;
  SDL_SetWindowMinimumSize(window_, std::max(1, minW), std::max(1, minH));
  SDL_SetWindowMaximumSize(window_, maxW > 0 ? maxW : kNoMaximum, maxH > 0 ? maxH : kNoMaximum);
}

void SdlPresenter::SetTitle(const std::string& utf8) {
  if (window_ && utf8 == title_) return;
  title_ = utf8;
  if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
}

void SdlPresenter::Show() {
  shown_ = true;
  if (window_) SDL_ShowWindow(window_);
}

void SdlPresenter::Minimize() {
  if (window_) SDL_MinimizeWindow(window_);
}

bool SdlPresenter::Obscured() const {
  if (!window_) return true;
  const uint32_t f = SDL_GetWindowFlags(window_);
  return (f & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void SdlPresenter::SurfaceLost() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
}

uint32_t SdlPresenter::WindowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

bool SdlPresenter::ReadPixels(std::vector<uint32_t>& out, int& w, int& h) const {
  if (!renderer_ || !texture_) return false;
  // What the window shows is the texture as Flip draws it; the buffer after
  // a present is undefined, so draw it again and read before presenting.
  Render();
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  out.assign(static_cast<size_t>(w) * h, 0);
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, out.data(), w * 4) == 0;
}

}  // namespace platform
