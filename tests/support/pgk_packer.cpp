/*
 * Builds, lists and unpacks archives using ordinary disk paths. Packing runs through one path:
 * PackEntries writes its data to a staging folder, PackFolder turns a folder into a sorted file
 * list, and PackFiles creates the archive and adds the files. Extraction lists the archive first,
 * then opens it again to load each record.
 */
#include "tests/support/pgk_packer.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/file_pgk.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace fixtures {
namespace fs = std::filesystem;

namespace {
// Callers may pass null when they do not want the text; a later failure overwrites an earlier one.
void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}
}  // namespace

bool PackEntries(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries,
                 const std::string& stageFolder, const std::string& archivePath, std::string* error) {
  std::error_code ec;
  // The folder is wiped with everything in it, because PackFolder takes every regular file it
  // finds and leftovers would end up in the archive.
  fs::remove_all(stageFolder, ec);
  fs::create_directories(stageFolder, ec);
  bool ok = true;
  for (const auto& [name, bytes] : entries) {
    std::ofstream out(stageFolder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // This also catches a file that could not be opened, since the stream then stays in its failed
    // state. The loop carries on with the other entries.
    if (!out) {
      SetError(error, "cannot write " + name);
      ok = false;
    }
  }
  // After a failed write the packing is skipped, so an existing archive at that path is not
  // replaced; the staging folder is removed either way.
  ok = ok && PackFolder(stageFolder, archivePath, error);
  fs::remove_all(stageFolder, ec);
  return ok;
}

bool PackFiles(const std::vector<std::string>& files, const std::string& archivePath, std::string* error) {
  std::error_code ec;
  fs::remove(archivePath, ec);
  Tfilepgk archive(archivePath, true);
  if (!archive.HasFile()) {
    SetError(error, "cannot create " + archivePath);
    return false;
  }
  for (const std::string& f : files) {
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(f, bytes)) {
      SetError(error, "cannot read " + f);
      return false;
    }
    // Success is judged by the count: if it has not changed after the call, the file was not
    // added.
    int32_t before = archive.Count();
    // Disk names are UTF-8; the archive takes code-page names.
    // Names the code page cannot hold (the Chinese picture names) are
    // stored as they are.
    bool lossless = false;
    const std::string disk = fs::path(f).filename().string();
    const std::string cp = platform::FromUtf8(disk, platform::CodePage::CP949, &lossless);
    if (lossless)
      archive.AddFile(cp, bytes);
    else
      archive.AddFileUtf8(disk, bytes);
    if (archive.Count() == before) {
      SetError(error, "not added (duplicate, bad name or archive full): " + f);
      return false;
    }
  }
  return true;
}

bool PackFolder(const std::string& folder, const std::string& archivePath, std::string* error) {
  std::error_code ec;
  std::vector<std::string> files;
  // On error the iterator equals the end, so the loop does not run and ec is tested after it.
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file()) files.push_back(e.path().string());
  if (ec) {
    SetError(error, "cannot list " + folder);
    return false;
  }
  // Directory order is unspecified; sorting makes the entry order repeatable.
  std::sort(files.begin(), files.end());
  return PackFiles(files, archivePath, error);
}

bool ListArchive(const std::string& archivePath, std::vector<PgkListing>& out, std::string* error) {
  out.clear();
  struct stat st {};
  if (stat(archivePath.c_str(), &st) != 0) {
    SetError(error, "no such archive " + archivePath);
    return false;
  }
  Tfilepgk archive(archivePath, false);
  const TFileList& dir = archive.Directory();
  for (int i = 0; i < dir.Count(); ++i) {
    const TFileRecord* r = dir.Get(i);
    out.push_back({r->Name, r->Offset, r->Size, r->Slot});
  }
  return true;
}

bool ExtractArchive(const std::string& archivePath, const std::string& folder, std::string* error) {
  std::vector<PgkListing> list;
  if (!ListArchive(archivePath, list, error)) return false;
  Tfilepgk archive(archivePath, false);
  std::error_code ec;
  fs::create_directories(folder, ec);
  bool ok = true;
  for (const PgkListing& e : list) {
    // The name is checked before it is joined to the folder. A rejected one makes the result
    // false, but the remaining entries are still written.
    if (!platform::IsSafeBareName(e.name)) {
      SetError(error, "skipped unsafe entry name " + e.name);
      ok = false;
      continue;
    }
    std::vector<uint8_t> bytes;
    // Stored names are UTF-8 already: read the record directly.
    const TFileRecord* r = archive.Directory().Find(e.name);
    if (!r || !archive.LoadEntry(*r, bytes)) continue;
    std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!platform::WriteFileAtomic(folder + "/" + e.name, data)) {
      SetError(error, "cannot write " + e.name);
      ok = false;
    }
  }
  return ok;
}

}  // namespace fixtures
