/*
 * Shows a 15-bit picture through an SDL window, renderer and streaming texture, and turns the
 * loop's input events into calls on Input. Open makes all three or throws; Present fills the
 * texture, copies it to the renderer and shows the result. AttachTo has to follow Open, because
 * Open begins with Close, which takes the handler off the loop. The texture keeps the last
 * picture, so ReadPixels can draw it again.
 */
#include "platform/fixed_window.h"

#include <SDL.h>

#include <cstring>

#include "platform/event_loop.h"
#include "platform/input_event.h"
#include "platform/presenter.h"

namespace platform {

namespace {

// False for any other button, with `out` left unset; the caller then drops the event.
bool ButtonOf(uint8_t button, MouseButton& out) {
  switch (button) {
    case kButtonLeft: out = MouseButton::Left; return true;
    case kButtonRight: out = MouseButton::Right; return true;
    case kButtonMiddle: out = MouseButton::Middle; return true;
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
  // SDL reads this hint when a texture is created, so it has to be set before SDL_CreateTexture.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  window_ = SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!window_) throw PresenterError(std::string("window: ") + SDL_GetError());
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  // Software drawing is the fallback when SDL's own choice of renderer fails.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
  }
  if (!renderer_ || !texture_) {
    // Copied before Close, whose clean-up may replace SDL's error text.
    const std::string why = SDL_GetError();
    Close();
    throw PresenterError("window surface: " + why);
  }
  width_ = w;
  height_ = h;
}

void SdlFixedWindow::Close() {
  if (loop_) {
    // The handler captures `this`, so it must be gone before the window object is. The loop must
    // therefore outlive the attachment.
    loop_->SetInputHandler(nullptr);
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
  // The size is the one given to Open, so `pixels` must hold height_ rows of width_ pixels at this
  // pitch.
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
  loop.SetInputHandler([this](const InputEvent& ev) {
    const uint32_t id = WindowId();
    // Quit concerns the whole process, so it is taken before the window id is compared. With a
    // handler set the loop does not stop on this event by itself; CloseRequested has to bring that
    // about.
    if (ev.kind == InputKind::Quit) {
      Fire(Input.CloseRequested);
      return;
    }
    if (ev.windowId != id) return;
    MouseButton b;
    switch (ev.kind) {
      case InputKind::WindowClose: Fire(Input.CloseRequested); break;
      case InputKind::Exposed: Fire(Input.Exposed); break;
      case InputKind::MouseLeft: Fire(Input.MouseLeave); break;
      case InputKind::MouseMove: Fire(Input.MouseMove, ev.x, ev.y); break;
      case InputKind::MouseDown:
      case InputKind::MouseUp:
        if (!ButtonOf(ev.button, b)) break;
        Fire(ev.kind == InputKind::MouseDown ? Input.MouseDown : Input.MouseUp, b, ev.x, ev.y);
        break;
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
  // The pitch is in bytes, four to a pixel: a width of 240 gives rows 960 bytes apart.
  const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, out.data(), w * 4) == 0;
  SDL_RenderPresent(renderer_);
  return ok;
}

}  // namespace platform
