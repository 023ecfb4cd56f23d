// The description text of each item name, as the server sends it when an
// item store asks (CM_ITEMTEXT, answered by SM_ItemTextAdd). The first text
// that arrives for a name stays for the run.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/key_maps.h"
#include "net/net_message.h"

#pragma pack(push, 1)
struct TItemTextRecord {
  TShortString<64> Name;
  TShortString<255> Text;
};
#pragma pack(pop)

class TcItemTextClass {
 public:
  TcItemTextClass() = default;
  ~TcItemTextClass();
  TcItemTextClass(const TcItemTextClass&) = delete;
  TcItemTextClass& operator=(const TcItemTextClass&) = delete;

  // Keeps the first 64 bytes of the name and 255 of the text, each cut
  // before a double-byte character rather than through it.
  void AddText(std::string_view name, std::string_view text);
  // Nothing when the name is known, blank, longer than the index holds or
  // the store is full (kMaxItemTexts).
  void AddRecord(const TItemTextRecord& record);
  const TItemTextRecord* Find(std::string_view name) const;
  // The text with every '^' as CR LF; empty for an unknown name.
  std::string GetText(std::string_view name) const;
  void Clear();
  int32_t Count() const { return int32_t(FList.size()); }

 private:
  std::vector<std::unique_ptr<TItemTextRecord>> FList;  // order of arrival
  TStringKeyClass FIndex;
};

extern TcItemTextClass* ItemTextClass;

// The longest head of text of at most maxBytes bytes that does not end in
// the middle of a double-byte character.
std::string_view CutWholeChars(std::string_view text, size_t maxBytes);
