#include "shell/main_form/map_resource_step.h"

#include <exception>

#include "engine/file_pgk.h"
#include "net/packet_log.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "shell/map_resources.h"
#include "world/library_source.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/path_finder.h"
#include "world/tile_data_list.h"

namespace {

// Milliseconds since `start` on the system clock.
int ElapsedMs(uint32_t start) { return platform::WrappedDiff(platform::NowMs(), start); }

// Releases the map-load lock however the step ends.
class LockRelease {
 public:
  explicit LockRelease(platform::FileLock& lock) : lock_(lock) {}
  ~LockRelease() { UnlockMapResources(lock_); }
  LockRelease(const LockRelease&) = delete;
  LockRelease& operator=(const LockRelease&) = delete;

 private:
  platform::FileLock& lock_;
};

// An object or roof library: loaded only when its remembered name differs
// from the one loaded last.
void LoadCachedLibrary(TObjectDataList* list, const char* listName, const std::string& file, std::string& loaded) {
  const std::string remembered = RememberedMapResourceName(file);
  if (remembered == loaded) {
    WriteLoginTrace(LogFormat("SM_NEWMAP %s.LoadFrom skip cached file=%s", listName, LogSafeText(file).c_str()));
    return;
  }
  const uint32_t start = platform::NowMs();
  if (list) list->LoadFrom(file);
  loaded = remembered;
  WriteLoginTrace(
      LogFormat("SM_NEWMAP %s.LoadFrom file=%s ms=%d", listName, LogSafeText(file).c_str(), ElapsedMs(start)));
}

// A library of the record that the warm-up can load: a safe name the map
// archive holds or a loose file under the program folder.
bool WarmUpSource(const std::string& name) {
  if (!AcceptMapResourceName("CLIENT StartupPrewarmLastMap", name)) return false;
  return ArchiveHolds(MapPgk, name) || platform::IsRegularFile(platform::ResolvePath(name));
}

}  // namespace

bool AcceptMapResourceName(const char* what, const std::string& name) {
  if (IsSafeLibraryName(name)) return true;
  WriteLoginTrace(LogFormat("%s name refused: %s", what, LogSafeText(name).c_str()));
  return false;
}

void NewMapResourceStep(const std::string& mapFile, const std::string& objectFile, const std::string& tileFile,
                        const std::string& roofFile, int32_t tileX, int32_t tileY) {
  platform::FileLock lock;
  const bool locked = LockMapResources(lock);
  WriteLoginTrace(locked ? "SM_NEWMAP map resource lock acquired"
                         : "SM_NEWMAP map resource lock timeout, continue without lock");
  LockRelease release(lock);
  // A refused name counts as a library that is not there: nothing is
  // loaded for it and the record keeps a blank line in its place.
  const bool objectOk = AcceptMapResourceName("SM_NEWMAP object library", objectFile);
  const bool tileOk = AcceptMapResourceName("SM_NEWMAP tile library", tileFile);
  const bool roofOk = AcceptMapResourceName("SM_NEWMAP roof library", roofFile);
  const bool mapOk = AcceptMapResourceName("SM_NEWMAP map", mapFile);
  if (objectOk) LoadCachedLibrary(ObjectDataList, "ObjectDataList", objectFile, LoadedObjectFile);
  if (tileOk) {
    const uint32_t start = platform::NowMs();
    if (TileDataList) TileDataList->LoadFrom(tileFile);
    LoadedTileFile = RememberedMapResourceName(tileFile);
    WriteLoginTrace(
        LogFormat("SM_NEWMAP TileDataList.LoadFrom file=%s ms=%d", LogSafeText(tileFile).c_str(), ElapsedMs(start)));
  }
  if (roofOk) LoadCachedLibrary(RoofDataList, "RoofDataList", roofFile, LoadedRoofFile);
  if (mapOk) {
    uint32_t start = platform::NowMs();
    if (Map) Map->LoadFrom(mapFile, tileX, tileY);
    WriteLoginTrace(
        LogFormat("SM_NEWMAP Map.LoadFrom file=%s ms=%d", LogSafeText(mapFile).c_str(), ElapsedMs(start)));
    start = platform::NowMs();
    if (cMaper) cMaper->cLoadMapFrom(mapFile);
    WriteLoginTrace(LogFormat("SM_NEWMAP cMaper.cLoadMapFrom file=%s ms=%d", LogSafeText(mapFile).c_str(),
                              ElapsedMs(start)));
    if (cSearchPathClass) cSearchPathClass->SetMaper(cMaper);
  }
  WriteLastMapResources(objectOk ? objectFile : std::string(), tileOk ? tileFile : std::string(),
                        roofOk ? roofFile : std::string());
}

void StartupPrewarmLastMap() {
  if (!platform::PathExists(kLastMapResourceFile) || !ObjectDataList || !TileDataList || !RoofDataList) return;
  const std::optional<TLastMapResources> record = ReadLastMapResources();
  if (!record) return;
  const uint32_t start = platform::NowMs();
  try {
    // Only what was loaded is remembered: a name that found no library is
    // loaded by the next new map.
    std::string object, tile, roof;
    if (WarmUpSource(record->ObjectFile)) {
      ObjectDataList->LoadFrom(record->ObjectFile);
      object = record->ObjectFile;
    }
    if (WarmUpSource(record->TileFile)) {
      TileDataList->LoadFrom(record->TileFile);
      tile = record->TileFile;
    }
    if (WarmUpSource(record->RoofFile)) {
      RoofDataList->LoadFrom(record->RoofFile);
      roof = record->RoofFile;
    }
    SetLastMapResources(object, tile, roof);
    WriteLoginTrace(LogFormat("CLIENT StartupPrewarmLastMap done ms=%d obj=%s til=%s rof=%s", ElapsedMs(start),
                              LogSafeText(record->ObjectFile).c_str(), LogSafeText(record->TileFile).c_str(),
                              LogSafeText(record->RoofFile).c_str()));
  } catch (const std::exception& e) {
    WriteLoginTrace(std::string("CLIENT StartupPrewarmLastMap error ") + e.what());
  }
}
