// The server list of the login window, read from "addr.txt": one entry a
// line, four comma-separated fields: head, address, port, name. The heads and
// names fill the (hidden) choice boxes; the addresses and ports are kept but
// never connected to: every choice connects to the build's balance endpoint.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct THostAddressRecord {
  std::string Address;  // at most 128 bytes
  int32_t Port = 0;
  std::string Name;     // at most 64 bytes
};

struct THostAddressSub {
  std::string Head;
  std::vector<THostAddressRecord> Records;  // in file order
};

class THostAddressClass {
 public:
  static constexpr size_t kMaxAddress = 128;
  static constexpr size_t kMaxName = 64;

  // Reads the list from a game file name (resolved under the program folder);
  // a missing file gives an empty list.
  explicit THostAddressClass(const std::string& fileName);
  THostAddressClass() = default;
  // Adds the entries of the file's text (lines end with LF or CR LF).
  void LoadFromText(const std::string& text);

  // Names joined by CR LF; indexes are -1 when not found.
  std::string HeadNames() const;
  int IndexOfHead(const std::string& head) const;
  std::string ServerNames(const std::string& head) const;
  int IndexOfServer(const std::string& head, const std::string& name) const;
  bool HasServer(const std::string& head, int index) const;

  const std::vector<std::unique_ptr<THostAddressSub>>& Heads() const { return heads_; }

 private:
  const THostAddressSub* FindHead(const std::string& head) const;
  std::vector<std::unique_ptr<THostAddressSub>> heads_;
};

// Splits a CR LF (or LF) joined list into its items; an empty text gives none.
std::vector<std::string> SplitNameList(const std::string& joined);
