// SM_NEWMAP as the server sends it, for the demo world and the tests: the
// map file, the own character's name and id, the start cell, the object,
// tile and roof libraries and the map's title.
#pragma once
#include <cstdint>
#include <string>

namespace new_map_message {

constexpr uint8_t kId = 9;  // SM_NEWMAP

struct TNewMap {
  std::string MapFile;
  std::string OwnName;
  int32_t OwnId = 0;
  uint16_t TileX = 0, TileY = 0;
  std::string ObjectFile, TileFile, RoofFile;
  std::string Title;  // code-page bytes
};

// [9][string[20] map][string[20] name][i32 id][u16 x][u16 y][string[20]
// object][string[20] tile][string[20] roof][short string title]: 115 bytes
// before the title's own.
std::string Body(const TNewMap& m);

// The demo world's arrival: the demo map at its start cell under its title.
TNewMap DemoArrival(const std::string& ownName, int32_t ownId);

}  // namespace new_map_message
