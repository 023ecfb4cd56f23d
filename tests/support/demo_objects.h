// The things the demo world lays on its map besides characters: a dozen
// items on the start square, the village gate arch, a destructible totem
// and two banners, and a hover area over the well; and the server messages
// that place, change and remove them, each built byte-exact as the client
// reads it (offsets from the id byte; u16 little-endian; string[20] a length
// byte and 20 bytes).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_server.h"

namespace demo_objects {

// SM_SHOWITEM: [28][i32 id +1][string[20] name +5][u16 x +26][u16 y +28]
// [u16 shape +30][byte dye +32][byte kind +33]. SM_HIDEITEM: [30][i32 id].
inline constexpr uint8_t kSmShowItem = 28, kSmHideItem = 30;
std::string ShowItemBody(int32_t id, const std::string& name, uint16_t x, uint16_t y, uint16_t shape, uint8_t dye,
                         uint8_t kind);
std::string HideItemBody(int32_t id);

// SM_SHOWDYNAMICOBJECT: [47][i32 id +1][string[20] name +5][u16 x +26]
// [u16 y +28][u16 shape +30][byte mode +32][u16 start +33][u16 end +35]
// [10 x i8 dx +37][10 x i8 dy +47]. SM_HIDEDYNAMICOBJECT: [48][i32 id].
// SM_CHANGESTATE: [49][i32 id +1][byte mode +5][u16 start +6][u16 end +8].
inline constexpr uint8_t kSmShowDynamicObject = 47, kSmHideDynamicObject = 48, kSmChangeState = 49;
using TCellOffsets = std::array<int8_t, 10>;
std::string ShowDynamicObjectBody(int32_t id, const std::string& name, uint16_t x, uint16_t y, uint16_t shape,
                                  uint8_t mode, uint16_t start, uint16_t end, const TCellOffsets& dx,
                                  const TCellOffsets& dy);
std::string HideDynamicObjectBody(int32_t id);
std::string ChangeStateBody(int32_t id, uint8_t mode, uint16_t start, uint16_t end);

// SM_STRUCTED (27) and SM_STRUCTED2 (116): [id][i32 target id +1]
// [byte target kind +5][byte value +6]; kind 5 is a map object.
inline constexpr uint8_t kSmStructed = 27, kSmStructed2 = 116;
inline constexpr uint8_t kTargetMapObject = 5;
std::string StructedBody(uint8_t messageId, int32_t id, uint8_t targetKind, uint8_t value);

// SM_SHOWVIRTUALOBJECT: [104][i32 id +1][string[20] name +5][u16 x +26]
// [u16 y +28][u16 width in tiles +30][u16 height in tiles +32][byte kind +34].
// SM_HIDEVIRTUALOBJECT: [105][i32 id].
inline constexpr uint8_t kSmShowVirtualObject = 104, kSmHideVirtualObject = 105;
std::string ShowVirtualObjectBody(int32_t id, const std::string& name, uint16_t x, uint16_t y, uint16_t widthTiles,
                                  uint16_t heightTiles, uint8_t kind);
std::string HideVirtualObjectBody(int32_t id);

// ---- The demo world's things --------------------------------------------
struct TDemoItem {
  int32_t Id;
  const char* Name;
  uint16_t X, Y, Shape;
  uint8_t Dye, Kind;
};
// Dyed armour, potions, coins, a blocking crate (kind 6) and a kind-1 item
// the scene lists but does not draw, all on the start square.
const std::vector<TDemoItem>& Items();
// The item a demo player picks up a while after the items arrive.
inline constexpr int32_t kPickedUpItemId = 7003;
// The answer to a pick-up request (CM_CLICK [6][3 play area][0][i32 id][u16
// 0]) for a kind-2 demo item still on the ground: its SM_HIDEITEM and a
// chat line naming it. Anything else gets no answer.
std::vector<std::string> PickUpAnswer(const std::string& body, std::vector<int32_t>& taken);
// From here on, every pick-up request is answered so.
void AddPickUpAnswers(test_server::Script& script);

struct TDemoObject {
  int32_t Id;  // ends in the scene-object digit: (id - 10000) mod 10 = 5
  const char* Name;
  uint16_t X, Y, Shape;
  uint8_t Mode;
  uint16_t Start, End;
  TCellOffsets Dx, Dy;
};
// The village gate (looping), the totem (looping until it breaks) and two
// banners.
const std::vector<TDemoObject>& Objects();
inline constexpr int32_t kTotemId = 10025;

// The hover area over the well.
inline constexpr int32_t kWellAreaId = 501;
inline constexpr uint16_t kWellX = 46, kWellY = 47;

// Every placing message in the order the server sends them: the items, the
// objects, the hover area.
std::vector<std::string> PlacingBodies();

// The placing messages, then the totem's fight: its bar falling blow by
// blow a couple of seconds apart, then it breaks (its broken frames played
// once); and a demo player picks up a potion.
void AppendGroundObjects(test_server::Script& script);

}  // namespace demo_objects
