// Generated object sprite libraries of the demo world's server-placed map
// objects ("x<shape>.zim" in the sprite archive): a stone gate arch whose
// portal swirls in a loop, a carved totem whose eyes pulse and which cracks
// and falls in its broken frames, and a banner waving on its pole. Each
// frame's hot spot is the object's cell centre at its foot. Plain library
// code: no test framework in here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kw_image.h"
#include "tests/support/data_fixtures.h"

namespace object_art {

// Shapes and frame ranges.
inline constexpr int32_t kGateShape = 9001;
inline constexpr uint16_t kGateFirst = 0, kGateLast = 7;
inline constexpr int32_t kTotemShape = 9002;
inline constexpr uint16_t kTotemFirst = 0, kTotemLast = 3;            // standing, eyes pulsing
inline constexpr uint16_t kTotemBrokenFirst = 4, kTotemBrokenLast = 7;  // cracking, then rubble
inline constexpr int32_t kBannerShape = 9003;
inline constexpr uint16_t kBannerFirst = 0, kBannerLast = 5;

std::vector<TKwImage> GateFrames();
std::vector<TKwImage> TotemFrames();
std::vector<TKwImage> BannerFrames();

// "x<shape>.zim" of each, for the sprite archive.
std::vector<fixtures::PgkEntry> SpriteArchiveEntries();

}  // namespace object_art
