// File-name patterns of the kind the game uses ("MonsterBookBase_*.sdb"),
// matched the way the game expects on any disk: without regard to ASCII case,
// so that a folder on this case-sensitive file system behaves as the game's
// own folders always did.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Equal after folding the ASCII letters A..Z to a..z (other bytes as they are).
bool SameFileName(std::string_view a, std::string_view b);
// True when `name` starts with `prefix` after ASCII case folding.
bool StartsWithFileName(std::string_view name, std::string_view prefix);

// '*' matches any run of bytes (also none), '?' any one byte, everything else
// itself after ASCII case folding. A pattern ending in "*.*" also matches
// names without a dot, as it always has on the game's platform.
bool MatchesFilePattern(std::string_view pattern, std::string_view name);

// The names of the entries of a folder on disk (not "." or "..", no
// sub-folders) that match the pattern, sorted. Empty when the folder cannot be
// read.
std::vector<std::string> ListFilesMatching(const std::string& diskFolder, std::string_view pattern);

}  // namespace platform
