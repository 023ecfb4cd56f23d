// Archive lookup and library load, warm-cache text drawing, table search.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/file_pgk.h"
#include "engine/kw_font.h"
#include "engine/kw_image_lib.h"
#include "engine/string_db.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string EntryName(int i) { return "sprite_" + std::to_string(i * 7) + ".zim"; }

// Times IsExist alone: the archive is written and opened before the loop, and one-byte entries
// keep the file small.
void BM_ArchiveLookupAmong10000(benchmark::State& state) {
  test_support::ScratchProgramFolder folder;
  std::vector<fixtures::PgkEntry> entries;
  for (int i = 0; i < 10000; ++i) entries.push_back({EntryName(i), {uint8_t(i)}});
  fixtures::WriteBytes(folder.File("ect.pgk"), fixtures::WritePgk("ect.pgk", entries));
  Tfilepgk a(".\\ect.pgk", false);
  std::vector<std::string> names;
  // Every 37th entry gives 271 names spread over the archive. All of them were written to it, so
  // the loop measures hits and no misses.
  for (int i = 0; i < 10000; i += 37) names.push_back(EntryName(i));  // given in lower case
  size_t k = 0, found = 0;
  for (auto _ : state) {
    found += a.IsExist(names[k]);
    if (++k == names.size()) k = 0;
  }
  // Using the total after the loop keeps the compiler from dropping the lookups.
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_ArchiveLookupAmong10000);

// The archive is opened once; each iteration looks up the entry and loads 64 pictures of 64 x 80
// into a new library, whose destruction is timed too.
void BM_ImageLibraryFromArchive(benchmark::State& state) {
  test_support::ScratchProgramFolder folder;
  std::vector<TKwImage> pics;
  for (int i = 0; i < 64; ++i) pics.push_back(fixtures::PatternImage(64, 80, uint16_t(i)));
  std::vector<uint8_t> lib = fixtures::WriteZim1(pics);
  fixtures::WriteBytes(folder.File("sprite.pgk"),
                       fixtures::WritePgk("sprite.pgk", {{"a.zim", {1}}, {"n0.zim", lib}}));
  Tfilepgk a(".\\sprite.pgk", false);
  for (auto _ : state) {
    TKwImageLib l;
    a.LoadImageLib("N0.ZIM", l);
    benchmark::DoNotOptimize(l.Count());
  }
  // Throughput counts the encoded size of the library entry, not the pixels it yields.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(lib.size()));
  state.counters["library_bytes"] = double(lib.size());
}
BENCHMARK(BM_ImageLibraryFromArchive);

void BM_KwTextOutKoreanLine40(benchmark::State& state) {
  TKwFontClass font;
  font.SetFontName(platform::CpText("굴림"));
  // 40 characters: Korean syllables with a few spaces and digits.
  std::string line = platform::CpText("가나다라마바사아자차카타파하 거너더러머버서어저처커터퍼허 12345고노도로");
  TKwImage target(800, 100);
  font.TextOut(&target, 0, 0, 0x7FFF, line);  // warm the cache
  for (auto _ : state) {
    // Same font, colour and text as the warming call, only at another position, so glyphs drawn
    // there can be reused. The target is not cleared between passes.
    font.TextOut(&target, 10, 40, 0x7FFF, line);
    benchmark::ClobberMemory();
  }
  // One item is one whole line, so the rate is lines per second, not characters.
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_KwTextOutKoreanLine40);

void BM_UserStringDbSearch10000(benchmark::State& state) {
  std::vector<std::string> lines = {"Key,Name,Value"};
  // 7919 shares no factor with 10000, so each key from item0 to item9999 appears exactly once, in
  // scattered order: item0, item7919, item5838, item3757. The rows therefore do not arrive sorted.
  for (int i = 0; i < 10000; ++i)
    lines.push_back("item" + std::to_string(i * 7919 % 10000) + ",n" + std::to_string(i) + "," + std::to_string(i));
  TUserStringDb db;
  db.LoadFromStringList(lines);
  std::vector<std::string> keys;
  // Every 13th key gives 770 keys, all present in the table.
  for (int i = 0; i < 10000; i += 13) keys.push_back("item" + std::to_string(i));
  size_t k = 0;
  int64_t sum = 0;
  for (auto _ : state) {
    sum += db.GetFieldValueInteger(keys[k], "Value");  // a new key each time: a real search
    if (++k == keys.size()) k = 0;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_UserStringDbSearch10000);

}  // namespace
