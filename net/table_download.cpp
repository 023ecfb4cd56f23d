/*
 * Receives a table file in pieces, puts it in place and makes it the current one. A message's
 * operation byte leads to begin, append or end, which share the open descriptor, the announced
 * file name and the byte count; a non-empty file name is what marks a download in progress. The
 * end step renames the temporary file, then rewrites the pointer file, then deletes older
 * versions, and that order keeps the pointer on an existing file if a step fails. The name checks
 * here guard both names from messages and names read back from disk.
 */
#include "net/table_download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "net/packet_log.h"
#include "engine/text_functions.h"
#include "platform/file_patterns.h"
#include "platform/paths.h"

namespace {

bool IsVersionByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

bool HasPrefixAndVersion(std::string_view name, const char* prefix) {
  // Tables without a partner file pass nullptr here, which matches no name.
  if (!prefix || !platform::StartsWithFileName(name, prefix)) return false;
  const std::string_view ext = ".sdb";
  const size_t p = std::char_traits<char>::length(prefix);
  // For "QuestBase_" (10 bytes) and ".sdb" (4), a name of 14 bytes has no version and is refused;
  // 15 bytes is the shortest accepted. This also keeps the two substr calls below in range.
  if (name.size() <= p + ext.size()) return false;  // the version is not empty
  if (!platform::SameFileName(name.substr(name.size() - ext.size()), ext)) return false;
  const std::string_view version = name.substr(p, name.size() - p - ext.size());
  for (char c : version) {
    if (!IsVersionByte(c)) return false;
  }
  return version.find("..") == std::string_view::npos;
}

bool WriteAll(int fd, const uint8_t* data, size_t n) {
  // A write may take fewer bytes than asked, so the loop goes on from where the last one stopped.
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w <= 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

const TTableInfo* StreamedTableById(int messageId) {
  for (const TTableInfo& t : kStreamedTables) {
    if (t.messageId == messageId) return &t;
  }
  return nullptr;
}

const TTableInfo* StreamedTableByName(std::string_view table) {
  for (const TTableInfo& t : kStreamedTables) {
    if (platform::SameFileName(t.name, table)) return &t;
  }
  return nullptr;
}

bool IsTableDataName(const TTableInfo& table, std::string_view name) {
  if (!platform::IsSafeBareName(name)) return false;
  return HasPrefixAndVersion(name, table.dataPrefix) ||
         HasPrefixAndVersion(name, table.partnerPrefix);
}

std::string ReadTablePointer(const TTableInfo& table) {
  std::ifstream in(platform::ResolvePath(table.pointerFile), std::ios::binary);
  if (!in) return std::string();
  // A pointer file holds one short line; more is never needed.
  char buf[1024];
  // A file shorter than the buffer puts the stream in a failed state, yet gcount still tells how
  // many bytes arrived, so the result is taken from that.
  in.read(buf, sizeof buf);
  const std::string_view head(buf, static_cast<size_t>(in.gcount()));
  const size_t eol = head.find_first_of("\r\n");
  return std::string(TrimBlanks(head.substr(0, eol)));
}

std::string CurrentTableFile(const TTableInfo& table) {
  const std::string name = ReadTablePointer(table);
  // The pointer's text comes from disk unchecked, so it must pass as a name before a path is built
  // from it. A partner name is not accepted here.
  if (name.empty() || !HasPrefixAndVersion(name, table.dataPrefix) ||
      !platform::IsSafeBareName(name)) {
    return std::string();
  }
  return platform::IsRegularFile(platform::ResolvePath(name)) ? name : std::string();
}

TTableDownload::TTableDownload(const TTableInfo& table) : table_(table) {}

TTableDownload::~TTableDownload() { Abandon(); }

std::string TTableDownload::TempPath() const {
  return platform::ProgramDir() + "/.download_" + table_.name + ".tmp";
}

void TTableDownload::Report(const std::string& line) const {
  if (Log) Log(std::string(table_.name) + " download: " + line);
}

void TTableDownload::CloseTemp() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TTableDownload::Abandon() {
  // Taken before the state is cleared. After a completed download both parts are false, so the
  // destructor unlinks nothing.
  const bool had = InProgress() || fd_ >= 0;
  CloseTemp();
  fileName_.clear();
  written_ = 0;
  if (had) ::unlink(TempPath().c_str());
}

void TTableDownload::Fail(const std::string& why) {
  // The report comes first because abandoning clears the file name it quotes.
  Report(why + " (" + LogSafeText(fileName_) + " abandoned)");
  Abandon();
}

void TTableDownload::Handle(const TNetMessage& msg) {
  // Byte 0 is skipped; reading the operation moves the position on to its fields.
  int32_t pos = 1;
  switch (MsgGetByte(msg, pos)) {
    case 1: Begin(msg, pos); break;
    case 2: Append(msg, pos); break;
    case 3: End(); break;
    default: break;
  }
}

void TTableDownload::Begin(const TNetMessage& msg, int32_t pos) {
  // A begin without an end replaces the unfinished download.
  Abandon();
  const std::string name(TrimBlanks(MsgGetString(msg, pos)));
  announced_ = MsgGetInteger(msg, pos);
  // The name is checked before a file is created. After a refusal nothing is in progress, so the
  // chunks and the end that follow are ignored.
  if (!IsTableDataName(table_, name)) {
    Report("refused file name \"" + LogSafeText(name) + "\"");
    return;
  }
  // O_TRUNC empties a leftover from an earlier run, and O_NOFOLLOW makes the open fail if the path
  // is a symbolic link instead of writing through it.
  fd_ = ::open(TempPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    Report("cannot create the temporary file for " + name);
    return;
  }
  // Set only once the file is open, since a non-empty name lets chunks and the end through.
  fileName_ = name;
  written_ = 0;
}

void TTableDownload::Append(const TNetMessage& msg, int32_t pos) {
  // A chunk states its size twice, and the data starts right after the second. A count below 1 is
  // skipped without ending the download.
  const int32_t n = MsgGetWord(msg, pos);
  if (n < 1 || !InProgress()) return;
  const int32_t length = MsgGetWord(msg, pos);
  if (length != n) {
    Fail("chunk of " + std::to_string(n) + " bytes carries " + std::to_string(length));
    return;
  }
  if (pos + length > msg.Size) {
    Fail("chunk of " + std::to_string(n) + " bytes runs past its message");
    return;
  }
  // Checked before writing, so the file never grows past the cap. With the default of 67108864
  // bytes a stream may reach exactly that size; one byte more abandons it.
  if (written_ + n > MaxBytes) {
    Fail("over the size cap of " + std::to_string(MaxBytes) + " bytes");
    return;
  }
  if (!WriteAll(fd_, msg.Data + pos, static_cast<size_t>(n))) {
    Fail("write failed");
    return;
  }
  written_ += n;
}

void TTableDownload::End() {
  if (!InProgress()) return;  // no begin: no file changes
  const std::string name = fileName_;
  // The data is forced to disk before the rename gives it its final name.
  const bool flushed = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  // Cleared even when close failed, so that Fail does not close the same descriptor number again.
  fd_ = -1;
  if (!flushed || !closed) {
    Fail("cannot finish the temporary file");
    return;
  }
  const std::string target = platform::ResolvePath(name);
  if (::rename(TempPath().c_str(), target.c_str()) != 0) {
    Fail("cannot put the file in place");
    return;
  }
  // From here the temporary file no longer exists under its own name, and a later Abandon has
  // nothing to remove.
  fileName_.clear();

  // For a table of pairs, the pointer names the first file of the pair.
  std::string current = name;
  std::string partner;
  // Each file of a pair arrives as its own download, and either one must lead to the same pointer.
  // "QuestSubBase_12.sdb" loses its 13-byte prefix, giving current "QuestBase_12.sdb" and partner
  // "QuestSubBase_12.sdb".
  if (table_.partnerPrefix) {
    const size_t partnerLen = std::char_traits<char>::length(table_.partnerPrefix);
    const size_t dataLen = std::char_traits<char>::length(table_.dataPrefix);
    if (platform::StartsWithFileName(name, table_.partnerPrefix)) {
      current = table_.dataPrefix + name.substr(partnerLen);
    }
    partner = table_.partnerPrefix + current.substr(dataLen);
  }

  // Read before the pointer file is overwritten, as the old name is needed for the cleanup.
  const std::string old = ReadTablePointer(table_);
  if (!platform::WriteFileAtomic(platform::ResolvePath(table_.pointerFile), current + "\r\n")) {
    // The old pointer still names a file that is there: keep everything.
    Report("cannot write " + std::string(table_.pointerFile));
    return;
  }
  // When the same version is sent again, or the second file of a pair arrives, the old name equals
  // the current one and must not be deleted.
  if (!old.empty() && !platform::SameFileName(old, current)) {
    // The old name is read from disk: it must be one of this table's names
    // before anything is deleted under it.
    if (IsTableDataName(table_, old)) {
      const std::string oldPath = platform::ResolvePath(old);
      if (platform::IsRegularFile(oldPath)) ::unlink(oldPath.c_str());
    } else {
      Report("pointer file held a foreign name \"" + LogSafeText(old) + "\"");
    }
  }
  const std::string folder = platform::ProgramDir();
  auto sweep = [&](const char* prefix, const std::string& keep) {
    for (const std::string& file : platform::ListFilesMatching(folder, std::string(prefix) + "*.sdb")) {
      if (!platform::SameFileName(file, keep)) ::unlink((folder + "/" + file).c_str());
    }
  };
  // Removes versions that the old pointer did not name, such as leftovers of earlier runs; the
  // current file and its partner are kept.
  sweep(table_.dataPrefix, current);
  if (table_.partnerPrefix) sweep(table_.partnerPrefix, partner);
}
