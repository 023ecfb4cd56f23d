/*
 * Paints the demo effects as frames, packs them into archive entries and scripts the messages that
 * play them. The frame functions draw with Disc or pixel by pixel, and the two archive functions
 * store the results under names derived from the effect and shape numbers. PositionRows uses the
 * same EffectFile names, so its rows match the entries. Round strings the message bodies into a
 * timed sequence between one caster and one monster, and AppendRound queues it.
 */
#include "tests/support/demo_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/kw_color.h"
#include "tests/support/demo_people.h"
#include "tests/support/image_fixtures.h"

namespace demo_effects {

namespace {

using test_server::Body;

// A 5-5-5 colour from 8-bit channels scaled by `lift`, never 0 (which
// reads as transparent).
uint16_t Colour(int r, int g, int b, double lift = 1.0) {
  // The shift takes 8 bits to 5, and the clamp catches lifts above 1: 255 * 1.25 = 318, shifted
  // 39, becomes 31.
  auto c = [lift](int v) { return std::clamp(int(v * lift) >> 3, 0, 31); };
  const uint16_t k = KwRGB(c(r), c(g), c(b));
  return k ? k : KwRGB(1, 1, 1);
}

// A soft disc of radius r around (cx, cy): brighter toward its middle.
void Disc(TKwImage& im, double cx, double cy, double r, int red, int green, int blue) {
  for (int y = 0; y < im.Height; ++y)
    for (int x = 0; x < im.Width; ++x) {
      // Measured from pixel centres. The lift falls from 1.25 in the middle to 0.65 at the rim.
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d <= r) fixtures::PutPixel(im, x, y, Colour(red, green, blue, 1.25 - 0.6 * d / r));
    }
}

// A picture of w x h whose hot spot is its centre.
TKwImage Centred(int w, int h) { return fixtures::BlankPicture(w, h, -w / 2, -h / 2); }

// `n` frames of a ring of sparks growing and fading from the centre.
std::vector<TKwImage> Burst(int n, int side, int red, int green, int blue) {
  std::vector<TKwImage> frames;
  for (int f = 0; f < n; ++f) {
    TKwImage im = Centred(side, side);
    // The ring grows from 0.1 to 0.48 of the side, for a side of 40 from 4 to 19.2 pixels. The max
    // avoids a division by zero for a single frame.
    const double r = side * 0.1 + side * 0.38 * f / std::max(1, n - 1);
    for (int k = 0; k < 8; ++k) {
      // Eight sparks 45 degrees apart, the whole ring turning by 0.2 radians a frame.
      const double a = k * std::numbers::pi / 4 + f * 0.2;
      // Sparks shrink with each frame but not below 1.5 pixels. With a side of 28 the last of
      // eight frames would come to about 0.98 and is held at 1.5.
      Disc(im, side / 2.0 + r * std::cos(a), side / 2.0 + r * std::sin(a), std::max(1.5, side * 0.09 * (1.0 - 0.7 * f / n)),
           red, green, blue);
    }
    // Drawn last, so the bright core covers sparks that are still close to the centre.
    Disc(im, side / 2.0, side / 2.0, side * 0.12 * (1.0 - double(f) / n) + 1, 255, 255, 230);
    frames.push_back(std::move(im));
  }
  return frames;
}

fixtures::PgkEntry Entry(const std::string& name, const std::vector<TKwImage>& frames) {
  return fixtures::PgkEntry{name, fixtures::WriteZim1(frames)};
}

// Effect numbers count from 1 and file names from 0, so effect 1 is _0.eft.
std::string EffectFile(int32_t n) { return "_" + std::to_string(n - 1) + ".eft"; }

const demo_people::TPerson& FirstOf(uint8_t race) {
  const auto& people = demo_people::Others();
  auto it = std::find_if(people.begin(), people.end(), [race](const demo_people::TPerson& p) { return p.Race == race; });
  // Without a person of that race the first one stands in, so the list must not be empty.
  return it == people.end() ? people.front() : *it;
}

}  // namespace

std::vector<TKwImage> HitFrames() { return Burst(6, 40, 255, 210, 120); }
std::vector<TKwImage> MarkFrames() { return Burst(8, 28, 240, 80, 80); }
std::vector<TKwImage> ExplosionFrames() { return Burst(10, 72, 255, 140, 40); }

std::vector<TKwImage> HealFrames() {
  // Green motes rising around the body.
  std::vector<TKwImage> frames;
  for (int f = 0; f < 8; ++f) {
    // The hot spot is near the bottom, 64 rows down, so the motes rise above the point the effect
    // is placed at.
    TKwImage im = fixtures::BlankPicture(48, 72, -24, -64);
    for (int k = 0; k < 6; ++k) {
      // Each mote climbs 7 pixels a frame and starts again at the bottom after 60: the last one is
      // at y 11 in frame 0, and in frame 1 its 62 wraps to 2, giving y 64.
      const double x = 8 + (k * 7) % 34, y = 66 - std::fmod(f * 7.0 + k * 11.0, 60.0);
      Disc(im, x, y, 3.0, 120, 255, 140);
    }
    frames.push_back(std::move(im));
  }
  return frames;
}

std::vector<TKwImage> AuraFrames() {
  // A pulsing ring at the feet.
  std::vector<TKwImage> frames;
  for (int f = 0; f < 10; ++f) {
    TKwImage im = Centred(64, 32);
    // Ten steps of a fifth of pi make one full turn, so the last frame leads back into the first.
    const double r = 22 + 4 * std::sin(f * std::numbers::pi / 5);
    for (int y = 0; y < im.Height; ++y)
      for (int x = 0; x < im.Width; ++x) {
        // Scaled so that 1 is the outer edge of an ellipse twice as wide as high. Only the outer
        // fifth is painted, which leaves the middle transparent.
        const double d = std::hypot((x + 0.5 - 32) / r, (y + 0.5 - 16) / (r / 2));
        if (d > 0.8 && d <= 1.0) fixtures::PutPixel(im, x, y, Colour(140, 170, 255, 1.2 - (1.0 - d) * 2));
      }
    frames.push_back(std::move(im));
  }
  return frames;
}

std::vector<TKwImage> OrbFrames() {
  std::vector<TKwImage> frames;
  // Ten frames for each direction in turn, 80 in all, so frame f of direction d is number d * 10 +
  // f.
  for (int d = 0; d < 8; ++d) {
    // The tail trails opposite to the flight: direction 0 is north.
    const double a = (d * 45.0 - 90.0) * std::numbers::pi / 180.0;
    for (int f = 0; f < 10; ++f) {
      TKwImage im = Centred(40, 40);
      // From the far end inward, so the larger discs near the head cover the smaller ones. The
      // farthest is 16 pixels out with a radius of 1.5 and still fits the picture.
      for (int k = 5; k >= 1; --k)
        Disc(im, 20 - std::cos(a) * k * 3.2, 20 - std::sin(a) * k * 3.2, 5.0 - k * 0.7, 90, 150, 255);
      // The head swells over five frames, so it pulses twice in the ten.
      Disc(im, 20, 20, 6.0 + (f % 5) * 0.4, 200, 230, 255);
      frames.push_back(std::move(im));
    }
  }
  return frames;
}

std::vector<TKwImage> ShardFrames() {
  std::vector<TKwImage> frames;
  for (int k = 0; k < 5; ++k) {
    TKwImage im = Centred(16, 16);
    // Later shards are larger and yellower; green ends at 220, within the 8-bit range.
    Disc(im, 8, 8, 3.0 + k * 0.6, 255, 120 + k * 25, 60);
    frames.push_back(std::move(im));
  }
  return frames;
}

std::vector<fixtures::PgkEntry> EffectArchiveEntries() {
  return {Entry(EffectFile(kHitEffect), HitFrames()), Entry(EffectFile(kHealEffect), HealFrames()),
          Entry(EffectFile(kAuraEffect), AuraFrames()), Entry(EffectFile(kMarkEffect), MarkFrames()),
          Entry(EffectFile(kExplosion), ExplosionFrames())};
}

std::vector<fixtures::PgkEntry> SpriteArchiveEntries() {
  return {Entry("y" + std::to_string(kOrbShape) + ".zim", OrbFrames()),
          Entry("y" + std::to_string(kShardShape) + ".zim", ShardFrames())};
}

std::vector<std::vector<std::string>> PositionRows() {
  // Name, blend, frame time, then an offset per direction: the hit and the
  // mark stand a little above the body, the others where they are drawn.
  struct Row {
    int32_t N;
    int Blend, Speed, Dy;
  } rows[] = {{kHitEffect, 10, 6, -36}, {kHealEffect, 0, 8, 0}, {kAuraEffect, 20, 9, -20},
              {kMarkEffect, 0, 10, -80}, {kExplosion, 5, 7, -10}};
  std::vector<std::vector<std::string>> out;
  for (const Row& r : rows) {
    std::vector<std::string> line = {EffectFile(r.N), std::to_string(r.Blend), std::to_string(r.Speed)};
    // Eight pairs of x and y follow the three leading fields, 19 fields in a row. The offset is
    // the same for each direction.
    for (int d = 0; d < 8; ++d) {
      line.push_back("0");
      line.push_back(std::to_string(r.Dy));
    }
    out.push_back(std::move(line));
  }
  return out;
}

// The effect number is a 16-bit word here, while MagicEffectBody sends it as 32 bits; the two
// layouts are not interchangeable.
std::string EffectBody(uint8_t messageId, int32_t id, uint16_t n, uint8_t mode) {
  return Body(messageId).Int(id).Word(n).Byte(mode);
}

std::string MagicEffectBody(int32_t id, int32_t n, uint8_t mode) {
  return Body(kSmMagicEffect).Int(id).Int(n).Byte(mode);
}

// The target goes out both as an id and as a position. The field order and the two zero words are
// part of the layout, so none can be left out without shifting what follows.
std::string MovingMagicBody(int32_t source, int32_t target, uint16_t targetX, uint16_t targetY, uint8_t shape,
                            uint8_t explosion, uint8_t speed, uint8_t kind) {
  return Body(kSmMovingMagic)
      .Int(source)
      .Int(target)
      .Word(targetX)
      .Word(targetY)
      .Word(0)
      .Byte(shape)
      .Byte(explosion)
      .Byte(speed)
      .Word(0)
      .Byte(kind);
}

std::vector<TStep> Round(int round) {
  const demo_people::TPerson& caster = FirstOf(1);
  const demo_people::TPerson& monster = FirstOf(3);
  std::vector<TStep> steps;
  auto add = [&steps](std::string body, uint32_t pause) { steps.push_back({std::move(body), pause}); };
  add(MagicEffectBody(caster.Id, kAuraEffect, 1), 300);
  // Rounds 2, 5, 8 and so on throw shards, with another speed and kind; the others throw the orb.
  const bool scatter = round % 3 == 2;
  add(MovingMagicBody(caster.Id, monster.Id, monster.X, monster.Y, scatter ? kShardShape : kOrbShape, kExplosion,
                      scatter ? 14 : 18, scatter ? 1 : 0),
      900);
  // Pauses of 0 send the hit, the mark and the icon together, 900 ms after the missile was sent.
  add(EffectBody(kSmEffect, monster.Id, kHitEffect, 2), 0);
  add(EffectBody(kSmEffect3, monster.Id, kMarkEffect, 2), 0);
  add(EffectBody(kSmEffect3, monster.Id, uint16_t(kIconOn), 0), 1200);
  add(EffectBody(kSmEffect2, caster.Id, kHealEffect, 1), 1500);
  // The icon goes off 1200 + 1500 = 2700 ms after it came on. With the last pause, a round takes
  // 4900 ms.
  add(EffectBody(kSmEffect3, monster.Id, uint16_t(kIconOff), 0), 1000);
  return steps;
}

void AppendRound(test_server::Script& script, int round) {
  for (const TStep& step : Round(round)) {
    script.Send(step.Body);
    // Steps without a pause are queued back to back.
    if (step.PauseMs) script.Pause(step.PauseMs);
  }
}

}  // namespace demo_effects
