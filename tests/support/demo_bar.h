// The test server's side of the bottom bar: says and whispers come back as
// the server would pass them on, the bar's state (arts in use, points, the
// experience rate, a drug time, chat of every channel, a numbered text) is
// sent once the character is in the world, and the last key set the client
// sent is kept.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_server.h"

namespace demo_bar {

inline constexpr int32_t kDemoTicketPoints = 500;

// What the server passes back for one client body: a CM_SAY as the SM_SAY
// "name:text" of the sender, a CM_MSAY as the SM_MSay of its target
// answering; nothing for anything else.
std::vector<std::string> EchoChat(const std::string& body, const std::string& ownName);

// The bar's messages of the demo world, in the order they are sent.
std::vector<std::string> BarStateBodies();

// The last CM_KEYF5F12 body the client sent (empty until one came).
struct KeySet {
  std::string last;
};

// Echoes says and whispers and keeps the key sets, whenever they come.
void AddBarAnswers(test_server::Script& script, std::shared_ptr<KeySet> keys,
                   std::function<std::string()> ownName);
// Sends the bar's state.
void AppendBarState(test_server::Script& script);

}  // namespace demo_bar
