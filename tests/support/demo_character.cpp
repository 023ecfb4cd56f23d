#include "tests/support/demo_character.h"

#include <algorithm>
#include <memory>

#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "tests/support/magic_tables_writer.h"
#include "tests/support/wire_record_writer.h"

namespace demo_character {

namespace {

using test_server::Body;

TItemRecord Item(const std::string& name, uint8_t kind, int32_t count = 1) {
  TItemRecord r = ZeroFilled<TItemRecord>();
  r.Name.Set(name);
  r.ViewName.Set(name);
  r.Kind = kind;
  r.Count = count;
  r.Shape = uint16_t(10 + kind);
  r.SellPrice = 100 * count;
  return r;
}

TItemRecord GradedWeapon(const std::string& name, uint8_t grade) {
  TItemRecord r = Item(name, 6);
  r.GradeKind = 10;
  r.Grade = grade;
  r.AppraisalGrade = 2;
  r.AppraisalLines[0].Set(platform::CpText("공격력 +") + std::to_string(grade));
  r.AppraisalLines[1].Set(platform::CpText("명중 +") + std::to_string(grade * 2));
  r.HasDurability = 1;
  r.MaxDurability = 200;
  r.Durability = 150 + grade;
  r.BaseValues.Value5 = 30 + grade;
  return r;
}

TMagicRecord Art(const std::string& name, int32_t id, int32_t level) {
  TMagicRecord r = ZeroFilled<TMagicRecord>();
  r.Name.Set(name);
  r.Id = id;
  r.Kind = 1;
  r.Level = level;
  r.Shape = id;
  return r;
}

Character Build() {
  Character c;
  int slot = 0;
  auto bag = [&](TItemRecord r) { c.bag.push_back({slot++, r}); };
  for (int g = 1; g <= 6; ++g) bag(GradedWeapon(platform::CpText("검") + std::to_string(g), uint8_t(g)));
  for (int i = 1; i <= 4; ++i) bag(Item(platform::CpText("도포") + std::to_string(i), 2));
  TItemRecord ring = Item(platform::CpText("반지"), 9);
  ring.Lock = 1;
  bag(ring);
  bag(Item(platform::CpText("생약[귀속]"), 1, 30));
  bag(Item(platform::CpText("감정단"), 1, 5));
  TItemRecord print = Item(platform::CpText("설계도"), 60);
  print.IsBlueprint = 1;
  bag(print);
  for (int i = 1; i <= 10; ++i) bag(Item(platform::CpText("환약") + std::to_string(i), 1, 10 * i));
  c.wear = {{0, Item(platform::CpText("모자"), 3)}, {1, Item(platform::CpText("옷"), 2)},
            {3, GradedWeapon(platform::CpText("도"), 4)}, {5, Item(platform::CpText("신발"), 4)}};
  c.arts = {{0, 0, Art(platform::CpText("기본검법"), 1, 1250)},
            {0, 1, Art(platform::CpText("기본보법"), 2, 830)},
            {1, 0, Art(platform::CpText("태극검"), 11, 4321)},
            {1, 1, Art(platform::CpText("무영보"), 12, 2100)},
            {4, 0, Art(platform::CpText("상승검"), 21, 310)}};
  for (int n = 1; n <= 24; ++n) c.values[size_t(n - 1)] = uint16_t(n * 11);
  // Bar slot 0: bag slot 11 (code 71); F5: martial-art slot 0; the rest free.
  c.keys.fill(255);
  c.keys[0] = 71;
  c.keys[8] = 30;
  c.balance = 15000;
  c.extensionSlots = 10;
  return c;
}

std::string Raw(const TNetMessage& m) { return std::string(reinterpret_cast<const char*>(m.Data), m.Size); }

}  // namespace

const Character& Demo() {
  static const Character c = Build();
  return c;
}

namespace {

std::string SlotItemBody(uint8_t id, int32_t slot, const TItemRecord* record) {
  Body b(id);
  b.Byte(uint8_t(slot)).Byte(record ? 0 : 1);
  if (record) {
    auto m = std::make_unique<TNetMessage>();  // large; the rules run on the server's thread
    m->Size = 0;
    wire_fixture::WriteItem(*m, *record);
    b.Raw(Raw(*m));
  }
  return b;
}

uint16_t Word(const std::string& body, size_t at) { return uint16_t(uint8_t(body[at]) | uint8_t(body[at + 1]) << 8); }

}  // namespace

std::string HaveItemBody(int32_t slot, const TItemRecord* record) { return SlotItemBody(SM_HAVEITEM_list, slot, record); }
std::string WearItemBody(int32_t slot, const TItemRecord* record) { return SlotItemBody(SM_WEARITEM, slot, record); }
std::string ItemUpdateBody(int32_t slot, uint8_t op, const std::string& tail) {
  return Body(SM_ITEM_UPDATE).Byte(0).Byte(uint8_t(slot)).Byte(op).Raw(tail);
}

ItemRules::ItemRules()
    : bag_(kBagSlots, ZeroFilled<TItemRecord>()), wear_(kWearSlots, ZeroFilled<TItemRecord>()) {
  for (const SlotItem& it : Demo().bag) bag_[size_t(it.slot)] = it.record;
  for (const SlotItem& it : Demo().wear) wear_[size_t(it.slot)] = it.record;
}

std::vector<std::string> ItemRules::Answer(const std::string& body) {
  if (body.empty()) return {};
  if (uint8_t(body[0]) == CM_DRAGDROP) return Drop(body);
  if (uint8_t(body[0]) == CM_DBLCLICK) return DoubleClick(body);
  return {};
}

std::vector<std::string> ItemRules::Drop(const std::string& body) {
  if (body.size() != 23) return {};
  const uint8_t from = uint8_t(body[1]), to = uint8_t(body[2]);
  const int32_t source = Word(body, 19), target = Word(body, 21);
  const auto filled = [](const TItemRecord& r) { return r.Name.Length != 0; };
  if (from == 1 && to == 2) {
    if (source >= kBagSlots || target >= kWearSlots || !filled(bag_[size_t(source)])) return {};
    std::swap(bag_[size_t(source)], wear_[size_t(target)]);
    const TItemRecord& back = bag_[size_t(source)];
    return {WearItemBody(target, &wear_[size_t(target)]), HaveItemBody(source, filled(back) ? &back : nullptr)};
  }
  if (from == 2 && to == 1) {
    if (source >= kWearSlots || !filled(wear_[size_t(source)])) return {};
    int32_t slot = target < kBagSlots && !filled(bag_[size_t(target)]) ? target : -1;
    for (int32_t i = 0; slot < 0 && i < kBagSlots; ++i)
      if (!filled(bag_[size_t(i)])) slot = i;
    if (slot < 0) return {};
    std::swap(bag_[size_t(slot)], wear_[size_t(source)]);
    return {WearItemBody(source, nullptr), HaveItemBody(slot, &bag_[size_t(slot)])};
  }
  if (from == 1 && to == 1) {
    if (source >= kBagSlots || target >= kBagSlots || source == target) return {};
    std::swap(bag_[size_t(source)], bag_[size_t(target)]);
    return {ItemUpdateBody(source, 9, std::string(1, char(target)))};
  }
  return {};
}

std::vector<std::string> ItemRules::DoubleClick(const std::string& body) {
  if (body.size() != 9 || uint8_t(body[1]) != 1) return {};
  const int32_t slot = Word(body, 7);
  if (slot >= kBagSlots) return {};
  TItemRecord& r = bag_[size_t(slot)];
  if (r.Name.Length == 0 || r.Kind != 1) return {};  // only stacks are used up
  if (r.Count > 1) {
    --r.Count;
    return {ItemUpdateBody(slot, 11, Body(0).Int(1).Bytes().substr(1))};
  }
  r = ZeroFilled<TItemRecord>();
  return {ItemUpdateBody(slot, 7, "")};
}

std::vector<std::string> StateBodies() {
  const Character& c = Demo();
  std::vector<std::string> out;
  out.push_back(fixtures::WriteSmMagicBody(fixtures::DemoMagicTables(100)));
  for (const SlotItem& it : c.bag) out.push_back(HaveItemBody(it.slot, &it.record));
  for (const SlotItem& it : c.wear) out.push_back(WearItemBody(it.slot, &it.record));
  static TNetMessage m;
  for (const SlotArt& a : c.arts) {
    m.Size = 0;
    wire_fixture::WriteMagic(m, a.record, false);
    out.push_back(Body(SM_HAVEMAGIC).Byte(a.page).Byte(uint8_t(a.slot)).Byte(0).Raw(Raw(m)));
  }
  Body values(SM_ATTRIB_VALUES);
  for (uint16_t w : c.values) values.Word(w);
  out.push_back(values);
  Body keys(SM_keyf5f12);
  for (uint8_t k : c.keys) keys.Byte(k);
  out.push_back(keys);
  out.push_back(Body(SM_money).Int(c.balance));
  out.push_back(Body(SM_HaveItemExtend).Byte(c.extensionSlots));
  return out;
}

std::vector<std::string> ItemNames() {
  std::vector<std::string> names;
  auto add = [&](const TItemRecord& r) {
    const std::string n = r.Name.Get();
    if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  };
  for (const SlotItem& it : Demo().bag) add(it.record);
  for (const SlotItem& it : Demo().wear) add(it.record);
  return names;
}

std::string ItemText(const std::string& name) { return name + platform::CpText("^설명"); }

std::string ItemTextBody(const std::string& name) { return Body(SM_ItemTextAdd).Str(name).Str(ItemText(name)); }

void AppendCharacter(test_server::Script& script) {
  for (const std::string& body : StateBodies()) script.Send(body);
  auto rules = std::make_shared<ItemRules>();
  script.Respond({CM_DRAGDROP, CM_DBLCLICK}, [rules](const std::string& body) { return rules->Answer(body); });
  for (const std::string& name : ItemNames()) {
    script.Expect(CM_ITEMTEXT, [name](const std::string& body) {
      return body.size() == 2 + name.size() && uint8_t(body[1]) == name.size() && body.compare(2, name.size(), name) == 0;
    });
    script.Send(ItemTextBody(name));
  }
}

}  // namespace demo_character
