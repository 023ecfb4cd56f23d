// Module initialisation and finalisation of the engine: run once in both
// modes (game and patcher) before any window exists, and once at program end.
#pragma once

// Colour tables, the shared glyph cache, the shared drag item, the 10 ms game
// tick and the seven archives (".\temp.pgk" made when missing, before the
// four archives that fall back on it), in that order. The world subsystem's
// path-finder objects will join the end of this list; there are none yet.
void EngineInitialize();
// The same steps in reverse order. Harmless when nothing was initialised.
void EngineFinalize();
// True between the two.
bool EngineInitialized();
