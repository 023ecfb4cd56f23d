// The demo world's effects and flying magic: the effect libraries
// ("_<n>.eft" for the effect archive: a hit spark, a heal, a glowing aura, a
// mark over a monster and an explosion), the flight libraries ("y<shape>.zim"
// for the sprite archive: an orb of 8 directions x 10 frames and scatter
// shards), their placement records, and the server messages that start them
// on the demo people, each built byte-exact as the client reads it (offsets
// from the id byte; u16 little-endian). Plain library code: no test
// framework in here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kw_image.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/test_server.h"

namespace demo_effects {

// Message numbers n (the library is "_<n - 1>.eft").
inline constexpr uint16_t kHitEffect = 11;    // SM_Effect in the list (mode 2)
inline constexpr uint16_t kHealEffect = 21;   // SM_Effect2 on the body (mode 1)
inline constexpr int32_t kAuraEffect = 41;    // SM_MagicEffect (mode 1)
inline constexpr uint16_t kMarkEffect = 51;   // SM_Effect3 over a monster (mode 2)
inline constexpr uint8_t kExplosion = 3;      // SM_MOVINGMAGIC's explosion: "_2.eft", mode 3
inline constexpr uint8_t kOrbShape = 1, kShardShape = 2;
// SM_Effect3 codes that switch status icon 2 on and off.
inline constexpr int16_t kIconOn = -533, kIconOff = -523;

// The pictures of each library.
std::vector<TKwImage> HitFrames();
std::vector<TKwImage> HealFrames();
std::vector<TKwImage> AuraFrames();
std::vector<TKwImage> MarkFrames();
std::vector<TKwImage> ExplosionFrames();
// 80 pictures: direction d, frame f is picture d x 10 + f.
std::vector<TKwImage> OrbFrames();
std::vector<TKwImage> ShardFrames();

// "_<n>.eft" of each effect, for the effect archive.
std::vector<fixtures::PgkEntry> EffectArchiveEntries();
// "y<shape>.zim" of each flight, for the sprite archive.
std::vector<fixtures::PgkEntry> SpriteArchiveEntries();
// The placement records of the effects (rows of "ZimPosXY.sdb": name,
// OverValue, Speed, Dir0X .. Dir7Y).
std::vector<std::vector<std::string>> PositionRows();

// SM_Effect (90), SM_Effect2 (117), SM_Effect3 (118):
// [id][i32 id +1][u16 n +5][byte mode +7].
inline constexpr uint8_t kSmEffect = 90, kSmEffect2 = 117, kSmEffect3 = 118;
std::string EffectBody(uint8_t messageId, int32_t id, uint16_t n, uint8_t mode);
// SM_MagicEffect (78): [78][i32 id +1][i32 n +5][byte mode +9].
inline constexpr uint8_t kSmMagicEffect = 78;
std::string MagicEffectBody(int32_t id, int32_t n, uint8_t mode);
// SM_MOVINGMAGIC (33): [33][i32 source +1][i32 target +5][u16 target x +9]
// [u16 target y +11][2 bytes +13][byte shape +15][byte explosion +16]
// [byte speed +17][2 bytes +18][byte kind +20].
inline constexpr uint8_t kSmMovingMagic = 33;
std::string MovingMagicBody(int32_t source, int32_t target, uint16_t targetX, uint16_t targetY, uint8_t shape,
                            uint8_t explosion, uint8_t speed, uint8_t kind);

// One round of the demo's spell play between the first demo player and the
// first demo monster: an orb at the monster with its hit, a heal and an aura
// on the player, a mark and a status icon on the monster, and every third
// round a scatter of shards. Each body with the pause that follows it.
struct TStep {
  std::string Body;
  uint32_t PauseMs = 0;
};
std::vector<TStep> Round(int round);
void AppendRound(test_server::Script& script, int round);

}  // namespace demo_effects
