// One quest of the player's quest log as the quest window keeps it, and
// what the main form's quest guide asks of that window. The window fills
// the entries when it is made and clears them when it goes; until then the
// guide finds no log and draws nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/entry.h"

namespace platform {
class Form;
}

struct TQuestdatalist {
  int32_t QuestNum = 0;   // 1000 the daily quest; 100 names its place in the request list
  int32_t QuestType = 0;  // 0 main, 1 follows a main quest's step, 2 daily
  int32_t Step = 0;
  std::string Title;
  std::string Text;
  std::string SubTitle;
  std::string SubText;
  std::string Request;
  std::string RequestList;  // groups "(shown text|item name)"
  std::string Location;     // quest 100 only
  int32_t Completable = 0;  // > 0: the client holds the quest complete
  int32_t CountType = 0;    // 0 none or a plain count, 1 counted by the server, 2 from the bags
  int32_t Have = 0;
  int32_t Need = 0;
  std::string ItemName;
};

// Any type but main and follow-up counts as daily.
inline bool IsDailyEntry(const TQuestdatalist& e) { return e.QuestType != 0 && e.QuestType != 1; }

struct TQuestWindowEntries {
  // The log in the window's order; null while there is no quest window.
  platform::Entry<const std::vector<TQuestdatalist*>*()> Log;
  // The list box: the entry index a row shows (-1 none), the first row of
  // an entry (-1 none), the selected row, the rows there are, selecting one.
  platform::Entry<int32_t(int32_t row)> ListRowToQuest;
  platform::Entry<int32_t(int32_t index)> QuestToListRow;
  platform::Entry<int32_t()> SelectedRow;
  platform::Entry<int32_t()> RowCount;
  platform::Entry<void(int32_t row)> SelectRow;
  platform::Entry<void()> RefreshQuestList;
  platform::Entry<void()> KwListBoxListClick;
  platform::Entry<bool(int32_t index)> TryCompleteQuest;
  platform::Entry<bool(int32_t n)> SendDailyQuestCommand;
  // The window itself, for raising and placing it.
  platform::Entry<platform::Form*()> Window;
  // The quest tables and the bags.
  platform::Entry<int32_t(int32_t questNum)> GetQuestStepCount;
  platform::Entry<std::string(int32_t questNum, int32_t step)> GetQuestSubTitle;
  platform::Entry<std::string()> GetDailyQuestOfferText;  // empty: no offer
  platform::Entry<int32_t(const std::string& name)> GetBagItemCount;
  platform::Entry<bool()> DailyQuestHeld;
};
extern TQuestWindowEntries QuestWindowEntries;
