// The quest guide with twelve lines (half of them done, each with its
// shadow, outline and status) and the drawn gourd, into the 800 x 600 back
// buffer, beside the same number of plain text draws in the same run. Text
// comes from the fixed-metric glyph font.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/client_state.h"
#include "engine/kw_font.h"
#include "shell/main_form/frame_back_buffer.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/quest_guide.h"
#include "tests/support/fake_glyph_font.h"
#include "tests/support/fake_presenter.h"
#include "world/back_screen.h"

namespace {

struct GuideScene {
  test_support::ScopedFakeGlyphFont font;
  TBackScreen screen;
  std::unique_ptr<TFrmM> frm;
  std::vector<TQuestdatalist> entries;
  std::vector<TQuestdatalist*> log;

  GuideScene() {
    frm = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
    frm->BackBuffer = new TFrameBackBuffer(screen);
    for (int i = 0; i < 12; ++i) {
      TQuestdatalist e;
      e.QuestNum = 200 + i;
      e.QuestType = i % 3 == 0 ? 0 : 1;
      e.Title = "Quest number " + std::to_string(i);
      e.CountType = 1;
      e.ItemName = "Wolf of the hills";
      e.Need = 10;
      e.Have = i % 2 ? 10 : 3;
      entries.push_back(e);
    }
    for (TQuestdatalist& e : entries) log.push_back(&e);
    QuestWindowEntries.Log = [this] { return &log; };
    QuestWindowEntries.GetDailyQuestOfferText = [] { return std::string("[daily] take one"); };
    OwnCharId = 1;
    SetPrestigeGourd(1, 10000);
  }
  ~GuideScene() {
    QuestWindowEntries = TQuestWindowEntries{};
    OwnCharId = 0;
    SetPrestigeGourd(0, 0);
  }
};

// The texts the guide draws: per line its shadow, four outline copies on
// done lines, the line, the status with the same, and the reward words.
std::vector<std::string> GuideTexts(const TQuestGuideLayout& g) {
  std::vector<std::string> out = {"[hide]", "[hide]"};
  for (const auto& l : g.Lines) {
    const int copies = l.Done ? 6 : 2;
    for (int i = 0; i < copies; ++i) {
      out.push_back(l.Text);
      out.push_back(l.Status);
    }
    if (l.Done && !l.Daily) out.insert(out.end(), {"reward", "reward"});
  }
  out.insert(out.end(), {g.DailyText, g.DailyText});
  return out;
}

void BM_QuestGuideAndGourd(benchmark::State& state) {
  GuideScene s;
  for (auto _ : state) {
    s.frm->DrawQuestGuide();
    s.frm->DrawGourd();
    benchmark::DoNotOptimize(s.screen.BackBuffer.Bits.data());
  }
}
BENCHMARK(BM_QuestGuideAndGourd)->Unit(benchmark::kMicrosecond);

void BM_SameNumberOfTextDraws(benchmark::State& state) {
  GuideScene s;
  const std::vector<std::string> texts = GuideTexts(LayoutQuestGuide());
  state.counters["texts"] = double(texts.size());
  for (auto _ : state) {
    int y = 50;
    for (const std::string& t : texts) KwTextOut(&s.screen.BackBuffer, 18, (y += 3) % 500, 0x7FFF, t);
    benchmark::DoNotOptimize(s.screen.BackBuffer.Bits.data());
  }
}
BENCHMARK(BM_SameNumberOfTextDraws)->Unit(benchmark::kMicrosecond);

}  // namespace
