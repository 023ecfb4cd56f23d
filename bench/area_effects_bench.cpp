// The area effects of one frame: sixteen discs of radius 5 in view, and one
// hostile entry (radius 65535), beside a clear of the 800 x 600 back buffer
// and one disc covering the whole view, all in the same run.
#include <benchmark/benchmark.h>

#include "engine/game_tick.h"
#include "shell/area_effects.h"
#include "shell/main_form/banners.h"
#include "world/back_screen.h"

namespace {

void Paint(TBackScreen& screen) {
  WalkAreaEffects(screen, [&screen](int32_t x, int32_t y, AreaTint tint, uint8_t style, bool flame) {
    DrawAreaEffectTile(screen, x, y, tint, style, flame);
  });
}

struct Scene {
  TBackScreen screen;
  Scene() {
    screen.SetCamera(50 * 32 + 16, 50 * 24 + 12);
    ClearAreaEffects();
    GameTick = 1000;
  }
  void Set(int slot, uint8_t shape, uint16_t cx, uint16_t cy, uint16_t r) {
    AreaEffects[size_t(slot)] = AreaEffectEntry{1, 1, shape, uint16_t(slot), cx, cy, 0, 0, r, GameTick, 1000000u};
  }
};

void BM_SixteenDiscsInView(benchmark::State& state) {
  Scene s;
  for (int i = 0; i < 16; ++i) s.Set(i, 0, uint16_t(40 + (i % 4) * 6), uint16_t(44 + (i / 4) * 4), 5);
  for (auto _ : state) {
    Paint(s.screen);
    benchmark::DoNotOptimize(s.screen.BackBuffer.Bits.data());
  }
}
BENCHMARK(BM_SixteenDiscsInView)->Unit(benchmark::kMicrosecond);

void BM_OneHostileEntry(benchmark::State& state) {
  Scene s;
  s.Set(0, 0, 50, 50, 65535);
  for (auto _ : state) {
    Paint(s.screen);
    benchmark::DoNotOptimize(s.screen.BackBuffer.Bits.data());
  }
}
BENCHMARK(BM_OneHostileEntry)->Unit(benchmark::kMicrosecond);

void BM_OneDiscCoveringTheView(benchmark::State& state) {
  Scene s;
  s.Set(0, 0, 50, 50, 20);
  for (auto _ : state) {
    Paint(s.screen);
    benchmark::DoNotOptimize(s.screen.BackBuffer.Bits.data());
  }
}
BENCHMARK(BM_OneDiscCoveringTheView)->Unit(benchmark::kMicrosecond);

void BM_ClearTheBackBuffer(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    s.screen.Clear();
    benchmark::DoNotOptimize(s.screen.BackBuffer.Bits.data());
  }
}
BENCHMARK(BM_ClearTheBackBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
