// Any bytes as a chat line against a fixed block list: the sender found is a
// trimmed piece of the line, and a blocked answer names a listed sender.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/client_state.h"
#include "shell/chat_block_list.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    UseFuzzProgramFolder("chat_sender_fuzz");
    OwnCharName = "Me";
    ChatBlockList.Load();
    ChatBlockList.Add("Kim");
    ChatBlockList.Add("\xC8\xAB");
    ChatBlockList.Add("Me");
    return true;
  }();
  (void)ready;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::string sender = ChatLineSender(line);
  Check(sender.size() <= line.size());
  Check(sender.empty() || line.find(sender) != std::string_view::npos);
  const bool blocked = IsChatFromBlockedUser(line);
  Check(!blocked || (!sender.empty() && !SameNameIgnoringCase(sender, "Me")));
  return 0;
}
