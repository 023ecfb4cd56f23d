// Entering a map: the old map's world, walks and overlays are ended, the
// banner is shown at once when play is already under way, the new map's
// resources are loaded under the map-load lock, and the map is shown with
// the bottom bar. Every costly step writes its milliseconds to the client
// trace so that a slow map change can be examined.
//
// Nothing here runs the socket pump: the banner frame only lets the window
// system take in its events, so whatever arrives during the loads is
// dispatched after this message, in order.
#include <stdexcept>
#include <string>

#include "character/frm_bottom.h"
#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_edit.h"
#include "engine/text_functions.h"
#include "net/frm_sel_char.h"
#include "net/packet_log.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "shell/automation_settings.h"
#include "shell/main_form/banners.h"
#include "shell/main_form/frm_game_tools_new.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/main_dispatch.h"
#include "shell/main_form/map_entry_rows.h"
#include "shell/main_form/map_resource_step.h"
#include "shell/person_bat.h"
#include "world/back_screen.h"
#include "world/char_list.h"
#include "world/frm_mini_map.h"
#include "world/guide_names.h"
#include "world/map.h"

namespace main_dispatch {

namespace {

int ElapsedMs(uint32_t start) { return platform::WrappedDiff(platform::NowMs(), start); }

// A string[n] field: a length byte (above n read as n) and n bytes.
std::string FixedStringAt(const TNetMessage& msg, int32_t pos, int32_t n) {
  int32_t length = MsgGetByte(msg, pos);
  if (length > n) length = n;
  std::string out;
  out.reserve(size_t(length));
  for (int32_t i = 0; i < length; ++i) out.push_back(char(MsgGetByte(msg, pos)));
  return out;
}

struct TNewMapFields {
  std::string MapFile, OwnName, ObjectFile, TileFile, RoofFile, Title;
  int32_t OwnId = 0, TileX = 0, TileY = 0;
};

TNewMapFields ReadNewMap(const TNetMessage& msg) {
  TNewMapFields f;
  f.MapFile = FixedStringAt(msg, 1, 20);
  f.OwnName = FixedStringAt(msg, 22, 20);
  int32_t pos = 43;
  f.OwnId = MsgGetInteger(msg, pos);
  f.TileX = MsgGetWord(msg, pos);
  f.TileY = MsgGetWord(msg, pos);
  f.ObjectFile = FixedStringAt(msg, 51, 20);
  f.TileFile = FixedStringAt(msg, 72, 20);
  f.RoofFile = FixedStringAt(msg, 93, 20);
  pos = 114;
  f.Title = MsgGetString(msg, pos);
  return f;
}

// Which walk goes on once the new map is there: the monster book's route
// when its marker lies on the map entered (or in its region), else a plain
// whole-map walk that was under way towards the same map or region.
void NoteWalksToResume(TFrmM& form, const std::string& title) {
  const Entries& e = form.DispatchEntries;
  BookRouteResume = BookCoordMarkerOn && e.IsSameMapOrRegion(title, BookCoordMarkerMap);
  AutoPathResume = 0;
  if (!BookRouteResume && FrmMiniMap && FrmMiniMap->TimerAutoPathMoveEnabled() && !FrmMiniMap->AnyMode() &&
      !form.ReturnWalk && e.IsSameMapOrRegion(FrmMiniMap->Title(), title)) {
    AutoPathResume = 1;
    AutoPathResumeX = FrmMiniMap->TargetX;
    AutoPathResumeY = FrmMiniMap->TargetY;
  }
  if (BookRouteResume) e.FrmMonsterBookKeepRoute();
  if (FrmMiniMap) {
    FrmMiniMap->SilentStop = BookRouteResume || AutoPathResume;
    FrmMiniMap->StopAutoMove();
  }
  if (BookRouteResume) {
    BookRouteRetryTick = GameTick + 10;
    BookRouteRetries = 0;
  }
  if (AutoPathResume) {
    AutoPathRetryTick = GameTick + 10;
    AutoPathRetries = 0;
  }
}

// The automation's spots follow the new map unless the player fixed them.
void PlaceAutomationSpots(int32_t x, int32_t y) {
  TAutomationSettings& s = AutomationSettings;
  if (!s.KwCheckBox11) {
    s.KwEdit7 = s.KwEdit9 = std::to_string(x);
    s.KwEdit8 = s.KwEdit10 = std::to_string(y);
  }
  if (!s.KwCheckBoxreturn) {
    s.KwEditreturnX = std::to_string(x);
    s.KwEditreturnY = std::to_string(y);
  }
  if (FrmGameToolsNew) FrmGameToolsNew->ShowModel();
}

}  // namespace

void NewMapSequence(TFrmM& form, const TNetMessage& msg) {
  const Entries& e = form.DispatchEntries;
  const TNewMapFields f = ReadNewMap(msg);

  form.EndDungeonChoice(false);
  form.ClearAreaEffects();
  const uint32_t start = platform::NowMs();
  WriteLoginTrace("SM_NEWMAP begin");
  if (FrmSelChar && FrmSelChar->Visible()) {
    const uint32_t t = platform::NowMs();
    FrmSelChar->MyHide();
    WriteLoginTrace(LogFormat("SM_NEWMAP FrmSelChar.MyHide ms=%d", ElapsedMs(t)));
  }
  form.PrepareWalkResume(f.Title);

  if (CharList) CharList->Clear();
  e.wg_objListClear();
  e.wg_ItemListClear();

  // The first map after the selection comes up without the banner: the bar
  // is still hidden and no character was in play.
  const bool banner = FrmBottom && FrmBottom->Visible() && OwnCharId != 0 && !TrimBlanks(f.Title).empty();
  CameraPinned = 1;
  if (banner) {
    SetLoadingText(platform::CpText("이동 중"), 1500);
    LoadMapIntro(form.MapIntroImage, PickMapIntroId());
    form.PaintLoadingNow();
  } else {
    ClearLoadingText();
  }
  CameraPinX = f.TileX;
  CameraPinY = f.TileY;
  CameraPinUntil = GameTick + 30;
  CameraOffsetKnown = 0;
  CameraOffsetX = CameraOffsetY = 0;

  OwnCharId = f.OwnId;
  OwnCharName = f.OwnName;
  if (OwnCharName != ToolsSettingsChar) {
    const uint32_t t = platform::NowMs();
    if (FrmGameToolsNew) FrmGameToolsNew->loadFromfile(OwnCharName);
    WriteLoginTrace(LogFormat("SM_NEWMAP FrmGameToolsNew.loadFromfile char=%s ms=%d",
                              LogSafeText(OwnCharName).c_str(), ElapsedMs(t)));
    ToolsSettingsChar = OwnCharName;
  }

  NewMapResourceStep(f.MapFile, f.ObjectFile, f.TileFile, f.RoofFile, f.TileX, f.TileY);
  // A map the archive and the folder do not hold, or a name refused, loads
  // nothing and would leave the previous map's cells on show under the new
  // title: the entry fails like a map that cannot be read.
  if (Map && Map->FileName != f.MapFile)
    throw std::runtime_error("SM_NEWMAP map not loaded: " + LogSafeText(f.MapFile));

  if (Map) Map->SetCenter(f.TileX, f.TileY);
  CameraSnapPending = 1;
  if (BackScreen) {
    BackScreen->SetCamera(f.TileX * 32 + 16, f.TileY * 24 + 12);
    BackScreen->Clear();
  }
  if (FrmBottom) {
    FrmBottom->Show();
    FrmBottom->TryShowCommandHelpNotice();
  }
  WriteLoginTrace(LogFormat("SM_NEWMAP FrmBottom visible total_ms=%d map=%s x=%d y=%d", ElapsedMs(start),
                            LogSafeText(f.MapFile).c_str(), f.TileX, f.TileY));
  if (FrmBottom && FrmBottom->EdChat) FrmBottom->EdChat->SetFocus();

  if (FrmMiniMap) {
    const uint32_t t = platform::NowMs();
    FrmMiniMap->MessageProcess(msg);
    WriteLoginTrace(LogFormat("SM_NEWMAP FrmMiniMap.MessageProcess ms=%d", ElapsedMs(t)));
  }
  e.LoadLastAttackArt();
  e.CharListNAMEClear();
  if (PersonBat) PersonBat->BattleBarShown = 0;
  PlaceAutomationSpots(f.TileX, f.TileY);
}

}  // namespace main_dispatch

void TFrmM::PrepareWalkResume(const std::string& newMapTitle) { main_dispatch::NoteWalksToResume(*this, newMapTitle); }
