// One frame of the battle HUD at its busiest (three full panes, a centre
// message, a scrolling notice, the battle bar and a caption panel): Update
// and Draw into the 800 x 600 back buffer, beside a clear of that buffer in
// the same run. Text comes from the fixed-metric glyph font.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/game_tick.h"
#include "net/net_message.h"
#include "shell/person_bat.h"
#include "tests/support/fake_glyph_font.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "world/back_screen.h"

namespace {

TNetMessage CentreMsg(uint8_t kind, const std::string& text) {
  TNetMessage m;
  MsgAddByte(m, SM_SHOWCENTERMSG);
  MsgAddWord(m, 0x7FFF);
  MsgAddByte(m, kind);
  MsgAddWord(m, int16_t(text.size()));
  for (char c : text) MsgAddByte(m, uint8_t(c));
  return m;
}

TNetMessage BattleBar() {
  TNetMessage m;
  MsgAddByte(m, SM_SHOWBATTLEBAR);
  MsgAddByte(m, 5);
  for (const char* name : {"Left side", "Right side"}) {
    const std::string s = name;
    MsgAddByte(m, uint8_t(s.size()));
    for (size_t i = 0; i < 20; ++i) MsgAddByte(m, i < s.size() ? uint8_t(s[i]) : 0);
    MsgAddByte(m, 2);
    MsgAddByte(m, 60);
  }
  return m;
}

struct Hud {
  test_support::ScratchProgramFolder folder{"person_bat_bench"};
  test_support::ScopedFakeGlyphFont font;
  TBackScreen screen;
  TPersonBat* bat = nullptr;

  Hud() {
    scene_art::WriteBattleHudArt(folder.Path().string());
    bat = new TPersonBat();
    bat->View.Image = &screen.BackBuffer;
    bat->View.DrawNoticeLine = [this](int32_t x, int32_t y, std::string_view t, uint16_t c, int32_t indent) {
      screen.DrawNoticeLine(x, y, t, c, indent);
    };
  }
  ~Hud() { delete bat; }
  // Everything showing again at tick.
  void Fill(int32_t tick) {
    GameTick = tick;
    for (int i = 0; i < 4; ++i) {
      bat->AddTopRollMsg("Hit the ogre for " + std::to_string(100 + i) + " points", 0x7FFF);
      bat->AddMiddleRollMsg("Picked up " + std::to_string(i + 1) + " healing potions", 0x03E0);
      bat->AddBottomRollMsg("Party member " + std::to_string(i) + " joined the fight", 0x7C00);
    }
    bat->MessageProcess(CentreMsg(1, "Welcome to the arena,the final round begins"));
    bat->AddNotice("The arena opens in five minutes: gather at the gate", 0x7FE0);
    bat->MessageProcess(BattleBar());
    bat->SetEventCountdown("Round 2");
  }
};

void BM_BackBufferClear(benchmark::State& state) {
  TBackScreen screen;
  for (auto _ : state) {
    screen.Clear();
    benchmark::DoNotOptimize(screen.BackBuffer.Bits.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BackBufferClear);

void BM_PersonBatUpdateAndDraw(benchmark::State& state) {
  Hud hud;
  int32_t tick = 10000;
  hud.Fill(tick);
  int32_t n = 0;
  for (auto _ : state) {
    // Lines slide, the strip moves; everything is refilled before it would
    // expire.
    if (++n == 100) {
      n = 0;
      state.PauseTiming();
      tick += 1000;
      hud.Fill(tick);
      state.ResumeTiming();
    }
    GameTick = tick + n;
    hud.bat->Update(GameTick);
    hud.bat->Draw(GameTick);
    benchmark::DoNotOptimize(hud.screen.BackBuffer.Bits.data());
  }
  GameTick = 0;
}
BENCHMARK(BM_PersonBatUpdateAndDraw);

}  // namespace
