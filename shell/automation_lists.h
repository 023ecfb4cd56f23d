// The automation tools' three small lists: the ground items and the
// characters seen on the current map (fed by the main dispatcher, emptied by
// each new map, read by the pick-up, the hunt and the monster book) and the
// tool log of recent uses, which limits how often items and arts are used.
//
// Times are monotonic 64-bit milliseconds (ToolClockMs): a change of the
// wall clock neither fires nor stalls a job, and nothing wraps.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <string_view>

// The platform clock widened to 64 bits (it wraps at 2^32 ms itself).
int64_t ToolClockMs();
// A stamp never set: long past, so a job runs at once the first time.
inline constexpr int64_t kNeverStamp = std::numeric_limits<int64_t>::min();
// More than `intervalMs` has passed since `stamp` at `now`.
constexpr bool PassedSince(int64_t stamp, int64_t now, int64_t intervalMs) {
  return stamp == kNeverStamp || now - stamp > intervalMs;
}
// Seconds of an edit as milliseconds, computed in 64 bits and held at the
// largest signed 32-bit count (the edits allow up to 100000000 s).
int64_t SecondsToHeldMs(int64_t seconds);

// Texts of the lists keep at most this many bytes.
inline constexpr size_t kToolTextBytes = 64;

class TListConsole {
 public:
  struct Entry {
    std::string Text;
    int64_t Created = 0;
    int64_t Expires = 0;
  };
  void Add(std::string_view text, int64_t lifetimeMs, int64_t now = ToolClockMs());
  int32_t Count() const { return int32_t(entries_.size()); }
  // Drops every entry whose expiry lies before `now`.
  void Expire(int64_t now = ToolClockMs());
  void Clear() { entries_.clear(); }
  const std::deque<Entry>& Entries() const { return entries_; }

 private:
  std::deque<Entry> entries_;
};

struct Twg_ItemData {
  std::string Name;
  uint8_t Kind = 0;  // only kind 2 is picked up
  int32_t Id = 0;
  int32_t X = 0, Y = 0;  // tile
  int32_t Shape = 0;
  int32_t Colour = 0;
  int64_t LastPickRequest = kNeverStamp;
};

class Twg_ItemList {
 public:
  // A listed id takes the new fields (and a fresh request stamp); past
  // kMaxToolGroundItems the oldest record goes.
  void Add(std::string_view name, uint8_t kind, int32_t id, int32_t x, int32_t y, int32_t shape, int32_t colour);
  void Remove(int32_t id);
  void Clear() { items_.clear(); }
  int32_t Count() const { return int32_t(items_.size()); }
  Twg_ItemData* Find(int32_t id);
  // Oldest first; the pick-up walks it from the end.
  std::deque<Twg_ItemData>& Items() { return items_; }
  const std::deque<Twg_ItemData>& Items() const { return items_; }

 private:
  std::deque<Twg_ItemData> items_;
};

struct Twgobjdata {
  std::string Name;
  uint8_t Kind = 0;  // race: 1 player, 3 monster, 4 NPC
  int32_t Id = 0;
  int32_t Count1 = 0, Count2 = 0;
};

class Twg_objList {
 public:
  // Not added again when the id is listed; past kMaxToolObjects the oldest
  // record goes.
  void Add(std::string_view name, uint8_t kind, int32_t id);
  void Remove(int32_t id);
  void Clear() { objs_.clear(); }
  int32_t Count() const { return int32_t(objs_.size()); }
  bool Contains(int32_t id) const;
  std::deque<Twgobjdata>& Items() { return objs_; }
  const std::deque<Twgobjdata>& Items() const { return objs_; }

 private:
  std::deque<Twgobjdata> objs_;
};

// Made by the tools window's creation, freed by its destroy; null before
// and after (every reader checks).
extern Twg_ItemList* wg_ItemList;
extern Twg_objList* wg_objList;

// The dispatcher's feeding of the two lists, safe while they do not exist.
// SM_SHOWITEM's fields for the items; the characters by race.
void ToolListsShowItem(std::string_view name, uint8_t kind, int32_t id, int32_t x, int32_t y, int32_t shape,
                       int32_t colour);
void ToolListsHideItem(int32_t id);
void ToolListsShowChar(std::string_view name, uint8_t race, int32_t id);
void ToolListsHideChar(int32_t id);
// A new map empties both.
void ToolListsClear();
