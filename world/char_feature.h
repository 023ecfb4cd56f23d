// A character's appearance record. It travels raw inside server messages and
// is copied byte for byte between messages and objects, so the layout is
// packed and every offset is pinned below. Bytes no reader names travel
// unchanged (Unused*). The selection, equipment and viewed-player windows
// build and show the same record for their previews.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct TCharFeature {
  uint8_t Race;         // 1 player, 3 monster, 4 NPC; others draw like a player, unnamed
  uint8_t ActionTable;  // 0..199
  uint8_t Posture;      // 0 normal, 2 seated, 3 dead, 1 and 4..8 variant stances
  uint8_t SexFlag;      // 0: 'a'/'j' libraries; else 'n'/'w'
  uint8_t OutfitType;   // 34 and 39 pick the other layer order
  uint8_t Unused5;
  uint8_t Humanoid;  // monsters and NPCs drawn from layers when non-zero
  struct Layer {
    uint8_t Shape;  // 0 = layer absent (layer 0 is always drawn)
    uint8_t Dye;
  } Layers[10];            // 0..5 body, 6..8 outer, 9 the weapon
  uint16_t MonsterSprite;  // one-sprite monsters and NPCs
  uint8_t ItemDye;         // read only when the record describes a ground item
  uint16_t Lift;           // 1..31 raises the layered picture by Lift - 1
  uint16_t NameColor;      // 15-bit; 0 = default
  uint8_t DisplayMode;     // 0 normal, 1 hidden, 2 and 3 refracted
  uint8_t SlowState;       // 1 hit rows hold, 2 walk frames ten times longer
  uint16_t PendingEffect;  // effect number + 1, 0 = none
  uint8_t PendingEffectMode;
  uint8_t Unused39[5];
  uint8_t StateMarker;
  int32_t Title;        // 1..10
  uint16_t AttackTime;  // ticks of a whole hit row, 0 = table timing
  uint16_t WalkTime;    // ticks of a whole walk row, 0 = table timing
  uint16_t GlowColors;
  uint16_t SecondColor;
  uint8_t MarkerColor;  // 2: red count text and markers
  uint8_t StatusBits;   // bit 0 cyan outline; bits 1..7 status icons
  uint16_t CountValue;  // shown as "[%d/150]" under a player's name
};

// The 14-byte appearance that SM_SHOW2 and SM_CHANGEFEATURE2 carry.
struct TCharFeatureCompact {
  uint8_t Race;
  uint8_t Humanoid;
  uint16_t Lift;
  uint16_t MonsterSprite;
  uint8_t ActionTable;
  uint8_t DisplayMode;
  uint16_t AttackTime;
  uint16_t WalkTime;
  uint8_t Posture;
  uint8_t MarkerColor;
};

#pragma pack(pop)

static_assert(sizeof(TCharFeature) == 61);
static_assert(offsetof(TCharFeature, Race) == 0);
static_assert(offsetof(TCharFeature, ActionTable) == 1);
static_assert(offsetof(TCharFeature, Posture) == 2);
static_assert(offsetof(TCharFeature, SexFlag) == 3);
static_assert(offsetof(TCharFeature, OutfitType) == 4);
static_assert(offsetof(TCharFeature, Humanoid) == 6);
static_assert(offsetof(TCharFeature, Layers) == 7);
static_assert(offsetof(TCharFeature, MonsterSprite) == 27);
static_assert(offsetof(TCharFeature, ItemDye) == 29);
static_assert(offsetof(TCharFeature, Lift) == 30);
static_assert(offsetof(TCharFeature, NameColor) == 32);
static_assert(offsetof(TCharFeature, DisplayMode) == 34);
static_assert(offsetof(TCharFeature, SlowState) == 35);
static_assert(offsetof(TCharFeature, PendingEffect) == 36);
static_assert(offsetof(TCharFeature, PendingEffectMode) == 38);
static_assert(offsetof(TCharFeature, StateMarker) == 44);
static_assert(offsetof(TCharFeature, Title) == 45);
static_assert(offsetof(TCharFeature, AttackTime) == 49);
static_assert(offsetof(TCharFeature, WalkTime) == 51);
static_assert(offsetof(TCharFeature, GlowColors) == 53);
static_assert(offsetof(TCharFeature, SecondColor) == 55);
static_assert(offsetof(TCharFeature, MarkerColor) == 57);
static_assert(offsetof(TCharFeature, StatusBits) == 58);
static_assert(offsetof(TCharFeature, CountValue) == 59);
static_assert(sizeof(TCharFeatureCompact) == 14);

// Reads a record from the first 61 bytes of `bytes`; a shorter input reads
// as zeros past its end.
TCharFeature ReadCharFeature(const uint8_t* bytes, size_t size);
// A full record from the compact form, every other byte 0. A shorter input
// reads as zeros past its end.
TCharFeature ExpandCharFeature(const uint8_t* bytes, size_t size);
TCharFeature ExpandCharFeature(const TCharFeatureCompact& compact);
