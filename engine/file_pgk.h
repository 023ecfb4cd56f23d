// Archives (".pgk"): one flat directory of up to 65535 named entries in front
// of the entries' bytes. Art and tables ship in them; every subsystem reads by
// entry name. All stored bytes pass through the archive scramble below.
//
// Layout: a 69-byte header (length-prefixed "PGK", count), 65535 slots of 73
// bytes (length-prefixed name, offset, size), entry data from 4784124 on.
// Entry names are stored as UTF-8 with a..z folded to upper case; callers give
// code-page names, which are converted before lookup.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TKwImage;
class TKwImageLib;
namespace platform {
class Bitmap;
}

namespace pgk {
constexpr int32_t kHeaderSize = 69;
constexpr int32_t kSlotSize = 73;
constexpr int32_t kMaxEntries = 65535;
constexpr int32_t kDataStart = kHeaderSize + kMaxEntries * kSlotSize;  // 4784124
constexpr int kMaxNameLength = 64;

// The name key of an archive: derived from its upper-cased bare file name.
uint8_t NameKey(std::string_view bareUpperName);
// Applies (scramble) or undoes the stored form on `n` bytes that stand at
// position `pos` of their block. Keyed blocks mix in the name key as well.
// Each byte depends only on its own position, so any part of a block can be
// undone alone.
void Scramble(uint8_t* data, size_t n, bool keyed, uint8_t key, uint64_t pos);
void Unscramble(uint8_t* data, size_t n, bool keyed, uint8_t key, uint64_t pos);

// a..z to A..Z, every other byte unchanged.
std::string UpperAscii(std::string_view s);
// The stored form of a caller's (code-page) entry name: UTF-8, upper-cased.
std::string StoredName(std::string_view codePageName);
// The bare file name of a path ('\' and '/' both separate).
std::string BareName(std::string_view path);
}  // namespace pgk

struct TFileRecord {
  std::string Name;  // stored form, at most 64 bytes
  int32_t Offset = 0;
  int32_t Size = 0;
  int32_t Slot = 0;
};

// The directory: records in order of addition plus a sorted name index.
class TFileList {
 public:
  TFileList() = default;
  virtual ~TFileList() = default;

  // `name` is already in stored form (upper case). Overwrites an existing
  // record of the name, else appends one.
  void Add(std::string_view name, int32_t offset, int32_t size, int32_t slot);
  const TFileRecord* Find(std::string_view name) const;
  const TFileRecord* Get(int index) const;
  int Count() const { return int(FRecords.size()); }
  void Clear();

  int32_t NextSlot = 0;

 private:
  int Search(std::string_view name, int* place) const;

  std::vector<std::unique_ptr<TFileRecord>> FRecords;
  std::vector<TFileRecord*> FIndex;  // sorted by name bytes
};

class Tfilepgk {
 public:
  // path: a game file name (".\bmp.pgk"), resolved under the program folder.
  Tfilepgk(const std::string& path, bool readWrite);
  virtual ~Tfilepgk();
  Tfilepgk(const Tfilepgk&) = delete;
  Tfilepgk& operator=(const Tfilepgk&) = delete;

  bool IsExist(std::string_view name) const;
  // Present: stream gets the entry's unscrambled bytes. Absent: untouched.
  bool LoadStream(std::string_view name, std::vector<uint8_t>& stream);
  // Clears image to 0 (size kept); a present non-empty entry is read as BMP.
  // A damaged BMP never raises: it is logged (archive, entry, reason) and
  // leaves the image empty. True when the entry was read as a picture.
  bool LoadImage(std::string_view name, TKwImage& image);
  // The same for a name given in UTF-8, as the archive stores names: the
  // Chinese picture names of the user-interface archive, which the game's
  // code page cannot hold.
  bool LoadImageUtf8(std::string_view utf8Name, TKwImage& image);
  // The same for a bitmap (left empty when damaged).
  bool LoadGraphic(std::string_view name, platform::Bitmap& graphic);
  void LoadImageLib(std::string_view name, TKwImageLib& lib);
  // Positions the file at the entry's data; false when absent.
  bool SeekEntry(std::string_view name, int32_t& size);
  // The file position that SeekEntry and ReadBuffer share; callers move it
  // forward to read one part of an entry.
  int64_t Position() const { return FPosition; }
  void SetPosition(int64_t position) { FPosition = position; }
  // count bytes from the current position, unscrambled by their place inside
  // the entry last sought; false (buffer zero-filled) when the file has
  // fewer bytes.
  bool ReadBuffer(void* buffer, size_t count);
  // Read/write archives only: appends the stream under the path's bare name
  // when the directory lacks it.
  void AddFile(const std::string& path, std::span<const uint8_t> stream);
  // The same with the entry's name given in UTF-8 (see LoadImageUtf8).
  void AddFileUtf8(const std::string& utf8Name, std::span<const uint8_t> stream);

  // The unscrambled bytes of one directory record (tools walk the
  // directory); false when the record lies outside the file.
  bool LoadEntry(const TFileRecord& record, std::vector<uint8_t>& out) const { return ReadEntry(record, out); }
  const TFileList& Directory() const { return FFileList; }
  bool ReadKeyed() const { return FReadKeyed; }
  bool WriteKeyed() const { return FWriteKeyed; }
  bool HasFile() const { return FFd >= 0; }
  const std::string& Path() const { return FPath; }
  int32_t Count() const { return FFileList.NextSlot; }

 private:
  void AddStoredFile(std::string storedName, std::span<const uint8_t> stream);
  void ReadDirectory();
  bool WriteHeader();
  bool ReadAt(int64_t offset, void* buf, size_t n) const;
  bool WriteAt(int64_t offset, const void* buf, size_t n);
  int64_t FileSize() const;
  bool EntryFits(const TFileRecord& r) const;
  bool ReadEntry(const TFileRecord& r, std::vector<uint8_t>& out) const;
  // Adds slots [from, count) of the file to the directory (the header has
  // already been read).
  void ReadSlots(int32_t from, int32_t count);

  uint8_t FHeader[pgk::kHeaderSize] = {};
  bool FReadKeyed = false;
  bool FWriteKeyed = false;
  uint8_t FNameKey = 0;
  bool FReadWrite = false;
  TFileList FFileList;
  int FFd = -1;
  std::string FPath;
  int64_t FPosition = 0;
  int64_t FEntryStart = -1;  // data start of the entry last sought
  int64_t FEntryEnd = -1;
};

// The seven archives, opened by EngineInitialize in this order and freed in
// reverse by EngineFinalize.
extern Tfilepgk* EftWPgk;
extern Tfilepgk* BmpPgk;
extern Tfilepgk* SysPgk;
extern Tfilepgk* MapPgk;
extern Tfilepgk* EftPgk;
extern Tfilepgk* SpritePgk;
extern Tfilepgk* EctPgk;

void OpenGlobalArchives();
void CloseGlobalArchives();
