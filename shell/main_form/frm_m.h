// The main form: the one top-level game window. It owns the presenter the
// back buffer is copied to each frame, the three display modes, the registry
// of game windows drawn on the surface, the frame timer and the world objects
// every other window draws with.
//
// Display modes: 0 = 800x600 window, 1 = 1600x1200 window stretched,
// 2 = borderless desktop full screen. Every window, hint and overlay works in
// the 800x600 surface space in every mode; ScalePoint maps client points there.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/client_state.h"
#include "engine/kw_form_host.h"
#include "net/net_message.h"
#include "shell/main_form/main_dispatch.h"
#include "platform/audio.h"
#include "platform/entry.h"
#include "platform/event_loop.h"
#include "platform/forms.h"
#include "shell/game_hint.h"
#include "shell/person_bat.h"
#include "shell/window_registry.h"


namespace platform {
struct InputEvent;
class Presenter;
class IniFile;
}  // namespace platform

class TKwForm;
class TKwImage;
class TKwFontClass;
class TDragItem;
class TPaintLabel;
class TSoundManager;
class TFrameBackBuffer;
class TCharClass;

// ---- Globals of the main form -------------------------------------------
// (the state windows of lower layers share is in engine/client_state.h)
extern int CurrentDisplayMode;     // 0, 1 or 2; 0 at start (never stored)
extern uint8_t DisplayScaled;      // mode is 1 or 2
extern uint8_t AppActive;          // the main window is active
extern uint8_t SurfaceFirstInit;   // 1 until the first surface-ready event

// The message the title-bar double click posts to the form: the private
// full-screen toggle.
constexpr uint32_t kFullScreenToggleMessage = 1334;
// The form's own close, posted so that it runs at the top of the event loop
// and never inside the socket pump that asked for it.
constexpr uint32_t kCloseFormMessage = 1335;

class TFrmM : public platform::Form, public TKwFormHost {
 public:
  // `presenter` is the surface component (the real SDL one or a fake).
  explicit TFrmM(std::unique_ptr<platform::Presenter> presenter);
  ~TFrmM() override;

  // ---- Components --------------------------------------------------------
  TPaintLabel* PaintLabel = nullptr;                // 800x600 play-area input
  platform::TimerId Timer1MouseEvent = 0;            // mouse activity report, 1000 ms
  std::unique_ptr<platform::Presenter> DXDraw;       // the surface component
  platform::TimerId Timer2_dx = 0;                   // the frame, 15 ms
  uint32_t Timer2_dxInterval = 15;
  bool Timer2_dxEnabled = false;

  // ---- Own state ---------------------------------------------------------
  TKwFontClass* BoldFont = nullptr;                  // "바탕체" 13 bold
  TKwImage* MapIntroImage = nullptr;
  TKwImage* GourdImages[5] = {};
  int32_t LastCaptionTick = 0;
  int32_t CaptionFrameCount = 0;
  int32_t EventStringStart = 0;                      // event-text flash start
  int32_t UseMagicStart = 0;                         // used-art flash start
  int32_t LastFlashColorTick = 0;
  std::string FlashMagicName;
  TDragItem* MapDragItem = nullptr;
  TKwImage* BarTopImage = nullptr;                   // ".\UI\upbottommax.bmp"
  TKwImage* AttribEdgeImage = nullptr;               // "attribleft.bmp"
  TSoundManager* SoundManager = nullptr;
  // The sound component the manager plays on: the SDL2_mixer device, made
  // by FormCreate unless one was given (tests), closed by FormDestroy after
  // the manager is gone.
  std::unique_ptr<platform::AudioDevice> DXSound1;
  int32_t GourdX = 4, GourdY = 238;                  // PRESTIGE_GOURD X, Y (clamped)
  // The gourd widget (frm_m_gourd.cpp): 67 x 164 at GourdX, GourdY.
  uint8_t GourdDragging = 0, GourdMoved = 0, GourdHover = 0, GourdRightDown = 0;
  int32_t GourdGrabX = 0, GourdGrabY = 0;
  int32_t GourdPressX = 0, GourdPressY = 0;  // where the drag began
  static constexpr int32_t kGourdWidth = 67, kGourdHeight = 164;
  enum class GourdEvent { Move, LeftDown, LeftUp, RightDown, RightUp, Other };
  // Runs the widget on one mouse message at a surface point; true when it
  // took the message.
  bool GourdMouse(GourdEvent kind, int x, int y);

  // The mouse activity of the last second, sent once a second in play:
  // last x, last y, left presses, right presses, moves, releases, then the
  // tile x and y, the character and the ground item under the mouse (those
  // four filled when sent).
  std::array<int32_t, 10> MouseActivity{};
  void Time1TimerTimer();
  static constexpr uint32_t kTimer1MouseEventInterval = 1000;
  // A Print Screen press seen, taken by the next hook call.
  bool PrintScreenLatch = false;

  // What the hook hands the bottom bar, filled by the bar when it exists:
  // the command-help panel's wheel (true when taken), the screenshot and
  // the quest button.
  struct {
    platform::Entry<bool(int16_t delta)> HandleCommandHelpWheel;
    platform::Entry<void()> CaptureScreen;
    platform::Entry<void()> BtnQuestClick;
  } BottomBarCalls;

  // ---- Server messages -----------------------------------------------------
  // The main form's stage of the message chain (frm_m_dispatch.cpp; rows in
  // frm_m_rows_*.cpp). Ids it does not take are ignored.
  void MessageProcess(TNetMessage& msg);
  main_dispatch::Entries DispatchEntries;

  // ---- Chat overlay, banners, dungeon chooser, area effects -----------------
  // (frm_m_banners.cpp; their state is in banners.h and area_effects.h)
  void AddChatOverlayLine(const std::string& text, uint16_t colour, uint16_t background);
  void DrawChatOverlay();
  void DrawLoadingBanner();
  // Shows the banner at once, before a slow load (see the definition).
  void PaintLoadingNow();
  void DrawAutoHuntBanner();
  void BeginDungeonChoice(uint8_t kind);
  void EndDungeonChoice(bool send);
  void SendDungeonChoice(uint8_t choice);
  int DungeonChoiceHitTest(int x, int y) const;
  void DrawDungeonChoice();
  void ClearAreaEffects();
  void DrawAreaEffects();

  // ---- Quest guide and gourd picture (frm_m_guide.cpp) --------------------
  void DrawQuestGuide();
  void DrawGourd();
  // -2 toggle, -3 daily offer, -4 event offer, 0.. a log entry; false and -1
  // when nothing is hit.
  bool QuestGuideHitTest(int x, int y, int32_t& code);
  void QuestGuideClick(int32_t code);
  void JoinWeeklyEvent();

  // The back buffer the frame paints into (800x600, 15-bit).
  TFrameBackBuffer* BackBuffer = nullptr;

  // Windows the frame paints on the bottom bar (set by their owners).
  struct {
    platform::Form* FrmLittleMap = nullptr;
    platform::Form* FrmGameToolsNew = nullptr;
    // The attribute window: a kind-1 centre message is centred beside it
    // while the equipment window shows.
    platform::Form* FrmAttrib = nullptr;
  } FrameWindows;
  // What the battle HUD is handed each frame: the back buffer's picture,
  // view and camera, and the play area left by the docked windows.
  void SetPersonBatView();
  // The registered surface of a form, or null.
  TKwForm* KwFormOf(platform::Form* form) const { return Registry.KwFormOf(form); }

  // ---- Play state the automation tools clear -------------------------------
  int32_t AutoHuntTargetId = 0;  // the hunt's current target (0: none)
  bool WalkToTarget = false;     // a walk towards the hunt's target runs
  bool ReturnWalk = false;       // a walk back to the return tile runs

  // ---- Own walking and the automatic attack (frm_m_walk.cpp) --------------
  // One pending step of the whole-map window's walk: set by that window's
  // walk timer, cleared by the walk step when it was sent or blocked.
  uint8_t MapMoveActive = 0;
  int32_t MapMoveTargetX = 0, MapMoveTargetY = 0;
  // The form walks to a tile on its own (towards the attack target or the
  // party leader).
  uint8_t FollowActive = 0;
  int32_t FollowTargetX = 0, FollowTargetY = 0;
  // Tick of the last hit of play input or of the automatic attack.
  int32_t LastHitTick = 0;
  int32_t AutoAttackCheckTick = 0;
  // The tile the own character last stepped from towards a tile (0, 0 none).
  int32_t LastStepFromX = 0, LastStepFromY = 0;
  // The last map-blocked step of a map walk and when it was reported.
  int32_t BlockedStepX = -1, BlockedStepY = -1, BlockedTargetX = -1, BlockedTargetY = -1;
  int32_t BlockedReportTick = 0;
  // The walk-art switch: when it last asked for a stepping art and from
  // which window, and the distance measurement it waits on.
  int32_t LastMoveArtTick = 0;
  uint8_t MoveArtWindow = 0;
  uint8_t MoveArtArmed = 0;
  uint16_t MoveArtStartX = 0, MoveArtStartY = 0;
  int32_t MoveArtStartTick = 0;
  void SetMapMoveTarget(int32_t x, int32_t y);
  bool StartAutoAttack(int32_t id);
  void StopAutoAttack();
  void StartFollow(int32_t x, int32_t y);
  void StopFollow();
  // The automatic attack on AutoHuntTargetId, examined every 20 ticks.
  void FollowPartyLeaderAttack(int32_t tick);
  void AutoAttackHit(int32_t tick, int32_t targetX, int32_t targetY);
  // One turn or step of the current walk mode (follow, map walk, right
  // button), at most one per frame.
  void MoveStep();
  // 0 arrived, 1 a step or turn was decided (or refused at a blocked
  // cell), 2 not ready, refused by the send interval, or sidestepping.
  int32_t StepToward(int32_t tx, int32_t ty);
  // Switches on a stepping art before a walk step when the tools ask it.
  void AutoSwitchWalkArt();
  // The frame's walk step: MoveStep when the own character's movement
  // state allows one.
  void OwnMoveFrameStep();

  // ---- Play-area input (frm_m_play_input.cpp) ------------------------------
  uint8_t PlayerAttackLatch = 0;  // 1 after a double-click attack on a player
  // The character or item under a left press and where the press was.
  int32_t DragCandidateId = 0, DragStartX = 0, DragStartY = 0;
  uint8_t RightButtonWalk = 0;  // the right button is held on the play area
  // The release that ends a double click raises a click of its own; the
  // first release already gave the click, so that one is passed over.
  uint8_t DoubleClickReleasePending = 0;
  void PaintLabelMouseDown(platform::MouseButton button, platform::ShiftState shift, int x, int y);
  void PaintLabelMouseMove(platform::ShiftState shift, int x, int y);
  void PaintLabelMouseUp(platform::MouseButton button, platform::ShiftState shift, int x, int y);
  void PaintLabelClick();
  void PaintLabelDblClick();
  void PaintLabelStartDrag(platform::DragObject*& dragObject);
  bool PaintLabelDragOver(platform::DragObject* source, int x, int y);
  void PaintLabelDragDrop(platform::DragObject* source, int x, int y);
  // A click record a window left ten ticks ago goes out now.
  void SendPendingClick();
  // Connects the play area's events to the handlers above.
  void BindPlayAreaHandlers();
  // The direction from the own character to the mouse (or the hovered
  // character); 8 without an own character.
  int32_t DirectionToMouse();
  bool ViewCharEquipment(int32_t id);
  bool TryOpenHoveredBooth();
  void ClickGround();
  // What a double click does (also run by a click in the tools' attack
  // mode): the hover area, the stop without Shift or Ctrl, the attack.
  void DoubleClickHandling();
  void DoubleClickHoverArea();
  void DoubleClickAttack();
  bool AttackHoveredChar();
  bool AttackHoveredThing();
  void SendHit(int32_t id);
  // The tile under a surface point (divisions truncate toward zero).
  static void SurfaceTile(int px, int py, int32_t& tx, int32_t& ty);

  // What play input and walking ask of windows the form cannot call
  // directly (filled by their owners; unfilled ones answer "no").
  struct {
    // The booth window: ask to visit the named character's stall.
    platform::Entry<void(const std::string& name)> SendVisitBooth;
  } PlayCalls;

  // ---- Periodic play jobs (frm_m_play_jobs.cpp; state in play_jobs.h) ----
  void SaveLastAttackArt();
  void LoadLastAttackArt();
  void ReselectLastAttackArt();
  void AutoUseMysteryArt();
  void AutoSelectArt();
  void AutoHuntPickTarget();
  void ReturnPointJob();
  // The new-map handling, before the map loads: which walk to resume
  // (frm_m_new_map.cpp), then the walk stopped quietly.
  void PrepareWalkResume(const std::string& newMapTitle);
  void ResumeWalkJobs();
  // The frame's hunt, art and return jobs on their periods.
  void RunPeriodicPlayJobs();

  // ---- Frame state -------------------------------------------------------
  int32_t LastHuntJobTick = 0;
  int32_t LastArtJobTick = 0;
  int32_t LastMailCheckTick = 0;
  int32_t LastRadarMarkTick = 0;
  int32_t ShownPosX = -999999, ShownPosY = -999999;
  std::string ShownWindowName;
  uint8_t FrameErrorShown = 0;
  uint8_t MoveStepCounter = 3;
  std::string WindowCaption;  // the caption last given to the window
  // The window may no longer show the last presented picture (exposed,
  // resized, surface remade): the next frame presents even if unchanged.
  bool PresentPending = true;
  void InvalidatePresented() { PresentPending = true; }
  // DISPLAY CharacterOutline as read, written back on exit.
  bool CharacterOutlineSetting = true;

  // ---- Hooks to the event loop (set by BindFrmMToLoop) --------------------
  // Called when Timer2_dx's interval or enabled state changes.
  std::function<void()> OnTimerSettingsChanged;
  // Called when a message was posted; the loop then runs ProcessPostedMessages.
  std::function<void()> OnMessagePosted;
  // Called once the form has closed (the loop ends).
  std::function<void()> OnClosed;
  // The status the program ends with when the form closes: 1 once a fatal
  // box has been shown, so that closing the window over it is a failure too.
  int CloseExitCode = 0;
  // Takes the form's timers and input handler off the loop it was bound to
  // (set by BindFrmMToLoop). Whoever frees a bound form while its loop runs
  // on calls it first (DestroyFrmM does).
  std::function<void()> UnbindFromLoop;
  // Receives the client trace lines of the frame.
  std::function<void(const std::string&)> Trace;
  // Runs the messages posted to the form, in order.
  void ProcessPostedMessages();
  void SetTimer2Enabled(bool on);
  void SetTimer2Interval(uint32_t ms);
  bool Closed() const { return closed_; }

  // ---- Form handlers ---------------------------------------------------
  void FormCreate();
  void FormDestroy();
  void FormClose();
  void FormCloseQuery(bool& canClose) { (void)canClose; }
  void FormMouseMove() {}
  // Closes the form: FormCloseQuery, FormClose, then the loop ends.
  void Close();
  void FormResize();
  // The window procedure: every input event of the main window; mouse, key
  // and text events go on to AppMessage.
  void WndProc(const platform::InputEvent& ev);
  // A message posted to the form itself (1334: the full-screen toggle).
  void PostFormMessage(uint32_t msg);
  // The message hook (shell/frm_m_input.cpp): WndProc hands it every mouse,
  // key and text event; true when the event was handled.
  bool AppMessage(const platform::InputEvent& ev);
  // The mouse buttons held (kLeftButton, kRightButton, kMiddleButton), as
  // the events reported them.
  platform::ShiftState HeldMouseButtons = 0;
  // Presses the error box took (bit n-1 for button n): their releases go
  // nowhere either.
  uint32_t BoxTakenButtons = 0;
  void DXDrawInitialize();

  // ---- Display modes -----------------------------------------------------
  bool IsScaledMode() const override;
  int GetDisplayMode() const override;
  int NextDisplayMode() const;
  void SetDisplayMode(int mode);
  void ReapplyDisplayMode();
  void ScalePoint(int& x, int& y) const override;
  // The other way: a surface rectangle in client pixels (the input-method
  // box of an edit is placed with it).
  void SurfaceRectToClient(int& x, int& y, int& w, int& h) const override;
  // The form's client size (the window's drawable size in scaled modes).
  int ClientW() const override;
  int ClientH() const override;
  int PlayViewWidth() const override;

  // ---- Frame ------------------------------------------------------------
  void Timer2_dxTimer();
  void Timer2_dx1Timer();
  bool IsForeignFullScreen() const;
  bool IsShellForeground() const;
  void DrawEquipmentSeam();
  void ShowEventString(const std::string& text, int kind);
  void UpdateEventFlash(int32_t t);
  // A random colour for the flashing labels.
  uint16_t RandomFlashColor();
  // The in-frame "Client Error" box: shown by the first frame error.
  bool ErrorBoxVisible() const { return !errorBoxText_.empty(); }
  const std::string& ErrorBoxText() const { return errorBoxText_; }
  void CloseErrorBox() { errorBoxText_.clear(); }
  // The same box for a failure outside the frame (a server message the
  // chain could not take); shown once, like the frame's.
  void ShowClientError(const std::string& text) { ShowFrameError(text); }

  // ==== The window host: the registry, placement, routing ================
  // (shell/window_registry.h: a class of its own; the form forwards to it)
  TWindowRegistry Registry{*this};
  int AddKwForm(platform::Form* form, TKwForm* kwForm) override {
    return Registry.AddKwForm(form, kwForm);
  }
  void RemoveKwForm(platform::Form* form, TKwForm* kwForm) override {
    Registry.RemoveKwForm(form, kwForm);
  }
  void BringKwFormToFront(platform::Form* form, TKwForm* kwForm) override {
    Registry.BringKwFormToFront(form, kwForm);
  }
  void PlaceForm(platform::Form* form, int kind) override { Registry.PlaceForm(form, kind); }
  void StartFormDrag(platform::Form* form, int grabX, int grabY) override {
    Registry.StartFormDrag(form, grabX, grabY);
  }
  void EndFormDrag() override { Registry.DragForm = nullptr; }
  bool RouteSurfaceMouse(const TSurfaceMouseMessage& msg) { return Registry.RouteSurfaceMouse(msg); }

 private:
  void ToggleFullScreen();  // message 1334
  void PresentFrame();
  // Before play: the windows' state matches the picture last shown.
  bool StillBeforePlay();
  void ShowFrameError(const std::string& text);
  void DrawErrorBox();

  std::string errorBoxText_;
  // What a picture before play is made of (windows in paint order with
  // their places and looks): this frame's, and the one the window shows.
  std::vector<intptr_t> frameKey_, shownKey_;
  std::minstd_rand flashRandom_{std::random_device{}()};
  std::deque<uint32_t> postedMessages_;
  bool destroying_ = false;
  bool created_ = false;
  // FormCreate stopped part way (a missing action table).
  bool startFailed_ = false;
  bool closed_ = false;
};

// The program's main form. Setting it makes that form the windows' host too
// (engine/kw_form_host.h), so that every window registers with it.
class TFrmMSlot {
 public:
  TFrmMSlot& operator=(TFrmM* form);
  operator TFrmM*() const { return form_; }
  TFrmM* operator->() const { return form_; }

 private:
  TFrmM* form_ = nullptr;
};
extern TFrmMSlot FrmM;

// Runs the form on the loop: Timer2_dx becomes a loop timer that follows the
// form's settings, posted messages run at the next turn, window events go
// to WndProc, and closing the form quits the loop.
void BindFrmMToLoop(TFrmM& form, platform::EventLoop& loop);

// Start-up: the main form on the SDL presenter and the main loop, and its
// end after the loop; the debug console.
void CreateFrmM();
void DestroyFrmM();
void CreateFrmConsole();

// The readable class name of an error's type, for trace lines.
std::string ClassNameOf(const std::type_info& t);

// "Orvane:%s:%s(%d)(%dms)"
std::string FormatFrameCaption(const std::string& ownName, const std::string& dateTime,
                               int frames, int ping);
