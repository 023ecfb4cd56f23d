// The one delayed hover hint of the game. A window's mouse-move handler names
// the thing under the mouse (its owner) and a text; five ticks later the hint
// box appears beside the mouse and stays while that owner keeps asking.
// Owners are compared by identity only and never dereferenced: a window may
// pass a label, a slot, itself or any address of its own choosing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class TKwHint;
class TKwImage;

class TGameHint {
 public:
  // States.
  static constexpr int32_t kCreated = 0, kCleared = -1, kPending = 1, kShown = 2;
  // Ticks between the first request and the box being given its text.
  static constexpr int32_t kDelayTicks = 5;
  // The box stands this far right of and below the mouse.
  static constexpr int32_t kMouseOffset = 12;

  TGameHint();
  ~TGameHint();
  TGameHint(const TGameHint&) = delete;
  TGameHint& operator=(const TGameHint&) = delete;

  // Asks for a hint for owner, read against GameTick.
  void SetHint(const void* owner, const std::string& text);
  // Hides the hint and forgets its text; the owner stays, so that the same
  // owner asking again waits afresh.
  void Clear();
  // Once a frame after every window is painted: gives a due text to the
  // box (nothing drawn that frame), or draws a shown box into target at the
  // mouse's surface position plus the offset.
  void Update(int32_t tick, TKwImage* target, int32_t mouseX, int32_t mouseY);

  int32_t State() const { return state_; }
  const void* Owner() const { return owner_; }
  const std::string& Text() const { return text_; }
  int32_t DueTick() const { return dueTick_; }
  TKwHint& Box() { return *box_; }
  // The box would be painted by the next Update.
  bool BoxVisible() const;

 private:
  std::unique_ptr<TKwHint> box_;
  const void* owner_ = nullptr;
  std::string text_;
  int32_t state_ = kCreated;
  int32_t dueTick_ = 0;
};

extern TGameHint* GameHint;
