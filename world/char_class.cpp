/*
 * Turns server messages into the state of one character and hands that state to its picture. A
 * message usually stores the new cell and direction, then looks up an action row and starts it,
 * which sets the image number and pixel position. Row, State and RequestedAction together tell
 * whether a hit is playing, and moves, turns and position changes treat a running hit specially.
 * Texts, bars and icons are stamped with GameTick, while effects go to four fixed slots or a list.
 */
#include "world/char_class.h"

#include <algorithm>

#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "net/message_catalogue.h"
#include "shell/area_effects.h"
#include "world/grid_geometry.h"
#include "world/zim_class.h"

namespace {

// A new list effect of the same number at the same cell within this many
// ticks of the last is the same effect sent twice.
constexpr int32_t kEffectRepeatTicks = 100;

// The first animation's library of layer 0..9: the layer letter ('a' +
// layer, 'n' + layer with the sex flag), the shape number, then "0.zim".

}  // namespace

// The picture builds the skin-colour table, once, for the first character
// made.
TCharClass::TCharClass() = default;

TCharClass::~TCharClass() = default;

void TCharClass::Initialize(std::string_view nameText, int32_t id, int32_t direction, int32_t x, int32_t y,
                            const TCharFeature& feature) {
  SetProperty(nameText);
  Id = id;
  Direction = direction;
  X = x;
  Y = y;
  Feature = feature;
  // Without a row IsHitting is false, and IsReadyForCommand skips its animation checks.
  Row.reset();
  State = char_state::kNone;
  ActionTable = Animater ? Animater->GetActionTable(Feature.ActionTable) : nullptr;
  LastIdleTick = 0;
  HealthBarOn = SecondBarOn = 0;
  // Until its first row a character stands at its cell centre.
  PixelX = x * 32 + 16;
  PixelY = y * 24 + 12;
  Picture.Reset();
  Queued = TQueuedMotion{};
  RecoilX = RecoilY = 0;
  RecoilSteps = 0;
  RecoilUntil = 0;
  Frozen = 0;
}

// "Al|Bob,Red,Hi" gives alias Al, name Bob, guild Red and extra Hi. With two bars, as in "A|B|C",
// the alias is A and the name C. Text after a third comma is dropped.
void TCharClass::SetProperty(std::string_view text) {
  const size_t comma = text.find(',');
  const std::string_view namePart = text.substr(0, comma);
  std::string_view rest = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  const size_t bar = namePart.find('|');
  if (bar == std::string_view::npos) {
    Name = std::string(namePart);
    // A plain name fills only an empty alias, so one set earlier stays.
    if (Alias.empty()) Alias = Name;
  } else {
    const std::string_view before = namePart.substr(0, bar), after = namePart.substr(bar + 1);
    Alias = std::string(before.empty() ? after : before);
    Name = std::string(after);
    const size_t second = after.find('|');
    if (second != std::string_view::npos) {
      Name = std::string(after.substr(second + 1));
      if (Alias.empty()) Alias = std::string(after.substr(0, second));
    }
  }
  const size_t guildEnd = rest.find(',');
  Guild = std::string(rest.substr(0, guildEnd));
  rest = guildEnd == std::string_view::npos ? std::string_view() : rest.substr(guildEnd + 1);
  Extra = std::string(rest.substr(0, rest.find(',')));
}

// Needs a row; callers check IsHitting first, which guarantees one. The reference point lies 24
// pixels above the cell centre: cell (10, 5) gives (336, 108) before the frame's offsets.
void TCharClass::PlaceAtFrame() {
  const size_t f = size_t(std::clamp(FrameIndex, 0, world_caps::kMaxActionFrames - 1));
  PixelX = X * 32 + 16 + Row->Px[f];
  PixelY = Y * 24 - 12 + Row->Py[f];
}

// Sets the fields only. The action table is chosen in Initialize and SM_CHANGEFEATURE, not here.
void TCharClass::StorePlace(int32_t direction, int32_t x, int32_t y, const TCharFeature& feature) {
  Direction = direction;
  X = x;
  Y = y;
  Feature = feature;
}

int32_t TCharClass::MessageProcess(int32_t message, int32_t direction, int32_t x, int32_t y,
                                   const TCharFeature& feature, int32_t parameter) {
  const int32_t t = GameTick;
  // Each message ends the weapon overlay, even one that is ignored below, so an overlay meant for
  // a motion has to be set after this call.
  OverlayValid = 0;
  const bool timeUp = AreaEffectCharTimeUp(Id);
  // These three are dropped before anything changes; SM_SETPOSITION still stores its values but
  // starts no row.
  if (timeUp && (message == SM_MOVE || message == SM_TURN || message == SM_MOTION)) return 0;
  Picture.Invalidate();
  switch (message) {
    case SM_MOVE: {
      // x, y is the cell the step starts from.
      GetNextPosition(direction, x, y);
      X = x;
      Y = y;
      Direction = direction;
      // A hit is not cut short by a step: its row and frame go on, and only the picture moves to
      // the new cell.
      if (IsHitting()) {
        PlaceAtFrame();
        break;
      }
      Row = FindActionRow(action_code::kMove, direction);
      // Posture 5 skips the first frame when the row has more than two. A missing row is allowed,
      // since StartRow then does nothing.
      StartRow(Feature.Posture == 5 && Row && Row->FrameCount > 2 ? 1 : 0, t);
      State = char_state::kWalking;
      break;
    }
    case SM_TURN:
      StorePlace(direction, x, y, feature);
      // Must come before PlayRow, which overwrites the action and frame saved here. A hit 31
      // turned at frame 4 is queued as action 31, frame 4, in the new direction.
      if (IsHitting())
        Queued = {1, RequestedAction, FrameIndex, direction};
      else
        Queued.Pending = 0;
      PlayRow(action_code::kTurn, direction, 0, t);
      State = char_state::kStanding;
      break;
    case SM_SETPOSITION:
      StorePlace(direction, x, y, feature);
      if (timeUp) break;
      if (IsHitting()) {
        PlaceAtFrame();
      } else if (Feature.Posture < 4 || Feature.Posture > 8) {
        Queued.Pending = 0;
        PlayRow(action_code::kTurn, direction, 0, t);
        State = char_state::kStanding;
      } else if (State == char_state::kWalking && Row) {
        // Postures 4..8 carry on walking from the current frame at the new cell instead of falling
        // back to standing.
        PlayRow(action_code::kMove, direction, FrameIndex, t);
        State = char_state::kWalking;
      } else {
        // The running row is left alone here; only the pixel position is set, to the plain cell
        // centre.
        PixelX = X * 32 + 16;
        PixelY = Y * 24 + 12;
      }
      break;
    case SM_CHANGEFEATURE: {
      // Compared before Feature is replaced below, while the old table number is still known.
      if (feature.ActionTable != Feature.ActionTable && Animater)
        ActionTable = Animater->GetActionTable(feature.ActionTable);
      Direction = direction;
      X = x;
      Y = y;
      const uint8_t from = Feature.Posture, to = feature.Posture;
      int32_t motion = action_code::kUnknown;
      // The new posture is tested first: 2 to 3 plays dying, not standing up. A change such as 3
      // to 0 matches no case and keeps the current action.
      if (from != to) {
        if (to == 3)
          motion = action_code::kDie;
        else if (to == 2)
          motion = action_code::kSeatDown;
        else if (from == 2)
          motion = action_code::kStandUp;
      }
      // This row is looked up while Feature still holds the old posture; the replay after the
      // assignment uses the new one.
      if (motion != action_code::kUnknown) {
        PlayRow(motion, Direction, 0, t);
        State = char_state::kMotion;
      }
      Feature = feature;
      if (motion == action_code::kUnknown && Row) {
        // The same action again: the new posture's variant and timing.
        PlayRow(RequestedAction, RequestedDirection, FrameIndex, t);
      }
      // Has to follow the assignment of Feature, which brings the pending effect with it.
      StartPendingEffect();
      // Every library reference and the glow cache go, so the next paint
      // loads the new look.
      Picture.DropLibraries();
      break;
    }
    case SM_MOTION: {
      // Saved first because finding and starting the new row overwrites all three.
      const int32_t oldX = PixelX, oldY = PixelY, oldAction = RequestedAction;
      Direction = direction;
      X = x;
      Y = y;
      Row = FindActionRow(parameter, direction);
      // A released HIT10 skips its first frame and runs at 10 ticks a frame, with the forced hold
      // time cleared before the row starts.
      if (parameter == action_code::kHit10 && ReleaseFlag && Row && Row->FrameCount > 1) {
        ForcedFrameTime = 0;
        Row->FrameTime = 10;
        StartRow(1, t);
      } else {
        StartRow(0, t);
      }
      // Cleared by whichever motion comes next, so a release never waits for a later HIT10.
      ReleaseFlag = 0;
      State = char_state::kMotion;
      // Being struck during a walk makes the picture jump, and the recoil keeps that jump, limited
      // to one cell. An old x of 350 against a new 336 gives 14; 400 would give 64 and is held at
      // 32.
      if (parameter == action_code::kStructed && IsWalkAction(oldAction)) {
        RecoilX = std::clamp(oldX - PixelX, -32, 32);
        RecoilY = std::clamp(oldY - PixelY, -24, 24);
        RecoilSteps = 10;
        RecoilUntil = t + 260;
      }
      break;
    }
    case SM_STRUCTED:
      HealthBarOn = 1;
      HealthBarTick = t;
      HealthBarPercent = parameter;
      break;
    case SM_STRUCTED2:
      SecondBarOn = 1;
      SecondBarTick = t;
      SecondBarPercent = parameter;
      break;
    default:
      break;
  }
  return 0;
}

void TCharClass::Say(std::string_view text) {
  TBackScreen::WrapSpeech(SayLines, text);
  SayTick = GameTick;
}

void TCharClass::SayUseMagic(std::string_view text) {
  TBackScreen::WrapSpeech(MagicLines, text);
  MagicTick = GameTick;
}

void TCharClass::SayDamage(std::string_view text) {
  TBackScreen::AddFloatingText(FloatLines1, text);
  FloatTick1 = GameTick;
  FloatRise1 = 0;
  FloatCount1 = 0;
}

void TCharClass::SayDamageP(std::string_view text) {
  // Unlike SayDamage, this empties its list first, so earlier texts do not remain beside the new
  // one.
  FloatLines2.clear();
  TBackScreen::AddFloatingText(FloatLines2, text);
  FloatTick2 = GameTick;
  FloatRise2 = 0;
  FloatCount2 = 0;
}

void TCharClass::AddEffect(int32_t x, int32_t y, int32_t effect, int32_t mode, uint8_t overlay) {
  // Cleared even when the effect is then refused, so a pending effect is tried only once.
  Feature.PendingEffect = 0;
  if (mode == 0 || mode == 1) {
    // Effect 0 is valid in the body slot, while the list takes numbers from 1.
    if (effect >= 0) BodyEffect.Start(x, y, 0, overlay, uint8_t(mode), effect);
  } else if (mode >= 2 && mode <= 4) {
    if (effect <= 0) return;
    const TBgEffect* same = EffectList.Find(effect, x, y);
    // Find returns the newest match, so the gap is measured from the latest start: after one at
    // tick 1000, a repeat at 1099 is ignored and one at 1100 is added.
    if (same && GameTick - same->StartTick < kEffectRepeatTicks) return;
    EffectList.Add(x, y, overlay, uint8_t(mode), effect);
  }
}

void TCharClass::StartPendingEffect() {
  if (Feature.PendingEffect == 0) return;
  // PendingEffect holds the number plus one, leaving 0 for none. A stored 1 starts effect 0; 255
  // starts 254 with overlay, 256 starts 255 without.
  AddEffect(X, Y, int32_t(Feature.PendingEffect) - 1, Feature.PendingEffectMode, Feature.PendingEffect <= 255 ? 1 : 0);
}

void TCharClass::SetSecondEffect(int32_t x, int32_t y, int32_t effect, int32_t mode, uint8_t overlay) {
  if (effect >= 0) SecondEffect.Start(x, y, 0, overlay, uint8_t(mode), effect);
}

void TCharClass::SetThirdEffect(int32_t x, int32_t y, int32_t effect, int32_t mode, uint8_t overlay) {
  if (effect >= 0) ThirdEffect.Start(x, y, 0, overlay, uint8_t(mode), effect);
}

void TCharClass::SetMagicEffect(int32_t x, int32_t y, int32_t effect, int32_t mode, uint8_t overlay,
                                int32_t startFrame, int32_t stopFrame) {
  // A negative number leaves the effect already in the slot running.
  if (effect < 0) return;
  MagicEffect.Start(x, y, std::max(startFrame, 0), overlay, uint8_t(mode), effect);
  // Must follow Start, which resets StopFrame to -1.
  if (stopFrame > 0) MagicEffect.StopFrame = stopFrame;
}

void TCharClass::SetStatusIconTime(int32_t icon, int32_t duration) {
  if (icon < 0 || icon >= kCharStatusIconCount) return;
  StatusIconUntil[size_t(icon)] = duration <= 0 ? 0 : GameTick + duration;
}

bool TCharClass::IsOwn() const { return OwnCharId != 0 && Id == OwnCharId; }

bool TCharClass::IsHitting() const {
  // All three tests are needed: the requested action is stored even when the table has no row for
  // it.
  return State == char_state::kMotion && Row && IsHitAction(RequestedAction);
}

bool TCharClass::IsReadyForCommand() const {
  if (GameTick < CommandLockUntil) return false;
  if (!MayAct) return false;
  if (Feature.Posture == 3) return false;
  if (!Row) return true;
  if (IsHitAction(RequestedAction)) return false;
  // A struck character is blocked for about the first tenth of the row: with 20 frames, 0..2 block
  // and 3 is free. Rows under 10 frames block on frame 0 only.
  if (Row->Action == action_code::kStructed && FrameIndex <= Row->FrameCount / 10) return false;
  if (State == char_state::kStanding || State == char_state::kMotion) return true;
  // While walking, a command is taken only on the last frame but one, frame 6 of 8, so steps can
  // follow each other.
  return FrameIndex == Row->FrameCount - 2;
}

std::shared_ptr<TKwImageLib> TCharClass::GetArrImageLib(int32_t layer, int32_t tick) const {
  if (layer < 0 || layer > 9 || !ZimClass) return nullptr;
  return ZimClass->GetSpriteLib(CharLayerLibName(Feature, layer, 0), tick);
}

// Copies the fields at the moment of the call, so the picture works from one consistent set. A new
// field the picture needs must be copied here too.
TCharPaintValues TCharClass::PaintValues() const {
  TCharPaintValues v;
  v.Id = Id;
  v.IsOwn = IsOwn();
  v.Feature = Feature;
  v.ImageNumber = ImageNumber;
  v.PixelX = PixelX;
  v.PixelY = PixelY;
  v.Direction = Direction;
  v.State = State;
  v.OverlayCode = OverlayCode;
  v.OverlayVariant = OverlayVariant;
  v.OverlayValid = OverlayValid != 0;
  v.HealthBarOn = HealthBarOn;
  v.HealthBarPercent = HealthBarPercent;
  v.SecondBarOn = SecondBarOn;
  v.SecondBarPercent = SecondBarPercent;
  v.StatusIconUntil = StatusIconUntil;
  v.BoothOpen = BoothOpen;
  return v;
}

bool TCharClass::ComposeFrame(int32_t imageNumber, int32_t tick) {
  return Picture.ComposeFrame(PaintValues(), imageNumber, tick);
}

void TCharClass::Paint(int32_t tick) { Picture.Paint(PaintValues(), tick); }
