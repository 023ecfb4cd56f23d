// The whole-map window: a picture of the current map with markers for NPCs,
// gathering points, gates, other players, highlighted objects and the own
// position, and the walk engine behind it. A click on the picture or on a
// marker makes the own character walk there by itself: a path is found over
// the whole map and its cells are handed one at a time to the main form's
// walking. The automation tools (patrol, return, hunt) and the monster
// book's routes use the same engine.
//
// Markers come from the server (SM_MapObject, answers to CM_MAPOBJECT) and
// from the world container's highlighted map objects. A cell (x, y) stands
// at pixel (Round(x / MapWidth * PicW), Round(y / MapHeight * PicH)),
// rounding halves to even; nothing is marked while the map size is unknown.
//
// What the window needs of the main form, the tools window, the monster
// book and the world container goes through MiniMapEntries, filled by their
// owners at start-up; an unfilled entry is passed over (no monster book: the
// walks behave as without one).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kw_game_window.h"
#include "engine/kw_image.h"
#include "platform/entry.h"
#include "platform/event_loop.h"

class TKwForm;
class TKwILabel;
struct TNetMessage;

namespace platform {
class EventLoop;
}

// A map object the world container reports for the highlight markers.
struct TMiniMapObject {
  std::string Name;
  int32_t X = 0, Y = 0;
  bool Alive = true;
};

struct TMiniMapEntries {
  template <class S>
  using Entry = platform::Entry<S>;

  // ---- The main form's walking.
  // One pending step: MapMoveActive set with its target.
  Entry<void(int32_t x, int32_t y)> SetMapMoveTarget;
  // MapMoveActive; when set, x and y get MapMoveTargetX, MapMoveTargetY.
  Entry<bool(int32_t& x, int32_t& y)> PendingMapMove;
  Entry<void()> ClearMapMoveActive;
  Entry<bool()> ReturnWalk;
  Entry<void()> ClearReturnWalk;
  Entry<void()> ClearWalkToTarget;
  Entry<int32_t()> AutoHuntTargetId;
  Entry<void()> StopAutoAttack;

  // ---- The automation tools window's auto-hunt box.
  Entry<bool()> Target3Checked;
  Entry<void()> UncheckTarget3;

  // ---- The monster book window; MonsterBookExists false (or unfilled)
  // when there is none.
  Entry<bool()> MonsterBookExists;
  Entry<void()> MapChanged;
  Entry<void(const std::string& name, int32_t x, int32_t y)> GateFound;
  Entry<void()> TargetNearestHunt;
  Entry<void()> ClearHuntTarget;
  Entry<bool()> ArrivalNotified;
  Entry<void(bool)> SetArrivalNotified;

  // ---- The world container: its dynamic map objects.
  Entry<void(std::vector<TMiniMapObject>& out)> DynamicObjects;
};
extern TMiniMapEntries MiniMapEntries;

// ---- Name matching for the highlight markers ------------------------------
// The comparison key: trimmed; the part before "|" (after it when that part
// is empty); cut at the first "(", "[" or "<"; every space removed.
std::string NameKey(std::string_view name);
// How a marker names a thing: the part after "|" (before it when that part
// is empty), trimmed, one trailing "/" or "\" dropped, "거북이석..." read as
// "거북이석상".
std::string DisplayName(std::string_view name);
// False for an empty wanted key; else the key of name or of its display
// name equals the wanted key, letter case ignored.
bool MarkerNameMatches(std::string_view wanted, std::string_view name);
// Matches one of the quest's or the monster book's guide names.
bool IsHighlightedName(std::string_view name);
// The region a map title belongs to (the parts of one region share it);
// other names trimmed.
std::string MapRegionName(std::string_view name);
bool SameMapName(std::string_view a, std::string_view b);

// ---- Marker lists -------------------------------------------------------
class TFrmMiniMap;

class TTKwILabelList {
 public:
  TTKwILabelList(TKwForm* form, TFrmMiniMap* owner, int32_t dotW, int32_t dotH, uint16_t dotColor);
  virtual ~TTKwILabelList();
  TTKwILabelList(const TTKwILabelList&) = delete;
  TTKwILabelList& operator=(const TTKwILabelList&) = delete;

  // A marker centred at pixel (x, y), width x height, the list's dot as its
  // picture, tag its index; its lines "좌표[%d,%d]" and "%d,%d" of the tile.
  // Refused (nullptr) once the list holds world_caps::kMaxMapMarkers.
  TKwILabel* AddMarker(int32_t x, int32_t y, const std::string& hint, const std::string& caption,
                       int32_t height, int32_t width, int32_t tileX, int32_t tileY);
  void Clear();
  int32_t Count() const { return int32_t(Labels.size()); }

  // A marker's events (the labels call them).
  void MarkerMouseMove(int32_t index);
  void MarkerMouseLeave();
  void MarkerMouseDown(int32_t index);

  TKwForm* Form;
  TFrmMiniMap* Owner;
  std::vector<TKwILabel*> Labels;  // owned by the window, freed by Clear
  std::vector<std::string> HintLines;
  std::vector<std::string> CoordLines;
  std::unique_ptr<TKwImage> DotImage;
  platform::Entry<void(int32_t x, int32_t y)> OnCoordClick;
};

// ---- The window ---------------------------------------------------------
class TFrmMiniMap : public TKwGameWindow {
 public:
  static constexpr uint32_t kTimerInterval = 50;
  static constexpr int32_t kDefaultPicW = 470, kDefaultPicH = 780;
  // A walk ends by itself this close to its target when the book exists.
  static constexpr int32_t kArrivalCells = 5;

  explicit TFrmMiniMap(platform::EventLoop& loop);
  ~TFrmMiniMap() override;

  void FormCreate();
  void FormDestroy();

  // Components.
  TKwILabel* KwILabel_b = nullptr;
  TKwILabel* CenterIDLabel = nullptr;
  TKwILabel* KwILabel1 = nullptr;
  platform::TimerId TimerAutoPathMove = 0;
  platform::TimerId TimerMove = 0;

  // Fields.
  std::unique_ptr<TKwImage> MapPicture;
  std::unique_ptr<TKwImage> OwnDot;
  std::unique_ptr<TTKwILabelList> NpcMarkers, HighlightMarkers, GateMarkers, UserMarkers;
  int32_t MapWidth = 0, MapHeight = 0;
  int32_t TargetX = 0, TargetY = 0;
  bool HuntMode = false, ReturnMode = false, PatrolMode = false;
  bool UserRequested = false, SilentStop = false;
  TKwILabel* CloseLabel = nullptr;
  std::unique_ptr<TKwImage> CloseImage;
  int32_t PicW = kDefaultPicW, PicH = kDefaultPicH;

  // The walk timer's state (the loop's timer follows it).
  bool TimerAutoPathMoveEnabled() const { return autoPathEnabled_; }
  void SetTimerAutoPathMove(bool on);
  bool AnyMode() const { return HuntMode || ReturnMode || PatrolMode; }

  bool LoadMapPicture(const std::string& name);
  void RefreshMarkers();
  void MessageProcess(const TNetMessage& msg);
  void UpdateOwnMarker();
  // The map title as the title label shows it.
  const std::string& Title() const;

  void StartAutoMove(int32_t x, int32_t y);
  void StartPatrolMove(int32_t x, int32_t y);
  void StartReturnMove(int32_t x, int32_t y);
  void StartHuntMove(int32_t x, int32_t y);
  void StopAutoMove();
  void TimerAutoPathMoveTimer();
  void TimerMoveTimer();

  // The picture's handlers (surface point inside the window).
  void KwILabel_bMouseDown(platform::MouseButton button, int32_t x, int32_t y);
  void KwILabel_bMouseMove(int32_t x, int32_t y);
  void KwILabel1Click();

  // The picture pixel of a cell, and the cell of a picture pixel.
  void CellToPixel(int32_t x, int32_t y, int32_t& px, int32_t& py) const;
  void PixelToCell(int32_t px, int32_t py, int32_t& x, int32_t& y) const;
  // The blocked-target nudge: up to six random steps right and down; true
  // when the cell ends passable.
  static bool NudgeTarget(int32_t& x, int32_t& y);

 private:
  void Layout();
  void AddServerMarker(int32_t kind, int32_t x, int32_t y, const std::string& name);
  bool BookExists() const { return MiniMapEntries.MonsterBookExists(); }
  // The search from the own cell; true when it reaches exactly (x, y).
  static bool PathTo(int32_t x, int32_t y);
  // Start, return and hunt share the tail: nudge, search, timer.
  bool StartQuietWalk(int32_t x, int32_t y);

  platform::EventLoop& loop_;
  bool autoPathEnabled_ = false;
};

extern TFrmMiniMap* FrmMiniMap;
void CreateFrmMiniMap();
void DestroyFrmMiniMap();
