// The pictures of the whole-map window and the radar for the demo folder
// and the tests: the demo map drawn small from its own tiles, objects and
// roofs ("demo.bmp"), the radar's frame ("小地图边框.bmp", with the marks
// of its three buttons) and the close button ("通用X关闭按钮_弹起.bmp"),
// all for the user-interface archive. Plain library code: no test
// framework in here.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/kw_image.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"

class TMap;

namespace map_window_art {

// The demo map's picture: 480 x 270 (3 x 2.25 pixels a cell).
inline constexpr int32_t kDemoPictureWidth = 480, kDemoPictureHeight = 270;
TKwImage DemoMapPicture();
// The radar's frame: 160 x 150, black (see-through) inside a bronze rim.
TKwImage RadarFrame();
uint16_t RadarRimColor();
TKwImage CloseButton();

// Varied terrain for the radar's tests and benchmark: four ground tiles of
// two frames, objects larger than a cell and offset (ids 1..3) and an
// animated group (10, 11), the same pictures as roofs. Install makes them
// the world's libraries and fills a map window at origin (0, 0) of side x
// side cells (at most 120): ground on every cell, overlays on a seventh,
// objects on a third, roofs on a tenth, cell (61, 57) past the last tile.
// The libraries are the world's until the art goes.
struct TVariedTerrain {
  TTileDataList tiles;
  TObjectDataList objects, roofs;
  TVariedTerrain();
  ~TVariedTerrain();
  void Install(TMap& map, int32_t side);
};

// The three pictures as archive entries (UTF-8 names).
std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures();

}  // namespace map_window_art
