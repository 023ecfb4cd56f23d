// The tile library of a map: up to 5120 tiles, each a run of frames (32 x 24
// in the game's art) of 15-bit pixels. Loading reads the tile headers only
// (or a header-only companion "<name>.hdf"); a tile's pixels are read the
// first time the tile is asked for and kept until the library is cleared.
//
// Sizes come from the file and are held to the caps of world_caps.h; a tile
// whose pixels would run past the library's end fails the whole load, which
// leaves an empty library whose every lookup is the blank tile.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/kw_image.h"
#include "world/library_records.h"
#include "world/library_source.h"
#include "world/world_caps.h"

namespace tile_format {
constexpr int32_t kHeaderSize = 4108;  // magic, count, 4096 unread bytes
constexpr int32_t kRecordSize = 113;
}  // namespace tile_format

struct TTileRecord {
  int32_t Id = 0;
  int32_t FramesA = 0, FramesB = 0, FramesC = 0;
  int32_t Width = 0, Height = 0;
  // Where the tile's pixels start in the library.
  int32_t DataOffset = 0;
  // FramesA * FramesB * FramesC, checked against the caps when read.
  int32_t FrameCount = 0;
  // Every frame, once read.
  library_records::TRecordPixels Pixels;
  int64_t PixelBytes() const { return int64_t(FrameCount) * Width * Height * 2; }
};

class TTileDataList {
 public:
  TTileDataList();
  virtual ~TTileDataList();
  TTileDataList(const TTileDataList&) = delete;
  TTileDataList& operator=(const TTileDataList&) = delete;

  // The map archive's entry of that name when there is one, else the loose
  // file. The name already loaded is not read again.
  void LoadFrom(const std::string& name);
  void LoadFromArchive(const std::string& name);
  void LoadFromFile(const std::string& name);
  // A library held in memory, with its companion when one is given: the
  // same reading as a file's, for tools and fuzzing. FileName stays empty.
  void LoadFromBytes(std::span<const uint8_t> library, std::span<const uint8_t> companion = {});

  // The frame as an image, valid until the next call; Blank for an id or
  // frame the library does not have, or pixels that cannot be read.
  const TKwImage* GetTileImage(int32_t id, int32_t frame);
  // Closes the library's file, drops every record and its pixels.
  void Clear();

  const std::string& FileName() const { return FFileName; }
  int RecordCount() const { return int(Records.size()); }
  const TTileRecord& Record(int position) const { return *Records[size_t(position)]; }
  // Position in the records of the tile id, -1 for none.
  int32_t IndexOf(int32_t id) const;

  TKwImage Blank;
  TKwImage WorkImage;

 private:
  bool ScanLibrary(TLibrarySource& source);
  bool ReadCompanion(TLibrarySource& source);
  // Reads the companion at `companion` from the archive (fromArchive) or the
  // loose file; false when that source is not there.
  bool LoadCompanion(const std::string& companion, bool fromArchive);
  void RebuildIndex();
  bool LoadPixels(TTileRecord& record);

  std::unique_ptr<TLibrarySource> LibStream;
  std::vector<std::unique_ptr<TTileRecord>> Records;
  std::string FFileName;
  std::array<int32_t, world_caps::kLibraryIdCount> Index{};
};

extern TTileDataList* TileDataList;
