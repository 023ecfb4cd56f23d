// The SM_MAGIC step with two 100-row level tables: the first arrival
// (parse both tables, write "MagicBase.cur") and a repeat (the cache hit),
// beside a plain copy of the same message. Each runs with the client trace
// written to its file as in play (trace:1) and with the trace dropped
// (trace:0), which shows what the table work itself costs.
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "character/magic_tables.h"
#include "platform/paths.h"
#include "tests/support/magic_tables_writer.h"

namespace {

// A program folder under the temporary folder, with or without a working
// trace: a plain file named "Log" keeps the trace's folder from being made.
class BenchFolder {
 public:
  explicit BenchFolder(bool trace) {
    char dir[] = "/tmp/character_bench_XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    dir_ = dir;
    old_ = platform::ProgramDir();
    platform::SetProgramDir(dir_);
    if (!trace) std::fclose(std::fopen((dir_ + "/Log").c_str(), "w"));
  }
  ~BenchFolder() {
    platform::SetProgramDir(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::string dir_, old_;
};

const TNetMessage& SmMagic100() {
  static TNetMessage msg = [] {
    const std::string body = fixtures::WriteSmMagicBody(fixtures::DemoMagicTables(100));
    TNetMessage m;
    MsgAssign(m, body.data(), int32_t(body.size()));
    return m;
  }();
  return msg;
}

void BM_CopySmMagicMessage(benchmark::State& state) {
  const TNetMessage& msg = SmMagic100();
  static TNetMessage copy;
  for (auto _ : state) {
    copy = msg;
    benchmark::DoNotOptimize(&copy);
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = msg.Size;
}

void BM_SmMagicFirstArrival(benchmark::State& state) {
  BenchFolder folder(state.range(0) != 0);
  TcMagicClass tables;
  MagicClass = &tables;
  const TNetMessage& msg = SmMagic100();
  for (auto _ : state) {
    MagicBaseCache = TMagicBaseCache{};
    HandleMagicTables(msg);
    benchmark::DoNotOptimize(tables.DamageRow(5000));
  }
  MagicClass = nullptr;
  MagicBaseCache = TMagicBaseCache{};
}

void BM_SmMagicCacheHit(benchmark::State& state) {
  BenchFolder folder(state.range(0) != 0);
  TcMagicClass tables;
  MagicClass = &tables;
  const TNetMessage& msg = SmMagic100();
  HandleMagicTables(msg);
  if (!MagicBaseCache.Valid) state.SkipWithError("the first arrival did not fill the cache");
  for (auto _ : state) {
    HandleMagicTables(msg);
    benchmark::ClobberMemory();
  }
  MagicClass = nullptr;
  MagicBaseCache = TMagicBaseCache{};
}

// The parts of the step, trace dropped: parsing both tables, writing the
// cache file (a temporary file flushed to disk and renamed), and the cache
// hit's own work (reading the message, comparing with the cache).
void BM_ParseTables100(benchmark::State& state) {
  BenchFolder folder(false);
  TcMagicClass tables;
  const fixtures::MagicTables t = fixtures::DemoMagicTables(100);
  for (auto _ : state) {
    tables.loadfromDamage(t.damageText);
    tables.loadfromArmor(t.armorText);
    benchmark::DoNotOptimize(tables.ArmorRow(5000));
  }
}

void BM_SaveMagicBaseCache(benchmark::State& state) {
  BenchFolder folder(false);
  const fixtures::MagicTables t = fixtures::DemoMagicTables(100);
  MagicBaseCache = TMagicBaseCache{true, t.damageText, t.armorText, t.divisors};
  for (auto _ : state) SaveMagicBaseCache();
  MagicBaseCache = TMagicBaseCache{};
}

void BM_CacheHitReadAndCompare(benchmark::State& state) {
  const TNetMessage& msg = SmMagic100();
  const fixtures::MagicTables t = fixtures::DemoMagicTables(100);
  const TMagicBaseCache cache{true, t.damageText, t.armorText, t.divisors};
  for (auto _ : state) {
    int32_t pos = 2;
    const std::string damage = MsgGetWordString(msg, pos);
    const std::string armor = MsgGetWordString(msg, pos);
    std::array<int32_t, 8> numbers{};
    for (int32_t& n : numbers) n = MsgGetInteger(msg, pos);
    bool hit = cache.Numbers == numbers && SameTableText(cache.DamageText, damage) &&
               SameTableText(cache.ArmorText, armor);
    benchmark::DoNotOptimize(hit);
  }
}

BENCHMARK(BM_CopySmMagicMessage);
BENCHMARK(BM_ParseTables100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveMagicBaseCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CacheHitReadAndCompare);
BENCHMARK(BM_SmMagicFirstArrival)->ArgName("trace")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmMagicCacheHit)->ArgName("trace")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
