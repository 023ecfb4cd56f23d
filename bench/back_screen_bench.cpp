// The back buffer's copy into the presentation surface (the 5-5-5 row copy
// beside a memcpy of the same 960,000 bytes, the 5-6-5 and 32-bit forms),
// one weather frame with 200 particles, and the making of one glow library
// per base picture (beside an outline-free copy of the same pictures).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/presenter.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scene_art.h"
#include "world/back_screen.h"
#include "world/image_lib_file_list.h"
#include "world/world_random.h"

namespace {

// A surface of one fixed form, lent without the fake's bookkeeping.
class BenchSurface final : public platform::LockableSurface {
 public:
  BenchSurface(int bpp, uint32_t r, uint32_t g, uint32_t b)
      : bytes_(size_t(800) * 600 * size_t(bpp / 8)), bpp_(bpp), r_(r), g_(g), b_(b) {}
  bool LockSurface(platform::SurfaceLock& lock) override {
    lock.BitsPerPixel = bpp_;
    lock.RedMask = r_;
    lock.GreenMask = g_;
    lock.BlueMask = b_;
    lock.Pitch = 800 * (bpp_ / 8);
    lock.Bits = bytes_.data();
    return true;
  }
  void UnlockSurface() override {}
  std::vector<uint8_t> bytes_;

 private:
  int bpp_;
  uint32_t r_, g_, b_;
};

TBackScreen& Scene() {
  static TBackScreen s;
  static bool filled = false;
  if (!filled) {
    const TKwImage pattern = fixtures::PatternImage(800, 600);
    s.BackBuffer.DrawImage(&pattern, 0, 0, false);
    filled = true;
  }
  return s;
}

void BM_MemcpyBaseline960000(benchmark::State& state) {
  const TBackScreen& s = Scene();
  std::vector<uint8_t> out(960000);
  for (auto _ : state) {
    std::memcpy(out.data(), s.BackBuffer.Bits.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 960000);
}
BENCHMARK(BM_MemcpyBaseline960000);

void SurfaceCopy(benchmark::State& state, int bpp, uint32_t r, uint32_t g, uint32_t b) {
  const TBackScreen& s = Scene();
  BenchSurface surface(bpp, r, g, b);
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.Draw_Surface(surface));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 960000);
}
void BM_DrawSurface555(benchmark::State& state) { SurfaceCopy(state, 16, 0x7C00, 0x03E0, 0x001F); }
void BM_DrawSurface565(benchmark::State& state) { SurfaceCopy(state, 16, 0xF800, 0x07E0, 0x001F); }
void BM_DrawSurface32(benchmark::State& state) { SurfaceCopy(state, 32, 0xFF0000, 0x00FF00, 0x0000FF); }
BENCHMARK(BM_DrawSurface555);
BENCHMARK(BM_DrawSurface565);
BENCHMARK(BM_DrawSurface32);

// One frame of a shower of 200 drops in every stage of falling and
// splashing (the list is at its maximum, so nothing spawns); each frame
// starts from the same 200.
void BM_AnimateWeather200(benchmark::State& state) {
  TBackScreen s;
  for (const TKwImage& f : scene_art::RainFrames()) s.RainLib.AddImage(&f);
  SeedRandom(5);
  s.SetWeather(true, 15, 200, 50, 1 << 30, 0);
  std::vector<TWeatherParticle> shower;
  for (int i = 0; i < 200; ++i) {
    TWeatherParticle p;
    p.X = p.SpawnX = Random(900) - 30;
    p.SpawnY = Random(600) - 200;
    p.Y = p.SpawnY + (i % 12) * 15;
    p.Frame = i % 12 == 11 ? 1 + i % 3 : 0;
    shower.push_back(p);
  }
  for (auto _ : state) {
    s.Particles = shower;
    s.AnimateWeather();
    benchmark::DoNotOptimize(s.Particles.data());
  }
  state.counters["particles"] = 200;
}
BENCHMARK(BM_AnimateWeather200);

// A sprite library of 16 pictures of a 48 x 64 figure.
TKwImageLib& BaseLibrary() {
  static TKwImageLib lib;
  if (lib.Count() == 0) {
    for (int i = 0; i < 16; ++i) {
      TKwImage im = fixtures::PatternImage(48, 64, uint16_t(i));
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 48; ++x)
          if ((x - 24) * (x - 24) * 64 * 64 + (y - 32) * (y - 32) * 48 * 48 > 24 * 24 * 64 * 64) im.Row(y)[x] = 0;
      im.Px = -24;
      im.Py = -56;
      lib.AddImage(&im);
    }
  }
  return lib;
}

void BM_GlowLibraryOfSixteenPictures(benchmark::State& state) {
  const TKwImageLib& base = BaseLibrary();
  for (auto _ : state) {
    TKwImageLib glow;
    for (int k = 0; k < base.Count(); ++k) TImageLibFileList::MakeGlowImages(*base.Images(k), KwRGB(0, 31, 0), glow);
    benchmark::DoNotOptimize(glow.Count());
  }
  state.counters["pictures"] = 16;
}
BENCHMARK(BM_GlowLibraryOfSixteenPictures);

// Baseline: the same pictures only drawn into their work picture and copied.
void BM_GlowBaselineCopyOnly(benchmark::State& state) {
  const TKwImageLib& base = BaseLibrary();
  for (auto _ : state) {
    TKwImageLib out;
    for (int k = 0; k < base.Count(); ++k) {
      const TKwImage* im = base.Images(k);
      TKwImage work(TImageLibFileList::kGlowWork, TImageLibFileList::kGlowWork);
      work.DrawImage(im, im->Px + 80, im->Py + 80, false);
      for (int v = 0; v < TImageLibFileList::kGlowVariants; ++v) out.AddImage(&work);
    }
    benchmark::DoNotOptimize(out.Count());
  }
}
BENCHMARK(BM_GlowBaselineCopyOnly);

}  // namespace
