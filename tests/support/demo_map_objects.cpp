/*
 * Builds the whole-map markers from the demo people table and the map's constants, and answers
 * each marker request with that list, so people who walk about keep their arrival cells on it.
 */
#include "tests/support/demo_map_objects.h"

#include "platform/codepage.h"
#include "tests/support/demo_map.h"
#include "tests/support/demo_people.h"

namespace demo_map_objects {

std::string MapObjectBody(uint16_t x, uint16_t y, uint16_t kind, const std::string& name) {
  return test_server::Body(kSmMapObject).Word(x).Word(y).Word(kind).WordStr(name);
}

std::vector<std::string> DemoMarkers() {
  std::vector<std::string> bodies;
  for (const demo_people::TPerson& p : demo_people::Others()) {
    // Race 4 becomes kind 1 and race 1 becomes kind 4; the race 3 monsters match neither test and
    // get no marker.
    if (p.Race == 4) bodies.push_back(MapObjectBody(p.X, p.Y, 1, p.Name));
    if (p.Race == 1) bodies.push_back(MapObjectBody(p.X, p.Y, 4, p.Name));
  }
  // (44 + 47) / 2 rounds down to column 45, inside the gate.
  bodies.push_back(MapObjectBody(uint16_t((demo_map::kGateLeft + demo_map::kGateRight) / 2),
                                 uint16_t(demo_map::kFenceBottom), 3, platform::CpText("마을 정문")));
  bodies.push_back(MapObjectBody(uint16_t(demo_map::kRiverLeft - 2), uint16_t(demo_map::kRoadTop - 12), 2,
                                 platform::CpText("약초밭")));
  return bodies;
}

void AddMapObjectAnswers(test_server::Script& script) {
  script.Respond({kCmMapObject}, [](const std::string&) { return DemoMarkers(); });
}

}  // namespace demo_map_objects
