// The people of the demo world: the own character on the start tile, three
// players, four monsters and an NPC around the start square, and a short
// timeline the server plays a fixed number of times: a walk round a block,
// turns, a player's hits on a wolf with its health bar and damage numbers,
// speech, a sit and a stand, and a wolf that leaves and comes back. Every
// message is built byte-exact as the client reads it; the appearance
// records are written byte by byte here, apart from the client's own.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_server.h"

namespace demo_people {

// Message ids.
inline constexpr uint8_t kSmShow = 10, kSmHide = 11, kSmSay = 12, kSmMove = 13, kSmTurn = 15;
inline constexpr uint8_t kSmMotion = 22, kSmStructed = 27, kSmShow2 = 107, kSmChangeFeatureState = 109;
inline constexpr uint8_t kSmSayDamage = 113;

// The 61-byte appearance record, offsets as the client reads them.
struct TLook {
  uint8_t Race = 1, ActionTable = 0, Posture = 0, SexFlag = 0;
  uint8_t Shapes[10] = {}, Dyes[10] = {};
  uint16_t MonsterSprite = 0;
};
std::string FeatureBytes(const TLook& look);
// The 14-byte compact record: race, humanoid, lift, monster sprite, action
// table, display mode, attack time, walk time, posture, marker colour.
struct TCompactLook {
  uint8_t Race = 1, Humanoid = 0;
  uint16_t Lift = 0, MonsterSprite = 0;
  uint8_t ActionTable = 0, DisplayMode = 0;
  uint16_t AttackTime = 0, WalkTime = 0;
  uint8_t Posture = 0, MarkerColor = 0;
};
std::string CompactBytes(const TCompactLook& look);

// SM_SHOW: [10][i32 id][u16 dir][u16 x][u16 y][61-byte record][word string
// name text]. SM_SHOW2: the same with the 14-byte compact record.
std::string ShowBody(int32_t id, uint16_t dir, uint16_t x, uint16_t y, const TLook& look, const std::string& name);
std::string Show2Body(int32_t id, uint16_t dir, uint16_t x, uint16_t y, const TCompactLook& look,
                      const std::string& name);
// SM_HIDE: [11][i32 id].
std::string HideBody(int32_t id);
// SM_MOVE and SM_TURN: [id byte][i32 id][u16 dir][u16 x][u16 y]; a move's
// cell is the one the step starts from.
std::string MoveBody(int32_t id, uint16_t dir, uint16_t x, uint16_t y);
std::string TurnBody(int32_t id, uint16_t dir, uint16_t x, uint16_t y);
// SM_MOTION: [22][i32 id][u16 action].
std::string MotionBody(int32_t id, uint16_t action);
// SM_STRUCTED: [27][i32 id][byte target kind][byte percent] (kind 1: a character).
std::string StructedBody(int32_t id, uint8_t kind, uint8_t percent);
// SM_SAY and SM_SAYDAMEGE: [id byte][i32 id][byte 0][word string "name:text"].
std::string SayBody(int32_t id, const std::string& name, const std::string& text);
std::string SayDamageBody(int32_t id, const std::string& name, const std::string& text);
// SM_CHANGEFEATURE_State: [109][i32 id][byte posture].
std::string StateBody(int32_t id, uint8_t posture);

// Who stands where on arrival.
struct TPerson {
  int32_t Id;
  std::string Name;  // the name text of its appear message
  uint16_t Dir, X, Y;
  uint8_t Race;            // 1 player, 3 monster, 4 NPC
  uint16_t MonsterSprite;  // monsters and the NPC
};
// The own character (SM_SHOW, on the demo map's start tile) and the others
// (SM_SHOW2), in sending order.
TPerson Own(int32_t ownId, const std::string& ownName);
const std::vector<TPerson>& Others();
// The own character's appearance.
TLook OwnLook();
TCompactLook CompactLookOf(const TPerson& p);

// The arrival: the own character's SM_SHOW, then the others' SM_SHOW2.
std::vector<std::string> ArrivalBodies(int32_t ownId, const std::string& ownName);

// One round of the timeline: each body with the pause that follows it.
struct TStep {
  std::string Body;
  uint32_t PauseMs = 0;
};
std::vector<TStep> Round();

// What the labels show besides names and guilds: Mira (glowing) with
// title 3 and the count 42, the own character with title 10; each an
// SM_CHANGEFEATURE.
std::vector<std::string> LabelLookBodies(int32_t ownId);
// The arrival, the players' full looks (SM_CHANGEFEATURE: a glowing player,
// a title-9 player, a dressed one) and the labels' looks, then `rounds` rounds of the
// timeline, each ending with the dressed player re-dyed.
void AppendPeople(test_server::Script& script, int32_t ownId, const std::string& ownName, int rounds);
// The same with the own character's name taken when the arrival is sent
// (the name chosen at the selection).
void AppendPeople(test_server::Script& script, int32_t ownId, std::function<std::string()> ownName, int rounds);

// The monster the demo's area-effect countdown is laid on.
inline constexpr int32_t kCountdownMonsterId = 30003;

}  // namespace demo_people
