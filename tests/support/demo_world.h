// The demo world the loopback test server plays to the local trial: what
// it sends once a character is in the world. Each message is built
// byte-exact as the client reads it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/test_server.h"

namespace demo_world {

// SM_RAINNING: [0] id 38, [1] speed i32, [5] maximum particle count i32,
// [9] blend percent i32, [13] duration i32 in 10 ms ticks, [17] kind byte
// (0 rain, 1 snow).
inline constexpr uint8_t kSmRainning = 38;
std::string RainningBody(int32_t speed, int32_t maxCount, int32_t percent, int32_t duration, uint8_t kind);

// How the script spends a stretch of ms milliseconds between two weather
// changes: a plain pause unless the caller fills it.
using TDemoWait = std::function<void(test_server::Script& script, uint32_t ms)>;

// The weather of the demo world appended to a script: every few minutes a
// shower of rain, now and then a snowfall, `cycles` times over.
void AppendWeather(test_server::Script& script, int cycles, const TDemoWait& wait = {});

// SM_SHOWCENTERMSG: [0] id 54, [1] colour u16, [3] kind byte, [4] word
// string. SM_SHOWBATTLEBAR: [0] id 53, [1] pip count, [2] string[20] left
// name, [23] left pips, [24] left gauge, [25] string[20] right name, [46]
// right pips, [47] right gauge.
inline constexpr uint8_t kSmShowBattleBar = 53;
inline constexpr uint8_t kSmShowCenterMsg = 54;
std::string CentreMsgBody(uint16_t colour, uint8_t kind, const std::string& text);
std::string BattleBarBody(uint8_t pips, const std::string& left, uint8_t leftPips, uint8_t leftGauge,
                          const std::string& right, uint8_t rightPips, uint8_t rightGauge);

// The battle HUD's demo: a welcome in the centre box and a notice once,
// then a duel whose bar changes every five seconds, a countdown at the start
// of each minute and the health of a demo monster. Fills waits of the
// weather script (pass it as its TDemoWait); the steps go on from call to
// call.
class TDemoBattleHud {
 public:
  void operator()(test_server::Script& script, uint32_t ms);

 private:
  bool welcomed_ = false;
  uint32_t step_ = 0;  // five-second steps played
};

// SM_SupportPoint: [0] id 67, [1] the support points i32. The demo
// character has enough for every page and settings slot of the automation
// tools.
inline constexpr uint8_t kSmSupportPoint = 67;
inline constexpr int32_t kDemoSupportPoints = 60000;
std::string SupportPointBody(int32_t points);

// The mouse activity report as the server reads it: one line for its log,
// "CM_MOUSEEVENT x=.. y=.. l=.. r=.. m=.. u=.. tile=..,.. char=.. item=.."
// for a 41-byte report, "CM_MOUSEEVENT bad length N" for any other.
std::string DescribeMouseEvent(const std::string& body);
// From here on, every report is checked and its line printed.
void AddMouseEventLog(test_server::Script& script);

}  // namespace demo_world
