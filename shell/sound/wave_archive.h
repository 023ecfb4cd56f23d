// The index of a wave archive (".zmw"): which sound file lies where.
//
// Layout, little-endian: "ZMW0" (any case), an i32 entry count, then each
// entry as a 41-byte head (a zero-terminated name in 33 bytes, the i32 size
// of the data, 4 unused bytes) followed by that many bytes of a complete
// sound file. The index keeps each entry's upper-cased name, its head and
// the absolute offset of its data; names are unique.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/key_maps.h"

// A file that is no wave archive, ends short, or names a sound twice.
class TWaveArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr int kWaveHeadSize = 41;

struct TWaveIndexRecord {
  std::string Name;                    // upper-cased, at most 64 characters
  uint8_t Head[kWaveHeadSize] = {};    // as read
  int32_t DataOffset = 0;              // of the data in the archive
  int32_t DataSize() const;            // from the head
};

class TwavefileList {
 public:
  TwavefileList() = default;
  virtual ~TwavefileList();
  TwavefileList(const TwavefileList&) = delete;
  TwavefileList& operator=(const TwavefileList&) = delete;

  // Reads the index of the archive at `diskPath` (a resolved path). Raises
  // TWaveArchiveError ("Not a valid Wave Library File", the short-file
  // error, or the duplicate-name error with the name). An entry larger than
  // the cap shows the box "Stream Read BigSize:" + size (caption "USound")
  // and ends the index; the entries before it stay. Nothing is read past the
  // end of the file.
  void LoadFromFile(const std::string& diskPath);
  // The same over an archive image in memory.
  void LoadFromMemory(const uint8_t* data, size_t size);

  // The record of an upper-cased name, or null.
  const TWaveIndexRecord* Find(std::string_view upperName) const;
  int Count() const { return static_cast<int>(records_.size()); }
  const TWaveIndexRecord& Get(int i) const { return *records_[static_cast<size_t>(i)]; }
  void Clear();

  // The short-file error's text.
  static constexpr const char* kShortFileText = "Stream read error";

 private:
  struct Source;
  void Load(Source& source);

  std::vector<std::unique_ptr<TWaveIndexRecord>> records_;
  TStringKeyClass keys_;
};
