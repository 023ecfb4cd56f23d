#include "engine/engine_init.h"

#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"

// The drag item comes with the widget kit; until that is part of the build
// there is nothing to create here.
#if __has_include("engine/drag_item.h")
#include "engine/drag_item.h"
#define ENGINE_HAS_DRAG_ITEM 1
#endif

namespace {
bool g_initialized = false;
}

void EngineInitialize() {
  if (g_initialized) return;
  InitKwColorTables();
  KwFontClass = new TKwFontClass();
#ifdef ENGINE_HAS_DRAG_ITEM
  CreateDragItem();
#endif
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
#ifdef ENGINE_HAS_DRAG_ITEM
  FreeDragItem();
#endif
  delete KwFontClass;
  KwFontClass = nullptr;
  g_initialized = false;
}

bool EngineInitialized() { return g_initialized; }
