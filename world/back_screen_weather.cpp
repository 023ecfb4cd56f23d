// Rain and snow over the scene: particles spawn above and beside the view,
// fall, and play their landing frames on the spot unless they land on a
// roof, where they vanish at once.
#include <algorithm>
#include <limits>

#include "engine/game_tick.h"
#include "world/back_screen.h"
#include "world/map.h"
#include "world/world_caps.h"
#include "world/world_random.h"

namespace {
// A particle has landed once it fell this far from where it appeared.
constexpr int32_t kFallDistance = 150;

int32_t FloorDiv(int32_t a, int32_t b) {
  const int32_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

void TBackScreen::SetWeather(bool active, int32_t speed, int32_t maxCount, int32_t percent, int32_t duration,
                             uint8_t kind) {
  WeatherActive = active;
  WeatherSpeed = std::clamp(speed, 0, world_caps::kMaxWeatherSpeed);
  WeatherMaxCount = std::clamp(maxCount, 0, world_caps::kMaxWeatherParticles);
  WeatherLevel = std::clamp(percent, 0, world_caps::kMaxWeatherPercent);
  // A shower longer than the tick can count ends at the last tick it can.
  const int64_t end = int64_t(GameTick.load()) + std::max(0, duration);
  WeatherEndTick = int32_t(std::min<int64_t>(end, std::numeric_limits<int32_t>::max()));
  WeatherKind = kind;
}

void TBackScreen::LandParticle(TWeatherParticle& p) const {
  // The cell under the particle; both coordinates floor-divide so that a
  // drop just above or left of the map never tests row or column 0.
  const int32_t cellX = FloorDiv(CameraX + p.X - ViewWidth / 2, 32);
  const int32_t cellY = FloorDiv(CameraY + p.Y - ViewHeight / 2, 24);
  if (Map && Map->IsUnderRoof(cellX, cellY))
    p.Frame = RainLib.Count();
  else
    ++p.Frame;
}

void TBackScreen::DrawWeatherParticle(const TKwImageLib& lib, TWeatherParticle& p, int32_t level) {
  BackBuffer.DrawImageOverlay(lib.Images(p.Frame), p.X, p.Y, level);
}

void TBackScreen::AnimateWeather() {
  if (!WeatherActive) return;
  if (GameTick > WeatherEndTick) WeatherActive = false;  // this frame is still drawn
  const int32_t count = int32_t(Particles.size());
  if (count < WeatherMaxCount) {
    const int32_t spawn = std::min(Random(WeatherMaxCount / 20), WeatherMaxCount - count);
    for (int32_t i = 0; i < spawn; ++i) {
      TWeatherParticle p;
      p.X = p.SpawnX = Random(900) - 30;
      p.Y = p.SpawnY = Random(600) - 200;
      p.FallSpeed = WeatherSpeed + Random(WeatherSpeed);
      p.Level = Random(50);
      p.SwayIndex = Random(20);
      Particles.push_back(p);
    }
  }
  if (WeatherKind == 0) {
    for (TWeatherParticle& p : Particles) {
      DrawWeatherParticle(RainLib, p, WeatherLevel);
      if (p.Y - p.SpawnY <= kFallDistance)
        p.Y += WeatherSpeed;
      else
        LandParticle(p);
    }
  } else if (WeatherKind == 1) {
    int32_t c = 0;
    for (TWeatherParticle& p : Particles) {
      DrawWeatherParticle(SnowLib, p, p.Level);
      if (p.Y - p.SpawnY <= kFallDistance) {
        if (Random(4) == c) {
          const int32_t sway = std::clamp(p.SwayIndex, 0, 39);
          p.X = p.SpawnX + SnowSwayTable[sway];
          p.SwayIndex = sway + 1 < 40 ? sway + 1 : 0;
        }
        p.Y += p.FallSpeed;
        c = c < 4 ? c + 1 : 0;
      } else {
        LandParticle(p);
      }
    }
  }
  // Landing frames run up to the rain library's count for rain and snow alike.
  const int32_t frames = RainLib.Count();
  std::erase_if(Particles, [frames](const TWeatherParticle& p) { return p.Frame >= frames; });
}
