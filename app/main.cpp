// The one executable: patcher and game modes.
#include <string>
#include <vector>

#include "engine/engine_init.h"
#include "shell/main_form/startup.h"
#include "world/world_module.h"

int main(int argc, char** argv) {
  // Module initialisation of the engine (colour tables, glyph cache, drag
  // item, game tick, archives) runs before the program body in both modes,
  // so every window finds them, and ends with the world's path-finder
  // objects; finalisation runs after it, in reverse.
  RegisterWorldModuleInit();
  EngineInitialize();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  int code = RunClient(args);
  EngineFinalize();
  return code;
}
