// What the eight F5-F12 keys and the eight shortcut slots of the bottom bar
// are bound to (an inventory slot or a martial-art slot of one of the five
// pages), and the one-byte key code the server and the hovered-slot global
// use for a bindable slot.
//
// Page types: 1 inventory (bag slots 0 .. 59), 2 MagicList, 3 BasicList,
// 4 RiseList, 5 MysteryList, 6 BestList.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#pragma pack(push, 1)
struct TKeySlot {
  uint8_t Bound;     // 0 or 1
  uint8_t ListKind;  // kept, never read
  uint8_t PageType;
  int32_t Index;
};
#pragma pack(pop)
static_assert(sizeof(TKeySlot) == 7);

inline constexpr uint8_t kUnboundKeyCode = 255;

// The two inventory rows of the code space: 60 .. 89 bag slots 0 .. 29,
// 180 .. 209 bag slots 30 .. 59. -1 for any other code.
int32_t BagSlotFromKeyCode(int32_t code);
// 60 + slot for 0 .. 29, 150 + slot for 30 .. 59, 255 otherwise.
uint8_t KeyCodeFromBagSlot(int32_t slot);
// The page type and index a code names; false for 210 .. 255 (no slot) and
// anything outside a byte.
bool DecodeKeyCode(int32_t code, uint8_t& pageType, int32_t& index);
// The code of a binding; 255 for an unbound slot.
uint8_t EncodeKeySlot(const TKeySlot& slot);

using TKeyChangeEvent = std::function<void(int32_t slot, TKeySlot* key)>;

class TKeyClass {
 public:
  static constexpr int32_t kSlots = 8;

  TKeyClass() = default;

  void ClearAll();
  void ClearKey(int32_t slot);
  // Fires twice: unbound with the old page and index, then bound anew.
  void SetKey(int32_t slot, uint8_t listKind, uint8_t pageType, int32_t index);
  TKeySlot* GetKey(int32_t slot);
  void UpdateKeysFor(uint8_t pageType, int32_t index);
  void ClearKeysFor(uint8_t pageType, int32_t index);

  TKeyChangeEvent OnChange;

 private:
  void Fire(int32_t slot);
  std::array<TKeySlot, kSlots> FSlots{};
};

extern TKeyClass* FKeyClass;          // F5 .. F12
extern TKeyClass* ShortcutKeyClass;  // the bottom bar's slots, left to right
