// A quest log of any entries, bag counts and quest-bag items through the
// guide's line text, done test and layout: nothing fails, a held-complete
// entry is done, and the layout keeps at most twelve lines, in log order,
// 16 pixels apart.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "character/item_list.h"
#include "engine/client_state.h"
#include "shell/main_form/quest_guide.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size, pos = 0;
  uint8_t Byte() { return pos < size ? data[pos++] : 0; }
  // Up to the next NUL (or the end).
  std::string Text() {
    std::string s;
    while (pos < size && data[pos] != 0) s.push_back(char(data[pos++]));
    if (pos < size) ++pos;
    return s;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TcItemListClass* questBag = [] {
    auto* b = new TcItemListClass(30);
    QuestItemClass = b;
    return b;
  }();
  Reader in{data, size};
  static std::vector<TQuestdatalist> entries;
  static std::vector<TQuestdatalist*> log;
  entries.clear();
  log.clear();
  const int32_t steps = int8_t(in.Byte());
  const int32_t bagCount = int8_t(in.Byte());
  const std::string subTitle = in.Text();
  // One quest-bag item, named by the input.
  questBag->ClearAll();
  {
    TItemRecord* r = questBag->GetItemPointer(0);
    r->Name.Set(in.Text());
    r->ViewName.Set(in.Text());
    r->Count = int8_t(in.Byte());
    r->QuestValue = int8_t(in.Byte());
  }
  static const int32_t kNumbers[4] = {7, 8, 100, 1000};
  const int count = in.Byte() % 16;
  for (int i = 0; i < count && in.pos < size; ++i) {
    TQuestdatalist e;
    e.QuestNum = kNumbers[in.Byte() % 4];
    e.QuestType = in.Byte() % 4;
    e.Step = int8_t(in.Byte());
    e.Completable = int8_t(in.Byte());
    e.CountType = in.Byte() % 4;
    e.Have = int8_t(in.Byte());
    e.Need = int8_t(in.Byte());
    e.Title = in.Text();
    e.Request = in.Text();
    e.RequestList = in.Text();
    e.Location = in.Text();
    e.ItemName = in.Text();
    entries.push_back(std::move(e));
  }
  for (TQuestdatalist& e : entries) log.push_back(&e);
  QuestWindowEntries.Log = [] { return &log; };
  QuestWindowEntries.GetQuestStepCount = [steps](int32_t) { return steps; };
  QuestWindowEntries.GetQuestSubTitle = [&subTitle](int32_t, int32_t s) { return s % 2 ? subTitle : std::string(); };
  QuestWindowEntries.GetBagItemCount = [bagCount](const std::string& n) { return n.empty() ? 0 : bagCount; };
  OwnCharId = 1;

  for (const TQuestdatalist& e : entries) {
    (void)BuildQuestProgressText(e);
    const bool done = IsQuestEntryComplete(e);
    if (e.Completable > 0) Check(done);
  }
  const TQuestGuideLayout g = LayoutQuestGuide();
  Check(g.Lines.size() <= size_t(kQuestGuideMaxLines));
  for (size_t i = 0; i < g.Lines.size(); ++i) {
    Check(g.Lines[i].Y == g.Y0 + 16 * int32_t(i));
    Check(g.Lines[i].Index >= 0 && size_t(g.Lines[i].Index) < entries.size());
    if (i > 0) Check(g.Lines[i].Index > g.Lines[i - 1].Index);
  }
  QuestWindowEntries = TQuestWindowEntries{};
  return 0;
}
