// The passability grid's loading and the three path-finder objects.
#include "world/path_finder.h"

#include <stdexcept>

#include "engine/file_pgk.h"
#include "world/library_records.h"
#include "world/map_file.h"

TcMaper* cMaper = nullptr;
TcSearchPathClass* cSearchPathClass = nullptr;
Tpathlist* pathlist = nullptr;

namespace {

// Every check is made before the grid is touched, so a bad file leaves the
// previous grid whole.
void LoadGrid(TcMaper& maper, TLibrarySource& source) {
  const TMapHeader header = ReadMapHeaderOrRaise(source, "Stream read error");
  if (source.Size() < header.BlocksEnd()) throw std::runtime_error("Stream read error");
  const size_t width = size_t(header.Width);
  // Zero-filled, so cells that no block covers stay passable to the search.
  std::vector<uint8_t> flags(width * size_t(header.Height), 0);
  std::vector<uint8_t> block(map_format::kBlockSize);
  for (int32_t by = 0; by < header.BlockRows(); ++by)
    for (int32_t bx = 0; bx < header.BlockColumns(); ++bx) {
      if (!source.Read(header.BlockOffset(bx, by), block.data(), block.size()))
        throw std::runtime_error("Stream read error");
      for (int32_t r = 0; r < map_format::kBlockSide; ++r) {
        const uint8_t* cell = block.data() + map_format::kBlockHeadSize + r * map_format::kBlockRowSize;
        // Blocks are stored one after another, the grid row by row across the whole map. With
        // sides of 40 and a map 100 wide, row 2 of block (1, 1) lands at (40 + 2) * 100 + 40 =
        // 4240.
        uint8_t* out = flags.data() + (size_t(by) * map_format::kBlockSide + size_t(r)) * width +
                       size_t(bx) * map_format::kBlockSide;
        for (int32_t c = 0; c < map_format::kBlockSide; ++c, cell += map_format::kCellSize)
          out[c] = cell[map_format::kCellFlagsOffset];
      }
    }
  // Reached only when every block was read. Size and flags must change together, because
  // IsPassable and the search index Flags by Width.
  maper.Width = header.Width;
  maper.Height = header.Height;
  maper.Flags = std::move(flags);
}

}  // namespace

void TcMaper::cLoadMapFrom(const std::string& fileName) {
  std::unique_ptr<TLibrarySource> source;
  switch (library_records::RouteLibrary("map", fileName)) {
    case library_records::LibraryRoute::kRefused: return;
    case library_records::LibraryRoute::kArchive: source = OpenArchiveSource(MapPgk, fileName); break;
    case library_records::LibraryRoute::kFile: source = OpenFileSource(fileName); break;
  }
  // A null source counts as a missing map: nothing is raised and the old grid stays.
  if (source) LoadGrid(*this, *source);
}

void TcMaper::LoadFromBytes(std::span<const uint8_t> bytes) {
  std::unique_ptr<TLibrarySource> source = MemorySource(bytes);
  LoadGrid(*this, *source);
}

void CreatePathFinderObjects() {
  if (!cMaper) cMaper = new TcMaper();
  // The grid must exist first, since the search keeps a plain pointer to it. A search object that
  // already exists keeps the grid it was given.
  if (!cSearchPathClass) {
    cSearchPathClass = new TcSearchPathClass();
    cSearchPathClass->SetMaper(cMaper);
  }
  if (!pathlist) pathlist = new Tpathlist();
}

// The search goes before the grid it borrows. Nulling the pointers makes a second call do nothing
// and lets CreatePathFinderObjects build fresh objects.
void FreePathFinderObjects() {
  delete pathlist;
  pathlist = nullptr;
  delete cSearchPathClass;
  cSearchPathClass = nullptr;
  delete cMaper;
  cMaper = nullptr;
}
