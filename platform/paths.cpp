/*
 * Turns game file names into disk paths and holds small file helpers. ResolvePath and
 * ResolvePathUtf8 share Resolve, which normalizes the name, starts at the root or at ProgramDir(),
 * and walks it component by component, asking MatchInFolder for the spelling on disk. One
 * non-recursive mutex guards both the program folder and the cached listings, so no function may
 * call ProgramDir() while holding it. IsRegularFile, WriteFileAtomic and MakeFolders take disk
 * paths as given and touch none of that state.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/codepage.h"

namespace platform {
namespace {

std::mutex g_mu;
std::string g_programDir;

struct FolderListing {
  struct timespec mtime {};
  std::unordered_map<std::string, std::string> byFolded;  // folded name -> real name
};
// Keyed by the folder's disk path; entries are refilled but never removed.
std::map<std::string, FolderListing> g_listings;

bool IsAscii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Finds `name` (UTF-8) in `folder` ignoring ASCII case; caller holds g_mu.
std::string MatchInFolder(const std::string& folder, const std::string& name) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return name;
  FolderListing& listing = g_listings[folder];
  // A new entry has an empty map, so the first lookup reads the folder; an empty folder is read
  // again at each lookup.
  if (listing.mtime.tv_sec != st.st_mtim.tv_sec || listing.mtime.tv_nsec != st.st_mtim.tv_nsec ||
      listing.byFolded.empty()) {
    listing.byFolded.clear();
    // This time was taken before the read, so a later change to the folder shows up as a different
    // time and causes a re-read.
    listing.mtime = st.st_mtim;
    if (DIR* d = opendir(folder.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string real = e->d_name;
        if (real == "." || real == "..") continue;
        // emplace keeps the first of several names that differ only in case, so readdir's order
        // decides between them.
        listing.byFolded.emplace(AsciiLowerCopy(real), real);
      }
      closedir(d);
    }
  }
  auto it = listing.byFolded.find(AsciiLowerCopy(name));
  return it == listing.byFolded.end() ? name : it->second;
}

}  // namespace

std::string ExecutablePath() {
  std::vector<char> buf(4096);
  // readlink writes no terminating zero; n alone gives the length.
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return std::string();
  return std::string(buf.data(), static_cast<size_t>(n));
}

std::string ProgramDir() {
  {
    std::lock_guard<std::mutex> lock(g_mu);
    if (!g_programDir.empty()) return g_programDir;
  }
  std::string exe = ExecutablePath();
  size_t slash = exe.rfind('/');
  // "/opt/game/run" gives "/opt/game", while "/run" gives an empty string, which becomes "/"
  // below.
  std::string dir = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
  if (dir.empty()) dir = "/";
  std::lock_guard<std::mutex> lock(g_mu);
  // The lock was released in between, so a folder set meanwhile by SetProgramDir is kept.
  if (g_programDir.empty()) g_programDir = dir;
  return g_programDir;
}

// An empty dir makes ProgramDir() work out the executable's folder again.
void SetProgramDir(const std::string& dir) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_programDir = dir;
  while (g_programDir.size() > 1 && g_programDir.back() == '/') g_programDir.pop_back();
}

std::string NormalizeGamePath(std::string_view gamePath) {
  std::string p(gamePath);
  for (char& c : p) {
    // Working on bytes is sound here: neither a CP949 second byte nor a UTF-8 continuation byte
    // can equal a backslash, slash or dot.
    if (c == '\\') c = '/';
  }
  while (p.size() >= 2 && p[0] == '.' && p[1] == '/') p.erase(0, 2);
  // Collapse repeated separators and "./" components.
  std::string out;
  out.reserve(p.size());
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '/' && !out.empty() && out.back() == '/') continue;
    // Drops a "." component together with its slash, so "a/./b" becomes "a/b"; ".." stays, and so
    // does a name that is just ".".
    if (p[i] == '.' && (i + 1 == p.size() || p[i + 1] == '/') && (out.empty() || out.back() == '/') &&
        !(out.empty() && i == 0 && p.size() == 1)) {
      if (i + 1 < p.size()) ++i;
      continue;
    }
    out += p[i];
  }
  return out;
}

namespace {

std::string Resolve(std::string_view gamePath, bool utf8Components) {
  std::string norm = NormalizeGamePath(gamePath);
  bool absolute = !norm.empty() && norm[0] == '/';
  // Must come before the lock below, because ProgramDir() locks g_mu itself.
  std::string base = absolute ? std::string() : ProgramDir();
  std::lock_guard<std::mutex> lock(g_mu);
  std::string cur = absolute ? std::string() : base;
  size_t pos = absolute ? 1 : 0;
  if (!absolute && norm.empty()) return cur;
  while (pos <= norm.size()) {
    size_t next = norm.find('/', pos);
    if (next == std::string::npos) next = norm.size();
    std::string comp = norm.substr(pos, next - pos);
    pos = next + 1;
    // An empty component comes from a trailing slash or from "/" alone.
    if (comp.empty()) {
      if (next == norm.size()) break;
      continue;
    }
    std::string utf8 = IsAscii(comp) || utf8Components ? comp : ToUtf8(comp, CodePage::CP949);
    std::string folder = cur.empty() ? "/" : cur;
    std::string real = (comp == "..") ? comp : MatchInFolder(folder, utf8);
    // An empty cur stands for the root, and "/" is treated alike so that no double slash arises.
    cur = (cur == "/" ? std::string() : cur) + "/" + real;
    if (next == norm.size()) break;
  }
  if (cur.empty()) cur = "/";
  return cur;
}

}  // namespace

std::string ResolvePath(std::string_view gamePath) { return Resolve(gamePath, false); }
std::string ResolvePathUtf8(std::string_view utf8GamePath) { return Resolve(utf8GamePath, true); }

bool PathExists(std::string_view gamePath) {
  struct stat st {};
  return stat(ResolvePath(gamePath).c_str(), &st) == 0;
}

bool IsSafeBareName(std::string_view name) {
  if (name.empty() || name.size() > 200) return false;
  if (name == "." || name == "..") return false;
  if (name[0] == ' ' || name[0] == '.') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    switch (c) {
      case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return false;
      default:
        break;
    }
  }
  return true;
}

std::string SafeFileComponent(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    size_t n = CharLenAt(name, i);
    if (n == 2) {
      out.append(name.substr(i, 2));
    } else {
      unsigned char c = static_cast<unsigned char>(name[i]);
      // A high byte that is not part of a two-byte character is replaced too.
      bool bad = c < 0x20 || c == 0x7F || c >= 0x80 || std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
      out += bad ? '_' : static_cast<char>(c);
    }
    i += n;
  }
  // Only leading dots and spaces change: "..a b" becomes "__a b".
  for (size_t i = 0; i < out.size() && (out[i] == '.' || out[i] == ' '); ++i) out[i] = '_';
  if (out.empty()) out = "_";
  if (out.size() > 200) out.resize(200);
  return out;
}

bool IsRegularFile(const std::string& diskPath, int64_t* size) {
  struct stat st {};
  if (stat(diskPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (size) *size = st.st_size;
  return true;
}

bool WriteFileAtomic(const std::string& diskPath, std::string_view data) {
  // The process id keeps two processes writing the same file from sharing a temporary.
  std::string tmp = diskPath + ".tmp" + std::to_string(getpid());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < data.size()) {
    // write may take fewer bytes than asked, so the loop goes on from done.
    ssize_t w = write(fd, data.data() + done, data.size() - done);
    if (w <= 0) {
      close(fd);
      unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(w);
  }
  // The data is flushed before the rename, so the final name does not point at unwritten contents
  // after a crash.
  if (fsync(fd) != 0 || close(fd) != 0) {
    unlink(tmp.c_str());
    return false;
  }
  if (rename(tmp.c_str(), diskPath.c_str()) != 0) {
    unlink(tmp.c_str());
    return false;
  }
  return true;
}

bool MakeFolders(const std::string& diskPath) {
  // Starting at 1 skips a leading slash: "/a/b" tries "/a", then "/a/b".
  for (size_t pos = 1; pos <= diskPath.size(); ++pos) {
    if (pos != diskPath.size() && diskPath[pos] != '/') continue;
    std::string part = diskPath.substr(0, pos);
    struct stat st {};
    if (stat(part.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
      continue;
    }
    // EEXIST is accepted because another process may create the folder after the stat above.
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace platform
