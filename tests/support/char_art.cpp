/*
 * Draws the demo's player and monster sprites in code, packs them into picture libraries, and
 * builds the feature records and message bodies that put them to use. A picture number is split
 * into a direction and a local number, which gives a pose; the painter turns that into palette
 * indexes on a canvas and cuts the result to its content. Players are drawn one layer per library
 * from a common skeleton, so a layer lines up with the others at the same picture number. The
 * number ranges in the pose functions have to agree with the action tables' first pictures.
 */
#include "tests/support/char_art.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "tests/support/image_fixtures.h"
#include "tests/support/test_server.h"

namespace char_art {

namespace {

// ---------------------------------------------------------------- palette
// 1..31 green levels (dye art), then ramps of 16 from dark to light.
enum : uint8_t {
  // Index 0 is left out on purpose: the painter takes it as an unpainted pixel. The greens fill 1
  // to 31, right up to kSkin.
  kGreen = 1,
  kSkin = 32,
  kHair = 48,
  kSteel = 64,
  kWood = 80,
  kSlime = 96,
  kFur = 112,
  kRobe = 128,
  kGold = 144,
  kWhite = 160,
  kEyeDark = 161,
  kRed = 162,
  kShadow = 163,  // pure blue: the shadow key, darkens the ground
  kHairLight = 164,
  // The two late ramps take 165 to 180 and 181 to 196, so a new colour has to start at 197 or it
  // overwrites one of their shades.
  kOgre = 165,   // grey-green hide
  kBristle = 181,
};

// Channels are given as 0 to 31 and scaled by 8, so the largest is 248 and cannot spill into its
// neighbour when shifted. Rgb5(31, 5, 3) gives 248, 40, 24, or 0xF82818.
uint32_t Rgb5(int r, int g, int b) {
  auto c = [](int v) { return uint32_t(std::clamp(v, 0, 31) * 8); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

// The table has 256 entries; those not set below stay black. Each ramp must rise with i, because
// Shade turns more light into a higher index.
std::vector<uint32_t> Palette() {
  std::vector<uint32_t> p(256, 0);
  for (int l = 1; l <= 31; ++l) p[size_t(l)] = Rgb5(0, l, 0);
  for (int i = 0; i < 16; ++i) {
    p[kSkin + i] = Rgb5(14 + i, 9 + i * 3 / 5, 6 + i * 9 / 20);      // warm: r >= g >= b
    p[kHair + i] = Rgb5(3 + i / 2, 3 + i / 3, 6 + i * 2 / 3);         // blue-black, not warm
    p[kSteel + i] = Rgb5(9 + i, 10 + i, 13 + i);
    // Blue stays one above green at every step, so wood fails the r >= g >= b order that the skin
    // ramp keeps.
    p[kWood + i] = Rgb5(9 + i / 2, 6 + i / 3, 7 + i / 3);
    p[kSlime + i] = Rgb5(2 + i / 3, 12 + i, 9 + i * 2 / 3);
    p[kFur + i] = Rgb5(8 + i, 7 + i * 4 / 5, 6 + i * 3 / 5);
    p[kRobe + i] = Rgb5(4 + i / 3, 6 + i / 2, 13 + i);
    p[kGold + i] = Rgb5(18 + i * 3 / 4, 14 + i * 3 / 4, 3 + i / 4);
  }
  p[kWhite] = Rgb5(31, 31, 30);
  p[kEyeDark] = Rgb5(2, 2, 4);
  p[kRed] = Rgb5(31, 5, 3);
  p[kShadow] = Rgb5(0, 0, 31);
  p[kHairLight] = Rgb5(12, 12, 18);
  for (int i = 0; i < 16; ++i) {
    p[size_t(kOgre + i)] = Rgb5(8 + i * 3 / 4, 11 + i * 3 / 4, 7 + i / 2);
    p[size_t(kBristle + i)] = Rgb5(7 + i * 3 / 4, 5 + i / 2, 4 + i / 3);
  }
  return p;
}

// A run of palette indexes from dark to light. With Levels 1 every light value gives Base, which
// is how flat white shapes are painted.
struct TRamp {
  uint8_t Base;
  int Levels;  // 16, or the green's 24 levels from 8 up
};
// The green ramp covers indexes 8 to 31, so shaded cloth does not use the seven darkest greens.
constexpr TRamp kGreenRamp{8, 24}, kSkinRamp{kSkin, 16}, kHairRamp{kHair, 16}, kSteelRamp{kSteel, 16},
    kWoodRamp{kWood, 16}, kSlimeRamp{kSlime, 16}, kFurRamp{kFur, 16}, kRobeRamp{kRobe, 16}, kGoldRamp{kGold, 16},
    kOgreRamp{kOgre, 16}, kBristleRamp{kBristle, 16};

// ---------------------------------------------------------------- painter
// An index canvas with the character's reference point at (kOx, kOy).
constexpr int kW = 80, kH = 104, kOx = 40, kOy = 92;

// A point relative to the character's reference point on the ground. Y grows downward, so heights
// above the feet are negative.
struct TPt {
  double X = 0, Y = 0;
};

// Set Mirror, Fall and Scale before painting, as they are read at each shape and do not change
// pixels already there. Later shapes overwrite earlier ones, so the order of calls is the depth
// order.
class TPainter {
 public:
  // Placement of the figure: mirrored (facing west) and turned by `fall`
  // (0 upright, 1 lying) around the feet.
  bool Mirror = false;
  double Fall = 0;
  double Scale = 1;  // larger kinds drawn on the same skeleton

  TPainter() : px_(size_t(kW) * kH, 0) {}

  // The point is scaled, then mirrored, then turned by up to 1.45 radians, about 83 degrees.
  // Because mirroring comes first, a figure falls to the right of the picture whichever way it
  // faces. With Fall 1, a hip at (0, -30) lands near (33.8, -3.6).
  TPt Place(TPt p) const {
    p.X *= Scale, p.Y *= Scale;
    if (Mirror) p.X = -p.X;
    const double a = Fall * 1.45;
    return {p.X * std::cos(a) - p.Y * std::sin(a) + Fall * 4, p.X * std::sin(a) + p.Y * std::cos(a)};
  }
  // Takes picture offsets that are already placed. The canvas covers x from -40 to 39 and y from
  // -92 to 11, and pixels outside are dropped silently.
  void Put(int x, int y, uint8_t index) {
    x += kOx, y += kOy;
    if (x >= 0 && y >= 0 && x < kW && y < kH) px_[size_t(y) * kW + x] = index;
  }
  void Clear(int x, int y) { Put(x, y, 0); }
  uint8_t Get(int x, int y) const {
    x += kOx, y += kOy;
    return (x >= 0 && y >= 0 && x < kW && y < kH) ? px_[size_t(y) * kW + x] : 0;
  }
  // Light is clamped before it is scaled, so the index cannot leave the ramp. For light 0.5 the
  // skin ramp gives 7.5, rounded to 8, hence index 40.
  static uint8_t Shade(const TRamp& r, double light) {
    const int l = int(std::lround(std::clamp(light, 0.0, 1.0) * (r.Levels - 1)));
    return uint8_t(r.Base + l);
  }
  // A filled ellipse at a placed centre, lit from the upper left.
  void Ellipse(TPt c, double rx, double ry, const TRamp& ramp, const std::function<bool(double, double)>& keep = {}) {
    const TPt p = Place(c);
    rx *= Scale, ry *= Scale;
    // The ellipse is not really rotated: past half a fall its radii are swapped, which stands for
    // a quarter turn. A torso of 7 by 11.5 becomes 11.5 by 7.
    if (Fall > 0.5) std::swap(rx, ry);
    for (int y = int(std::floor(p.Y - ry)); y <= int(std::ceil(p.Y + ry)); ++y)
      for (int x = int(std::floor(p.X - rx)); x <= int(std::ceil(p.X + rx)); ++x) {
        // nx and ny run from -1 to 1 across the ellipse, and d is 1 on its edge. Both radii must
        // be above zero, since they divide here.
        const double nx = (x - p.X) / rx, ny = (y - p.Y) / ry, d = nx * nx + ny * ny;
        if (d > 1.0) continue;
        if (keep && !keep(nx, ny)) continue;
        double light = 0.62 - 0.3 * nx - 0.28 * ny + 0.2 * (1 - d);
        // Dims the outer rim, from about 88 percent of the radius, which reads as an outline.
        if (d > 0.78) light *= 0.72;
        Put(x, y, Shade(ramp, light));
      }
  }
  // A limb: every pixel within r of the placed segment a..b.
  void Capsule(TPt a, TPt b, double r, const TRamp& ramp) {
    const TPt p = Place(a), q = Place(b);
    r *= Scale;
    // The lower bound avoids a division by zero when both ends fall on one point; the limb is then
    // a plain disc.
    const double dx = q.X - p.X, dy = q.Y - p.Y, len2 = std::max(dx * dx + dy * dy, 1e-6);
    for (int y = int(std::floor(std::min(p.Y, q.Y) - r)); y <= int(std::ceil(std::max(p.Y, q.Y) + r)); ++y)
      for (int x = int(std::floor(std::min(p.X, q.X) - r)); x <= int(std::ceil(std::max(p.X, q.X) + r)); ++x) {
        // t is the nearest place along the segment, 0 at a and 1 at b. Clamping it gives the limb
        // its round ends.
        const double t = std::clamp(((x - p.X) * dx + (y - p.Y) * dy) / len2, 0.0, 1.0);
        const double ox = x - (p.X + t * dx), oy = y - (p.Y + t * dy);
        const double d = std::sqrt(ox * ox + oy * oy);
        if (d > r) continue;
        double light = 0.6 - 0.38 * ox / r - 0.2 * oy / r;
        if (d > r * 0.8) light *= 0.75;
        Put(x, y, Shade(ramp, light));
      }
  }
  // Scale moves the dot but does not enlarge it: it stays one pixel, so eyes on a larger figure
  // need no change here.
  void Dot(TPt c, uint8_t index) {
    const TPt p = Place(c);
    Put(int(std::lround(p.X)), int(std::lround(p.Y)), index);
  }
  // The picture cut to its content; a blank picture stays one pixel.
  fixtures::Zim0Picture Picture() const {
    // The bounds start inside out, so the first painted pixel sets all four. If nothing is
    // painted, x1 is still -1, which the blank test below relies on.
    int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (px_[size_t(y) * kW + x]) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0) x0 = y0 = x1 = y1 = 0;
    // The crop's corner is kept relative to the reference point, so layers cut to different sizes
    // still line up. Content from canvas x 30 to 50 gives width 21 and x offset -10.
    fixtures::Zim0Picture pic{x1 - x0 + 1, y1 - y0 + 1, x0 - kOx, y0 - kOy, {}};
    // Rows are padded with zeros to a multiple of 4, so a width of 21 takes 24 bytes. The copy
    // below must step by this stride, not by the width.
    const int stride = (pic.width + 3) / 4 * 4;
    pic.indexes.assign(size_t(stride) * size_t(pic.height), 0);
    for (int y = 0; y < pic.height; ++y)
      for (int x = 0; x < pic.width; ++x) pic.indexes[size_t(y) * stride + x] = px_[size_t(y0 + y) * kW + x0 + x];
    return pic;
  }

 private:
  // Palette indexes row by row, kW to a row; 0 marks a pixel nothing was painted on.
  std::vector<uint8_t> px_;
};

constexpr double kPi = 3.14159265358979;

// ---------------------------------------------------------------- poses
struct TPose {
  // Positive Bob raises the body. Walk swings from -1 to 1, Lean, Fall and Sit run from 0 to 1,
  // and Arm is an angle in radians with 0 hanging straight down. Wave is an angle too, but a
  // negative value means the left arm does not wave.
  double Bob = 0, Walk = 0, Arm = 0, Lean = 0, Fall = 0, Sit = 0, Wave = -1;
};

// The pose of picture `local` of a direction of the players' table.
TPose PlayerPose(int local) {
  // The split points follow DemoPlayerRows: walks start at 8 and 16, hits at 24 and 30, then
  // struck 36, die 40, sit 46, stand up 50 and greet 54. Move an action there and its range here
  // must move too.
  TPose p;
  if (local < 8) {
    p.Bob = std::sin(local * kPi / 2) * 0.8;
  } else if (local < 24) {
    // The walks at 8 and 16 share one cycle. Seven pictures make a full period, so local 18 gives
    // k 2, the same stride as local 10.
    const int k = (local - 8) % 8;
    p.Walk = std::sin(k * 2 * kPi / 7);
    p.Bob = -std::fabs(p.Walk) * 1.2;
  } else if (local < 36) {
    static constexpr double kSwing[6] = {0.5, 1.3, 2.3, 1.2, 0.4, 0.1};
    p.Arm = kSwing[(local - 24) % 6];
  } else if (local < 40) {
    static constexpr double kLean[4] = {0.5, 1, 0.5, 0};
    p.Lean = kLean[local - 36];
  } else if (local < 46) {
    // Pictures 40 to 44 go from upright to lying in quarters; the spare picture 45 is held at 1.
    p.Fall = std::min(1.0, (local - 40) / 4.0);
  } else if (local < 50) {
    // Sitting goes 1/3, 2/3, 1 over pictures 46 to 48. Standing up below starts at 2/3 on picture
    // 50 and reaches 0 on picture 52, so neither action repeats the pose it starts from.
    p.Sit = std::min(1.0, (local - 45) / 3.0);
  } else if (local < 54) {
    p.Sit = std::max(0.0, 1.0 - (local - 49) / 3.0);
  } else {
    p.Wave = 2.4 + 0.35 * std::sin((local - 54) * kPi / 2);
  }
  return p;
}

enum class TView { Front, Back, Side };
// Directions count clockwise from 0 at north. The diagonals have no view of their own: 3 and 5
// share the front view with south, 1 and 7 the back view with north.
TView ViewOf(int dir) { return (dir >= 3 && dir <= 5) ? TView::Front : (dir == 2 || dir == 6) ? TView::Side : TView::Back; }

// The skeleton of a player in a pose, before placement.
struct TFigure {
  TPt FootL, FootR, KneeL, KneeR, HipL, HipR, Torso, ShoulderL, ShoulderR, ElbowL, ElbowR, HandL, HandR, Neck, Head;
  // Kept beside the joints because the weapon layers need the arm's angle, not just the hand's
  // place.
  double ArmAngle = 0;
};

// Turns a pose into joint positions with the feet near Y 0. It knows nothing of layers or
// mirroring, so every layer drawn from the same pose and view gets identical joints.
TFigure Skeleton(const TPose& p, TView view, bool female) {
  TFigure f;
  const double s = female ? 0.93 : 1.0;
  // In a side view this is 1, which cancels the left and right spread of the hips and narrows the
  // shoulders from 7.5 to 2.25.
  const double side = view == TView::Side ? 1 : 0;
  const double sitDrop = p.Sit * 13;
  const double up = -p.Bob;
  auto y = [&](double v) { return v * s; };
  // Past half way the legs switch to a folded shape. Up to there the standing legs are kept and
  // only the knees sink with the hips.
  if (p.Sit > 0.5) {
    f.FootL = {-7 + side * 9, -1}, f.FootR = {7 + side * 11, -1};
    f.KneeL = {-7 + side * 8, y(-8)}, f.KneeR = {7 + side * 9, y(-8)};
  } else {
    // A stride shows as feet moving apart from the side, but as one lifted foot from the front or
    // back: the left while Walk is positive, the right while it is negative.
    const double swing = view == TView::Side ? 6 * p.Walk : 0;
    const double liftL = view == TView::Side ? 0 : 3 * std::max(0.0, p.Walk);
    const double liftR = view == TView::Side ? 0 : 3 * std::max(0.0, -p.Walk);
    f.FootL = {-4 * (1 - side) + swing, -liftL};
    f.FootR = {4 * (1 - side) - swing, -liftR};
    f.KneeL = {f.FootL.X * 0.8, y(-15) - liftL - sitDrop * 0.4};
    f.KneeR = {f.FootR.X * 0.8, y(-15) - liftR - sitDrop * 0.4};
  }
  // A standing man's hips are at -30 and a fully seated one's at -17. Torso, shoulders, neck and
  // head all hang on this value, so they sink or bob together.
  const double hipY = y(-30) + sitDrop + up, lean = -3 * p.Lean;
  f.HipL = {-4 * (1 - side) + lean * 0.3, hipY};
  f.HipR = {4 * (1 - side) + lean * 0.3, hipY};
  f.Torso = {lean * 0.6, hipY - y(11)};
  f.ShoulderL = {-7.5 * (1 - side * 0.7) + lean, hipY - y(19)};
  f.ShoulderR = {7.5 * (1 - side * 0.7) + lean, hipY - y(19)};
  f.Neck = {lean, hipY - y(23)};
  f.Head = {lean * 1.2 + side * 0.5, hipY - y(30)};
  const double armSwing = view == TView::Side ? -5 * p.Walk : 0;
  f.ArmAngle = p.Arm;
  const double a = p.Arm;
  // The arm is 16 long and swings from straight down through forward to up. At angle 2.3 the hand
  // is about 11.9 ahead of the shoulder and 10.7 above it.
  f.HandR = {f.ShoulderR.X + 16 * s * std::sin(a) + armSwing * 0.2, f.ShoulderR.Y + 16 * s * std::cos(a)};
  f.HandL = {f.ShoulderL.X - 1.5 - armSwing, f.ShoulderL.Y + 16 * s};
  // Replaces the resting left hand, so this must come before the elbows, which are set from the
  // final hand positions.
  if (p.Wave >= 0) f.HandL = {f.ShoulderL.X - 16 * s * std::sin(p.Wave), f.ShoulderL.Y + 16 * s * std::cos(p.Wave)};
  f.ElbowL = {(f.ShoulderL.X + f.HandL.X) / 2 - 1, (f.ShoulderL.Y + f.HandL.Y) / 2};
  f.ElbowR = {(f.ShoulderR.X + f.HandR.X) / 2 + 1, (f.ShoulderR.Y + f.HandR.Y) / 2};
  return f;
}

enum class TLayer { Body, Tunic, Trousers, Hair, Hood, Sword, Spear, Shadow, Coat };

// Paints one layer and nothing under it, so each layer's picture holds only its own pixels. The
// skin ramp is a parameter so that the ogre can use the body layer in its own colour.
void PaintLayer(TPainter& pt, TLayer layer, const TFigure& f, TView view, bool female,
                const TRamp& skin = kSkinRamp) {
  const bool front = view == TView::Front, back = view == TView::Back;
  switch (layer) {
    case TLayer::Body:
      pt.Capsule(f.HipL, f.KneeL, 2.6, skin);
      pt.Capsule(f.KneeL, f.FootL, 2.3, skin);
      pt.Capsule(f.HipR, f.KneeR, 2.6, skin);
      pt.Capsule(f.KneeR, f.FootR, 2.3, skin);
      pt.Ellipse(f.Torso, female ? 6.2 : 7, 11.5, skin);
      pt.Capsule(f.ShoulderL, f.ElbowL, 2.1, skin);
      pt.Capsule(f.ElbowL, f.HandL, 1.9, skin);
      pt.Capsule(f.ShoulderR, f.ElbowR, 2.1, skin);
      pt.Capsule(f.ElbowR, f.HandR, 1.9, skin);
      pt.Capsule(f.Neck, {f.Neck.X, f.Neck.Y - 3}, 2.2, skin);
      pt.Ellipse(f.Head, 6.2, 7, skin);
      // Eyes and mouth come last, on top of the head. From behind, neither branch runs and the
      // head stays plain.
      if (front) {
        pt.Dot({f.Head.X - 2.5, f.Head.Y}, kEyeDark);
        pt.Dot({f.Head.X + 2.5, f.Head.Y}, kEyeDark);
        pt.Dot({f.Head.X, f.Head.Y + 3.5}, uint8_t(kSkin + 2));
        pt.Dot({f.Head.X + 1, f.Head.Y + 3.5}, uint8_t(kSkin + 2));
      } else if (view == TView::Side) {
        pt.Dot({f.Head.X + 3.5, f.Head.Y}, kEyeDark);
      }
      break;
    case TLayer::Tunic:
      pt.Ellipse({f.Torso.X, f.Torso.Y + 1}, female ? 7.2 : 8.2, female ? 15 : 12.8, kGreenRamp);
      pt.Capsule(f.ShoulderL, f.ElbowL, 2.9, kGreenRamp);
      pt.Capsule(f.ShoulderR, f.ElbowR, 2.9, kGreenRamp);
      // A belt: the darkest green, dyed like the rest.
      for (int x = -7; x <= 7; ++x) pt.Dot({f.Torso.X + x, f.Torso.Y + 7}, uint8_t(kGreen + 9));
      break;
    case TLayer::Trousers:
      pt.Ellipse({(f.HipL.X + f.HipR.X) / 2, f.HipL.Y}, 7, 4, kGreenRamp);
      pt.Capsule(f.HipL, f.KneeL, 3.2, kGreenRamp);
      // The legs of the trousers end 2 above the feet, which leaves the feet of the body layer
      // visible.
      pt.Capsule(f.KneeL, {f.FootL.X, f.FootL.Y - 2}, 2.9, kGreenRamp);
      pt.Capsule(f.HipR, f.KneeR, 3.2, kGreenRamp);
      pt.Capsule(f.KneeR, {f.FootR.X, f.FootR.Y - 2}, 2.9, kGreenRamp);
      break;
    case TLayer::Hair: {
      const TPt h = f.Head;
      // Long hair falls behind the shoulders. From the front its middle is left out so that it
      // does not cover the face.
      if (female) pt.Ellipse({h.X - (view == TView::Side ? 2 : 0), h.Y + 6}, 7, 9.5, kHairRamp,
                             [&](double nx, double) { return !front || std::fabs(nx) > 0.62; });
      pt.Ellipse({h.X, h.Y - 2}, 7, 6.2, kHairRamp, [&](double nx, double ny) {
        if (back) return true;
        if (view == TView::Side) return ny < -0.1 || nx < -0.1;
        return ny < -0.15 || std::fabs(nx) > 0.8;
      });
      pt.Dot({h.X - 2, h.Y - 6}, kHairLight);
      pt.Dot({h.X - 1, h.Y - 6}, kHairLight);
      break;
    }
    case TLayer::Hood: {
      const TPt h = f.Head;
      pt.Ellipse({h.X, h.Y + 9}, 10.5, 4.5, kGreenRamp, [](double, double ny) { return ny < 0.2; });  // the cape
      pt.Ellipse({h.X, h.Y - 1}, 8.6, 9.4, kGreenRamp, [&](double nx, double ny) {
        if (back) return true;
        if (view == TView::Side) return !(nx > 0.15 && ny > -0.45 && ny < 0.6);
        return !(std::fabs(nx) < 0.62 && ny > -0.5 && ny < 0.72);  // the face stays open
      });
      pt.Dot({h.X, h.Y - 10}, uint8_t(kGreen + 10));
      break;
    }
    case TLayer::Sword: {
      // Angle 0 points down here, as for the arm, so the blade follows the swing and is held 0.45
      // radians ahead of it.
      const double a = f.ArmAngle + 0.45;
      const TPt hand = f.HandR, dir{std::sin(a), std::cos(a)};
      // Held point down at rest, raised with the arm.
      const TPt tip{hand.X + dir.X * 24, hand.Y + dir.Y * 24};
      pt.Capsule({hand.X + dir.X * 3, hand.Y + dir.Y * 3}, tip, 1.4, kSteelRamp);
      // The guard runs at right angles to the blade, 3.5 to each side of the hand; (dir.Y, -dir.X)
      // is dir turned a quarter.
      pt.Capsule({hand.X + dir.Y * 3.5, hand.Y - dir.X * 3.5}, {hand.X - dir.Y * 3.5, hand.Y + dir.X * 3.5}, 1.0,
                 kGoldRamp);
      pt.Capsule(hand, {hand.X - dir.X * 3, hand.Y - dir.Y * 3}, 1.1, kWoodRamp);
      break;
    }
    case TLayer::Spear: {
      // The minus before the cosine makes angle 0 point up, so the spear stands upright at rest
      // and tips forward as the arm rises.
      const double b = f.ArmAngle * 0.9;
      const TPt hand = f.HandR, dir{std::sin(b), -std::cos(b)};
      const TPt top{hand.X + dir.X * 44, hand.Y + dir.Y * 44};
      pt.Capsule({hand.X - dir.X * 14, hand.Y - dir.Y * 14}, top, 1.0, kWoodRamp);
      // The head is nine short bars across the shaft, whose half width shrinks from about 2.8 to
      // 0.3 and so forms a point.
      for (int k = 0; k < 9; ++k) {
        const double w = (9 - k) / 3.2;
        const TPt c{top.X + dir.X * k, top.Y + dir.Y * k};
        pt.Capsule({c.X - dir.Y * w, c.Y + dir.X * w}, {c.X + dir.Y * w, c.Y - dir.X * w}, 0.6, kSteelRamp);
      }
      break;
    }
    case TLayer::Coat:
      // A long coat over the tunic: full sleeves and skirts to the knees.
      pt.Ellipse({f.Torso.X, f.Torso.Y + 4}, 8.8, 15.5, kGreenRamp,
                 [&](double nx, double ny) { return !front || std::fabs(nx) > 0.28 || ny < -0.55; });
      pt.Capsule(f.ShoulderL, f.ElbowL, 3.1, kGreenRamp);
      // The sleeve stops half way down the forearm.
      pt.Capsule(f.ElbowL, {(f.ElbowL.X + f.HandL.X) / 2, (f.ElbowL.Y + f.HandL.Y) / 2}, 2.7, kGreenRamp);
      pt.Capsule(f.ShoulderR, f.ElbowR, 3.1, kGreenRamp);
      pt.Capsule(f.ElbowR, {(f.ElbowR.X + f.HandR.X) / 2, (f.ElbowR.Y + f.HandR.Y) / 2}, 2.7, kGreenRamp);
      break;
    case TLayer::Shadow:
      // Nothing to paint from the skeleton: PlayerPicture draws the shadow itself and returns
      // before it gets here.
      break;
  }
}

fixtures::Zim0Picture PlayerPicture(TLayer layer, int image, bool female) {
  // Each direction has 64 pictures. Image 162 is direction 2, a side view, and local 34, the fifth
  // picture of the second hit, with the arm at 0.4.
  const int dir = (image / 64) % 8, local = image % 64;
  const TPose pose = PlayerPose(local);
  const TView view = ViewOf(dir);
  TPainter pt;
  if (layer == TLayer::Shadow) {
    // The ground shadow does not fall with the body; it stretches.
    const double w = 11 + pose.Fall * 12;
    // The shadow is put straight on the canvas, without mirroring or turning. Upright it is 23
    // wide and 7 high; lying it widens and moves 14 to the right, to where the body has fallen.
    for (int y = -4; y <= 4; ++y)
      for (int x = -int(w) - 1; x <= int(w) + 1; ++x)
        if (double(x) * x / (w * w) + double(y) * y / 12.0 <= 1.0) pt.Put(x + int(pose.Fall * 14), y, kShadow);
    return pt.Picture();
  }
  // Only the east side is modelled, and the three western directions are its mirror image.
  pt.Mirror = dir == 6 || dir == 7 || dir == 5;
  pt.Fall = pose.Fall;
  PaintLayer(pt, layer, Skeleton(pose, view, female), view, female);
  return pt.Picture();
}

// ---------------------------------------------------------------- monsters
// Picture `local` of a direction of the monsters' table: stand, turn, walk,
// hit, struck, die.
struct TMonsterPose {
  double Bob = 0, Walk = 0, Lunge = 0, Flinch = 0, Fall = 0;
};
// The ranges follow DemoMonsterRows, with walk from 8, hit 16, struck 22 and die 26. A lunge
// starts and ends at 0 and peaks near 0.95 on pictures 18 and 19.
TMonsterPose MonsterPose(int local) {
  TMonsterPose p;
  if (local < 8) p.Bob = std::sin(local * kPi / 2);
  else if (local < 16) p.Walk = std::sin((local - 8) * 2 * kPi / 7);
  else if (local < 22) p.Lunge = std::sin((local - 16) * kPi / 5);
  else if (local < 26) p.Flinch = local < 25 ? 1 : 0.4;
  else p.Fall = std::min(1.0, (local - 26) / 4.0);
  return p;
}

fixtures::Zim0Picture SlimePicture(int image, bool overlay) {
  const int dir = (image / 32) % 8;
  const TMonsterPose p = MonsterPose(image % 32);
  TPainter pt;
  const double squash = 2.2 * p.Walk + p.Bob * 0.8 - 2 * p.Flinch;
  // Squash trades height for width. The floor of 3 keeps the fallen slime a flat puddle, 18 by 3
  // in radii, and keeps the ellipse's division valid.
  const double rx = 12 + squash * 0.6 + p.Lunge * 3 + p.Fall * 6, ry = std::max(3.0, 10 - squash * 0.6 - p.Fall * 7);
  const double face = (dir >= 1 && dir <= 3) ? 4 : (dir >= 5 && dir <= 7) ? -4 : 0;
  // The centre sits one radius above the ground, so the slime's underside stays at Y 0 however
  // flat it gets.
  const TPt c{face * p.Lunge * 0.8, -ry};
  if (!overlay) {
    pt.Ellipse(c, rx, ry, kSlimeRamp);
    pt.Dot({c.X - rx * 0.4, c.Y - ry * 0.5}, kWhite);
    pt.Dot({c.X - rx * 0.4 + 1, c.Y - ry * 0.5}, kWhite);
    return pt.Picture();
  }
  // A blank picture is returned rather than none, so that overlay numbers keep matching the
  // body's.
  if (dir == 0 || dir == 1 || dir == 7 || p.Fall >= 1) return pt.Picture();  // facing away, or gone: no eyes
  for (int e = -1; e <= 1; e += 2) {
    const TPt eye{c.X + face + e * 4, c.Y - ry * 0.25};
    pt.Ellipse(eye, 1.8, 2.4, TRamp{kWhite, 1});
    pt.Dot({eye.X + face * 0.2, eye.Y + 0.5}, kEyeDark);
  }
  return pt.Picture();
}

fixtures::Zim0Picture WolfPicture(int image, bool overlay, bool boar) {
  const int dir = (image / 32) % 8;
  const TMonsterPose p = MonsterPose(image % 32);
  TPainter pt;
  pt.Mirror = dir >= 4;  // a side view, facing east or west
  pt.Fall = p.Fall;
  const double lunge = p.Lunge * 5 - p.Flinch * 3, bob = p.Bob * 0.6;
  // A boar: squatter and lower, its head carried low, with tusks.
  const TRamp& hide = boar ? kBristleRamp : kFurRamp;
  // Both the body and the overlay are built from this head position, so the red eyes land on the
  // head in every pose.
  const TPt body{lunge * 0.5, (boar ? -12 : -15) + bob}, head{(boar ? 14 : 13) + lunge, (boar ? -12 : -21) + bob};
  if (overlay) {
    if (p.Fall >= 1) return pt.Picture();
    pt.Dot({head.X + 2, head.Y - 1}, kRed);
    pt.Dot({head.X + 3, head.Y - 1}, kRed);
    pt.Dot({head.X + 2, head.Y - 2}, kRed);
    return pt.Picture();
  }
  const double s = 4 * p.Walk;
  if (boar) pt.Capsule({body.X - 13, body.Y - 3}, {body.X - 16, body.Y - 1}, 1.0, hide);
  else pt.Capsule({body.X - 12, body.Y - 2}, {body.X - 19, body.Y - 7 - 2 * p.Bob}, 2.2, hide);  // the tail
  for (double lx : {-8.0, 8.0})
    for (int side = -1; side <= 1; side += 2) {
      // The two legs at each end swing in opposite directions and cross when Walk passes 0.
      const double swing = side * s;
      pt.Capsule({body.X + lx, body.Y + 3}, {body.X + lx + swing, -1}, boar ? 2.4 : 2.0, hide);
    }
  pt.Ellipse(body, boar ? 15 : 14, boar ? 8.5 : 7, hide);
  if (boar)
    for (int x = -10; x <= 8; x += 3) pt.Capsule({body.X + x, body.Y - 8}, {body.X + x - 1, body.Y - 10}, 0.8, hide);
  pt.Ellipse(head, boar ? 6.5 : 6, boar ? 6 : 5.5, hide);
  pt.Ellipse({head.X + 5, head.Y + 2 + p.Lunge}, 4, boar ? 3 : 2.4, hide);  // the snout
  pt.Capsule({head.X - 2, head.Y - 4}, {head.X - 1, head.Y - (boar ? 7 : 9)}, 1.3, hide);
  pt.Capsule({head.X + 1.5, head.Y - 4}, {head.X + 2.5, head.Y - (boar ? 7 : 9)}, 1.3, hide);
  pt.Dot({head.X + 8.5, head.Y + 1.5}, kEyeDark);
  if (boar) {
    pt.Dot({head.X + 7, head.Y + 4}, kWhite);
    pt.Dot({head.X + 8, head.Y + 3}, kWhite);
  } else if (p.Lunge > 0.3) {
    pt.Dot({head.X + 7, head.Y + 4}, kWhite);
  }
  return pt.Picture();
}

// The ogre: the players' skeleton half as large again, grey-green, with a
// loincloth and a club, on the monsters' table.
fixtures::Zim0Picture OgrePicture(int image) {
  const int dir = (image / 32) % 8;
  const TMonsterPose m = MonsterPose(image % 32);
  TPose p;
  // Maps the monster's pose onto a player's: the lunge becomes the arm swing that carries the
  // club. Sit and Wave keep their defaults, so the ogre neither sits nor waves.
  p.Bob = m.Bob, p.Walk = m.Walk, p.Arm = m.Lunge * 2.3, p.Lean = m.Flinch, p.Fall = m.Fall;
  const TView view = ViewOf(dir);
  TPainter pt;
  // At rest the head's top is about 90 above the ground, and the canvas has 92 rows there, so a
  // larger scale would be cut off.
  pt.Scale = 1.35;
  pt.Mirror = dir == 5 || dir == 6 || dir == 7;
  pt.Fall = p.Fall;
  const TFigure f = Skeleton(p, view, false);
  PaintLayer(pt, TLayer::Body, f, view, false, kOgreRamp);
  pt.Ellipse({(f.HipL.X + f.HipR.X) / 2, f.HipL.Y + 2}, 7.5, 5, kFurRamp);
  const double a = f.ArmAngle + 0.6;
  pt.Capsule(f.HandR, {f.HandR.X + std::sin(a) * 16, f.HandR.Y + std::cos(a) * 16}, 2.6, kWoodRamp);
  return pt.Picture();
}

fixtures::Zim0Picture ElderPicture(int image) {
  const int dir = (image / 32) % 8;
  // Only Bob is used, so the elder stands still in the walk, hit, struck and die pictures.
  const TMonsterPose p = MonsterPose(image % 32);
  TPainter pt;
  pt.Mirror = dir >= 5;
  const double bob = p.Bob * 0.5;
  pt.Capsule({11, 1}, {11, -50 + bob}, 1.2, kWoodRamp);  // the staff
  pt.Ellipse({11, -52 + bob}, 2.5, 2.5, kGoldRamp);
  pt.Ellipse({0, -19 + bob}, 10, 19, kRobeRamp, [](double, double ny) { return ny > -0.95; });
  for (int x = -9; x <= 9; ++x) pt.Dot({double(x), -1.5}, uint8_t(kGold + 10));
  pt.Capsule({7, -30 + bob}, {11, -24 + bob}, 2.4, kRobeRamp);  // the arm to the staff
  pt.Ellipse({11, -24 + bob}, 2, 2, kSkinRamp);
  pt.Ellipse({0, -42 + bob}, 6, 6.8, kSkinRamp);
  if (dir >= 2 && dir <= 6) {
    pt.Ellipse({0, -36 + bob}, 4.2, 5.5, TRamp{kWhite, 1});  // the beard
    pt.Dot({-2, -43 + bob}, kEyeDark);
    pt.Dot({2, -43 + bob}, kEyeDark);
  }
  pt.Ellipse({0, -47 + bob}, 6.5, 3, TRamp{kWhite, 1}, [](double, double ny) { return ny < 0.3; });
  return pt.Picture();
}

// Builds pictures first to first + count - 1; the library itself counts them from 0. The palette
// is made once and used by every library.
std::vector<uint8_t> Library(int first, int count, const std::function<fixtures::Zim0Picture(int)>& picture) {
  static const std::vector<uint32_t> palette = Palette();
  std::vector<fixtures::Zim0Picture> pics;
  pics.reserve(size_t(count));
  for (int i = 0; i < count; ++i) pics.push_back(picture(first + i));
  return fixtures::WriteZim0(palette, pics);
}

}  // namespace

std::vector<fixtures::PgkEntry> SpriteArchiveEntries() {
  std::vector<fixtures::PgkEntry> out;
  struct TLayerLib {
    char Male, Female;
    uint8_t Shape;
    TLayer Layer;
  };
  const TLayerLib layers[] = {
      {'a', 'n', kBodyShape, TLayer::Body},    {'b', 'o', kTunicShape, TLayer::Tunic},
      {'c', 'p', kTrousersShape, TLayer::Trousers}, {'d', 'q', kHairShape, TLayer::Hair},
      {'g', 't', kHoodShape, TLayer::Hood},    {'j', 'w', kSwordShape, TLayer::Sword},
      {'j', 'w', kSpearShape, TLayer::Spear},  {'0', '1', kBodyShape, TLayer::Shadow},
  };
  // The players' table runs to picture 511: animation 0 holds 0..499 and
  // animation 1 the last twelve.
  for (bool female : {false, true})
    for (const TLayerLib& l : layers)
      for (int animation : {0, 1}) {
        const std::string name =
            std::string(1, female ? l.Female : l.Male) + std::to_string(l.Shape) + std::to_string(animation) + ".zim";
        // Eight directions of 64 pictures make 512, so the second library holds 500 to 511.
        // Picture 500 is direction 7, local 52.
        const int first = animation * 500, count = animation == 0 ? 500 : 12;
        // The lambda captures loop variables by reference, which holds because Library calls it
        // before returning and keeps no copy.
        out.push_back({name, Library(first, count, [&](int image) { return PlayerPicture(l.Layer, image, female); })});
      }
  // The demo world's own character wears shape 1 on layers 1, 2 and 6:
  // its hair, a tunic and a long coat.
  const TLayerLib ownLayers[] = {
      {'b', 'o', 1, TLayer::Hair}, {'c', 'p', 1, TLayer::Tunic}, {'g', 't', 1, TLayer::Coat}};
  // Only the male letter is used, so no female libraries are made for these three layers.
  for (const TLayerLib& l : ownLayers)
    for (int animation : {0, 1}) {
      const std::string name = std::string(1, l.Male) + std::to_string(l.Shape) + std::to_string(animation) + ".zim";
      const int first = animation * 500, count = animation == 0 ? 500 : 12;
      out.push_back({name, Library(first, count, [&](int image) { return PlayerPicture(l.Layer, image, false); })});
    }
  // The bare body of shape 0, which characters known only by their
  // compact record show, and which the skin-colour table reads.
  for (bool female : {false, true})
    for (int animation : {0, 1}) {
      const std::string name = std::string(female ? "n0" : "a0") + std::to_string(animation) + ".zim";
      const int first = animation * 500, count = animation == 0 ? 500 : 12;
      out.push_back({name, Library(first, count, [&](int image) { return PlayerPicture(TLayer::Body, image, female); })});
    }
  auto monster = [&](uint16_t sprite, const std::function<fixtures::Zim0Picture(int)>& picture) {
    out.push_back({"z" + std::to_string(sprite) + ".zim", Library(0, 256, picture)});
  };
  // An overlay uses the same 256 numbers as its body, eight directions of 32, so equal numbers
  // show the same pose.
  auto overlay = [&](uint16_t sprite, const std::function<fixtures::Zim0Picture(int)>& picture) {
    out.push_back({"z" + std::to_string(sprite) + "m.zim", Library(0, 256, picture)});
  };
  monster(kWolfSprite, [](int i) { return WolfPicture(i, false, false); });
  overlay(kWolfSprite, [](int i) { return WolfPicture(i, true, false); });
  monster(kBoarSprite, [](int i) { return WolfPicture(i, false, true); });
  overlay(kBoarSprite, [](int i) { return WolfPicture(i, true, true); });
  // The ogre and the elder have their faces painted into the body picture and get no overlay
  // library.
  monster(kOgreSprite, [](int i) { return OgrePicture(i); });
  monster(kSlimeSprite, [](int i) { return SlimePicture(i, false); });
  overlay(kSlimeSprite, [](int i) { return SlimePicture(i, true); });
  monster(kElderSprite, [](int i) { return ElderPicture(i); });
  return out;
}

TCharFeature PlayerFeature(bool female, uint8_t tunicDye, uint8_t trousersDye, bool hood, bool spear) {
  // Zeroed first, so layers and fields not set here stay 0. The hood takes the tunic's dye, and
  // slot 9 holds a weapon in either case.
  TCharFeature f{};
  f.Race = 1;
  f.SexFlag = female ? 1 : 0;
  f.Layers[0] = {kBodyShape, 9};  // bare skin: drawn plain, with the skin tone
  f.Layers[1] = {kTunicShape, tunicDye};
  f.Layers[2] = {kTrousersShape, trousersDye};
  f.Layers[3] = {kHairShape, 0};
  if (hood) f.Layers[6] = {kHoodShape, tunicDye};
  f.Layers[9] = {spear ? kSpearShape : kSwordShape, 0};
  return f;
}

TCharFeature GlowingPlayerFeature() {
  TCharFeature f = PlayerFeature(false, 12, 11, true, true);
  // 49152 sets the top two bits of a 16-bit value, 3 fills the lowest three bits and 2 the next
  // three, 49171 in all.
  f.GlowColors = 49152 + 3 + (2 << 3);  // red weapon glow, orange outline
  return f;
}

TCharFeature TitledPlayerFeature() {
  TCharFeature f = PlayerFeature(true, 29, 14, false, false);
  f.Title = 9;
  return f;
}

TCharFeature MonsterFeature(uint16_t sprite) {
  TCharFeature f{};
  f.Race = 3;
  // Selects the monsters' table, written as 1.zmd, whose picture numbers MonsterPose follows.
  f.ActionTable = 1;
  f.MonsterSprite = sprite;
  return f;
}

TCharFeature NpcFeature() {
  TCharFeature f = MonsterFeature(kElderSprite);
  f.Race = 4;
  return f;
}

std::string ChangeFeatureBody(int32_t id, const TCharFeature& feature) {
  std::string raw(sizeof feature, '\0');
  // The record is sent as its bytes in memory, so the struct has to stay plain data, and a change
  // to its layout changes the message.
  std::memcpy(raw.data(), &feature, sizeof feature);
  return test_server::Body(kSmChangeFeature).Int(id).Raw(raw);
}

std::vector<std::string> DressingBodies(int32_t glowingId, int32_t titledId, int32_t dressedId) {
  return {ChangeFeatureBody(glowingId, GlowingPlayerFeature()), ChangeFeatureBody(titledId, TitledPlayerFeature()),
          RedyeBody(dressedId, 0)};
}

std::string RedyeBody(int32_t dressedId, int round) {
  static constexpr uint8_t kTunics[6] = {13, 29, 7, 28, 14, 5};
  static constexpr uint8_t kTrousers[6] = {11, 3, 20, 6, 27, 10};
  // Brings any round into 0 to 5, negative ones too: -1 gives 5 and 7 gives 1. Odd entries wear
  // the hood, so round 7 has tunic dye 29, trousers dye 3 and a hood.
  const int k = ((round % 6) + 6) % 6;
  return ChangeFeatureBody(dressedId, PlayerFeature(false, kTunics[k], kTrousers[k], k % 2 == 1, false));
}

}  // namespace char_art
