/*
 * Loads the headers of an object library, finds records by id and hands out single frames as
 * images. A load first probes the magic, then clears the old library and fills Records either from
 * the companion or by scanning the library itself; both ways end in RebuildIndex, without which no
 * id would be found. Pixels stay unread until GetImage or GetObjectImage asks for a frame, and are
 * then fetched at the record's DataOffset. The two differ in where the copied frame lands: one
 * shared work image, or a cache slot chosen by id and frame.
 */
#include "world/object_data_list.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/file_pgk.h"
#include "platform/paths.h"
#include "world/library_records.h"

using library_records::I32;
using library_records::MagicIs;
using library_records::PutI32;

TObjectDataList* ObjectDataList = nullptr;
TObjectDataList* RoofDataList = nullptr;

namespace {

constexpr char kOldMagic[9] = "ZIMOBJ2\0";
constexpr char kCurrentMagic[9] = "ZIMOBJ3\0";
constexpr char kCompanionMagic[9] = "OBJH3\0\0\0";
constexpr size_t kDataOffsetAt = 305;
constexpr size_t kPixelSlotAt = 325;

// Fields of a 329-byte record; false when its sizes lie outside the caps.
bool DecodeRecord(TObjectRecord& r) {
  const uint8_t* p = r.Raw.data();
  // WriteCompanion stores Raw as it is, so whatever the library held in these four bytes is wiped
  // before it can be passed on.
  std::memset(r.Raw.data() + kPixelSlotAt, 0, 4);
  r.Id = I32(p + 4);
  r.AnimKind = p[8];
  r.GroupRows = I32(p + 13);
  r.FrameCount = I32(p + 17);
  r.GroupFirstId = I32(p + 21);
  r.GroupLastId = I32(p + 25);
  r.Width = I32(p + 29);
  r.Height = I32(p + 33);
  r.Px = I32(p + 37);
  r.Py = I32(p + 41);
  r.FrameDelay = I32(p + 301);
  r.DataOffset = I32(p + kDataOffsetAt);
  return world_caps::LibraryImageFits(r.Width, r.Height, r.FrameCount, false);
}

// The older single-frame record, laid out as the current one.
void ConvertOldRecord(const uint8_t* old, std::array<uint8_t, object_format::kRecordSize>& out) {
  // Bytes not copied below stay zero. That leaves the animation kind at 0, so these objects stand
  // still, and the data offset empty until Scan writes it.
  out.fill(0);
  std::memcpy(&out[4], old, 4);         // Id
  std::memcpy(&out[9], old + 4, 4);     // unread field
  std::memcpy(&out[13], old + 8, 4);    // GroupRows
  PutI32(&out[17], 1);                  // FrameCount
  // No object has the id -1, so a converted record does not pass for the driver of a group.
  PutI32(&out[21], -1);                 // GroupFirstId
  PutI32(&out[25], 0);                  // GroupLastId
  std::memcpy(&out[29], old + 12, 16);  // Width, Height, Px, Py
  std::memcpy(&out[45], old + 28, 256);
  std::memcpy(&out[301], old + 284, 4);  // FrameDelay
  std::memcpy(&out[309], old + 288, 16);
}


// The loose companion is used when it is not older than its library.
bool CompanionFresh(const std::string& companion, const std::string& library) {
  // A missing file sets its error code instead of throwing, and the answer is then false, which
  // sends the loader to a scan. Equal times count as fresh.
  std::error_code a, b;
  const auto companionTime = std::filesystem::last_write_time(platform::ResolvePath(companion), a);
  const auto libraryTime = std::filesystem::last_write_time(platform::ResolvePath(library), b);
  return !a && !b && platform::IsRegularFile(platform::ResolvePath(companion)) && companionTime >= libraryTime;
}

}  // namespace

TObjectDataList::TObjectDataList() : Blank(32, 24) {
  // Zero would be a valid entry in both tables: record 0 in the index, and object 0 frame 0 among
  // the cache keys. Hence -1 marks the empty ones.
  Index.fill(-1);
  FrameKeys.fill(-1);
}

TObjectDataList::~TObjectDataList() = default;

int32_t TObjectDataList::IndexOf(int32_t id) const {
  return id >= 0 && id < world_caps::kLibraryIdCount ? Index[size_t(id)] : -1;
}

const TObjectRecord* TObjectDataList::GetRecord(int32_t id) const {
  const int32_t at = IndexOf(id);
  return at < 0 ? nullptr : Records[size_t(at)].get();
}

void TObjectDataList::EmptyFrameCache() {
  FrameKeys.fill(-1);
  for (auto& image : FrameImages) image.reset();
}

void TObjectDataList::Clear() {
  LibStream.reset();
  Records.clear();
  RebuildIndex();
}

// The cache keys carry id and frame but not the library, so frames kept across a change of records
// would be served for the new library's objects.
void TObjectDataList::RebuildIndex() {
  EmptyFrameCache();
  library_records::BuildIndex(Index, Records);
}

TObjectDataList::Kind TObjectDataList::KindOf(TLibrarySource* source) {
  uint8_t head[object_format::kHeaderSize];
  if (!source || !source->Read(0, head, sizeof head)) return Kind::kNone;
  if (MagicIs(head, kOldMagic)) return Kind::kOld;
  if (MagicIs(head, kCurrentMagic)) return Kind::kCurrent;
  return Kind::kNone;
}

void TObjectDataList::LoadFrom(const std::string& name) {
  switch (library_records::RouteLibrary("object library", name)) {
    case library_records::LibraryRoute::kArchive: LoadFromArchive(name); break;
    case library_records::LibraryRoute::kFile: LoadFromFile(name); break;
    case library_records::LibraryRoute::kRefused: break;
  }
}

void TObjectDataList::LoadFromArchive(const std::string& name) {
  auto src = OpenArchiveSource(MapPgk, name);
  // The kind is settled before anything is cleared, so a missing entry or one with another magic
  // leaves the loaded library in place.
  const Kind kind = KindOf(src.get());
  if (kind != Kind::kNone) LoadLibrary(name, kind, true);
}

void TObjectDataList::LoadFromFile(const std::string& name) {
  if (!platform::IsRegularFile(platform::ResolvePath(name))) return;
  Kind kind;
  {
    // The inner block closes the probe's file before LoadLibrary opens the library for itself.
    auto src = OpenFileSource(name);
    kind = KindOf(src.get());
  }
  if (kind != Kind::kNone) LoadLibrary(name, kind, false);
}

void TObjectDataList::LoadLibrary(const std::string& name, Kind kind, bool fromArchive) {
  if (name == FFileName) return;
  // Set before reading, and Clear does not reset it: asking again for the same name does nothing,
  // even when the load ended in an empty library.
  FFileName = name;
  if (fromArchive) {
    // An archived library's companion sits in the archive under its bare
    // name; the older kind has none.
    const std::string companion = BareCompanionName(name);
    if (kind == Kind::kCurrent && ArchiveHolds(MapPgk, companion)) {
      // Clearing first also drops the previous library's stream, which must not supply pixels for
      // the new records' offsets.
      Clear();
      auto src = OpenArchiveSource(MapPgk, companion);
      if (!src || !ReadCompanion(*src)) Clear();
      return;
    }
    Clear();
    auto src = OpenArchiveSource(MapPgk, name);
    if (!src || !Scan(*src, kind)) Clear();
    return;
  }
  const std::string companion = CompanionName(name);
  if (CompanionFresh(companion, name)) {
    Clear();
    auto src = OpenFileSource(companion);
    if (!src || !ReadCompanion(*src)) Clear();
    return;
  }
  Clear();
  {
    auto src = OpenFileSource(name);
    if (!src || !Scan(*src, kind)) {
      Clear();
      return;
    }
  }
  // Reached only after a complete scan, and with the library closed again, so a failed scan leaves
  // no companion behind.
  WriteCompanion(companion);
}

void TObjectDataList::LoadFromBytes(std::span<const uint8_t> library, std::span<const uint8_t> companion) {
  // With no name held, a later load by name is not skipped as already loaded.
  FFileName.clear();
  Clear();
  bool ok = false;
  if (!companion.empty()) {
    auto src = MemorySource(companion);
    ok = ReadCompanion(*src);
  } else {
    auto src = MemorySource(library);
    const Kind kind = KindOf(src.get());
    ok = kind != Kind::kNone && Scan(*src, kind);
  }
  if (!ok) {
    Clear();
    return;
  }
  // Set last because Clear would drop it. It is the library even when the records came from the
  // companion, since their data offsets point into the library and the companion has no pixels.
  LibStream = MemorySource(library);
}

bool TObjectDataList::Scan(TLibrarySource& source, Kind kind) {
  uint8_t head[object_format::kHeaderSize];
  const bool old = kind == Kind::kOld;
  // The source was opened anew since KindOf looked at it, so the magic is checked again before the
  // record size that follows from the kind is relied on.
  if (!source.Read(0, head, sizeof head) || !MagicIs(head, old ? kOldMagic : kCurrentMagic)) return false;
  const size_t recordSize = old ? object_format::kOldRecordSize : object_format::kRecordSize;
  if (!library_records::ScanRecords(source, object_format::kHeaderSize, I32(head + 8), recordSize, Records,
                                    [old](const uint8_t* p, int32_t dataOffset) {
                                      auto r = std::make_unique<TObjectRecord>();
                                      if (old)
                                        ConvertOldRecord(p, r->Raw);
                                      else
                                        std::memcpy(r->Raw.data(), p, object_format::kRecordSize);
                                      // Written into the raw bytes before decoding, so
                                      // DecodeRecord picks the offset up as a field and
                                      // WriteCompanion later stores it.
                                      PutI32(&r->Raw[kDataOffsetAt], dataOffset);
                                      return DecodeRecord(*r) ? std::move(r) : nullptr;
                                    }))
    return false;
  RebuildIndex();
  return true;
}

bool TObjectDataList::ReadCompanion(TLibrarySource& source) {
  uint8_t head[object_format::kHeaderSize];
  if (!source.Read(0, head, sizeof head) || !MagicIs(head, kCompanionMagic)) return false;
  if (!library_records::ReadCompanionRecords(source, object_format::kHeaderSize, I32(head + 8),
                                             object_format::kRecordSize, Records, [](const uint8_t* p) {
                                               // Nothing is patched here: a companion record
                                               // already holds its data offset, so it only needs
                                               // copying and the same size check as a scanned one.
                                               auto r = std::make_unique<TObjectRecord>();
                                               std::memcpy(r->Raw.data(), p, object_format::kRecordSize);
                                               return DecodeRecord(*r) ? std::move(r) : nullptr;
                                             }))
    return false;
  RebuildIndex();
  return true;
}

void TObjectDataList::WriteCompanion(const std::string& companion) const {
  // The length is given because the magic contains zero bytes, at which a plain C string would
  // end. With the count this makes the 12-byte header, so two records give a file of 12 + 2 * 329
  // = 670 bytes.
  std::string bytes(kCompanionMagic, 8);
  uint8_t count[4];
  PutI32(count, int32_t(Records.size()));
  bytes.append(reinterpret_cast<const char*>(count), 4);
  for (const auto& r : Records) bytes.append(reinterpret_cast<const char*>(r->Raw.data()), r->Raw.size());
  // The companion only spares a later scan: a failed write is passed over.
  (void)platform::WriteFileAtomic(platform::ResolvePath(companion), bytes);
}

bool TObjectDataList::LoadPixels(TObjectRecord& r) {
  return library_records::LoadRecordPixels(r.Pixels, FFileName, LibStream, r.DataOffset, r.PixelBytes());
}

void TObjectDataList::CopyFrame(const TObjectRecord& r, int32_t frame, TKwImage& image) const {
  image.SetExactSize(r.Width, r.Height);
  image.Px = r.Px;
  image.Py = r.Py;
  image.TransparentColor = 0;
  const size_t framePixels = size_t(r.Width) * size_t(r.Height);
  // Frames lie one after another in the record's pixels: at 64 x 48 a frame has 3072 of them and
  // frame 2 starts at 6144. The image must have its size before the copy, and the caller must have
  // checked the frame and loaded the pixels.
  std::copy_n(r.Pixels.Pixels.begin() + ptrdiff_t(size_t(frame) * framePixels), framePixels, image.Bits.begin());
}

const TKwImage* TObjectDataList::GetImage(int32_t id, int32_t frame) {
  const int32_t at = IndexOf(id);
  if (at < 0) return &Blank;
  TObjectRecord& r = *Records[size_t(at)];
  // The frame is checked first, so a request outside the object does not cause its pixels to be
  // read.
  if (frame < 0 || frame >= r.FrameCount || !LoadPixels(r)) return &Blank;
  CopyFrame(r, frame, WorkImage);
  return &WorkImage;
}

const TKwImage* TObjectDataList::GetObjectImage(int32_t id, int32_t frame) {
  const int32_t at = IndexOf(id);
  if (at < 0) return &Blank;
  TObjectRecord& r = *Records[size_t(at)];
  // Without a frame the upper bound below would be -1, under the lower one, which std::clamp does
  // not allow.
  if (r.FrameCount <= 0) return &Blank;
  frame = std::clamp(frame, 0, r.FrameCount - 1);
  // Different pairs can share a slot: object 1 frame 131 and object 2 frame 0 both come to 262.
  // The later one then replaces the earlier.
  const size_t slot = size_t(FrameSlot(id, frame));
  // The whole pair is the key: frame 256 of an object is not its frame 0.
  const int64_t key = (int64_t(id) << 32) | uint32_t(frame);
  if (FrameKeys[slot] == key && FrameImages[slot]) return FrameImages[slot].get();
  // Tried before the slot is touched, so when the pixels cannot be read the slot keeps its former
  // image and key.
  if (!LoadPixels(r)) return &Blank;
  // An image already in the slot is overwritten rather than replaced, so a pointer handed out for
  // it earlier now shows the new frame.
  if (!FrameImages[slot]) FrameImages[slot] = std::make_unique<TKwImage>();
  CopyFrame(r, frame, *FrameImages[slot]);
  FrameKeys[slot] = key;
  return FrameImages[slot].get();
}
