// The demo character of the loopback test server and of the tests: its bag,
// wear set, martial arts, attribute values, key bindings, balance and open
// extension slots as records, and the server messages that carry them,
// built byte-exact as the client reads them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "net/wire_records.h"
#include "tests/support/test_server.h"

namespace demo_character {

struct SlotItem {
  int32_t slot;
  TItemRecord record;
};
struct SlotArt {
  uint8_t page;  // 0 basic, 1 martial arts, 4 rising
  int32_t slot;
  TMagicRecord record;
};

struct Character {
  std::vector<SlotItem> bag;   // 24 items
  std::vector<SlotItem> wear;  // the wear set
  std::vector<SlotArt> arts;
  std::array<uint16_t, 24> values{};  // SM_ATTRIB_VALUES words 1 .. 24
  std::array<uint8_t, 16> keys{};     // 8 bar codes, then 8 F-key codes
  int32_t balance = 0;
  uint8_t extensionSlots = 0;
};

const Character& Demo();

// Every message of the character's state, in the order the server sends
// them (the level tables first, so the arts are worked out with them).
std::vector<std::string> StateBodies();
// The item names in the order a client that asks once per name asks them.
std::vector<std::string> ItemNames();
// The description the server gives for a name, and its SM_ItemTextAdd.
std::string ItemText(const std::string& name);
std::string ItemTextBody(const std::string& name);
// The description as the item text store gives it back: each "^" a line
// break (CR LF).
std::string ItemTextShown(const std::string& name);

// The server's small item rules over its own copy of the bag and wear set:
// a drop from the bag onto the wear set moves the item into the wear slot
// the drop names (what was there goes back into the bag slot); a drop from
// the wear set onto the bag takes it off into the slot named, or the first
// free one; a drop from bag to bag swaps the two slots; a double click on a
// stack in the bag uses one, and clears the slot at the last; the bag's
// extension request opens five more slots for its price. Anything else
// (an empty source, a slot out of range, a cut message) is not answered.
class ItemRules {
 public:
  static constexpr int32_t kBagSlots = 60;
  static constexpr int32_t kWearSlots = 15;
  ItemRules();
  // The answers to one client message (its id first).
  std::vector<std::string> Answer(const std::string& body);
  const TItemRecord& Bag(int32_t slot) const { return bag_[size_t(slot)]; }
  const TItemRecord& Wear(int32_t slot) const { return wear_[size_t(slot)]; }

 private:
  std::vector<std::string> Drop(const std::string& body);
  std::vector<std::string> DoubleClick(const std::string& body);
  std::vector<std::string> Extend(const std::string& body);
  std::vector<TItemRecord> bag_, wear_;
  int32_t extension_ = 0, balance_ = 0;
};

// Bodies of the item messages the rules answer with.
std::string HaveItemBody(int32_t slot, const TItemRecord* record);  // null: clear the slot
std::string WearItemBody(int32_t slot, const TItemRecord* record);
std::string LogItemBody(int32_t slot, const TItemRecord* record);  // a pouch slot
std::string ItemUpdateBody(int32_t slot, uint8_t op, const std::string& tail);

// The state, then an answer to each item-text question as it comes; item
// moves and uses are answered by the rules above all along.
void AppendCharacter(test_server::Script& script);

}  // namespace demo_character
