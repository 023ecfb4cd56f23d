/*
 * Reads a tile library, or its header-only companion, into a list of records with an id index, and
 * hands out single frames on request. A load first tries the companion and otherwise scans the
 * library itself; when the reading fails, the list is cleared, so records and index stay in step.
 * A lookup goes from id to position to record, reads the pixels if needed, and copies one frame
 * into a work image that the next lookup overwrites.
 */
#include "world/tile_data_list.h"

#include <algorithm>
#include <limits>

#include "engine/file_pgk.h"
#include "platform/paths.h"
#include "world/library_records.h"

using library_records::I32;
using library_records::MagicIs;

TTileDataList* TileDataList = nullptr;

namespace {

constexpr char kLibraryMagic[9] = "ZIMTIL2\0";
constexpr char kCompanionMagic[9] = "TILHDF\0\0";

// One 113-byte record; false when its sizes lie outside the caps.
bool DecodeRecord(const uint8_t* p, TTileRecord& r) {
  // The record is packed: byte 4 sits between the id and the first factor, so the later fields are
  // not aligned and are read by byte offset.
  r.Id = I32(p);
  r.FramesA = I32(p + 5);
  r.FramesB = I32(p + 9);
  r.FramesC = I32(p + 13);
  r.Width = I32(p + 17);
  r.Height = I32(p + 21);
  r.DataOffset = I32(p + 89);
  // The three factors can overflow even 64 bits together; a product inside
  // the cap has no factor beyond it, unless another factor is 0.
  int64_t frames = 0;
  // A zero factor leaves frames at 0, which the caps accept: the record stays in the list, but
  // every frame asked of it gives Blank.
  if (r.FramesA != 0 && r.FramesB != 0 && r.FramesC != 0) {
    for (int32_t f : {r.FramesA, r.FramesB, r.FramesC})
      if (f < -world_caps::kMaxLibraryFrames || f > world_caps::kMaxLibraryFrames) return false;
    frames = int64_t(r.FramesA) * r.FramesB * r.FramesC;
  }
  // Also refuses a negative product, and a width such as 30 that is not a multiple of 4.
  if (!world_caps::LibraryImageFits(r.Width, r.Height, frames, true)) return false;
  // The narrowing loses nothing, because the caps have just held frames to 0 .. 4096.
  r.FrameCount = int32_t(frames);
  return true;
}

std::unique_ptr<TTileRecord> Decode(const uint8_t* p) {
  auto r = std::make_unique<TTileRecord>();
  if (!DecodeRecord(p, *r)) return nullptr;
  return r;
}

// A loose companion counts only when it is there and starts with its magic.
bool LooseCompanionValid(const std::string& name) {
  auto src = OpenFileSource(name);
  uint8_t magic[8];
  return src && src->Size() >= 8 && src->Read(0, magic, 8) && MagicIs(magic, kCompanionMagic);
}

}  // namespace

// Position 0 is a real record, so the zeroes from the member's initialiser would not mean "none";
// -1 does.
TTileDataList::TTileDataList() : Blank(32, 24) { Index.fill(-1); }

TTileDataList::~TTileDataList() = default;

int32_t TTileDataList::IndexOf(int32_t id) const {
  return id >= 0 && id < world_caps::kLibraryIdCount ? Index[size_t(id)] : -1;
}

void TTileDataList::Clear() {
  LibStream.reset();
  Records.clear();
  RebuildIndex();
}

void TTileDataList::RebuildIndex() {
  library_records::BuildIndex(Index, Records);
}

void TTileDataList::LoadFrom(const std::string& name) {
  switch (library_records::RouteLibrary("tile library", name)) {
    case library_records::LibraryRoute::kArchive: LoadFromArchive(name); break;
    case library_records::LibraryRoute::kFile: LoadFromFile(name); break;
    case library_records::LibraryRoute::kRefused: break;
  }
}

// True means the companion was there, not that it was readable. A broken one leaves the list
// empty, and the callers then return without scanning the library.
bool TTileDataList::LoadCompanion(const std::string& companion, bool fromArchive) {
  auto src = fromArchive ? OpenArchiveSource(MapPgk, companion) : OpenFileSource(companion);
  if (!src) return false;
  Clear();
  if (!ReadCompanion(*src)) Clear();
  return true;
}

void TTileDataList::LoadFromArchive(const std::string& name) {
  // An entry the archive lacks returns before anything changes, so the library loaded before stays
  // in use.
  if (!ArchiveHolds(MapPgk, name) || name == FFileName) return;
  // Set before reading, so a library that fails is not read again each time the same name is asked
  // for.
  FFileName = name;
  const std::string companion = CompanionName(name);
  // The archive's companion is trusted only while a loose twin of it
  // exists. Without the archive's copy the entry is scanned: the records
  // of the library loaded before must not be read against this one.
  if (LooseCompanionValid(companion) && LoadCompanion(companion, true)) return;
  Clear();
  auto src = OpenArchiveSource(MapPgk, name);
  if (!src || !ScanLibrary(*src)) Clear();
}

void TTileDataList::LoadFromFile(const std::string& name) {
  if (name == FFileName || !platform::IsRegularFile(platform::ResolvePath(name))) return;
  FFileName = name;
  const std::string companion = CompanionName(name);
  if (LooseCompanionValid(companion) && LoadCompanion(companion, false)) return;
  Clear();
  auto src = OpenFileSource(name);
  if (!src || !ScanLibrary(*src)) Clear();
}

void TTileDataList::LoadFromBytes(std::span<const uint8_t> library, std::span<const uint8_t> companion) {
  FFileName.clear();
  Clear();
  bool ok;
  if (!companion.empty()) {
    auto src = MemorySource(companion);
    ok = ReadCompanion(*src);
  } else {
    auto src = MemorySource(library);
    ok = ScanLibrary(*src);
  }
  if (!ok) {
    Clear();
    return;
  }
  // Comes last because Clear drops LibStream. Even when the records came from the companion, their
  // offsets point into the library's bytes, so the pixels are read from there.
  LibStream = MemorySource(library);
}

bool TTileDataList::ScanLibrary(TLibrarySource& source) {
  uint8_t header[tile_format::kHeaderSize];
  if (!source.Read(0, header, sizeof header) || !MagicIs(header, kLibraryMagic)) return false;
  if (!library_records::ScanRecords(source, tile_format::kHeaderSize, I32(header + 8), tile_format::kRecordSize,
                                    Records, [](const uint8_t* p, int32_t dataOffset) {
                                      auto r = Decode(p);
                                      // The scan's own position replaces the offset stored in the
                                      // record; the companion path passes Decode directly and
                                      // keeps the stored one.
                                      if (r) r->DataOffset = dataOffset;
                                      return r;
                                    }))
    return false;
  RebuildIndex();
  return true;
}

bool TTileDataList::ReadCompanion(TLibrarySource& source) {
  uint8_t header[tile_format::kHeaderSize];
  if (!source.Read(0, header, sizeof header) || !MagicIs(header, kCompanionMagic)) return false;
  if (!library_records::ReadCompanionRecords(source, tile_format::kHeaderSize, I32(header + 8),
                                             tile_format::kRecordSize, Records, Decode))
    return false;
  RebuildIndex();
  return true;
}

bool TTileDataList::LoadPixels(TTileRecord& r) {
  return library_records::LoadRecordPixels(r.Pixels, FFileName, LibStream, r.DataOffset, r.PixelBytes());
}

const TKwImage* TTileDataList::GetTileImage(int32_t id, int32_t frame) {
  const int32_t at = IndexOf(id);
  if (at < 0) return &Blank;
  TTileRecord& r = *Records[size_t(at)];
  if (frame < 0 || frame >= r.FrameCount) return &Blank;
  if (!LoadPixels(r)) return &Blank;
  WorkImage.Setsize(r.Width, r.Height);
  const size_t framePixels = size_t(r.Width) * size_t(r.Height);
  // Frames lie one after another: at 32 x 24 each has 768 pixels, so frame 2 starts at pixel 1536.
  std::copy_n(r.Pixels.Pixels.begin() + ptrdiff_t(size_t(frame) * framePixels), framePixels, WorkImage.Bits.begin());
  return &WorkImage;
}
