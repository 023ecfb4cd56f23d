// Item records for the tests and benchmarks of the item hint.
#pragma once
#include <string>

#include "net/wire_records.h"

namespace item_fixtures {

// The description the item text store holds for the full weapon (UTF-8;
// "^" breaks its lines).
inline constexpr const char* kFullWeaponText = "용의 검^무겁다";

// "천룡검": a weapon with every section of the hint (two marks, male,
// appraised with three of four lines, upgraded, priced, processable, a set
// piece, unlocking, a blueprint, every restriction, a category, dyed and
// with an expiry of 2027-03-04 05:06:07).
TItemRecord FullWeapon();

}  // namespace item_fixtures
