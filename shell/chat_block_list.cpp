/*
 * Decides whether a chat line or a name belongs to a player on the block list. ChatLineSender cuts
 * the sender out of a line's brackets or separators, and the lookup then compares that name with
 * the list in memory. The file is read once and stands for the list until Load or Reset. Add and
 * Delete change the vector first and then write the whole list back, so the change holds in memory
 * even when the write fails.
 */
#include "shell/chat_block_list.h"

#include <vector>

#include "engine/client_state.h"
#include "engine/string_db.h"
#include "platform/ascii_text.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "shell/automation_settings.h"

TChatBlockList ChatBlockList;

namespace {

std::string Trimmed(std::string_view s) { return std::string(platform::TrimBlanks(s)); }

bool StartsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// The text before the first `c` when `c` stands after the first byte.
bool BeforeFirst(std::string_view s, char c, std::string& out) {
  const size_t p = s.find(c);
  if (p == std::string_view::npos || p < 1) return false;
  out = std::string(s.substr(0, p));
  return true;
}

// A bracket holding one of these words is a channel tag and not a name, so ChatLineSender looks
// for the sender behind it.
bool IsGroupWord(std::string_view word) {
  for (const char* w : {"소대", "파티", "진영", "문파", "길드"})
    if (SameNameIgnoringCase(word, platform::CpText(w))) return true;
  return false;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  size_t i = 0;
  while (i < a.size()) {
    // The lengths are taken from `a` alone. The sizes are equal, and a differing lead byte ends
    // the loop before the two strings could step apart.
    const size_t len = platform::CharLenAt(a, i);
    if (len == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (platform::AsciiLower(a[i]) != platform::AsciiLower(b[i])) {
      return false;
    }
    i += len;
  }
  return true;
}

void TChatBlockList::Load() {
  names_.clear();
  // Set before the read, so a missing or oversized file counts as loaded with no names and is not
  // tried again at every question.
  loaded_ = true;
  std::vector<uint8_t> bytes;
  if (!platform::PathExists(kFileName) || !platform::ReadWholeFile(platform::ResolvePath(kFileName), bytes, kMaxFileBytes)) return;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (const std::string& line : sdb::SplitLines(text)) {
    std::string name = Trimmed(line);
    if (!name.empty()) names_.push_back(std::move(name));
  }
}

void TChatBlockList::EnsureLoaded() {
  if (!loaded_) Load();
}

bool TChatBlockList::Save() const {
  MakeUserDataFolder();
  std::string out;
  for (const std::string& n : names_) {
    const std::string name = Trimmed(n);
    if (!name.empty()) out += name + "\r\n";
  }
  return platform::WriteFileAtomic(platform::ResolvePath(kFileName), out);
}

bool TChatBlockList::IsBlockedUser(std::string_view name) {
  const std::string n = Trimmed(name);
  if (n.empty()) return false;
  // The list is shared by all characters of the installation, so the own name may stand in it;
  // this test comes before the lookup and lets it pass.
  if (!OwnCharName.empty() && SameNameIgnoringCase(Trimmed(OwnCharName), n)) return false;
  EnsureLoaded();
  for (const std::string& listed : names_)
    if (SameNameIgnoringCase(Trimmed(listed), n)) return true;
  return false;
}

bool TChatBlockList::Add(std::string_view name) {
  std::string n = Trimmed(name);
  if (n.empty() || IsBlockedUser(n)) return false;
  names_.push_back(std::move(n));
  Save();
  return true;
}

bool TChatBlockList::Delete(int index) {
  EnsureLoaded();
  if (index < 0 || index >= static_cast<int>(names_.size())) return false;
  // The later names move up by one, so an index taken from Names() before this call may now mean
  // another name.
  names_.erase(names_.begin() + index);
  Save();
  return true;
}

std::string ChatLineSender(std::string_view raw) {
  const std::string line = Trimmed(raw);
  if (line.empty()) return {};
  std::string sender;
  bool found = false;
  const std::string& squad = platform::CpText("[소대]");
  // "[소대]Kim: hi" gives "Kim". Without a colon behind the tag nothing is found here, and the
  // general bracket case below takes over.
  if (StartsWith(line, squad)) {
    const std::string rest = Trimmed(std::string_view(line).substr(squad.size()));
    found = BeforeFirst(rest, ':', sender);
  }
  if (!found && line[0] == '[') {
    const size_t p = line.find(']');
    if (p != std::string::npos && p >= 1) {
      sender = line.substr(1, p - 1);
      found = true;
      const std::string rest = Trimmed(std::string_view(line).substr(p + 1));
      std::string inRest;
      // "[문파]Lee: hi" gives "Lee" from behind the tag, while "[Lee] hi" keeps the bracket's own
      // text.
      if (IsGroupWord(sender) && BeforeFirst(rest, ':', inRest)) sender = inRest;
    }
  }
  if (!found && line[0] == '<') {
    const size_t p = line.find('>');
    if (p != std::string::npos && p >= 1) {
      sender = line.substr(1, p - 1);
      found = true;
    }
  }
  if (!found) found = BeforeFirst(line, '>', sender);
  if (!found) found = BeforeFirst(line, ':', sender);
  if (!found) return {};
  // Removes marks left by an unclosed bracket: "[Lee: hi" arrives here as "[Lee" and leaves as
  // "Lee".
  std::string_view s = platform::TrimBlanks(sender);
  while (!s.empty() && (s.front() == '[' || s.front() == '<')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ']' || s.back() == '>' || s.back() == ':')) s.remove_suffix(1);
  return Trimmed(s);
}

bool IsBlockedUser(std::string_view name) { return ChatBlockList.IsBlockedUser(name); }

bool IsChatFromBlockedUser(std::string_view line) {
  const std::string sender = ChatLineSender(line);
  return !sender.empty() && IsBlockedUser(sender);
}
