// Limits on what the server or a file can make the character state hold.
// Each is checked where the data comes in; past it the data is dropped or
// the file is left alone, never trusted.
#pragma once
#include <cstdint>

// Item texts kept for the run; later names get no text.
inline constexpr int32_t kMaxItemTexts = 20000;
// The largest "MagicBase.cur" the start-up reads; a larger one is left alone.
inline constexpr int64_t kMaxMagicBaseCacheBytes = 1 << 20;
// Check marks written in front of an item's name in its hint; the server's
// count is not trusted to be small.
inline constexpr int32_t kMaxItemHintMarks = 16;
// Titles the stats window lists from the server's title message; later
// lines are dropped.
inline constexpr int32_t kMaxDesignationTitles = 200;
