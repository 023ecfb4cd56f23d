// The demo world's effects: the libraries load with the picture counts the
// client's rules need, their placement records read back, the messages lie
// byte-exact, and a round's flying magic, read as the client reads it,
// reaches the demo monster and leaves its explosion there.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "tests/support/animation_tables.h"
#include "tests/support/demo_effects.h"
#include "tests/support/demo_people.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "world/char_list.h"
#include "world/effect_position.h"
#include "world/zim_class.h"

namespace {

// Copying the four bytes lets a field sit at an unaligned offset such as 1 or 5, which a cast
// pointer could not read portably. The value takes the host's byte order, and the caller must
// leave four bytes from the offset on.
int32_t I32(const std::string& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
// Each byte passes through uint8_t first, because a plain char of 0x80 or more may be negative and
// would smear ones over the high bits. The low byte comes first: 2C 01 reads as 300.
uint16_t U16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }

TEST(DemoEffects, LibrariesHoldTheirPicturesAndTheOrbEightyForItsDirections) {
  for (const fixtures::PgkEntry& e : demo_effects::EffectArchiveEntries()) {
    TKwImageLib lib;
    ASSERT_TRUE(lib.LoadFromStream(e.data)) << e.name;
    EXPECT_GE(lib.Count(), 6) << e.name;
    for (int32_t i = 0; i < lib.Count(); ++i) EXPECT_FALSE(lib.Images(i)->IsEmpty()) << e.name << " " << i;
  }
  const auto sprites = demo_effects::SpriteArchiveEntries();
  // This has to stop the test on failure, since the first entry is indexed straight after it.
  ASSERT_EQ(sprites.size(), 2u);
  TKwImageLib orb;
  ASSERT_TRUE(orb.LoadFromStream(sprites[0].data));
  EXPECT_EQ(sprites[0].name, "y1.zim");
  EXPECT_EQ(orb.Count(), TMovingMagicClass::kDirectionalPictures);
  // Each direction's tail lies on its own side: the pictures differ.
  EXPECT_NE(orb.Images(0)->Bits, orb.Images(40)->Bits);

  TEffectPositionClass positions;
  const std::string text = animation_tables::DemoEffectPositions();
  // The span only views the bytes of the string, so the text has to stay alive until the call
  // returns.
  positions.LoadFromText(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  const TEffectPositionRecord* hit = positions.Find("_10.eft");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Speed, 6);
  EXPECT_EQ(hit->Dir[3].Y, -36);
  EXPECT_NE(positions.Find("sample.eft"), nullptr) << "the earlier records stay";
}

TEST(DemoEffects, MessagesLieWhereTheClientReadsThem) {
  // The cell values 300 and 301 do not fit in one byte, so a coordinate written too narrow, or
  // with its bytes swapped, fails here. The small arguments differ enough to show most mix-ups of
  // neighbouring fields.
  const std::string magic = demo_effects::MovingMagicBody(7, 9, 300, 301, 1, 3, 18, 1);
  ASSERT_EQ(magic.size(), 21u);
  EXPECT_EQ(uint8_t(magic[0]), 33);
  EXPECT_EQ(I32(magic, 1), 7);
  EXPECT_EQ(I32(magic, 5), 9);
  EXPECT_EQ(U16(magic, 9), 300);
  EXPECT_EQ(U16(magic, 11), 301);
  EXPECT_EQ(uint8_t(magic[15]), 1);
  EXPECT_EQ(uint8_t(magic[16]), 3);
  EXPECT_EQ(uint8_t(magic[17]), 18);
  EXPECT_EQ(uint8_t(magic[20]), 1);
  // The negative offset travels as its two's complement: -533 becomes 65003, bytes EB FD, and only
  // the cast back to int16_t on reading gives the sign again.
  const std::string effect = demo_effects::EffectBody(demo_effects::kSmEffect3, 5, uint16_t(-533), 2);
  ASSERT_EQ(effect.size(), 8u);
  EXPECT_EQ(int16_t(U16(effect, 5)), -533);
  EXPECT_EQ(uint8_t(effect[7]), 2);
  const std::string aura = demo_effects::MagicEffectBody(5, 41, 1);
  ASSERT_EQ(aura.size(), 10u);
  EXPECT_EQ(I32(aura, 5), 41);
  EXPECT_EQ(uint8_t(aura[9]), 1);
}

TEST(DemoEffects, ARoundsMagicReachesTheDemoMonster) {
  test_support::ScratchProgramFolder folder("demo_effects");
  Tfilepgk* savedSprite = SpritePgk;
  Tfilepgk* savedEft = EftPgk;
  // With both archives set to null, the flight libraries have to come from the loose files written
  // below and not from an archive that another test left open.
  SpritePgk = EftPgk = nullptr;
  fixtures::WriteBytes(folder.File("item.zim"), fixtures::WriteZim1({fixtures::PatternImage(8, 8)}));
  fixtures::WriteBytes(folder.File("newmagic.zim"), fixtures::WriteZim1({fixtures::PatternImage(8, 8)}));
  for (const fixtures::PgkEntry& e : demo_effects::SpriteArchiveEntries())
    fixtures::WriteBytes(folder.File("sprite/" + e.name), e.data);
  // The files above are written before this object is made, so they are there whenever it opens
  // them. The global and the character list both get its raw pointer, so it has to outlive their
  // use.
  auto zim = std::make_unique<TZimClass>();
  TZimClass* savedZim = ZimClass;
  ZimClass = zim.get();
  {
    // The list lives in a scope of its own so that it is destroyed before the zim object whose
    // pointer it holds is reset.
    TCharList list(zim.get());
    for (const demo_people::TPerson& p : demo_people::Others())
      list.AddChar(p.Name, p.Id, p.Dir, p.X, p.Y, TCharFeature{p.Race});
    // The clock does not move while the three rounds are added, so all their magics start at the
    // same tick and fly together.
    for (int round = 0; round < 3; ++round)
      for (const demo_effects::TStep& step : demo_effects::Round(round)) {
        const std::string& b = step.Body;
        // A round also carries other message kinds, whose bodies have other layouts; the offsets
        // below fit moving magic alone.
        if (uint8_t(b[0]) != demo_effects::kSmMovingMagic) continue;
        const TCharClass* source = list.GetChar(I32(b, 1));
        const TCharClass* target = list.GetChar(I32(b, 5));
        ASSERT_NE(source, nullptr);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->Feature.Race, 3);
        // The two cells are taken from the characters and not from the message, while number,
        // bytes 15 and 16 and the last byte come from the body at the offsets the test above pins
        // down.
        TMovingMagicClass* m = list.AddMovingMagic(source->Id, target->Id, uint8_t(b[17]), source->X, source->Y,
                                                   target->X, target->Y, uint8_t(b[15]), uint8_t(b[16]), GameTick,
                                                   uint8_t(b[20]));
        ASSERT_NE(m, nullptr);
        ASSERT_NE(m->Lib, nullptr) << "its flight library is in the demo's sprites";
      }
    // Time runs in a local counter and GameTick stays put. The loop gives up after 399 updates, so
    // a magic that never ends shows as a failed expectation below and not as a hang.
    for (int32_t t = GameTick + 1; t < GameTick + 400 && !list.magics.empty(); ++t) list.Update(t);
    EXPECT_TRUE(list.magics.empty()) << "every magic and child exploded and ended";
    const TCharClass* monster = nullptr;
    // An effect must hang on a monster of race 3. There is no break, so with several such monsters
    // the last one in the list is examined.
    for (const auto& c : list.chars.list)
      if (c->Feature.Race == 3 && c->EffectList.Count() > 0) monster = c.get();
    ASSERT_NE(monster, nullptr);
    // The number kept on the character is one below the constant, so a comparison with kExplosion
    // itself would fail.
    EXPECT_EQ(monster->EffectList.Items[0]->EffectNumber, demo_effects::kExplosion - 1);
  }
  // The global is pointed away before the object is freed, so it does not dangle in between.
  ZimClass = savedZim;
  zim.reset();
  SpritePgk = savedSprite;
  EftPgk = savedEft;
}

}  // namespace
