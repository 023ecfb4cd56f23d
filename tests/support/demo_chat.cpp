/*
 * Checks the layout of chat bodies and prints one line for each. AddChatLog hands every say and
 * whisper to DescribeChatMessage, which reports the first fault it finds or the texts, and then
 * returns no reply.
 */
#include "tests/support/demo_chat.h"

#include <cstdio>
#include <vector>

#include "net/message_catalogue.h"
#include "platform/codepage.h"

namespace demo_chat {

namespace {

// An 8-bit-length string at pos; false when the body is too short.
bool TakeShortString(const std::string& body, size_t& pos, std::string& out) {
  // On failure pos and out stay as they were.
  if (pos >= body.size()) return false;
  const size_t n = static_cast<uint8_t>(body[pos]);
  if (pos + 1 + n > body.size()) return false;
  out = body.substr(pos + 1, n);
  pos += 1 + n;
  return true;
}

}  // namespace

std::string DescribeChatMessage(const std::string& body) {
  if (body.empty()) return "chat bad: empty";
  const uint8_t id = static_cast<uint8_t>(body[0]);
  if (id == CM_SAY) {
    if (body.size() < 3) return "CM_SAY bad: no length";
    const size_t n = static_cast<uint8_t>(body[1]) | size_t(static_cast<uint8_t>(body[2])) << 8;
    // Tested before the size comparison, so an excessive length is reported as such even when the
    // body really has that many bytes. With the three leading bytes the limit is 4096.
    if (n > 4093) return "CM_SAY bad: length " + std::to_string(n) + " over 4093";
    if (body.size() != n + 3) return "CM_SAY bad: length " + std::to_string(n) + " for " + std::to_string(body.size() - 3) + " bytes";
    return "CM_SAY \"" + platform::ToUtf8(body.substr(3)) + "\"";
  }
  if (id == CM_MSAY) {
    size_t pos = 1;
    std::string name, text;
    if (!TakeShortString(body, pos, name) || !TakeShortString(body, pos, text)) return "CM_MSAY bad: short body";
    // Both strings fitted, but the body has to end exactly where the text does.
    if (pos != body.size()) return "CM_MSAY bad: " + std::to_string(body.size() - pos) + " bytes after the text";
    return "CM_MSAY to \"" + platform::ToUtf8(name) + "\" \"" + platform::ToUtf8(text) + "\"";
  }
  return "chat bad: id " + std::to_string(id);
}

void AddChatLog(test_server::Script& script) {
  script.Respond({CM_SAY, CM_MSAY}, [](const std::string& body) {
    std::printf("%s\n", DescribeChatMessage(body).c_str());
    // Flushed at once so the line appears while the server is still running, even when the output
    // goes to a file or pipe.
    std::fflush(stdout);
    return std::vector<std::string>{};
  });
}

}  // namespace demo_chat
