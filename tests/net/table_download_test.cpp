// The streamed tables on disk, message by message: what becomes current,
// what is deleted, and that every refused or broken stream leaves the
// previous table and its pointer file exactly as they were.
#include "net/table_download.h"
#include "net/packet_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/table_stream.h"

namespace {

using table_stream::BeginBody;
using table_stream::ChunkBody;
using table_stream::EndBody;
using table_stream::StreamBodies;
using test_support::ScratchProgramFolder;

// Feeds message bodies to TTableDownload one at a time and compares the program folder before and
// after. A stream is a begin with a file name and size, then chunks, then an end. The data gathers
// in a temporary file, and a good end puts it under its own name, rewrites the table's pointer
// file and sweeps older versions. Download makes the object under test, Feed hands it bodies
// through one reused message, and the shared log gathers the reasons for refusals.
// CurrentTableFile is the reading side, which turns the pointer back into a file name.
constexpr uint8_t kMonster = 124;
constexpr uint8_t kQuest = 125;

// Downloads receive no folder path, so the scratch folder has to exist before they work. It is
// declared first and therefore outlives them.
class TableDownloadTest : public ::testing::Test {
 protected:
  TableDownloadTest() : folder_("tables"), msg_(std::make_unique<TNetMessage>()) {}

  // The length is passed along with the data, so zero bytes inside a body do not end it early.
  void Feed(TTableDownload& d, const std::string& body) {
    MsgAssign(*msg_, body.data(), static_cast<int32_t>(body.size()));
    d.Handle(*msg_);
  }
  void FeedAll(TTableDownload& d, const std::vector<std::string>& bodies) {
    for (const auto& b : bodies) Feed(d, b);
  }
  // Each download is held by its own pointer, so a returned reference stays valid when a second
  // call makes the list grow. The id must belong to a known table, because the lookup's result is
  // dereferenced at once.
  TTableDownload& Download(uint8_t id) {
    downloads_.push_back(std::make_unique<TTableDownload>(*StreamedTableById(id)));
    downloads_.back()->Log = [this](const std::string& line) { log_.push_back(line); };
    return *downloads_.back();
  }
  // The monster table at version 1, current.
  void SeedCurrentMonsterTable() {
    // Writes both files anew, so loops can call it to return to the same starting state.
    folder_.Write("MonsterBookBase_1.sdb", "old table");
    folder_.Write("MonsterBookBase.cur", "MonsterBookBase_1.sdb\r\n");
  }
  std::string AllLog() const {
    std::string all;
    for (const auto& l : log_) all += l + "\n";
    return all;
  }

  ScratchProgramFolder folder_;
  std::unique_ptr<TNetMessage> msg_;
  std::vector<std::unique_ptr<TTableDownload>> downloads_;
  std::vector<std::string> log_;
};

TEST_F(TableDownloadTest, WholeStreamBecomesCurrentAndOlderVersionsAreSwept) {
  SeedCurrentMonsterTable();
  // Must be swept as well: the match for older versions ignores case.
  folder_.Write("monsterbookbase_0.SDB", "older, other case");
  folder_.Write("ItemBookBase_1.sdb", "another table");
  folder_.Write("MonsterBookBase_x.txt", "not of the data pattern");
  std::filesystem::create_directory(folder_.Path() / "MonsterBookBase_dir.sdb");
  std::string data;
  // Multiples of 7 run through all 256 byte values before they repeat, so zero, CR and LF are in
  // the data and any treatment of it as text would show.
  for (int i = 0; i < 10000; ++i) data += static_cast<char>(i * 7);

  auto& d = Download(kMonster);
  // The blanks around the name must be trimmed, as the file and the pointer are expected without
  // them.
  FeedAll(d, StreamBodies(kMonster, "  MonsterBookBase_2.sdb ", data, 3000));

  EXPECT_EQ(folder_.Read("MonsterBookBase_2.sdb"), data);
  EXPECT_EQ(folder_.Read("MonsterBookBase.cur"), "MonsterBookBase_2.sdb\r\n");
  EXPECT_FALSE(folder_.Exists("MonsterBookBase_1.sdb"));
  EXPECT_FALSE(folder_.Exists("monsterbookbase_0.SDB"));
  EXPECT_TRUE(folder_.Exists("ItemBookBase_1.sdb"));
  EXPECT_TRUE(folder_.Exists("MonsterBookBase_x.txt"));
  EXPECT_TRUE(folder_.Exists("MonsterBookBase_dir.sdb"));  // folders are left alone
  // The temporary file has been moved or removed by the end of a good stream.
  EXPECT_FALSE(std::filesystem::exists(d.TempPath()));
  EXPECT_FALSE(d.InProgress());
  EXPECT_EQ(CurrentTableFile(*StreamedTableById(kMonster)), "MonsterBookBase_2.sdb");
}

TEST_F(TableDownloadTest, NewVersionReplacesAFileThatDiffersOnlyInCase) {
  // On a disk that tells case apart, this file and the new one could stand side by side.
  folder_.Write("monsterbookbase_5.sdb", "stale");
  auto& d = Download(kMonster);
  FeedAll(d, StreamBodies(kMonster, "MonsterBookBase_5.sdb", "fresh"));
  // One file of that name, case-insensitively, holding the new data.
  auto snap = folder_.Snapshot();
  // One pointer file and one data file. A stale copy beside the new one would make three.
  ASSERT_EQ(snap.size(), 2u) << AllLog();
  EXPECT_EQ(snap.count("MonsterBookBase.cur"), 1u);
  EXPECT_EQ(folder_.Read("monsterbookbase_5.sdb"), "fresh");
  EXPECT_EQ(CurrentTableFile(*StreamedTableById(kMonster)), "MonsterBookBase_5.sdb");
}

TEST_F(TableDownloadTest, SecondBeginDropsTheFirstAndOnlyTheSecondBecomesCurrent) {
  SeedCurrentMonsterTable();
  auto& d = Download(kMonster);
  // Announces 100 bytes but gets 7 before the next begin, so this stream is never complete.
  Feed(d, BeginBody(kMonster, "MonsterBookBase_2.sdb", 100));
  Feed(d, ChunkBody(kMonster, "partial"));
  // Starts over with a new name and size. The 7 bytes from before must not count towards these 4
  // or appear in the file.
  Feed(d, BeginBody(kMonster, "MonsterBookBase_3.sdb", 4));
  Feed(d, ChunkBody(kMonster, "full"));
  Feed(d, EndBody(kMonster));
  EXPECT_FALSE(folder_.Exists("MonsterBookBase_2.sdb"));
  EXPECT_EQ(folder_.Read("MonsterBookBase_3.sdb"), "full");
  EXPECT_EQ(folder_.Read("MonsterBookBase.cur"), "MonsterBookBase_3.sdb\r\n");
  EXPECT_FALSE(folder_.Exists("MonsterBookBase_1.sdb"));
}

// Without a begin there is no name to make current, so neither the chunk nor the end may touch the
// disk.
TEST_F(TableDownloadTest, EndWithoutBeginChangesNoFile) {
  SeedCurrentMonsterTable();
  folder_.Write("MonsterBookBase_0.sdb", "would be swept by a real end");
  const auto before = folder_.Snapshot();
  auto& d = Download(kMonster);
  Feed(d, ChunkBody(kMonster, "stray chunk"));
  Feed(d, EndBody(kMonster));
  EXPECT_EQ(folder_.Snapshot(), before);
}

// Names that must never be written, and never reach the pointer file or the
// sweep: the previous table stays current.
TEST_F(TableDownloadTest, NamesOutsideTheTablesPatternAreRefused) {
  // Covers paths, names of other tables, control bytes, a missing version, a wrong ending and the
  // pointer file itself. Two entries give their length: with 21 the string keeps its zero byte and
  // what follows, where a plain literal would stop after 16 characters.
  const std::string hostile[] = {
      "Client",
      "Client.exe",
      "../x.sdb",
      "/etc/x",
      "..\\MonsterBookBase_9.sdb",
      "MonsterBookBase_../../x.sdb",
      "MonsterBookBase_9.sdb/x",
      std::string("MonsterBookBase_9\x01.sdb"),
      std::string("MonsterBookBase_9.sdb\x1b[2J", 25),
      std::string("MonsterBookBase_\0.sdb", 21),
      "MonsterBookBase_.sdb",
      "MonsterBookBase_9.sdb.exe",
      "MonsterBookBase.cur",
      "ItemBookBase_9.sdb",
      "QuestSubBase_9.sdb",
      "",
  };
  for (const std::string& name : hostile) {
    // Some names hold control bytes, so the trace shows them in the form made for the log.
    SCOPED_TRACE(LogSafeText(name));
    SeedCurrentMonsterTable();
    const auto before = folder_.Snapshot();
    // Emptied for each name, so that the refusal found below belongs to this one.
    log_.clear();
    auto& d = Download(kMonster);
    FeedAll(d, StreamBodies(kMonster, name, "payload"));
    // The chunks and the end that follow a refused begin must have no effect either.
    EXPECT_EQ(folder_.Snapshot(), before);
    // Lies outside the program folder, so the snapshot does not cover it.
    EXPECT_FALSE(std::filesystem::exists(folder_.Outside() / "x.sdb"));
    EXPECT_NE(AllLog().find("refused file name"), std::string::npos);
    // The log line never carries raw control bytes.
    for (char c : AllLog()) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
  }
}

TEST_F(TableDownloadTest, ForeignOldNameInThePointerFileDeletesNothingUnderIt) {
  folder_.Write("Client", "the program");
  std::ofstream(folder_.Outside() / "victim.sdb") << "outside";
  // One name is inside the folder but not a table, the other leads out of the folder. Deleting
  // whatever the pointer names would remove them.
  for (const std::string old : {"Client", "../victim.sdb"}) {
    SCOPED_TRACE(old);
    folder_.Write("MonsterBookBase.cur", old + "\r\n");
    auto& d = Download(kMonster);
    // A foreign name in the pointer does not hold up the new table. In the second round the same
    // version arrives again, over the file from the first.
    FeedAll(d, StreamBodies(kMonster, "MonsterBookBase_4.sdb", "new"));
    EXPECT_EQ(folder_.Read("MonsterBookBase.cur"), "MonsterBookBase_4.sdb\r\n");
    EXPECT_TRUE(folder_.Exists("Client"));
    EXPECT_TRUE(std::filesystem::exists(folder_.Outside() / "victim.sdb"));
  }
}

// A chunk whose word length and buffer length disagree, or whose buffer runs
// past its message, abandons the download instead of padding or cutting it.
TEST_F(TableDownloadTest, ChunkWhoseLengthsDisagreeAbandonsTheDownload) {
  // Each chunk breaks the agreement between the announced length and the bytes in a different way:
  // 12 for 10, 5 for 10, and a buffer cut off by the end of its message.
  struct Case {
    const char* what;
    std::string chunk;
  };
  std::string pastEnd = ChunkBody(kMonster, "0123456789");
  pastEnd.resize(pastEnd.size() - 4);  // the buffer says 10 bytes, 6 follow
  const Case cases[] = {
      {"buffer longer than announced", ChunkBody(kMonster, "0123456789AB", 10)},
      {"buffer shorter than announced", ChunkBody(kMonster, "01234", 10)},
      {"buffer past the message end", pastEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeedCurrentMonsterTable();
    const auto before = folder_.Snapshot();
    log_.clear();
    auto& d = Download(kMonster);
    Feed(d, BeginBody(kMonster, "MonsterBookBase_2.sdb", 30));
    // Ten well-formed bytes come first, so the bad chunk meets a download that is already under
    // way.
    Feed(d, ChunkBody(kMonster, "good part "));
    Feed(d, c.chunk);
    // The download is given up at the bad chunk itself, not when the end arrives.
    EXPECT_FALSE(d.InProgress());
    // With the download given up, later chunks and the end belong to nothing and must be ignored.
    Feed(d, ChunkBody(kMonster, "after"));
    Feed(d, EndBody(kMonster));
    EXPECT_EQ(folder_.Snapshot(), before);
    EXPECT_FALSE(std::filesystem::exists(d.TempPath()));
    EXPECT_NE(AllLog().find("abandoned"), std::string::npos);
  }
}

// When the new file cannot be made or put in place, the pointer file is not
// rewritten and nothing is swept: the previous table stays current.
TEST_F(TableDownloadTest, FileThatCannotBeWrittenLeavesThePreviousTableCurrent) {
  SeedCurrentMonsterTable();
  folder_.Write("MonsterBookBase_0.sdb", "older");
  auto& d = Download(kMonster);
  std::filesystem::create_directory(d.TempPath());  // the temporary file cannot be created
  // Taken after the obstacle is in place, so the comparison shows just what the stream does.
  auto before = folder_.Snapshot();
  FeedAll(d, StreamBodies(kMonster, "MonsterBookBase_2.sdb", "new"));
  EXPECT_EQ(folder_.Snapshot(), before);
  EXPECT_NE(AllLog().find("cannot create"), std::string::npos);
  // Clears the first obstacle, so the next stream gets as far as putting its file in place.
  std::filesystem::remove(d.TempPath());

  // A folder bearing the new file's name. The data can be received, but the last step fails, and
  // that must happen before the pointer is rewritten or version 0 is swept.
  std::filesystem::create_directory(folder_.Path() / "MonsterBookBase_3.sdb");  // in the way
  before = folder_.Snapshot();
  FeedAll(d, StreamBodies(kMonster, "MonsterBookBase_3.sdb", "new"));
  EXPECT_EQ(folder_.Snapshot(), before);
  EXPECT_NE(AllLog().find("cannot put the file in place"), std::string::npos);
}

TEST_F(TableDownloadTest, StreamOverTheSizeCapIsAbandoned) {
  SeedCurrentMonsterTable();
  const auto before = folder_.Snapshot();
  auto& d = Download(kMonster);
  d.MaxBytes = 10;
  // Announces a size of 0, so the cap has to be held against the bytes that arrive, not the
  // announced size.
  Feed(d, BeginBody(kMonster, "MonsterBookBase_2.sdb", 0));
  Feed(d, ChunkBody(kMonster, "0123456789"));  // exactly the cap
  EXPECT_TRUE(d.InProgress());
  // The eleventh byte goes over the cap of 10. The end after it must not make the first ten
  // current.
  Feed(d, ChunkBody(kMonster, "X"));
  Feed(d, EndBody(kMonster));
  EXPECT_EQ(folder_.Snapshot(), before);
  EXPECT_NE(AllLog().find("size cap"), std::string::npos);
}

// A lost connection mid-stream, even when the stream re-sends the current
// version under its own name: the current table and pointer stay whole.
TEST_F(TableDownloadTest, AbandonMidStreamLeavesTheCurrentTableWhole) {
  SeedCurrentMonsterTable();
  const auto before = folder_.Snapshot();
  auto& d = Download(kMonster);
  // Names the version that is already current. Its file must stay untouched until a stream is
  // complete, which is what the temporary file is for.
  Feed(d, BeginBody(kMonster, "MonsterBookBase_1.sdb", 100));
  Feed(d, ChunkBody(kMonster, "half of the new"));
  d.Abandon();
  // After Abandon no begin is in force, so the rest of the old stream cannot be added to anything.
  Feed(d, ChunkBody(kMonster, "rest after reconnecting"));
  Feed(d, EndBody(kMonster));
  EXPECT_EQ(folder_.Snapshot(), before);
}

TEST_F(TableDownloadTest, DownloadsOfDifferentTablesAreIndependent) {
  SeedCurrentMonsterTable();
  auto& monster = Download(kMonster);
  // Interleaved with the monster stream and ended before it, so shared state or a shared temporary
  // file would mix the two.
  auto& item = Download(128);
  Feed(monster, BeginBody(kMonster, "MonsterBookBase_2.sdb", 2));
  Feed(item, BeginBody(128, "ItemBookBase_7.sdb", 2));
  Feed(monster, ChunkBody(kMonster, "mm"));
  Feed(item, ChunkBody(128, "ii"));
  Feed(item, EndBody(128));
  Feed(monster, EndBody(kMonster));
  EXPECT_EQ(folder_.Read("MonsterBookBase_2.sdb"), "mm");
  EXPECT_EQ(folder_.Read("ItemBookBase_7.sdb"), "ii");
  // This table had no pointer file before, so its first version creates one.
  EXPECT_EQ(folder_.Read("ItemBookBase.cur"), "ItemBookBase_7.sdb\r\n");
  EXPECT_EQ(folder_.Read("MonsterBookBase.cur"), "MonsterBookBase_2.sdb\r\n");
}

// Either file of a version may bring it in. The pointer holds the QuestBase name in both cases,
// and the sweep covers both name patterns.
TEST_F(TableDownloadTest, QuestVersionArrivesAsAPairUnderOneCurrentName) {
  folder_.Write("QuestBase_6.sdb", "q6");
  folder_.Write("QuestSubBase_6.sdb", "s6");
  folder_.Write("QuestBase.cur", "QuestBase_6.sdb\r\n");
  auto& d = Download(kQuest);

  // The sub table comes first, yet the pointer must already name QuestBase_7.sdb, and both files
  // of version 6 go.
  FeedAll(d, StreamBodies(kQuest, "QuestSubBase_7.sdb", "s7"));
  EXPECT_EQ(folder_.Read("QuestSubBase_7.sdb"), "s7");
  EXPECT_EQ(folder_.Read("QuestBase.cur"), "QuestBase_7.sdb\r\n");
  EXPECT_FALSE(folder_.Exists("QuestBase_6.sdb"));
  EXPECT_FALSE(folder_.Exists("QuestSubBase_6.sdb"));
  // The pointer names a file that is not there yet.
  EXPECT_EQ(CurrentTableFile(*StreamedTableById(kQuest)), "");

  FeedAll(d, StreamBodies(kQuest, "QuestBase_7.sdb", "q7"));
  EXPECT_EQ(folder_.Read("QuestBase_7.sdb"), "q7");
  // The second stream sweeps again and must spare the other half of its own version.
  EXPECT_EQ(folder_.Read("QuestSubBase_7.sdb"), "s7");
  EXPECT_EQ(folder_.Read("QuestBase.cur"), "QuestBase_7.sdb\r\n");
  EXPECT_EQ(CurrentTableFile(*StreamedTableById(kQuest)), "QuestBase_7.sdb");
}

// The pointer is believed only if its first line, trimmed, is a name of this table and such a file
// exists. The match with the disk ignores case, and the result keeps the pointer's spelling.
TEST_F(TableDownloadTest, CurrentTableFileNamesOnlyAnExistingFileOfTheTable) {
  const TTableInfo& t = *StreamedTableById(kMonster);
  struct Case {
    const char* pointer;  // nullptr: no pointer file
    const char* dataFile;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "MonsterBookBase_1.sdb", ""},
      {"", "MonsterBookBase_1.sdb", ""},
      {"MonsterBookBase_1.sdb", nullptr, ""},
      {"MonsterBookBase_1.sdb", "MonsterBookBase_1.sdb", "MonsterBookBase_1.sdb"},
      {" MonsterBookBase_1.sdb \r\nsecond line", "MonsterBookBase_1.sdb", "MonsterBookBase_1.sdb"},
      {"MonsterBookBase_1.sdb", "MONSTERBOOKBASE_1.SDB", "MonsterBookBase_1.sdb"},
      {"Client", "Client", ""},
      {"../prog/MonsterBookBase_1.sdb", "MonsterBookBase_1.sdb", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer ? c.pointer : "(no pointer file)");
    // A new folder for each case, which takes over as the program folder, so files from earlier
    // cases cannot satisfy a later one.
    ScratchProgramFolder f("current");
    // A null pointer text leaves the file out, while an empty one still creates it, so both
    // situations are tried.
    if (c.pointer) f.Write("MonsterBookBase.cur", c.pointer);
    if (c.dataFile) f.Write(c.dataFile, "x");
    EXPECT_EQ(CurrentTableFile(t), c.expected);
  }
  // Lookup by name ignores case and returns the same entry as lookup by id, so the addresses can
  // be compared.
  EXPECT_EQ(StreamedTableByName("questbase"), StreamedTableById(kQuest));
  // An unknown name gives null; the path in front is not stripped to find a match.
  EXPECT_EQ(StreamedTableByName("../QuestBase"), nullptr);
}

}  // namespace
