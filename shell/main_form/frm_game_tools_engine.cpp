// The automation engine: the tools window's 100 ms tick and the jobs it
// runs for the player (patrol, shouts, periodic use, refills, pick-up).
// Every job reads the settings model, never the controls, and acts only
// through client messages or the whole-map window's walks.
#include <cmath>
#include <cstdlib>
#include <random>

#include "character/attrib_store.h"
#include "character/frm_bottom.h"
#include "character/item_list.h"
#include "character/magic_list.h"
#include "engine/client_state.h"
#include "engine/console.h"
#include "engine/text_functions.h"
#include "net/frm_log_on.h"
#include "platform/ascii_text.h"
#include "platform/codepage.h"
#include "shell/automation_settings.h"
#include "shell/main_form/frm_game_tools_new.h"
#include "world/char_list.h"
#include "world/frm_mini_map.h"

namespace {

constexpr int32_t kToolLogUses = 3;           // uses per log lifetime
constexpr int64_t kToolLogLifetimeMs = 5000;  // the window of those uses
constexpr int64_t kPatrolIntervalMs = 200;
constexpr int64_t kPickRetryMs = 500;
constexpr int32_t kUsePoints = 100, kPickPoints = 200, kShoutPoints = 200;
constexpr int32_t kPeriodicPoints = 1000;
constexpr size_t kShoutBytes = 100;
constexpr uint8_t kDeadPosture = 3, kSeatedPosture = 2;
constexpr uint16_t kStandUpKey = 113;  // F2
constexpr uint16_t kEnterKey = 13;

// The own character, or null while there is no character list or the own id is still 0.
const TCharClass* OwnChar() { return CharList && OwnCharId ? CharList->GetChar(OwnCharId) : nullptr; }

bool SendBytes(const uint8_t* bytes, int32_t length) { return FrmLogOn && FrmLogOn->SendData(length, bytes); }
bool CanSend(int32_t id) { return FrmLogOn && FrmLogOn->CanSend(id); }

// Stores the low byte first, shifting the unsigned value so that a negative number keeps its bit
// pattern: 258 becomes 2, 1, 0, 0.
void PutLe32(uint8_t* at, int32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(uint32_t(v) >> (8 * i));
}

// CM_DBLCLICK: window code, shift 0, value 0, slot.
bool SendDoubleClick(uint8_t window, int32_t slot) {
  // The slot is split into its low and high byte: slot 300 is sent as 44, 1.
  uint8_t m[9] = {7, window, 0, 0, 0, 0, 0, uint8_t(slot), uint8_t(slot >> 8)};
  return SendBytes(m, sizeof m);
}

int32_t Number(const std::string& text) { return SafeStrToInt(platform::TrimBlanks(text)); }

// One gauge's controls and values.
struct GaugeRow {
  // Index of this gauge's use stamp and refill flag in the engine state. The other fields are
  // pointers to members, which lets one loop in Timer1Timer serve all five gauges.
  TToolsEngineState::Gauge gauge;
  bool TAutomationSettings::*box;
  std::string TAutomationSettings::*percent;
  std::string TAutomationSettings::*combo;
  int32_t TAttribValues::*current;
  int32_t TAttribValues::*maximum;
};
using S = TAutomationSettings;
using A = TAttribValues;
using G = TToolsEngineState;
const GaugeRow kInPower{G::InPower, &S::KwCheckBox_inPower, &S::KwEdit_inPower, &S::KwComboBox_inPower,
                        &A::InPower, &A::InPowerMax};
const GaugeRow kEnergy{G::Energy, &S::KwCheckBox_Energy, &S::KwEdit_Energy, &S::KwComboBox_Energy, &A::Energy,
                       &A::EnergyMax};
const GaugeRow kOutPower{G::OutPower, &S::KwCheckBox_outPower, &S::KwEdit_outPower, &S::KwComboBox_outPower,
                         &A::OutPower, &A::OutPowerMax};
const GaugeRow kMagic{G::Magic, &S::KwCheckBox_Magic, &S::KwEdit_Magic, &S::KwComboBox_Magic, &A::Magic,
                      &A::MagicMax};
const GaugeRow kLife{G::Life, &S::KwCheckBox_Life, &S::KwEdit_Life, &S::KwComboBox_Life, &A::Life, &A::LifeMax};

}  // namespace

// Starts the waits of all jobs afresh from now. CloseClick calls it, so closing the window does
// not leave a job due at once.
void TToolsEngineState::StampAll(int64_t now) {
  UseStamp.fill(now);
  PickStamp = ShoutStamp = PatrolStamp = PeriodicStamp = now;
}

// Coordinates are compared as unsigned 16-bit values. More than 255 tiles apart on one axis gives
// a flat 1000, which also keeps the squares small. Offsets 3 and 4 give 5; offsets 1 and 1 give
// 1.41, rounded to 1.
int32_t ToolTileDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t dx = std::abs(int32_t(uint16_t(x1)) - int32_t(uint16_t(x2)));
  const int32_t dy = std::abs(int32_t(uint16_t(y1)) - int32_t(uint16_t(y2)));
  if (dx > 255 || dy > 255) return 1000;
  // Rounded to nearest, halves to even (the default rounding mode).
  return int32_t(std::nearbyint(std::sqrt(double(dx * dx + dy * dy))));
}

// The more support points, the shorter the wait between two pick-up passes. The comparisons are
// strict: 1000 points still wait 500 ms, 1001 wait 400.
int64_t TFrmGameToolsNew::PickUpInterval(int32_t s) {
  if (s > 30000) return 50;
  if (s > 10000) return 100;
  if (s > 5000) return 200;
  if (s > 3000) return 300;
  if (s > 1000) return 400;
  return 500;
}

// The point labels, the killer check and the expiry of the use log run on every tick; the jobs
// after them need a visible bottom bar. The jobs run in a fixed order and share the use log, so an
// earlier use can take the place of a later one.
void TFrmGameToolsNew::Timer1Timer() {
  const TAutomationSettings& st = AutomationSettings;
  RefreshPointLabels();
  DisableKillerBlockedTools(true);
  int64_t now = ToolClockMs();
  ToolLog.Expire(now);
  if (!FrmBottom || !FrmBottom->Visible()) return;

  if (st.KwCheckBox11 && PassedSince(Engine.PatrolStamp, now, kPatrolIntervalMs)) {
    Engine.PatrolStamp = now;
    PatrolStep();
  }
  // The stamp is set before the line is sent, so a shout refused for lack of points, or an empty
  // list, also waits out the full interval.
  if (st.KwCheckBox12 && PassedSince(Engine.ShoutStamp, now, SecondsToHeldMs(Number(st.KwEdit11)))) {
    Engine.ShoutStamp = now;
    const int32_t lines = int32_t(st.KwListBox_ShoutList.size());
    // Starts over at the first line after the last one, or when the list has been shortened below
    // the index. With an empty list the next test fails and nothing is sent.
    if (Engine.ShoutIndex < 0 || Engine.ShoutIndex >= lines) Engine.ShoutIndex = 0;
    if (Engine.ShoutIndex < lines) {
      const std::string line = st.KwListBox_ShoutList[size_t(Engine.ShoutIndex)];
      ShoutLine(line);
      Engine.ShoutIndex += 1;
    }
  }
  if (st.KwCheckBox_Perdio && PassedSince(Engine.PeriodicStamp, now, SecondsToHeldMs(Number(st.KwEdit_Perdio))) &&
      CertificationPoints() > kPeriodicPoints) {
    // The stamp moves only when the use was really sent; a refused use is tried again on the next
    // tick.
    if (UseItemByName(st.KwComboBox_Perdio)) Engine.PeriodicStamp = ToolClockMs();
  }

  // Refills: a use when the gauge falls below its percentage, and with
  // "complete" further uses until it is nearly full.
  const int64_t delay = std::max(0, Number(st.KwEdit_delayTimeEat));
  // When several gauges are low, the earlier ones in this list get the uses first, since
  // UseItemByName refuses once the log holds three.
  for (const GaugeRow* g : {&kInPower, &kEnergy, &kOutPower, &kMagic, &kLife}) {
    // Only when the percentage and the delay are both empty is the gauge passed over here.
    if ((st.*g->percent).empty() && st.KwEdit_delayTimeEat.empty()) continue;
    if (!AttribClass || !(st.*g->box)) continue;
    const int32_t cur = (*AttribClass).*g->current, max = (*AttribClass).*g->maximum;
    if (max <= 0) continue;  // no gauge yet: no share of it to compare
    int64_t& stamp = Engine.UseStamp[g->gauge];
    int32_t& flag = Engine.RefillFlag[g->gauge];
    now = ToolClockMs();
    // Example: 300 of 1000 is 30 percent, below a setting of 40, so a use is tried. The flag is
    // set even if the use is refused or still has to wait, which marks the refill as open for the
    // "complete" test below.
    if (double(cur) / double(max) * 100.0 < double(Number(st.*g->percent))) {
      if (PassedSince(stamp, now, delay) && UseItemByName(st.*g->combo)) stamp = ToolClockMs();
      flag = 1;
    }
    now = ToolClockMs();
    // With a maximum of 1000, an open refill goes on while the gauge is below 900. The casts to 64
    // bits keep the subtraction from overflowing. The clock was read again above because the first
    // use may just have moved the stamp.
    if (st.KwCheckBox_complete && int64_t(cur) < int64_t(max) - 100 && PassedSince(stamp, now, delay) &&
        flag == 1) {
      if (UseItemByName(st.*g->combo)) stamp = ToolClockMs();
    }
  }
  // Refill ends: a gauge nearly full closes its refill; the arts that are
  // breathed seated stand the character up again.
  for (const GaugeRow* g : {&kEnergy, &kInPower, &kOutPower, &kMagic, &kLife}) {
    if (!AttribClass) break;
    const int32_t cur = (*AttribClass).*g->current, max = (*AttribClass).*g->maximum;
    // The counterpart of the refill test: with a maximum of 1000 the refill closes from 901 on. At
    // exactly 900 there is neither a further use nor an end.
    if (!(int64_t(cur) > int64_t(max) - 100)) continue;
    int32_t& flag = Engine.RefillFlag[g->gauge];
    if (g == &kEnergy || g == &kLife) {
      flag = 0;
      continue;
    }
    // Clearing the flag first means the stand-up key is sent once for a refill, not on every tick
    // the gauge stays full.
    if (flag != 1) continue;
    flag = 0;
    const TCharClass* own = OwnChar();
    if (own && own->Feature.Posture == kSeatedPosture) {
      const uint8_t key[3] = {2, uint8_t(kStandUpKey), uint8_t(kStandUpKey >> 8)};
      SendBytes(key, sizeof key);
    }
  }

  if (st.KwCheckBox_Pick) {
    now = ToolClockMs();
    if (PassedSince(Engine.PickStamp, now, PickUpInterval(SupportPoints()))) {
      // Stamped before the search, so a pass that finds nothing to pick up also waits for the next
      // interval.
      Engine.PickStamp = now;
      AutoPickUp();
    }
  }
}

// Returns true only when the use message went out; the callers move their stamps on that answer. A
// full log, a dead or absent character, an unknown name or too few points all end in false.
bool TFrmGameToolsNew::UseItemByName(const std::string& name) {
  if (name.empty() || ToolLog.Count() >= kToolLogUses) return false;
  const TCharClass* own = OwnChar();
  if (!own || own->Feature.Posture == kDeadPosture) return false;
  int32_t window = 0, slot = -1;
  bool art = false;
  // A later find replaces an earlier one, so an art wins over an item of the same name, and the
  // last list searched wins among the arts. Once an art was found, the art mark stays set.
  auto take = [&](int32_t found, int32_t code, bool isArt) {
    if (found < 0) return;
    window = code;
    slot = found;
    art = art || isArt;
  };
  if (HaveItemClass) take(HaveItemClass->IndexOfViewName(name), 1, false);
  if (HaveMagicClass) {
    take(HaveMagicClass->BasicList.IndexOfName(name), 4, true);
    take(HaveMagicClass->MagicList.IndexOfName(name), 5, true);
    take(HaveMagicClass->RiseList.IndexOfName(name), 47, true);
  }
  // A seated character breathes: no art, and then no item either.
  if (art && own->Feature.Posture == kSeatedPosture) return false;
  if (slot < 0 || CertificationPoints() < kUsePoints || !CanSend(7)) return false;
  if (!SendDoubleClick(uint8_t(window), slot)) return false;
  ToolLog.Add(platform::CpText("吃药"), kToolLogLifetimeMs, ToolClockMs());
  ConsoleLogUtf8(FrmConsole, 5, "吃药，" + platform::ToUtf8(name));
  // Set for arts only; window code 1 is the inventory, whose items do not count here.
  if (window != 1) ToolUseSent = 1;
  return true;
}

// Only the part before a colon counts, without blanks around it: an item named "Sword: 3" matches
// the list line "Sword". The comparison is exact, including upper and lower case.
bool TFrmGameToolsNew::IsPickListed(std::string_view itemName) const {
  std::string_view name = itemName;
  if (const size_t colon = name.find(':'); colon != std::string_view::npos) name = name.substr(0, colon);
  name = platform::TrimBlanks(name);
  for (const std::string& line : AutomationSettings.KwListBox_Itemlist)
    if (platform::TrimBlanks(line) == name) return true;
  return false;
}

// Asks for at most one item per call and leaves after the first request; the remaining items wait
// for later passes.
void TFrmGameToolsNew::AutoPickUp() {
  const TCharClass* own = OwnChar();
  if (!own || own->Feature.Posture == kDeadPosture || CertificationPoints() < kPickPoints || !wg_ItemList) return;
  int32_t reach = 3;
  if (GameToolsEntries.CraftJob) {
    // Job kind 4 reaches farther with its level value: 6000 / 2000 + 4 = 7 tiles, against 3 for
    // the others.
    if (const auto job = GameToolsEntries.CraftJob(); job && job->first == 4) reach = job->second / 2000 + 4;
  }
  const bool opposite = AutomationSettings.KwCheckBox_Opposite;
  const int64_t now = ToolClockMs();
  auto& items = wg_ItemList->Items();
  for (size_t i = items.size(); i-- > 0;) {
    Twg_ItemData& d = items[i];
    // With Opposite off, an item is skipped when it is not on the list; with it on, when it is. An
    // item asked for less than 500 ms ago is passed over too, so the next pass can try another
    // one.
    if (d.Kind != 2 || IsPickListed(d.Name) == opposite || !PassedSince(d.LastPickRequest, now, kPickRetryMs))
      continue;
    if (ToolTileDistance(OwnCharX, OwnCharY, d.X, d.Y) > reach) continue;
    d.LastPickRequest = now;
    uint8_t m[9] = {6, 3, 0, 0, 0, 0, 0, 0, 0};
    // The item's id takes bytes 3 to 6 of the message.
    PutLe32(m + 3, d.Id);
    SendBytes(m, sizeof m);
    ConsoleLogUtf8(FrmConsole, 5,
                   "拾取，" + platform::ToUtf8(d.Name) + "(" + std::to_string(d.X) + ":" + std::to_string(d.Y) + ")");
    return;
  }
}

void TFrmGameToolsNew::PatrolStep() {
  // A walk still under way is left to finish, so a new target is chosen only after arrival or an
  // interrupted walk.
  if (!FrmMiniMap || FrmMiniMap->TimerAutoPathMoveEnabled()) return;
  const TAutomationSettings& st = AutomationSettings;
  const int32_t ax = Number(st.KwEdit7), ay = Number(st.KwEdit8);
  const int32_t bx = Number(st.KwEdit9), by = Number(st.KwEdit10);
  bool toA;
  // On point A the way leads to B, and on B to A. If both points are the same, the first case
  // applies.
  if (OwnCharX == ax && OwnCharY == ay) toA = false;
  else if (OwnCharX == bx && OwnCharY == by) toA = true;
  else {
    // The random source is made on first use unless one was set before. It yields 0 to 7, and the
    // six values 0 to 5 choose A.
    if (!PatrolRandom) {
      static std::minstd_rand random{std::random_device{}()};
      PatrolRandom = [] { return int32_t(random() % 8); };
    }
    toA = PatrolRandom() < 6;  // three to one for A
  }
  if (toA) FrmMiniMap->StartPatrolMove(ax, ay);
  else FrmMiniMap->StartPatrolMove(bx, by);
}

void TFrmGameToolsNew::ShoutLine(const std::string& text) {
  if (CertificationPoints() < kShoutPoints || !FrmBottom) return;
  // Blanks are trimmed before the cut to 100 bytes. A line left empty sends nothing, though
  // Timer1Timer still moves on to the next one.
  const std::string line(platform::TrimBlanks(text).substr(0, kShoutBytes));
  if (!line.empty()) FrmBottom->SendChatLine(line, kEnterKey);
}
