// Loading a map's resources: the new-map step that SM_NEWMAP runs under the
// map-load lock (libraries, map window, passability grid, then the record
// of what was loaded), and the start-up warm-up of the last map's libraries
// from that record, which takes no lock.
#pragma once
#include <cstdint>
#include <string>

// The resource step of SM_NEWMAP, with the message's file names as given
// and its start tile. Every load is traced with its milliseconds. The lock
// is released also when a load raises; the exception goes on to the caller.
void NewMapResourceStep(const std::string& mapFile, const std::string& objectFile, const std::string& tileFile,
                        const std::string& roofFile, int32_t tileX, int32_t tileY);

// Loads the libraries "Log\LastMapResource.txt" names (through the same
// archive-aware loaders as a new map) and remembers the names it loaded.
// Never raises; a missing or short record does nothing.
void StartupPrewarmLastMap();

// True when a library or map name from the server or the record may be
// used; a refused one is traced ("<what> name refused ...") and then
// treated as missing.
bool AcceptMapResourceName(const char* what, const std::string& name);
