// What the demo server answers to the own character's play on the demo
// map: it keeps the tile it last accepted and puts a step that is not next
// to it, runs into a blocked cell or onto a demo monster back there
// (SM_SETPOSITION); turns and accepted steps are silent. A click on the
// demo NPC is greeted (SM_SAY); hits on a demo monster show its motion and
// its bar, and the third brings it down and takes it away; a ground item
// dragged onto the own character is picked up (SM_HIDEITEM); a click on the
// ground is logged. Each message is built byte-exact as the client reads it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_server.h"

namespace demo_play {

inline constexpr uint8_t kSmSetPosition = 16, kSmChangeFeature = 18, kSmHideItem = 30;

class TDemoPlay {
 public:
  TDemoPlay(int32_t ownId, int32_t startX, int32_t startY) : ownId_(ownId), x_(startX), y_(startY) {}
  // The answers to one client message (id byte first).
  std::vector<std::string> Answer(const std::string& body);
  int32_t AcceptedX() const { return x_; }
  int32_t AcceptedY() const { return y_; }

 private:
  int32_t ownId_, x_, y_;
  std::map<int32_t, int> hits_;
};

// SM_CHANGEFEATURE of the own character with its arrival look (movement
// state 0).
std::string OwnFeatureBody(int32_t ownId);

// Answers the client's play messages from here on (the own character
// starting on the demo map's start tile).
void AddPlayAnswers(test_server::Script& script, int32_t ownId);

}  // namespace demo_play
