// What the main form's play input and walking share: the own character,
// the walkable-cell question and the requests they send to the server.
#pragma once
#include <cstdint>
#include <string>

class TCharClass;
struct TMagicRecord;

namespace play_moves {

// The own character, or null (not in play, or not listed).
TCharClass* OwnChar();
// Passable on the map and held by nothing.
bool IsWalkableCell(int32_t x, int32_t y);
// The connection's send-interval test for an id (false without one).
bool CanSend(uint8_t id);
bool Send(const uint8_t* bytes, int32_t length);
void PutWord(uint8_t* at, uint16_t v);
void PutInteger(uint8_t* at, int32_t v);
// A turn or step sent and applied to the own character at once; false
// (nothing sent, nothing applied) while the send interval refuses it.
bool SendTurn(TCharClass& own, int32_t dir);
bool SendMove(TCharClass& own, int32_t dir, int32_t nextX, int32_t nextY);
// CM_HIT with a direction and a target id (0: a swing at nothing).
void SendHitMessage(int32_t dir, int32_t id);
// Kinds of the arts that hit from a distance.
bool IsRangedArt(int32_t kind);
// The art the bottom bar shows in use, from the five art lists; null when
// none is named or none has that name.
TMagicRecord* ArtInUse();
// Support points plus ticket points.
int32_t CertificationPoints();
// Party mode off, in the model and the tools window.
void UncheckPartyLeaderAttack();
// A chat line in the shell's colour (22, 22, 0); UTF-8 source text.
void ShellChat(const std::string& utf8);

}  // namespace play_moves
