// The map file: a 28-byte header (magic "ZIMMAP2" and a zero byte, compared
// case-insensitively; width and height in cells at 20 and 24) followed by
// blocks of 40 x 40 cells, (width div 40) columns by (height div 40) rows,
// row by row. A block is a 20-byte head the client does not read and 40
// rows of 40 cells of 12 bytes. Cells beyond the last full block column or
// row belong to no block and read as zero.
//
// The map window (TMap) and the passability grid (TcMaper) both read maps
// through these pieces, from any TLibrarySource (archive entry, loose file
// or bytes in memory).
#pragma once
#include <cstdint>

#include "world/library_source.h"

namespace map_format {
constexpr int32_t kHeaderSize = 28;
constexpr int32_t kBlockSide = 40;  // cells per block side
constexpr int32_t kBlockHeadSize = 20;
constexpr int32_t kCellSize = 12;
constexpr int32_t kBlockRowSize = kBlockSide * kCellSize;                       // 480
constexpr int32_t kBlockSize = kBlockHeadSize + kBlockSide * kBlockRowSize;  // 19220
// Offset of the flags byte inside a cell record.
constexpr int32_t kCellFlagsOffset = 11;
}  // namespace map_format

// One cell, as the 12-byte record stores it.
struct TMapCell {
  uint16_t GroundTile = 0;   // 0: none, painted as tile 0 frame 0
  uint8_t GroundFrame = 0;
  uint16_t OverlayTile = 0;  // drawn over the ground with transparency; 0: none
  uint8_t OverlayFrame = 0;
  uint16_t ObjectId = 0;     // map object; 0: none
  uint8_t ObjectFrame = 0;   // starting frame; the scene painter writes the running one back
  uint16_t RoofId = 0;       // roof object; 0: none
  uint8_t Flags = 0;         // bits 0 and 1 block the cell; bit 2: under a roof
  bool operator==(const TMapCell&) const = default;
};

// Flag bits of a cell.
constexpr uint8_t kCellBlockedMask = 3;
constexpr uint8_t kCellUnderRoof = 4;

TMapCell DecodeMapCell(const uint8_t* record);

struct TMapHeader {
  int32_t Width = 0, Height = 0;
  int32_t BlockColumns() const { return Width / map_format::kBlockSide; }
  int32_t BlockRows() const { return Height / map_format::kBlockSide; }
  // Where block (bx, by) starts (64-bit: offsets of large maps pass 2 GiB).
  int64_t BlockOffset(int32_t bx, int32_t by) const {
    return map_format::kHeaderSize + (int64_t(bx) + int64_t(by) * BlockColumns()) * map_format::kBlockSize;
  }
  // The bytes a file needs to hold all its blocks.
  int64_t BlocksEnd() const { return BlockOffset(0, BlockRows()); }
};

// Reads and checks the header (the size check comes before any caller
// allocates by the header's width and height). Raises std::runtime_error:
// shortText for a header cut short, "Not a valid Image Library File" for a
// wrong magic, or a width or height outside 1 .. kMaxMapSide or more than
// kMaxMapCells cells.
TMapHeader ReadMapHeaderOrRaise(TLibrarySource& source, const char* shortText);
