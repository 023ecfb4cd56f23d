/*
 * Matches file names against wildcard patterns and lists a folder's entries by them.
 * ListFilesMatching puts each entry through MatchesFilePattern, which adjusts a trailing "*.*" and
 * leaves the comparison to Wildcard. Nothing is kept between calls.
 */
#include "platform/file_patterns.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/ascii_text.h"

namespace platform {
namespace {

// Classic two-pointer wildcard match with back-tracking to the last '*'.
bool Wildcard(std::string_view p, std::string_view s) {
  size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    // Tested first, so that a '*' in the name is not paired with it as a plain character.
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (pi < p.size() && (p[pi] == '?' || AsciiLower(p[pi]) == AsciiLower(s[si]))) {
      ++pi;
      ++si;
    } else if (star != std::string_view::npos) {
      // The last '*' takes one more byte and matching resumes after it: with "a*bc" on "abbc", c
      // fails against the second b, so b is tried again at si 2 and the match succeeds.
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool SameFileName(std::string_view a, std::string_view b) {
  return AsciiSameIgnoringCase(a, b);
}

bool StartsWithFileName(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && SameFileName(name.substr(0, prefix.size()), prefix);
}

bool MatchesFilePattern(std::string_view pattern, std::string_view name) {
  if (pattern.size() >= 3 && pattern.substr(pattern.size() - 3) == "*.*") {
    // "Mon*.*" becomes "Mon*", which matches "Monster" too.
    std::string p(pattern.substr(0, pattern.size() - 2));  // keeps the '*'
    return Wildcard(p, name);
  }
  return Wildcard(pattern, name);
}

std::vector<std::string> ListFilesMatching(const std::string& diskFolder, std::string_view pattern) {
  std::vector<std::string> out;
  DIR* d = opendir(diskFolder.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || !MatchesFilePattern(pattern, name)) continue;
    struct stat st {};
    const std::string full = diskFolder + "/" + name;
    // lstat looks at the link itself, so a symbolic link to a folder is listed.
    if (lstat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    out.push_back(name);
  }
  closedir(d);
  // readdir promises no order. This one goes by byte value, so "Z" comes before "a".
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace platform
