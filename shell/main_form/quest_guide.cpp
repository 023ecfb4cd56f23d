/*
 * Turns the quest log into the guide's finished lines. LayoutQuestGuide walks the log once, takes
 * each line's wording from BuildQuestProgressText and its done mark from IsQuestEntryComplete,
 * which as a last resort reads the numbers back out of that same wording. For a main quest both
 * first ask for the progress of its follow-up entry. The log, sub titles and bag counts come
 * through QuestWindowEntries, and the weekly offer depends on LocalClockNow. The fold flag and the
 * joined key are only read here.
 */
#include "shell/main_form/quest_guide.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "character/item_list.h"
#include "engine/client_state.h"
#include "engine/text_functions.h"
#include "platform/ascii_text.h"
#include "platform/codepage.h"
#include "shell/person_bat.h"

uint8_t QuestGuideHidden = 0;
std::string WeeklyEventJoinedKey;
// While this is empty, LocalClockNow uses the system's local time.
std::function<TLocalClockTime()> QuestGuideClock;

namespace {

using platform::CpText;

std::string Trimmed(std::string_view s) { return std::string(platform::TrimBlanks(s)); }

std::string Progress(const std::string& name, int32_t current, int32_t needed) {
  return name + " " + std::to_string(current) + "/" + std::to_string(needed);
}

int32_t BagCount(const std::string& name) { return QuestWindowEntries.GetBagItemCount(name); }

const std::vector<TQuestdatalist*>* Log() { return QuestWindowEntries.Log(); }

// Trimmed, so a title of blanks counts as empty and the callers go on to their next choice of
// name.
std::string SubTitle(const TQuestdatalist& e) {
  return Trimmed(QuestWindowEntries.GetQuestSubTitle(e.QuestNum, e.Step));
}

// The request list's groups: split at "(", ")" and line breaks.
std::vector<std::string> RequestParts(const std::string& list) {
  // Empty groups are kept: "(a|b)" gives "", "a|b" and "". The callers skip the blank ones.
  std::vector<std::string> parts;
  std::string cur;
  for (char c : list) {
    if (c == '(' || c == ')' || c == '\r' || c == '\n') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  parts.push_back(cur);
  return parts;
}

// "shown text|item name" and more pieces after further '|'.
std::vector<std::string> Pieces(const std::string& part) {
  // Gives at least one piece, even for empty text. "a|b" gives two; a group without a bar gives
  // one, which the callers take as naming no item.
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t bar = part.find('|', start);
    out.push_back(part.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

// Null also when the quest bag does not exist; the callers then count the item through BagCount.
TItemRecord* QuestBagItem(const std::string& item) { return QuestItemClass ? QuestItemClass->FindItem(item) : nullptr; }

// The sub entry's progress, raised to the entry's own count when that lies
// between it and the goal.
TQuestSubProgress RaisedSubProgress(const TQuestdatalist& e) {
  // With the follow-up at 2 of 5, a Have of 3 gives 3/5, while a Have of 7 lies past the goal and
  // leaves 2/5.
  TQuestSubProgress p = GetQuestSubProgress(e.QuestNum, e.Step);
  if (p.Found && p.Current < e.Have && e.Have <= p.Needed) p.Current = e.Have;
  return p;
}

// The digits that end `before` and those that start `after`; -1 when none.
int32_t TrailingNumber(std::string_view s) {
  // The cast to unsigned char matters: multi-byte text can hold bytes that are negative as char,
  // and isdigit is undefined for those.
  size_t i = s.size();
  while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) --i;
  if (i == s.size()) return -1;
  return SafeStrToInt(s.substr(i));
}
int32_t LeadingNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  if (i == 0) return -1;
  return SafeStrToInt(s.substr(0, i));
}

}  // namespace

std::string QuestEntryTitle(const TQuestdatalist& e) {
  if (e.QuestNum == 100) {
    // A location of blanks only falls through to the title.
    std::string place = Trimmed(e.Location);
    if (!place.empty()) return place;
  }
  return e.Title;
}

int32_t ParseBracketNumber(std::string_view text) {
  const size_t close = text.rfind(']');
  // A "]" at position 0 can have no "[" before it, and close - 1 would wrap round and search the
  // whole text.
  if (close == std::string_view::npos || close == 0) return 0;
  const size_t open = text.rfind('[', close - 1);
  if (open == std::string_view::npos) return 0;
  const std::string_view inside = platform::TrimBlanks(text.substr(open + 1, close - open - 1));
  if (inside.empty()) return 0;
  return SafeStrToInt(inside);
}

TQuestSubProgress GetQuestSubProgress(int32_t questNum, int32_t step) {
  (void)step;  // the follow-up entry's own step is what counts
  TQuestSubProgress p;
  const std::vector<TQuestdatalist*>* log = Log();
  if (!log) return p;
  const int32_t steps = QuestWindowEntries.GetQuestStepCount(questNum);
  // The first type 1 entry of the same quest with a known goal wins. The goal is the quest's step
  // count, else the bracket number in the request, else the one in the title; an entry with none
  // of them is passed over.
  for (const TQuestdatalist* e : *log) {
    if (!e || e->QuestNum != questNum || e->QuestType != 1) continue;
    int32_t needed = steps;
    if (needed < 1) needed = ParseBracketNumber(e->Request);
    if (needed < 1) needed = ParseBracketNumber(e->Title);
    if (needed <= 0) continue;
    p.Found = true;
    p.Needed = needed;
    // The step is held within 0 and the goal, so step 7 of 5 reads 5/5.
    p.Current = std::min(std::max(e->Step, 0), needed);
    return p;
  }
  return p;
}

std::string BuildQuestProgressText(const TQuestdatalist& e) {
  const std::string goal = Trimmed(e.Request);
  if (e.QuestType == 0) {
    const TQuestSubProgress p = RaisedSubProgress(e);
    if (p.Found) {
      std::string name = SubTitle(e);
      if (name.empty()) name = goal;
      if (name.empty()) name = QuestEntryTitle(e);
      return Progress(name, p.Current, p.Needed);
    }
    if (e.Need > 0 && !goal.empty()) return Progress(goal, e.Have, e.Need);
  }
  if (e.CountType == 1 || e.CountType == 2 || (e.CountType == 0 && e.Need > 0)) {
    std::string name = Trimmed(e.ItemName);
    // For a main quest the sub title, or failing that the request text, replaces the item name.
    if (e.QuestType == 0) {
      const std::string sub = SubTitle(e);
      if (!sub.empty()) name = sub;
      else if (!goal.empty()) name = goal;
    }
    if (name.empty()) name = QuestEntryTitle(e);
    const int32_t current = e.CountType == 2 ? BagCount(e.ItemName) : e.Have;
    // A completable entry that needs just one reads 1/1, whatever the count says.
    if (e.Completable > 0 && e.Need == 1) return Progress(name, 1, 1);
    return Progress(name, current, e.Need);
  }
  if (!Trimmed(e.RequestList).empty()) {
    // Only the first group that names an item is shown; later groups do not reach the line.
    for (const std::string& part : RequestParts(e.RequestList)) {
      if (Trimmed(part).empty()) continue;
      const std::vector<std::string> pieces = Pieces(part);
      if (pieces.size() < 2) continue;
      std::string name = Trimmed(pieces[0]);
      const std::string item = Trimmed(pieces[1]);
      // A quest bag record brings its own count and goal; without one the goal is the entry's
      // Need.
      if (TItemRecord* held = QuestBagItem(item)) {
        const std::string shown = held->ViewName.Get();
        if (!shown.empty()) name = shown;
        if (name.empty()) name = item;
        return Progress(name, held->Count, held->QuestValue);
      }
      if (!item.empty()) return Progress(name, BagCount(item), e.Need);
    }
  }
  return QuestEntryTitle(e);
}

bool IsQuestEntryComplete(const TQuestdatalist& e) {
  if (e.Completable > 0) return true;
  if (e.QuestType == 0) {
    const TQuestSubProgress p = RaisedSubProgress(e);
    if (p.Found) return p.Current >= p.Needed;
  }
  // A positive Need settles the answer here, so the request list below is looked at only for
  // entries without one.
  if (e.Need > 0) return (e.CountType == 2 ? BagCount(e.ItemName) : e.Have) >= e.Need;
  bool result = false;
  int32_t checked = 0;
  if (!Trimmed(e.RequestList).empty()) {
    result = true;
    for (const std::string& part : RequestParts(e.RequestList)) {
      if (Trimmed(part).empty()) continue;
      const std::vector<std::string> pieces = Pieces(part);
      if (pieces.size() < 2) {
        result = false;
        break;
      }
      const std::string item = Trimmed(pieces[1]);
      ++checked;
      const TItemRecord* held = QuestBagItem(item);
      const bool complete = held ? held->Count >= held->QuestValue : BagCount(item) >= e.Need;
      if (!complete) {
        result = false;
        break;
      }
    }
  }
  if (result && checked > 0) return true;
  if (e.QuestNum != 100) {
    const std::string text = BuildQuestProgressText(e);
    // For "Wolf 5/5" the digits on either side of the first slash give 5 and 5, so it is done. A
    // side without digits gives -1 and fails the test, as does a goal of 0. This step can only
    // raise the result to true.
    const size_t slash = text.find('/');
    if (slash != std::string::npos) {
      const int32_t have = TrailingNumber(std::string_view(text).substr(0, slash));
      const int32_t need = LeadingNumber(std::string_view(text).substr(slash + 1));
      if (have >= 0 && need > 0 && have >= need) result = true;
    }
  }
  return result;
}

TLocalClockTime LocalClockNow() {
  if (QuestGuideClock) return QuestGuideClock();
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  TLocalClockTime t;
  // tm counts years from 1900 and months from 0, and its Sunday is 0 where this struct uses 7.
  t.Year = tm.tm_year + 1900;
  t.Month = tm.tm_mon + 1;
  t.Day = tm.tm_mday;
  t.Weekday = tm.tm_wday == 0 ? 7 : tm.tm_wday;
  t.Hour = tm.tm_hour;
  t.Minute = tm.tm_min;
  return t;
}

TWeeklyEvent GetWeeklyEvent() {
  const TLocalClockTime t = LocalClockNow();
  // Minutes since midnight: 1250 is 20:50 and 1310 is 21:50. Each window lasts ten minutes, its
  // end excluded.
  const int32_t minutes = t.Hour * 60 + t.Minute;
  const char* text = nullptr;
  const char* kind = nullptr;
  if (t.Weekday == 1 && minutes >= 1250 && minutes < 1260) {
    text = "[지전던전] 참여";
    kind = "_exchange";
  } else if (t.Weekday == 4 && minutes >= 1310 && minutes < 1320) {
    text = "[무역전쟁] 참여";
    kind = "_trade";
  } else if (t.Weekday == 7 && minutes >= 1250 && minutes < 1260) {
    text = "[피의전쟁] 참여";
    kind = "_blood";
  }
  if (!text) return {};
  char date[16];
  // The remainders keep the date to eight digits, which fit the buffer. With the date in the key,
  // joining one event does not hide the same kind a week later.
  std::snprintf(date, sizeof date, "%04d%02d%02d", int(t.Year % 10000), int(t.Month % 100), int(t.Day % 100));
  return {CpText(text), std::string(date) + kind};
}

std::string WeeklyEventEntryText() {
  TWeeklyEvent ev = GetWeeklyEvent();
  if (ev.Text.empty() || ev.Key == WeeklyEventJoinedKey) return {};
  return ev.Text;
}

TQuestGuideLayout LayoutQuestGuide() {
  TQuestGuideLayout g;
  const std::vector<TQuestdatalist*>* log = Log();
  if (OwnCharId == 0 || !log) return g;
  g.EventText = WeeklyEventEntryText();
  g.DailyText = QuestWindowEntries.GetDailyQuestOfferText();
  if (log->empty() && g.EventText.empty() && g.DailyText.empty()) return g;
  g.Shown = true;
  g.Y0 = PersonBat && PersonBat->IsCentreBoxShown() ? 70 : 50;
  // Shown and Y0 stay set, so the toggle still has its place.
  if (QuestGuideHidden) {  // folded to its toggle
    g.EventText.clear();
    g.DailyText.clear();
    return g;
  }
  // The limit counts lines made, not entries visited: a skipped entry uses up no line and leaves
  // no gap.
  const size_t most = std::min<size_t>(log->size(), kQuestGuideMaxLines);
  for (size_t i = 0; i < log->size() && g.Lines.size() < most; ++i) {
    const TQuestdatalist* e = (*log)[i];
    if (!e) continue;
    const std::string text = BuildQuestProgressText(*e);
    if (text.empty()) continue;
    TQuestGuideLayout::Line line;
    // The log position can differ from the line number once an entry was skipped, so a line must
    // be traced back through Index.
    line.Index = int32_t(i);
    // With Y0 at 50 the third line sits at 50 + 16 * 2 = 82.
    line.Y = g.Y0 + 16 * int32_t(g.Lines.size());
    line.Done = IsQuestEntryComplete(*e);
    line.Daily = IsDailyEntry(*e);
    const char* kind = e->QuestType == 0 ? "메인" : e->QuestType == 1 ? "서브" : "일일";
    line.Text = std::string("[") + (line.Done ? "!" : "?") + "] [" + CpText(kind) + "] " + text;
    line.Status = CpText(line.Done ? "[완료]" : "[진행중]");
    g.Lines.push_back(std::move(line));
  }
  return g;
}

// 2499 gives 0, 2500 gives 1, 9999 gives 3, and only the full 10000 gives 4.
int32_t GourdStage(int32_t value) { return std::min(std::clamp(value, 0, 10000) / 2500, 4); }

std::string GourdValueText(int32_t value) {
  // The value is in hundredths of a percent: 205 splits into 2 and 05 and reads "2.05%".
  const int32_t v = std::clamp(value, 0, 10000);
  char text[24];
  std::snprintf(text, sizeof text, "%d.%2.2d%%", int(v / 100), int(v % 100));
  return text;
}
