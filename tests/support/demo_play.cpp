/*
 * Answers the own character's play requests: Answer switches on the id byte and returns the
 * messages to send back, often none. Between calls it keeps the last accepted tile and a hit count
 * per monster. Targets are looked up in the list from demo_people::Others. AddPlayAnswers ties one
 * such object to the script.
 */
#include "tests/support/demo_play.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tests/support/demo_map.h"
#include "tests/support/demo_people.h"

namespace demo_play {

namespace {

constexpr uint8_t kCmClick = 6, kCmDragDrop = 8, kCmTurn = 15, kCmMove = 16, kCmHit = 51, kCmClickGround = 69;

// A field that would run past the end of the body reads as 0, so a cut click or hit looks up id 0.
int32_t Int(const std::string& b, size_t at) {
  int32_t v = 0;
  if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
  return v;
}
int32_t Word(const std::string& b, size_t at) {
  uint16_t v = 0;
  if (at + 2 <= b.size()) std::memcpy(&v, b.data() + at, 2);
  return v;
}

const demo_people::TPerson* PersonAt(int32_t x, int32_t y) {
  for (const demo_people::TPerson& p : demo_people::Others())
    if (p.X == x && p.Y == y) return &p;
  return nullptr;
}
const demo_people::TPerson* PersonById(int32_t id) {
  for (const demo_people::TPerson& p : demo_people::Others())
    if (p.Id == id) return &p;
  return nullptr;
}

}  // namespace

std::vector<std::string> TDemoPlay::Answer(const std::string& body) {
  if (body.empty()) return {};
  switch (uint8_t(body[0])) {
    case kCmMove: {
      if (body.size() != 15) return {};
      const int32_t dir = Word(body, 1), nx = Word(body, 3), ny = Word(body, 5);
      // The larger distance must be exactly 1: from (10, 10) a step to (11, 11) passes, while (12,
      // 10) and (10, 10) itself are refused.
      const bool adjacent = std::max(std::abs(nx - x_), std::abs(ny - y_)) == 1;
      // The bounds tests come first, so the cell is read only for a tile on the map.
      const bool blocked = nx < 0 || ny < 0 || nx >= demo_map::kDemoMap.Width || ny >= demo_map::kDemoMap.Height ||
                           (demo_map::DemoMapCell(nx, ny).flags & 3) != 0;
      const demo_people::TPerson* p = PersonAt(nx, ny);
      if (!adjacent || blocked || (p && p->Race == 3)) {
        // The move body is built with the tile still held in x_ and y_, then only its id byte is
        // swapped.
        std::string back = demo_people::MoveBody(ownId_, uint16_t(dir), uint16_t(x_), uint16_t(y_));
        back[0] = char(kSmSetPosition);
        return {back};
      }
      x_ = nx;
      y_ = ny;
      return {};
    }
    case kCmTurn:
      return {};
    case kCmClick: {
      const demo_people::TPerson* p = PersonById(Int(body, 3));
      if (!p || p->Race != 4) return {};
      return {demo_people::SayBody(p->Id, p->Name, "Welcome, traveller. The village lies behind me.")};
    }
    case kCmHit: {
      const int32_t id = Int(body, 3);
      const demo_people::TPerson* p = PersonById(id);
      if (!p || p->Race != 3) return {};
      // An unseen monster starts at 0. The bar goes 66, 32, 0; max keeps the third hit's 100 - 102
      // = -2 from wrapping to 254 in the byte.
      const int n = ++hits_[id];
      std::vector<std::string> out = {demo_people::MotionBody(ownId_, 30),
                                      demo_people::StructedBody(id, 0, uint8_t(std::max(0, 100 - 34 * n)))};
      if (n >= 3) {
        hits_[id] = 0;
        out.push_back(demo_people::StateBody(id, 3));
        out.push_back(demo_people::HideBody(id));
      }
      return out;
    }
    case kCmDragDrop:
      if (body.size() == 23 && uint8_t(body[1]) == 3 && Int(body, 7) == ownId_ && Int(body, 3) != 0)
        return {test_server::Body(kSmHideItem).Int(Int(body, 3)).Bytes()};
      return {};
    case kCmClickGround:
      std::printf("CM_CLICKGROUND x=%d y=%d\n", Word(body, 5), Word(body, 7));
      std::fflush(stdout);
      return {};
    default:
      return {};
  }
}

std::string OwnFeatureBody(int32_t ownId) {
  return test_server::Body(kSmChangeFeature).Int(ownId).Bytes() + demo_people::FeatureBytes(demo_people::OwnLook());
}

void AddPlayAnswers(test_server::Script& script, int32_t ownId) {
  // The responder's copy of the pointer keeps the tile and hit counts alive after this function
  // returns.
  auto play = std::make_shared<TDemoPlay>(ownId, demo_map::kDemoMap.StartX, demo_map::kDemoMap.StartY);
  script.Respond({kCmMove, kCmTurn, kCmClick, kCmHit, kCmDragDrop, kCmClickGround},
                 [play](const std::string& body) { return play->Answer(body); });
}

}  // namespace demo_play
