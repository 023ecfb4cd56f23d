// The character picture on small one-colour sprite layers written loose
// into a scratch program folder: which layer wins at a point for each layer
// order, the hood over the hair, lift, dyes, skin tone, edge tints, outlines
// and glows on a fake tick, the skipped recomposition, and what goes around
// the picture (marker, bars, boss bar, icons, monsters, overlays).
#include "world/char_picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "shell/person_bat.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "world/back_screen.h"
#include "shell/area_effects.h"
#include "world/char_class.h"
#include "world/image_lib_file_list.h"
#include "world/item_dye.h"
#include "world/skin_tone.h"
#include "world/zim_class.h"

namespace {

TKwImage Solid(int32_t w, int32_t h, uint16_t colour, int32_t px, int32_t py) {
  TKwImage im;
  im.SetExactSize(w, h);
  im.Clear(colour);
  im.Px = px;
  im.Py = py;
  return im;
}

const uint16_t kBody = KwRGB(20, 4, 24);    // not warm, not dye art
const uint16_t kWeapon = KwRGB(2, 6, 28);
const uint16_t kHair = KwRGB(16, 8, 24);
const uint16_t kHood = KwRGB(12, 2, 20);
const uint16_t kGreen20 = KwRGB(0, 20, 0);  // dye art: pure green, level 20
const uint16_t kWarm = KwRGB(20, 14, 10);

// Canvas coordinates (origin (80, 80) at the character's reference point) of
// the layers below: the body covers x 70..89, y 40..79.
TKwImage Body(uint16_t colour = kBody) { return Solid(20, 40, colour, -10, -40); }

class CharPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSprite_ = SpritePgk;
    SpritePgk = nullptr;
    savedEftW_ = EftWPgk;
    EftWPgk = nullptr;
    savedScreen_ = BackScreen;
    BackScreen = &screen_;
    savedBat_ = PersonBat;
    PersonBat = nullptr;
    savedTick_ = GameTick;
    GameTick = 0;
    std::filesystem::create_directories(folder_.File("sprite"));
    ResetSkinColorTable();
    ResetTimedStatusIcons();
    SetCharacterOutline(true);
  }
  void TearDown() override {
    SpritePgk = savedSprite_;
    EftWPgk = savedEftW_;
    BackScreen = savedScreen_;
    PersonBat = savedBat_;
    GameTick = savedTick_;
    CharPictureEntries = TCharPictureEntries{};
    AreaEffects = {};
    SetCharacterOutline(true);
    ResetSkinColorTable();
    ResetTimedStatusIcons();
  }
  void Lib(const std::string& name, const std::vector<TKwImage>& images) const {
    fixtures::WriteBytes(folder_.File("sprite/" + name), fixtures::WriteZim1(images));
  }
  // A player facing `direction` with a body of shape 1 ("a10.zim").
  static TCharPaintValues Player(int32_t direction = 2) {
    TCharPaintValues c;
    c.Id = 77;
    c.Feature.Race = 1;
    c.Feature.Layers[0].Shape = 1;
    c.Direction = direction;
    c.PixelX = 400;
    c.PixelY = 300;
    return c;
  }
  // The composed picture's pixel at canvas (x, y); 0 outside.
  static uint16_t At(const TKwImage& im, int32_t x, int32_t y) { return im.GetPixel(x - im.Px, y - im.Py); }
  // The back buffer at canvas (x, y) of a character painted at (400, 300):
  // the camera leaves world and screen pixels equal.
  uint16_t Screen(int32_t x, int32_t y) const { return screen_.BackBuffer.GetPixel(400 - 80 + x, 300 - 80 + y); }

  test_support::ScratchProgramFolder folder_{"charpic"};
  TBackScreen screen_;
  TImageLibFileList sprites_{".\\sprite\\", "sprite", true};
  Tfilepgk* savedSprite_ = nullptr;
  Tfilepgk* savedEftW_ = nullptr;
  TBackScreen* savedScreen_ = nullptr;
  TPersonBat* savedBat_ = nullptr;
  int32_t savedTick_ = 0;
};

TEST(CharPictureNames, LibraryNamesFollowLayerSexAndAnimation) {
  TCharFeature f{};
  f.Layers[0].Shape = 12;
  f.Layers[6].Shape = 250;
  f.Layers[9].Shape = 31;
  struct Case {
    uint8_t sex;
    int32_t layer, animation;
    const char* name;
  };
  const Case cases[] = {
      {0, 0, 3, "a123.zim"},  {1, 0, 3, "n123.zim"},     {0, 6, 0, "g2500.zim"}, {1, 6, 0, "t2500.zim"},
      {0, 9, 17, "j3117.zim"}, {1, 9, 17, "w3117.zim"},  {0, 10, 4, "0124.zim"}, {1, 10, 4, "1124.zim"},
  };
  for (const Case& c : cases) {
    f.SexFlag = c.sex;
    EXPECT_EQ(CharLayerLibName(f, c.layer, c.animation), c.name) << c.layer;
  }
  f.SexFlag = 0;
  f.Layers[5].Shape = 2;
  f.Layers[8].Shape = 4;
  EXPECT_EQ(CharLayerLibName(f, 5, 1), "f21.zim");
  EXPECT_EQ(CharLayerLibName(f, 8, 1), "i41.zim");
  f.SexFlag = 1;
  EXPECT_EQ(CharLayerLibName(f, 5, 1), "s21.zim");
  EXPECT_EQ(CharLayerLibName(f, 8, 1), "v41.zim");
  EXPECT_EQ(MonsterLibName(7, false), "z7.zim");
  EXPECT_EQ(MonsterLibName(7, true), "z7m.zim");
}

TEST(CharPictureNames, WeaponOverlayCodes) {
  struct Case {
    uint16_t code;
    int32_t kind, value;
  };
  const Case cases[] = {{0, 1, 0}, {99, 1, 99}, {100, 2, 0}, {150, 2, 50}, {199, 2, 99}, {200, 0, 0},
                        {299, 0, 0}, {300, 2, 0}, {350, 2, 50}, {399, 2, 99}, {400, 0, 0}, {65533, 0, 0}};
  for (const Case& c : cases) {
    const TWeaponOverlay ov = WeaponOverlayOf(c.code);
    EXPECT_EQ(ov.Kind, c.kind) << c.code;
    if (c.kind) EXPECT_EQ(ov.Value, c.value) << c.code;
  }
  EXPECT_EQ(WeaponOverlayLibName(2, 50, 3), "_2503.zim");
  EXPECT_EQ(WeaponOverlayLibName(0, 5, 3), "");
}

TEST(CharPictureGlowColors, PaletteAndRawForms) {
  struct Case {
    uint16_t value, weapon, body;
  };
  const Case cases[] = {
      {49152 + 3 + (2 << 3), KwRGB(31, 0, 0), KwRGB(31, 16, 0)},  // red weapon glow, orange outline
      {32768 + 992, 0, KwRGB(0, 31, 0)},                          // green outline, no weapon glow
      {992, KwRGB(0, 31, 0), 0},                                  // raw weapon glow
      {49152 + 7 + (7 << 3), 0, 0},                               // both palette entries 7: none
      {49152 + 1 + (5 << 3), KwRGB(0, 31, 0), KwRGB(0, 31, 0)},
      {49152 + 64, 0, 16384 + 64},                                // a bit of 6..13 set: raw body colour
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    const TGlowColors g = DecodeGlowColors(c.value);
    EXPECT_EQ(g.WeaponGlow, c.weapon) << c.value;
    EXPECT_EQ(g.BodyOutline, c.body) << c.value;
  }
}

TEST(AreaTimerBlink, BlinksFasterUntilItsDelayHasRun) {
  struct Case {
    int32_t elapsed, delay;
    bool on;
  };
  const Case cases[] = {
      {0, 1000, true},    {29, 1000, true},   {30, 1000, false}, {60, 1000, true},  {99, 1000, false},
      {100, 1000, true},  {119, 1000, false}, {120, 1000, true}, {199, 1000, false}, {200, 1000, true},
      {207, 1000, false}, {214, 1000, true},  {30, 30, true},     {5000, 1000, true}, {-1, 1000, true},
  };
  for (const Case& c : cases) EXPECT_EQ(AreaEffectBlinkOn(c.elapsed, c.delay), c.on) << c.elapsed;
}

TEST_F(CharPictureTest, LayerOrderDecidesWhoseColourWins) {
  // The weapon covers the body's middle; shape 10 is held behind in some
  // directions, shape 31 always in front.
  Lib("a10.zim", {Body()});
  Lib("j100.zim", {Solid(6, 6, kWeapon, -3, -20)});
  Lib("j310.zim", {Solid(6, 6, kWeapon, -3, -20)});
  struct Case {
    int32_t direction;
    uint8_t outfit, posture, weapon;
    uint16_t wins;
  };
  const Case cases[] = {
      {6, 0, 0, 10, kBody},     // facing away: the weapon behind
      {6, 0, 2, 10, kWeapon},   // seated: in front
      {6, 0, 0, 31, kWeapon},   // a spear is always in front
      {2, 0, 0, 10, kWeapon},   // directions 0..4: the weapon last
      {4, 0, 0, 10, kWeapon},   {5, 0, 0, 10, kBody},     {0, 0, 0, 10, kWeapon},
      {2, 34, 0, 10, kBody},    // the other outfit order: behind in 1..3
      {2, 39, 0, 10, kBody},    {2, 34, 2, 10, kWeapon},  {6, 34, 0, 10, kWeapon}, {0, 34, 0, 10, kWeapon},
  };
  for (const Case& k : cases) {
    TCharPicture pic(&sprites_);
    TCharPaintValues c = Player(k.direction);
    c.Feature.OutfitType = k.outfit;
    c.Feature.Posture = k.posture;
    c.Feature.Layers[9].Shape = k.weapon;
    ASSERT_TRUE(pic.ComposeFrame(c, 0, 0));
    EXPECT_EQ(At(pic.Composed, 80, 62), k.wins) << "direction " << k.direction << " outfit " << int(k.outfit)
                                                << " posture " << int(k.posture) << " weapon " << int(k.weapon);
    EXPECT_EQ(At(pic.Composed, 71, 45), kBody);
  }
  // Above direction 7 nothing is drawn.
  TCharPicture pic(&sprites_);
  ASSERT_TRUE(pic.ComposeFrame(Player(8), 0, 0));
  EXPECT_TRUE(pic.Composed.IsEmpty());
}

TEST_F(CharPictureTest, HoodOfShape250HidesTheHair) {
  Lib("a10.zim", {Body()});
  Lib("d50.zim", {Solid(12, 4, kHair, -6, -44)});   // hair: canvas y 36..39
  Lib("g2500.zim", {Solid(4, 2, kHood, -2, -46)});  // hood top: y 34..35, leaves the hair's place open
  Lib("g70.zim", {Solid(4, 2, kHood, -2, -46)});
  for (uint8_t hood : {uint8_t(250), uint8_t(7)}) {
    TCharPicture pic(&sprites_);
    TCharPaintValues c = Player();
    c.Feature.Layers[3].Shape = 5;
    c.Feature.Layers[6].Shape = hood;
    pic.ComposeFrame(c, 0, 0);
    EXPECT_EQ(At(pic.Composed, 76, 37), hood == 250 ? 0 : kHair) << int(hood);
    EXPECT_EQ(At(pic.Composed, 80, 35), kHood);
    EXPECT_EQ(At(pic.Layer6, 80, 35), kHood) << "layer 6 also has a picture of its own";
    EXPECT_EQ(At(pic.Layer6, 76, 37), 0);
  }
}

TEST_F(CharPictureTest, LiftRaisesTheLayersButNotTheBase) {
  Lib("a10.zim", {Body()});
  Lib("010.zim", {Solid(30, 8, kWarm, -15, -4)});  // the shadow-like base under the feet
  for (uint16_t liftValue : {uint16_t(0), uint16_t(1), uint16_t(11), uint16_t(31), uint16_t(32)}) {
    TCharPicture pic(&sprites_);
    TCharPaintValues c = Player();
    c.Feature.Lift = liftValue;
    pic.ComposeFrame(c, 0, 0);
    const int32_t lift = (liftValue >= 1 && liftValue <= 31) ? liftValue - 1 : 0;
    EXPECT_EQ(pic.Composed.Py, 40 - lift) << liftValue;
    EXPECT_EQ(At(pic.Composed, 80, 79 - lift), kBody);
    EXPECT_EQ(At(pic.Composed, 80, 80 - lift), 0);
    EXPECT_EQ(At(pic.Base, 80, 76), kWarm) << "the base stays on the ground";
    EXPECT_EQ(pic.BaseDrawn().Py, 76);
  }
}

TEST_F(CharPictureTest, DyesTintGreenArtThroughTheDyeTable) {
  Lib("a10.zim", {Body()});
  Lib("b20.zim", {Solid(8, 8, kGreen20, -4, -30)});
  auto tinted = [](int32_t index) {
    const TItemDyeColor d = GetItemDyeColor(index);
    TKwImage one = Solid(1, 1, kGreen20, 0, 0), out = Solid(1, 1, 0, 0, 0);
    out.DrawImageTinted(&one, 0, 0, uint16_t(d.Color), d.Brightness);
    return out.GetPixel(0, 0);
  };
  struct Case {
    uint8_t dye;
    uint16_t expect;
  };
  const Case cases[] = {
      {0, kGreen20},               // undyed: drawn as it is
      {12, KwRGB(20, 0, 0)},       // red, no brightness
      {28, KwRGB(23, 3, 3)},       // the same red with brightness 3
      {47, KwRGB(3, 3, 3)},        // a zero tint: only the brightness
      {48, tinted(0)},             // outside the table: entry 0
      {200, tinted(0)},
  };
  for (const Case& k : cases) {
    TCharPicture pic(&sprites_);
    TCharPaintValues c = Player();
    c.Feature.Layers[1].Shape = 2;
    c.Feature.Layers[1].Dye = k.dye;
    pic.ComposeFrame(c, 0, 0);
    EXPECT_EQ(At(pic.Composed, 80, 54), k.expect) << int(k.dye);
  }
  EXPECT_EQ(tinted(0), 1) << "entry 0 leaves a near-black, not a hole";
  EXPECT_EQ(tinted(48), tinted(0));
}

TEST_F(CharPictureTest, SkinToneWarmsTheBodyButNotTheBase) {
  // The body is warm skin; the base sprite shares the body's colour on its
  // left half, which must stay as it is.
  Lib("a10.zim", {Body(kWarm)});
  Lib("010.zim", {Solid(10, 40, kWarm, -10, -40)});
  for (uint8_t dye : {uint8_t(9), uint8_t(133), uint8_t(0)}) {
    for (uint8_t sex : {uint8_t(0), uint8_t(1)}) {
      TCharPicture pic(&sprites_);
      TCharPaintValues c = Player();
      c.Feature.SexFlag = sex;
      c.Feature.Layers[0].Dye = dye;
      if (sex) {
        Lib("n10.zim", {Body(kWarm)});
        Lib("110.zim", {Solid(10, 40, kWarm, -10, -40)});
      }
      pic.ComposeFrame(c, 0, 0);
      const uint16_t toned = dye == 0 ? kWarm : SkinTonePixel(kWarm, SkinTonePercent(sex));
      EXPECT_EQ(At(pic.Composed, 85, 60), toned) << int(dye) << " sex " << int(sex);
      EXPECT_EQ(At(pic.Composed, 75, 60), kWarm) << "on the base: kept";
    }
  }
  // 80 %: (16, 11, 8), then the warm shift (18, 10, 6).
  EXPECT_EQ(SkinTonePixel(kWarm, 80), KwRGB(18, 10, 6));
  EXPECT_EQ(SkinTonePercent(0), 80);
  EXPECT_EQ(SkinTonePercent(3), 78);
}

TEST(SkinTone, WarmTestTableAndPercentBounds) {
  ResetSkinColorTable();
  struct Case {
    uint16_t colour;
    bool warm;
  };
  const Case cases[] = {
      {0, false},               {KwRGB(2, 2, 2), false}, {KwRGB(3, 3, 3), true},  {KwRGB(20, 14, 10), true},
      {KwRGB(10, 14, 10), false}, {KwRGB(10, 8, 9), false}, {KwRGB(3, 2, 0), false}, {KwRGB(4, 2, 0), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsWarmColor(c.colour), c.warm) << c.colour;
    EXPECT_EQ(IsSkinColor(c.colour), c.warm) << "before the table only the warm test counts";
  }
  const uint16_t pale = KwRGB(12, 16, 20);  // not warm
  TKwImage im = Solid(4, 1, pale, 0, 0);
  im.SetPixel(1, 0, kWarm);
  im.SetPixel(2, 0, 0);
  for (int32_t p : {0, 100, -5, 250}) {
    TKwImage same = im;
    ApplySkinTone(same, p);
    EXPECT_EQ(same.Bits, im.Bits) << p;
  }
  TKwImage toned = im;
  ApplySkinTone(toned, 80);
  EXPECT_EQ(toned.GetPixel(0, 0), pale);
  EXPECT_EQ(toned.GetPixel(1, 0), SkinTonePixel(kWarm, 80));
  EXPECT_EQ(toned.GetPixel(2, 0), 0);
  // From the body libraries the pale colour becomes skin too.
  TKwImageLib male;
  TKwImage swatch = Solid(2, 2, pale, 0, 0);
  male.AddImage(&swatch);
  BuildSkinColorTable(&male, nullptr);
  EXPECT_TRUE(SkinColorTableBuilt());
  EXPECT_TRUE(IsSkinColor(pale));
  EXPECT_FALSE(IsSkinColor(0));
  toned = im;
  ApplySkinTone(toned, 80);
  EXPECT_EQ(toned.GetPixel(0, 0), SkinTonePixel(pale, 80));
  // A tone that rounds to black keeps the pixel.
  EXPECT_EQ(SkinTonePixel(KwRGB(1, 1, 0), 50), KwRGB(1, 1, 0));
  ResetSkinColorTable();
  EXPECT_FALSE(IsSkinColor(pale));
}

TEST_F(CharPictureTest, SkinTableIsBuiltOnceFromBothBodyLibraries) {
  const uint16_t pale = KwRGB(12, 16, 20), ash = KwRGB(9, 9, 20);
  Lib("a00.zim", {Solid(2, 2, pale, 0, 0)});
  Lib("n00.zim", {Solid(2, 2, ash, 0, 0)});
  EXPECT_FALSE(SkinColorTableBuilt());
  TCharPicture first(&sprites_);
  EXPECT_TRUE(SkinColorTableBuilt());
  EXPECT_TRUE(IsSkinColor(pale));
  EXPECT_TRUE(IsSkinColor(ash));
  // Later characters do not read the libraries again.
  Lib("a00.zim", {Solid(2, 2, KwRGB(1, 9, 30), 0, 0)});
  sprites_.Clear();
  TCharPicture second(&sprites_);
  EXPECT_FALSE(IsSkinColor(KwRGB(1, 9, 30)));
}

TEST_F(CharPictureTest, TitleNineTintsRedAndTheAreaBlinkBlue) {
  const uint16_t grey = KwRGB(10, 10, 10);
  Lib("a10.zim", {Body(grey)});
  Lib("010.zim", {Solid(4, 4, grey, -2, -30)});  // the base's pixels stay untinted
  // The character's area timer: set at tick 0 with a long delay, its blink
  // is on at tick 0 and off at tick 30.
  AreaEffects[3] = AreaEffectEntry{1, 1, kAreaEffectCharTimer, 9, 0, 0, 77, 1000, 0, 0, 100000};
  auto setBlink = [](bool on) { GameTick = on ? 0 : 30; };
  const uint16_t red = KwRGB((10 * 72 + 28 * 31) / 100, 10 * 72 / 100, 10 * 72 / 100);
  const uint16_t blue = KwRGB(10 * 52 / 100, (10 * 52 + 48 * 18) / 100, (10 * 52 + 48 * 31) / 100);
  const uint16_t both = KwRGB(15 * 52 / 100, (7 * 52 + 48 * 18) / 100, (7 * 52 + 48 * 31) / 100);
  struct Case {
    int32_t title;
    bool blink;
    uint16_t inside;
  };
  const Case cases[] = {{0, false, grey}, {9, false, red}, {0, true, blue}, {9, true, both}, {8, false, grey}};
  for (const Case& k : cases) {
    TCharPicture pic(&sprites_);
    TCharPaintValues c = Player();
    c.Feature.Title = k.title;
    setBlink(k.blink);
    pic.ComposeFrame(c, 0, 0);
    EXPECT_EQ(At(pic.Composed, 80, 60), k.inside) << k.title << " " << k.blink;
    EXPECT_EQ(At(pic.Composed, 70, 60), grey) << "a pixel on the picture's border keeps its colour";
    EXPECT_EQ(At(pic.Composed, 80, 52), grey) << "a pixel equal to the base's keeps its colour";
  }
  // The blink changing alone recomposes.
  TCharPicture pic(&sprites_);
  setBlink(false);
  pic.ComposeFrame(Player(), 0, 0);
  setBlink(true);
  EXPECT_TRUE(pic.ComposeFrame(Player(), 0, 0));
  EXPECT_EQ(At(pic.Composed, 80, 60), blue);
  // Another character's timer leaves this one alone.
  AreaEffects[3].SecondX = 78;
  EXPECT_TRUE(pic.ComposeFrame(Player(), 0, 0));
  EXPECT_EQ(At(pic.Composed, 80, 60), KwRGB(10, 10, 10));
  AreaEffects = {};
}

TEST_F(CharPictureTest, NothingIsRecomposedWhileNothingChanged) {
  Lib("a10.zim", {Body(), Body(kHair)});
  Lib("b20.zim", {Solid(8, 8, kGreen20, -4, -30), Solid(8, 8, kGreen20, -4, -30)});
  TCharPicture pic(&sprites_);
  TCharPaintValues c = Player();
  c.Feature.Layers[1].Shape = 2;
  pic.Paint(c, 0);
  pic.Paint(c, 10);
  pic.Paint(c, 20);
  EXPECT_EQ(pic.ComposeCount, 1);
  c.ImageNumber = 1;
  pic.Paint(c, 30);
  EXPECT_EQ(pic.ComposeCount, 2);
  EXPECT_EQ(At(pic.Composed, 71, 45), kHair);
  c.Feature.Layers[1].Dye = 12;  // re-dyed
  pic.Paint(c, 40);
  EXPECT_EQ(pic.ComposeCount, 3);
  EXPECT_EQ(At(pic.Composed, 80, 54), KwRGB(20, 0, 0));
  c.Feature.NameColor = 5;  // not part of the picture
  pic.Paint(c, 50);
  EXPECT_EQ(pic.ComposeCount, 3);
  pic.Invalidate();
  pic.Paint(c, 60);
  EXPECT_EQ(pic.ComposeCount, 4);
  // Libraries are asked for once per animation, not per paint.
  EXPECT_EQ(sprites_.Entries.size(), 2u);
  c.ImageNumber = 500;  // animation 1: "a11.zim" does not exist
  pic.Paint(c, 70);
  EXPECT_TRUE(pic.Composed.IsEmpty());
}

TEST_F(CharPictureTest, OutlineFollowsTheOptionUnlessForced) {
  Lib("a10.zim", {Body()});
  struct Case {
    bool option;
    uint8_t status;
    uint16_t glow;
    uint16_t left;  // the pixel left of the body
    uint16_t diagonal;
  };
  const Case cases[] = {
      {true, 0, 0, KwRGB(1, 1, 1), 0},                      // no colour: dark grey at 25 %
      {true, 0, 32768 + 992, KwRGB(0, 7, 0), 0},            // the green body outline
      {false, 0, 32768 + 992, 0, 0},                        // option off: none
      {false, 1, 0, KwRGB(4, 21, 21), KwRGB(4, 21, 21)},    // status bit 0: cyan, strong, forced
      {true, 1, 32768 + 992, KwRGB(4, 21, 21), KwRGB(4, 21, 21)},
  };
  for (const Case& k : cases) {
    SetCharacterOutline(k.option);
    TCharPicture pic(&sprites_);
    TCharPaintValues c = Player();
    c.Feature.StatusBits = k.status;
    c.Feature.GlowColors = k.glow;
    screen_.Clear();
    pic.Paint(c, 0);
    EXPECT_EQ(Screen(69, 60), k.left) << k.option << " " << int(k.status);
    EXPECT_EQ(Screen(69, 39), k.diagonal) << "corner neighbours count only when strong";
    EXPECT_EQ(Screen(70, 60), kBody);
  }
}

TEST_F(CharPictureTest, OutlineLeavesOutWhatTheBaseCovers) {
  Lib("a10.zim", {Body()});
  Lib("010.zim", {Solid(4, 4, KwRGB(3, 3, 3), -12, -20)});  // base under the body's left edge
  TCharPicture pic(&sprites_);
  TCharPaintValues c = Player();
  c.Feature.GlowColors = 32768 + 992;
  Lib("a10.zim", {Body()});
  pic.ComposeFrame(c, 0, 0);
  const TKwImage outline = MakeOutlineImage(pic.Composed, &pic.Base, KwRGB(0, 31, 0), false);
  EXPECT_EQ(At(outline, 69, 50), KwRGB(0, 7, 0));
  EXPECT_EQ(At(outline, 69, 61), 0) << "the body pixel beside it lies on the base";
  EXPECT_EQ(At(outline, 90, 61), KwRGB(0, 7, 0));
  EXPECT_EQ(outline.Width, pic.Composed.Width + 2);
}

TEST_F(CharPictureTest, BodyGlowPulsesOnAFakeTick) {
  Lib("a10.zim", {Body()});
  Lib("g70.zim", {Solid(10, 6, kHood, -5, -46)});  // canvas x 75..84, y 34..39
  TCharPicture pic(&sprites_);
  TCharPaintValues c = Player();
  c.Feature.Layers[6].Shape = 7;
  c.Feature.GlowColors = 32768 + 992;
  pic.ComposeFrame(c, 0, 0);
  const TKwImage* first = pic.BodyGlowImage(c, 0);
  ASSERT_NE(first, nullptr);
  const TCharPicture::TGlowEntry* entry = nullptr;
  for (const auto& g : pic.Glows)
    if (g.Key != -1) entry = &g;
  ASSERT_NE(entry, nullptr);
  const int32_t order[6] = {0, 1, 2, 3, 2, 1};
  for (int32_t t = 0; t < 1600; t += 20) {
    const TKwImage* shown = pic.BodyGlowImage(c, t);
    if (t % 400 >= 200) {
      EXPECT_EQ(shown, nullptr) << t;
    } else {
      EXPECT_EQ(shown, entry->Images[size_t(order[(t / 80) % 6])].get()) << t;
    }
  }
  // Strengths 2..5 of the green, then five sixths: ring green 8, 10, 14, 20.
  const int32_t ringGreen[4] = {31 * 2 / 6 * 5 / 6, 31 * 3 / 6 * 5 / 6, 31 * 4 / 6 * 5 / 6, 31 * 5 / 6 * 5 / 6};
  for (int32_t k = 0; k < 4; ++k) {
    const TKwImage& g = *entry->Images[size_t(k)];
    EXPECT_EQ(At(g, 74, 36), KwRGB(0, ringGreen[k], 0)) << k;
    EXPECT_EQ(At(g, 80, 36), 0) << "the shape itself is left clear";
  }
  // One entry for one picture: the cache is not refilled.
  for (int32_t t = 0; t < 200; t += 10) pic.BodyGlowImage(c, t);
  int32_t used = 0;
  for (const auto& g : pic.Glows) used += g.Key != -1;
  EXPECT_EQ(used, 1);
  // No glow with status bit 0 or without a body outline colour.
  c.Feature.StatusBits = 1;
  EXPECT_EQ(pic.BodyGlowImage(c, 0), nullptr);
  c.Feature.StatusBits = 0;
  c.Feature.GlowColors = 49152 + 3 + (7 << 3);
  EXPECT_EQ(pic.BodyGlowImage(c, 0), nullptr);
}

TEST_F(CharPictureTest, GlowStillShowsWithTheOutlineOptionOff) {
  Lib("a10.zim", {Body()});
  Lib("g70.zim", {Solid(10, 6, kHood, -5, -46)});
  Lib("i80.zim", {Solid(2, 4, kHair, -1, -48)});  // layer 8 over the hood's middle, sticking out above
  SetCharacterOutline(false);
  TCharPicture pic(&sprites_);
  TCharPaintValues c = Player();
  c.Feature.Layers[6].Shape = 7;
  c.Feature.Layers[8].Shape = 8;
  c.Feature.GlowColors = 32768 + 992;
  pic.Paint(c, 0);
  EXPECT_EQ(Screen(69, 60), 0) << "no outline";
  EXPECT_EQ(Screen(74, 36), KwRGB(0, 8, 0)) << "the glow ring beside the hood";
  // The ring is cleared where layer 8 is opaque: nothing is added to it.
  EXPECT_EQ(Screen(79, 33), kHair);
  EXPECT_EQ(Screen(77, 33), KwRGB(0, 8, 0));
  screen_.Clear();
  pic.Paint(c, 250);  // the glow's off half
  EXPECT_EQ(Screen(74, 36), 0);
}

TEST_F(CharPictureTest, OwnCharacterLosesItsGlowsUnderTheWearMarker) {
  Lib("a10.zim", {Body()});
  Lib("g70.zim", {Solid(10, 6, kHood, -5, -46)});
  Lib("j100.zim", {Solid(6, 6, kWeapon, -3, -20)});
  uint8_t marker = 7;
  CharPictureEntries.OwnWearSlot9Marker = [&] { return marker; };
  TCharPicture pic(&sprites_);
  TCharPaintValues c = Player();
  c.Feature.Layers[6].Shape = 7;
  c.Feature.Layers[9].Shape = 10;
  c.Feature.GlowColors = 49152 + 3 + (2 << 3);
  c.IsOwn = true;
  pic.Paint(c, 0);
  EXPECT_EQ(TCharPicture::BodyOutlineColour(c), 0);
  EXPECT_EQ(pic.BodyGlowImage(c, 0), nullptr);
  EXPECT_EQ(pic.WeaponGlowImage, nullptr);
  c.IsOwn = false;  // others keep theirs
  EXPECT_EQ(TCharPicture::BodyOutlineColour(c), KwRGB(31, 16, 0));
  pic.Paint(c, 0);
  EXPECT_NE(pic.WeaponGlowImage, nullptr);
  c.IsOwn = true;
  marker = 0;
  EXPECT_EQ(TCharPicture::BodyOutlineColour(c), KwRGB(31, 16, 0));
}

TEST_F(CharPictureTest, WeaponGlowPingPongsEveryTwentyTicks) {
  Lib("a10.zim", {Body()});
  // The weapon held out beside the body, so its glow lands on black.
  Lib("j100.zim", {Solid(6, 6, kWeapon, 12, -20), Solid(6, 6, kWeapon, 12, -20)});
  TCharPicture pic(&sprites_);
  TCharPaintValues c = Player();
  c.Feature.Layers[9].Shape = 10;
  c.Feature.GlowColors = 49152 + 3 + (2 << 3);  // red weapon glow
  c.ImageNumber = 1;
  const int32_t counters[] = {4, 5, 6, 5, 4, 3, 4, 5};
  for (int32_t step = 0; step < 8; ++step) {
    pic.Paint(c, 20 * (step + 1));
    ASSERT_NE(pic.WeaponGlowLib, nullptr);
    EXPECT_EQ(pic.GlowCounter, counters[step]) << step;
    EXPECT_EQ(pic.WeaponGlowImage, pic.WeaponGlowLib->Images(1 * 4 + counters[step] - 3)) << step;
  }
  // Within 20 ticks the counter stays.
  pic.Paint(c, 170);
  EXPECT_EQ(pic.GlowCounter, 5);
  // The glow is red: its ring adds red around the weapon on the back buffer.
  screen_.Clear();
  pic.Paint(c, 181);
  bool red = false;
  for (uint16_t v : screen_.BackBuffer.Bits) red |= ((v >> 10) & 31) > 0 && ((v >> 5) & 31) == 0 && v != kBody;
  EXPECT_TRUE(red);
  // A green body outline brings no weapon glow.
  c.Feature.GlowColors = 32768 + 992;
  pic.Paint(c, 200);
  EXPECT_EQ(pic.WeaponGlowImage, nullptr);
}

TEST_F(CharPictureTest, SpearWithoutGlowPictureGetsTheDottedOutline) {
  // Picture 1 of the body exists, the spear has only picture 0: no glow
  // picture for image 1, so the spear's colour dots the picture's edge.
  Lib("a10.zim", {Body(), Body()});
  Lib("j310.zim", {Solid(6, 6, kWeapon, -3, -20)});
  TCharPicture pic(&sprites_);
  TCharPaintValues c = Player();
  c.Feature.Layers[9].Shape = 31;
  c.Feature.GlowColors = 49152 + 3 + (7 << 3);
  c.ImageNumber = 1;
  SetCharacterOutline(false);
  pic.Paint(c, 0);  // phase 0
  const uint16_t red = KwRGB(31, 0, 0);
  EXPECT_EQ(pic.WeaponGlowImage, nullptr);
  EXPECT_EQ(Screen(70, 60), red) << "every edge pixel";
  EXPECT_EQ(Screen(71, 61), kBody) << "one inside: untouched";
  EXPECT_EQ(Screen(72, 60), red) << "two inside, x + y even";
  EXPECT_EQ(Screen(72, 61), kBody) << "two inside, x + y odd";
  EXPECT_EQ(Screen(73, 63), red) << "three inside, x + y a multiple of 4";
  EXPECT_EQ(Screen(73, 61), kBody);
  EXPECT_EQ(Screen(80, 60), kBody) << "deeper pixels untouched";
  // Off half of the blink: no dots.
  screen_.Clear();
  pic.Paint(c, 200);
  EXPECT_EQ(Screen(70, 60), kBody);
  // A sword of shape 10 gets no dots.
  Lib("j100.zim", {Solid(6, 6, kWeapon, -3, -20)});
  c.Feature.Layers[9].Shape = 10;
  screen_.Clear();
  pic.Paint(c, 400);
  EXPECT_EQ(Screen(70, 60), kBody);
}

TEST_F(CharPictureTest, MarkerBarsAndIconsInPlace) {
  Lib("a10.zim", {Body()});
  const uint16_t mark = KwRGB(31, 31, 0);
  for (int32_t i = 0; i < 5; ++i) {
    TKwImage m = Solid(4, 4, i == 4 ? mark : KwRGB(1, 2, 3), 0, 0);
    screen_.EffectMarkLib.AddImage(&m);
  }
  fixtures::WriteBytes(folder_.File("UI/char_status_icons/burn.bmp"),
                       fixtures::WriteBmpOf(Solid(8, 8, KwRGB(31, 10, 0), 0, 0)));
  fixtures::WriteBytes(folder_.File("UI/char_status_icons/combo.png"),
                       fixtures::WritePng(8, 8, std::vector<uint32_t>(64, 0xFF00FF00)));
  TCharPicture pic(&sprites_);
  TCharPaintValues c = Player();
  c.Feature.StateMarker = 1;
  c.Feature.StatusBits = 0b110;  // icons 1 and 2
  c.HealthBarOn = 1;
  c.HealthBarPercent = 100;
  c.SecondBarOn = 1;
  c.SecondBarPercent = 50;
  c.StatusIconUntil = {900, 900, 0, 900, 900};  // critical and rupture have no file
  SetCharacterOutline(false);
  pic.Paint(c, 100);
  const auto& bb = screen_.BackBuffer;
  EXPECT_EQ(bb.GetPixel(400 - 15, 300 - 35), mark);
  // Red bar from (px - 2 - 10, py - 36); a full bar fills 100 div 4 pixels.
  EXPECT_EQ(bb.GetPixel(387, 264), 0);
  EXPECT_EQ(bb.GetPixel(388, 264), KwRGB(22, 5, 5));
  EXPECT_EQ(bb.GetPixel(412, 264), KwRGB(22, 5, 5));
  EXPECT_EQ(bb.GetPixel(413, 264), 0);
  // Yellow bar three higher, half filled.
  EXPECT_EQ(bb.GetPixel(388, 261), ColorToRGB555(0x00FFFF));
  EXPECT_EQ(bb.GetPixel(388 + 12, 261), KwRGB(5, 5, 5));
  // Built-in icons centred at (px + 12, py + 42 - 13 k).
  EXPECT_EQ(bb.GetPixel(412, 342), BuiltInStatusIcon(1)->GetPixel(9, 9));
  EXPECT_EQ(bb.GetPixel(412, 329), BuiltInStatusIcon(2)->GetPixel(9, 9));
  EXPECT_NE(BuiltInStatusIcon(1)->GetPixel(9, 9), BuiltInStatusIcon(2)->GetPixel(9, 9));
  EXPECT_EQ(bb.GetPixel(412, 316), 0) << "only two icons";
  // Timed icons in a row from (px - 18, py + 40); missing files leave no gap.
  EXPECT_EQ(bb.GetPixel(382, 340), KwRGB(31, 10, 0));
  EXPECT_EQ(bb.GetPixel(392, 340), KwRGB(0, 31, 0));
  EXPECT_EQ(bb.GetPixel(391, 340), 0);
  // A dead player shows no built-in icons; expired timed icons go.
  c.Feature.Posture = 3;
  c.StatusIconUntil = {900, 100, 0, 0, 0};
  screen_.Clear();
  pic.Paint(c, 100);
  EXPECT_EQ(bb.GetPixel(412, 342), 0);
  EXPECT_EQ(bb.GetPixel(382, 340), 0);
  EXPECT_EQ(BuiltInStatusIcon(0), nullptr);
  EXPECT_EQ(BuiltInStatusIcon(8), nullptr);
  EXPECT_EQ(BuiltInStatusIcon(7)->Width, 19);
}

TEST_F(CharPictureTest, HumanoidBarsSitOnePixelFurtherRightAndBossBarReplacesThem) {
  ASSERT_TRUE(scene_art::WriteBattleHudArt(folder_.Path().string()));
  Lib("a10.zim", {Body()});
  TCharPicture pic(&sprites_);
  TCharPaintValues c = Player();
  c.Feature.Race = 4;
  c.Feature.Humanoid = 1;
  c.HealthBarOn = 1;
  c.HealthBarPercent = 100;
  pic.Paint(c, 100);
  EXPECT_EQ(screen_.BackBuffer.GetPixel(389, 264), KwRGB(22, 5, 5));
  EXPECT_EQ(screen_.BackBuffer.GetPixel(388, 264), 0);
  EXPECT_EQ(Screen(80, 60), kBody) << "a humanoid NPC is drawn from layers";
  TPersonBat bat;
  bat.View.Image = &screen_.BackBuffer;
  bat.View.ViewWidth = screen_.ViewWidth;
  bat.View.ViewHeight = screen_.ViewHeight;
  bat.View.CameraX = screen_.CameraX;
  bat.View.CameraY = screen_.CameraY;
  bat.SetBossHp("77|Ogre|100");
  PersonBat = &bat;
  screen_.Clear();
  pic.Paint(c, 100);
  EXPECT_NE(screen_.BackBuffer.GetPixel(389, 264), KwRGB(22, 5, 5)) << "no health bar under a boss bar";
  EXPECT_EQ(screen_.BackBuffer.GetPixel(400 - 41, 300 - 42), MakeRGB555(24, 2, 2));
  PersonBat = nullptr;
}

TEST_F(CharPictureTest, MonstersDrawTheirSpriteOverlayAndRefraction) {
  const uint16_t hide = KwRGB(18, 12, 4), eyes = KwRGB(31, 0, 0);
  Lib("z7.zim", {Solid(16, 12, hide, -8, -12), Solid(16, 12, hide, -8, -14)});
  Lib("z7m.zim", {Solid(2, 2, eyes, -4, -10), Solid(2, 2, eyes, -4, -12)});
  TCharPicture pic(&sprites_);
  TCharPaintValues c = Player();
  c.Feature.Race = 3;
  c.Feature.MonsterSprite = 7;
  c.ImageNumber = 501;  // picture 1 of the one library, whatever the animation
  SetCharacterOutline(false);
  pic.Paint(c, 0);
  ASSERT_NE(pic.MonsterImage, nullptr);
  const auto& bb = screen_.BackBuffer;
  EXPECT_EQ(bb.GetPixel(400 - 8, 300 - 14), hide);
  EXPECT_EQ(bb.GetPixel(400 - 4, 300 - 12), eyes);
  // Hidden (mode 1): nothing; refracted (2): the picture bends what lies under it.
  for (uint8_t mode : {uint8_t(1), uint8_t(2), uint8_t(3)}) {
    c.Feature.DisplayMode = mode;
    screen_.BackBuffer.Clear(KwRGB(3, 3, 3));
    pic.Paint(c, 0);
    EXPECT_NE(bb.GetPixel(400 - 8, 300 - 14), hide) << int(mode);
    EXPECT_NE(bb.GetPixel(400 - 4, 300 - 12), eyes) << int(mode);
    if (mode == 1) EXPECT_EQ(bb.GetPixel(400, 300 - 8), KwRGB(3, 3, 3));
  }
  // A humanoid of 2 or more is composed from layers but drawn by neither branch.
  c.Feature.DisplayMode = 0;
  c.Feature.Humanoid = 2;
  Lib("a10.zim", {Body(), Body()});
  screen_.Clear();
  pic.Paint(c, 0);
  EXPECT_EQ(pic.MonsterImage, nullptr);
  EXPECT_EQ(Screen(80, 60), 0);
}

TEST_F(CharPictureTest, WeaponOverlayOfASpecialMotion) {
  const uint16_t flash = KwRGB(31, 31, 31);
  Lib("a10.zim", {Body()});
  Lib("_253.zim", {Solid(4, 4, flash, 20, -30)});
  TCharPicture pic(&sprites_);
  TCharPaintValues c = Player();
  c.State = 22;
  c.OverlayValid = true;
  c.OverlayCode = 105;
  c.OverlayVariant = 3;
  SetCharacterOutline(false);
  pic.Paint(c, 0);
  ASSERT_NE(pic.OverlayImage, nullptr);
  EXPECT_EQ(screen_.BackBuffer.GetPixel(420, 270), flash);
  c.OverlayValid = false;  // dropped without the flag
  screen_.Clear();
  pic.Paint(c, 0);
  EXPECT_EQ(pic.OverlayImage, nullptr);
  EXPECT_EQ(screen_.BackBuffer.GetPixel(420, 270), 0);
  c.OverlayValid = true;
  c.State = 15;  // only during a motion
  pic.Paint(c, 0);
  EXPECT_EQ(pic.OverlayImage, nullptr);
}

TEST_F(CharPictureTest, NegativeImageNumbersStayInsideTheCaches) {
  Lib("a10.zim", {Body()});
  Lib("g70.zim", {Solid(10, 6, kHood, -5, -46)});
  TCharPicture pic(&sprites_);
  TCharPaintValues c = Player();
  c.Feature.Layers[6].Shape = 7;
  c.Feature.GlowColors = 32768 + 992;
  for (int32_t n : {-1, -17, -500, -501, INT32_MIN + 1}) {
    c.ImageNumber = n;
    pic.Paint(c, 0);
    EXPECT_TRUE(pic.Composed.IsEmpty()) << n;  // no picture -1 in any library
    pic.DrawOutlined(&pic.Layer6, n, 0, 0, nullptr, 0, false, true);
  }
  int32_t valid = 0;
  for (const auto& e : pic.Outlines) valid += e.Valid;
  EXPECT_GE(valid, 1);
}

TEST_F(CharPictureTest, AppearanceChangeDropsLibrariesAndCaches) {
  Lib("a10.zim", {Body()});
  Lib("a20.zim", {Body(kHair)});
  TCharPicture pic(&sprites_);
  TCharPaintValues c = Player();
  pic.Paint(c, 0);
  ASSERT_TRUE(pic.Outlines[0].Valid);
  const uint32_t before = pic.Outlines[0].Generation;
  c.Feature.Layers[0].Shape = 2;  // SM_CHANGEFEATURE gives a new body
  pic.Paint(c, 10);
  EXPECT_EQ(pic.Libs[0].Name, "a20.zim");
  EXPECT_EQ(At(pic.Composed, 80, 60), kHair);
  EXPECT_TRUE(pic.Outlines[0].Valid);
  EXPECT_NE(pic.Outlines[0].Generation, before) << "the outline is made again for the new shape";
  // Stamping keeps the held libraries in the cache.
  pic.StampLibraries(5000);
  EXPECT_EQ(sprites_.Find("a20.zim")->LastUse, 5000);
  // Once a second is enough for a cache that keeps libraries for minutes.
  pic.StampLibraries(5000 + TCharPicture::kStampInterval - 1);
  EXPECT_EQ(sprites_.Find("a20.zim")->LastUse, 5000);
  pic.StampLibraries(5000 + TCharPicture::kStampInterval);
  EXPECT_EQ(sprites_.Find("a20.zim")->LastUse, 5000 + TCharPicture::kStampInterval);
  pic.Reset();
  EXPECT_TRUE(pic.Libs[0].Name.empty());
  EXPECT_EQ(pic.Base.Width, 160);
  for (uint16_t v : pic.Base.Bits) ASSERT_EQ(v, 0);
  EXPECT_TRUE(pic.Composed.IsEmpty());
  // A monster never makes the layer canvases.
  Lib("z7.zim", {Solid(4, 4, kBody, -2, -4)});
  TCharPicture monster(&sprites_);
  TCharPaintValues m = Player();
  m.Feature.Race = 3;
  m.Feature.MonsterSprite = 7;
  monster.Paint(m, 0);
  EXPECT_NE(monster.MonsterImage, nullptr);
  EXPECT_TRUE(monster.Base.IsEmpty());
  EXPECT_TRUE(monster.Spare.IsEmpty());
}

TEST_F(CharPictureTest, TheCharacterDrawsThroughItsPicture) {
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder_.Path().string()));
  Lib("a10.zim", {Body()});
  Lib("a20.zim", {Body(kHair)});
  TZimClass zim;
  TZimClass* saved = ZimClass;
  ZimClass = &zim;
  {
    TCharClass ch;
    TCharFeature f{};
    f.Race = 1;
    f.Layers[0].Shape = 1;
    ch.Initialize("Mira", 77, 2, 10, 10, f);  // standing on the cell centre (336, 252)
    SetCharacterOutline(false);
    ch.Paint(0);
    EXPECT_EQ(screen_.BackBuffer.GetPixel(336, 232), kBody);
    // A new appearance: the next paint loads the new body.
    f.Layers[0].Shape = 2;
    ch.MessageProcess(18, 2, 10, 10, f, 0);
    screen_.Clear();
    ch.Paint(10);
    EXPECT_EQ(screen_.BackBuffer.GetPixel(336, 232), kHair);
    EXPECT_EQ(ch.Picture.ComposeCount, 2);
    // Every update stamps the libraries the picture holds.
    ch.Update(4000);
    EXPECT_EQ(zim.SpriteCache.Find("a20.zim")->LastUse, 4000);
    EXPECT_TRUE(SkinColorTableBuilt()) << "the first character built the skin table";
  }
  ZimClass = saved;
}

}  // namespace
