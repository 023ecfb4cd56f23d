// The four data tables the server streams during login, and where they live
// in the program folder: each table has a pointer file ("<Table>.cur") whose
// first line names its current data file ("<Table>_<version>.sdb"). The
// login message reports the current names back, so the server streams only
// what changed.
//
// A stream is three operations inside messages of the table's id: begin
// (file name, announced size), chunks, end. The data is written to a
// temporary file of the table and renamed into place at the end, so the
// previous table and its pointer file stay as they were until a whole new
// file is on disk; only then is the pointer file rewritten and the older
// versions deleted. A name that is not a bare name of the table's own
// pattern, a chunk whose two lengths disagree, a stream over the size cap or
// a failed write abandons the download: the temporary file goes, nothing
// else changes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "net/net_message.h"

struct TTableInfo {
  uint8_t messageId;
  const char* name;           // "MonsterBookBase"
  const char* pointerFile;    // "MonsterBookBase.cur"
  const char* dataPrefix;     // "MonsterBookBase_"
  const char* partnerPrefix;  // the second file of a version ("QuestSubBase_"), or nullptr
};

// In the order the login message reports them.
inline constexpr TTableInfo kStreamedTables[] = {
    {124, "MonsterBookBase", "MonsterBookBase.cur", "MonsterBookBase_", nullptr},
    {128, "ItemBookBase", "ItemBookBase.cur", "ItemBookBase_", nullptr},
    {125, "QuestBase", "QuestBase.cur", "QuestBase_", "QuestSubBase_"},
    {126, "EmporiaBase", "EmporiaBase.cur", "EmporiaBase_", nullptr},
};

// The table streamed under a message id, or nullptr.
const TTableInfo* StreamedTableById(int messageId);
// The table of a name ("QuestBase", compared without regard to case), or nullptr.
const TTableInfo* StreamedTableByName(std::string_view table);

// A data-file name of the table: a bare name, its data prefix (or partner
// prefix) in any case, one or more of A-Z a-z 0-9 '_' '-' '.' without "..",
// and ".sdb" in any case.
bool IsTableDataName(const TTableInfo& table, std::string_view name);

// The first line of the table's pointer file in the program folder, trimmed;
// empty when the file is missing or empty. Not checked.
std::string ReadTablePointer(const TTableInfo& table);

// The current data file of the table: the pointer file's name when it is a
// data-file name of the table (in its first form, for a table of pairs) and
// that file exists in the program folder; empty otherwise.
std::string CurrentTableFile(const TTableInfo& table);

// The stream state of one table.
class TTableDownload {
 public:
  // Bytes one table may take on disk.
  static constexpr int64_t kMaxTableBytes = 64ll << 20;
  // The cap in force (tests lower it).
  int64_t MaxBytes = kMaxTableBytes;

  explicit TTableDownload(const TTableInfo& table);
  ~TTableDownload();  // an unfinished download is abandoned
  TTableDownload(const TTableDownload&) = delete;
  TTableDownload& operator=(const TTableDownload&) = delete;

  // One message of this table's id: the op is the byte at 1, its fields follow.
  void Handle(const TNetMessage& msg);
  // Drops a download in progress (a lost connection): its temporary file is
  // removed, the table's files are left as they were.
  void Abandon();

  // Where refusals and failures are reported (one line each, no data bytes).
  std::function<void(const std::string&)> Log;

  const TTableInfo& Table() const { return table_; }
  // A begun download whose data may still become current.
  bool InProgress() const { return !fileName_.empty(); }
  const std::string& FileName() const { return fileName_; }
  int32_t AnnouncedSize() const { return announced_; }
  int64_t Written() const { return written_; }
  // The temporary file the data goes to (a disk path).
  std::string TempPath() const;

 private:
  void Begin(const TNetMessage& msg, int32_t pos);
  void Append(const TNetMessage& msg, int32_t pos);
  void End();
  void Fail(const std::string& why);
  void CloseTemp();
  void Report(const std::string& line) const;

  const TTableInfo& table_;
  int fd_ = -1;
  std::string fileName_;  // as taken at begin; empty when none
  int32_t announced_ = 0;  // kept, not compared
  int64_t written_ = 0;
};
