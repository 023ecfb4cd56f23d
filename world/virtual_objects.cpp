/*
 * Keeps the hover areas in the order they were added and tests a pixel against them. Cells become
 * pixel rectangles once, at construction, so a hit test only compares numbers; where areas
 * overlap, the earliest added wins.
 */
#include "world/virtual_objects.h"

#include <algorithm>

#include "engine/client_state.h"
#include "platform/log.h"
#include "world/world_caps.h"

// Cell 10, 5 has its centre at pixel 336, 132. The clamp keeps the products within 32 bits: 65535
// * 32 is 2097120.
TVirtualObjectClass::TVirtualObjectClass(std::string_view name, uint8_t kind, int32_t id, int32_t x, int32_t y,
                                         int32_t widthTiles, int32_t heightTiles)
    : Id(id),
      Name(name),
      Kind(kind),
      X(x),
      Y(y),
      Width(std::clamp(widthTiles, 0, 65535) * 32),
      Height(std::clamp(heightTiles, 0, 65535) * 24),
      CenterX(x * 32 + 16),
      CenterY(y * 24 + 12) {}

bool TVirtualObjectClass::Contains(int32_t px, int32_t py) const {
  // With CenterX 336 and Width 32, left is 320 and px 321 .. 351 hit. A zero width or height
  // contains nothing.
  const int32_t left = CenterX - Width / 2, top = CenterY - Height / 2;
  return left < px && px < left + Width && top < py && py < top + Height;
}

void TVirtualObjectListClass::Add(std::string_view name, uint8_t kind, int32_t id, int32_t x, int32_t y,
                                  int32_t widthTiles, int32_t heightTiles) {
  // Tested before the cap, so repeating a known id on a full list logs nothing.
  if (FindObject(id)) return;
  if (FItems.size() >= size_t(world_caps::kMaxHoverAreas)) {
    // One line for each time the list fills up, not one per refused area.
    if (!FFullLogged) platform::LogToStderr("hover area list full: area " + std::to_string(id) + " and later ones are not kept");
    FFullLogged = true;
    return;
  }
  FItems.push_back(std::make_unique<TVirtualObjectClass>(name, kind, id, x, y, widthTiles, heightTiles));
}

void TVirtualObjectListClass::Delete(int32_t id) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [id](const auto& a) { return a->Id == id; });
  if (it == FItems.end()) return;
  FItems.erase(it);
  FFullLogged = false;
}

TVirtualObjectClass* TVirtualObjectListClass::FindObject(int32_t id) const {
  for (const auto& a : FItems)
    if (a->Id == id) return a.get();
  return nullptr;
}

int32_t TVirtualObjectListClass::HitTest(int32_t px, int32_t py) const {
  // Reset first, so a miss clears the hover left by an earlier call.
  HoverVirtualObjectId = 0;
  for (const auto& a : FItems)
    if (a->Contains(px, py)) {
      HoverVirtualObjectId = a->Id;
      break;
    }
  return HoverVirtualObjectId;
}
