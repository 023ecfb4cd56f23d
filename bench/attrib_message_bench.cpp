// Character-state messages through the attribute window's handler: 10,000
// mixed messages per iteration (bag and wear items with their records, item
// updates, arts, key codes, attribute values, the balance), reported per
// message, beside reading one item record alone.
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "character/frm_attrib.h"
#include "net/message_catalogue.h"
#include "platform/paths.h"
#include "tests/support/test_server.h"
#include "tests/support/wire_record_writer.h"

namespace {

using test_server::Body;

constexpr int kMessages = 10000;

// ZeroFilled leaves every field not set here at zero. Names repeat every seven items, so item 9 is
// "item2" with "view2", while Count and Value5 keep growing with i.
TItemRecord BenchItem(int i) {
  TItemRecord r = ZeroFilled<TItemRecord>();
  r.Name.Set("item" + std::to_string(i % 7));
  r.ViewName.Set("view" + std::to_string(i % 7));
  r.Count = i;
  r.Kind = 5;
  r.BaseValues.Value5 = 40 + i;
  r.Durability = 100;
  r.MaxDurability = 100;
  r.HasDurability = 1;
  return r;
}

// The static message is only scratch space: Size goes back to 0 before each write, and the
// returned string holds its own copy of the bytes, so the next call may overwrite the buffer.
std::string Raw(void (*write)(TNetMessage&, const TItemRecord&), const TItemRecord& r) {
  static TNetMessage m;
  m.Size = 0;
  write(m, r);
  return std::string(reinterpret_cast<const char*>(m.Data), m.Size);
}

std::string ArtRaw(int i) {
  static TNetMessage m;
  m.Size = 0;
  TMagicRecord a = ZeroFilled<TMagicRecord>();
  a.Name.Set("art" + std::to_string(i % 5));
  a.Id = i % 5 + 1;
  a.Level = 100 * i;
  wire_fixture::WriteMagic(m, a, false);
  return std::string(reinterpret_cast<const char*>(m.Data), m.Size);
}

// A program folder of its own; a plain file "Log" keeps the trace out.
struct BenchWorld {
  BenchWorld() {
    char dir[] = "/tmp/attrib_bench_XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    dir_ = dir;
    platform::SetProgramDir(dir_);
    std::fclose(std::fopen((dir_ + "/Log").c_str(), "w"));
    window.FormCreate();
    // Kinds rotate with i % 8, so the 64 messages hold eight of each kind, and neighbours in the
    // pool are never of the same kind.
    for (int i = 0; i < kPool; ++i) {
      std::string body;
      switch (i % 8) {
        case 0: body = Body(SM_HAVEITEM_list).Byte(uint8_t(i % 60)).Byte(0).Raw(Raw(wire_fixture::WriteItem, BenchItem(i))); break;
        case 1: body = Body(SM_ITEM_UPDATE).Byte(0).Byte(uint8_t(i % 60)).Byte(10).Int(1); break;
        case 2: body = Body(SM_WEARITEM).Byte(uint8_t(i % 15)).Byte(0).Raw(Raw(wire_fixture::WriteItem, BenchItem(i))); break;
        case 3: body = Body(SM_HAVEMAGIC).Byte(1).Byte(uint8_t(i % 30)).Byte(0).Raw(ArtRaw(i)); break;
        case 4: {
          Body keys(SM_keyf5f12);
          // Positions 0, 3, 6, 9, 12 and 15 get the codes 60, 63 and so on up to 75; the other ten
          // get 255.
          for (int k = 0; k < 16; ++k) keys.Byte(uint8_t(k % 3 == 0 ? 60 + k : 255));
          body = keys;
          break;
        }
        case 5: {
          Body values(SM_ATTRIB_VALUES);
          // For i = 5 the 24 words run 15, 25, up to 245. The largest, 301 at i = 61, needs more
          // than one byte.
          for (int n = 1; n <= 24; ++n) values.Word(uint16_t(n * 10 + i));
          body = values;
          break;
        }
        case 6: body = Body(SM_money).Int(i); break;
        default: body = Body(SM_ITEM_UPDATE).Byte(0).Byte(uint8_t(i % 60)).Byte(3).Int(50); break;
      }
      auto msg = std::make_unique<TNetMessage>();
      MsgAssign(*msg, body.data(), int32_t(body.size()));
      pool.push_back(std::move(msg));
    }
  }
  ~BenchWorld() {
    window.FormDestroy();
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static constexpr int kPool = 64;
  std::string dir_;
  TFrmAttrib window;
  std::vector<std::unique_ptr<TNetMessage>> pool;
};

// Built on the first call and shared by both benchmarks, so the setup cost is paid once and the
// window keeps its state between runs.
BenchWorld& World() {
  static BenchWorld w;
  return w;
}

void BM_AttribMessageProcess(benchmark::State& state) {
  BenchWorld& w = World();
  // 10,000 is 156 rounds of 64 plus 16, so each iteration restarts at message 0 and plays the
  // first 16 once more than the rest. The window is not reset in between.
  for (auto _ : state)
    for (int i = 0; i < kMessages; ++i) w.window.MessageProcess(*w.pool[size_t(i % BenchWorld::kPool)]);
  state.SetItemsProcessed(state.iterations() * kMessages);
  // Rate and invert together give elapsed time divided by messages: 2 ms for one iteration comes
  // out as 200 ns.
  state.counters["ns_per_message"] =
      benchmark::Counter(double(state.iterations()) * kMessages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AttribMessageProcess)->Unit(benchmark::kMillisecond);

void BM_ReadItemRecordAlone(benchmark::State& state) {
  BenchWorld& w = World();
  const TNetMessage& msg = *w.pool[0];  // SM_HAVEITEM_list: the record from byte 3
  TItemRecord r;
  for (auto _ : state) {
    // Set again on every pass so that each one reads the same record; bytes 0 to 2 are the message
    // code and the two bytes put before the record.
    int32_t pos = 3;
    ReadItemRecord(msg, pos, r);
    benchmark::DoNotOptimize(&r);
  }
}
BENCHMARK(BM_ReadItemRecordAlone);

}  // namespace
