// The map resources: the record of the last map's libraries, the start-up
// warm-up, the new-map resource step with its traces, the map-load lock and
// the names from outside.
#include "shell/map_resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/file_pgk.h"
#include "engine/string_db.h"
#include "platform/file_lock.h"
#include "shell/main_form/map_resource_step.h"
#include "tests/support/client_trace_lines.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/demo_map.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/new_map_message.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/world_art.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/path_finder.h"
#include "world/tile_data_list.h"

namespace {

const demo_map::TDemoMapFacts& kDemo = demo_map::kDemoMap;

// The data is copied out for the first entry whose name matches exactly. An unknown name gives an
// empty vector instead of a failure, so a wrong name shows up only later, as an empty library.
std::vector<uint8_t> EntryOf(const std::vector<fixtures::PgkEntry>& entries, const std::string& name) {
  for (const auto& e : entries)
    if (e.name == name) return e.data;
  return {};
}

// A program folder with the demo map archive (plus a second tile library
// and a broken map), the world's libraries, map window and grid, and the
// lock file in a folder of its own.
class MapResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lock_.emplace(folder, 100);
    // Kept apart from lock_ so that a test can compare the lock path with the folder it has to lie
    // in.
    lockDir_ = lock_->Path();
    entries_ = world_art::DemoMapArchiveEntries();
    std::vector<fixtures::PgkEntry> all = entries_;
    // This holds the same bytes as the demo tile library under a second name, so a test can change
    // the tile name and still load valid tiles for the same map.
    all.push_back({"other.til", EntryOf(entries_, kDemo.TileFile)});
    all.push_back({kDemo.MapFile, demo_map::WriteDemoMap()});
    // The entry does exist in the archive, so loading it fails on its ten bytes of content and not
    // because the name is missing.
    all.push_back({"broken.map", {'N', 'O', 'T', 'A', 'M', 'A', 'P', 0, 0, 0}});
    fixtures::WriteBytes(folder.File("map.pgk"), fixtures::WritePgk("map.pgk", all));
    // The archive has to be on disk before it is opened here. The previous global is kept, because
    // TearDown deletes this one and puts the old pointer back.
    savedMapPgk_ = std::exchange(MapPgk, new Tfilepgk(".\\map.pgk", false));
    TileDataList = new TTileDataList();
    ObjectDataList = new TObjectDataList();
    RoofDataList = new TObjectDataList();
    Map = new TMap();
    cMaper = new TcMaper();
    cSearchPathClass = new TcSearchPathClass();
    // The remembered names are globals that outlive a test. A leftover name would make the
    // resource step skip a load although the lists created above are still empty.
    SetLastMapResources("", "", "");
  }
  void TearDown() override {
    // The path finder goes first because its Maper field can point at cMaper, which is deleted
    // next.
    delete cSearchPathClass;
    cSearchPathClass = nullptr;
    delete cMaper;
    cMaper = nullptr;
    // The loop deletes through copies of the pointers, so the globals themselves still have to be
    // cleared afterwards.
    for (auto* list : {ObjectDataList, RoofDataList}) delete list;
    ObjectDataList = RoofDataList = nullptr;
    delete TileDataList;
    TileDataList = nullptr;
    delete Map;
    Map = nullptr;
    delete MapPgk;
    MapPgk = savedMapPgk_;
    SetLastMapResources("", "", "");
    lock_.reset();
  }

  std::vector<std::string> TakeTrace() { return trace_.Take(); }
  void NewDemoMap(const std::string& tile = kDemo.TileFile) {
    NewMapResourceStep(kDemo.MapFile, kDemo.ObjectFile, tile, kDemo.RoofFile, kDemo.StartX, kDemo.StartY);
  }
  // True when another holder could take the lock at once.
  static bool LockIsFree() {
    // The probe is local, so a lock it gets lasts no longer than this call and cannot block the
    // step that a test runs next. With a wait of 0, a held lock gives false at once.
    platform::FileLock probe;
    return probe.Acquire(MapResourceLockPath(), 0);
  }

  // Must stay declared ahead of trace_, which is built from it: members are initialised in the
  // order of declaration.
  test_support::ScratchProgramFolder folder{"map_resources"};
  std::optional<test_support::ScopedMapLockFolder> lock_;
  std::filesystem::path lockDir_;
  test_support::ClientTraceLines trace_{folder};
  std::vector<fixtures::PgkEntry> entries_;
  Tfilepgk* savedMapPgk_ = nullptr;
};

TEST(MapResourceNames, RememberedFormIsTheTrimmedLowerCaseFileName) {
  struct Case {
    const char* name;
    const char* remembered;
  };
  // The first case runs through all the steps: the outer blanks and the tab go, the folder part up
  // to the last separator goes, and "Town.OBJ" becomes "town.obj". Both slash styles count as
  // separators, and a name ending in one leaves nothing.
  for (Case c : {Case{"  map\\Town.OBJ \t", "town.obj"}, {"a/b/DEMO.til", "demo.til"}, {"x", "x"}, {"", ""},
                 {".\\Roof.Obj", "roof.obj"}, {"folder\\", ""}})
    EXPECT_EQ(RememberedMapResourceName(c.name), c.remembered) << c.name;
  SetLastMapResources("map\\A.OBJ", " b.TIL", "C.obj ");
  EXPECT_EQ(LoadedObjectFile, "a.obj");
  EXPECT_EQ(LoadedTileFile, "b.til");
  EXPECT_EQ(LoadedRoofFile, "c.obj");
  // This test has no fixture to tidy up after it, so it clears the global names itself.
  SetLastMapResources("", "", "");
}

TEST_F(MapResourcesTest, TheRecordIsThreeCrLfLinesReadBackTrimmed) {
  EXPECT_FALSE(ReadLastMapResources()) << "no record yet";
  // Removing the folder makes the write create it again, and leaves nothing old in it to upset the
  // file count below.
  std::filesystem::remove_all(folder.File("Log"));
  WriteLastMapResources("map\\Town.OBJ", " town.til ", "roof.obj");
  // The names are written exactly as given, with blanks, case and folder. Trimming happens on
  // reading, and the reduction to a lower-case file name belongs only to the remembered form.
  EXPECT_EQ(folder.Read("Log/LastMapResource.txt"), "map\\Town.OBJ\r\n town.til \r\nroof.obj\r\n");
  const auto record = ReadLastMapResources();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->ObjectFile, "map\\Town.OBJ");
  EXPECT_EQ(record->TileFile, "town.til");
  EXPECT_EQ(record->RoofFile, "roof.obj");
  // Only the record's file is there afterwards: it came in through a
  // temporary file renamed into place.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.File("Log")), {}), 1);
  // In turn: two lines only, a third line that is blank once trimmed, an empty middle line, and an
  // empty file. One missing name is enough to void the whole record.
  for (const char* text : {"a\r\nb\r\n", "a\r\nb\r\n  \r\n", "a\r\n\r\nc\r\n", ""}) {
    folder.Write("Log/LastMapResource.txt", text);
    EXPECT_FALSE(ReadLastMapResources()) << text;
  }
  folder.Write("Log/LastMapResource.txt", "a\nb\nc\nmore\n");
  EXPECT_TRUE(ReadLastMapResources()) << "more than three lines, LF ends";
}

TEST_F(MapResourcesTest, AShortOrBlankRecordWarmsNothingAndTracesNothing) {
  for (const char* text : {"demoobj.obj\r\ndemo.til\r\n", "demoobj.obj\r\ndemo.til\r\n \r\n"}) {
    folder.Write("Log/LastMapResource.txt", text);
    StartupPrewarmLastMap();
    EXPECT_TRUE(TakeTrace().empty()) << text;
    EXPECT_EQ(ObjectDataList->RecordCount(), 0);
    EXPECT_EQ(LoadedObjectFile, "");
  }
}

TEST_F(MapResourcesTest, WarmUpLoadsThroughTheMapArchiveAndRemembersOnlyWhatItLoaded) {
  // The leading blank checks that the warm-up works with the trimmed name, and the roof name is
  // one that the archive does not hold.
  WriteLastMapResources(std::string(" ") + kDemo.ObjectFile, kDemo.TileFile, "gone.obj");
  StartupPrewarmLastMap();
  EXPECT_EQ(ObjectDataList->FileName(), kDemo.ObjectFile) << "the library lives only in map.pgk";
  EXPECT_GT(ObjectDataList->RecordCount(), 0);
  EXPECT_GT(TileDataList->RecordCount(), 0);
  EXPECT_EQ(LoadedObjectFile, kDemo.ObjectFile);
  EXPECT_EQ(LoadedTileFile, kDemo.TileFile);
  EXPECT_EQ(LoadedRoofFile, "") << "a library found nowhere is loaded by the next map";
  // The closing line lists the names from the record, so gone.obj appears although it was not
  // loaded. The elapsed time is compared as "#", which keeps the test independent of speed.
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{std::string("CLIENT StartupPrewarmLastMap done ms=# obj=") +
                                                   kDemo.ObjectFile + " til=" + kDemo.TileFile + " rof=gone.obj"}));
  // The next map loads the roofs and skips the warmed objects.
  NewDemoMap();
  const auto trace = TakeTrace();
  // Index 0 is the lock line, then come objects, tiles and roofs, so 1 and 3 pick the objects and
  // the roofs.
  EXPECT_EQ(trace[1], std::string("SM_NEWMAP ObjectDataList.LoadFrom skip cached file=") + kDemo.ObjectFile);
  EXPECT_EQ(trace[3], std::string("SM_NEWMAP RoofDataList.LoadFrom file=") + kDemo.RoofFile + " ms=#");
}

TEST_F(MapResourcesTest, TwoMapsSharingObjectsAndRoofsLoadTheTilesMapAndGridAgain) {
  NewDemoMap();
  const std::string m = kDemo.MapFile;
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{
                             "SM_NEWMAP map resource lock acquired",
                             std::string("SM_NEWMAP ObjectDataList.LoadFrom file=") + kDemo.ObjectFile + " ms=#",
                             std::string("SM_NEWMAP TileDataList.LoadFrom file=") + kDemo.TileFile + " ms=#",
                             std::string("SM_NEWMAP RoofDataList.LoadFrom file=") + kDemo.RoofFile + " ms=#",
                             "SM_NEWMAP Map.LoadFrom file=" + m + " ms=#",
                             "SM_NEWMAP cMaper.cLoadMapFrom file=" + m + " ms=#",
                         }));
  EXPECT_EQ(Map->FileName, m);
  EXPECT_EQ(Map->Width, kDemo.Width);
  EXPECT_EQ(cMaper->Width, kDemo.Width);
  EXPECT_EQ(cSearchPathClass->Maper, cMaper);
  EXPECT_EQ(folder.Read("Log/LastMapResource.txt"),
            std::string(kDemo.ObjectFile) + "\r\n" + kDemo.TileFile + "\r\n" + kDemo.RoofFile + "\r\n");
  EXPECT_TRUE(LockIsFree());

  // Only the tile name changes. Objects and roofs match their remembered names and are skipped,
  // while the map and the grid have no such check and load again even for the same file.
  NewDemoMap("other.til");
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{
                             "SM_NEWMAP map resource lock acquired",
                             std::string("SM_NEWMAP ObjectDataList.LoadFrom skip cached file=") + kDemo.ObjectFile,
                             "SM_NEWMAP TileDataList.LoadFrom file=other.til ms=#",
                             std::string("SM_NEWMAP RoofDataList.LoadFrom skip cached file=") + kDemo.RoofFile,
                             "SM_NEWMAP Map.LoadFrom file=" + m + " ms=#",
                             "SM_NEWMAP cMaper.cLoadMapFrom file=" + m + " ms=#",
                         }));
  EXPECT_EQ(TileDataList->FileName(), "other.til");
  EXPECT_EQ(LoadedTileFile, "other.til");
}

TEST_F(MapResourcesTest, TheSameFileNameInAnotherFolderIsSkipped) {
  // The library is placed as loose files in two folders, so each path could really be loaded and a
  // skip can come only from the name comparison.
  const std::vector<uint8_t> objects = EntryOf(entries_, kDemo.ObjectFile);
  std::filesystem::create_directories(folder.File("a"));
  std::filesystem::create_directories(folder.File("b"));
  fixtures::WriteBytes(folder.File("a/Town.OBJ"), objects);
  fixtures::WriteBytes(folder.File("b/town.obj"), objects);
  NewMapResourceStep(kDemo.MapFile, "a\\Town.OBJ", kDemo.TileFile, kDemo.RoofFile, 1, 1);
  // The list keeps the path as it was passed, while the remembered name is cut down to "town.obj".
  // The second path reduces to the same name, which is why it counts as cached.
  EXPECT_EQ(ObjectDataList->FileName(), "a\\Town.OBJ");
  EXPECT_EQ(LoadedObjectFile, "town.obj");
  // Drops the lines of the first load, so that index 1 below belongs to the second.
  TakeTrace();
  NewMapResourceStep(kDemo.MapFile, "b\\town.obj", kDemo.TileFile, kDemo.RoofFile, 1, 1);
  // The trace writes a backslash as the four characters \x5C, so the expected text contains that
  // escape and not the separator itself.
  EXPECT_EQ(TakeTrace()[1], "SM_NEWMAP ObjectDataList.LoadFrom skip cached file=b\\x5Ctown.obj");
  EXPECT_EQ(ObjectDataList->FileName(), "a\\Town.OBJ") << "not read again";
}

TEST_F(MapResourcesTest, ALockHeldElsewhereTimesOutAndTheMapLoadsAnyway) {
  platform::FileLock other;
  ASSERT_TRUE(other.Acquire(MapResourceLockPath(), 0));
  NewDemoMap();
  const auto trace = TakeTrace();
  // The timeout line takes the place of the "acquired" line and the five loads follow as usual,
  // which again makes six.
  ASSERT_EQ(trace.size(), 6u);
  EXPECT_EQ(trace[0], "SM_NEWMAP map resource lock timeout, continue without lock");
  EXPECT_EQ(Map->FileName, kDemo.MapFile);
  EXPECT_TRUE(other.Held());
  EXPECT_FALSE(LockIsFree()) << "the step releases only a lock it took";
  other.Release();
  EXPECT_TRUE(LockIsFree());
  EXPECT_EQ(lockDir_ / "Orvane3_MapResourceLoad.lock", std::filesystem::path(MapResourceLockPath()));
}

TEST_F(MapResourcesTest, TheLockGoesAlsoWhenALoadRaisesAndTheErrorGoesOn) {
  EXPECT_THROW(NewMapResourceStep("broken.map", kDemo.ObjectFile, kDemo.TileFile, kDemo.RoofFile, 5, 5),
               std::runtime_error);
  EXPECT_TRUE(LockIsFree());
  EXPECT_FALSE(folder.Exists("Log/LastMapResource.txt")) << "the record is written only after the loads";
  // A record that cannot be written raises too, after the loads.
  std::filesystem::remove_all(folder.File("Log"));
  // A plain file called Log stops the record's folder from being created, which makes the write
  // fail.
  folder.Write("Log", "a file where the folder should be");
  EXPECT_THROW(NewDemoMap(), std::runtime_error);
  EXPECT_TRUE(LockIsFree());
  // The map was already loaded when the record failed, so the error does not undo the load.
  EXPECT_EQ(Map->FileName, kDemo.MapFile);
}

TEST_F(MapResourcesTest, HostileNamesAreTracedAndTreatedAsMissing) {
  // The names cover a parent step at the start and in the middle, an absolute path, a drive
  // prefix, a control character and the empty name.
  for (const std::string bad : std::vector<std::string>{"..\\x.obj", "/etc/x", "C:x.obj", "a\x01z.obj", "map\\..\\x", ""}) {
    SCOPED_TRACE(bad);
    NewMapResourceStep(bad, bad, bad, bad, 3, 3);
    const auto trace = TakeTrace();
    // One lock line plus one refusal each for the map, object, tile and roof names. The map name
    // is refused once, although both Map and the grid load from it.
    ASSERT_EQ(trace.size(), 5u);
    EXPECT_EQ(trace[0], "SM_NEWMAP map resource lock acquired");
    for (size_t i = 1; i < 5; ++i) EXPECT_NE(trace[i].find(" name refused: "), std::string::npos) << trace[i];
    EXPECT_EQ(ObjectDataList->FileName(), "");
    EXPECT_EQ(Map->FileName, "");
    EXPECT_EQ(LoadedTileFile, "");
    // The file is still written, with three empty lines. Such a record reads back as none, so the
    // next warm-up has nothing to do.
    EXPECT_EQ(folder.Read("Log/LastMapResource.txt"), "\r\n\r\n\r\n") << "refused names are not recorded";
  }
  // A record naming hostile files warms nothing and remembers nothing.
  folder.Write("Log/LastMapResource.txt", "..\\x.obj\r\n/etc/passwd\r\nC:roof\r\n");
  StartupPrewarmLastMap();
  const auto trace = TakeTrace();
  ASSERT_EQ(trace.size(), 4u);
  EXPECT_EQ(trace[0], "CLIENT StartupPrewarmLastMap name refused: ..\\x5Cx.obj");
  EXPECT_EQ(LoadedObjectFile, "");
  EXPECT_EQ(LoadedRoofFile, "");
}

}  // namespace

namespace {

// The demo world's SM_NEWMAP, field by field at the offsets the client
// reads: what the dispatcher hands to the resource step.
TEST(DemoNewMap, TheArrivalCarriesTheDemoMapAtItsOffsets) {
  const std::string b = new_map_message::Body(new_map_message::DemoArrival("Traveller", 100001));
  // Strings are a length byte followed by that many characters. The cast to uint8_t keeps a length
  // above 127 from turning negative where char is signed.
  auto str = [&](size_t at) { return b.substr(at + 1, uint8_t(b[at])); };
  // Low byte first: the bytes 0x2C 0x01 give 0x2C + 0x01 * 256 = 300.
  auto u16 = [&](size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
  // The last string starts at 114 and is the only part of variable size. With a length byte of 5
  // the body has 114 + 1 + 5 = 120 bytes. The earlier strings sit in fixed slots, such as 51, 72
  // and 93, each 21 bytes apart.
  ASSERT_EQ(b.size(), 114u + 1u + uint8_t(b[114]));
  EXPECT_EQ(uint8_t(b[0]), 9);
  EXPECT_EQ(str(1), demo_map::kDemoMap.MapFile);
  EXPECT_EQ(str(22), "Traveller");
  // The value does not fit in 16 bits, so three bytes are joined, low byte first: 161 + 134 * 256
  // + 1 * 65536 = 100001.
  EXPECT_EQ(uint8_t(b[43]) | uint8_t(b[44]) << 8 | uint8_t(b[45]) << 16, 100001);
  EXPECT_EQ(u16(47), demo_map::kDemoMap.StartX);
  EXPECT_EQ(u16(49), demo_map::kDemoMap.StartY);
  EXPECT_EQ(str(51), demo_map::kDemoMap.ObjectFile);
  EXPECT_EQ(str(72), demo_map::kDemoMap.TileFile);
  EXPECT_EQ(str(93), demo_map::kDemoMap.RoofFile);
  EXPECT_FALSE(str(114).empty());
  // The resource step refuses names it does not accept, so the demo names have to pass the same
  // check or the demo map would not load. Offset 22 holds the traveller's name, which is put
  // through it as well.
  for (size_t at : {1, 22, 51, 72, 93}) EXPECT_TRUE(AcceptMapResourceName("test", str(at))) << at;
}

}  // namespace
