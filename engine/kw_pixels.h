// The pixel store of a TKwImage: a vector of 16-bit pixels that knows when it
// is written. Everything that can change a pixel (a non-const accessor, an
// assignment, a resize) drops the opaque-run list kept beside the pixels, so
// a run list, once made, always describes the pixels as they are. Reading
// through a const image never drops it; reading through a non-const one
// does, which costs nothing but a later rebuild.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// One run of a row: N pixels from column X of row Y on, copied from the
// source or, for a Shade run, the destination pixels darkened where they
// are. The row is kept in the run so that a draw of whole rows walks the
// runs as one list, with no loop over the rows around it.
struct TKwRun {
  uint16_t X = 0, N = 0;
  uint16_t Shade = 0;
  uint16_t Y = 0;
};

// ShadeKey of a run list that has no shade runs.
inline constexpr uint32_t kNoShadeKey = 0x10000;

// The opaque runs of one picture under one transparent value, row by row,
// made once from the pixels and shared by the copies of the picture.
struct TKwRuns {
  int32_t Width = 0, Height = 0;
  uint32_t Key = 0;                   // the transparent value, skipped
  uint32_t ShadeKey = kNoShadeKey;    // the value whose pixels darken
  // The runs are too short to pay (noise-like art): the row kernels draw
  // it, and the lists below stay empty.
  bool UseKernels = false;
  std::vector<uint32_t> RowFirst;  // Height + 1 entries into Runs
  std::vector<TKwRun> Runs;
  // The copied pixels themselves, run after run, so a draw reads nothing
  // but them; RowPixel holds where each row's first run starts.
  std::vector<uint32_t> RowPixel;
  std::vector<uint16_t> Pixels;
};

class TKwPixels {
 public:
  using value_type = uint16_t;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = uint16_t&;
  using const_reference = const uint16_t&;
  using iterator = uint16_t*;
  using const_iterator = const uint16_t*;

  TKwPixels() = default;
  TKwPixels(std::vector<uint16_t> pixels) : v_(std::move(pixels)) {}  // NOLINT: a vector stands in for it
  TKwPixels(std::initializer_list<uint16_t> pixels) : v_(pixels) {}
  TKwPixels(const TKwPixels&) = default;
  TKwPixels(TKwPixels&& other) noexcept
      : v_(std::move(other.v_)), runs_{std::move(other.runs_[0]), std::move(other.runs_[1])},
        keyedDraws_(other.keyedDraws_) {
    other.Touch();
  }
  TKwPixels& operator=(const TKwPixels&) = default;
  TKwPixels& operator=(TKwPixels&& other) noexcept {
    v_ = std::move(other.v_);
    runs_[0] = std::move(other.runs_[0]);
    runs_[1] = std::move(other.runs_[1]);
    keyedDraws_ = other.keyedDraws_;
    other.Touch();
    return *this;
  }
  TKwPixels& operator=(std::vector<uint16_t> pixels) {
    Touch();
    v_ = std::move(pixels);
    return *this;
  }
  TKwPixels& operator=(std::initializer_list<uint16_t> pixels) {
    Touch();
    v_ = pixels;
    return *this;
  }

  size_t size() const { return v_.size(); }
  bool empty() const { return v_.empty(); }
  const uint16_t* data() const { return v_.data(); }
  uint16_t* data() {
    Touch();
    return v_.data();
  }
  const uint16_t* begin() const { return v_.data(); }
  const uint16_t* end() const { return v_.data() + v_.size(); }
  uint16_t* begin() {
    Touch();
    return v_.data();
  }
  uint16_t* end() {
    Touch();
    return v_.data() + v_.size();
  }
  const uint16_t& operator[](size_t i) const { return v_[i]; }
  uint16_t& operator[](size_t i) {
    Touch();
    return v_[i];
  }
  void assign(size_t n, uint16_t value) {
    Touch();
    v_.assign(n, value);
  }
  template <typename It>
  void assign(It first, It last) {
    Touch();
    v_.assign(first, last);
  }
  void clear() {
    Touch();
    v_.clear();
  }
  void shrink_to_fit() { v_.shrink_to_fit(); }

  const std::vector<uint16_t>& Vector() const { return v_; }
  operator const std::vector<uint16_t>&() const { return v_; }  // NOLINT: reads as the vector it holds
  friend bool operator==(const TKwPixels& a, const TKwPixels& b) { return a.v_ == b.v_; }
  friend bool operator==(const TKwPixels& a, const std::vector<uint16_t>& b) { return a.v_ == b; }

  // The run list made for these pixels, if any (the drawing code checks
  // that it was made for the image's present size and key).
  // Two are kept: the plain keyed draw's (slot 0) and the shadow-keyed
  // draw's (slot 1), for art drawn both ways.
  const TKwRuns* Runs(int slot = 0) const { return runs_[slot].get(); }
  void KeepRuns(std::shared_ptr<const TKwRuns> runs, int slot = 0) const { runs_[slot] = std::move(runs); }
  // Counts a keyed draw of these pixels since they last changed; the run
  // list is made on the second, so art drawn once never pays for it.
  uint32_t CountKeyedDraw() const {
    if (keyedDraws_ < 255) ++keyedDraws_;
    return keyedDraws_;
  }

 private:
  void Touch() {
    if (runs_[0] || runs_[1] || keyedDraws_) {
      runs_[0].reset();
      runs_[1].reset();
      keyedDraws_ = 0;
    }
  }

  std::vector<uint16_t> v_;
  mutable std::shared_ptr<const TKwRuns> runs_[2];
  mutable uint8_t keyedDraws_ = 0;
};
