// The demo world the loopback test server plays to the local trial: what
// it sends once a character is in the world. Each message is built
// byte-exact as the client reads it.
#pragma once
#include <cstdint>
#include <string>

#include "tests/support/test_server.h"

namespace demo_world {

// SM_RAINNING: [0] id 38, [1] speed i32, [5] maximum particle count i32,
// [9] blend percent i32, [13] duration i32 in 10 ms ticks, [17] kind byte
// (0 rain, 1 snow).
inline constexpr uint8_t kSmRainning = 38;
std::string RainningBody(int32_t speed, int32_t maxCount, int32_t percent, int32_t duration, uint8_t kind);

// The weather of the demo world appended to a script: every few minutes a
// shower of rain, now and then a snowfall, `cycles` times over.
void AppendWeather(test_server::Script& script, int cycles);

}  // namespace demo_world
