/*
 * Keeps ground items and characters in queues that push out their oldest record when full, and
 * tool uses in a log whose entries expire. The ToolLists functions pass map events on to the two
 * global lists and do nothing while a pointer is null. ToolClockMs supplies the log's default
 * times.
 */
#include "shell/automation_lists.h"

#include <algorithm>

#include "platform/clock.h"
#include "shell/shell_caps.h"

Twg_ItemList* wg_ItemList = nullptr;
Twg_objList* wg_objList = nullptr;

namespace {

std::string Cut(std::string_view text) { return std::string(text.substr(0, kToolTextBytes)); }

}  // namespace

int64_t ToolClockMs() {
  // The 32-bit counter's steps added up; a clock that steps back (a test
  // installing another) leaves the count where it is.
  static uint32_t last = platform::NowMs();
  // Starting at 2^32 instead of 0 keeps times shortly before the first call positive.
  static int64_t total = int64_t(1) << 32;
  const uint32_t now = platform::NowMs();
  const int32_t step = platform::WrappedDiff(now, last);
  // Moves even after a backward step, so that counting resumes from the new reading.
  last = now;
  if (step > 0) total += step;
  return total;
}

int64_t SecondsToHeldMs(int64_t seconds) {
  constexpr int64_t kHeld = std::numeric_limits<int32_t>::max();
  if (seconds <= 0) return 0;
  // Checked before multiplying, so the product cannot overflow: 2147483 s gives 2147483000 ms,
  // 2147484 s is held at 2147483647.
  if (seconds > kHeld / 1000) return kHeld;
  return std::min<int64_t>(seconds * 1000, kHeld);
}

void TListConsole::Add(std::string_view text, int64_t lifetimeMs, int64_t now) {
  entries_.push_back({Cut(text), now, now + lifetimeMs});
}

void TListConsole::Expire(int64_t now) {
  // Walks backwards, so an erase does not shift positions still to be visited. Lifetimes differ
  // per entry, so expired ones can sit anywhere.
  for (size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].Expires < now) entries_.erase(entries_.begin() + std::ptrdiff_t(i));
}

void Twg_ItemList::Add(std::string_view name, uint8_t kind, int32_t id, int32_t x, int32_t y, int32_t shape,
                       int32_t colour) {
  // Removing first moves a listed item to the newest end, and frees its place so that the limit
  // below does not push out another item for it.
  Remove(id);
  while (items_.size() >= kMaxToolGroundItems) items_.pop_front();
  items_.push_back({Cut(name), kind, id, x, y, shape, colour, kNeverStamp});
}

void Twg_ItemList::Remove(int32_t id) {
  auto it = std::find_if(items_.begin(), items_.end(), [id](const Twg_ItemData& d) { return d.Id == id; });
  if (it != items_.end()) items_.erase(it);
}

// The pointer leads into the deque; a later Add or Remove can invalidate it, so look the item up
// again instead of keeping it.
Twg_ItemData* Twg_ItemList::Find(int32_t id) {
  auto it = std::find_if(items_.begin(), items_.end(), [id](const Twg_ItemData& d) { return d.Id == id; });
  return it == items_.end() ? nullptr : &*it;
}

void Twg_objList::Add(std::string_view name, uint8_t kind, int32_t id) {
  // The first record stays, with its name, counts and place in the queue.
  if (Contains(id)) return;
  while (objs_.size() >= kMaxToolObjects) objs_.pop_front();
  objs_.push_back({std::string(name), kind, id, 0, 0});
}

void Twg_objList::Remove(int32_t id) {
  auto it = std::find_if(objs_.begin(), objs_.end(), [id](const Twgobjdata& d) { return d.Id == id; });
  if (it != objs_.end()) objs_.erase(it);
}

bool Twg_objList::Contains(int32_t id) const {
  return std::any_of(objs_.begin(), objs_.end(), [id](const Twgobjdata& d) { return d.Id == id; });
}

void ToolListsShowItem(std::string_view name, uint8_t kind, int32_t id, int32_t x, int32_t y, int32_t shape,
                       int32_t colour) {
  if (wg_ItemList) wg_ItemList->Add(name, kind, id, x, y, shape, colour);
}
void ToolListsHideItem(int32_t id) {
  if (wg_ItemList) wg_ItemList->Remove(id);
}
void ToolListsShowChar(std::string_view name, uint8_t race, int32_t id) {
  if (wg_objList) wg_objList->Add(name, race, id);
}
void ToolListsHideChar(int32_t id) {
  if (wg_objList) wg_objList->Remove(id);
}
void ToolListsClear() {
  if (wg_ItemList) wg_ItemList->Clear();
  if (wg_objList) wg_objList->Clear();
}
