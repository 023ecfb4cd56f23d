// The map libraries the patcher loads before it starts the game, so their
// header caches are built: the loaders live above the connection layer, so
// the start-up fills this table and the patcher calls through it. Each entry
// loads one library file (a disk path) into a temporary list of its own and
// frees it; a failure raises. An entry that is not set is passed over.
#pragma once
#include <string>

struct TMapCacheLoaders {
  void (*LoadObjectLibrary)(const std::string& diskPath) = nullptr;  // TObjectDataList.LoadFrom
  void (*LoadTileLibrary)(const std::string& diskPath) = nullptr;    // TTileDataList.LoadFrom
  void (*LoadRoofLibrary)(const std::string& diskPath) = nullptr;    // the roof list's LoadFrom
};

extern TMapCacheLoaders MapCacheLoaders;
