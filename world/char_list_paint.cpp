// The scene and its labels: floor passes for gates, then row by row the
// map objects, ground items, server map objects and characters, so that
// whatever stands lower on the screen covers what stands above it; the
// flying magics last.
#include <algorithm>
#include <array>

#include "engine/client_state.h"
#include "engine/kw_color.h"
#include "platform/ascii_text.h"
#include "platform/codepage.h"
#include "shell/automation_settings.h"
#include "world/back_screen.h"
#include "world/char_list.h"
#include "world/char_names.h"
#include "world/guide_names.h"
#include "world/map.h"
#include "world/object_animation.h"
#include "world/object_data_list.h"
#include "world/world_caps.h"

namespace {

constexpr int32_t kRangeX = 23, kRangeY = 20;
// Rows run from 17 above the centre to 22 below, while InRange reaches 20 each way. Things in
// range but more than 17 rows up have no row and are left out of the row passes, and the bottom
// row, 22 below, can hold map objects only.
constexpr int32_t kRowsAbove = 17, kRowsBelow = 22;
constexpr int32_t kRowCount = kRowsAbove + kRowsBelow + 1;  // 40
static_assert(kRowCount == TCharList::kSceneRows);
constexpr int32_t kMapObjectColumns = 19;

// C++ division truncates toward zero, so an inexact negative quotient is lowered by one: -13 / 24
// gives 0 and becomes -1.
int32_t FloorDiv(int32_t a, int32_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

bool IsSceneItemKind(uint8_t kind) { return kind == 6 || kind == 2; }

}  // namespace

// Rounds a picture's height to the nearest row. A figure at its cell's reference point, y * 24 -
// 12, gets row y: for y = 10, 228 + 12 = 240 gives row 10 with nothing over. The row changes only
// past a remainder of 12, so pixel 240 still gives 10 and 241 gives 11.
int32_t CharDrawRow(int32_t pixelY) {
  const int32_t v = pixelY + 12;
  const int32_t row = FloorDiv(v, 24);
  return row + (v - row * 24 > 12 ? 1 : 0);
}

// Needs the centre of the current frame, which PaintScene and PaintLabels set before their first
// call. Both ends of each range are included.
bool TCharList::InRange(int32_t x, int32_t y) const {
  return x >= FCenterX - kRangeX && x <= FCenterX + kRangeX && y >= FCenterY - kRangeY && y <= FCenterY + kRangeY;
}

void TCharList::PaintMapObjectRow(TBackScreen& screen, int32_t y, int32_t tick) {
  if (!Map || !ObjectDataList) return;
  for (int32_t x = FCenterX - kMapObjectColumns; x <= FCenterX + kMapObjectColumns; ++x) {
    TMapCell* cell = Map->GetCellPtr(x, y);
    // Objects on gate cells must not rise among the rows; PaintScene draws them on the floor
    // beforehand, and only while guides are shown.
    if (!cell || cell->ObjectId == 0 || QuestGateList.IsGateCell(x, y)) continue;
    // The radar steps the same animation (world/object_animation.h).
    const int32_t frame = StepMapObjectFrame(*Map, *ObjectDataList, x, y, tick);
    screen.DrawImage(ObjectDataList->GetObjectImage(cell->ObjectId, frame), x * 32, y * 24);
  }
}

void TCharList::PaintCharacterWithEffects(TBackScreen& screen, TCharClass& c, int32_t tick) {
  if (c.Feature.PendingEffect != 0) c.StartPendingEffect();
  PaintCharacter(screen, c, tick);
  TBgEffect& body = c.BodyEffect;
  // In mode 1 these six effects last only while the character is on the first frame of a motion
  // requested as kHit10. Otherwise they are stopped here, ahead of the draw.
  if (body.EffectNumber >= 1501 && body.EffectNumber <= 1506 && body.Mode == 1 &&
      !(c.State == char_state::kMotion && c.FrameIndex == 0 && c.RequestedAction == action_code::kHit10))
    body.Stop();
  const int32_t x = c.PixelX, y = c.PixelY, d = c.Direction;
  body.Draw(screen, x, y, d);
  c.EffectList.Draw(screen, x, y, d);
  c.SecondEffect.Draw(screen, x, y, d);
  c.ThirdEffect.Draw(screen, x, y, d);
  c.MagicEffect.Draw(screen, x, y, d);
}

void TCharList::PaintScene(int32_t tick) {
  if (!BackScreen) return;
  TBackScreen& screen = *BackScreen;
  FCenterX = Map ? Map->CenterX : 0;
  FCenterY = Map ? Map->CenterY : 0;
  const int32_t firstRow = FCenterY - kRowsAbove;

  // 1. Gates among the map objects, flat on the floor (the gate shapes do
  // not count here).
  for (const auto& o : objects)
    if (o->Visible && InRange(o->X, o->Y) && IsSceneObjectId(o->Id) &&
        (IsGateName(o->Name) || QuestGateList.IsGateCell(o->X, o->Y)))
      o->Draw(screen);
  // 2. The map objects that stand on gate markers, while guides are shown.
  if (GuideNamesActive && Map && ObjectDataList)
    for (const TQuestGateInfo& g : QuestGateList.Items()) {
      if (!InRange(g.X, g.Y)) continue;
      const TMapCell* cell = Map->GetCellPtr(g.X, g.Y);
      // Takes the frame already stored in the cell and does not step the animation, unlike
      // PaintMapObjectRow.
      if (cell && cell->ObjectId != 0)
        screen.DrawImage(ObjectDataList->GetObjectImage(cell->ObjectId, cell->ObjectFrame), g.X * 32, g.Y * 24);
    }
  // 3. Gate items.
  for (const auto& item : items)
    if (InRange(item->X, item->Y) && IsSceneItemKind(item->Kind) &&
        IsGateLike(item->Name, item->Shape, item->X, item->Y))
      item->Draw(screen);

  // Each thing is put in its row once, in list order, so every row walks
  // its own short lists rather than every list. The lists keep their room
  // from frame to frame.
  auto& rowItems = FRowItems;
  auto& rowObjects = FRowObjects;
  auto& rowChars = FRowChars;
  // The rows hold bare pointers to things the lists own, so last frame's pointers must go before a
  // row is filled or walked.
  for (auto& r : rowItems) r.clear();
  for (auto& r : rowObjects) r.clear();
  for (auto& r : rowChars) r.clear();
  // Worked out in 64 bits so that a far-off coordinate cannot overflow; callers must reject a
  // negative result before using it as an index.
  auto rowOf = [firstRow](int32_t y) { return int64_t(y) - firstRow; };
  for (const auto& item : items) {
    const int64_t r = rowOf(item->Y);
    // The exact opposite of the gate test in pass 3, so an item is drawn either on the floor or in
    // its row, not twice.
    if (r >= 0 && r < kRowCount && InRange(item->X, item->Y) && IsSceneItemKind(item->Kind) &&
        !IsGateLike(item->Name, item->Shape, item->X, item->Y))
      rowItems[size_t(r)].push_back(item.get());
  }
  for (const auto& o : objects) {
    const int64_t r = rowOf(o->Y);
    if (r >= 0 && r < kRowCount && InRange(o->X, o->Y) && IsBlockingObject(*o)) rowObjects[size_t(r)].push_back(o.get());
  }
  for (const auto& c : chars.list) {
    // The row comes from the picture and not from the cell, so a walking character passes behind
    // or in front of things according to where it is seen.
    const int32_t drawRow = CharDrawRow(c->PixelY);
    const int64_t r = rowOf(drawRow);
    if (r < 0 || r >= kRowCount) continue;
    if (c->X < FCenterX - kRangeX || c->X > FCenterX + kRangeX) continue;
    // A picture more than one row away from its own cell is not drawn at all.
    if (std::abs(int64_t(c->Y) - drawRow) > 1 || c->Y < FCenterY - kRangeY || c->Y > FCenterY + kRangeY) continue;
    rowChars[size_t(r)].push_back(c.get());
  }

  // 4. Row by row.
  for (int32_t r = 0; r < kRowCount; ++r) {
    // Within one row the order also decides what covers what: map objects lie lowest and
    // characters on top, and inside a list the later entry covers the earlier.
    PaintMapObjectRow(screen, firstRow + r, tick);
    for (TItemClass* item : rowItems[size_t(r)]) item->Draw(screen);
    for (TDynamicObject* o : rowObjects[size_t(r)]) o->Draw(screen);
    for (TCharClass* c : rowChars[size_t(r)]) PaintCharacterWithEffects(screen, *c, tick);
  }
  // 5. The flying magics over everything.
  for (const auto& m : magics) m->Draw(screen);
}

// ---------------------------------------------------------------- labels

void TCharList::PaintLabels(int32_t tick) {
  TNamePainter painter(BackScreen);
  PaintLabels(painter, tick);
}

// Only the characters' pass goes through the painter; object, gate and item captions go straight
// to the back screen.
void TCharList::PaintLabels(TNamePainter& painter, int32_t tick) {
  (void)tick;
  if (!BackScreen) return;
  TBackScreen& screen = *BackScreen;
  FCenterX = Map ? Map->CenterX : 0;
  FCenterY = Map ? Map->CenterY : 0;
  const uint16_t white = KwRGB(31, 31, 31), yellow = KwRGB(31, 31, 0);
  const bool showAll = AutomationSettings.KwCheckBox_ShowItem;
  const bool enoughPoints = CharListEntries.CertificationPoints() >= kShowItemNamesPoints;
  const TKwImage* arrow = GuideArrowImage();

  // 1. Map object names.
  if (GuideNamesActive || HoverObjectId != 0 || showAll)
    for (const auto& o : objects) {
      if (!o->Visible || !InRange(o->X, o->Y) || o->Name.empty()) continue;
      const int32_t px = o->PixelX, py = o->PixelY;
      const bool hovered = o->Id == HoverObjectId;
      if (GuideNamesActive && IsGuideName(o->Name)) {
        screen.DrawImage(arrow, px, py);
        const std::string label = GuideLabel(o->Name);
        // A blank label leaves the arrow standing alone. Without an arrow picture the text sits at
        // a different height.
        if (!platform::TrimBlanks(label).empty()) screen.DrawCaption(px, py - (arrow ? 65 : 90), label, yellow);
      }
      if (hovered) screen.DrawCaption(px, py - 24, GuideDisplayName(o->Name), white);
      if (showAll) {
        // Ends the whole function and not just this loop: the markers, items, names and speech
        // that follow are left out too. A hovered object's name has already been drawn by then.
        if (!enoughPoints) return;
        screen.DrawCaption(px, py - 24, GuideDisplayName(o->Name), hovered ? HoverNameColor : white);
      }
    }
  // 2. The monster book's map coordinate.
  auto cellLabel = [&](int32_t x, int32_t y, const std::string& text) {
    // The arrow points at the middle of the cell. For cell 10, 5 that is 336, 132, with the
    // caption at height 54, or 42 when there is no arrow.
    screen.DrawImage(arrow, x * 32 + 16, y * 24 + 12);
    screen.DrawCaption(x * 32 + 16, y * 24 - (arrow ? 66 : 78), text, yellow);
  };
  if (BookCoordMarkerOn) {
    std::string caption(platform::TrimBlanks(BookCoordMarkerCaption));
    if (caption.empty()) caption = platform::CpText("도감 좌표");
    cellLabel(BookCoordMarkerX, BookCoordMarkerY, caption);
  }
  // 3. Gates the guides name.
  if (GuideNamesActive)
    for (const TQuestGateInfo& g : QuestGateList.Items())
      if (InRange(g.X, g.Y) && IsGuideName(g.Name)) cellLabel(g.X, g.Y, GuideLabel(g.Name));
  // 4. Ground items.
  for (const auto& item : items) {
    if (!InRange(item->X, item->Y)) continue;
    const int32_t px = item->PixelX, py = item->PixelY;
    std::string countdown;
    uint16_t colour = 0;
    // An item with a countdown shows its name and time without hover or show-all, and skips the
    // points test, so it cannot end the function.
    if (item->GetCountdownText(countdown, colour)) {
      screen.DrawCaption(px, py - 18, item->Name, white);
      screen.DrawCaption(px, py, countdown, colour);
      continue;
    }
    const bool hovered = item->Id == HoverItemId;
    if (hovered) screen.DrawCaption(px, py, item->Name, white);
    if (showAll) {
      if (!enoughPoints) return;
      screen.DrawCaption(px, py, item->Name, hovered ? HoverNameColor : white);
    }
  }
  // 5. The characters' names, titles and speech.
  TNamePassView view;
  view.CenterX = FCenterX;
  view.CenterY = FCenterY;
  view.SaleSign = SaleSignImage();
  view.ChallengeTargetId = CharListEntries.ChallengeTargetId();
  view.CertificationPoints = CharListEntries.CertificationPoints();
  // Read once for the pass, so that all titles in a frame share one animation step.
  view.TitleStep = TitleClockStep();
  chars.PaintNames(painter, view);
}
