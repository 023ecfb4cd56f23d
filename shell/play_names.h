// Name and map-title rules the play jobs, the chat handling and the hunt
// share: the five maps of the one split region count as one map, search
// replies pass a block list, and two character names match by their bare
// form (no guild tag, no number, no blanks, any case).
#pragma once
#include <string>
#include <string_view>

// The trimmed title is one of the five region titles, ignoring case.
bool IsRegionMap(std::string_view title);
// The trimmed titles are equal ignoring case, or both are region titles.
bool IsSameMapOrRegion(std::string_view a, std::string_view b);
// A reply of the player search, let through even from a blocked player.
bool IsSearchReplyText(std::string_view text);
// The bare form of a name: one side of a "|", before any ":", cut at the
// first "(", "[" and "<", without blanks.
std::string NormalName(std::string_view name);
// Both bare forms are non-empty and equal ignoring case.
bool NamesMatch(std::string_view a, std::string_view b);
// The same against a bare form made once (a scan over many names).
bool MatchesNormalName(std::string_view name, std::string_view normal);
