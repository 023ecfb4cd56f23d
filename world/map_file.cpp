/*
 * Decodes map cells from their 12-byte records and reads the map size from a checked header.
 */
#include "world/map_file.h"

#include <stdexcept>

#include "world/library_records.h"
#include "world/world_caps.h"

namespace {
// Low byte first and one byte at a time, so fields at odd offsets such as 3 and 9 need no
// alignment: bytes 0x2C 0x01 give 300.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
}  // namespace

TMapCell DecodeMapCell(const uint8_t* r) {
  TMapCell c;
  c.GroundTile = U16(r + 0);
  c.GroundFrame = r[2];
  c.OverlayTile = U16(r + 3);
  c.OverlayFrame = r[5];
  c.ObjectId = U16(r + 6);
  c.ObjectFrame = r[8];
  c.RoofId = U16(r + 9);
  c.Flags = r[map_format::kCellFlagsOffset];
  return c;
}

TMapHeader ReadMapHeaderOrRaise(TLibrarySource& source, const char* shortText) {
  uint8_t b[map_format::kHeaderSize];
  // A source shorter than 28 bytes stops here, before the magic or the sizes are looked at.
  if (!source.Read(0, b, sizeof b)) throw std::runtime_error(shortText);
  const int32_t w = library_records::I32(b + 20), h = library_records::I32(b + 24);
  if (!library_records::MagicIs(b, "ZIMMAP2\0") || !world_caps::MapSizeFits(w, h))
    throw std::runtime_error("Not a valid Image Library File");
  TMapHeader header;
  header.Width = w;
  header.Height = h;
  return header;
}
