/*
 * Decides where a library is read from and fetches a record's pixels the first time they are
 * wanted. The outcome is kept in the record, so later calls return without touching the source.
 */
#include "world/library_records.h"

#include "engine/console.h"
#include "engine/file_pgk.h"

namespace library_records {

bool MagicIs(std::span<const uint8_t> b, const char (&magic)[9]) {
  if (b.size() < 8) return false;
  for (size_t i = 0; i < 8; ++i) {
    uint8_t c = b[i];
    // Just the data byte is folded, so the magic passed in has to be in upper case.
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
    if (c != uint8_t(magic[i])) return false;
  }
  return true;
}

void DecodePixels(const std::vector<uint8_t>& bytes, std::vector<uint16_t>& pixels) {
  // An odd last byte is dropped. The low byte comes first: 0x34, 0x12 becomes 0x1234.
  pixels.resize(bytes.size() / 2);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

LibraryRoute RouteLibrary(const char* what, const std::string& name) {
  if (!IsSafeLibraryName(name)) {
    ConsoleLog(FrmConsole, 2, std::string(what) + " name refused: " + name);
    return LibraryRoute::kRefused;
  }
  return ArchiveHolds(MapPgk, name) ? LibraryRoute::kArchive : LibraryRoute::kFile;
}

bool LoadRecordPixels(TRecordPixels& pixels, const std::string& fileName, std::unique_ptr<TLibrarySource>& libStream,
                      int32_t dataOffset, int64_t bytes) {
  if (pixels.Loaded) return true;
  if (pixels.Failed) return false;
  std::unique_ptr<TLibrarySource> archived;
  TLibrarySource* src = nullptr;
  if (ArchiveHolds(MapPgk, fileName)) {
    archived = OpenArchiveSource(MapPgk, fileName);
    src = archived.get();
  } else {
    if (!libStream && !fileName.empty()) libStream = OpenFileSource(fileName);
    src = libStream.get();
  }
  // A missing source does not set Failed, so the next call looks for it again; a failed read below
  // is final for this record.
  if (!src) return false;
  std::vector<uint8_t> raw;
  // A companion's offset is only a claim: the read is checked against the
  // library's real size before anything is allocated.
  if (!src->ReadBytes(dataOffset, bytes, raw)) {
    pixels.Failed = true;
    return false;
  }
  DecodePixels(raw, pixels.Pixels);
  pixels.Loaded = true;
  return true;
}

}  // namespace library_records
