// Caps on counts and sizes that the world reads from files and messages.
// Every value below is checked where it is read; a value past its cap is
// refused the way a broken file is refused. Later world code adds its own.
#pragma once
#include <cstdint>

namespace world_caps {

// Tile and object ids index a table of this many entries (0 .. 5119).
constexpr int32_t kLibraryIdCount = 5120;

// A tile or object picture is 1 .. 1024 pixels on each side; a tile's width
// is also a multiple of 4 (the width of a made picture).
constexpr int32_t kMaxLibraryImageSide = 1024;
// A tile or object has at most this many frames.
constexpr int32_t kMaxLibraryFrames = 4096;

// Ready-made frames of map objects kept for the scene painter.
constexpr int32_t kObjectFrameCacheSlots = 2048;

// True when a picture of w x h pixels and `frames` frames (64-bit, as the
// product of the file's factors) lies inside the caps; tiles ask for a
// width that is a multiple of 4 as well.
constexpr bool LibraryImageFits(int64_t w, int64_t h, int64_t frames, bool widthMultipleOf4) {
  return w >= 1 && w <= kMaxLibraryImageSide && h >= 1 && h <= kMaxLibraryImageSide && frames >= 0 &&
         frames <= kMaxLibraryFrames && (!widthMultipleOf4 || w % 4 == 0);
}

// A map is 1 .. kMaxMapSide cells on each side and holds at most
// kMaxMapCells cells (the passability grid keeps a byte for each).
constexpr int32_t kMaxMapSide = 8192;
constexpr int64_t kMaxMapCells = int64_t(1) << 24;
constexpr bool MapSizeFits(int64_t w, int64_t h) {
  return w >= 1 && w <= kMaxMapSide && h >= 1 && h <= kMaxMapSide && w * h <= kMaxMapCells;
}

// Weather from the server: particle count, fall speed (pixels a frame) and
// blend percent are clamped into these ranges, a negative duration counts
// as 0.
constexpr int32_t kMaxWeatherParticles = 2000;
constexpr int32_t kMaxWeatherSpeed = 64;
constexpr int32_t kMaxWeatherPercent = 100;

// Bar values (health and second bars over characters) are percents.
constexpr int32_t kMaxBarValue = 100;

// A loose override picture that replaces a sprite or effect library may be
// at most this many pixels on each side; a larger one is passed over.
constexpr int32_t kMaxOverridePictureSide = 4096;
// Action tables: the files "0.zmd" .. "199.zmd"; a table's rows are read
// up to the first without a name, and at most kMaxActionRows of them; a row
// shows at most kMaxActionFrames frames (more in the file are not read).
constexpr int32_t kActionTableCount = 200;
constexpr int32_t kMaxActionRows = 1000;
constexpr int32_t kMaxActionFrames = 28;
// A frame's pixel offset is held to +-kMaxActionOffset when read, so the
// walk re-timing's products stay far inside 32 bits.
constexpr int32_t kMaxActionOffset = 32767;

// An effect position's name keeps at most this many bytes.
constexpr int32_t kEffectNameLength = 64;

// A character's own effect list is trimmed to its newest
// kCharEffectListKept effects at each tick; between two ticks it holds at
// most kMaxCharEffectList, the oldest giving way to a newer one.
constexpr int32_t kCharEffectListKept = 10;
constexpr int32_t kMaxCharEffectList = 32;

// Hover areas the server places on a map, and gate markers the map window
// reports for the guide arrows: ones past these are refused with a log line.
constexpr int32_t kMaxHoverAreas = 1024;
constexpr int32_t kMaxQuestGates = 256;
// A map object occupies at most this many cells besides its own.
constexpr int32_t kMaxObjectExtraCells = 10;
// Markers of one kind on the whole-map window: further ones are not drawn.
constexpr int32_t kMaxMapMarkers = 4096;

}  // namespace world_caps
