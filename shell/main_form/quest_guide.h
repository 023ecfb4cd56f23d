// The quest guide in the upper left of the play area: a line per quest of
// the quest window's log (at most twelve) with its kind, its progress and
// whether it is done, then the weekly-event and daily-quest offers. The
// texts and tests below read the log and the bags only; the drawing, the
// hit test and the click are the main form's (frm_m_guide.cpp), and both
// walk the same layout so what is hit is what is drawn.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pastimes/quest_log.h"

// The guide is folded to its toggle.
extern uint8_t QuestGuideHidden;
// The key of the weekly event last joined ("yyyymmdd_kind").
extern std::string WeeklyEventJoinedKey;

// The title a line shows: quest 100's place when it has one.
std::string QuestEntryTitle(const TQuestdatalist& e);
// The number between the last "]" and the last "[" before it; 0 when there
// is no such pair, nothing between, or no number.
int32_t ParseBracketNumber(std::string_view text);

struct TQuestSubProgress {
  bool Found = false;
  int32_t Current = 0;
  int32_t Needed = 0;
};
// The progress of a main quest through its follow-up entry in the log.
TQuestSubProgress GetQuestSubProgress(int32_t questNum, int32_t step);

// "name current/needed", or the plain title.
std::string BuildQuestProgressText(const TQuestdatalist& e);
bool IsQuestEntryComplete(const TQuestdatalist& e);

// The local wall clock the weekly offers follow; tests set their own.
struct TLocalClockTime {
  int32_t Year = 0, Month = 0, Day = 0;
  int32_t Weekday = 1;  // 1 Monday .. 7 Sunday
  int32_t Hour = 0, Minute = 0;
};
extern std::function<TLocalClockTime()> QuestGuideClock;
TLocalClockTime LocalClockNow();

struct TWeeklyEvent {
  std::string Text;  // empty: no event now
  std::string Key;
};
TWeeklyEvent GetWeeklyEvent();
// The offer, unless the current event was joined.
std::string WeeklyEventEntryText();

// What the guide shows this frame, and where.
struct TQuestGuideLayout {
  bool Shown = false;
  int32_t Y0 = 50;
  struct Line {
    int32_t Index = 0;  // in the log
    int32_t Y = 0;
    std::string Text, Status;
    bool Done = false, Daily = false;
  };
  std::vector<Line> Lines;
  std::string EventText, DailyText;
};
// At most this many lines.
constexpr int32_t kQuestGuideMaxLines = 12;
TQuestGuideLayout LayoutQuestGuide();

// The gourd's stage picture (0 .. 4) and its fill text ("24.99%") for a
// value, limited to 0 .. 10000 first.
int32_t GourdStage(int32_t value);
std::string GourdValueText(int32_t value);
