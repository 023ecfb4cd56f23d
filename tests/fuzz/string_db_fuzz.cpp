// Any bytes as a text table, read by both table classes in every load form,
// then queried with keys and field names taken from the table itself.
#include <cstdint>
#include <span>
#include <string>

#include "engine/string_db.h"
#include "platform/message_box.h"
#include "tests/support/fake_message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::ScopedMessageBoxRecorder boxes;  // per input, so the record does not grow
  std::span<const uint8_t> bytes(data, size);
  std::string text(reinterpret_cast<const char*>(data), size);
  TStringDb plain, scrambled;
  plain.LoadFromStream(bytes);
  scrambled.LoadFromScrambledStream(bytes);
  TUserStringDb user;
  user.LoadFromStringList(sdb::SplitLines(text));
  // Field names: the first few comma pieces of the input.
  std::string fields[4] = {"", "x", "Name", "y"};
  size_t p = 0;
  for (int i = 0; i < 4 && p < text.size(); ++i) {
    size_t q = text.find(',', p);
    fields[i] = text.substr(p, q == std::string::npos ? 64 : q - p);
    p = q == std::string::npos ? text.size() : q + 1;
  }
  for (TStringDb* db : {&plain, &scrambled})
    for (int i = -1; i <= db->Count() && i < 50; ++i)
      for (const std::string& f : fields) db->GetFieldValueInteger(db->GetIndexName(i), f);
  for (int i = -1; i <= user.Count() && i < 50; ++i)
    for (const std::string& f : fields) {
      user.GetFieldValueString(user.GetIndexName(i), f);
      user.GetFieldIndex(f);
    }
  return 0;
}
