/*
 * Plays the server's half of the pouch and the workshop for a test script. Each client message
 * goes to Answer, which picks a handler by the id in the first byte and returns the bodies to send
 * back; an empty list means no reply. The handlers share one bag and one pouch, both indexed by
 * slot number, so a move or an upgrade is seen by later messages. A record with an empty name is
 * an empty slot throughout.
 */
#include "tests/support/demo_workshop.h"

#include <memory>

#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "tests/support/scene_art.h"
#include "tests/support/wire_record_writer.h"

namespace demo_workshop {

namespace {

using test_server::Body;

// Reads a little-endian i32 from the top byte down: bytes 10 27 00 00 give 0x2710, or 10000. The
// uint8_t cast keeps a byte of 0x80 or more from sign-extending over the others. Nothing is
// checked here: Move first insists on 14 bytes, which covers its last read at 10 to 13.
int32_t Int(const std::string& body, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(body[at + size_t(i)]);
  return int32_t(v);
}

TItemRecord Stored(const std::string& name, uint8_t kind, scene_art::ItemIconKind icon, int variant, int32_t count) {
  TItemRecord r = ZeroFilled<TItemRecord>();
  r.Name.Set(platform::CpText(name));
  r.ViewName.Set(platform::CpText(name));
  r.Kind = kind;
  r.Count = count;
  r.Shape = uint16_t(scene_art::ItemIconShape(icon, variant));
  return r;
}

std::string ItemBytes(const TItemRecord& r) {
  auto m = std::make_unique<TNetMessage>();  // large; the rules run on the server's thread
  wire_fixture::WriteItem(*m, r);
  return std::string(reinterpret_cast<const char*>(m->Data), m->Size);
}

}  // namespace

const std::vector<demo_character::SlotItem>& PouchItems() {
  using K = scene_art::ItemIconKind;
  static const std::vector<demo_character::SlotItem> items = [] {
    std::vector<demo_character::SlotItem> v = {
        {0, Stored("청동검", 6, K::Weapon, 3, 1)},   {1, Stored("가죽갑옷", 2, K::Robe, 4, 1)},
        {2, Stored("약초", 1, K::Herb, 1, 30)},      {9, Stored("은반지", 9, K::Ring, 2, 1)},
        {12, Stored("비단모자", 3, K::Hat, 5, 1)},    {23, Stored("짚신", 4, K::Shoes, 6, 1)},
        {31, Stored("감정단", 4, K::Gem, 0, 5)},      {38, Stored("무공비급", 60, K::Book, 1, 1)},
        {44, Stored("환약", 1, K::Potion, 7, 12)},    {55, Stored("철검", 6, K::Weapon, 9, 1)},
        {67, Stored("호박반지", 9, K::Ring, 8, 1)},   {79, Stored("인삼", 1, K::Herb, 4, 3)},
    };
    // These are positions in the list, not slots: v[9] is the weapon in slot 55.
    v[0].record.Grade = 2;
    v[0].record.GradeKind = 10;
    v[0].record.HasMaxProcessing = 1;
    v[9].record.Lock = 1;
    return v;
  }();
  return items;
}

const std::string& PouchCommand() { return platform::CpText("@개인쌈지"); }
const std::string& WorkshopCommand() { return platform::CpText("@가공창"); }

std::vector<std::string> OpenPouchBodies(const std::vector<TItemRecord>& pouch) {
  std::vector<std::string> out;
  out.push_back(Body(SM_SHOWSPECIALWINDOW).Byte(7).Int(0).Int(0).Int(0).ShortStr(platform::CpText("개인쌈지"), 20));
  // Empty slots are sent too, as a null record, so `pouch` must hold at least kPouchSlots records.
  for (int32_t i = 0; i < kPouchSlots; ++i) {
    const TItemRecord& r = pouch[size_t(i)];
    out.push_back(demo_character::LogItemBody(i, r.Name.Length ? &r : nullptr));
  }
  return out;
}

std::string OpenWorkshopBody() {
  return Body(SM_SHOWSPECIALWINDOW)
      .Byte(40)
      .Int(0)
      .Int(0)
      .Int(0)
      .ShortStr(platform::CpText("대장장이"), 20)
      .WordStr(platform::CpText("무엇을 가공하겠나? 물건을 칸에 올려놓게. 감정단을 올리면 보석을 박아주지."));
}

// Both lists get their full size first, because the items are then placed by slot number; the
// slots left over stay zero-filled, which reads as empty.
WorkshopRules::WorkshopRules()
    : bag_(demo_character::ItemRules::kBagSlots, ZeroFilled<TItemRecord>()),
      pouch_(kPouchSlots, ZeroFilled<TItemRecord>()) {
  for (const demo_character::SlotItem& it : demo_character::Demo().bag) bag_[size_t(it.slot)] = it.record;
  for (const demo_character::SlotItem& it : PouchItems()) pouch_[size_t(it.slot)] = it.record;
}

std::vector<std::string> WorkshopRules::Answer(const std::string& body) {
  if (body.empty()) return {};
  switch (uint8_t(body[0])) {
    case CM_SAY:
      // The command may stand anywhere in the message, so the bytes around it need no parsing. A
      // line with both commands opens the pouch.
      if (body.find(PouchCommand()) != std::string::npos) return OpenPouchBodies(pouch_);
      if (body.find(WorkshopCommand()) != std::string::npos) return {OpenWorkshopBody()};
      return {};
    case CM_DEPOSITORY:
      return Move(body);
    case CM_UPDATEITEMLEVEL:
      return Workshop(body);
    default:
      return {};
  }
}

// [59][1 take out | 2 put in][i32 bag slot][i32 pouch slot][i32 count]:
// the count moves onto an empty slot or a stack of the same name; a take
// out onto an occupied bag slot goes to the first free one.
std::vector<std::string> WorkshopRules::Move(const std::string& body) {
  if (body.size() != 14) return {};
  const uint8_t dir = uint8_t(body[1]);
  int32_t bagSlot = Int(body, 2);
  const int32_t pouchSlot = Int(body, 6);
  const int32_t count = Int(body, 10);
  if (bagSlot < 0 || bagSlot >= int32_t(bag_.size()) || pouchSlot < 0 || pouchSlot >= kPouchSlots || count <= 0)
    return {};
  const bool putIn = dir == 2;
  if (!putIn && dir != 1) return {};
  // Another item is in the way, so the first empty bag slot replaces the one asked for; with a
  // full bag nothing moves. This has to come before `from` and `to` are bound, since they and the
  // answer use the final slot.
  if (!putIn && bag_[size_t(bagSlot)].Name.Length && bag_[size_t(bagSlot)].Name.Get() != pouch_[size_t(pouchSlot)].Name.Get()) {
    bagSlot = -1;
    for (size_t i = 0; i < bag_.size() && bagSlot < 0; ++i)
      if (bag_[i].Name.Length == 0) bagSlot = int32_t(i);
    if (bagSlot < 0) return {};
  }
  TItemRecord& from = putIn ? bag_[size_t(bagSlot)] : pouch_[size_t(pouchSlot)];
  TItemRecord& to = putIn ? pouch_[size_t(pouchSlot)] : bag_[size_t(bagSlot)];
  if (from.Name.Length == 0) return {};
  // Only putting in can fail here: a take out has by now an empty target or one of the same name.
  if (to.Name.Length && to.Name.Get() != from.Name.Get()) return {};
  // A record with a count of 0 still stands for one item. Asking for 50 from a stack of 30 moves
  // 30.
  const int32_t have = from.Count > 0 ? from.Count : 1;
  const int32_t n = count < have ? count : have;
  // An empty target takes over the whole record, grade and lock included; an existing stack keeps
  // its own fields and only gains the count.
  if (to.Name.Length == 0) {
    to = from;
    to.Count = n;
  } else {
    to.Count += n;
  }
  if (n >= have) {
    from = ZeroFilled<TItemRecord>();
  } else {
    from.Count -= n;
  }
  const TItemRecord& b = bag_[size_t(bagSlot)];
  const TItemRecord& p = pouch_[size_t(pouchSlot)];
  return {demo_character::HaveItemBody(bagSlot, b.Name.Length ? &b : nullptr),
          demo_character::LogItemBody(pouchSlot, p.Name.Length ? &p : nullptr)};
}

// [4][op][item slot]([gem slot]): queries answer result 1 with their
// values; requests answer 100 and the item comes back one level higher.
std::vector<std::string> WorkshopRules::Workshop(const std::string& body) {
  if (body.size() < 3) return {};
  const uint8_t op = uint8_t(body[1]);
  const int32_t slot = uint8_t(body[2]);
  if (slot >= int32_t(bag_.size())) return {};
  switch (op) {
    // The odd ops are the queries: fixed values whatever the slot holds, and no change to the bag.
    case 1:
      return {Body(SM_UPDATAITEM).Byte(1).Byte(1).Int(12000).Int(2).Int(150).Int(3)};
    case 3:
      return {Body(SM_UPDATAITEM).Byte(3).Byte(1).Int(5000)};
    case 5:
      return {Body(SM_UPDATAITEM).Byte(5).Byte(1).Int(3000)};
    case 2:
    case 4:
    case 6: {
      TItemRecord& item = bag_[size_t(slot)];
      // An empty slot gets result 2 and no item update.
      if (item.Name.Length == 0) return {Body(SM_UPDATAITEM).Byte(op).Byte(2)};
      item.UpgradeLevel = uint16_t(item.UpgradeLevel + 1);
      return {Body(SM_UPDATAITEM).Byte(op).Byte(100), demo_character::ItemUpdateBody(slot, 16, ItemBytes(item))};
    }
    default:
      return {};
  }
}

void AddWorkshopAnswers(test_server::Script& script) {
  // The handler shares ownership of the rules, so they outlive this call and keep their bag and
  // pouch from one message to the next.
  auto rules = std::make_shared<WorkshopRules>();
  script.Respond({CM_SAY, CM_DEPOSITORY, CM_UPDATEITEMLEVEL},
                 [rules](const std::string& body) { return rules->Answer(body); });
}

}  // namespace demo_workshop
