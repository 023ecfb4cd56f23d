// Rain and snow with a seeded random source: spawning, falling, landing on
// roofs and elsewhere, the snow's sway, the shower's end and the clamps on
// what the server sends.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/game_tick.h"
#include "tests/support/demo_world.h"
#include "tests/support/scene_art.h"
#include "world/back_screen.h"
#include "world/map.h"
#include "world/world_random.h"

namespace {

class WeatherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SeedRandom(1234);
    savedTick_ = GameTick;
    GameTick = 1000;
    for (const TKwImage& f : scene_art::RainFrames()) s.RainLib.AddImage(&f);  // 4 frames
    for (const TKwImage& f : scene_art::SnowFrames()) s.SnowLib.AddImage(&f);
  }
  void TearDown() override {
    GameTick = savedTick_;
    delete Map;
    Map = nullptr;
  }
  int32_t savedTick_ = 0;
  TBackScreen s;
};

TEST_F(WeatherTest, SpawnCountFollowsTheMaximum) {
  // Nineteen particles at most: Random(0) spawns nothing, ever.
  s.SetWeather(true, 15, 19, 50, 1000, 0);
  for (int i = 0; i < 50; ++i) s.AnimateWeather();
  EXPECT_TRUE(s.Particles.empty());
  // Two hundred: up to nine a frame, and some frame spawns several.
  s.SetWeather(true, 15, 200, 50, 1000, 0);
  int most = 0;
  for (int i = 0; i < 60; ++i) {
    const size_t before = s.Particles.size();
    s.AnimateWeather();
    // Nothing lands within ten frames of falling 15 pixels, so the growth
    // is what spawned.
    if (i < 10) most = std::max(most, int(s.Particles.size() - before));
    ASSERT_LE(s.Particles.size(), 200u);
  }
  EXPECT_LE(most, 9);
  EXPECT_GE(most, 5);
  for (const TWeatherParticle& p : s.Particles) {
    EXPECT_GE(p.SpawnX, -30);
    EXPECT_LT(p.SpawnX, 870);
    EXPECT_GE(p.SpawnY, -200);
    EXPECT_LT(p.SpawnY, 400);
    EXPECT_GE(p.FallSpeed, 15);
    EXPECT_LT(p.FallSpeed, 30);
  }
}

TEST_F(WeatherTest, DropsLandAndSplashOrVanishOnARoof) {
  // A 10 x 10 map window where the cell under screen (400, 300) is roofed:
  // world = screen with the camera at (400, 241).
  Map = new TMap();
  TMapCell roofed{};
  roofed.Flags = 4;
  Map->SetCell(400 / 32, 300 / 24, roofed);
  s.SetWeather(true, 10, 0, 50, 1000, 0);  // no spawning: only our drops
  TWeatherParticle onRoof, onGround;
  onRoof.SpawnX = onRoof.X = 400;
  onRoof.SpawnY = 140;
  onRoof.Y = 300;  // 160 below its spawn: landed
  onGround = onRoof;
  onGround.SpawnX = onGround.X = 200;  // cell (6, 12) has no roof
  s.Particles = {onRoof, onGround};
  s.AnimateWeather();
  ASSERT_EQ(s.Particles.size(), 1u) << "the roofed drop went at once";
  EXPECT_EQ(s.Particles[0].X, 200);
  EXPECT_EQ(s.Particles[0].Frame, 1);
  s.AnimateWeather();
  s.AnimateWeather();
  EXPECT_EQ(s.Particles[0].Frame, 3);
  EXPECT_EQ(s.Particles[0].Y, 300) << "splashing on the spot";
  s.AnimateWeather();
  EXPECT_TRUE(s.Particles.empty()) << "after the rain library's last frame";
  // Still falling: moves by the speed and keeps frame 0.
  TWeatherParticle falling;
  falling.SpawnY = falling.Y = 0;
  s.Particles = {falling};
  s.AnimateWeather();
  EXPECT_EQ(s.Particles[0].Y, 10);
  EXPECT_EQ(s.Particles[0].Frame, 0);
}

TEST_F(WeatherTest, ADropJustAboveTheMapTestsTheRowAboveNotRowZero) {
  Map = new TMap();
  TMapCell roofed{};
  roofed.Flags = 4;
  Map->SetCell(5, 0, roofed);
  s.SetWeather(true, 10, 0, 50, 1000, 0);
  s.SetCamera(400, 491);  // world = screen + (0, 250)
  TWeatherParticle p;
  p.SpawnX = p.X = 5 * 32 + 10;  // column 5
  p.Y = -255;                    // world y -5
  p.SpawnY = p.Y - 160;
  s.Particles = {p};
  s.AnimateWeather();
  ASSERT_EQ(s.Particles.size(), 1u) << "world row -1 is no roofed cell";
  EXPECT_EQ(s.Particles[0].Frame, 1);
}

TEST_F(WeatherTest, SnowSwaysWithinItsTableAndFallsAtItsOwnSpeed) {
  s.SetWeather(true, 3, 200, 50, 100000, 1);
  int swayed = 0;
  for (int frame = 0; frame < 400; ++frame) {
    s.AnimateWeather();
    for (const TWeatherParticle& p : s.Particles) {
      ASSERT_GE(p.SwayIndex, 0);
      ASSERT_LT(p.SwayIndex, 40);
      ASSERT_GE(p.Level, 0);
      ASSERT_LT(p.Level, 50);
      if (p.Frame == 0) {
        const int32_t off = p.X - p.SpawnX;
        ASSERT_GE(off, -4);
        ASSERT_LE(off, 4);
        swayed += off != 0;
      }
    }
  }
  EXPECT_GT(swayed, 0);
  // A flake that stood at the table's end wraps to its start.
  TWeatherParticle p;
  p.SwayIndex = 39;
  p.FallSpeed = 4;
  s.SetWeather(true, 3, 0, 50, 100000, 1);
  for (int tries = 0; tries < 200; ++tries) {
    s.Particles = {p};
    s.AnimateWeather();
    ASSERT_EQ(s.Particles[0].Y, 4);
    if (s.Particles[0].SwayIndex != 39) {
      EXPECT_EQ(s.Particles[0].SwayIndex, 0);
      EXPECT_EQ(s.Particles[0].X, SnowSwayTable[39]);
      return;
    }
  }
  FAIL() << "the first flake of a frame sways one time in four";
}

TEST_F(WeatherTest, ShowerEndsAfterItsDurationWithOneLastFrameDrawn) {
  s.SetWeather(true, 10, 40, 50, 300, 0);
  EXPECT_EQ(s.WeatherEndTick, 1300);
  GameTick = 1300;
  s.AnimateWeather();
  EXPECT_TRUE(s.WeatherActive);
  TWeatherParticle p;
  p.X = 100;
  p.Y = p.SpawnY = 100;
  s.Particles = {p};
  GameTick = 1301;
  s.AnimateWeather();
  EXPECT_FALSE(s.WeatherActive);
  EXPECT_EQ(s.Particles[0].Y, 110) << "the last frame still moves and draws";
  int drawn = 0;
  for (int y = 100; y < 118; ++y)
    for (int x = 100; x < 106; ++x) drawn += s.BackBuffer.GetPixel(x, y) != 0;
  EXPECT_GT(drawn, 0);
  s.AnimateWeather();
  EXPECT_EQ(s.Particles[0].Y, 110) << "then nothing";
  // Particles of an earlier shower go on in the next.
  s.SetWeather(true, 10, 40, 50, 300, 0);
  EXPECT_EQ(s.Particles.size(), 1u);
}

TEST_F(WeatherTest, ServerValuesAreClampedToTheWorldCaps) {
  struct Case {
    int32_t speed, count, percent, duration;
    int32_t wantSpeed, wantCount, wantPercent, wantEnd;
  };
  const Case table[] = {
      {-5, -1, -20, -100, 0, 0, 0, 1000},
      {64, 2000, 100, 0, 64, 2000, 100, 1000},
      {65, 2001, 101, 5, 64, 2000, 100, 1005},
      {1000000, 2147483647, 2147483647, 2147483647, 64, 2000, 100, 2147483647},
  };
  for (const Case& c : table) {
    s.SetWeather(true, c.speed, c.count, c.percent, c.duration, 1);
    EXPECT_EQ(s.WeatherSpeed, c.wantSpeed);
    EXPECT_EQ(s.WeatherMaxCount, c.wantCount);
    EXPECT_EQ(s.WeatherLevel, c.wantPercent);
    EXPECT_EQ(s.WeatherEndTick, c.wantEnd);
    EXPECT_EQ(s.WeatherKind, 1);
  }
  // Other kinds spawn but draw nothing.
  s.SetWeather(true, 10, 200, 100, 1000, 7);
  for (int i = 0; i < 20; ++i) s.AnimateWeather();
  for (uint16_t px : s.BackBuffer.Bits) ASSERT_EQ(px, 0);
}

TEST(WorldRandom, SeededSequencesRepeatAndStayInRange) {
  SeedRandom(99);
  std::vector<int32_t> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random(10));
  SeedRandom(99);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random(10), first[size_t(i)]);
  for (int32_t v : first) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 10);
  }
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-4), 0);
  EXPECT_EQ(Random(1), 0);
}

TEST(DemoWeather, RainningMessageIsByteExact) {
  const std::string body = demo_world::RainningBody(12, 300, 40, 6000, 1);
  ASSERT_EQ(body.size(), 18u);
  auto i32 = [&](size_t at) {
    int32_t v = 0;
    std::memcpy(&v, body.data() + at, 4);
    return v;
  };
  EXPECT_EQ(uint8_t(body[0]), 38);
  EXPECT_EQ(i32(1), 12);
  EXPECT_EQ(i32(5), 300);
  EXPECT_EQ(i32(9), 40);
  EXPECT_EQ(i32(13), 6000);
  EXPECT_EQ(uint8_t(body[17]), 1);
}

}  // namespace
