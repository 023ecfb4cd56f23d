// The one executable: patcher and game modes.
#include <string>
#include <vector>

#include "engine/engine_init.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  // Module initialisation of the engine (game tick, colour tables, glyph
  // cache, archives, path finders) runs here, before the program body, in
  // both modes; its finalisation runs after the body returns, in reverse.
  EngineInitialize();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  int code = RunClient(args);
  EngineFinalize();
  return code;
}
