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

// The state, then an answer to each item-text question as it comes.
void AppendCharacter(test_server::Script& script);

}  // namespace demo_character
