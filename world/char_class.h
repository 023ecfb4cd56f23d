// One character on the current map: a player, a monster or an NPC. It holds
// who the character is, where it stands, what it looks like (its
// TCharFeature), which row of its action table it plays, and the short-lived
// things shown on it: bars, speech, floating numbers, status icons and
// effects. The server never sends pixel positions: it sends cells,
// directions and actions, and everything between two messages is the
// character's own animation (char_motion.cpp).
//
// The world container makes, lists and frees characters; the main
// dispatcher looks one up by id and hands it the messages that change it.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/kw_image_lib.h"
#include "world/animater.h"
#include "world/back_screen.h"
#include "world/bg_effect.h"
#include "world/char_feature.h"
#include "world/char_picture.h"

// The character's animation states.
namespace char_state {
constexpr int32_t kNone = -1;
constexpr int32_t kWalking = 13;
constexpr int32_t kStanding = 15;
constexpr int32_t kMotion = 22;
}  // namespace char_state

// The number of timed status icons a character shows (critical, burn,
// crush, combo, rupture).
inline constexpr int32_t kCharStatusIconCount = 5;
// Speech stays this many ticks; floating lists 1 and 2 rise for 120 and
// 140 ticks (14 and 16 pixels); bars show for 200.
inline constexpr int32_t kSpeechTicks = 300;
inline constexpr int32_t kBarTicks = 200;
// The frame time a held HIT10 row keeps on its first frame (SM_MOTION2
// with extra 65535).
inline constexpr int32_t kForcedHoldTicks = 10000;

// True for hit actions (30..39 and 50) and walk actions (20..29).
constexpr bool IsHitAction(int32_t a) {
  return (a >= action_code::kHit && a <= action_code::kHit + 9) || a == action_code::kHit10;
}
constexpr bool IsWalkAction(int32_t a) { return a >= action_code::kMove && a <= action_code::kMove9; }

class TCharClass {
 public:
  // An empty character: state none, may act, both bars off.
  TCharClass();
  virtual ~TCharClass();
  TCharClass(const TCharClass&) = delete;
  TCharClass& operator=(const TCharClass&) = delete;

  // ---- Identity ---------------------------------------------------------
  int32_t Id = 0;
  // What labels and hit lists show, what guide names are matched against
  // (the name when empty), the guild and the extra text.
  std::string Name, Alias, Guild, Extra;

  // ---- Place ------------------------------------------------------------
  int32_t X = 0, Y = 0;     // tile
  int32_t Direction = 0;    // 0..7 from north clockwise
  int32_t PixelX = 0, PixelY = 0;  // world pixels of the current frame

  // ---- Appearance -------------------------------------------------------
  TCharFeature Feature{};
  // The title number 1..10 of the appearance; 0 (no title) for any other
  // value the server sends.
  int32_t TitleNumber() const { return Feature.Title >= 1 && Feature.Title <= 10 ? Feature.Title : 0; }
  // The slayer (killer) state: the state-marker byte is set. It bars the
  // automation tools' return to a point.
  bool IsKiller() const { return Feature.StateMarker != 0; }
  // This is the own character (and there is one).
  bool IsOwn() const;

  // ---- Animation --------------------------------------------------------
  // The action table the character plays from (the Animater's; tests may
  // point it at a table of their own).
  const TActionTable* ActionTable = nullptr;
  int32_t RequestedAction = action_code::kUnknown;
  int32_t RequestedDirection = 0;
  // A private copy of the current row (its frame time can change), or none.
  std::optional<TActionRow> Row;
  int32_t FrameIndex = 0;
  int32_t FrameStart = 0;  // GameTick the frame started
  int32_t ImageNumber = 0;
  int32_t State = char_state::kNone;
  // A hit interrupted by a turn, resumed when the turn row ends.
  struct TQueuedMotion {
    uint8_t Pending = 0;
    int32_t Action = -1;
    int32_t Frame = 0;
    int32_t Direction = 0;
  } Queued;
  uint8_t Frozen = 0;
  int32_t LastIdleTick = 0;

  // ---- Own-character camera ---------------------------------------------
  int32_t RecoilX = 0, RecoilY = 0;
  int32_t RecoilSteps = 0;
  int32_t RecoilUntil = 0;  // GameTick

  // ---- Bars (percents, shown kBarTicks after they were set) -------------
  uint8_t HealthBarOn = 0;
  int32_t HealthBarTick = 0, HealthBarPercent = 0;
  uint8_t SecondBarOn = 0;
  int32_t SecondBarTick = 0, SecondBarPercent = 0;

  // ---- Texts ------------------------------------------------------------
  TSpeechLines SayLines, MagicLines;
  int32_t SayTick = 0, MagicTick = 0;
  TFloatingTextList FloatLines1, FloatLines2;
  int32_t FloatTick1 = 0, FloatTick2 = 0;
  int32_t FloatRise1 = 0, FloatRise2 = 0;
  int32_t FloatCount1 = 0, FloatCount2 = 0;

  // ---- Status icons: GameTick until which icon i shows, 0 = off ---------
  std::array<int32_t, kCharStatusIconCount> StatusIconUntil{};

  // ---- Effects ----------------------------------------------------------
  TBgEffect BodyEffect, SecondEffect, ThirdEffect, MagicEffect;
  TBgEffectList EffectList;

  // ---- Written by the dispatcher -----------------------------------------
  // The weapon overlay of SM_MOTION2 and SM_CHANGEMagic.
  uint16_t OverlayCode = 0;
  uint8_t OverlayVariant = 0;
  uint8_t OverlayValid = 0;
  // Frame time of a held HIT10 row (SM_MOTION2 extra 65535), 0 = none.
  int32_t ForcedFrameTime = 0;
  // The next HIT10 plays from its second frame (SM_MOTION2 extra 65534).
  uint8_t ReleaseFlag = 0;
  // 0 while the server bars the own character from acting (SM_boMOVE).
  uint8_t MayAct = 1;

  // ---- Booth (written by the booth window) ------------------------------
  uint8_t BoothOpen = 0;
  std::string BoothTitle;
  int32_t BoothValue = 0;

  // ---- Picture ----------------------------------------------------------
  // The composed frame, layer pictures, library references, outline and
  // glow caches (char_picture.h), fed from the fields above.
  TCharPicture Picture;
  // The values the picture reads, as they stand.
  TCharPaintValues PaintValues() const;
  // Composes the frame for an image number; false while nothing changed.
  bool ComposeFrame(int32_t imageNumber, int32_t tick);
  // Draws the character on the back buffer.
  void Paint(int32_t tick);

  // ---- Operations -------------------------------------------------------
  // SM_SHOW and SM_SHOW2: a fresh character at its cell; the first Update
  // starts its standing row.
  void Initialize(std::string_view nameText, int32_t id, int32_t direction, int32_t x, int32_t y,
                  const TCharFeature& feature);
  // "alias|name,guild,extra", every part optional.
  void SetProperty(std::string_view text);
  // Applies one server message (SM_MOVE, SM_TURN, SM_SETPOSITION,
  // SM_CHANGEFEATURE, SM_MOTION, SM_STRUCTED, SM_STRUCTED2); always 0.
  int32_t MessageProcess(int32_t message, int32_t direction, int32_t x, int32_t y, const TCharFeature& feature,
                         int32_t parameter);

  void Say(std::string_view text);
  void SayUseMagic(std::string_view text);
  void SayDamage(std::string_view text);
  void SayDamageP(std::string_view text);

  // Modes 0 and 1 restart the body slot; 2..4 add to the effect list
  // unless the same number started at the same cell less than 100 ticks ago.
  // Clears the pending effect in every case.
  void AddEffect(int32_t x, int32_t y, int32_t effect, int32_t mode, uint8_t overlay);
  // The effect the appearance carries (PendingEffect), started at the
  // character's cell through AddEffect; nothing when there is none.
  void StartPendingEffect();
  void SetSecondEffect(int32_t x, int32_t y, int32_t effect, int32_t mode, uint8_t overlay);
  void SetThirdEffect(int32_t x, int32_t y, int32_t effect, int32_t mode, uint8_t overlay);
  // Restarts the fourth slot at startFrame (negative: 0); a stopFrame above
  // 0 ends it there.
  void SetMagicEffect(int32_t x, int32_t y, int32_t effect, int32_t mode, uint8_t overlay, int32_t startFrame,
                      int32_t stopFrame);
  // Icon 0..4 shows until now + duration; 0 or less switches it off.
  void SetStatusIconTime(int32_t icon, int32_t duration);

  bool IsHitting() const;
  bool IsReadyForCommand() const;
  // The sprite library of layer 0..9 for the first animation, from the
  // sprite cache; none for other layers or when the cache lacks it.
  std::shared_ptr<TKwImageLib> GetArrImageLib(int32_t layer, int32_t tick) const;

  // ---- Animation (char_motion.cpp) ---------------------------------------
  // Stores the requested action and direction, then copies the table's
  // first row of the action (its posture variant) in that direction and
  // re-times it; none when the table has no such row.
  std::optional<TActionRow> FindActionRow(int32_t action, int32_t direction);
  // Starts the current row at frame `frameIndex` (held inside the row):
  // image number and pixel position from that frame. Nothing without a row.
  void StartRow(int32_t frameIndex, int32_t tick);
  void ReturnToStand(int32_t tick);
  // One tick; true when a frame advanced.
  bool Update(int32_t tick);

 private:
  // The table row of the action's posture variant in that direction.
  const TActionRow* LookupRow(int32_t action, int32_t direction) const;
  int32_t PostureAction(int32_t action) const;
  // Replaces the row by the lookup and starts it at `frameIndex`.
  void PlayRow(int32_t action, int32_t direction, int32_t frameIndex, int32_t tick);
  // Moves the picture to the cell's reference point plus the current
  // frame's offsets (a hit goes on while the cell changes).
  void PlaceAtFrame();
  void StorePlace(int32_t direction, int32_t x, int32_t y, const TCharFeature& feature);
  void UpdateOwnCamera(int32_t tick);
};
