/*
 * Builds message bodies for the demo world and appends a timed show of them to a test server's
 * script. AppendWeather lays out rain and snow with waits between them; a TDemoBattleHud passed as
 * its wait fills that time with battle messages instead of one plain pause. The HUD's own pauses
 * therefore have to add up to the time it is given, or the weather drifts. Apart from this,
 * incoming mouse reports are printed and get no reply.
 */
#include "tests/support/demo_world.h"

#include <cstdio>
#include <cstring>

#include "net/message_catalogue.h"

namespace demo_world {

std::string RainningBody(int32_t speed, int32_t maxCount, int32_t percent, int32_t duration, uint8_t kind) {
  return test_server::Body(kSmRainning).Int(speed).Int(maxCount).Int(percent).Int(duration).Byte(kind);
}

void AppendWeather(test_server::Script& script, int cycles, const TDemoWait& wait) {
  auto pause = [&script, &wait](uint32_t ms) {
    if (wait)
      wait(script, ms);
    else
      script.Pause(ms);
  };
  for (int i = 0; i < cycles; ++i) {
    // A minute of dry weather, then a minute and a half of rain.
    pause(60000);
    // 9000 ticks of 10 ms are 90 s of rain, so the 120 s wait ends with 30 s dry.
    script.Send(RainningBody(14, 200, 45, 9000, 0));
    pause(120000);
    // Every other cycle the rain turns to a slow snowfall of two minutes.
    if (i % 2 == 1) {
      // First reached in the second cycle; 12000 ticks fill 120 s of the 150 s wait.
      script.Send(RainningBody(3, 160, 60, 12000, 1));
      pause(150000);
    }
  }
}

std::string SupportPointBody(int32_t points) { return test_server::Body(kSmSupportPoint).Int(points); }

std::string CentreMsgBody(uint16_t colour, uint8_t kind, const std::string& text) {
  return test_server::Body(kSmShowCenterMsg).Word(colour).Byte(kind).WordStr(text);
}

std::string BattleBarBody(uint8_t pips, const std::string& left, uint8_t leftPips, uint8_t leftGauge,
                          const std::string& right, uint8_t rightPips, uint8_t rightGauge) {
  return test_server::Body(kSmShowBattleBar)
      .Byte(pips)
      .ShortStr(left, 20)
      .Byte(leftPips)
      .Byte(leftGauge)
      .ShortStr(right, 20)
      .Byte(rightPips)
      .Byte(rightGauge);
}

void TDemoBattleHud::operator()(test_server::Script& script, uint32_t ms) {
  constexpr uint16_t kWhite = 0x7FFF, kGold = (31 << 10) | (25 << 5) | 8;
  if (!welcomed_) {
    welcomed_ = true;
    script.Send(CentreMsgBody(kWhite, 1, "Welcome to the demo world,the arena opens every minute"));
    script.Send(CentreMsgBody(kGold, 2, "Notice: this server plays a demo duel and a monster for the battle display"));
  }
  // Only whole steps are played: 60000 ms gives 12, and a remainder under 5000 ms is dropped.
  // step_ carries over between calls, so a wait of 150000 ms (30 steps) leaves the next call
  // starting half a minute further round the cycle of 12.
  for (uint32_t spent = 0; spent + 5000 <= ms; spent += 5000, ++step_) {
    const uint32_t inMinute = step_ % 12;
    if (inMinute == 0) {
      // The countdown: READY, five to one a second apart, START.
      script.Send(CentreMsgBody(kWhite, 0, "[EVENTUI]READY"));
      script.Pause(1500);
      // The pauses make one full step like the others: 1500 + 5 * 500 + 1000 = 5000 ms.
      for (const char* n : {"5", "4", "3", "2", "1"}) {
        script.Send(CentreMsgBody(kWhite, 0, std::string("[EVENTUI]") + n));
        script.Pause(500);
      }
      script.Send(CentreMsgBody(kWhite, 0, "[EVENTUI]START"));
      script.Pause(1000);
      continue;
    }
    // The duel's round in this minute, its gauges falling by turns.
    const uint8_t left = uint8_t(100 - (inMinute * 7) % 100), right = uint8_t(100 - (inMinute * 11) % 100);
    // The right gauge falls to 100 - 99 = 1 at inMinute 9, then the remainder wraps (110 % 100 =
    // 10) and it jumps back to 90.
    script.Send(BattleBarBody(5, "Azure", uint8_t((step_ / 12) % 6), left, "Crimson", uint8_t(inMinute % 6), right));
    if (inMinute == 1) script.Send(CentreMsgBody(kWhite, 0, "[EVENTUI]Round " + std::to_string(step_ / 12 % 9 + 1)));
    // The demo monster's health, refreshed before its bar times out.
    script.Send(CentreMsgBody(kWhite, 0, "[BOSSHP]90001|Cave Ogre|" + std::to_string(100 - (step_ * 3) % 100)));
    script.Pause(2500);
    script.Send(CentreMsgBody(kWhite, 0, "[BOSSHP]90001|Cave Ogre|" + std::to_string(100 - (step_ * 3 + 1) % 100)));
    script.Pause(2500);
  }
}

std::string DescribeMouseEvent(const std::string& body) {
  if (body.size() != 41) return "CM_MOUSEEVENT bad length " + std::to_string(body.size());
  // The 41 bytes are the id and ten i32 values. These start at offset 1, so they are copied out
  // rather than read in place, where they could be misaligned.
  int32_t f[10];
  std::memcpy(f, body.data() + 1, sizeof f);
  char line[200];
  std::snprintf(line, sizeof line, "CM_MOUSEEVENT x=%d y=%d l=%d r=%d m=%d u=%d tile=%d,%d char=%d item=%d", f[0], f[1],
                f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]);
  return line;
}

void AddMouseEventLog(test_server::Script& script) {
  script.Respond({CM_MOUSEEVENT}, [](const std::string& body) {
    std::printf("%s\n", DescribeMouseEvent(body).c_str());
    std::fflush(stdout);
    return std::vector<std::string>{};
  });
}

}  // namespace demo_world
