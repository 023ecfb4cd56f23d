// World messages through the main form's table: 10,000 mixed messages per
// iteration over 200 characters on the main form's own world (moves,
// turns, motions, bars, effects of the demo's libraries, state and name-colour changes, damage
// texts, second motions, and a leave with its re-appearance), reported per
// message, beside the same messages only read field by field with the
// bounded readers.
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/client_state.h"
#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "net/message_catalogue.h"
#include "platform/paths.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/animation_tables.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/demo_effects.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/scene_art.h"
#include "tests/support/test_server.h"
#include "world/char_list.h"

namespace {

using test_server::Body;

constexpr int kMessages = 10000;
constexpr int kCharacters = 200;

std::string Show(int32_t id) {
  std::string feature(61, '\0');
  feature[0] = char(id % 3 == 0 ? 1 : 3);
  return Body(SM_SHOW).Int(id).Word(uint16_t(id % 8)).Word(uint16_t(10 + id % 40)).Word(uint16_t(10 + id / 40))
      .Raw(feature).WordStr("char" + std::to_string(id));
}

// A program folder of its own; a plain file "Log" keeps the trace out.
struct BenchWorld {
  BenchWorld() {
    char dir[] = "/tmp/main_dispatch_bench_XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    dir_ = dir;
    platform::SetProgramDir(dir_);
    std::fclose(std::fopen((dir_ + "/Log").c_str(), "w"));
    if (!scene_art::WriteIconLibraries(dir_)) std::abort();
    animation_tables::WriteActionTables(dir_);
    // The effect libraries the messages name, as a game folder holds them.
    {
      const std::vector<uint8_t> eft = fixtures::WritePgk("eft.pgk", demo_effects::EffectArchiveEntries());
      std::FILE* f = std::fopen((dir_ + "/eft.pgk").c_str(), "wb");
      std::fwrite(eft.data(), 1, eft.size(), f);
      std::fclose(f);
    }
    OpenGlobalArchives();
    form = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
    FrmM = form.get();
    form->FormCreate();
    GameTick = 1000;
    OwnCharId = 1;
    for (int32_t id = 1; id <= kCharacters; ++id) Send(Show(id));
    for (int i = 0; i < kPool; ++i) {
      const int32_t id = 1 + (i * 37) % kCharacters;
      const uint16_t x = uint16_t(10 + id % 40), y = uint16_t(10 + id / 40);
      std::string body;
      switch (i % 12) {
        case 0: body = Body(SM_MOVE).Int(id).Word(uint16_t(i % 8)).Word(x).Word(y); break;
        case 1: body = Body(SM_TURN).Int(id).Word(uint16_t(i % 8)).Word(x).Word(y); break;
        case 2: body = Body(SM_MOTION).Int(id).Word(30); break;
        case 3: body = Body(SM_STRUCTED).Int(id).Byte(1).Byte(uint8_t(i % 100)); break;
        case 4: {
          static constexpr uint16_t kEffects[] = {demo_effects::kHitEffect, demo_effects::kHealEffect,
                                                  demo_effects::kMarkEffect};
          body = Body(SM_Effect).Int(id).Word(kEffects[i % 3]).Byte(uint8_t(i % 3));
          break;
        }
        case 5: body = Body(SM_CHANGEFEATURE_State).Int(id).Byte(uint8_t(i % 2)); break;
        case 6: body = Body(SM_SAYDAMEGE).Int(id).Byte(0).WordStr("char:" + std::to_string(i)); break;
        case 7: body = Body(SM_CHANGEFEATURE_NameColor).Int(id).Word(uint16_t(i)).Word(0); break;
        case 8: body = Body(SM_MOTION2).Int(id).Word(31).Word(uint16_t(i)).Byte(1); break;
        case 9: body = Body(SM_SETPOSITION).Int(id).Word(uint16_t(i % 8)).Word(x).Word(y); break;
        case 10: body = Body(SM_HIDE).Int(id); break;
        default: body = Show(1 + ((i - 1) * 37) % kCharacters); break;  // the one case 10 took away
      }
      auto msg = std::make_unique<TNetMessage>();
      MsgAssign(*msg, body.data(), int32_t(body.size()));
      pool.push_back(std::move(msg));
    }
  }
  ~BenchWorld() {
    form.reset();
    FrmM = nullptr;
    CloseGlobalArchives();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void Send(const std::string& body) {
    TNetMessage& m = *scratch;
    MsgAssign(m, body.data(), int32_t(body.size()));
    form->MessageProcess(m);
  }
  static constexpr int kPool = 240;
  std::string dir_;
  std::unique_ptr<TFrmM> form;
  std::unique_ptr<TNetMessage> scratch = std::make_unique<TNetMessage>();
  std::vector<std::unique_ptr<TNetMessage>> pool;
};

BenchWorld& World() {
  static BenchWorld w;
  return w;
}

void PerMessage(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kMessages);
  state.counters["ns_per_message"] = benchmark::Counter(double(state.iterations()) * kMessages,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MainDispatchWorldMessages(benchmark::State& state) {
  BenchWorld& w = World();
  for (auto _ : state) {
    for (int i = 0; i < kMessages; ++i) w.form->MessageProcess(*w.pool[size_t(i % BenchWorld::kPool)]);
    GameTick += 1;
  }
  PerMessage(state);
  benchmark::DoNotOptimize(CharList->chars.Count());
}
BENCHMARK(BM_MainDispatchWorldMessages)->Unit(benchmark::kMillisecond);

// The same messages, each only read: its target id, then every 16-bit field
// up to its end.
void BM_SameMessagesOnlyRead(benchmark::State& state) {
  BenchWorld& w = World();
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < kMessages; ++i) {
      const TNetMessage& m = *w.pool[size_t(i % BenchWorld::kPool)];
      int32_t pos = 0;
      sum += MsgGetByte(m, pos);
      sum += MsgGetInteger(m, pos);
      while (pos < m.Size) sum += MsgGetWord(m, pos);
    }
    benchmark::DoNotOptimize(sum);
  }
  PerMessage(state);
}
BENCHMARK(BM_SameMessagesOnlyRead)->Unit(benchmark::kMillisecond);

}  // namespace
