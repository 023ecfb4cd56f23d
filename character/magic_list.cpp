/*
 * Holds martial arts in lists of a fixed number of slots and answers searches over them. SetMagic
 * is the way in for a record: it stores a copy, derives the training value and stats, then fires
 * OnChange. UpdateLevel finds a slot by Id, edits a copy and goes back through SetMagic, while
 * ClearMagic zeroes the slot and fires without calculating. Searches run in slot order and the
 * first match wins.
 */
#include "character/magic_list.h"

#include <algorithm>
#include <span>

#include "character/character_entries.h"
#include "character/magic_tables.h"
#include "engine/game_tick.h"
#include "platform/codepage.h"
#include "shell/art_clock.h"

TcHaveMagicClass* HaveMagicClass = nullptr;

namespace {

constexpr const char* kMoveNames[] = {"초상비", "귀귀보법", "도보비", "비상초", "궁신",
                                      "능공허도", "육지비행술", "무명보법", "낭인보법"};
constexpr const char* kBreathNames[] = {"무명심법", "낭인심법", "복식대법", "청명심법",
                                        "토납법", "벼락기공", "태극기공", "폭발호흡",
                                        "활인심법", "혼월일기공", "혼원일기공", "공력팽창술"};
constexpr const char* kProtectNames[] = {"무명강신", "낭인강신", "흑사강체", "철두공", "귀갑체",
                                         "금강불괴", "대철인", "이슬장막", "불멸체", "혈천마공",
                                         "북명신공", "일월신공", "자하신공", "강시공", "기갑체",
                                         "금결", "황토대력체", "회전원형막"};

// The literals are UTF-8 while record names are code-page bytes, so each literal is converted
// before the comparison, which must match exactly.
bool IsOneOf(const std::string& name, std::span<const char* const> utf8Names) {
  return std::any_of(utf8Names.begin(), utf8Names.end(),
                     [&](const char* n) { return name == platform::CpText(n); });
}

bool IsSpecialKind(int32_t kind) { return kind == 201 || (kind >= 213 && kind <= 216); }

template <class Pred>
std::string NamesWhere(const std::vector<TMagicRecord>& items, Pred pred) {
  std::string out;
  for (const TMagicRecord& r : items) {
    const std::string name = r.Name.Get();
    // Empty slots have no name and are passed over before pred sees them. Each name kept ends with
    // CR LF, the last one too; no match gives an empty text.
    if (name.empty() || !pred(r, name)) continue;
    out += name;
    out += "\r\n";
  }
  return out;
}

}  // namespace

// A negative count becomes an empty list; cast straight to size_t it would ask for a huge one.
TcMagicListClass::TcMagicListClass(int32_t count) : Items(size_t(count > 0 ? count : 0)) {}

TMagicRecord* TcMagicListClass::GetMagicPointer(int32_t slot) {
  return slot >= 0 && slot < Count() ? &Items[size_t(slot)] : nullptr;
}

void TcMagicListClass::Fire(int32_t slot) {
  if (OnChange) OnChange(slot, &Items[size_t(slot)]);
}

void TcMagicListClass::GetMagic(int32_t slot, TMagicRecord& out) const {
  // The output is written in either case: a slot out of range yields a zeroed record, not the
  // caller's old contents.
  out = slot >= 0 && slot < Count() ? Items[size_t(slot)] : ZeroFilled<TMagicRecord>();
}

void TcMagicListClass::SetMagic(int32_t slot, const TMagicRecord& record) {
  TMagicRecord* r = GetMagicPointer(slot);
  if (!r) return;
  *r = record;
  // Overwrites whatever TrainingValue the incoming record carried, and does so before
  // CalcMagicStats, so the calculation gets the new value. Without a MagicClass the record is
  // still stored and announced.
  r->TrainingValue = r->ExtraValueA;
  if (MagicClass) MagicClass->CalcMagicStats(r);
  Fire(slot);
}

void TcMagicListClass::ClearMagic(int32_t slot) {
  TMagicRecord* r = GetMagicPointer(slot);
  if (!r) return;
  *r = ZeroFilled<TMagicRecord>();
  Fire(slot);
}

bool TcMagicListClass::UpdateLevel(const TMagicRecord& update) {
  // Empty slots carry Id 0 too; an update never fills one.
  auto it = std::find_if(Items.begin(), Items.end(), [&](const TMagicRecord& r) {
    return r.Id == update.Id && r.Name.Length != 0;
  });
  if (it == Items.end()) return false;
  // Works on a copy, so the slot keeps its old level until SetMagic stores the new one and
  // recalculates. Three values come from the update; name, kind and the rest stay as held.
  TMagicRecord r = *it;
  r.Level = update.Level;
  r.ExtraValueA = update.ExtraValueA;
  r.Bonus[5] = update.Bonus[5];
  const std::string name = r.Name.Get();
  CallEntry(CharacterEntries.ShowEventString, name, 1);
  CallEntry(CharacterEntries.ShowEventString, name, 3);
  SetMagic(int32_t(it - Items.begin()), r);
  return true;
}

// An empty text matches the first slot without a name, so this can also find a free slot.
int32_t TcMagicListClass::IndexOfName(std::string_view text) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (Items[size_t(i)].Name.Get() == text) return i;
  return -1;
}

// An unknown name passes -1 on to GetMagicPointer, which turns it into null.
TMagicRecord* TcMagicListClass::FindByName(std::string_view text) { return GetMagicPointer(IndexOfName(text)); }

// Cleared slots have Kind 0, so asking for kind 0 can return an empty one.
int32_t TcMagicListClass::IndexOfKind(int32_t kind) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (Items[size_t(i)].Kind == kind) return i;
  return -1;
}

std::string TcMagicListClass::GetMoveMagicNames() const {
  return NamesWhere(Items, [](const TMagicRecord&, const std::string& n) { return IsOneOf(n, kMoveNames); });
}

std::string TcMagicListClass::GetBreathMagicNames() const {
  return NamesWhere(Items, [](const TMagicRecord&, const std::string& n) { return IsOneOf(n, kBreathNames); });
}

std::string TcMagicListClass::GetProtectMagicNames() const {
  return NamesWhere(Items, [](const TMagicRecord&, const std::string& n) { return IsOneOf(n, kProtectNames); });
}

std::string TcMagicListClass::GetSpecialMagicNames() const {
  return NamesWhere(Items, [](const TMagicRecord& r, const std::string&) { return IsSpecialKind(r.Kind); });
}

int32_t TcMagicListClass::FindReadyMoveMagic() const {
  // Widened to 64 bits before the offset is added, so the sum cannot wrap.
  const int64_t now = int64_t(GameTick / 100) + ArtClockOffset;
  for (int32_t i = 0; i < Count(); ++i) {
    const TMagicRecord& r = Items[size_t(i)];
    if (r.Kind != kMoveMagicKind) continue;
    // A ReadyTime of 0 counts as ready at once. Otherwise three more clock steps must pass: with
    // ReadyTime 500 the art is chosen from 503 on, not at 500.
    if (r.ReadyTime == 0 || now >= int64_t(r.ReadyTime) + 3) return i;
  }
  return -1;
}

// The search does not stop at the first list that knows the Id, so an art held in several lists is
// updated in each of them.
void TcHaveMagicClass::UpdateAll(const TMagicRecord& update) {
  for (TcMagicListClass* list : {&MagicList, &BasicList, &RiseList, &MysteryList, &BestList})
    list->UpdateLevel(update);
}
