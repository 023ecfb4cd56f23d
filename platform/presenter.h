// The presenter: one SDL window showing the 800x600 15-bit back buffer.
//
// The frame copies its back buffer into the presenter's surface (an
// 800x600 RGB555 streaming texture), then flips. The window has three
// shapes: an 800x600 window, a 1600x1200 window with the surface stretched,
// and a borderless window covering the desktop. Scaling is nearest-pixel and
// presentation does not wait for the vertical blank.
//
// tests/support/fake_presenter.h keeps the same state without a window, for headless tests.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

constexpr int kSurfaceWidth = 800;
constexpr int kSurfaceHeight = 600;

// The SDL windows' shared steps: copies w x h 15-bit pixels (rows `pitch`
// pixels apart) into a streaming RGB888 texture (false when it cannot be
// locked), and destroys what is set of a window's three parts.
bool UploadRgb555(SDL_Texture* texture, const uint16_t* pixels, int pitch, int w, int h);
void ReleaseSdlWindow(SDL_Window*& window, SDL_Renderer*& renderer, SDL_Texture*& texture);

// Raised by Initialize when the window or renderer cannot be made.
class PresenterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An operation the surface cannot do in its present state; the frame ends
// quietly when presenting raises it.
class InvalidOperation : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The surface's pixels while it is locked: the frame writes the back buffer
// straight into them in the surface's own format.
struct SurfaceLock {
  int BitsPerPixel = 0;
  uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0;
  int Pitch = 0;              // bytes from one row to the next
  uint8_t* Bits = nullptr;    // row 0, 800 x 600 pixels
};

// A surface the back buffer can be copied into.
class LockableSurface {
 public:
  virtual ~LockableSurface() = default;
  // The whole surface for writing; false (nothing to write to) when it
  // cannot be had. Every successful lock is followed by one unlock.
  virtual bool LockSurface(SurfaceLock& lock) = 0;
  virtual void UnlockSurface() = 0;
};

enum class WindowShape {
  Window800,        // 800x600 client, fixed size
  Window1600,       // 1600x1200 client, resizable (at least 800x600)
  DesktopBorderless // borderless, top-most, covering the desktop
};

class Presenter : public LockableSurface {
 public:
  virtual ~Presenter() = default;

  // Makes (or re-makes) the window, renderer and texture; raises
  // PresenterError on failure. Safe to call again after a loss.
  virtual void Initialize() = 0;
  virtual void Finalize() = 0;
  // The surface exists and can be drawn to.
  virtual bool CanDraw() const = 0;

  // Copies an 800x600 block of 15-bit pixels (rows top first, `pitch`
  // pixels apart) into the surface. False when the surface cannot take it.
  virtual bool UpdateSurface(const uint16_t* pixels, int pitch) = 0;
  // Shows the surface in the window (stretched when Stretch is on).
  virtual void Flip() = 0;

  virtual void SetStretch(bool on) = 0;
  virtual bool Stretch() const = 0;

  // Window shape and size. The client size is in window coordinates (what
  // mouse events report).
  virtual void SetShape(WindowShape shape) = 0;
  virtual WindowShape Shape() const = 0;
  virtual void SetClientSize(int w, int h) = 0;
  // Places the window's outer frame at (x, y) of the desktop.
  virtual void SetPosition(int x, int y) = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  // Fixes the window to its current size (min = max), or frees it (0 = none).
  virtual void SetSizeLimits(int minW, int minH, int maxW, int maxH) = 0;
  virtual void SetTitle(const std::string& utf8) = 0;
  virtual void Show() = 0;
  // Puts the window away into the task bar (the display-mode menu's
  // minimise); a presenter without a window has nothing to do.
  virtual void Minimize() {}
  // Minimised or hidden: nothing the player could see is drawn.
  virtual bool Obscured() const = 0;
  // The SDL window id (0 when none): events for other windows are not ours.
  virtual uint32_t WindowId() const = 0;
  // The device lost what was drawn (render device reset): CanDraw is false
  // until the next Initialize.
  virtual void SurfaceLost() = 0;
};

// An SDL window with a renderer (vsync off, nearest scaling): OpenGL where a
// GPU runs it, else SDL's software renderer.
class SdlPresenter final : public Presenter {
 public:
  SdlPresenter();
  ~SdlPresenter() override;

  void Initialize() override;
  void Finalize() override;
  bool CanDraw() const override;
  bool UpdateSurface(const uint16_t* pixels, int pitch) override;
  // The streaming texture: RGB555 where the renderer takes it as it is,
  // else the renderer's 32-bit RGB.
  bool LockSurface(SurfaceLock& lock) override;
  void UnlockSurface() override;
  void Flip() override;
  void SetStretch(bool on) override { stretch_ = on; }
  bool Stretch() const override { return stretch_; }
  void SetShape(WindowShape shape) override;
  WindowShape Shape() const override { return shape_; }
  void SetClientSize(int w, int h) override;
  void SetPosition(int x, int y) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetSizeLimits(int minW, int minH, int maxW, int maxH) override;
  void SetTitle(const std::string& utf8) override;
  void Show() override;
  void Minimize() override;
  bool Obscured() const override;
  uint32_t WindowId() const override;
  void SurfaceLost() override;

  // Reads the window content as 0xRRGGBB pixels (tests, screen capture).
  bool ReadPixels(std::vector<uint32_t>& out, int& w, int& h) const;
  SDL_Window* Window() const { return window_; }

 private:
  void Render() const;  // the texture into the renderer's buffer
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  uint32_t textureFormat_ = 0;  // SDL pixel format of texture_
  bool stretch_ = false;
  bool shown_ = false;
  WindowShape shape_ = WindowShape::Window800;
  std::string title_;
};

}  // namespace platform
