// The test server's side of the chat line: each say and whisper the client
// sends is checked byte for byte and logged.
#pragma once
#include <string>

#include "tests/support/test_server.h"

namespace demo_chat {

// One log line for a CM_SAY ([50][u16 n][n bytes]) or CM_MSAY ([12][name
// with an 8-bit length][text with an 8-bit length]) body: the texts in
// UTF-8, or "bad" and what is wrong with the bytes.
std::string DescribeChatMessage(const std::string& body);
// Logs every CM_SAY and CM_MSAY, whenever they come.
void AddChatLog(test_server::Script& script);

}  // namespace demo_chat
