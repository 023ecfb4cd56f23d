#include "tests/support/demo_world.h"

namespace demo_world {

std::string RainningBody(int32_t speed, int32_t maxCount, int32_t percent, int32_t duration, uint8_t kind) {
  return test_server::Body(kSmRainning).Int(speed).Int(maxCount).Int(percent).Int(duration).Byte(kind);
}

void AppendWeather(test_server::Script& script, int cycles) {
  for (int i = 0; i < cycles; ++i) {
    // A minute of dry weather, then a minute and a half of rain.
    script.Pause(60000);
    script.Send(RainningBody(14, 200, 45, 9000, 0));
    script.Pause(120000);
    // Every other cycle the rain turns to a slow snowfall of two minutes.
    if (i % 2 == 1) {
      script.Send(RainningBody(3, 160, 60, 12000, 1));
      script.Pause(150000);
    }
  }
}

}  // namespace demo_world
