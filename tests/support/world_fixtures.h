// Writers of the world's library files for tests, fuzz seeds, the
// benchmarks and the demo-folder builder: maps ("ZIMMAP2"), tile libraries
// ("ZIMTIL2") with their header companions ("TILHDF"), object and roof
// libraries ("ZIMOBJ3", the older "ZIMOBJ2") with theirs ("OBJH3"). Each
// writer gives the file's bytes: write them to a loose file with
// fixtures::WriteBytes or put them into an archive as a fixtures::PgkEntry.
// Plain library code: no test framework in here.
#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fixtures {

// ---------------------------------------------------------------- maps

// One 12-byte map cell, every field as stored.
struct MapCellFixture {
  uint16_t groundTile = 0;
  uint8_t groundFrame = 0;
  uint16_t overlayTile = 0;
  uint8_t overlayFrame = 0;
  uint16_t objectId = 0;
  uint8_t objectFrame = 0;
  uint16_t roofId = 0;
  uint8_t flags = 0;
};
// A cell whose every field is made from (x, y), so a test sees which cell
// landed where.
MapCellFixture PatternMapCell(int32_t x, int32_t y);

struct MapFixture {
  int32_t width = 0, height = 0;  // the header's size in cells
  // The cell at (x, y); none: every cell zero.
  std::function<MapCellFixture(int32_t, int32_t)> cell{};
  // Blocks actually stored (default: width div 40 by height div 40); a
  // hostile header gives sizes the blocks do not have.
  std::optional<int32_t> blockColumns{}, blockRows{};
  std::string magic = "ZIMMAP2";       // up to 8 bytes, zero-padded
  std::optional<size_t> truncateTo{};  // cut the file
};
std::vector<uint8_t> WriteZimMap2(const MapFixture& map);

// ---------------------------------------------------------------- tiles

struct TileFixture {
  int32_t id = 0;
  int32_t framesA = 1, framesB = 1, framesC = 1;
  int32_t width = 32, height = 24;
  // Every frame's pixels, frame after frame; none: TileFixturePixel.
  std::optional<std::vector<uint16_t>> pixels{};
  // Pixel words actually stored (hostile records, truncation); none: all.
  std::optional<int64_t> storedPixels{};
  // Hostile records multiply past 32 bits: the count saturates.
  int32_t FrameCount() const {
    const __int128 n = __int128(framesA) * framesB * framesC;
    return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : int32_t(n);
  }
};
// The pixel (x, y) of frame `frame` of tile `id` in generated tiles: the
// first pixel of a frame is id + 1, the second frame + 1, the rest a
// pattern of all four; never 0.
uint16_t TileFixturePixel(int32_t id, int32_t frame, int32_t x, int32_t y);

struct LibraryOptions {
  std::optional<std::string> magic{};  // default: the format's own
  std::optional<int32_t> count{};    // default: the number of records
  std::optional<size_t> truncateTo{};
};
std::vector<uint8_t> WriteZimTil2(const std::vector<TileFixture>& tiles, const LibraryOptions& options = {});
// Where each tile's pixels start in WriteZimTil2's bytes.
std::vector<int32_t> TileDataOffsets(const std::vector<TileFixture>& tiles);
// The header companion; offsets default to TileDataOffsets (right), a test
// passes others to make them hostile.
std::vector<uint8_t> WriteTilHdf(const std::vector<TileFixture>& tiles,
                                 const std::optional<std::vector<int32_t>>& offsets = std::nullopt,
                                 const LibraryOptions& options = {});

// ---------------------------------------------------------------- objects

struct ObjectFixture {
  int32_t id = 0;
  uint8_t animKind = 0;
  int32_t groupRows = 0;
  int32_t frameCount = 1;
  std::optional<int32_t> groupFirstId{};  // default: id (an object of its own)
  int32_t groupLastId = 0;
  int32_t width = 32, height = 24;
  int32_t px = 0, py = 0;
  int32_t frameDelay = 0;
  // Every frame's pixels; none: ObjectFixturePixel.
  std::optional<std::vector<uint16_t>> pixels{};
  std::optional<int64_t> storedPixels{};
  // The byte that fills the record's unread fields.
  uint8_t filler = 0;
};
// Generated object pixels: like TileFixturePixel, except that the bottom
// row is the shadow value 31 and no other pixel is 0 or 31.
uint16_t ObjectFixturePixel(int32_t id, int32_t frame, int32_t x, int32_t y);

std::vector<uint8_t> WriteZimObj3(const std::vector<ObjectFixture>& objects, const LibraryOptions& options = {});
// The older single-frame kind: frameCount, animKind and the group fields are
// not stored (one frame is).
std::vector<uint8_t> WriteZimObj2(const std::vector<ObjectFixture>& objects, const LibraryOptions& options = {});
// Where each object's pixels start in WriteZimObj3's (or, old,
// WriteZimObj2's) bytes.
std::vector<int32_t> ObjectDataOffsets(const std::vector<ObjectFixture>& objects, bool old = false);
// The header companion of current-kind records (DataOffsets default to the
// ZIMOBJ3 layout).
std::vector<uint8_t> WriteObjH3(const std::vector<ObjectFixture>& objects,
                                const std::optional<std::vector<int32_t>>& offsets = std::nullopt,
                                const LibraryOptions& options = {});
// An animated group: the driver `firstId` and `parts` further ids that its
// animation steps with it, every one `frames` frames of AnimKind 1.
std::vector<ObjectFixture> AnimatedGroupFixture(int32_t firstId, int32_t parts, int32_t frames, int32_t frameDelay);

}  // namespace fixtures
