// The demo server's answer to CM_MAPOBJECT: the markers of the demo map as
// SM_MapObject messages, for the whole-map window. Each body is built
// byte-exact as the client reads it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_server.h"

namespace demo_map_objects {

// CM_MAPOBJECT: [19][2][0][0][0]. SM_MapObject: [62][u16 x][u16 y][u16
// kind][word string name]; kinds 1 NPC, 2 gathering point, 3 gate, 4
// player, 5 object, 6 guild march.
inline constexpr uint8_t kCmMapObject = 19;
inline constexpr uint8_t kSmMapObject = 62;
std::string MapObjectBody(uint16_t x, uint16_t y, uint16_t kind, const std::string& name);

// The NPC and the players of the demo people where they stand on arrival,
// the village gate and a gathering point by the river.
std::vector<std::string> DemoMarkers();

// From here on every CM_MAPOBJECT is answered with the demo markers.
void AddMapObjectAnswers(test_server::Script& script);

}  // namespace demo_map_objects
