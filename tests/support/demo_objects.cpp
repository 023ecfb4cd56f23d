/*
 * Turns two fixed tables, one of items and one of map objects, into the messages that place them,
 * and scripts what happens to them afterwards. PlacingBodies feeds the tables through the body
 * builders, and AppendGroundObjects sends the result before the totem's blows and the removal of
 * one potion. Pick-up requests are answered apart from that script: PickUpAnswer searches the same
 * item table and notes what was taken in a list its handler keeps. kPickedUpItemId ties the two
 * together, because the script removes that item itself.
 */
#include "tests/support/demo_objects.h"

#include "tests/support/object_art.h"

#include <algorithm>
#include <memory>

#include "platform/codepage.h"
#include "tests/support/demo_banners.h"

namespace demo_objects {

using test_server::Body;

// The name fills a fixed 21 bytes, a length byte and 20 for text, so x sits at 5 + 21 = 26 however
// short the name is.
std::string ShowItemBody(int32_t id, const std::string& name, uint16_t x, uint16_t y, uint16_t shape, uint8_t dye,
                         uint8_t kind) {
  return Body(kSmShowItem).Int(id).ShortStr(name, 20).Word(x).Word(y).Word(shape).Byte(dye).Byte(kind);
}

std::string HideItemBody(int32_t id) { return Body(kSmHideItem).Int(id); }

std::string ShowDynamicObjectBody(int32_t id, const std::string& name, uint16_t x, uint16_t y, uint16_t shape,
                                  uint8_t mode, uint16_t start, uint16_t end, const TCellOffsets& dx,
                                  const TCellOffsets& dy) {
  Body b(kSmShowDynamicObject);
  b.Int(id).ShortStr(name, 20).Word(x).Word(y).Word(shape).Byte(mode).Word(start).Word(end);
  // All ten dx bytes go before the ten dy bytes, not in pairs. The cast keeps the bit pattern, so
  // an offset of -1 travels as 0xFF.
  for (int8_t v : dx) b.Byte(uint8_t(v));
  for (int8_t v : dy) b.Byte(uint8_t(v));
  return b;
}

std::string HideDynamicObjectBody(int32_t id) { return Body(kSmHideDynamicObject).Int(id); }

std::string ChangeStateBody(int32_t id, uint8_t mode, uint16_t start, uint16_t end) {
  return Body(kSmChangeState).Int(id).Byte(mode).Word(start).Word(end);
}

std::string StructedBody(uint8_t messageId, int32_t id, uint8_t targetKind, uint8_t value) {
  return Body(messageId).Int(id).Byte(targetKind).Byte(value);
}

std::string ShowVirtualObjectBody(int32_t id, const std::string& name, uint16_t x, uint16_t y, uint16_t widthTiles,
                                  uint16_t heightTiles, uint8_t kind) {
  return Body(kSmShowVirtualObject).Int(id).ShortStr(name, 20).Word(x).Word(y).Word(widthTiles).Word(heightTiles).Byte(kind);
}

std::string HideVirtualObjectBody(int32_t id) { return Body(kSmHideVirtualObject).Int(id); }

// Ids must stay unique, since PickUpAnswer finds an item by its id. Rows of a kind other than 2,
// the crate and the scroll, cannot be picked up.
const std::vector<TDemoItem>& Items() {
  // Icons of item.zim (scene_art::ItemIcons): 0, 1 potions, 14 coins,
  // 20 the armour in green levels that the dye colours, 21 the crate,
  // 8 a scroll.
  static const std::vector<TDemoItem> items = {
      {7001, "Red Potion", 42, 59, 0, 0, 2},      {7002, "Blue Potion", 43, 59, 1, 0, 2},
      {7003, "Red Potion", 44, 61, 0, 0, 2},      {7004, "Coins", 49, 59, 14, 0, 2},
      {7005, "Coins", 50, 60, 14, 0, 2},          {7006, "Coins", 48, 62, 14, 0, 2},
      {7007, "Crimson Armour", 42, 61, 20, 12, 2}, {7008, "Azure Armour", 43, 62, 20, 14, 2},
      {7009, "Jade Armour", 50, 62, 20, 13, 2},   {7010, "Gold Armour", 51, 61, 20, 24, 2},
      {7011, "Supply Crate", 51, 58, 21, 0, 6},   {7012, "Old Scroll", 41, 60, 8, 0, 1},
  };
  return items;
}

// Empty offset lists are filled with ten zeros. The totem's first pair (1, 0) adds cell 53, 64 to
// its own cell 52, 64.
const std::vector<TDemoObject>& Objects() {
  static const std::vector<TDemoObject> objects = {
      {10015, "gate|village gate", 46, 56, uint16_t(object_art::kGateShape), 1, object_art::kGateFirst,
       object_art::kGateLast, {}, {}},
      // The totem stands on its cell and the one to its right.
      {kTotemId, "totem|Old Totem", 52, 64, uint16_t(object_art::kTotemShape), 1, object_art::kTotemFirst,
       object_art::kTotemLast, {1}, {0}},
      {10035, "banner|Banner", 40, 58, uint16_t(object_art::kBannerShape), 1, object_art::kBannerFirst,
       object_art::kBannerLast, {}, {}},
      {10045, "banner|Banner", 53, 58, uint16_t(object_art::kBannerShape), 1, object_art::kBannerFirst,
       object_art::kBannerLast, {}, {}},
  };
  return objects;
}

std::vector<std::string> PlacingBodies() {
  std::vector<std::string> out;
  for (const TDemoItem& i : Items()) out.push_back(ShowItemBody(i.Id, i.Name, i.X, i.Y, i.Shape, i.Dye, i.Kind));
  for (const TDemoObject& o : Objects())
    out.push_back(ShowDynamicObjectBody(o.Id, o.Name, o.X, o.Y, o.Shape, o.Mode, o.Start, o.End, o.Dx, o.Dy));
  out.push_back(ShowVirtualObjectBody(kWellAreaId, "well", kWellX, kWellY, 2, 2, 1));
  return out;
}

void AppendGroundObjects(test_server::Script& script) {
  for (const std::string& body : PlacingBodies()) script.Send(body);
  // The totem takes blows: each shows its bar for two seconds.
  uint8_t health = 100;
  // Five blows of 20 take the bar through 80, 60, 40, 20 and 0; a sixth would wrap the unsigned
  // byte. Blows 0, 2 and 4 use SM_STRUCTED, 1 and 3 SM_STRUCTED2.
  for (int blow = 0; blow < 5; ++blow) {
    script.Pause(2500);
    health = uint8_t(health - 20);
    script.Send(StructedBody(blow % 2 ? kSmStructed2 : kSmStructed, kTotemId, kTargetMapObject, health));
  }
  // Broken: its broken frames once, then it lies there.
  script.Send(ChangeStateBody(kTotemId, 0, object_art::kTotemBrokenFirst, object_art::kTotemBrokenLast));
  script.Pause(1500);
  // A demo player passing by picks up a potion.
  script.Send(HideItemBody(kPickedUpItemId));
}

std::vector<std::string> PickUpAnswer(const std::string& body, std::vector<int32_t>& taken) {
  // The length is tested first, which keeps every index below inside the body.
  if (body.size() != 9 || uint8_t(body[0]) != 6 || uint8_t(body[1]) != 3 || body[2] != 0 || body[7] != 0 ||
      body[8] != 0)
    return {};
  int32_t id = 0;
  // Little-endian: bytes 59 1B 00 00 give 0x1B59, item 7001. Without the uint8_t cast, a byte of
  // 0x80 or more could be sign-extended and spoil the higher bits.
  for (int i = 0; i < 4; ++i) id |= int32_t(uint8_t(body[size_t(3 + i)])) << (8 * i);
  // The script's own potion is refused even before the script hides it, and an item already taken
  // gets no second answer.
  if (id == kPickedUpItemId || std::find(taken.begin(), taken.end(), id) != taken.end()) return {};
  for (const TDemoItem& i : Items()) {
    if (i.Id != id || i.Kind != 2) continue;
    taken.push_back(id);
    return {HideItemBody(id),
            demo_banners::ChatMessageBody(0x7FE0, 0, platform::CpText("주웠습니다: ") + i.Name)};
  }
  return {};
}

void AddPickUpAnswers(test_server::Script& script) {
  // The handler outlives this call, so it holds the list through a shared pointer, and copies of
  // the handler see the same list. Each call here starts an empty one.
  auto taken = std::make_shared<std::vector<int32_t>>();
  script.Respond({6}, [taken](const std::string& body) { return PickUpAnswer(body, *taken); });
}

}  // namespace demo_objects
