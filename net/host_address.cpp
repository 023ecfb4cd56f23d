/*
 * Parses comma-separated server lines into heads with their records, then answers lookups by head
 * and name. The file constructor passes the whole text to LoadFromText, which fills heads_; the
 * queries only read it. Heads keep the order of their first line and records the order of theirs,
 * so an index from IndexOfHead or IndexOfServer is also the position in the matching joined name
 * list.
 */
#include "net/host_address.h"

#include <fstream>
#include <sstream>

#include "engine/text_functions.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += "\r\n";
    out += names[i];
  }
  return out;
}

}  // namespace

THostAddressClass::THostAddressClass(const std::string& fileName) {
  std::ifstream in(platform::ResolvePath(fileName), std::ios::binary);
  if (!in) {
    platform::LogToStderr("server list " + fileName + " is missing or cannot be read: no server to choose");
    return;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  LoadFromText(ss.str());
  // Without a single server the login would wait for ever with nothing said.
  bool anyServer = false;
  // Counts records rather than heads, since a line with a head but missing fields leaves a head
  // with no records.
  for (const auto& head : Heads()) anyServer = anyServer || !head->Records.empty();
  if (!anyServer)
    platform::LogToStderr("server list " + fileName + " holds no server record: no server to choose");
}

void THostAddressClass::LoadFromText(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // For a last line without LF, end is the text size, so start passes it and the loop ends.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();

    std::string head, address, port, name, rest = line;
    SplitAtChar(rest, head, ',', rest);
    SplitAtChar(rest, address, ',', rest);
    SplitAtChar(rest, port, ',', rest);
    SplitAtChar(rest, name, ',', rest);
    if (head.empty()) continue;

    THostAddressSub* sub = nullptr;
    for (auto& h : heads_) {
      // At most one head can match, because a new one is added only when none does.
      if (h->Head == head) sub = h.get();
    }
    if (!sub) {
      heads_.push_back(std::make_unique<THostAddressSub>());
      sub = heads_.back().get();
      sub->Head = head;
    }
    // Checked after the head is stored, so an incomplete line still adds its head to the list, but
    // no record.
    if (address.empty() || port.empty() || name.empty()) continue;
    THostAddressRecord rec;
    rec.Address = address.substr(0, kMaxAddress);
    rec.Port = SafeStrToInt(port);
    rec.Name = name.substr(0, kMaxName);
    sub->Records.push_back(std::move(rec));
  }
}

const THostAddressSub* THostAddressClass::FindHead(const std::string& head) const {
  for (auto& h : heads_) {
    if (h->Head == head) return h.get();
  }
  return nullptr;
}

std::string THostAddressClass::HeadNames() const {
  std::vector<std::string> names;
  for (auto& h : heads_) names.push_back(h->Head);
  return Joined(names);
}

int THostAddressClass::IndexOfHead(const std::string& head) const {
  for (size_t i = 0; i < heads_.size(); ++i) {
    if (heads_[i]->Head == head) return static_cast<int>(i);
  }
  return -1;
}

std::string THostAddressClass::ServerNames(const std::string& head) const {
  std::vector<std::string> names;
  if (const THostAddressSub* sub = FindHead(head)) {
    for (auto& r : sub->Records) names.push_back(r.Name);
  }
  return Joined(names);
}

int THostAddressClass::IndexOfServer(const std::string& head, const std::string& name) const {
  const THostAddressSub* sub = FindHead(head);
  if (!sub) return -1;
  for (size_t i = 0; i < sub->Records.size(); ++i) {
    // Of two records with the same name under one head, the first is found.
    if (sub->Records[i].Name == name) return static_cast<int>(i);
  }
  return -1;
}

bool THostAddressClass::HasServer(const std::string& head, int index) const {
  const THostAddressSub* sub = FindHead(head);
  // The sign test comes before the cast, which would turn -1 into a huge size.
  return sub && index >= 0 && static_cast<size_t>(index) < sub->Records.size();
}

std::vector<std::string> SplitNameList(const std::string& joined) {
  std::vector<std::string> out;
  // Without this return, the loop would give one empty item for an empty text.
  if (joined.empty()) return out;
  size_t start = 0;
  while (true) {
    size_t end = joined.find("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(joined.substr(start));
      break;
    }
    out.push_back(joined.substr(start, end - start));
    // Steps over both bytes of the separator: in "A\r\nB" it is found at 1, the next item starts
    // at 3, and the last pass takes "B".
    start = end + 2;
  }
  return out;
}
