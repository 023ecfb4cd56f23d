// The test server's side of the pouch and the item workshop: "@개인쌈지"
// said in the chat opens the pouch and sends its 80 slots (12 filled);
// pouch moves are applied to the server's copies of the bag and the pouch
// and answered with both slots; "@가공창" opens the workshop on its refine
// panel with a title and an NPC text; price queries are answered with
// result 1, every request with result 100 and the item's upgrade level one
// higher.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "net/wire_records.h"
#include "tests/support/demo_character.h"
#include "tests/support/test_server.h"

namespace demo_workshop {

inline constexpr int32_t kPouchSlots = 80;

// The pouch's stored items: 12 of them, spread over the 8 rows.
const std::vector<demo_character::SlotItem>& PouchItems();
// The chat commands (code-page bytes).
const std::string& PouchCommand();
const std::string& WorkshopCommand();
// SM_SHOWSPECIALWINDOW kind 7, then the 80 SM_LOGITEM slots.
std::vector<std::string> OpenPouchBodies(const std::vector<TItemRecord>& pouch);
// SM_SHOWSPECIALWINDOW kind 40 with the smith's title and words.
std::string OpenWorkshopBody();

class WorkshopRules {
 public:
  WorkshopRules();
  // The answers to one client message (its id first); nothing for anything
  // malformed or not the pouch's or the workshop's.
  std::vector<std::string> Answer(const std::string& body);
  const TItemRecord& Bag(int32_t slot) const { return bag_[size_t(slot)]; }
  const TItemRecord& Pouch(int32_t slot) const { return pouch_[size_t(slot)]; }

 private:
  std::vector<std::string> Move(const std::string& body);
  std::vector<std::string> Workshop(const std::string& body);
  std::vector<TItemRecord> bag_, pouch_;
};

// Answers the chat commands, the pouch moves and the workshop, whenever
// they come.
void AddWorkshopAnswers(test_server::Script& script);

}  // namespace demo_workshop
