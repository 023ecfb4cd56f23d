// The demo folder's character art through the character picture: every
// library the demo characters name exists with a picture for every image of
// their animation tables, the clothes dye, the skin is toned, the hood hides
// the hair, monsters have their overlays, and a preview of a crowd on grass
// goes to the artefact folder.
#include "tests/support/char_art.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/file_pgk.h"
#include "engine/kw_color.h"
#include "tests/support/demo_people.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/screenshot_png.h"
#include "world/back_screen.h"
#include "world/char_picture.h"
#include "world/image_lib_file_list.h"
#include "world/skin_tone.h"

namespace {

// The fixture swaps the globals the painting code reads (SpritePgk, EftWPgk and BackScreen) for
// its own, and writes the generated art as loose files into a scratch folder. A test builds a
// feature record, turns it into paint values with Values, hands those to a TCharPicture and looks
// at the libraries, layers or pixels that come out.
class CharArtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSprite_ = SpritePgk;
    savedEftW_ = EftWPgk;
    savedScreen_ = BackScreen;
    // With no archive open, the pictures have to come from the loose files written below and not
    // from whatever an earlier test left in these pointers.
    SpritePgk = EftWPgk = nullptr;
    BackScreen = &screen_;
    // Once for the whole suite: the art takes a moment to make.
    static const std::vector<fixtures::PgkEntry> entries = char_art::SpriteArchiveEntries();
    std::filesystem::create_directories(folder_.File("sprite"));
    // The entries are made once, but the scratch folder belongs to one fixture object, so the
    // files are written again for each test.
    for (const fixtures::PgkEntry& e : entries) fixtures::WriteBytes(folder_.File("sprite/" + e.name), e.data);
    // The skin table is global. It is reset here and again in TearDown, so tones used by one test
    // cannot reach another.
    ResetSkinColorTable();
  }
  // BackScreen points at a member of this fixture, so the old pointer must go back before the
  // fixture is destroyed.
  void TearDown() override {
    SpritePgk = savedSprite_;
    EftWPgk = savedEftW_;
    BackScreen = savedScreen_;
    ResetSkinColorTable();
  }
  // Image and direction are passed separately and nothing here checks them against each other. The
  // caller keeps them in step, as with image 4 * 64 and direction 4 for a player.
  TCharPaintValues Values(const TCharFeature& f, int32_t image, int32_t direction) const {
    TCharPaintValues c;
    c.Id = 5;
    c.Feature = f;
    c.ImageNumber = image;
    c.Direction = direction;
    return c;
  }
  // Pixels of the composed picture counted by a test.
  template <class Pred>
  static int Count(const TKwImage& im, Pred pred) {
    int n = 0;
    // Zero pixels are left out before the predicate is asked. This matters for PureGreen, which 0
    // would satisfy, so the empty surroundings of a figure would count as green.
    for (uint16_t v : im.Bits) n += v != 0 && pred(v);
    return n;
  }
  // The mask 0x7C1F covers the red bits 10 to 14 and the blue bits 0 to 4, so the test holds when
  // neither is lit: 0x03E0 passes, 0x03E1 does not.
  static bool PureGreen(uint16_t v) { return (v & 0x7C1F) == 0; }
  // Red must be more than twice green and more than twice blue. Red 20 with green 9 and blue 9
  // passes; with green 10 it fails, because the comparison is strict.
  static bool Reddish(uint16_t v) { return ((v >> 10) & 31) > 2 * ((v >> 5) & 31) && ((v >> 10) & 31) > 2 * (v & 31); }

  // Members are destroyed in reverse order, so declaring the folder first keeps it alive until the
  // library list and the screen are gone.
  test_support::ScratchProgramFolder folder_{"charart"};
  TImageLibFileList sprites_{".\\sprite\\", "sprite", true};
  TBackScreen screen_;
  Tfilepgk* savedSprite_ = nullptr;
  Tfilepgk* savedEftW_ = nullptr;
  TBackScreen* savedScreen_ = nullptr;
};

TEST_F(CharArtTest, EveryImageOfTheTablesHasItsLayers) {
  TCharPicture pic(&sprites_);
  const TCharFeature f = char_art::PlayerFeature(false, 0, 0, false, false);
  // A player has 64 images per direction, so these picks fall in directions 0, 0, 1, 4, 7, 7 and
  // 7, and 511 is the last image of the eighth direction.
  for (int32_t image : {0, 9, 70, 263, 499, 500, 511}) {
    pic.ComposeFrame(Values(f, image, image / 64), image, 0);
    EXPECT_FALSE(pic.Composed.IsEmpty()) << image;
    EXPECT_GT(pic.Composed.Height, 40) << image;
    for (int32_t layer : {0, 1, 2, 3, 9, 10}) ASSERT_NE(pic.Libs[size_t(layer)].Lib, nullptr) << image << " " << layer;
  }
  for (uint16_t sprite : {char_art::kWolfSprite, char_art::kBoarSprite, char_art::kOgreSprite, char_art::kSlimeSprite,
                          char_art::kElderSprite}) {
    TCharPicture monster(&sprites_);
    // Monsters have 32 images per direction, which makes 255 the last of eight directions. The
    // direction value stays 4 throughout; the image number alone selects the picture here.
    for (int32_t image : {0, 100, 255}) {
      monster.ComposeFrame(Values(char_art::MonsterFeature(sprite), image, 4), image, 0);
      ASSERT_NE(monster.MonsterImage, nullptr) << sprite << " " << image;
      EXPECT_GT(monster.MonsterImage->Width, 8);
    }
    // Comparing two booleans checks both ways: a missing overlay fails for the wolf, boar and
    // slime, and an unexpected one fails for the elder and the ogre.
    EXPECT_EQ(monster.MonsterOverlayLib.Lib != nullptr,
              sprite != char_art::kElderSprite && sprite != char_art::kOgreSprite);
  }
}

TEST_F(CharArtTest, TheDemoWorldsOwnLookFindsEveryLayer) {
  const std::string bytes = demo_people::FeatureBytes(demo_people::OwnLook());
  const TCharFeature f = ReadCharFeature(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  TCharPicture pic(&sprites_);
  pic.ComposeFrame(Values(f, 4 * 64, 4), 4 * 64, 0);
  // Layer 0 must have a library even when its shape is 0. For the other layers shape 0 means
  // nothing is worn, so no library is demanded.
  for (int32_t layer = 0; layer < 10; ++layer)
    if (layer == 0 || f.Layers[layer].Shape != 0) EXPECT_NE(pic.Libs[size_t(layer)].Lib, nullptr) << layer;
  EXPECT_FALSE(pic.Layer6.Bits.empty());
}

TEST_F(CharArtTest, ClothesDyeSkinIsTonedAndTheHoodHidesTheHair) {
  // All three pictures are composed from the same image and direction, so a difference in the
  // pixel counts can only come from the feature record.
  TCharPicture plain(&sprites_), dyed(&sprites_), hooded(&sprites_);
  const int32_t image = 4 * 64;  // facing south, standing
  plain.ComposeFrame(Values(char_art::PlayerFeature(false, 0, 0, false, false), image, 4), image, 0);
  dyed.ComposeFrame(Values(char_art::PlayerFeature(false, 12, 12, false, false), image, 4), image, 0);
  EXPECT_GT(Count(plain.Composed, PureGreen), 300) << "undyed clothes are green";
  EXPECT_EQ(Count(dyed.Composed, PureGreen), 0);
  EXPECT_GT(Count(dyed.Composed, Reddish), 300) << "dye 12 turns them red";
  // Bare skin is warm and drawn through the skin tone.
  EXPECT_GT(Count(plain.Composed, [](uint16_t v) { return IsWarmColor(v); }), 60);
  // The hair's blue-black shows without the hood and not under it.
  auto hair = [](uint16_t v) { return (v & 31) > ((v >> 10) & 31) + 2 && ((v >> 5) & 31) < 12; };
  hooded.ComposeFrame(Values(char_art::PlayerFeature(false, 0, 0, true, false), image, 4), image, 0);
  // The hair test wants blue more than 2 above red, and green below 12: red 3, green 11, blue 6
  // counts, blue 5 does not. Finding hair on the plain figure first gives the zero for the hooded
  // one its meaning.
  EXPECT_GT(Count(plain.Composed, hair), 20);
  EXPECT_EQ(Count(hooded.Composed, hair), 0);
  EXPECT_FALSE(hooded.Layer6.Bits.empty());
}

TEST_F(CharArtTest, ChangeFeatureCarriesTheWholeRecord) {
  const TCharFeature f = char_art::GlowingPlayerFeature();
  const std::string body = char_art::ChangeFeatureBody(0x01020304, f);
  // One byte of message number, four of character id and 61 of feature record make 66. The id is
  // stored low byte first, so 0x01020304 puts 4 in byte 1 and 1 in byte 4, and the record starts
  // at byte 5.
  ASSERT_EQ(body.size(), 1u + 4 + 61);
  EXPECT_EQ(uint8_t(body[0]), 18);
  EXPECT_EQ(uint8_t(body[1]), 4);
  EXPECT_EQ(uint8_t(body[4]), 1);
  const TCharFeature back = ReadCharFeature(reinterpret_cast<const uint8_t*>(body.data()) + 5, 61);
  const uint16_t glow = back.GlowColors;  // a packed field: read out before comparing
  // The value is 49171: 49152 sets the top two bits, 3 fills the lowest three, and 2 sits in the
  // three bits above those.
  EXPECT_EQ(glow, 49152 + 3 + (2 << 3));
  EXPECT_EQ(back.Layers[9].Shape, char_art::kSpearShape);
  // Copied to a local like the glow colours, because EXPECT_EQ takes its arguments by reference
  // and a reference cannot bind to a packed field.
  const int32_t title = char_art::TitledPlayerFeature().Title;
  EXPECT_EQ(title, 9);
  EXPECT_EQ(char_art::NpcFeature().Race, 4);
  const std::vector<std::string> dressing = char_art::DressingBodies(7, 8, 9);
  ASSERT_EQ(dressing.size(), 3u);
  // Byte 1 is the low byte of the id, so this shows that the second body is addressed to the
  // second character.
  EXPECT_EQ(uint8_t(dressing[1][1]), 8);
  EXPECT_NE(char_art::RedyeBody(9, 0), char_art::RedyeBody(9, 1)) << "each round a new colour";
  EXPECT_EQ(char_art::RedyeBody(9, 0), char_art::RedyeBody(9, 6));
}

// A row of the demo characters on grass, saved as a picture to look at.
TEST_F(CharArtTest, PreviewOfTheCrowd) {
  screen_.BackBuffer.Clear(KwRGB(6, 12, 5));
  screen_.SetCamera(400, 241);
  const std::string own = demo_people::FeatureBytes(demo_people::OwnLook());
  // Each figure is a feature with an image number, written as direction times images per direction
  // plus the picture within it. The wolf's 2 * 32 + 18 is picture 18 of direction 2.
  std::vector<std::pair<TCharFeature, int32_t>> crowd = {
      {ReadCharFeature(reinterpret_cast<const uint8_t*>(own.data()), own.size()), 4 * 64 + 2},
      {char_art::PlayerFeature(false, 0, 0, false, false), 4 * 64},
      {char_art::PlayerFeature(false, 14, 11, false, false), 3 * 64 + 10},
      {char_art::PlayerFeature(true, 29, 5, false, false), 4 * 64 + 26},
      {char_art::GlowingPlayerFeature(), 2 * 64 + 26},
      {char_art::TitledPlayerFeature(), 5 * 64 + 56},
      {char_art::PlayerFeature(true, 13, 20, true, true), 6 * 64 + 11},
      {char_art::PlayerFeature(false, 7, 3, true, false), 0 * 64 + 1},
      {char_art::MonsterFeature(char_art::kWolfSprite), 2 * 32 + 18},
      {char_art::MonsterFeature(char_art::kBoarSprite), 6 * 32 + 10},
      {char_art::MonsterFeature(char_art::kOgreSprite), 4 * 32 + 17},
      {char_art::MonsterFeature(char_art::kSlimeSprite), 3 * 32 + 10},
      {char_art::NpcFeature(), 4 * 32 + 1},
  };
  std::vector<std::unique_ptr<TCharPicture>> pics;
  int32_t x = 30;
  for (auto& [feature, image] : crowd) {
    pics.push_back(std::make_unique<TCharPicture>(&sprites_));
    // The direction is taken back out of the image number. Race 1 divides by 64 and the rest by
    // 32, so the wolf's 82 gives 2; the remainder by 8 keeps the result within 0 to 7.
    TCharPaintValues c = Values(feature, image, (feature.Race == 1 ? image / 64 : image / 32) % 8);
    c.PixelX = x;
    c.PixelY = 200;
    c.HealthBarOn = 1;
    c.HealthBarPercent = 70;
    pics.back()->Paint(c, 40);
    x += 57;
  }
  std::vector<uint32_t> argb;
  for (int32_t y = 80; y < 260; ++y)
    for (int32_t px = 0; px < 800; ++px) {
      const uint16_t v = screen_.BackBuffer.GetPixel(px, y);
      const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      // Five bits are widened to eight by repeating the top bits at the bottom, so 31 becomes 255
      // and not 248, and 16 becomes 132. The rows 80 to 259 give the 180 lines the PNG call is
      // told to expect.
      argb.push_back(((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2));
    }
  EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/char_art_preview.png", argb, 800, 180));
  // Every figure left pixels of its own on the grass.
  for (int32_t k = 0; k < int32_t(crowd.size()); ++k) {
    // The box is 40 pixels wide around a figure's x and figures stand 57 apart, so boxes do not
    // overlap: the first covers 10 to 49, the second 67 to 106.
    int changed = 0;
    for (int32_t y = 130; y < 210; ++y)
      for (int32_t px = 30 + 57 * k - 20; px < 30 + 57 * k + 20; ++px)
        changed += screen_.BackBuffer.GetPixel(px, y) != KwRGB(6, 12, 5);
    EXPECT_GT(changed, 150) << k;
  }
}

}  // namespace
