/*
 * Serialises a new-map message by appending its fields in wire order, and fills one from the demo
 * map's facts, ready to be passed to Body.
 */
#include "tests/support/new_map_message.h"

#include "platform/codepage.h"
#include "tests/support/demo_map.h"
#include "tests/support/test_server.h"

namespace new_map_message {

std::string Body(const TNewMap& m) {
  return test_server::Body(kId)
      .ShortStr(m.MapFile, 20)
      .ShortStr(m.OwnName, 20)
      .Int(m.OwnId)
      .Word(m.TileX)
      .Word(m.TileY)
      .ShortStr(m.ObjectFile, 20)
      .ShortStr(m.TileFile, 20)
      .ShortStr(m.RoofFile, 20)
      .Str(m.Title)
      .Bytes();
}

TNewMap DemoArrival(const std::string& ownName, int32_t ownId) {
  const demo_map::TDemoMapFacts& d = demo_map::kDemoMap;
  TNewMap m;
  m.MapFile = d.MapFile;
  m.OwnName = ownName;
  m.OwnId = ownId;
  m.TileX = uint16_t(d.StartX);
  m.TileY = uint16_t(d.StartY);
  m.ObjectFile = d.ObjectFile;
  m.TileFile = d.TileFile;
  m.RoofFile = d.RoofFile;
  // Title holds code-page bytes, so the literal is converted here rather than in Body, which
  // appends it unchanged.
  m.Title = platform::CpText("데모 마을");
  return m;
}

}  // namespace new_map_message
