// Sixteen area-effect messages of any bytes, any camera and tick, through
// the walk and the cell painter: nothing fails, every cell handed over can
// touch the picture, and no entry hands over more cells than the view holds;
// the first cells are painted, wherever they lie.
#include <cstdint>
#include <cstring>

#include "engine/game_tick.h"
#include "shell/area_effects.h"
#include "shell/main_form/banners.h"
#include "tests/fuzz/fuzz_check.h"
#include "world/back_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TBackScreen* screen = new TBackScreen();
  if (size < 12) return 0;
  int32_t camX, camY, tick;
  std::memcpy(&camX, data, 4);
  std::memcpy(&camY, data + 4, 4);
  std::memcpy(&tick, data + 8, 4);
  // Cameras far off any map are as good as any: keep the sums inside 32 bits.
  camX %= 1 << 24;
  camY %= 1 << 24;
  screen->SetCamera(camX, camY);
  ClearAreaEffects();
  GameTick = 0;
  size_t at = 12;
  for (int i = 0; i < 16 && at < size; ++i) {
    uint8_t body[17] = {133};  // SM_AreaEffect
    const size_t n = std::min<size_t>(16, size - at);
    std::memcpy(body + 1, data + at, n);
    ApplyAreaEffectMessage(body, 1 + n);
    at += n;
  }
  GameTick = tick % 1000000;
  if (GameTick < 0) GameTick = -GameTick;
  const int64_t cellsInView = int64_t(800 / 32 + 5) * (600 / 24 + 6);
  int64_t cells = 0;
  WalkAreaEffects(*screen, [&](int32_t x, int32_t y, AreaTint tint, uint8_t style, bool flame) {
    ++cells;
    const int64_t sx = int64_t(screen->ViewWidth / 2) + 32 * int64_t(x) + 16 - screen->CameraX;
    const int64_t sy = int64_t(screen->ViewHeight / 2) + 24 * int64_t(y) + 12 - screen->CameraY;
    Check(sx > -16 - 64 && sx < 800 + 16 + 64 && sy > -12 - 72 && sy < 600 + 24 + 72);
    // The painter's pixels are held to the rule by the tests; here its
    // reach and clipping are what matter, on the first cells of each input.
    if (cells <= 64) DrawAreaEffectTile(*screen, x, y, tint, style, flame);
  });
  Check(cells <= 16 * cellsInView);
  for (const AreaEffectEntry& e : AreaEffects) Check(e.Used <= 1);
  return 0;
}
