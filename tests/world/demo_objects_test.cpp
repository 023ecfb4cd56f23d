// The demo world's items, map objects and hover area: their messages byte
// for byte against hand-written fixtures, their places on the demo map, and
// the object libraries played through the map-object class.
#include <gtest/gtest.h>

#include <set>

#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_image_lib.h"
#include "tests/support/demo_map.h"
#include "tests/support/demo_objects.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/object_art.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "world/dynamic_object.h"
#include "world/item_class.h"
#include "world/zim_class.h"

namespace {

// "1c 04 03" -> bytes; spaces are ignored.
std::string Hex(const std::string& text) {
  std::string out, digits;
  for (char c : text)
    if (c != ' ') digits += c;
  // Two digits make one byte, so "1c 04" and "1c04" give the same result. A single digit left over
  // at the end is dropped, and a character that is no hex digit at the start of a pair makes stoi
  // throw.
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out += char(std::stoi(digits.substr(i, 2), nullptr, 16));
  return out;
}
// The count is given explicitly because a literal of zeros would end at its first one. The
// fixtures use it to fill a name field to twenty bytes: "ab" takes 18 zeros, "well" takes 16.
std::string Zeros(size_t n) { return std::string(n, '\0'); }

// Each case sets a builder's output against bytes written by hand, with numbers low byte first:
// the id 0x01020304 must appear as 04 03 02 01. A change to a builder's layout has to be matched
// in its fixture.
TEST(DemoObjectMessages, BodiesMatchTheirByteFixtures) {
  using namespace demo_objects;
  struct Case {
    const char* what;
    std::string body, want;
  } cases[] = {
      {"SM_SHOWITEM", ShowItemBody(0x01020304, "ab", 0x0102, 0x0304, 0x0506, 7, 6),
       Hex("1c 04030201 02 6162") + Zeros(18) + Hex("0201 0403 0605 07 06")},
      {"SM_HIDEITEM", HideItemBody(7003), Hex("1e 5b1b0000")},
      {"SM_SHOWDYNAMICOBJECT",
       ShowDynamicObjectBody(10015, "g", 46, 56, 9001, 1, 0, 7, {1, -1}, {0, 2}),
       Hex("2f 1f270000 01 67") + Zeros(19) + Hex("2e00 3800 2923 01 0000 0700") + Hex("01ff") + Zeros(8) +
           Hex("0002") + Zeros(8)},
      {"SM_HIDEDYNAMICOBJECT", HideDynamicObjectBody(10025), Hex("30 29270000")},
      {"SM_CHANGESTATE", ChangeStateBody(10025, 0, 4, 7), Hex("31 29270000 00 0400 0700")},
      {"SM_STRUCTED", StructedBody(kSmStructed, 10025, 5, 80), Hex("1b 29270000 05 50")},
      {"SM_STRUCTED2", StructedBody(kSmStructed2, 10025, 5, 60), Hex("74 29270000 05 3c")},
      {"SM_SHOWVIRTUALOBJECT", ShowVirtualObjectBody(501, "well", 46, 47, 2, 3, 1),
       Hex("68 f5010000 04 77656c6c") + Zeros(16) + Hex("2e00 2f00 0200 0300 01")},
      {"SM_HIDEVIRTUALOBJECT", HideVirtualObjectBody(501), Hex("69 f5010000")},
  };
  // EXPECT is used so that one wrong body does not hide the others, and the case's name tells
  // which one failed.
  for (const Case& c : cases) EXPECT_EQ(c.body, c.want) << c.what;
  // The length follows from the fields: 1 for the kind, 4 for the id, 1 for the name's length, 20
  // for the name, three 16-bit values and two single bytes make 34.
  EXPECT_EQ(cases[0].body.size(), 34u);
  // Here 26 bytes up to the end of the name, 11 of numbers and two ten-byte lists make 57. The
  // lists are padded with zeros, so {1, -1} becomes 01 FF and eight zeros.
  EXPECT_EQ(cases[2].body.size(), 57u);
  EXPECT_EQ(cases[7].body.size(), 35u);
}

TEST(DemoObjects, ThingsStandOnFreeCellsWithIdsTheSceneDraws) {
  using namespace demo_objects;
  // An item's shape is an index into these icons, so it has to stay below their number.
  const size_t icons = scene_art::ItemIcons().size();
  std::set<int32_t> ids;
  std::set<uint8_t> kinds;
  bool dyed = false;
  for (const TDemoItem& i : Items()) {
    // The insertion reports false for an id that is already in the set, which is how a duplicate
    // is found.
    EXPECT_TRUE(ids.insert(i.Id).second) << i.Id;
    EXPECT_LT(i.Shape, icons) << i.Name;
    // Bit 0 of a cell's flags marks it as blocked, so an item may only lie where that bit is
    // clear.
    EXPECT_EQ(demo_map::DemoMapCell(i.X, i.Y).flags & 1, 0) << i.Name << " on a blocked cell";
    kinds.insert(i.Kind);
    dyed = dyed || i.Dye != 0;
  }
  EXPECT_EQ(Items().size(), 12u);
  EXPECT_TRUE(kinds.count(6) && kinds.count(1) && kinds.count(2));
  EXPECT_TRUE(dyed);
  EXPECT_TRUE(ids.count(kPickedUpItemId));
  for (const TDemoObject& o : Objects()) {
    // Object ids count from 10000 and must leave 5 in the last digit: 10015 gives 15 % 10 = 5. A
    // new object needs an id of the same pattern.
    EXPECT_EQ((o.Id - 10000) % 10, 5) << o.Name;
    EXPECT_EQ(demo_map::DemoMapCell(o.X, o.Y).flags & 1, 0) << o.Name << " on a blocked cell";
  }
  // There is one message for each item and each object, and one more besides.
  EXPECT_EQ(PlacingBodies().size(), Items().size() + Objects().size() + 1);
}

TEST(DemoObjects, ObjectLibrariesFitThePictureAndMove) {
  for (const fixtures::PgkEntry& e : object_art::SpriteArchiveEntries()) {
    TKwImageLib lib;
    ASSERT_TRUE(lib.LoadFromStream(e.data)) << e.name;
    ASSERT_GE(lib.Count(), 6) << e.name;
    // Frames with the same pixels fall together in this set, so its size reaches the library's
    // count only when no two are alike. Offsets are not compared: a frame that merely moves counts
    // as a repeat.
    std::set<std::vector<uint16_t>> distinct;
    for (int32_t i = 0; i < lib.Count(); ++i) {
      const TKwImage* f = lib.Images(i);
      // Whole inside the 300 x 300 picture whose origin is (200, 200).
      EXPECT_GE(200 + f->Px, 0) << e.name << " " << i;
      EXPECT_GE(200 + f->Py, 0) << e.name << " " << i;
      // The offset is relative to the origin, so a frame with Px -40 and width 80 covers columns
      // 160 to 240 and fits.
      EXPECT_LE(200 + f->Px + f->Width, 300) << e.name << " " << i;
      EXPECT_LE(200 + f->Py + f->Height, 300) << e.name << " " << i;
      distinct.insert(f->Bits);
    }
    EXPECT_EQ(int32_t(distinct.size()), lib.Count()) << e.name << ": every frame its own";
  }
}

// The demo's libraries and icons played through the item and object
// classes, as the scene will show them.
TEST(DemoObjects, GateLoopsTotemBreaksAndArmourTakesItsDye) {
  test_support::ScratchProgramFolder folder{"demo_objects"};
  Tfilepgk* saved = SpritePgk;
  // No sprite archive is open during the test, so the object libraries come from the loose files
  // written to the sprite folder.
  SpritePgk = nullptr;
  ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
  for (const fixtures::PgkEntry& e : object_art::SpriteArchiveEntries())
    fixtures::WriteBytes(folder.File("sprite/" + e.name), e.data);
  {
    // Declared first in this scope, it is destroyed last, after the objects that were given its
    // pointer.
    TZimClass zim;
    const demo_objects::TDemoObject& gateSpec = demo_objects::Objects()[0];
    TDynamicObject gate(&zim);
    gate.Set(gateSpec.Name, gateSpec.Id, gateSpec.X, gateSpec.Y, gateSpec.Shape, gateSpec.Start, gateSpec.End,
             gateSpec.Mode, {});
    std::set<std::vector<uint16_t>> seen;
    // Twenty updates, 16 ticks apart, give the loop time to come round; pictures seen again do not
    // enlarge the set.
    for (int32_t tick = 16; tick <= 16 * 20; tick += 16) {
      gate.Update(tick);
      EXPECT_TRUE(gate.HitTest(gate.PixelX, gate.PixelY - 60)) << "the arch's middle, at tick " << tick;
      seen.insert(gate.Picture.Bits);
    }
    // Frames are numbered from 0, hence the one added. A skipped frame makes the set too small, a
    // stray one too large.
    EXPECT_EQ(seen.size(), size_t(object_art::kGateLast + 1)) << "the loop shows each frame";

    TDynamicObject totem(&zim);
    totem.Set("totem", demo_objects::kTotemId, 52, 64, object_art::kTotemShape, 0, 3, 1, {});
    totem.Update(16);
    EXPECT_TRUE(totem.HitTest(totem.PixelX, totem.PixelY - 80)) << "standing, its top is there";
    // SetAnim takes no tick, so the clock is put between the update at 16 and the next one at 60
    // before the animation changes.
    GameTick = 40;
    totem.SetAnim(0, object_art::kTotemBrokenFirst, object_art::kTotemBrokenLast);
    // Twelve updates run from tick 60 to 236, enough to play the breaking frames to their end.
    for (int32_t tick = 60; tick < 60 + 16 * 12; tick += 16) totem.Update(tick);
    // When the animation is over, the counter rests one past the last frame and does not go back
    // to the first.
    EXPECT_EQ(totem.CurrentFrame, object_art::kTotemBrokenLast + 1);
    EXPECT_FALSE(totem.HitTest(totem.PixelX, totem.PixelY - 80)) << "fallen, its top is gone";
    GameTick = 0;

    TItemClass armour(&zim);
    armour.Set("Crimson Armour", 2, 7007, 42, 61, 20, 12);
    int red = 0;
    // Pixels hold red from bit 10 up and green in bits 5 to 9. 0x7C00 gives red 31 and green 0 and
    // is counted; 0x03E0 gives red 0 and green 31 and is not.
    for (uint16_t p : armour.Picture.Bits) red += p != 0 && (p >> 10) > 20 && ((p >> 5) & 31) == 0;
    EXPECT_GT(red, 100) << "the green levels took the red dye";
  }
  // The scope above has closed, so the library object and its users are gone before the old
  // archive returns.
  SpritePgk = saved;
}

}  // namespace
