#include "engine/engine_init.h"

#include "engine/drag_item.h"
#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"


namespace {
bool g_initialized = false;
}

void EngineInitialize() {
  if (g_initialized) return;
  InitKwColorTables();
  KwFontClass = new TKwFontClass();
  CreateDragItem();
  StartGameTick();
  OpenGlobalArchives();
  // Path-finder objects of the world subsystem are created here once that
  // subsystem provides them.
  g_initialized = true;
}

void EngineFinalize() {
  if (!g_initialized) return;
  // Path-finder objects are freed here (see EngineInitialize).
  CloseGlobalArchives();
  StopGameTick();
  FreeDragItem();
  delete KwFontClass;
  KwFontClass = nullptr;
  g_initialized = false;
}

bool EngineInitialized() { return g_initialized; }
