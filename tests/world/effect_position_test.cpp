// Effect positions: where the table comes from, lookups present and absent,
// and the first record of a repeated name.
#include "world/effect_position.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file_pgk.h"
#include "platform/message_box.h"
#include "tests/support/animation_tables.h"
#include "tests/support/demo_effects.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/fake_message_box.h"

namespace {

std::vector<std::string> Fields() {
  std::vector<std::string> f = {"Name", "OverValue", "Speed"};
  // Eight directions with an X and a Y each, after the three leading columns, make 19. Record()
  // must supply its values in the same order and number.
  for (int d = 0; d < 8; ++d) {
    f.push_back("Dir" + std::to_string(d) + "X");
    f.push_back("Dir" + std::to_string(d) + "Y");
  }
  return f;
}

std::vector<std::string> Record(const std::string& name, int base) {
  std::vector<std::string> r = {name, std::to_string(base), std::to_string(base + 1)};
  // The sixteen values count up from a hundred times the base, X and Y in turn. With base 2, Dir0X
  // is 200, Dir0Y 201 and Dir7Y 215, so a value tells which record and column it came from.
  for (int i = 0; i < 16; ++i) r.push_back(std::to_string(base * 100 + i));
  return r;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The system archive of a program folder, restored afterwards.
class EffectPositionTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // This frees the archive that the test opened. A test that opened none leaves null here, for
    // which delete does nothing.
    delete SysPgk;
    SysPgk = saved;
  }
  // Call it before making the position class, which reads its table on construction, and once in a
  // test at most, since the pointer is overwritten without freeing what it held.
  void Archive(const std::string& text) {
    fixtures::WriteBytes(folder.File("sys.pgk"), fixtures::WritePgk("sys.pgk", {{"ZimPosXY.sdb", Bytes(text)}}));
    SysPgk = new Tfilepgk(".\\sys.pgk", false);
  }
  test_support::ScratchProgramFolder folder;
  // The exchange keeps the old archive and leaves null in its place as the fixture is built, so
  // each test begins without a system archive.
  Tfilepgk* saved = std::exchange(SysPgk, nullptr);
};

TEST_F(EffectPositionTest, PresentAbsentAndRepeatedNames) {
  Archive(fixtures::WriteSdbText(Fields(), {Record("fire_1.eft", 1), Record("ice_2.eft", 2), Record("fire_1.eft", 3)}));
  TEffectPositionClass positions;
  EXPECT_EQ(positions.Count(), 2);
  const TEffectPositionRecord* fire = positions.Find("fire_1.eft");
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->Name, "fire_1.eft");
  EXPECT_EQ(fire->OverValue, 1) << "the first record of a name wins";
  EXPECT_EQ(fire->Speed, 2);
  for (int d = 0; d < 8; ++d) {
    // Record 1 starts at 100 and each direction takes two values, so direction 3 has X 106 and Y
    // 107.
    EXPECT_EQ(fire->Dir[d].X, 100 + 2 * d);
    EXPECT_EQ(fire->Dir[d].Y, 100 + 2 * d + 1);
  }
  TEffectPositionRecord copy;
  positions.Get("ice_2.eft", copy);
  EXPECT_EQ(copy.Dir[7].Y, 215);
  EXPECT_EQ(positions.Find("FIRE_1.eft"), nullptr) << "names are case-sensitive keys";
  // The same copy is used again on purpose. It still holds the values of ice_2.eft, so the empty
  // name and zeros below prove that a failed Get clears the record and does not leave it as it
  // was.
  positions.Get("none.eft", copy);
  EXPECT_EQ(copy.Name, "");
  EXPECT_EQ(copy.OverValue, 0);
  EXPECT_EQ(copy.Dir[3].X, 0);
}

TEST_F(EffectPositionTest, TheArchiveComesBeforeTheLooseFileAndMissingFieldsReadZero) {
  // No archive is open yet, so the first class has to find its table in this loose file.
  fixtures::WriteText(folder.File("ZimPosXY.sdb"), fixtures::WriteSdbText(Fields(), {Record("loose.eft", 4)}));
  {
    TEffectPositionClass loose;
    ASSERT_NE(loose.Find("loose.eft"), nullptr);
    EXPECT_EQ(loose.Find("loose.eft")->Speed, 5);
  }
  platform::ScopedMessageBoxRecorder boxes;
  // The loose file is still in the folder, so not finding its record below shows that the archive
  // replaces it and that the two are not merged. The table has just two columns, which leaves the
  // other fields to their default of zero.
  Archive(fixtures::WriteSdbText({"Name", "Speed"}, {{"packed.eft", "9"}}));
  TEffectPositionClass packed;
  EXPECT_EQ(packed.Find("loose.eft"), nullptr);
  ASSERT_NE(packed.Find("packed.eft"), nullptr);
  EXPECT_EQ(packed.Find("packed.eft")->Speed, 9);
  EXPECT_EQ(packed.Find("packed.eft")->OverValue, 0);
  EXPECT_EQ(packed.Find("packed.eft")->Dir[0].X, 0);
}

TEST_F(EffectPositionTest, NoTableLeavesTheClassEmptyAndOverlongNamesAreLeftOut) {
  // Neither an archive nor a loose file exists here, and the constructor must cope with that and
  // give an empty table.
  TEffectPositionClass none;
  EXPECT_EQ(none.Count(), 0);
  TEffectPositionRecord r;
  none.Get("x.eft", r);
  EXPECT_EQ(r.Speed, 0);

  // A name longer than the key map keeps is left out: its cut form must not
  // answer for the shorter name that it begins with.
  const std::string keeps(63, 'n');
  // The two names have 69 and 63 characters and agree in the first 63, so a cut of the longer one
  // would collide with the shorter.
  const std::string longer = keeps + "nnnnnn";
  TEffectPositionClass named;
  // The longer name comes first on purpose. As the first record of a name wins, a cut key would
  // answer for the shorter name with OverValue 2, where 1 is expected below.
  named.LoadFromText(Bytes(fixtures::WriteSdbText(Fields(), {Record(longer, 2), Record(keeps, 1)})));
  EXPECT_EQ(named.Count(), 1);
  EXPECT_EQ(named.Find(longer), nullptr);
  ASSERT_NE(named.Find(keeps), nullptr);
  EXPECT_EQ(named.Find(keeps)->OverValue, 1);
  EXPECT_EQ(named.Find(keeps)->Name, keeps);
}

TEST(EffectPositionDemo, TheDemoTableHoldsTheDemoEffects) {
  TEffectPositionClass positions;
  positions.LoadFromText(Bytes(animation_tables::DemoEffectPositions()));
  // The four sample records and the demo world's five effects.
  EXPECT_EQ(positions.Count(), 4 + int(demo_effects::PositionRows().size()));
  // One name from the sample records and, below, a direction that is not zero show that the rows
  // were read with their columns and not merely counted.
  ASSERT_NE(positions.Find("sample.eft"), nullptr);
  EXPECT_NE(positions.Find("magic_2.eft")->Dir[2].X, 0);
}

}  // namespace
