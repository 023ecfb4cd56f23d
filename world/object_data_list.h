// Object and roof libraries: the pictures placed on map cells (trees, walls,
// houses, animated decorations) and the roofs over them. Loading reads the
// object headers only, from the library or from its header-only companion
// "<name>.hdf", which the loader writes itself beside a loose library; an
// object's pixels are read on first use. The scene painter takes its frames
// from a 2048-slot cache of ready-made images.
//
// Sizes come from the file and are held to the caps of world_caps.h; an
// object whose pixels would run past the library's end fails the whole load,
// which leaves an empty library whose every lookup is the blank picture.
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

namespace object_format {
constexpr int32_t kHeaderSize = 12;  // magic, count
constexpr int32_t kRecordSize = 329;
constexpr int32_t kOldRecordSize = 308;
}  // namespace object_format

struct TObjectRecord {
  // The record as the companion stores it: unread bytes as the library had
  // them, DataOffset filled in, the pixel slot zero.
  std::array<uint8_t, object_format::kRecordSize> Raw{};
  int32_t Id = 0;
  uint8_t AnimKind = 0;  // 1: animated by the scene painter
  int32_t GroupRows = 0;
  int32_t FrameCount = 0;
  int32_t GroupFirstId = 0;  // the object that drives a linked group
  int32_t GroupLastId = 0;
  int32_t Width = 0, Height = 0;
  int32_t Px = 0, Py = 0;  // from the cell's top-left pixel
  int32_t FrameDelay = 0;  // ticks between animation frames
  int32_t DataOffset = 0;
  // Every frame, once read.
  library_records::TRecordPixels Pixels;
  int64_t PixelBytes() const { return int64_t(FrameCount) * Width * Height * 2; }
};

class TObjectDataList {
 public:
  TObjectDataList();
  virtual ~TObjectDataList();
  TObjectDataList(const TObjectDataList&) = delete;
  TObjectDataList& operator=(const TObjectDataList&) = delete;

  // The map archive's entry of that name when there is one, else the loose
  // file; by its magic an object library of the current or the older
  // single-frame kind. The name already loaded is not read again.
  void LoadFrom(const std::string& name);
  void LoadFromArchive(const std::string& name);
  void LoadFromFile(const std::string& name);
  // A library held in memory, with its companion when one is given: the
  // same reading as an archive entry's, for tools and fuzzing.
  void LoadFromBytes(std::span<const uint8_t> library, std::span<const uint8_t> companion = {});
  // Closes the library's file, empties the frame cache, drops the records.
  void Clear();

  // The object's record, or none.
  const TObjectRecord* GetRecord(int32_t id) const;
  // The frame in WorkImage (valid until the next call), its hot spot the
  // object's offset; Blank for an unknown id or a frame outside the object.
  const TKwImage* GetImage(int32_t id, int32_t frame);
  // The same frame from the frame cache, the frame held to the object's
  // frames; the image lives until its slot is reused or the library cleared.
  const TKwImage* GetObjectImage(int32_t id, int32_t frame);
  // The cache slot of an (id, frame) pair.
  static int32_t FrameSlot(int32_t id, int32_t frame) {
    return (frame + id * 131) & (world_caps::kObjectFrameCacheSlots - 1);
  }

  const std::string& FileName() const { return FFileName; }
  int RecordCount() const { return int(Records.size()); }
  const TObjectRecord& Record(int position) const { return *Records[size_t(position)]; }
  int32_t IndexOf(int32_t id) const;
  // The cached image of a slot, or none (tests look at which slot a frame
  // took).
  const TKwImage* CachedFrame(int32_t slot) const { return FrameImages[size_t(slot)].get(); }

  TKwImage Blank;
  TKwImage WorkImage;

 private:
  enum class Kind { kNone, kOld, kCurrent };
  static Kind KindOf(TLibrarySource* source);
  void LoadLibrary(const std::string& name, Kind kind, bool fromArchive);
  bool Scan(TLibrarySource& source, Kind kind);
  bool ReadCompanion(TLibrarySource& source);
  void WriteCompanion(const std::string& companion) const;
  void RebuildIndex();
  void EmptyFrameCache();
  bool LoadPixels(TObjectRecord& record);
  void CopyFrame(const TObjectRecord& record, int32_t frame, TKwImage& image) const;

  std::unique_ptr<TLibrarySource> LibStream;
  std::vector<std::unique_ptr<TObjectRecord>> Records;
  std::array<int32_t, world_caps::kLibraryIdCount> Index{};
  std::string FFileName;
  // A slot's key is the whole (id, frame) pair, -1 for none.
  std::array<int64_t, world_caps::kObjectFrameCacheSlots> FrameKeys{};
  std::array<std::unique_ptr<TKwImage>, world_caps::kObjectFrameCacheSlots> FrameImages;
};

extern TObjectDataList* ObjectDataList;
extern TObjectDataList* RoofDataList;
