// The client's copies of the item lists the server sends: the inventory,
// the quest-item bag, the wear and fashion pages of the own character and
// of a viewed player, the pouch and the two lists of a visited stall. Every
// write to one slot fires the list's change callback with that slot, so the
// one window bound to the list redraws the one label concerned.
//
// A slot is empty when its Name is empty; an empty slot is all zero bytes.
// Slot numbers outside the list are ignored by every operation.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "character/attrib_values.h"
#include "net/wire_records.h"

using TItemChangeEvent = std::function<void(int32_t slot, TItemRecord* record)>;

class TcItemListClass {
 public:
  // The least number of game ticks before the same name is asked again.
  static constexpr int32_t kItemTextRetryTicks = 500;

  explicit TcItemListClass(int32_t count);

  int32_t Count() const { return int32_t(Items.size()); }
  // The slot's record in place, or nullptr. Callers change fields through it
  // without a callback; the pointer is used at once, never kept across a
  // message.
  TItemRecord* GetItemPointer(int32_t slot);
  const TItemRecord* GetItemPointer(int32_t slot) const;
  // Copies the slot; outside the list the record is zero-filled.
  void GetItem(int32_t slot, TItemRecord& out) const;
  int32_t GetItemKind(int32_t slot) const;
  bool CanTrade(int32_t slot) const;
  bool CanDiscard(int32_t slot) const;
  bool CanPutInPouch(int32_t slot) const;

  // Stores the record; asks the server for its text when the item text
  // store has none for its name; then fires.
  void SetItem(int32_t slot, const TItemRecord& record);
  void ClearItem(int32_t slot);
  // Zero-fills every slot; fires nothing.
  void ClearAll();
  // Both numbers must be valid; fires for a, then b.
  void SwapItems(int32_t a, int32_t b);
  void SetItemCount(int32_t slot, int32_t n);
  void AddItemCount(int32_t slot, int32_t n);
  void SubItemCount(int32_t slot, int32_t n);
  void SetLockState(int32_t slot, uint8_t v);
  void SetDye(int32_t slot, uint8_t v);
  void SetAttachFlag(int32_t slot, uint8_t v);
  void SetBlueprintFlag(int32_t slot, uint8_t v);

  // First slot whose Name (ViewName) equals the text byte for byte, or -1.
  int32_t IndexOfName(std::string_view text) const;
  int32_t IndexOfViewName(std::string_view text) const;
  TItemRecord* FindItem(std::string_view text);
  int32_t CountSetItems(int32_t setId) const;
  // ViewName of every slot of that kind, in slot order, each + CR LF.
  std::string GetKind13ItemNames() const { return NamesOfKind(13); }
  std::string GetKind56ItemNames() const { return NamesOfKind(56); }
  std::string GetKind17ItemNames() const { return NamesOfKind(17); }

  // CM_ITEMTEXT for a name of 1 .. 32 bytes that was not asked within the
  // last kItemTextRetryTicks (the server may be slow to answer, and every
  // store of the same item would ask again).
  static void RequestItemText(std::string_view name);
  // Forgets when each name was asked (a new connection).
  static void ForgetItemTextRequests();

  TItemChangeEvent OnChange;

 private:
  void Fire(int32_t slot);
  std::string NamesOfKind(uint8_t kind) const;

  std::vector<TItemRecord> Items;
};

// The number of slots; 0 for no list.
int32_t GetItemListCount(const TcItemListClass* list);

// The wear and fashion pages (slots 0 .. 14 each) and, for a viewed player,
// the stat values (left zero in the own character's instance).
class TcWearitemClass {
 public:
  static constexpr int32_t kSlots = 15;
  TcWearitemClass() : WearList(kSlots), FashionList(kSlots) {}

  TcItemListClass WearList;
  TcItemListClass FashionList;
  TAttribValues Stats;
};

extern TcItemListClass* HaveItemClass;     // inventory, 60 slots
extern TcItemListClass* QuestItemClass;    // quest-item bag, 30 slots
extern TcWearitemClass* WearItemClass;     // own wear and fashion pages
extern TcWearitemClass* UserWearItemClass;  // the player being viewed
extern TcItemListClass* PouchItemClass;    // pouch, 80 slots
extern TcItemListClass* VisitBuyItems;     // visited stall, 12 slots each
extern TcItemListClass* VisitSellItems;

inline constexpr int32_t kHaveItemSlots = 60;
inline constexpr int32_t kQuestItemSlots = 30;
inline constexpr int32_t kPouchItemSlots = 80;
inline constexpr int32_t kVisitItemSlots = 12;

// Splits the text at every '^' (CR and LF at a line start are skipped),
// cuts each line into pieces that fit the width in the glyph font, and ends
// every piece with CR LF.
std::string WrapTextLines(std::string_view text, int32_t width);
