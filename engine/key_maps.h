// Small maps from a key to an object pointer, each a list kept sorted by key
// and searched by halving. The maps never own what they point to: removing an
// entry or clearing the map frees only the map's own entry.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// Text keys compared as byte strings (case-sensitive, unsigned bytes, a
// shorter key that is a prefix of a longer one first). A key is stored in at
// most 63 bytes: a longer key is stored cut to 63 and its full form then never
// matches a lookup, so callers keep keys to 63 bytes.
class TStringKeyClass {
 public:
  static constexpr std::size_t kMaxKeyLength = 63;

  TStringKeyClass() = default;
  virtual ~TStringKeyClass();

  // False when the key is blank (nothing left once leading and trailing
  // spaces and control bytes are taken away) or already present; otherwise
  // stores the key as given (not trimmed) at its sorted place.
  bool Insert(std::string_view key, void* item);
  // The pointer stored for the key, or nullptr.
  void* Select(std::string_view key) const;
  // The entry's position in key order, or -1.
  int IndexOf(std::string_view key) const;
  // Removes the key's entry; true when it was present.
  bool Delete(std::string_view key);
  int Count() const { return static_cast<int>(entries_.size()); }
  void Clear();

 protected:
  struct Entry {
    std::uint8_t length;
    char key[kMaxKeyLength];
    void* item;
    std::string_view Key() const { return std::string_view(key, length); }
  };
  // Halving search. Returns the position of the equal key, or -1 with
  // *place (when given) set to where the key would be inserted.
  int Search(std::string_view key, int* place) const;

  std::vector<Entry> entries_;
};

// A TStringKeyClass whose entries can also be walked by position.
class TStringKeyListClass : public TStringKeyClass {
 public:
  TStringKeyListClass() = default;
  ~TStringKeyListClass() override;

  // The pointer of the entry at that position in key order, or nullptr
  // outside 0 .. Count() - 1.
  void* GetItem(int position) const;
};

// Signed 32-bit keys.
class TIntegerKeyClass {
 public:
  TIntegerKeyClass() = default;
  virtual ~TIntegerKeyClass();

  // False when the key is present; otherwise inserts at its sorted place.
  bool Insert(std::int32_t key, void* item);
  // The pointer for the key, or nullptr.
  void* Select(std::int32_t key) const;
  // Removes the key's entry; true when it was present.
  bool Delete(std::int32_t key);
  void Clear();

 private:
  struct Entry {
    std::int32_t key;
    void* item;
  };
  int Search(std::int32_t key, int* place) const;

  std::vector<Entry> entries_;
};
