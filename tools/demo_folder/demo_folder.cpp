// demo_folder <target folder>: writes a client folder the game starts in:
// everything the start-up file check asks for. Files that have no generator
// yet are written empty; each subsystem that gets a file writer in
// tests/support replaces its placeholder with generated content here.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/paths.h"

namespace {

bool MakeFolders(const std::string& path) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    struct stat st {};
    if (stat(part.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
      continue;
    }
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// The archives and tables the client needs before any window exists.
constexpr const char* kFiles[] = {"bmp.pgk", "sys.pgk", "eft_w.pgk", "temp.pgk", "MagicBase.cur"};
// The art and sound folders, and the two the client makes itself.
constexpr const char* kFolders[] = {"UI", "sprite", "wav", "effect", "ect", "userdata", "Log"};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: demo_folder <target folder>\n");
    return 2;
  }
  std::string root = argv[1];
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (!MakeFolders(root)) {
    std::fprintf(stderr, "demo_folder: cannot create %s: %s\n", root.c_str(), std::strerror(errno));
    return 1;
  }
  for (const char* folder : kFolders) {
    std::string path = root + "/" + folder;
    if (!MakeFolders(path)) {
      std::fprintf(stderr, "demo_folder: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
  }
  for (const char* file : kFiles) {
    std::string path = root + "/" + file;
    if (!platform::WriteFileAtomic(path, "")) {
      std::fprintf(stderr, "demo_folder: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("demo_folder: client folder written to %s\n", root.c_str());
  return 0;
}
