/*
 * Converts between one-byte key codes and pairs of page type and index, and holds the bindings of
 * a row of eight slots. Changes made through TKeyClass end in Fire, which passes OnChange a
 * pointer to the stored slot itself, so a listener sees its state at that moment. The methods that
 * act on a page and index scan the row and reuse SetKey or ClearKey for each match.
 */
#include "character/key_table.h"

TKeyClass* FKeyClass = nullptr;
TKeyClass* ShortcutKeyClass = nullptr;

int32_t BagSlotFromKeyCode(int32_t code) {
  if (code >= 60 && code <= 89) return code - 60;
  // The second row continues the slot count at 30, hence 150 rather than 180: code 180 gives slot
  // 30 and 209 gives 59.
  if (code >= 180 && code <= 209) return code - 150;
  return -1;
}

uint8_t KeyCodeFromBagSlot(int32_t slot) {
  if (slot >= 0 && slot <= 29) return uint8_t(60 + slot);
  if (slot >= 30 && slot <= 59) return uint8_t(150 + slot);
  return kUnboundKeyCode;
}

bool DecodeKeyCode(int32_t code, uint8_t& pageType, int32_t& index) {
  struct Range {
    int32_t first, last;
    uint8_t page;
  };
  // The inventory rows go through BagSlotFromKeyCode.
  static constexpr Range kRanges[] = {{0, 29, 3}, {30, 59, 2}, {90, 119, 4}, {120, 149, 5}, {150, 179, 6}};
  for (const Range& r : kRanges) {
    if (code >= r.first && code <= r.last) {
      pageType = r.page;
      index = code - r.first;
      return true;
    }
  }
  const int32_t bag = BagSlotFromKeyCode(code);
  // On failure both output arguments keep what the caller had in them.
  if (bag < 0) return false;
  pageType = 1;
  index = bag;
  return true;
}

uint8_t EncodeKeySlot(const TKeySlot& slot) {
  if (!slot.Bound) return kUnboundKeyCode;
  const uint32_t index = uint32_t(slot.Index);
  switch (slot.PageType) {
    case 1: return KeyCodeFromBagSlot(slot.Index);
    case 2: return uint8_t(index + 30);
    case 3: return uint8_t(index);
    case 4: return uint8_t(index + 90);
    case 5: return uint8_t(index + 120);
    case 6: return uint8_t(index + 150);
    default: return kUnboundKeyCode;
  }
}

void TKeyClass::Fire(int32_t slot) {
  if (OnChange) OnChange(slot, &FSlots[size_t(slot)]);
}

void TKeyClass::ClearAll() {
  // The whole row is emptied before the first event, so a listener that looks at other slots finds
  // none still bound.
  FSlots.fill(TKeySlot{});
  for (int32_t i = 0; i < kSlots; ++i) Fire(i);
}

TKeySlot* TKeyClass::GetKey(int32_t slot) {
  return slot >= 0 && slot < kSlots ? &FSlots[size_t(slot)] : nullptr;
}

void TKeyClass::ClearKey(int32_t slot) {
  TKeySlot* k = GetKey(slot);
  if (!k) return;
  // Only the flag is dropped; page type and index stay readable for the listener that has to undo
  // the old binding.
  k->Bound = 0;
  Fire(slot);
}

void TKeyClass::SetKey(int32_t slot, uint8_t listKind, uint8_t pageType, int32_t index) {
  TKeySlot* k = GetKey(slot);
  if (!k) return;
  k->Bound = 0;
  Fire(slot);
  k->Bound = 1;
  k->ListKind = listKind;
  k->PageType = pageType;
  k->Index = index;
  Fire(slot);
}

void TKeyClass::UpdateKeysFor(uint8_t pageType, int32_t index) {
  for (int32_t i = 0; i < kSlots; ++i) {
    const TKeySlot k = FSlots[size_t(i)];
    // Rebinding a slot to what it already holds leaves its contents as they were; the point is the
    // pair of events, which lets listeners refresh.
    if (k.Bound && k.PageType == pageType && k.Index == index) SetKey(i, k.ListKind, k.PageType, k.Index);
  }
}

void TKeyClass::ClearKeysFor(uint8_t pageType, int32_t index) {
  for (int32_t i = 0; i < kSlots; ++i) {
    const TKeySlot& k = FSlots[size_t(i)];
    if (k.Bound && k.PageType == pageType && k.Index == index) ClearKey(i);
  }
}
