/*
 * Checks how a sound archive is turned into an index of names, offsets and sizes, both from memory
 * and from a file. Images are built in memory with WriteZmw, which can also write wrong magics,
 * counts and sizes. The broken images go through Read, which gathers the error, the surviving
 * index and the message boxes into one Outcome. An entry found before a failure stays in the list,
 * so the error and the names are checked together.
 */
#include "shell/sound/wave_archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "shell/sound/sound_caps.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/sound_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/fake_message_box.h"

namespace {

using fixtures::WriteZmw;
using fixtures::ZmwEntry;

std::vector<uint8_t> Bytes(size_t n, uint8_t v) { return std::vector<uint8_t>(n, v); }

// The outcome of reading an archive image: the error text (empty when it
// was read), the names indexed in file order and the boxes shown.
struct Outcome {
  std::string error;
  std::vector<std::string> names;
  std::vector<std::string> boxes;
};

// The list is declared outside the try block and read after it, so the entries indexed before an
// exception are still reported. The recorder has to exist before loading starts, or a box shown
// meanwhile would not be caught.
Outcome Read(const std::vector<uint8_t>& image) {
  platform::ScopedMessageBoxRecorder recorder;
  TwavefileList list;
  Outcome out;
  try {
    list.LoadFromMemory(image.data(), image.size());
  } catch (const TWaveArchiveError& e) {
    out.error = e.what();
  }
  for (int i = 0; i < list.Count(); ++i) out.names.push_back(list.Get(i).Name);
  for (const auto& b : recorder.boxes()) out.boxes.push_back(b.caption + "|" + b.text);
  return out;
}

// Offsets count from the start of the archive: an 8-byte header, then a 41-byte head before each
// entry's data. The first data therefore starts at 49, and the second at 49 plus the first size
// plus another 41.
TEST(WaveArchiveTest, IndexesNamesUpperCasedWithAbsoluteOffsets) {
  const auto click = fixtures::WriteToneWav(20, 1000);
  const auto chime = fixtures::WriteToneWav(30, 660);
  const auto image = WriteZmw({{"click.wav", click}, {"9209.Wav", chime}});
  TwavefileList list;
  list.LoadFromMemory(image.data(), image.size());
  ASSERT_EQ(list.Count(), 2);
  const TWaveIndexRecord* a = list.Find("CLICK.WAV");
  const TWaveIndexRecord* b = list.Find("9209.WAV");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(list.Find("click.wav"), nullptr);  // callers upper-case
  EXPECT_EQ(a->DataOffset, 8 + 41);
  EXPECT_EQ(a->DataSize(), int32_t(click.size()));
  EXPECT_EQ(b->DataOffset, 8 + 41 + int32_t(click.size()) + 41);
  // Cuts the entry out of the image by its own record, which proves that offset and size fit
  // together.
  EXPECT_EQ(std::vector<uint8_t>(image.begin() + b->DataOffset, image.begin() + b->DataOffset + b->DataSize()), chime);
  // The head is kept as read.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a->Head)), "click.wav");
}

TEST(WaveArchiveTest, FileAndMemoryReadTheSame) {
  test_support::ScratchProgramFolder folder;
  const auto image = WriteZmw({{"a.wav", Bytes(10, 1)}, {"b.wav", Bytes(3, 2)}});
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("e.zmw"), image));
  TwavefileList list;
  list.LoadFromFile(folder.File("e.zmw"));
  ASSERT_EQ(list.Count(), 2);
  // 8 + 41 + 10 + 41 = 100, the same sum as for an image in memory.
  EXPECT_EQ(list.Find("B.WAV")->DataOffset, 8 + 41 + 10 + 41);
  EXPECT_THROW(list.LoadFromFile(folder.File("missing.zmw")), TWaveArchiveError);
}

// Separates the ways an archive can be wrong: some throw, one shows a box and stops quietly, and
// some are accepted.
TEST(WaveArchiveTest, BrokenArchivesTable) {
  const std::string shortFile = TwavefileList::kShortFileText;
  const std::string duplicate = platform::CpText("중복된 파일목록에서 발견된 사운드파일:");
  const auto wav = Bytes(16, 7);
  auto truncated = WriteZmw({{"a.wav", wav}, {"b.wav", wav}});
  // One byte less is enough to break the second entry, while the first keeps its place in the
  // index.
  truncated.resize(truncated.size() - 1);
  // The smallest size that is refused as too big. A size equal to the cap passes that check and
  // then fails as a short file, because the image does not hold that much data.
  const int32_t big = sound_caps::kMaxWaveEntrySize + 1;
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    Outcome want;
  };
  // Three endings to tell apart: a size over the cap ends the index with a box but no error,
  // missing data throws and keeps the earlier entries, and a low count simply leaves the rest
  // unread. A negative count or size is reported as a short file. A blank name adds no record, but
  // its data is still stepped over, so "b.wav" after it is found.
  const std::vector<Case> cases = {
      {"magic in lower case", WriteZmw({{"a.wav", wav}}, std::nullopt, "zmw0"), {"", {"A.WAV"}, {}}},
      {"another magic", WriteZmw({{"a.wav", wav}}, std::nullopt, "ZMW1"), {"Not a valid Wave Library File", {}, {}}},
      {"shorter than the header", {'Z', 'M', 'W', '0', 1, 0}, {shortFile, {}, {}}},
      {"no entries", WriteZmw({}), {"", {}, {}}},
      {"a duplicate differing only by case", WriteZmw({{"a.wav", wav}, {"A.WAV", wav}}),
       {duplicate + "A.WAV", {"A.WAV"}, {}}},
      {"an entry past the size cap ends the index",
       WriteZmw({{"a.wav", wav}, {"b.wav", wav}, {"big.wav", wav, big}, {"c.wav", wav}}),
       {"", {"A.WAV", "B.WAV"}, {"USound|Stream Read BigSize:" + std::to_string(big)}}},
      {"an entry at the size cap is data past the end",
       WriteZmw({{"a.wav", wav, sound_caps::kMaxWaveEntrySize}}), {shortFile, {}, {}}},
      {"truncated data", truncated, {shortFile, {"A.WAV"}, {}}},
      {"a count above the entries", WriteZmw({{"a.wav", wav}}, 2), {shortFile, {"A.WAV"}, {}}},
      {"a count below the entries reads only those", WriteZmw({{"a.wav", wav}, {"b.wav", wav}}, 1),
       {"", {"A.WAV"}, {}}},
      {"a negative count", WriteZmw({{"a.wav", wav}}, -1), {shortFile, {}, {}}},
      {"a negative size", WriteZmw({{"a.wav", wav}, {"b.wav", wav, -5}}), {shortFile, {"A.WAV"}, {}}},
      {"a blank name is passed over", WriteZmw({{"", wav}, {"b.wav", wav}}), {"", {"B.WAV"}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome got = Read(c.image);
    EXPECT_EQ(got.error, c.want.error);
    EXPECT_EQ(got.names, c.want.names);
    EXPECT_EQ(got.boxes, c.want.boxes);
  }
}

// Without a zero byte the name runs to the end of its field: "LONG" and 29 filler characters make
// 33. The right DataSize shows that the bytes after the name were read as the size and not as
// text.
TEST(WaveArchiveTest, NameStaysInsideItsFieldWithoutAZeroByte) {
  ZmwEntry e{"long", Bytes(4, 1)};
  e.unterminated = true;
  // The head's size field right after the name must not become name bytes.
  const auto image = WriteZmw({e});
  TwavefileList list;
  list.LoadFromMemory(image.data(), image.size());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Get(0).Name, "LONG" + std::string(29, 'X'));
  EXPECT_EQ(list.Get(0).DataSize(), 4);
}

}  // namespace
