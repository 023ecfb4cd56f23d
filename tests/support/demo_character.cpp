/*
 * Builds one fixed demo character, turns it into server messages and plays the item rules on a
 * copy of it. Build fills the records and Dress finishes them; Demo keeps the result for the whole
 * run and nothing changes it afterwards. StateBodies writes it out as messages, while ItemRules
 * copies the bag and wear set and changes only its own copy, so a move does not alter what Demo
 * returns. AppendCharacter queues the state, then registers the rules, then queues the item-text
 * questions with their answers.
 */
#include "tests/support/demo_character.h"

#include <algorithm>
#include <memory>

#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "tests/support/magic_tables_writer.h"
#include "tests/support/scene_art.h"
#include "tests/support/wire_record_writer.h"

namespace demo_character {

namespace {

using test_server::Body;

// Fields not set here stay zero. The shape is provisional: Dress replaces it with an icon once the
// item is in the bag or wear set.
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

// The numbers follow the grade, so the swords can be told apart: grade 4 has durability 154 of 200
// and a Value5 of 34.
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

// Icons of the demo folder's item library by kind, the weapons' upgrade
// levels (so the six swords glow in the grade colours, the first grey),
// prices, option lines, sets and a dated item: the fields the item hint
// shows. Arts get emblems, a description, costs and energy points.
void Dress(Character& c) {
  using scene_art::ItemIconKind;
  using scene_art::ItemIconShape;
  // Counts on across the bag and then the wear set, whatever the kind, so items of one kind get
  // different variants: swords 0 to 5, robes 6 to 9, the ring 10. The modulo keeps it below 62.
  int variant = 0;
  auto shapeOf = [&variant](const TItemRecord& r) {
    const std::string name = r.Name.Get();
    ItemIconKind kind = ItemIconKind::Potion;
    switch (r.Kind) {
      case 6: kind = ItemIconKind::Weapon; break;
      case 2: kind = ItemIconKind::Robe; break;
      case 3: kind = ItemIconKind::Hat; break;
      case 4: kind = ItemIconKind::Shoes; break;
      case 9: kind = ItemIconKind::Ring; break;
      case 60: kind = ItemIconKind::Book; break;
      default:
        // The herb, the gem and the pills share kind 1, so only the name tells them apart. A
        // renamed item falls back to the potion icon.
        if (name == platform::CpText("생약[귀속]")) kind = ItemIconKind::Herb;
        else if (name == platform::CpText("감정단")) kind = ItemIconKind::Gem;
        break;
    }
    return uint16_t(ItemIconShape(kind, variant++ % 62));
  };
  auto dress = [&](TItemRecord& r) {
    r.Shape = shapeOf(r);
    // Other kinds need the icon only; the fields below are for weapons.
    if (r.Kind != 6) return;
    // Grades 1 to 6 give the looks 2, 3, 1, 2, 3, 1.
    r.ExtraByte = uint8_t(1 + r.Grade % 3);  // the look the weapon has when worn
    r.UpgradeLevel = uint16_t(3 * r.Grade);
    r.BuyPrice = 25000 * r.Grade;
    r.HasMaxProcessing = 1;
    r.MaxProcessingGrade = 5;
    r.Category = 2;
    r.SetId = 7;
    r.BaseValues.DamageBody = 40 + 5 * r.Grade;
    r.BaseValues.DamageHead = 20;
    r.BaseValues.AttackSpeed = -3;
    r.ProcessingValues.ArmorBody = r.Grade;
    r.SetValues.KeepPosture = 10;
    r.AppraisalLines[0].Set(platform::CpText("감정:NDEF:") + std::to_string(25 + r.Grade));
    r.AppraisalLines[1].Set(platform::CpText("특방"));
  };
  for (SlotItem& it : c.bag) dress(it.record);
  for (SlotItem& it : c.wear) dress(it.record);
  // The last sword is dyeable, dyed, unlocking and has a few days left.
  TItemRecord& last = c.bag[5].record;
  // Index 5 is the sixth sword because Build puts the swords in first; with another item ahead of
  // them, these fields would land on a different record.
  last.DyeAllowed = 1;
  last.Colour = 5;
  last.Lock = 2;
  last.LockTime = 90;
  last.HasExpiry = 1;
  // Whole days with the time of day as the fraction, so .5 is noon.
  last.Expiry = 46450.5;  // 2027-03-04 12:00
  last.Marks = 2;
  const char* descriptions[] = {"기본이 되는 검법이다.", "가벼운 걸음.", "태극의 이치를 담은 검.", "그림자 없는 걸음.",
                                "한 단계 높은 검."};
  for (size_t i = 0; i < c.arts.size(); ++i) {
    TMagicRecord& a = c.arts[i].record;
    // The modulo keeps the index inside the five descriptions if more arts are added.
    a.Description.Set(platform::CpText(descriptions[i % 5]));
    a.ExtraValuesA[0] = 120 + 40 * int32_t(i);
    a.ExtraValuesA[2] = 5;
    a.ExtraValueB = 350 + 100 * int32_t(i);
    a.ExtraShort = uint16_t(1 + i % 7);
  }
}

Character Build() {
  Character c;
  int slot = 0;
  // Slots are handed out in the order of the calls: swords 0 to 5, robes 6 to 9, ring 10, herb 11,
  // gem 12, blueprint 13, pills 14 to 23. The key binding below and the icon choice in Dress
  // depend on this order.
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
  // The first number is the wear slot. It must stay below ItemRules::kWearSlots, since the rules'
  // constructor indexes with it unchecked.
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
  // Bag slot 11 holds the herb stack, which a double click can use up. An item inserted ahead of
  // it would leave this key on something else.
  c.keys[0] = 71;
  // The second half of the array starts at index 8, so this is the first F-key.
  c.keys[8] = 30;
  c.balance = 15000;
  c.extensionSlots = 10;
  // Has to come after the bag, wear set and arts are filled: it walks all three and reaches into
  // the bag by index.
  Dress(c);
  return c;
}

std::string Raw(const TNetMessage& m) { return std::string(reinterpret_cast<const char*>(m.Data), m.Size); }

}  // namespace

const Character& Demo() {
  // Built at the first call and then shared, so references into it stay valid for the rest of the
  // run.
  static const Character c = Build();
  return c;
}

namespace {

std::string SlotItemBody(uint8_t id, int32_t slot, const TItemRecord* record) {
  Body b(id);
  // The second byte says whether a record follows: 0 with the record's bytes behind it, 1 to clear
  // the slot with nothing behind it.
  b.Byte(uint8_t(slot)).Byte(record ? 0 : 1);
  if (record) {
    auto m = std::make_unique<TNetMessage>();  // large; the rules run on the server's thread
    m->Size = 0;
    wire_fixture::WriteItem(*m, *record);
    b.Raw(Raw(*m));
  }
  return b;
}

// Low byte first and without a bounds check, so callers compare the body's size before they read.
uint16_t Word(const std::string& body, size_t at) { return uint16_t(uint8_t(body[at]) | uint8_t(body[at + 1]) << 8); }

}  // namespace

std::string HaveItemBody(int32_t slot, const TItemRecord* record) { return SlotItemBody(SM_HAVEITEM_list, slot, record); }
std::string WearItemBody(int32_t slot, const TItemRecord* record) { return SlotItemBody(SM_WEARITEM, slot, record); }
std::string LogItemBody(int32_t slot, const TItemRecord* record) { return SlotItemBody(SM_LOGITEM, slot, record); }
// The tail depends on op: 9 carries the other slot as one byte, 11 a 32-bit amount, 7 nothing.
std::string ItemUpdateBody(int32_t slot, uint8_t op, const std::string& tail) {
  return Body(SM_ITEM_UPDATE).Byte(0).Byte(uint8_t(slot)).Byte(op).Raw(tail);
}

// Both lists have their full length from the start. An empty slot is a zeroed record, recognised
// by its name length of 0, so slots are never added or removed.
ItemRules::ItemRules()
    : bag_(kBagSlots, ZeroFilled<TItemRecord>()), wear_(kWearSlots, ZeroFilled<TItemRecord>()) {
  for (const SlotItem& it : Demo().bag) bag_[size_t(it.slot)] = it.record;
  for (const SlotItem& it : Demo().wear) wear_[size_t(it.slot)] = it.record;
  extension_ = Demo().extensionSlots;
  balance_ = Demo().balance;
}

std::vector<std::string> ItemRules::Answer(const std::string& body) {
  if (body.empty()) return {};
  if (uint8_t(body[0]) == CM_DRAGDROP) return Drop(body);
  if (uint8_t(body[0]) == CM_DBLCLICK) return DoubleClick(body);
  if (uint8_t(body[0]) == CM_CLICK) return Extend(body);
  return {};
}

std::vector<std::string> ItemRules::Drop(const std::string& body) {
  if (body.size() != 23) return {};
  // 1 stands for the bag and 2 for the wear set; the slots are the last two words of the body.
  const uint8_t from = uint8_t(body[1]), to = uint8_t(body[2]);
  const int32_t source = Word(body, 19), target = Word(body, 21);
  const auto filled = [](const TItemRecord& r) { return r.Name.Length != 0; };
  if (from == 1 && to == 2) {
    // The slots come from unsigned words and cannot be negative, so the upper bound is enough. It
    // is tested before the record is looked at.
    if (source >= kBagSlots || target >= kWearSlots || !filled(bag_[size_t(source)])) return {};
    // The swap comes first because both answers describe the state after it. Dropping bag slot 0
    // on wear slot 3 sends the sword for slot 3 and the old blade for bag slot 0; on the empty
    // wear slot 2, the bag slot is cleared instead.
    std::swap(bag_[size_t(source)], wear_[size_t(target)]);
    const TItemRecord& back = bag_[size_t(source)];
    return {WearItemBody(target, &wear_[size_t(target)]), HaveItemBody(source, filled(back) ? &back : nullptr)};
  }
  if (from == 2 && to == 1) {
    if (source >= kWearSlots || !filled(wear_[size_t(source)])) return {};
    // The named slot counts only when it is in range and free; -1 starts the search from slot 0.
    // In the untouched demo bag, a drop on slot 0 ends in slot 24.
    int32_t slot = target < kBagSlots && !filled(bag_[size_t(target)]) ? target : -1;
    for (int32_t i = 0; slot < 0 && i < kBagSlots; ++i)
      if (!filled(bag_[size_t(i)])) slot = i;
    // A full bag leaves the item worn and sends nothing.
    if (slot < 0) return {};
    // The bag slot was empty, so the swap leaves the wear slot empty and its message is a clear.
    std::swap(bag_[size_t(slot)], wear_[size_t(source)]);
    return {WearItemBody(source, nullptr), HaveItemBody(slot, &bag_[size_t(slot)])};
  }
  if (from == 1 && to == 1) {
    if (source >= kBagSlots || target >= kBagSlots || source == target) return {};
    std::swap(bag_[size_t(source)], bag_[size_t(target)]);
    // One message covers both slots: it names the source, and the tail byte names the target.
    return {ItemUpdateBody(source, 9, std::string(1, char(target)))};
  }
  return {};
}

std::vector<std::string> ItemRules::Extend(const std::string& body) {
  // The bag's extension: five more slots for ten coins per five already open
  // and ten more, while there is room and money.
  if (body.size() != 9 || uint8_t(body[1]) != 1 || Word(body, 3) != 30 || Word(body, 7) != 30) return {};
  // With the 10 slots open at the start this is 10 * 10 + 10 = 110. The following steps cost 160,
  // 210 and 260, and at 30 slots the requests are refused.
  const int32_t price = extension_ * 10 + 10;
  if (extension_ >= 30 || balance_ < price) return {};
  extension_ += 5;
  balance_ -= price;
  return {Body(SM_HaveItemExtend).Byte(uint8_t(extension_)), Body(SM_money).Int(balance_)};
}

std::vector<std::string> ItemRules::DoubleClick(const std::string& body) {
  if (body.size() != 9 || uint8_t(body[1]) != 1) return {};
  const int32_t slot = Word(body, 7);
  if (slot >= kBagSlots) return {};
  TItemRecord& r = bag_[size_t(slot)];
  if (r.Name.Length == 0 || r.Kind != 1) return {};  // only stacks are used up
  if (r.Count > 1) {
    --r.Count;
    // Body serves here only to encode the number, and substr drops its id byte. The tail is a
    // constant 1, not the count that is left.
    return {ItemUpdateBody(slot, 11, Body(0).Int(1).Bytes().substr(1))};
  }
  // With the name length back at 0 the slot counts as free for later drops, and another double
  // click on it is ignored.
  r = ZeroFilled<TItemRecord>();
  return {ItemUpdateBody(slot, 7, "")};
}

std::vector<std::string> StateBodies() {
  const Character& c = Demo();
  std::vector<std::string> out;
  out.push_back(fixtures::WriteSmMagicBody(fixtures::DemoMagicTables(100)));
  for (const SlotItem& it : c.bag) out.push_back(HaveItemBody(it.slot, &it.record));
  for (const SlotItem& it : c.wear) out.push_back(WearItemBody(it.slot, &it.record));
  // One buffer serves all arts, so Size goes back to 0 before each record and the bytes are copied
  // out before the next.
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
    // A name is kept at its first place only, bag before wear set. The demo items all differ,
    // which makes 24 + 4 = 28 names.
    if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  };
  for (const SlotItem& it : Demo().bag) add(it.record);
  for (const SlotItem& it : Demo().wear) add(it.record);
  return names;
}

std::string ItemText(const std::string& name) {
  return name + platform::CpText("^설명^상점에서 구할 수 있다");
}

std::string ItemTextShown(const std::string& name) {
  std::string text = ItemText(name), out;
  // Each caret becomes two bytes, so the two carets of ItemText split the text into three lines.
  for (char ch : text) out += ch == '^' ? std::string("\r\n") : std::string(1, ch);
  return out;
}

std::string ItemTextBody(const std::string& name) { return Body(SM_ItemTextAdd).Str(name).Str(ItemText(name)); }

void AppendCharacter(test_server::Script& script) {
  for (const std::string& body : StateBodies()) script.Send(body);
  // Shared with the handler, so moves, uses and the balance carry over from one message to the
  // next.
  auto rules = std::make_shared<ItemRules>();
  script.Respond({CM_DRAGDROP, CM_DBLCLICK, CM_CLICK}, [rules](const std::string& body) { return rules->Answer(body); });
  for (const std::string& name : ItemNames()) {
    // Questions and answers are queued in pairs in the order of ItemNames, so that order has to
    // match the one the client asks in.
    script.Expect(CM_ITEMTEXT, [name](const std::string& body) {
      // The body is the id, a length byte and the name. The size is compared first, so the length
      // byte exists when it is read.
      return body.size() == 2 + name.size() && uint8_t(body[1]) == name.size() && body.compare(2, name.size(), name) == 0;
    });
    script.Send(ItemTextBody(name));
  }
}

}  // namespace demo_character
