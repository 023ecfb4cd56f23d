// Generated character art of the sprite archive ("sprite.pgk") and the demo
// characters' appearance records. Layered sprites for both sexes follow the
// demo animation tables (table 0: 64 pictures a direction, 512 in all, so
// animation 0 and the first 12 pictures of animation 1): a bare body in warm
// skin, a tunic and trousers in green levels so that they dye, hair, a hood
// of shape 250 over it, a sword of shape 10 and a spear of shape 31, and a
// ground shadow as the base sprite; the bare body also as shape 0, which is
// what characters known only by their compact record show. Monsters with
// their overlays and a robed NPC follow table 1 (32 pictures a direction).
// Pictures are paletted (ZIM0) and cut to their content.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/data_fixtures.h"
#include "world/char_feature.h"

namespace char_art {

// Layer shapes of the demo art. The demo world's own character also finds
// its shape-1 hair (layer 1), tunic (layer 2) and long coat (layer 6).
inline constexpr uint8_t kBodyShape = 1, kTunicShape = 2, kTrousersShape = 3, kHairShape = 4;
inline constexpr uint8_t kHoodShape = 250, kSwordShape = 10, kSpearShape = 31;
// Monster sprites: a wolf, a boar and a slime, each with an overlay, an ogre
// and the robed NPC (the demo world's numbers).
inline constexpr uint16_t kWolfSprite = 1, kBoarSprite = 2, kOgreSprite = 3, kSlimeSprite = 4, kElderSprite = 10;

// Every library of the art, named as the client asks for them.
std::vector<fixtures::PgkEntry> SpriteArchiveEntries();

// Appearance records of the demo characters. `female` picks the 'n'..
// libraries; `hood` puts the hood over the hair; `spear` the spear in place
// of the sword; dyes index the item dye table (0 = undyed green).
TCharFeature PlayerFeature(bool female, uint8_t tunicDye, uint8_t trousersDye, bool hood, bool spear);
// A player with the palette form of GlowColors (red weapon glow, orange
// outline), one of title 9 (red-tinted edges), both dyed.
TCharFeature GlowingPlayerFeature();
TCharFeature TitledPlayerFeature();
TCharFeature MonsterFeature(uint16_t sprite);
TCharFeature NpcFeature();

// SM_CHANGEFEATURE: [0] id 18, [1] character id i32, [5] the 61-byte record.
inline constexpr uint8_t kSmChangeFeature = 18;
std::string ChangeFeatureBody(int32_t id, const TCharFeature& feature);
// The demo's dressing after the arrival: the glowing player, the title-9
// player and a third in plain dyed clothes, each an SM_CHANGEFEATURE.
std::vector<std::string> DressingBodies(int32_t glowingId, int32_t titledId, int32_t dressedId);
// An SM_CHANGEFEATURE that re-dyes the dressed player's clothes, a new
// colour each round.
std::string RedyeBody(int32_t dressedId, int round);

}  // namespace char_art
