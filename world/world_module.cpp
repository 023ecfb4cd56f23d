/*
 * Registers the path finder's create and free functions as one pair.
 */
#include "world/world_module.h"

#include "engine/engine_init.h"
#include "world/path_finder.h"

void RegisterWorldModuleInit() { RegisterModuleInit({CreatePathFinderObjects, FreePathFinderObjects}); }
