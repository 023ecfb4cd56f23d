/*
 * Runs the engine's fixed start-up steps, then the steps that other modules registered, and undoes
 * them in reverse at the end. A flag makes a second start, or an end without a start, do nothing.
 * The number of entries run is remembered, so finalising covers just those.
 */
#include "engine/engine_init.h"

#include "engine/drag_item.h"
#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"

#include <vector>

namespace {
bool g_initialized = false;
// Registered entries that the last EngineInitialize ran (the first ones).
size_t g_entriesRun = 0;

std::vector<TModuleInitEntry>& ModuleEntries() {
  // A function-local static is built on first use, so static initialisers in other files can
  // register in any order.
  static std::vector<TModuleInitEntry> entries;
  return entries;
}
}  // namespace

void RegisterModuleInit(TModuleInitEntry entry) {
  for (const TModuleInitEntry& e : ModuleEntries())
    if (e.Initialize == entry.Initialize) return;
  ModuleEntries().push_back(entry);
}

void EngineInitialize() {
  if (g_initialized) return;
  InitKwColorTables();
  KwFontClass = new TKwFontClass();
  CreateDragItem();
  StartGameTick();
  OpenGlobalArchives();
  g_entriesRun = ModuleEntries().size();
  for (size_t i = 0; i < g_entriesRun; ++i)
    if (ModuleEntries()[i].Initialize) ModuleEntries()[i].Initialize();
  g_initialized = true;
}

void EngineFinalize() {
  if (!g_initialized) return;
  for (size_t i = g_entriesRun; i-- > 0;)
    if (ModuleEntries()[i].Finalize) ModuleEntries()[i].Finalize();
  g_entriesRun = 0;
  CloseGlobalArchives();
  StopGameTick();
  FreeDragItem();
  delete KwFontClass;
  KwFontClass = nullptr;
  g_initialized = false;
}

bool EngineInitialized() { return g_initialized; }
