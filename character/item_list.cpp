/*
 * Keeps fixed-length lists of item records, tells a listener about changes to a slot, and asks the
 * server for item texts the client does not have. A record enters through SetItem, which stores
 * it, may request its text and fires OnChange last, so the listener finds the new record in place.
 * Changes to a single field go through ChangeSlot, which follows the same order. The times of text
 * requests sit in one table shared by the lists, so a name asked for by one list is not soon asked
 * for again by another. WrapTextLines stands apart and cuts text into lines that fit a width.
 */
#include "character/item_list.h"

#include <unordered_map>

#include "character/item_text.h"
#include "engine/game_tick.h"
#include "engine/kw_font.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/clock.h"
#include "platform/codepage.h"

TcItemListClass* HaveItemClass = nullptr;
TcItemListClass* QuestItemClass = nullptr;
TcWearitemClass* WearItemClass = nullptr;
TcWearitemClass* UserWearItemClass = nullptr;
TcItemListClass* PouchItemClass = nullptr;
TcItemListClass* VisitBuyItems = nullptr;
TcItemListClass* VisitSellItems = nullptr;

namespace {

// When each name was last asked for. Entries older than the retry time are
// dropped whenever the table grows past this many names.
constexpr size_t kRequestTableTrim = 1024;
std::unordered_map<std::string, int32_t>& RequestTicks() {
  static std::unordered_map<std::string, int32_t> ticks;
  return ticks;
}

// The age is a wrapped difference, so it stays right when the tick counter overflows. A name asked
// for at tick 1000 is still recent at 1499 and may be asked for again at 1500.
bool AskedRecently(const std::string& name, int32_t now) {
  auto& ticks = RequestTicks();
  auto it = ticks.find(name);
  return it != ticks.end() &&
         platform::WrappedDiff(uint32_t(now), uint32_t(it->second)) < TcItemListClass::kItemTextRetryTicks;
}

void NoteAsked(const std::string& name, int32_t now) {
  auto& ticks = RequestTicks();
  // Only expired entries are dropped, so names asked for within the retry time can hold the table
  // above the trim size.
  if (ticks.size() >= kRequestTableTrim) {
    std::erase_if(ticks, [now](const auto& e) {
      return platform::WrappedDiff(uint32_t(now), uint32_t(e.second)) >= TcItemListClass::kItemTextRetryTicks;
    });
  }
  ticks[name] = now;
}

// With no text store no name counts as known, and only the retry time then limits the requests
// made by SetItem.
bool ItemTextKnown(const std::string& name) { return ItemTextClass && ItemTextClass->Find(name); }

}  // namespace

TcItemListClass::TcItemListClass(int32_t count) : Items(size_t(count > 0 ? count : 0)) {}

int32_t GetItemListCount(const TcItemListClass* list) { return list ? list->Count() : 0; }

TItemRecord* TcItemListClass::GetItemPointer(int32_t slot) {
  return slot >= 0 && slot < Count() ? &Items[size_t(slot)] : nullptr;
}

const TItemRecord* TcItemListClass::GetItemPointer(int32_t slot) const {
  return slot >= 0 && slot < Count() ? &Items[size_t(slot)] : nullptr;
}

// Does not check the slot itself; callers must have validated it through GetItemPointer.
void TcItemListClass::Fire(int32_t slot) {
  if (OnChange) OnChange(slot, &Items[size_t(slot)]);
}

void TcItemListClass::GetItem(int32_t slot, TItemRecord& out) const {
  const TItemRecord* r = GetItemPointer(slot);
  out = r ? *r : ZeroFilled<TItemRecord>();
}

int32_t TcItemListClass::GetItemKind(int32_t slot) const {
  const TItemRecord* r = GetItemPointer(slot);
  return r ? r->Kind : 0;
}

// Outside the list the answer is false, but an empty slot is all zeros and answers true. A caller
// that needs an item there must check the name as well. CanDiscard and CanPutInPouch behave the
// same way.
bool TcItemListClass::CanTrade(int32_t slot) const {
  const TItemRecord* r = GetItemPointer(slot);
  return r && r->NoTrade == 0;
}

bool TcItemListClass::CanDiscard(int32_t slot) const {
  const TItemRecord* r = GetItemPointer(slot);
  return r && r->NoDiscard == 0;
}

bool TcItemListClass::CanPutInPouch(int32_t slot) const {
  const TItemRecord* r = GetItemPointer(slot);
  return r && r->NoPouch == 0;
}

void TcItemListClass::SetItem(int32_t slot, const TItemRecord& record) {
  TItemRecord* r = GetItemPointer(slot);
  if (!r) return;
  *r = record;
  const std::string name = r->Name.Get();
  if (!name.empty() && !ItemTextKnown(name)) RequestItemText(name);
  Fire(slot);
}

void TcItemListClass::ClearItem(int32_t slot) {
  TItemRecord* r = GetItemPointer(slot);
  if (!r) return;
  *r = ZeroFilled<TItemRecord>();
  Fire(slot);
}

// Because no callback runs, a window showing this list has to be refreshed by whoever calls this.
void TcItemListClass::ClearAll() {
  for (TItemRecord& r : Items) r = ZeroFilled<TItemRecord>();
}

void TcItemListClass::SwapItems(int32_t a, int32_t b) {
  TItemRecord* ra = GetItemPointer(a);
  TItemRecord* rb = GetItemPointer(b);
  if (!ra || !rb) return;
  // Both slots hold their final records before either callback runs, so a listener never sees a
  // half-done swap.
  std::swap(*ra, *rb);
  Fire(a);
  Fire(b);
}

namespace {
// Changes one field of a slot, then fires; nothing outside the list.
template <class F>
void ChangeSlot(TcItemListClass& list, int32_t slot, F change, const TItemChangeEvent& onChange) {
  // A free function cannot reach the private Fire, so the callback is passed in beside the list.
  TItemRecord* r = list.GetItemPointer(slot);
  if (!r) return;
  change(*r);
  if (onChange) onChange(slot, r);
}
// Counts wrap like the 32-bit values they are.
int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
}  // namespace

void TcItemListClass::SetItemCount(int32_t slot, int32_t n) {
  ChangeSlot(*this, slot, [n](TItemRecord& r) { r.Count = n; }, OnChange);
}
void TcItemListClass::AddItemCount(int32_t slot, int32_t n) {
  ChangeSlot(*this, slot, [n](TItemRecord& r) { r.Count = WrapAdd(r.Count, n); }, OnChange);
}
// Nothing is clamped and the slot is not emptied: taking 5 from a count of 3 leaves -2, and a
// count of 0 keeps the record.
void TcItemListClass::SubItemCount(int32_t slot, int32_t n) {
  ChangeSlot(*this, slot, [n](TItemRecord& r) { r.Count = int32_t(uint32_t(r.Count) - uint32_t(n)); }, OnChange);
}
void TcItemListClass::SetLockState(int32_t slot, uint8_t v) {
  ChangeSlot(*this, slot, [v](TItemRecord& r) { r.Lock = v; }, OnChange);
}
void TcItemListClass::SetDye(int32_t slot, uint8_t v) {
  ChangeSlot(*this, slot, [v](TItemRecord& r) { r.Colour = v; }, OnChange);
}
void TcItemListClass::SetAttachFlag(int32_t slot, uint8_t v) {
  ChangeSlot(*this, slot, [v](TItemRecord& r) { r.CanAddAttribute = v; }, OnChange);
}
void TcItemListClass::SetBlueprintFlag(int32_t slot, uint8_t v) {
  ChangeSlot(*this, slot, [v](TItemRecord& r) { r.IsBlueprint = v; }, OnChange);
}

// Empty slots have an empty Name, so searching for an empty text finds the first free slot.
int32_t TcItemListClass::IndexOfName(std::string_view text) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (Items[size_t(i)].Name.Get() == text) return i;
  return -1;
}

int32_t TcItemListClass::IndexOfViewName(std::string_view text) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (Items[size_t(i)].ViewName.Get() == text) return i;
  return -1;
}

// A name that is not found becomes slot -1, which GetItemPointer turns into nullptr.
TItemRecord* TcItemListClass::FindItem(std::string_view text) { return GetItemPointer(IndexOfName(text)); }

// Empty slots have set number 0 and would be counted for it, so ask only for numbers above 0.
int32_t TcItemListClass::CountSetItems(int32_t setId) const {
  int32_t n = 0;
  for (const TItemRecord& r : Items) n += r.SetId == setId;
  return n;
}

std::string TcItemListClass::NamesOfKind(uint8_t kind) const {
  std::string out;
  for (const TItemRecord& r : Items) {
    if (r.Kind != kind) continue;
    out += r.ViewName.Get();
    out += "\r\n";
  }
  return out;
}

void TcItemListClass::RequestItemText(std::string_view name) {
  if (name.empty() || name.size() > 32 || !FrmLogOn) return;
  const std::string key(name);
  const int32_t now = GameTick;
  if (AskedRecently(key, now)) return;
  static TNetMessage msg;  // only the first Size bytes are sent
  // The message object is reused between calls, so its length must be reset before bytes are
  // added.
  msg.Size = 0;
  MsgAddByte(msg, CM_ITEMTEXT);
  MsgAddString(msg, name);
  // The time is noted only after a successful send, so a failed request can be repeated at once.
  if (FrmLogOn->SendData(msg)) NoteAsked(key, now);
}

void TcItemListClass::ForgetItemTextRequests() { RequestTicks().clear(); }

// Each '^' ends a line even when nothing stands before it: "a^^b" gives "a", an empty line and
// "b", and "a^" ends with an empty line.
std::string WrapTextLines(std::string_view text, int32_t width) {
  std::string out;
  size_t start = 0;
  while (true) {
    const size_t caret = text.find('^', start);
    std::string_view piece = text.substr(start, caret == std::string_view::npos ? text.npos : caret - start);
    while (!piece.empty() && (piece[0] == '\r' || piece[0] == '\n')) piece.remove_prefix(1);
    std::string line(piece), head;
    do {
      CutTextByWidth(line, width, head);
      if (head.empty() && !line.empty()) {
        // Nothing fits (a character wider than the width, or no width):
        // one character to a piece, so the loop always moves on.
        const size_t n = width > 0 ? platform::CharLenAt(line, 0) : line.size();
        // The length comes from CharLenAt so that a multi-byte character is not split. With no
        // width, the whole rest of the line becomes one piece.
        head = line.substr(0, n);
        line.erase(0, n);
      }
      out += head;
      out += "\r\n";
    } while (!line.empty());
    if (caret == std::string_view::npos) break;
    start = caret + 1;
  }
  return out;
}
