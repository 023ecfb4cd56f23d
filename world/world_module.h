// The world's part of module initialisation: the path-finder objects, made
// at the end of the engine's start-up list and freed at the start of its
// shutdown. The program registers it once before EngineInitialize.
#pragma once

void RegisterWorldModuleInit();
