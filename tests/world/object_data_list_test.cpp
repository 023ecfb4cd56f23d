/*
 * Builds small object libraries from fixtures, loads them from bytes, loose files or an archive,
 * and checks the pictures and records that a TObjectDataList then gives. The expected pixels come
 * from the same ObjectFixture values the library bytes were written from, so CheckFrame needs no
 * stored pictures. Tests of the .hdf companion set the file ages before loading where the age
 * matters, since the load itself may write that file. Lookups that find nothing are compared by
 * address with the list's own Blank, which tells a refusal from a picture that merely looks empty.
 */
#include "world/object_data_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/pixel_checks.h"
#include "tests/support/world_fixtures.h"
#include "tests/world/library_test_folder.h"

namespace {

using fixtures::ObjectFixture;

// The generated object's frame: its pattern with the shadow row at the
// bottom.
uint16_t Expected(const ObjectFixture& f, int32_t frame, int32_t x, int32_t y) {
  return y == f.height - 1 ? 31 : fixtures::ObjectFixturePixel(f.id, frame, x, y);
}

// Collects the differences as text and returns an empty string on a match, so a failing test
// prints what was wrong. The image is dereferenced at once and must not be null.
std::string CheckFrame(const TKwImage* im, const ObjectFixture& f, int32_t frame, const std::string& tag) {
  std::string facts = test_support::CheckImageMatches(
      *im, f.width, f.height, [&](int32_t x, int32_t y) { return Expected(f, frame, x, y); }, tag);
  if (im->Px != f.px || im->Py != f.py) facts += " hot spot " + std::to_string(im->Px) + "," + std::to_string(im->Py);
  if (im->TransparentColor != 0) facts += " transparent colour not 0";
  return facts;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The two objects differ in size, frame count, hot spot and filler, so mixing up their records or
// frames shows. Their last frames, (7, 3) and (23, 5), are the pairs whose cache slots are checked
// by number.
const std::vector<ObjectFixture> kObjects = {
    {.id = 7, .frameCount = 4, .width = 20, .height = 30, .px = -4, .py = -10, .filler = 0x11},
    {.id = 23, .frameCount = 6, .width = 33, .height = 5, .px = 3, .py = -40, .filler = 0x22},
};

enum class From { kFile, kArchive, kArchiveWithCompanion };

class ObjectSources : public ::testing::TestWithParam<From> {};

// Runs once for each From value and expects the same results from all three, so neither the
// archive nor a ready companion may change what a lookup gives.
TEST_P(ObjectSources, FramesAndTheirCacheSlots) {
  LibraryTestFolder folder;
  const auto library = fixtures::WriteZimObj3(kObjects);
  switch (GetParam()) {
    case From::kFile: folder.Loose("house.obj", library); break;
    case From::kArchive: folder.Archive({{"house.obj", library}}); break;
    case From::kArchiveWithCompanion:
      folder.Archive({{"house.obj", library}, {"house.hdf", fixtures::WriteObjH3(kObjects)}});
      break;
  }
  TObjectDataList list;
  list.LoadFrom("house.obj");
  ASSERT_EQ(list.RecordCount(), 2);
  for (const ObjectFixture& f : kObjects)
    for (int32_t frame = 0; frame < f.frameCount; ++frame) {
      EXPECT_EQ(CheckFrame(list.GetImage(f.id, frame), f, frame, "object_image"), "");
      EXPECT_EQ(CheckFrame(list.GetObjectImage(f.id, frame), f, frame, "object_cached"), "");
    }
  // (7, 3) and (23, 5) take slots 920 and 970.
  EXPECT_EQ(TObjectDataList::FrameSlot(7, 3), 920);
  EXPECT_EQ(TObjectDataList::FrameSlot(23, 5), 970);
  EXPECT_EQ(list.GetObjectImage(7, 3), list.CachedFrame(920));
  EXPECT_EQ(list.GetObjectImage(23, 5), list.CachedFrame(970));
  // Frame 9 of 4: the cache holds it to frame 3, the plain lookup is blank.
  EXPECT_EQ(list.GetObjectImage(7, 9), list.CachedFrame(920));
  // The cached lookup limits the frame at both ends: 9 becomes 3 and -3 becomes 0, while the plain
  // lookup gives the blank image past either end.
  EXPECT_EQ(list.GetObjectImage(7, -3), list.GetObjectImage(7, 0));
  EXPECT_EQ(list.GetImage(7, 9), &list.Blank);
  EXPECT_EQ(list.GetImage(7, -1), &list.Blank);
  for (int32_t id : {0, 8, 5120, -1}) {
    EXPECT_EQ(list.GetImage(id, 0), &list.Blank);
    EXPECT_EQ(list.GetObjectImage(id, 0), &list.Blank);
    EXPECT_EQ(list.GetRecord(id), nullptr);
  }
  EXPECT_EQ(list.Blank.Width, 32);
  EXPECT_EQ(list.Blank.Height, 24);
  // Clear drops the cached frames as well as the records, so the next lookup cannot return a
  // picture of the old library; Blank stays usable.
  list.Clear();
  EXPECT_EQ(list.CachedFrame(920), nullptr);
  EXPECT_EQ(list.GetObjectImage(7, 3), &list.Blank);
}

INSTANTIATE_TEST_SUITE_P(Objects, ObjectSources,
                         ::testing::Values(From::kFile, From::kArchive, From::kArchiveWithCompanion));

// Frames 0 and 2048 of one object share a slot: the cache tells them apart
// by the whole pair.
TEST(ObjectDataList, TheCacheKeysOnTheWholeIdAndFramePair) {
  // Frame 2048 must exist, since the cached lookup would otherwise limit it to the last frame;
  // 2100 frames allow that. The pictures are two rows high and the lower is the shadow row, so the
  // upper four pixels alone tell frames apart.
  const ObjectFixture big = {.id = 5, .frameCount = 2100, .width = 4, .height = 2};
  TObjectDataList list;
  const auto library = fixtures::WriteZimObj3({big});
  list.LoadFromBytes(library);
  ASSERT_EQ(TObjectDataList::FrameSlot(5, 0), TObjectDataList::FrameSlot(5, 2048));
  EXPECT_EQ(CheckFrame(list.GetObjectImage(5, 0), big, 0, "key_0"), "");
  EXPECT_EQ(CheckFrame(list.GetObjectImage(5, 2048), big, 2048, "key_2048"), "");
  EXPECT_EQ(CheckFrame(list.GetObjectImage(5, 256), big, 256, "key_256"), "");
  // Frame 2048 has taken the shared slot in between, so frame 0 has to be made again rather than
  // answered from the slot.
  EXPECT_EQ(CheckFrame(list.GetObjectImage(5, 0), big, 0, "key_0_again"), "");
}

// The first fixture asks for 5 frames and the second for animation kind 1, yet after loading both
// records have one frame, kind 0 and the group range -1 to 0. Group rows and delay come through
// unchanged.
TEST(ObjectDataList, TheOlderKindBecomesOneFrameObjects) {
  const std::vector<ObjectFixture> objects = {
      {.id = 3, .groupRows = 2, .frameCount = 5, .width = 10, .height = 6, .px = -2, .py = -3, .frameDelay = 40},
      {.id = 4, .animKind = 1, .width = 8, .height = 4}};
  for (bool archived : {false, true}) {
    SCOPED_TRACE(archived ? "archive" : "file");
    LibraryTestFolder folder;
    const auto library = fixtures::WriteZimObj2(objects);
    if (archived)
      folder.Archive({{"old.obj", library}});
    else
      folder.Loose("old.obj", library);
    TObjectDataList list;
    list.LoadFrom("old.obj");
    const std::vector<int32_t> offsets = fixtures::ObjectDataOffsets(objects, true);
    for (size_t i = 0; i < objects.size(); ++i) {
      const TObjectRecord* r = list.GetRecord(objects[i].id);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->FrameCount, 1);
      EXPECT_EQ(r->AnimKind, 0);
      EXPECT_EQ(r->GroupFirstId, -1);
      EXPECT_EQ(r->GroupLastId, 0);
      EXPECT_EQ(r->GroupRows, objects[i].groupRows);
      EXPECT_EQ(r->FrameDelay, objects[i].frameDelay);
      EXPECT_EQ(r->DataOffset, offsets[i]);
      EXPECT_EQ(CheckFrame(list.GetImage(objects[i].id, 0), objects[i], 0, "old_kind"), "");
    }
    EXPECT_EQ(list.GetImage(3, 1), &list.Blank);
    // Only a loose library leaves a companion; it holds the converted records.
    EXPECT_EQ(std::filesystem::exists(folder.Disk("old.hdf")), !archived);
    if (!archived) {
      // A second list over the same folder now finds the companion, and its raw record must equal
      // the one converted by the scan.
      TObjectDataList again;
      again.LoadFrom("old.obj");
      ASSERT_NE(again.GetRecord(3), nullptr);
      EXPECT_EQ(again.GetRecord(3)->Raw, list.GetRecord(3)->Raw);
    }
  }
}

TEST(ObjectDataList, GroupFieldsAreKeptAsStored) {
  const std::vector<ObjectFixture> group = fixtures::AnimatedGroupFixture(40, 2, 4, 15);
  TObjectDataList list;
  const auto library = fixtures::WriteZimObj3(group);
  list.LoadFromBytes(library);
  for (const ObjectFixture& f : group) {
    const TObjectRecord* r = list.GetRecord(f.id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->AnimKind, 1);
    EXPECT_EQ(r->GroupFirstId, 40);
    EXPECT_EQ(r->GroupLastId, 42);
    EXPECT_EQ(r->GroupRows, 1);
    EXPECT_EQ(r->FrameCount, 4);
    EXPECT_EQ(r->FrameDelay, 15);
    EXPECT_EQ(r->Py, f.py);
    EXPECT_EQ(list.GetImage(f.id, 2)->GetPixel(0, f.height - 1), 31) << "shadow row";
  }
}

// The loose companion: older than its library it is ignored and rewritten
// from the scan; not older it is used (its records differ, to show it).
TEST(ObjectDataList, ALooseCompanionIsUsedWhenNotOlderThanItsLibrary) {
  std::vector<ObjectFixture> other = kObjects;
  // The companion's hot spots are moved by 100, so object 7 reads 96 from it and -4 from a scan.
  for (ObjectFixture& f : other) f.px += 100;
  for (int companionAge : {-100, +100, 0}) {
    SCOPED_TRACE(companionAge);
    LibraryTestFolder folder;
    folder.Loose("house.obj", fixtures::WriteZimObj3(kObjects));
    folder.Loose("house.hdf", fixtures::WriteObjH3(other));
    // The ages are set after both files are written, so the comparison of times does not hang on
    // how fast the test ran. Equal ages count as not older.
    folder.Age("house.obj", 0);
    folder.Age("house.hdf", companionAge);
    TObjectDataList list;
    list.LoadFrom("house.obj");
    const bool used = companionAge >= 0;
    ASSERT_NE(list.GetRecord(7), nullptr);
    EXPECT_EQ(list.GetRecord(7)->Px, used ? kObjects[0].px + 100 : kObjects[0].px);
    const auto written = ReadFile(folder.Disk("house.hdf"));
    EXPECT_EQ(written, used ? fixtures::WriteObjH3(other) : fixtures::WriteObjH3(kObjects));
  }
}

TEST(ObjectDataList, TheCompanionIsWrittenAfterAScanAndAFailedWriteIsPassedOver) {
  LibraryTestFolder folder;
  folder.Loose("a.obj", fixtures::WriteZimObj3(kObjects));
  TObjectDataList list;
  list.LoadFrom("a.obj");
  EXPECT_EQ(ReadFile(folder.Disk("a.hdf")), fixtures::WriteObjH3(kObjects));
  // A folder where the companion would go: the write fails, the load stands.
  folder.Loose("b.obj", fixtures::WriteZimObj3(kObjects));
  std::filesystem::create_directory(folder.Disk("b.hdf"));
  list.LoadFrom("b.obj");
  EXPECT_EQ(list.FileName(), "b.obj");
  EXPECT_EQ(CheckFrame(list.GetImage(23, 2), kObjects[1], 2, "write_fails"), "");
  EXPECT_TRUE(std::filesystem::is_directory(folder.Disk("b.hdf")));
}

TEST(ObjectDataList, ABrokenCompanionEmptiesTheLibraryUntilAnotherName) {
  LibraryTestFolder folder;
  folder.Loose("a.obj", fixtures::WriteZimObj3(kObjects));
  // The companion is cut short and made newer than the library, so the load picks it over a scan
  // and fails on it.
  folder.Loose("a.hdf", fixtures::WriteObjH3(kObjects, std::nullopt, {.truncateTo = 12 + 329 + 100}));
  folder.Age("a.hdf", 100);
  folder.Loose("b.obj", fixtures::WriteZimObj3(kObjects));
  TObjectDataList list;
  list.LoadFrom("a.obj");
  EXPECT_EQ(list.RecordCount(), 0);
  list.LoadFrom("a.obj");
  EXPECT_EQ(list.RecordCount(), 0);
  list.LoadFrom("b.obj");
  EXPECT_EQ(list.RecordCount(), 2);
}

TEST(ObjectDataList, CompanionOffsetsOutsideTheLibraryGiveBlank) {
  LibraryTestFolder folder;
  const auto library = fixtures::WriteZimObj3(kObjects);
  std::vector<int32_t> offsets = fixtures::ObjectDataOffsets(kObjects);
  // Two bytes before the end of the library there is room for one 16-bit pixel, far less than the
  // 33 by 5 of object 23.
  offsets[1] = int32_t(library.size()) - 2;
  folder.Archive({{"a.obj", library}, {"a.hdf", fixtures::WriteObjH3(kObjects, offsets)}});
  TObjectDataList list;
  list.LoadFrom("a.obj");
  EXPECT_EQ(CheckFrame(list.GetObjectImage(7, 1), kObjects[0], 1, "offset_good"), "");
  // The bad offset costs only the one object: object 7 of the same library still gives its frame.
  // The failed lookup must not leave an entry in slot 970 either.
  EXPECT_EQ(list.GetImage(23, 0), &list.Blank);
  EXPECT_EQ(list.GetObjectImage(23, 5), &list.Blank);
  EXPECT_EQ(list.CachedFrame(970), nullptr);
}

// The size limits are tried at the last accepted value and one beyond: 1024 and 1025 for width and
// height, 4096 and 4097 for frames. The short case needs 2 * 32 * 24 = 1536 pixels and stores
// 1535.
TEST(ObjectDataList, HostileRecordsAtEachCap) {
  struct Case {
    const char* what;
    ObjectFixture object;
    bool loads;
  } cases[] = {
      {"width 1024", {.id = 2, .width = 1024, .height = 1}, true},
      {"width 1025", {.id = 2, .width = 1025, .height = 1, .storedPixels = 0}, false},
      {"odd width", {.id = 2, .width = 33, .height = 3}, true},
      {"width 0", {.id = 2, .width = 0}, false},
      {"height 1024", {.id = 2, .width = 1, .height = 1024}, true},
      {"height 1025", {.id = 2, .width = 1, .height = 1025, .storedPixels = 0}, false},
      {"4096 frames", {.id = 2, .frameCount = 4096, .width = 1, .height = 1}, true},
      {"4097 frames", {.id = 2, .frameCount = 4097, .width = 1, .height = 1, .storedPixels = 0}, false},
      {"no frames", {.id = 2, .frameCount = 0}, true},
      {"negative frames", {.id = 2, .frameCount = -1, .storedPixels = 0}, false},
      {"pixels one word short", {.id = 2, .frameCount = 2, .storedPixels = 2 * 32 * 24 - 1}, false},
      {"id outside the index", {.id = 6000}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TObjectDataList list;
    // Object 1 is sound and comes first, so its lookup shows that one refused record empties the
    // whole library rather than being left out.
    const auto library = fixtures::WriteZimObj3({{.id = 1}, c.object});
    list.LoadFromBytes(library);
    EXPECT_EQ(list.RecordCount(), c.loads ? 2 : 0);
    EXPECT_EQ(list.GetImage(1, 0) == &list.Blank, !c.loads);
  }
  // No frames: both lookups are blank.
  TObjectDataList list;
  const auto library = fixtures::WriteZimObj3({{.id = 2, .frameCount = 0}});
  list.LoadFromBytes(library);
  EXPECT_EQ(list.GetObjectImage(2, 0), &list.Blank);
  EXPECT_EQ(list.GetImage(2, 0), &list.Blank);
}

TEST(ObjectDataList, BrokenHeaders) {
  const std::vector<ObjectFixture> objects = {{.id = 1}};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
  } cases[] = {
      {"lower-case magic", fixtures::WriteZimObj3(objects, {.magic = "zimobj3"}), true},
      {"count beyond the records", fixtures::WriteZimObj3(objects, {.count = 2}), false},
      {"count of two billion", fixtures::WriteZimObj3(objects, {.count = 2000000000}), false},
      {"record cut", fixtures::WriteZimObj3(objects, {.truncateTo = 12 + 200}), false},
      {"old kind, record cut", fixtures::WriteZimObj2(objects, {.truncateTo = 12 + 300}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LibraryTestFolder folder;
    folder.Loose("b.obj", c.bytes);
    TObjectDataList list;
    list.LoadFrom("b.obj");
    EXPECT_EQ(list.GetImage(1, 0) != &list.Blank, c.loads);
    // Even where the records are refused, the list takes the name of the new file.
    EXPECT_EQ(list.FileName(), "b.obj");
  }
  // Another magic is not a library at all: what was loaded stays.
  LibraryTestFolder folder;
  folder.Loose("good.obj", fixtures::WriteZimObj3(objects));
  folder.Loose("odd.obj", fixtures::WriteZimObj3(objects, {.magic = "ZIMOBJ4"}));
  folder.Loose("tiny.obj", {'Z', 'I', 'M'});
  TObjectDataList list;
  // The good library goes in first; the wrong magic, the three-byte file and the missing file must
  // each leave its name and record in place.
  list.LoadFrom("good.obj");
  list.LoadFrom("odd.obj");
  list.LoadFrom("tiny.obj");
  list.LoadFrom("missing.obj");
  EXPECT_EQ(list.FileName(), "good.obj");
  EXPECT_EQ(list.RecordCount(), 1);
}

TEST(ObjectDataList, ADuplicateIdTakesTheLaterRecord) {
  TObjectDataList list;
  const auto library = fixtures::WriteZimObj3({{.id = 9, .px = 1}, {.id = 9, .px = 2}});
  list.LoadFromBytes(library);
  ASSERT_NE(list.GetRecord(9), nullptr);
  EXPECT_EQ(list.GetRecord(9)->Px, 2);
  EXPECT_EQ(list.GetObjectImage(9, 0)->Px, 2);
}

}  // namespace
