// The main form's periodic play jobs (see play_jobs.h).
#include <algorithm>
#include <cstdlib>

#include "character/attrib_store.h"
#include "character/frm_bottom.h"
#include "character/magic_list.h"
#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/ini_file_class.h"
#include "engine/kw_color.h"
#include "engine/kw_label.h"
#include "engine/text_functions.h"
#include "net/frm_log_on.h"
#include "platform/ascii_text.h"
#include "platform/codepage.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "shell/automation_lists.h"
#include "shell/automation_settings.h"
#include "shell/main_form/frm_game_tools_new.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/play_jobs.h"
#include "shell/play_names.h"
#include "world/char_list.h"
#include "world/frm_mini_map.h"
#include "world/grid_geometry.h"
#include "world/guide_names.h"
#include "world/path_finder.h"

// Runs the automatic play jobs on the frame's clock: choosing a hunt target, switching arts,
// walking back to a return point, and resuming walks after a map change. RunPeriodicPlayJobs
// drives the first three, each gated by certification points and boxes in AutomationSettings; the
// walk and last-art jobs are entered separately. The jobs meet in a few shared fields:
// AutoHuntTargetId is the hunt's result, and WalkToTarget, set by the return walk, keeps the hunt
// from choosing until it ends. Last-art state is loaded once per character, then retried until the
// art is in use.
TPlayJobState PlayJobs;
// Entries may be empty, so each is tested before its call; without the follow entries, the helpers
// below set FollowActive themselves.
TPlayJobEntries PlayJobEntries;

namespace {

using platform::CpText;
using platform::TrimBlanks;

constexpr uint8_t kDeadPosture = 3, kSeatedPosture = 2;
constexpr uint8_t kPlayerRace = 1, kMonsterRace = 3, kNpcRace = 4;
constexpr int32_t kArtJobPoints = 500, kHuntPoints = 1000, kPartyPoints = 3000, kLeaderPoints = 30000;
constexpr int32_t kPlayerTargetPoints = 30000;
// Candidates must be strictly nearer than the best so far, so 24 is the farthest distance the hunt
// accepts.
constexpr int32_t kFirstBestDistance = 25;
constexpr int32_t kLeaderAhead = 8;  // cells ahead of a hitting leader
constexpr int32_t kFollowCells = 3;
constexpr int32_t kResumeRetryTicks = 10;
constexpr int64_t kReselectRetryMs = 1000;
constexpr const char* kLastArtSection = "LastAttackMagic";

int32_t Points() { return TFrmGameToolsNew::CertificationPoints(); }

// Looked up anew on each call; the result can be null at any time and is not meant to be kept
// between frames.
TCharClass* OwnChar() { return CharList && OwnCharId ? CharList->GetChar(OwnCharId) : nullptr; }

void Chat(const std::string& text) {
  if (FrmBottom) FrmBottom->AddChat(text, MakeRGB555(22, 22, 0), 0);
}

// The tools window shows a box the jobs switched off.
void ShowSettings() {
  if (FrmGameToolsNew) FrmGameToolsNew->ShowModel();
}

std::string UsedArt(int i) {
  const TKwLabel* l = FrmBottom ? FrmBottom->UseMagicLabel(i) : nullptr;
  return l ? l->GetCaption() : std::string();
}

// The slot goes low byte first: slot 300 is sent as 44, 1. Callers set their "sent" latches only
// on true, so a refused send is tried again on a later run.
bool SendArtClick(uint8_t window, int32_t slot) {
  if (!FrmLogOn || !FrmLogOn->CanSend(7)) return false;
  const uint8_t m[9] = {7, window, 0, 0, 0, 0, 0, uint8_t(slot), uint8_t(slot >> 8)};
  return FrmLogOn->SendData(sizeof m, m);
}

int32_t Chebyshev(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return std::max(std::abs(x1 - x2), std::abs(y1 - y2));
}

// Knows only characters in the current list and compares the whole name exactly; the first match
// wins.
TCharClass* CharByName(std::string_view name) {
  if (!CharList) return nullptr;
  for (const auto& c : CharList->chars.list)
    if (c && c->Name == name) return c.get();
  return nullptr;
}

// The monster on one of the cells straight ahead of a leader who hits.
int32_t LeaderMonster(const TCharClass& leader) {
  // A leader who is not hitting yields 0, which in party mode means the hunt has no target.
  if (!leader.IsHitting() || !CharList) return 0;
  int32_t x = leader.X, y = leader.Y;
  for (int i = 0; i < kLeaderAhead; ++i) {
    // Steps x and y forward in place, so cells are tested from the nearest outward and the first
    // monster met wins.
    GetNextPosition(leader.Direction, x, y);
    for (const auto& c : CharList->chars.list)
      if (c && c->Feature.Race == kMonsterRace && c->X == x && c->Y == y) return c->Id;
  }
  return 0;
}

void StartFollow(TFrmM& form, int32_t x, int32_t y) {
  // Stored so that AutoHuntPickTarget can see whether the leader has moved, and restarts the
  // follow only then.
  PlayJobs.FollowTargetX = x;
  PlayJobs.FollowTargetY = y;
  if (PlayJobEntries.StartFollow) PlayJobEntries.StartFollow(x, y);
  else form.FollowActive = 1;
}

void StopFollow(TFrmM& form) {
  if (PlayJobEntries.StopFollow) PlayJobEntries.StopFollow();
  else form.FollowActive = 0;
}

uint16_t GroupOf(const TCharClass& c) { return uint16_t(c.Feature.SecondColor); }

// Accepts blanks around a plain whole number with an optional leading minus; "-" alone, "12a" and
// empty text give the fallback.
int32_t NumberOr(const std::string& text, int32_t fallback) {
  const std::string_view t = TrimBlanks(text);
  if (t.empty()) return fallback;
  bool digits = true;
  for (size_t i = 0; i < t.size(); ++i)
    if (!(t[i] >= '0' && t[i] <= '9') && !(i == 0 && t[i] == '-' && t.size() > 1)) digits = false;
  // Ten characters at most keeps atoll from overflowing. "4000000000" passes this test but exceeds
  // 32 bits, so the range check below returns the fallback.
  if (!digits || t.size() > 10) return fallback;
  const long long v = std::atoll(std::string(t).c_str());
  return v > INT32_MAX || v < INT32_MIN ? fallback : int32_t(v);
}

// One resume walk: a try every 10 ticks while the camera is free, given up
// after the 20th.
void RetryWalk(uint8_t& flag, int32_t& retryTick, int32_t& retries, int32_t x, int32_t y) {
  // Waiting for the camera, the tick or the own character costs no try; only a real start attempt
  // is counted.
  if (CameraPinned || GameTick < retryTick || !OwnChar() || !FrmMiniMap) return;
  FrmMiniMap->StartAutoMove(x, y);
  // The running timer is the sign that a path was found; the flag is then cleared and the job is
  // done.
  if (FrmMiniMap->TimerAutoPathMoveEnabled()) {
    flag = 0;
    return;
  }
  retries += 1;
  retryTick = GameTick + kResumeRetryTicks;
  if (retries >= kResumeTries) flag = 0;
}

}  // namespace

bool IsAttackArtKind(int32_t k) {
  return (k >= 0 && k <= 6) || (k >= 100 && k <= 106) || k == 213 || k == 214 || (k >= 300 && k <= 306);
}

// Bit 0 of either side's status is enough, but only when the other is a player; monsters are never
// protected by it.
bool IsProtectedPair(const TCharClass* own, const TCharClass* other) {
  if (!own || !other || other->Feature.Race != kPlayerRace) return false;
  return (own->Feature.StatusBits & 1) || (other->Feature.StatusBits & 1);
}

// Window and slot are written only when true is returned; the window code names the list the art
// came from.
bool FindAttackArt(std::string_view name, uint8_t& window, int32_t& slot) {
  if (!HaveMagicClass) return false;
  struct Row {
    TcMagicListClass* list;
    uint8_t code;
  } rows[] = {{&HaveMagicClass->BasicList, 4},
              {&HaveMagicClass->MagicList, 5},
              {&HaveMagicClass->RiseList, 47},
              {&HaveMagicClass->MysteryList, 48},
              {&HaveMagicClass->BestList, 49}};
  for (const Row& r : rows) {
    const int32_t i = r.list->IndexOfName(name);
    if (i < 0) continue;
    TMagicRecord rec;
    r.list->GetMagic(i, rec);
    // The first list holding the name decides: if its art is of another kind, the later lists are
    // not searched.
    if (!IsAttackArtKind(rec.Kind)) return false;
    window = r.code;
    slot = i;
    return true;
  }
  return false;
}

// ---- Last attack art ---------------------------------------------------------

void TFrmM::SaveLastAttackArt() {
  if (TrimBlanks(OwnCharName).empty()) return;
  std::string art(TrimBlanks(UsedArt(0)));
  uint8_t window = 0;
  int32_t slot = 0;
  // An art that cannot attack is saved as an empty name, so the next load finds nothing to
  // restore.
  if (!art.empty() && !FindAttackArt(art, window, slot)) art.clear();
  MakeUserDataFolder();
  // A failing file is logged and otherwise ignored, so saving cannot interrupt play.
  try {
    TiniFileclass ini(TAutomationSettings::FilePath(OwnCharName));
    ini.WriteString(kLastArtSection, "Name", art);
    ini.UpdateFile();
  } catch (const std::exception& e) {
    platform::LogToStderr(std::string("last attack art: ") + e.what());
  }
}

void TFrmM::LoadLastAttackArt() {
  if (TrimBlanks(OwnCharName).empty()) return;
  TPlayJobState& s = PlayJobs;
  // Another character's name reopens the load; for the same character it runs once.
  if (OwnCharName != s.LastArtCharName) {
    s.LastArtCharName = OwnCharName;
    s.LastArtLoaded = 0;
  }
  if (s.LastArtLoaded) return;
  // Set before the file is read, so a missing or unreadable file is not tried again on every call.
  s.LastArtLoaded = 1;
  s.LastArtPending = 0;
  s.LastArtName.clear();
  s.LastArtNextTry = 0;
  const std::string path = TAutomationSettings::FilePath(OwnCharName);
  if (!platform::PathExists(path)) return;
  std::string art;
  try {
    const TiniFileclass ini(path);
    art = std::string(TrimBlanks(ini.ReadString(kLastArtSection, "Name", "")));
  } catch (const std::exception& e) {
    platform::LogToStderr(std::string("last attack art: ") + e.what());
    return;
  }
  if (!art.empty() && art != TrimBlanks(UsedArt(0))) {
    s.LastArtName = art;
    s.LastArtPending = 1;
  }
}

void TFrmM::ReselectLastAttackArt() {
  TPlayJobState& s = PlayJobs;
  if (!s.LastArtPending) return;
  // The job ends when the first label shows the art, not when the click was sent, so a click
  // without effect is repeated.
  if (s.LastArtName.empty() || TrimBlanks(UsedArt(0)) == s.LastArtName) {
    s.LastArtPending = 0;
    return;
  }
  const int64_t now = ToolClockMs();
  // At most one try a second; 0 means none was made yet. An art not found in the lists stays
  // pending and is looked up again at the next try.
  if (s.LastArtNextTry != 0 && now < s.LastArtNextTry) return;
  s.LastArtNextTry = now + kReselectRetryMs;
  uint8_t window = 0;
  int32_t slot = 0;
  if (FindAttackArt(s.LastArtName, window, slot)) SendArtClick(window, slot);
}

// ---- Arts the tools choose -----------------------------------------------------

void TFrmM::AutoUseMysteryArt() {
  const TAutomationSettings& st = AutomationSettings;
  const TCharClass* own = OwnChar();
  if (Points() < kArtJobPoints || !st.KwCheckBox2 || !own || own->Feature.Posture == kDeadPosture ||
      st.KwComboBox4.empty() || !HaveMagicClass || !AttribClass)
    return;
  TcHaveMagicClass& arts = *HaveMagicClass;
  const std::string inUse(TrimBlanks(UsedArt(0)));
  // The mystery art is added only while the first art in use comes from one of the other four
  // lists.
  if (arts.BasicList.IndexOfName(inUse) < 0 && arts.MagicList.IndexOfName(inUse) < 0 &&
      arts.RiseList.IndexOfName(inUse) < 0 && arts.BestList.IndexOfName(inUse) < 0)
    return;
  const int32_t slot = arts.MysteryList.IndexOfName(st.KwComboBox4);
  if (slot < 0) return;
  TMagicRecord chosen;
  arts.MysteryList.GetMagic(slot, chosen);
  if (chosen.ExtraValuesA[0] > AttribClass->Energy) return;
  // A special mystery art already in use leaves no room for another.
  for (int i = 1; i < 4; ++i) {
    const int32_t other = arts.MysteryList.IndexOfName(UsedArt(i));
    if (other < 0) continue;
    TMagicRecord rec;
    arts.MysteryList.GetMagic(other, rec);
    if (rec.Kind == 201 || (rec.Kind >= 213 && rec.Kind <= 216)) return;
    break;
  }
  // One click per latch: once a send succeeds, nothing more goes out until MysteryArtSent is reset
  // outside this method.
  if (MysteryArtSent == 1) return;
  if (SendArtClick(48, slot)) MysteryArtSent = 1;
}

void TFrmM::AutoSelectArt() {
  const TAutomationSettings& st = AutomationSettings;
  const TCharClass* own = OwnChar();
  if (Points() < kArtJobPoints || !st.KwCheckBox1 || !own || own->Feature.Posture == kDeadPosture ||
      own->Feature.Posture == kSeatedPosture || st.KwComboBox3.empty() || !HaveMagicClass)
    return;
  const std::string& name = st.KwComboBox3;
  // Being in use in any of the four places counts as selected.
  for (int i = 0; i < 4; ++i)
    if (UsedArt(i) == name) return;
  if (ArtSelectSent == 1 || ToolUseSent == 1) return;
  TcHaveMagicClass& arts = *HaveMagicClass;
  const std::pair<TcMagicListClass*, uint8_t> rows[] = {
      {&arts.MagicList, 5}, {&arts.RiseList, 47}, {&arts.BasicList, 4}, {&arts.BestList, 49}};
  for (const auto& [list, code] : rows) {
    const int32_t slot = list->IndexOfName(name);
    if (slot < 0) continue;
    // The first list with the name ends the search even if the send fails; the latch then stays
    // clear and the next run tries again.
    if (SendArtClick(code, slot)) ArtSelectSent = 1;
    return;
  }
}

// ---- The auto-hunt's target --------------------------------------------------------

void TFrmM::AutoHuntPickTarget() {
  const TAutomationSettings& st = AutomationSettings;
  const int32_t points = Points();
  TCharClass* own = OwnChar();
  // The choosing stops while a box click sets the target itself (autoHIt) or a return walk is
  // under way.
  if (points < kHuntPoints || !st.KwCheckBox_target3 || st.KwCheckBox_autoHIt || WalkToTarget || !own ||
      own->Feature.Posture == kDeadPosture || !CharList)
    return;

  // 1. Party mode: the leader leads, the hunt takes the leader's monster.
  bool party = false;
  int32_t leaderMonster = 0;
  if (st.KwCheckBox_PartyLeaderAttack && PlayJobEntries.Party) {
    const std::optional<TPartyView> view = PlayJobEntries.Party();
    // When the own character leads, party is false and the ordinary hunt below applies.
    party = view && view->OwnIsMember && !view->LeaderName.empty() && view->LeaderName != OwnCharName;
    if (party) {
      if (points < kPartyPoints) {
        Chat(CpText("인증점수가 부족합니다 인증점수:") + std::to_string(points) + "/3000");
        // Unchecking the box also keeps the message from being repeated at every run.
        AutomationSettings.KwCheckBox_PartyLeaderAttack = false;
        ShowSettings();
        return;
      }
      if (!view->LeaderHasRecord || view->LeaderPoints < kLeaderPoints) {
        Chat(CpText("파티장 인증점수가 30000점 이상이어야 합니다"));
        AutomationSettings.KwCheckBox_PartyLeaderAttack = false;
        ShowSettings();
        return;
      }
      const TCharClass* leader = CharByName(view->LeaderName);
      // A leader out of sight leaves target and follow as they are.
      if (!leader) return;
      // At 3 cells or more the hunt only follows; a target is chosen from 2 cells inward.
      if (Chebyshev(own->X, own->Y, leader->X, leader->Y) >= kFollowCells) {
        if (!FollowActive || leader->X != PlayJobs.FollowTargetX || leader->Y != PlayJobs.FollowTargetY)
          ::StartFollow(*this, leader->X, leader->Y);
        return;
      }
      if (FollowActive) ::StopFollow(*this);
      leaderMonster = LeaderMonster(*leader);
    }
  }

  // 2. The current target must still be there (and alive).
  int32_t target = AutoHuntTargetId;
  int32_t targetX = 0, targetY = 0;
  if (target != 0) {
    if (const TCharClass* c = CharList->GetChar(target)) {
      if (c->Feature.Posture == kDeadPosture) {
        if (wg_objList) wg_objList->Remove(target);
        target = 0;
      } else {
        targetX = c->X;
        targetY = c->Y;
      }
    } else if (const TDynamicObject* o = CharList->GetDynamicObject(target)) {
      targetX = o->X;
      targetY = o->Y;
    } else {
      target = 0;
    }
    // A party member gives up any target but the leader's monster, and so has none while the
    // leader is not hitting.
    if (party && target != leaderMonster) target = 0;
  }

  // 3. Filters and mode.
  const bool monsters = st.KwCheckBox_Hit_not_Shift, players = st.KwCheckBox_Hit_not_Ctrl, npcs = st.KwCheckBox_race3;
  // The boxes are tested in turn and the last one checked wins; with none checked, mode 0 picks
  // nobody outside party mode.
  int mode = 0;
  if (st.KwCheckBox_target1) mode = 1;
  if (st.KwCheckBox_target2) mode = 2;
  if (st.KwCheckBox_target4) mode = 3;
  int32_t best = kFirstBestDistance;
  const std::string wanted = mode == 3 ? NormalName(st.KwEdit_targetname) : std::string();

  // 4. A target kept while it is near, or always in the adjacent mode.
  if (target != 0 && (st.KwCheckBox_target2 || ToolTileDistance(own->X, own->Y, targetX, targetY) < 2)) {
    AutoHuntTargetId = target;
    return;
  }

  // 5. The characters seen, newest first.
  const bool sitting = own->Feature.Posture == kSeatedPosture;
  if (wg_objList) {
    auto& seen = wg_objList->Items();
    // Running backward makes the erase safe: it shifts only entries already visited.
    for (size_t i = seen.size(); i-- > 0;) {
      const int32_t id = seen[i].Id;
      const TCharClass* c = CharList->GetChar(id);
      if (!c || id == OwnCharId || c->Feature.Posture == kDeadPosture) {
        seen.erase(seen.begin() + std::ptrdiff_t(i));
        continue;
      }
      // While seated, the target from step 2 is kept and nobody new is chosen.
      if (sitting) {
        AutoHuntTargetId = target;
        return;
      }
      const uint8_t race = c->Feature.Race;
      const int32_t d = ToolTileDistance(own->X, own->Y, c->X, c->Y);
      bool kindOk = (monsters && race == kMonsterRace) || (npcs && race == kNpcRace) ||
                    (players && race == kPlayerRace && points >= kPlayerTargetPoints);
      bool pickOk = mode == 1 || (mode == 2 && d == 1) ||
                    (mode == 3 && (MatchesNormalName(c->Name, wanted) || MatchesNormalName(c->Alias, wanted)));
      // Party mode overrides the kind and mode filters for monsters; the test below then leaves
      // only the leader's.
      if (party && race == kMonsterRace) kindOk = pickOk = true;
      const uint16_t group = GroupOf(*c);
      // Group 0 means no group, so two ungrouped characters do not count as allies.
      if ((group != 0 && group == GroupOf(*own)) || c->BoothOpen || IsProtectedPair(own, c) ||
          (party && id != leaderMonster) || id == OwnCharId)
        pickOk = false;
      // Strictly nearer, so of two at distance 5 the one seen later stays chosen.
      if (kindOk && pickOk && d < best) {
        target = id;
        best = d;
      }
    }
  }

  // 6. Named map objects, in the named mode.
  if (mode == 3 && !party && !sitting) {
    for (const auto& o : CharList->GetDynamicObjectList()) {
      if (!o || !MatchesNormalName(o->Name, wanted)) continue;
      const int32_t d = ToolTileDistance(own->X, own->Y, o->X, o->Y);
      // Objects compete with the best character found above and replace it only when nearer.
      if (d < best) {
        target = o->Id;
        best = d;
      }
    }
  }
  // A target that passed step 2 but was not near enough to be kept still stands here if nothing
  // better was found.
  AutoHuntTargetId = target;
}

// ---- Return point ------------------------------------------------------------------

void TFrmM::ReturnPointJob() {
  TAutomationSettings& st = AutomationSettings;
  const TCharClass* own = OwnChar();
  // A nonzero state marker switches the return off for good, not just for this run.
  if (own && own->Feature.StateMarker != 0) {
    if (st.KwCheckBoxreturn) {
      st.KwCheckBoxreturn = false;
      ShowSettings();
    }
    WalkToTarget = ReturnWalk = false;
  }
  if (!st.KwCheckBoxreturn) {
    WalkToTarget = ReturnWalk = false;
    return;
  }
  // Exactly 500 points are not enough here, though they are for the art jobs.
  if (Points() <= kArtJobPoints || TrimBlanks(st.KwEditreturnX).empty() || TrimBlanks(st.KwEditreturnY).empty() ||
      TrimBlanks(st.KwEditrange).empty() || !own)
    return;
  // Unreadable coordinates become -1 and end the walk below; an unreadable range becomes 0.
  const int32_t x = NumberOr(st.KwEditreturnX, -1), y = NumberOr(st.KwEditreturnY, -1);
  const int32_t range = NumberOr(st.KwEditrange, 0);
  if (x < 0 || y < 0 || range < 0) {
    WalkToTarget = ReturnWalk = false;
    return;
  }
  const int32_t dx = std::abs(own->X - x), dy = std::abs(own->Y - y);
  if (dx > kReturnReachCells || dy > kReturnReachCells) {
    WalkToTarget = ReturnWalk = false;
    st.KwCheckBoxreturn = false;
    ShowSettings();
    Chat(CpText("복귀좌표가 너무 멀어 자동복귀를 중지합니다。"));
  } else if (dx > 1 || dy > 1) {
    // With a range of 5, being 4 cells off does nothing and 6 cells off starts the walk.
    // WalkToTarget keeps a walk under way from being started again.
    if ((dx > range || dy > range) && !WalkToTarget && cMaper && cMaper->IsMovable(x, y)) {
      // Target and follow are dropped before the walk starts, so neither pulls the character away
      // from it.
      AutoHuntTargetId = 0;
      ::StopFollow(*this);
      WalkToTarget = ReturnWalk = true;
      if (FrmMiniMap) FrmMiniMap->StartReturnMove(x, y);
    }
  } else if (WalkToTarget) {
    // Arrived within one cell on both axes; clearing the flags lets the hunt choose again from a
    // fresh start.
    WalkToTarget = ReturnWalk = false;
    AutoHuntTargetId = 0;
  }
}

// ---- Walks resumed after a map change --------------------------------------------

void TFrmM::ResumeWalkJobs() {
  const std::string title = FrmMiniMap ? FrmMiniMap->Title() : std::string();
  if (BookRouteResume) {
    // The resumed route holds only while its marker is on and the map matches; otherwise the
    // request is dropped at once instead of using up its tries.
    if (!BookCoordMarkerOn || !IsSameMapOrRegion(title, BookCoordMarkerMap)) BookRouteResume = 0;
    else RetryWalk(BookRouteResume, BookRouteRetryTick, BookRouteRetries, BookCoordMarkerX, BookCoordMarkerY);
  }
  if (AutoPathResume) {
    if (!IsRegionMap(title)) AutoPathResume = 0;
    else RetryWalk(AutoPathResume, AutoPathRetryTick, AutoPathRetries, AutoPathResumeX, AutoPathResumeY);
  }
}

// ---- The frame's periods -------------------------------------------------------------

void TFrmM::RunPeriodicPlayJobs() {
  // More than 15 means every 16 ticks at the earliest. The return job comes last, so it can clear
  // a target picked in the same run.
  if (GameTick - LastHuntJobTick > 15) {
    AutoHuntPickTarget();
    AutoUseMysteryArt();
    LastHuntJobTick = GameTick;
    ReturnPointJob();
  }
  if (GameTick - LastArtJobTick > 20) {
    AutoSelectArt();
    LastArtJobTick = GameTick;
  }
}
