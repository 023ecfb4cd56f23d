// Module initialisation and finalisation of the engine: run once in both
// modes (game and patcher) before any window exists, and once at program end.
#pragma once

// Colour tables, the shared glyph cache, the shared drag item, the 10 ms game
// tick and the seven archives (".\temp.pgk" made when missing, before the
// four archives that fall back on it), in that order, then the module steps
// that higher subsystems registered (the world's path-finder objects), in the
// order of registration.
void EngineInitialize();
// The same steps in reverse order. Harmless when nothing was initialised.
void EngineFinalize();
// True between the two.
bool EngineInitialized();

// A higher subsystem's part of module initialisation, registered at start-up
// before EngineInitialize: the engine cannot call up into it directly.
struct TModuleInitEntry {
  void (*Initialize)() = nullptr;
  void (*Finalize)() = nullptr;
};
// Appends the entry to the end of the list; an entry whose Initialize is
// already registered is not added twice. An entry registered while the engine
// is initialised runs from the next EngineInitialize on (and is not finalised
// before it has run).
void RegisterModuleInit(TModuleInitEntry entry);
