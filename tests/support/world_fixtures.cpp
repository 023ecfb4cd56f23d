/*
 * Builds map, tile and object library files in memory as byte vectors from plain fixture structs.
 * A writer lays down a header, then its records in the order given, and cuts the result to a
 * requested length last. The library writers put a record's pixels right after it, while the
 * companion writers emit records alone, with offsets that point into the matching library.
 * DataOffsets works those out by repeating the library layout, so a changed header size, record
 * size or pixel count has to change in both places. Overrides for magic, count, offsets and stored
 * pixels are written as given, so a header can disagree with its content.
 */
#include "tests/support/world_fixtures.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_order.h"

namespace fixtures {

namespace {

void P8(std::vector<uint8_t>& o, uint32_t v) { o.push_back(uint8_t(v)); }
using platform::AppendLe16;
using platform::AppendLe32;
// Little-endian, byte by byte, because record fields sit at unaligned offsets such as 5 and 89.
// The unsigned cast keeps the shifts well defined for negative values.
void Put32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(uint32_t(v) >> (8 * i));
}
// Takes exactly 8 bytes whatever the length: a longer magic is cut, a shorter one zero-padded. The
// offsets after it depend on this.
void Magic(std::vector<uint8_t>& o, const std::string& magic) {
  for (size_t i = 0; i < 8; ++i) o.push_back(i < magic.size() ? uint8_t(magic[i]) : 0);
}
// Only ever shortens; a limit at or past the end leaves the bytes alone.
void Finish(std::vector<uint8_t>& o, const LibraryOptions& options) {
  if (options.truncateTo && *options.truncateTo < o.size()) o.resize(*options.truncateTo);
}

template <typename Fixture, typename PixelFn>
void AppendPixels(std::vector<uint8_t>& o, const Fixture& f, int32_t frames, PixelFn pixel) {
  // Negative dimensions or frame counts clamp to zero and so give no pixels; 64 bits hold products
  // that would overflow int32_t.
  const int64_t all = int64_t(std::max(frames, 0)) * std::max(f.width, 0) * std::max(f.height, 0);
  // An explicit count may exceed the record's own pixels; the generator then runs on into frame
  // numbers past the last.
  const int64_t n = f.storedPixels ? *f.storedPixels : all;
  for (int64_t i = 0; i < n; ++i) {
    if (f.pixels) {
      // A pixel list shorter than the count is filled up with zero words.
      AppendLe16(o, i < int64_t(f.pixels->size()) ? (*f.pixels)[size_t(i)] : 0);
      continue;
    }
    // At least 1, since an explicit count can ask for pixels of a record with zero width or
    // height, and the divisions below would fail.
    const int64_t framePixels = std::max<int64_t>(int64_t(f.width) * f.height, 1);
    const int32_t frame = int32_t(i / framePixels);
    const int64_t at = i % framePixels;
    const int32_t w = std::max(f.width, 1);
    // For a 32x24 image, i = 800 gives frame 1 and at = 32, hence x = 0, y = 1.
    AppendLe16(o, pixel(f.id, frame, int32_t(at % w), int32_t(at / w), f.height));
  }
}

int64_t StoredPixels(int64_t frames, int32_t w, int32_t h, const std::optional<int64_t>& stored) {
  return stored ? *stored : std::max<int64_t>(frames, 0) * std::max(w, 0) * std::max(h, 0);
}

// Where each record's pixels start: after the header, each record, and the
// pixels of the records before it.
template <typename Fixture, typename FramesFn>
std::vector<int32_t> DataOffsets(const std::vector<Fixture>& items, int64_t header, int64_t record, FramesFn frames) {
  std::vector<int32_t> offsets;
  int64_t pos = header;
  for (const Fixture& f : items) {
    // The record comes before its own pixels, so its size is added first. Two single-frame 32x24
    // tiles start at 4108 + 113 = 4221 and 4221 + 1536 + 113 = 5870.
    pos += record;
    offsets.push_back(int32_t(pos));
    pos += 2 * StoredPixels(frames(f), f.width, f.height, f.storedPixels);
  }
  return offsets;
}

}  // namespace

// ---------------------------------------------------------------- maps

MapCellFixture PatternMapCell(int32_t x, int32_t y) {
  MapCellFixture c;
  // Ground ids stay in 1..5000, never 0 for non-negative coordinates, while the other ids can be
  // 0. Cell (2, 1) gets 1 + 27 = 28.
  c.groundTile = uint16_t(1 + (x * 7 + y * 13) % 5000);
  c.groundFrame = uint8_t(x + y);
  c.overlayTile = uint16_t((x * 3 + y) % 97);
  c.overlayFrame = uint8_t(x * 2 + 1);
  c.objectId = uint16_t((x + y * 5) % 211);
  c.objectFrame = uint8_t(y * 3);
  c.roofId = uint16_t((x * 11 + y * 2) % 53);
  c.flags = uint8_t((x ^ y) & 7);
  return c;
}

std::vector<uint8_t> WriteZimMap2(const MapFixture& map) {
  std::vector<uint8_t> o;
  Magic(o, map.magic);
  // Zeroes up to byte 20, where width and height follow; the first block starts at byte 28.
  o.resize(20, 0);
  AppendLe32(o, uint32_t(map.width));
  AppendLe32(o, uint32_t(map.height));
  // Division drops a partial block: width 100 stores 2 columns, so cells from x = 80 on are absent
  // although the header still says 100.
  const int32_t cols = map.blockColumns.value_or(std::max(map.width, 0) / 40);
  const int32_t rows = map.blockRows.value_or(std::max(map.height, 0) / 40);
  for (int32_t by = 0; by < rows; ++by) {
    for (int32_t bx = 0; bx < cols; ++bx) {
      o.resize(o.size() + 20, 0);  // block head
      for (int32_t r = 0; r < 40; ++r) {
        for (int32_t c = 0; c < 40; ++c) {
          // The callback gets map coordinates, not block ones: column 3 of block 1 is x = 43. With
          // more blocks than the header's size covers, it is also asked for cells outside the map.
          const MapCellFixture cell = map.cell ? map.cell(bx * 40 + c, by * 40 + r) : MapCellFixture{};
          // Written field by field, since the struct in memory may be padded beyond the 12 bytes
          // of a stored cell.
          AppendLe16(o, cell.groundTile);
          P8(o, cell.groundFrame);
          AppendLe16(o, cell.overlayTile);
          P8(o, cell.overlayFrame);
          AppendLe16(o, cell.objectId);
          P8(o, cell.objectFrame);
          AppendLe16(o, cell.roofId);
          P8(o, cell.flags);
        }
      }
    }
  }
  if (map.truncateTo && *map.truncateTo < o.size()) o.resize(*map.truncateTo);
  return o;
}

// ---------------------------------------------------------------- tiles

uint16_t TileFixturePixel(int32_t id, int32_t frame, int32_t x, int32_t y) {
  if (y == 0 && x == 0) return uint16_t((id + 1) & 0x7FFF);
  if (y == 0 && x == 1) return uint16_t((frame + 1) & 0x7FFF);
  const uint32_t v = uint32_t(id) * 97u + uint32_t(frame) * 389u + uint32_t(x) * 3u + uint32_t(y) * 101u;
  // The remainder plus 1 lies in 1..32766, so it is never 0 and fits 15 bits. Tile 2, frame 0,
  // pixel (2, 1) gives 194 + 6 + 101 = 301, stored as 302.
  return uint16_t(1 + v % 32766u);
}

namespace {
uint16_t TilePixel(int32_t id, int32_t frame, int32_t x, int32_t y, int32_t) {
  return TileFixturePixel(id, frame, x, y);
}

void TileRecord(std::vector<uint8_t>& o, const TileFixture& t, int32_t dataOffset) {
  const size_t at = o.size();
  o.resize(at + 113, 0);
  // Taken after the resize, which may move the buffer.
  uint8_t* p = o.data() + at;
  Put32(p, t.id);
  Put32(p + 5, t.framesA);
  Put32(p + 9, t.framesB);
  Put32(p + 13, t.framesC);
  Put32(p + 17, t.width);
  Put32(p + 21, t.height);
  Put32(p + 89, dataOffset);
}

void TileHeader(std::vector<uint8_t>& o, const std::string& magic, int32_t count) {
  Magic(o, magic);
  AppendLe32(o, uint32_t(count));
  // An absolute size, so the vector must be empty when the header is written.
  o.resize(4108, 0);
}
}  // namespace

std::vector<int32_t> TileDataOffsets(const std::vector<TileFixture>& tiles) {
  return DataOffsets(tiles, 4108, 113, [](const TileFixture& t) { return int64_t(t.framesA) * t.framesB * t.framesC; });
}

std::vector<uint8_t> WriteZimTil2(const std::vector<TileFixture>& tiles, const LibraryOptions& options) {
  std::vector<uint8_t> o;
  TileHeader(o, options.magic.value_or("ZIMTIL2"), options.count.value_or(int32_t(tiles.size())));
  for (const TileFixture& t : tiles) {
    // The stored offset is a stale value the scan must not trust.
    TileRecord(o, t, 0x7A7A7A7A);
    // FrameCount saturates, so a record with huge frame counts needs storedPixels to keep this
    // loop and the file small.
    AppendPixels(o, t, t.FrameCount(), TilePixel);
  }
  Finish(o, options);
  return o;
}

std::vector<uint8_t> WriteTilHdf(const std::vector<TileFixture>& tiles,
                                 const std::optional<std::vector<int32_t>>& offsets, const LibraryOptions& options) {
  std::vector<uint8_t> o;
  TileHeader(o, options.magic.value_or("TILHDF"), options.count.value_or(int32_t(tiles.size())));
  const std::vector<int32_t> at = offsets ? *offsets : TileDataOffsets(tiles);
  // An offset list shorter than the tiles leaves the remaining records with offset 0.
  for (size_t i = 0; i < tiles.size(); ++i) TileRecord(o, tiles[i], i < at.size() ? at[i] : 0);
  Finish(o, options);
  return o;
}

// ---------------------------------------------------------------- objects

uint16_t ObjectFixturePixel(int32_t id, int32_t frame, int32_t x, int32_t y) {
  const uint16_t v = TileFixturePixel(id, frame, x, y);
  // Keeps 31 for the shadow row alone: object 30's first pixel would be 30 + 1 = 31 and becomes
  // 32.
  return v == 31 ? 32 : v;
}

namespace {
uint16_t ObjectPixel(int32_t id, int32_t frame, int32_t x, int32_t y, int32_t height) {
  // The bottom row wins over the id and frame markers, so an image one pixel high is all shadow.
  return y == height - 1 ? 31 : ObjectFixturePixel(id, frame, x, y);
}

void ObjectRecord(std::vector<uint8_t>& o, const ObjectFixture& f, int32_t dataOffset) {
  const size_t at = o.size();
  // The filler goes in first and the known fields overwrite it, so it survives just in the bytes
  // not set below.
  o.resize(at + 329, f.filler);
  uint8_t* p = o.data() + at;
  Put32(p + 4, f.id);
  p[8] = f.animKind;
  Put32(p + 13, f.groupRows);
  Put32(p + 17, f.frameCount);
  Put32(p + 21, f.groupFirstId.value_or(f.id));
  Put32(p + 25, f.groupLastId);
  Put32(p + 29, f.width);
  Put32(p + 33, f.height);
  Put32(p + 37, f.px);
  Put32(p + 41, f.py);
  Put32(p + 301, f.frameDelay);
  Put32(p + 305, dataOffset);
  // The record's last four bytes are zero whatever the filler.
  std::memset(p + 325, 0, 4);
}

// The older layout has its own field positions and stores no data offset.
void OldObjectRecord(std::vector<uint8_t>& o, const ObjectFixture& f) {
  const size_t at = o.size();
  o.resize(at + 308, f.filler);
  uint8_t* p = o.data() + at;
  Put32(p, f.id);
  Put32(p + 8, f.groupRows);
  Put32(p + 12, f.width);
  Put32(p + 16, f.height);
  Put32(p + 20, f.px);
  Put32(p + 24, f.py);
  Put32(p + 284, f.frameDelay);
}

void ObjectHeader(std::vector<uint8_t>& o, const std::string& magic, int32_t count) {
  Magic(o, magic);
  AppendLe32(o, uint32_t(count));
}
}  // namespace

std::vector<int32_t> ObjectDataOffsets(const std::vector<ObjectFixture>& objects, bool old) {
  // The old kind counts one frame whatever frameCount says, matching WriteZimObj2. First pixels
  // start at 12 + 329 = 341, or 12 + 308 = 320 for old records.
  return DataOffsets(objects, 12, old ? 308 : 329, [old](const ObjectFixture& f) { return int64_t(old ? 1 : f.frameCount); });
}

std::vector<uint8_t> WriteZimObj3(const std::vector<ObjectFixture>& objects, const LibraryOptions& options) {
  std::vector<uint8_t> o;
  ObjectHeader(o, options.magic.value_or("ZIMOBJ3"), options.count.value_or(int32_t(objects.size())));
  for (const ObjectFixture& f : objects) {
    ObjectRecord(o, f, 0x7A7A7A7A);
    AppendPixels(o, f, f.frameCount, ObjectPixel);
  }
  Finish(o, options);
  return o;
}

std::vector<uint8_t> WriteZimObj2(const std::vector<ObjectFixture>& objects, const LibraryOptions& options) {
  std::vector<uint8_t> o;
  ObjectHeader(o, options.magic.value_or("ZIMOBJ2"), options.count.value_or(int32_t(objects.size())));
  for (const ObjectFixture& f : objects) {
    OldObjectRecord(o, f);
    AppendPixels(o, f, 1, ObjectPixel);
  }
  Finish(o, options);
  return o;
}

std::vector<uint8_t> WriteObjH3(const std::vector<ObjectFixture>& objects,
                                const std::optional<std::vector<int32_t>>& offsets, const LibraryOptions& options) {
  std::vector<uint8_t> o;
  // The explicit length keeps the trailing zeros, which a plain C string would lose; Magic would
  // pad them back either way.
  ObjectHeader(o, options.magic.value_or(std::string("OBJH3\0\0\0", 8)),
               options.count.value_or(int32_t(objects.size())));
  const std::vector<int32_t> at = offsets ? *offsets : ObjectDataOffsets(objects);
  for (size_t i = 0; i < objects.size(); ++i) ObjectRecord(o, objects[i], i < at.size() ? at[i] : 0);
  Finish(o, options);
  return o;
}

std::vector<ObjectFixture> AnimatedGroupFixture(int32_t firstId, int32_t parts, int32_t frames, int32_t frameDelay) {
  std::vector<ObjectFixture> group;
  // Inclusive, so the driver comes on top of the parts: firstId 30 with 2 parts gives ids 30, 31
  // and 32, all naming 30 and 32 as the group's ends, with py 0, -24 and -48.
  for (int32_t k = 0; k <= parts; ++k) {
    ObjectFixture f;
    f.id = firstId + k;
    f.animKind = 1;
    f.groupRows = 1;
    f.frameCount = frames;
    f.groupFirstId = firstId;
    f.groupLastId = firstId + parts;
    f.frameDelay = frameDelay;
    f.py = -24 * k;
    group.push_back(f);
  }
  return group;
}

}  // namespace fixtures
