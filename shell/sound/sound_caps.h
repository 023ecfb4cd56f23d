// Caps on what the sound manager reads from the wave archive and keeps in
// memory. Each is checked where the value is read or the list grows.
#pragma once
#include <cstdint>

namespace sound_caps {

// An archive entry larger than this ends the index (the entries before it
// stay).
constexpr int32_t kMaxWaveEntrySize = 5000000;
// Bytes of an entry's name field in its head; the name ends at the first
// zero byte or at the end of the field.
constexpr int kWaveNameFieldBytes = 33;
// An index name is kept to this many characters.
constexpr int kMaxWaveIndexName = 64;
// Loaded effects kept at once: a new one beyond this drops the oldest.
constexpr int kMaxLoadedEffects = 20;
// A pan is handed to the device within -kMaxPan .. kMaxPan.
constexpr int32_t kMaxPan = 10000;
// A change of the window's activation reaches the music at most this often
// (ticks).
constexpr uint32_t kActivationSettleTicks = 200;
// Effect volumes below this play nothing.
constexpr int32_t kEffectsOffBelow = -4998;

}  // namespace sound_caps
