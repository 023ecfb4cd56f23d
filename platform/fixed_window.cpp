#include "platform/fixed_window.h"

#include <SDL.h>

#include <cstring>

#include "platform/event_loop.h"
#include "platform/presenter.h"

namespace platform {

namespace {

bool ButtonOf(uint8_t sdlButton, MouseButton& out) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
    default: return false;
  }
}

template <class F, class... A>
void Fire(const F& f, A... a) {
  if (f) f(a...);
}

}  // namespace

// ---- SdlFixedWindow ---------------------------------------------------------

SdlFixedWindow::SdlFixedWindow() = default;
SdlFixedWindow::~SdlFixedWindow() { Close(); }

void SdlFixedWindow::Open(const std::string& titleUtf8, int w, int h) {
  Close();
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw PresenterError(std::string("video: ") + SDL_GetError());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  window_ = SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!window_) throw PresenterError(std::string("window: ") + SDL_GetError());
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
  }
  if (!renderer_ || !texture_) {
    const std::string why = SDL_GetError();
    Close();
    throw PresenterError("window surface: " + why);
  }
  width_ = w;
  height_ = h;
}

void SdlFixedWindow::Close() {
  if (loop_) {
    loop_->SetSdlHandler(nullptr);
    loop_ = nullptr;
  }
  ReleaseSdlWindow(window_, renderer_, texture_);
}

void SdlFixedWindow::Centre() {
  if (window_) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void SdlFixedWindow::Show() {
  if (window_) SDL_ShowWindow(window_);
}

void SdlFixedWindow::Hide() {
  if (window_) SDL_HideWindow(window_);
}

bool SdlFixedWindow::Present(const uint16_t* pixels, int pitch) {
  if (!UploadRgb555(texture_, pixels, pitch, width_, height_)) return false;
  Render();
  SDL_RenderPresent(renderer_);
  return true;
}

void SdlFixedWindow::Render() const {
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
}

uint32_t SdlFixedWindow::WindowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

void SdlFixedWindow::AttachTo(EventLoop& loop) {
  loop_ = &loop;
  loop.SetSdlHandler([this](const SDL_Event& ev) {
    const uint32_t id = WindowId();
    switch (ev.type) {
      case SDL_QUIT:
        Fire(Input.CloseRequested);
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.windowID != id) break;
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) Fire(Input.CloseRequested);
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SHOWN)
          Fire(Input.Exposed);
        if (ev.window.event == SDL_WINDOWEVENT_LEAVE) Fire(Input.MouseLeave);
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.windowID == id) Fire(Input.MouseMove, ev.motion.x, ev.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        MouseButton b;
        if (ev.button.windowID != id || !ButtonOf(ev.button.button, b)) break;
        Fire(ev.type == SDL_MOUSEBUTTONDOWN ? Input.MouseDown : Input.MouseUp, b, ev.button.x, ev.button.y);
        break;
      }
      default:
        break;
    }
  });
}

bool SdlFixedWindow::ReadPixels(std::vector<uint32_t>& out, int& w, int& h) const {
  if (!renderer_ || !texture_) return false;
  // The buffer after a present is undefined: draw again, read, then show.
  Render();
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  out.assign(static_cast<size_t>(w) * h, 0);
  const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, out.data(), w * 4) == 0;
  SDL_RenderPresent(renderer_);
  return ok;
}

// ---- FakeFixedWindow --------------------------------------------------------

void FakeFixedWindow::Open(const std::string& titleUtf8, int w, int h) {
  open = true;
  title = titleUtf8;
  width = w;
  height = h;
}

bool FakeFixedWindow::Present(const uint16_t* px, int pitch) {
  if (!open) return false;
  pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * width], px + static_cast<size_t>(y) * pitch,
                static_cast<size_t>(width) * sizeof(uint16_t));
  ++presents;
  return true;
}

}  // namespace platform
