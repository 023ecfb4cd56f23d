// The player's martial arts: five lists of TMagicRecord slots in one object.
// Every stored record gets its effective values worked out by the level
// tables (MagicClass) before the list's change callback fires.
//
// A slot is empty when its Name is empty. Slot numbers outside the list are
// ignored by every operation.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "net/wire_records.h"

using TMagicChangeEvent = std::function<void(int32_t slot, TMagicRecord* record)>;

// Kind of the stepping arts.
inline constexpr int32_t kMoveMagicKind = 7;

class TcMagicListClass {
 public:
  explicit TcMagicListClass(int32_t count);

  int32_t Count() const { return int32_t(Items.size()); }
  // Copies the slot; outside the list the record is zero-filled.
  void GetMagic(int32_t slot, TMagicRecord& out) const;
  // The slot in place, or nullptr; used at once, never kept.
  TMagicRecord* GetMagicPointer(int32_t slot);
  // Stores the record, takes its training value from the level's companion
  // value (the wire carries none of its own), works out its effective
  // values, then fires.
  void SetMagic(int32_t slot, const TMagicRecord& record);
  void ClearMagic(int32_t slot);
  // A level update (only Id, Level, ExtraValueA and Bonus[5] of the record
  // count): the first filled slot with that Id takes them, its name is shown
  // as an event, and it is stored again. False when no slot matched.
  bool UpdateLevel(const TMagicRecord& update);

  int32_t IndexOfName(std::string_view text) const;
  TMagicRecord* FindByName(std::string_view text);
  int32_t IndexOfKind(int32_t kind) const;
  // Names in slot order, each + CR LF.
  std::string GetMoveMagicNames() const;
  std::string GetBreathMagicNames() const;
  std::string GetProtectMagicNames() const;
  std::string GetSpecialMagicNames() const;  // kinds 201, 213 .. 216
  // The first stepping art that is ready on the server's clock
  // (GameTick div 100 + ArtClockOffset): never used, or three seconds past
  // its ready time. -1 when none.
  int32_t FindReadyMoveMagic() const;

  TMagicChangeEvent OnChange;

 private:
  void Fire(int32_t slot);
  std::vector<TMagicRecord> Items;
};

class TcHaveMagicClass {
 public:
  TcHaveMagicClass()
      : MagicList(kMagicSlots), BasicList(kBasicSlots), RiseList(kMagicSlots), MysteryList(kMagicSlots),
        BestList(kMagicSlots) {}

  static constexpr int32_t kMagicSlots = 30;
  static constexpr int32_t kBasicSlots = 20;

  // The level update on each list, MagicList to BestList.
  void UpdateAll(const TMagicRecord& update);

  TcMagicListClass MagicList;    // page type 2, window code 5
  TcMagicListClass BasicList;    // page type 3, window code 4
  TcMagicListClass RiseList;     // page type 4, window code 47
  TcMagicListClass MysteryList;  // page type 5, window code 48
  TcMagicListClass BestList;     // page type 6, window code 49
};

extern TcHaveMagicClass* HaveMagicClass;
