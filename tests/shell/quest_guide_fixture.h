// A quest window for the guide's tests: a log, the quest tables' step
// counts and sub titles, the bag counts and the daily offer, filled into the
// quest window's entries; every call the guide makes is recorded.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "pastimes/quest_log.h"
#include "platform/forms.h"

// Plays the quest window for the guide by filling the global QuestWindowEntries with lambdas that
// answer from this object's fields and record the guide's commands in calls. The lambdas read the
// fields when called, so a test may change the log, counts or offer at any time. They hold this,
// so the object cannot be copied, and its destructor empties the entries again. As the entries are
// global, only one such object can serve at a time.
struct FakeQuestWindow {
  std::vector<TQuestdatalist> entries;
  std::vector<TQuestdatalist*> log;
  std::map<int32_t, int32_t> stepCounts;
  std::map<std::pair<int32_t, int32_t>, std::string> subTitles;
  std::map<std::string, int32_t> bag;
  std::string dailyOffer;
  bool dailyHeld = false;
  int32_t selectedRow = -1;
  int32_t rows = 0;        // list rows; row r shows entry r
  bool noRowFor = false;   // QuestToListRow answers -1
  platform::Form* window = nullptr;
  std::vector<std::string> calls;

  FakeQuestWindow() {
    TQuestWindowEntries& q = QuestWindowEntries;
    q.Log = [this] { return &log; };
    // Rows and log entries share their numbers: with 5 rows, row 4 gives 4 and row 5 gives -1.
    q.ListRowToQuest = [this](int32_t row) { return row >= 0 && row < rows ? row : -1; };
    q.QuestToListRow = [this](int32_t i) { return noRowFor || i >= rows ? -1 : i; };
    q.SelectedRow = [this] { return selectedRow; };
    q.RowCount = [this] { return rows; };
    q.SelectRow = [this](int32_t r) { calls.push_back("SelectRow(" + std::to_string(r) + ")"); };
    q.RefreshQuestList = [this] { calls.push_back("Refresh"); };
    q.KwListBoxListClick = [this] { calls.push_back("ListClick"); };
    // Reports success without changing the log, so the entry stays as the test set it.
    q.TryCompleteQuest = [this](int32_t i) {
      calls.push_back("TryComplete(" + std::to_string(i) + ")");
      return true;
    };
    q.SendDailyQuestCommand = [this](int32_t n) {
      calls.push_back("Daily(" + std::to_string(n) + ")");
      return true;
    };
    q.Window = [this] { return window; };
    q.GetQuestStepCount = [this](int32_t n) {
      // An unknown quest has 0 steps; find is used so that asking adds no entry to the map.
      auto it = stepCounts.find(n);
      return it == stepCounts.end() ? 0 : it->second;
    };
    q.GetQuestSubTitle = [this](int32_t n, int32_t s) {
      auto it = subTitles.find({n, s});
      return it == subTitles.end() ? std::string() : it->second;
    };
    q.GetDailyQuestOfferText = [this] { return dailyOffer; };
    q.GetBagItemCount = [this](const std::string& name) {
      auto it = bag.find(name);
      return it == bag.end() ? 0 : it->second;
    };
    q.DailyQuestHeld = [this] { return dailyHeld; };
  }
  ~FakeQuestWindow() { QuestWindowEntries = TQuestWindowEntries{}; }
  FakeQuestWindow(const FakeQuestWindow&) = delete;
  FakeQuestWindow& operator=(const FakeQuestWindow&) = delete;

  // The log points into entries, so it is rebuilt after every replacement. Pointers taken before
  // this call must not be used afterwards, and entries must not grow by any other way.
  void Set(std::vector<TQuestdatalist> e) {
    entries = std::move(e);
    log.clear();
    for (TQuestdatalist& x : entries) log.push_back(&x);
  }
};

// Sets only what every entry needs; the other fields keep their defaults until a test fills them.
inline TQuestdatalist Quest(int32_t num, int32_t type, const std::string& title) {
  TQuestdatalist e;
  e.QuestNum = num;
  e.QuestType = type;
  e.Title = title;
  return e;
}
