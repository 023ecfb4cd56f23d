// The server's clock for martial-art rest times, in whole seconds:
// GameTick div 100 + ArtClockOffset. Play input moves the offset whenever
// an art's ready time shows the server ahead; readers take it as it stands.
#pragma once
#include <cstdint>

extern int32_t ArtClockOffset;  // seconds; 0 at start
