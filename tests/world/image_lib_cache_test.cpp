// The sprite and effect caches on a fake tick: sources in order, misses
// tried again, glow variants made once and read back from the glow archive,
// purges on their schedule, and the icon and miscellaneous libraries.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "world/image_lib_file_list.h"
#include "world/zim_class.h"

namespace {

// A program folder with its own sprite, effect, glow and picture archives
// standing in for the globals while it lives; GameTick starts at 0.
class CacheTest : public ::testing::Test {
 protected:
  // Nulling the four globals before the first Archive call matters: Archive deletes whatever its
  // global holds, so the archives kept in saved_ would be destroyed and TearDown would restore
  // dangling pointers.
  void SetUp() override {
    saved_ = {SpritePgk, EftPgk, EftWPgk, BmpPgk};
    SpritePgk = EftPgk = EftWPgk = BmpPgk = nullptr;
    savedTick_ = GameTick;
    GameTick = 0;
    std::filesystem::create_directories(folder.File("sprite"));
    std::filesystem::create_directories(folder.File("effect"));
    std::filesystem::create_directories(folder.File("override/sprite"));
    Archive(SpritePgk, "sprite.pgk", {});
    Archive(EftPgk, "eft.pgk", {});
    // The glow archive alone is opened writable, because GetGlowLib stores the variants it makes
    // there.
    Archive(EftWPgk, "eft_w.pgk", {}, true);
    sprites.LastPurgeTick = 0;
  }
  void TearDown() override {
    // The list copies the pointers, so these are the test's own archives; BmpPgk is often still
    // null, which delete accepts. The restore that follows relies on the same order as saved_ in
    // SetUp.
    for (Tfilepgk* a : {SpritePgk, EftPgk, EftWPgk, BmpPgk}) delete a;
    SpritePgk = saved_[0];
    EftPgk = saved_[1];
    EftWPgk = saved_[2];
    BmpPgk = saved_[3];
    GameTick = savedTick_;
  }
  // Swaps in a freshly written archive under the same global. The pointer is nulled between the
  // delete and the new, so if writing or opening throws, TearDown does not delete the old object
  // twice.
  void Archive(Tfilepgk*& global, const std::string& name, const std::vector<fixtures::PgkEntry>& entries,
               bool writable = false) {
    delete global;
    global = nullptr;
    fixtures::WriteBytes(folder.File(name), fixtures::WritePgk(name, entries));
    global = new Tfilepgk(".\\" + name, writable);
  }
  // Builds a library whose picture i is 12 + 4 * i wide and 10 high, so widths run 12, 16, 20 and
  // so on. Tests give each source a different number of pictures and read from the count which one
  // answered; seed changes the pixels while sizes stay the same.
  static std::vector<uint8_t> Library(int images, uint16_t seed = 0) {
    std::vector<TKwImage> pics;
    for (int i = 0; i < images; ++i) {
      TKwImage im = fixtures::PatternImage(12 + 4 * i, 10, uint16_t(seed + i));
      im.Px = -6;
      im.Py = -8;
      pics.push_back(im);
    }
    return fixtures::WriteZim1(pics);
  }

  // TearDown runs before the members are destroyed, so the archives are deleted while the folder
  // they were opened from still exists.
  test_support::ScratchProgramFolder folder;
  std::array<Tfilepgk*, 4> saved_{};
  int32_t savedTick_ = 0;
  TImageLibFileList sprites{".\\sprite\\", "sprite", true};
};

std::vector<uint32_t> Solid(int w, int h, uint32_t argb) { return std::vector<uint32_t>(size_t(w) * h, argb); }

TEST_F(CacheTest, OverridePictureBeatsTheArchiveWhichBeatsTheLooseFile) {
  Archive(SpritePgk, "sprite.pgk", {{"a10.zim", Library(3)}, {"b10.zim", Library(2)}});
  fixtures::WriteBytes(folder.File("sprite/b10.zim"), Library(5));
  fixtures::WriteBytes(folder.File("sprite/c10.zim"), Library(4));
  fixtures::WriteBytes(folder.File("override/sprite/a10.png"), fixtures::WritePng(7, 5, Solid(7, 5, 0xFFF80000)));
  std::shared_ptr<TKwImageLib> a = sprites.GetLib("a10.zim", 5);
  ASSERT_TRUE(a);
  ASSERT_EQ(a->Count(), 1) << "the override picture is the whole library";
  EXPECT_EQ(a->Images(0)->Width, 7);
  // Eight-bit red 0xF8 is 248, and 248 / 8 = 31, the full value of a five-bit channel.
  EXPECT_EQ(a->Images(0)->GetPixel(3, 3), KwRGB(31, 0, 0));
  EXPECT_EQ(a->Images(0)->TransparentColor, 0u);
  EXPECT_EQ(TKwImageLib::CountOf(sprites.GetLib("b10.zim", 5).get()), 2) << "the archive before the loose file";
  EXPECT_EQ(TKwImageLib::CountOf(sprites.GetLib("c10.zim", 5).get()), 4) << "the loose file last";
  EXPECT_EQ(sprites.Entries.size(), 3u);
  EXPECT_EQ(sprites.Find("a10.zim")->LastUse, 5);
  EXPECT_EQ(sprites.Find("A10.ZIM"), nullptr) << "names compare exactly";
  // The other extensions in order, and an undecodable picture passes on.
  fixtures::WriteBytes(folder.File("override/sprite/b10.jpeg"), fixtures::WriteJpeg(4, 4, Solid(4, 4, 0xFF00FF00)));
  // These three bytes are no JPEG. The expected count of 2 is the archive's, so the sound .jpeg
  // beside it does not step in for the broken .jpg; a count of 1 would mean it had.
  fixtures::WriteBytes(folder.File("override/sprite/b10.jpg"), {1, 2, 3});
  // The earlier request left b10.zim in the cache. Without Clear that entry could answer, also
  // with 2 pictures, and the new override files would go untested.
  sprites.Clear();
  EXPECT_EQ(TKwImageLib::CountOf(sprites.GetLib("b10.zim", 5).get()), 2) << "a broken .jpg: the archive";
}

TEST_F(CacheTest, OverridesLargerThanTheCapAreRefusedAndTheNextSourceServes) {
  Archive(SpritePgk, "sprite.pgk", {{"big.zim", Library(3)}, {"edge.zim", Library(3)}});
  // One pixel over the cap in width, while edge.png sits exactly on it at 4096. Both archive
  // libraries hold 3 pictures, so 3 means the override was refused and 1 means it was taken.
  fixtures::WriteBytes(folder.File("override/sprite/big.png"), fixtures::WritePng(4097, 1, Solid(4097, 1, 0xFF0000FF)));
  fixtures::WriteBytes(folder.File("override/sprite/edge.png"), fixtures::WritePng(4096, 2, Solid(4096, 2, 0xFF0000FF)));
  EXPECT_EQ(TKwImageLib::CountOf(sprites.GetLib("big.zim", 1).get()), 3);
  EXPECT_EQ(TKwImageLib::CountOf(sprites.GetLib("edge.zim", 1).get()), 1);
}

TEST_F(CacheTest, MissingAndRefusedNamesAreTriedOnEveryRequest) {
  EXPECT_EQ(sprites.GetLib("late.zim", 1), nullptr);
  EXPECT_EQ(sprites.GetEntry("late.zim", 2), nullptr);
  // A miss must leave no entry behind; a remembered null would hide the file that is written next.
  EXPECT_TRUE(sprites.Entries.empty());
  fixtures::WriteBytes(folder.File("sprite/late.zim"), Library(2));
  EXPECT_EQ(TKwImageLib::CountOf(sprites.GetLib("late.zim", 3).get()), 2) << "found once it exists";
  // Names that would leave the folder never reach the disk.
  fixtures::WriteBytes(folder.File("secret.zim"), Library(1));
  // The library secret.zim really exists one level above the sprite folder, so a null for the
  // names that climb out comes from refusing the name and not from a missing file.
  for (const char* bad : {"../secret.zim", "..\\secret.zim", "", "a/b.zim"}) EXPECT_EQ(sprites.GetLib(bad, 1), nullptr);
  // The effect cache reads its own archive; another kind has no source.
  Archive(EftPgk, "eft.pgk", {{"e1.eft", Library(3)}});
  TImageLibFileList effects(".\\effect\\", "eft", true);
  EXPECT_EQ(TKwImageLib::CountOf(effects.GetLib("e1.eft", 1).get()), 3);
  EXPECT_EQ(sprites.GetLib("e1.eft", 1), nullptr);
  TImageLibFileList other(".\\sprite\\", "misc", true);
  // The loose late.zim is in this very folder and sprites has just loaded it, so the null is due
  // to the kind alone.
  EXPECT_EQ(other.GetLib("late.zim", 1), nullptr);
  // Without kind folders only the loose file counts.
  TImageLibFileList plain(".\\sprite\\", "sprite", false);
  Archive(SpritePgk, "sprite.pgk", {{"late.zim", Library(7)}});
  // The archive now offers 7 pictures under this name and the loose file 2, so 2 shows that the
  // archive was passed over.
  EXPECT_EQ(TKwImageLib::CountOf(plain.GetLib("late.zim", 1).get()), 2);
}

TEST_F(CacheTest, GlowLibraryHasFourRingsPerPictureAndIsReadBackFromTheGlowArchive) {
  Archive(SpritePgk, "sprite.pgk", {{"m1.zim", Library(5)}});
  const uint16_t green = KwRGB(0, 31, 0);
  EXPECT_EQ(sprites.GetGlowLib("m1.zim", green), nullptr) << "the base must be cached first";
  ASSERT_TRUE(sprites.GetLib("m1.zim", 1));
  GameTick = 70;
  std::shared_ptr<TKwImageLib> glow = sprites.GetGlowLib("m1.zim", green);
  ASSERT_TRUE(glow);
  ASSERT_EQ(glow->Count(), 20);
  // The key joins a fixed prefix, the colour in decimal and the base name. Green fills bits 5 to
  // 9, so KwRGB(0, 31, 0) is 31 * 32 = 992.
  EXPECT_EQ(TImageLibFileList::GlowKey("m1.zim", green), "w5_992m1.zim");
  // GetGlowLib takes no tick argument; the new entry is stamped from GameTick, set to 70 above.
  EXPECT_EQ(sprites.Find("w5_992m1.zim")->LastUse, 70);
  EXPECT_TRUE(EftWPgk->IsExist("w5_992m1.zim"));
  // Picture 4k + v: two rings around the base, its own pixels see-through;
  // v = 3 is the brightest.
  const TKwImage& ring0 = *glow->Images(0);
  const TKwImage& ring3 = *glow->Images(3);
  // The two rings add 2 pixels on every side: 12 + 4 = 16 wide and 10 + 4 = 14 high.
  EXPECT_EQ(ring0.Width, AlignWidth4(12 + 4));
  EXPECT_EQ(ring0.Height, 10 + 4);
  // Drawn at the character's place less 80: the offset is the work
  // picture's, where the base's hot spot stood at (80, 80).
  EXPECT_EQ(ring0.Px, 80 - 6 - 2);
  EXPECT_EQ(ring0.Py, 80 - 8 - 2);
  // Variant v starts from the colour darkened by 3 - v. Full green 31 becomes 16 for v = 0 and 30
  // for v = 3, and each ring then darkens that again: the inner ring shows 14 and 25.
  const uint16_t c0 = TImageLibFileList::Darken(green, 3), c3 = TImageLibFileList::Darken(green, 0);
  EXPECT_EQ(ring0.GetPixel(1, 5), TImageLibFileList::Darken(c0, 1)) << "inner ring";
  EXPECT_EQ(ring0.GetPixel(0, 5), TImageLibFileList::Darken(c0, 2)) << "outer ring";
  EXPECT_EQ(ring0.GetPixel(5, 5), 0) << "the base itself is not drawn";
  EXPECT_EQ(ring3.GetPixel(1, 5), TImageLibFileList::Darken(c3, 1));
  EXPECT_GT((ring3.GetPixel(1, 5) >> 5) & 31, (ring0.GetPixel(1, 5) >> 5) & 31);
  // Index 17 is base picture 4 with v = 1. That base is 12 + 4 * 4 = 28 wide, so the glow is 32.
  EXPECT_EQ(glow->Images(4 * 4 + 1)->Width, AlignWidth4(12 + 16 + 4));
  // Asked again: the cached entry, its stamp left alone.
  GameTick = 90;
  // Compares the pointers, so a library rebuilt with equal pixels would fail here.
  EXPECT_EQ(sprites.GetGlowLib("m1.zim", green), glow);
  EXPECT_EQ(sprites.Find("w5_992m1.zim")->LastUse, 70);
  // A new cache (a later run) whose base library has changed still reads
  // the stored variant instead of making one.
  Archive(SpritePgk, "sprite.pgk", {{"m1.zim", Library(2, 7)}});
  TImageLibFileList later(".\\sprite\\", "sprite", true);
  // The base has to be cached even when the variant is only read back, as GetGlowLib answers null
  // without it.
  ASSERT_TRUE(later.GetLib("m1.zim", 1));
  std::shared_ptr<TKwImageLib> again = later.GetGlowLib("m1.zim", green);
  // Made anew from the changed base of 2 pictures, the variant would have 8; 20 can only be the
  // stored one.
  ASSERT_EQ(TKwImageLib::CountOf(again.get()), 20);
  EXPECT_EQ(again->Images(19)->Bits, glow->Images(19)->Bits);
}

// A channel c loses c * f / 6 in whole numbers, but at least 1, and stops at 0. With f = 1, 6
// loses 1 and gives 5, 2 loses the minimum of 1 and gives 1, and 0 stays 0.
TEST_F(CacheTest, DarkenLowersEveryChannelAtLeastOnce) {
  struct Case {
    uint16_t colour;
    int32_t f;
    uint16_t want;
  };
  const Case table[] = {
      {KwRGB(31, 31, 31), 3, KwRGB(16, 16, 16)},  // 31 * 3 / 6 = 15
      {KwRGB(31, 12, 1), 0, KwRGB(30, 11, 0)},    // at least one
      {KwRGB(6, 0, 2), 1, KwRGB(5, 0, 1)},
      {0, 3, 0},
  };
  for (const Case& c : table) EXPECT_EQ(TImageLibFileList::Darken(c.colour, c.f), c.want) << c.colour;
}

TEST_F(CacheTest, PurgeRunsOnItsScheduleAndHoldersKeepTheirCopy) {
  fixtures::WriteBytes(folder.File("sprite/old.zim"), Library(2));
  fixtures::WriteBytes(folder.File("sprite/edge.zim"), Library(2));
  fixtures::WriteBytes(folder.File("sprite/new.zim"), Library(2));
  std::shared_ptr<TKwImageLib> held = sprites.GetLib("old.zim", 10000);
  sprites.GetLib("edge.zim", 10001);
  sprites.GetLib("new.zim", 25000);
  // SetUp put LastPurgeTick at 0, and a purge needs more than 30000 ticks since then, so neither
  // 29999 nor exactly 30000 is enough.
  sprites.Purge(29999);
  sprites.Purge(30000);
  EXPECT_EQ(sprites.Entries.size(), 3u) << "at most one purge in 30000 ticks";
  // The first tick that purges. Entries are dropped when last used before 30001 - 20000 = 10001,
  // so old.zim at 10000 goes and edge.zim at 10001 stays.
  sprites.Purge(30001);
  EXPECT_EQ(sprites.LastPurgeTick, 30001);
  EXPECT_EQ(sprites.Find("old.zim"), nullptr) << "last used before 10001";
  EXPECT_NE(sprites.Find("edge.zim"), nullptr);
  EXPECT_NE(sprites.Find("new.zim"), nullptr);
  ASSERT_EQ(held->Count(), 2) << "the holder's copy lives on";
  // The cache has let go of its share, leaving held as the only owner.
  EXPECT_EQ(held.use_count(), 1);
  // The next purge waits for its turn again; then the idle ones go.
  sprites.Purge(60001);
  EXPECT_EQ(sprites.Entries.size(), 2u);
  // 60002 - 30001 = 30001 is past the interval again. The limit is now 40002, so the entries of
  // 10001 and 25000 both go.
  sprites.Purge(60002);
  EXPECT_TRUE(sprites.Entries.empty());
  // A purged glow variant is read back from the glow archive.
  fixtures::WriteBytes(folder.File("sprite/m.zim"), Library(1));
  sprites.GetLib("m.zim", 60002);
  GameTick = 60002;
  ASSERT_EQ(TKwImageLib::CountOf(sprites.GetGlowLib("m.zim", 31).get()), 4);
  // The limit is 80000, so the base and its glow, both stamped 60002, are dropped together. That
  // is why the base is loaded again before the glow is asked for.
  sprites.Purge(100000);
  EXPECT_EQ(sprites.Find("w5_31m.zim"), nullptr) << "used only through Find: aged from its creation";
  ASSERT_TRUE(sprites.GetLib("m.zim", 100000));
  EXPECT_EQ(TKwImageLib::CountOf(sprites.GetGlowLib("m.zim", 31).get()), 4);
  EXPECT_EQ(EftWPgk->Directory().Count(), 1) << "read back, not stored twice";
}

TEST_F(CacheTest, IconLibrariesAreRequiredAndAnsweredByIndex) {
  // The constructor throws on a missing library, and the message names the file. Adding item.zim
  // below moves the failure on to newmagic.zim, which shows the order in which they are required.
  try {
    TZimClass missing;
    FAIL() << "creation goes on without item.zim";
  } catch (const TMissingLibraryError& e) {
    EXPECT_NE(std::string(e.what()).find("item.zim"), std::string::npos) << e.what();
  }
  fixtures::WriteBytes(folder.File("item.zim"), fixtures::WriteZim1(scene_art::ItemIcons()));
  try {
    TZimClass missing;
    FAIL() << "creation goes on without newmagic.zim";
  } catch (const TMissingLibraryError& e) {
    EXPECT_NE(std::string(e.what()).find("newmagic.zim"), std::string::npos) << e.what();
  }
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  Archive(BmpPgk, "bmp.pgk", {{"item1000.bmp", scene_art::ItemSheetBmp()}});
  TZimClass zim;
  EXPECT_EQ(zim.ItemLib.Count(), scene_art::kItemIconCount);
  // The last valid index answers; one past it and -1 give null instead of throwing, so callers
  // must test the pointer.
  EXPECT_NE(zim.GetItemImage(scene_art::kItemIconCount - 1), nullptr);
  EXPECT_EQ(zim.GetItemImage(scene_art::kItemIconCount), nullptr);
  EXPECT_EQ(zim.GetItemImage(-1), nullptr);
  EXPECT_NE(zim.GetMagicImage(0), nullptr);
  EXPECT_EQ(zim.GetMagicImage(zim.MagicLib.Count()), nullptr);
  EXPECT_EQ(zim.Item1000Lib.Count(), 20) << "a 10 x 2 sheet of 32 x 32 cells";
  EXPECT_EQ(zim.Item1000Lib.Images(13)->Bits, zim.ItemLib.Images(13)->Bits);
  EXPECT_TRUE(zim.SpriteCache.HasKindFolder);
  EXPECT_EQ(zim.EffectCache.Kind, "eft");
  fixtures::WriteBytes(folder.File("sprite/s.zim"), Library(1));
  EXPECT_TRUE(zim.GetSpriteLib("s.zim", 5));
  zim.PurgeCaches(40000);
  EXPECT_TRUE(zim.SpriteCache.Entries.empty());
}

TEST_F(CacheTest, MiscellaneousLibraryGivesABlankPictureOutsideItsRange) {
  // Unlike TZimClass, this class can be built without its library file and is then simply empty.
  TEtcZimClass none;
  EXPECT_EQ(none.Lib.Count(), 0);
  const TKwImage* blank = none.GetImage(3);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->Width, 32);
  EXPECT_EQ(blank->Height, 32);
  for (uint16_t p : blank->Bits) ASSERT_EQ(p, 0);
  std::filesystem::create_directories(folder.File("ect"));
  std::filesystem::create_directories(folder.File("effect"));
  ASSERT_TRUE(scene_art::WriteLooseSceneArt(folder.Path().string()));
  // A second object is needed because none was built before the files existed and stays empty.
  TEtcZimClass etc;
  EXPECT_EQ(etc.Lib.Count(), 100);
  EXPECT_EQ(etc.GetImage(99), etc.Lib.Images(99));
  // The fallback is the object's own Blank member, so the pointer is never null here but is valid
  // only as long as etc lives.
  EXPECT_EQ(etc.GetImage(100), &etc.Blank);
  EXPECT_EQ(etc.GetImage(-1), &etc.Blank);
}

}  // namespace
