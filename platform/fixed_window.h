// A small window of a fixed size beside the 800x600 presenter: borderless,
// centred on the desktop, showing a 15-bit picture of exactly its size. The
// patcher is such a window and the only one its process has, so the SDL
// window routes the loop's events itself: the mouse in its own pixel
// coordinates, a close request (the window manager's close, or the process
// asked to end) and the need to draw again.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class EventLoop;

// What the window reports; unset entries are passed over.
struct FixedWindowInput {
  std::function<void(int x, int y)> MouseMove;
  std::function<void(MouseButton button, int x, int y)> MouseDown;
  std::function<void(MouseButton button, int x, int y)> MouseUp;
  std::function<void()> MouseLeave;
  std::function<void()> CloseRequested;
  std::function<void()> Exposed;
};

class FixedWindow {
 public:
  virtual ~FixedWindow() = default;

  // Makes the window, hidden, w x h, borderless and not resizable, centred.
  // Raises PresenterError (platform/presenter.h) when it cannot be made.
  virtual void Open(const std::string& titleUtf8, int w, int h) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual void Centre() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Shows w x h 15-bit pixels (rows `pitch` pixels apart) at once. False
  // when the window is not open.
  virtual bool Present(const uint16_t* pixels, int pitch) = 0;

  FixedWindowInput Input;
};

class SdlFixedWindow final : public FixedWindow {
 public:
  SdlFixedWindow();
  ~SdlFixedWindow() override;

  void Open(const std::string& titleUtf8, int w, int h) override;
  void Close() override;
  bool IsOpen() const override { return window_ != nullptr; }
  void Centre() override;
  void Show() override;
  void Hide() override;
  bool Present(const uint16_t* pixels, int pitch) override;

  // Takes the loop's input events for this window (and the process's quit
  // request) into Input. The window is the loop's only SDL client while it
  // is attached; Close lets go.
  void AttachTo(EventLoop& loop);
  // Reads what the window shows as 0xRRGGBB pixels (tests).
  bool ReadPixels(std::vector<uint32_t>& out, int& w, int& h) const;
  uint32_t WindowId() const;

 private:
  void Render() const;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  EventLoop* loop_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace platform
