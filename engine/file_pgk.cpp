/*
 * Reads and extends archives of named entries that stand behind a fixed-size directory, with the
 * stored bytes XORed by a mask that depends on position. Opening loads the directory into a sorted
 * list in memory; a lookup brings the name to its stored form, finds the record and reads its
 * bytes by offset. Partial reads call SeekEntry first and then ReadBuffer, which share one file
 * position. Appending holds a file lock and first takes in slots that other programs added.
 */
#include "engine/file_pgk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "engine/kw_image_lib.h"
#include "platform/bitmap.h"
#include "platform/byte_order.h"
#include "platform/codepage.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace pgk {
namespace {

// The top byte of each state is taken because the low bits of such a generator repeat after short
// periods. Stored archives depend on these exact values, so changing a constant makes existing
// files unreadable.
constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> t{};
  uint32_t s = 0x6B8F1D27u;
  for (int i = 0; i < 256; ++i) {
    s = s * 1664525u + 1013904223u;
    t[size_t(i)] = uint8_t(s >> 24);
  }
  return t;
}
constexpr std::array<uint8_t, 256> kTable = MakeTable();

// The table index repeats every 256 bytes, and the 0x3B term changes the pattern from one 256-byte
// block to the next. Position 300, unkeyed, gives kTable[44] ^ 0x3B, as 300 & 255 is 44 and 300 >>
// 8 is 1.
inline uint8_t Mask(bool keyed, uint8_t key, uint64_t pos) {
  uint8_t m = uint8_t(kTable[pos & 255] ^ uint8_t((pos >> 8) * 0x3B));
  if (keyed) m ^= uint8_t(kTable[(pos + key) & 255] + key + uint8_t(pos >> 16));
  return m;
}

}  // namespace

// The low bit is forced on, so the key is never 0. For the name "A" the hash is 45 * 31 + 65 =
// 1460 (0x5B4), and 0xB4 ^ 0x05 gives 0xB1. A keyed archive renamed to a name with another key can
// no longer be decoded.
uint8_t NameKey(std::string_view bareUpperName) {
  uint32_t h = 0x2D;
  for (unsigned char c : bareUpperName) h = h * 31u + c;
  return uint8_t((h ^ (h >> 8) ^ (h >> 16)) | 1u);
}

void Scramble(uint8_t* data, size_t n, bool keyed, uint8_t key, uint64_t pos) {
  for (size_t i = 0; i < n; ++i) data[i] ^= Mask(keyed, key, pos + i);
}

void Unscramble(uint8_t* data, size_t n, bool keyed, uint8_t key, uint64_t pos) {
  Scramble(data, n, keyed, key, pos);  // the transform is its own inverse
}

std::string UpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return r;
}

std::string StoredName(std::string_view codePageName) {
  bool ascii = std::all_of(codePageName.begin(), codePageName.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return UpperAscii(codePageName);
  // Folding comes after the conversion: the bytes of a multi-byte UTF-8 character are all 0x80 or
  // above, so no part of one is mistaken for a letter a to z.
  return UpperAscii(platform::ToUtf8(codePageName));
}

std::string BareName(std::string_view path) {
  size_t p = path.find_last_of("\\/");
  return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

}  // namespace pgk

// ---------------------------------------------------------------- TFileList

int TFileList::Search(std::string_view name, int* place) const {
  // Binary search over the index. On a miss lo ends where the name belongs: with A, C and E in the
  // list, a search for D stops with lo at 2, just before E. place is written only on a miss.
  int lo = 0, hi = int(FIndex.size()) - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = std::string_view(FIndex[size_t(mid)]->Name).compare(name);
    if (c == 0) return mid;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  if (place) *place = lo;
  return -1;
}

void TFileList::Add(std::string_view name, int32_t offset, int32_t size, int32_t slot) {
  std::string upper = pgk::UpperAscii(name);
  int place = 0;
  int at = Search(upper, &place);
  if (at >= 0) {
    TFileRecord* r = FIndex[size_t(at)];
    r->Offset = offset;
    r->Size = size;
    r->Slot = slot;
    return;
  }
  auto rec = std::make_unique<TFileRecord>();
  rec->Name = std::move(upper);
  rec->Offset = offset;
  rec->Size = size;
  rec->Slot = slot;
  // The index holds plain pointers while FRecords owns the records through unique_ptr, so growing
  // FRecords does not move a record the index points to.
  FIndex.insert(FIndex.begin() + place, rec.get());
  FRecords.push_back(std::move(rec));
}

const TFileRecord* TFileList::Find(std::string_view name) const {
  int at = Search(pgk::UpperAscii(name), nullptr);
  return at >= 0 ? FIndex[size_t(at)] : nullptr;
}

const TFileRecord* TFileList::Get(int index) const {
  if (index < 0 || index >= int(FRecords.size())) return nullptr;
  return FRecords[size_t(index)].get();
}

void TFileList::Clear() {
  FIndex.clear();
  FRecords.clear();
  NextSlot = 0;
}

// ---------------------------------------------------------------- Tfilepgk

namespace {

int32_t GetI32(const uint8_t* p) { return int32_t(platform::ReadLe32(p)); }
void PutI32(uint8_t* p, int32_t v) { platform::WriteLe32(p, uint32_t(v)); }

void LogLine(const std::string& path, const char* what) {
  platform::LogToStderr("archive " + path + ": " + what);
}

// Releases the exclusive lock of a read/write archive on every way out.
struct FileLock {
  int fd;
  // Waits while another open of the file holds the lock; a wait cut short by a signal starts
  // again. The lock belongs to the open file, so a second read/write Tfilepgk on the same path
  // waits too, even within one thread.
  explicit FileLock(int f) : fd(f) {
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FileLock() { flock(fd, LOCK_UN); }
};

}  // namespace

Tfilepgk::Tfilepgk(const std::string& path, bool readWrite) : FReadWrite(readWrite), FPath(path) {
  std::string bare = pgk::UpperAscii(pgk::BareName(path));
  FNameKey = pgk::NameKey(bare);
  // Only an archive with this bare name is written keyed. For a file that has entries,
  // ReadDirectory takes the read form from the header instead.
  FWriteKeyed = bare == "BMP.PGK";
  FReadKeyed = false;
  std::string disk = platform::ResolvePath(path);
  if (readWrite) {
    FFd = ::open(disk.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (FFd < 0) {
      LogLine(path, "cannot be opened for writing");
      return;
    }
    // Held while the directory is read because a new, empty file gets its header there, and two
    // programs starting together must not both write it.
    FileLock lock(FFd);
    ReadDirectory();
    return;
  }
  FFd = ::open(disk.c_str(), O_RDONLY | O_CLOEXEC);
  if (FFd < 0) {
    platform::ShowMessageBox("文件不存在", platform::ToUtf8(path), platform::MessageBoxIcon::kNone);
    return;
  }
  ReadDirectory();
}

Tfilepgk::~Tfilepgk() {
  FFileList.Clear();
  if (FFd >= 0) ::close(FFd);
}

int64_t Tfilepgk::FileSize() const {
  struct stat st{};
  if (FFd < 0 || fstat(FFd, &st) != 0) return 0;
  return int64_t(st.st_size);
}

namespace {

// Repeats a positioned read or write (pread, pwrite) until all n bytes are
// done; false on an error or at the end of the file.
template <class Byte, class Io>
bool WholeAt(Io io, int fd, Byte* p, size_t n, int64_t offset) {
  while (n > 0) {
    ssize_t r = io(fd, p, n, off_t(offset));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= size_t(r);
    offset += r;
  }
  return true;
}

}  // namespace

bool Tfilepgk::ReadAt(int64_t offset, void* buf, size_t n) const {
  if (FFd < 0 || offset < 0) return false;
  return WholeAt(::pread, FFd, static_cast<uint8_t*>(buf), n, offset);
}

bool Tfilepgk::WriteAt(int64_t offset, const void* buf, size_t n) {
  if (FFd < 0 || !FReadWrite) return false;
  return WholeAt(::pwrite, FFd, static_cast<const uint8_t*>(buf), n, offset);
}

bool Tfilepgk::EntryFits(const TFileRecord& r) const {
  // The sum is made in 64 bits, since two large int32 values would overflow. An entry of size 0
  // fits.
  return r.Offset >= pgk::kDataStart && r.Size >= 0 && int64_t(r.Offset) + r.Size <= FileSize();
}

void Tfilepgk::ReadSlots(int32_t from, int32_t count) {
  if (count <= from) return;
  int64_t fileSize = FileSize();
  std::vector<uint8_t> slots(size_t(count - from) * pgk::kSlotSize);
  if (!ReadAt(pgk::kHeaderSize + int64_t(from) * pgk::kSlotSize, slots.data(), slots.size())) {
    LogLine(FPath, "directory cannot be read");
    return;
  }
  int32_t skipped = 0;
  for (int32_t i = from; i < count; ++i) {
    uint8_t* s = slots.data() + size_t(i - from) * pgk::kSlotSize;
    // Each slot was scrambled as a block of its own, so the position restarts at 0. Byte 0 is the
    // name length, 1 to 64 the name, 65 the offset and 69 the size.
    pgk::Unscramble(s, pgk::kSlotSize, FReadKeyed, FNameKey, 0);
    int len = s[0];
    int32_t offset = GetI32(s + 65), size = GetI32(s + 69);
    // A slot that points outside the data area or past the file's end would
    // make a later read allocate or seek on a hostile value: leave it out.
    if (len == 0 || len > pgk::kMaxNameLength || offset < pgk::kDataStart || size < 0 ||
        int64_t(offset) + size > fileSize) {
      ++skipped;
      continue;
    }
    FFileList.Add(std::string_view(reinterpret_cast<char*>(s + 1), size_t(len)), offset, size, i);
  }
  if (skipped > 0)
    LogLine(FPath, (std::to_string(skipped) + " slot(s) with a bad name, offset or size skipped").c_str());
}

void Tfilepgk::ReadDirectory() {
  FFileList.Clear();
  FPosition = 0;
  if (FFd < 0) return;
  int64_t size = FileSize();
  if (size == 0) {
    // The header just written is in the write form, and so is everything
    // appended from now on: read it back in that form too.
    if (FReadWrite && WriteHeader()) FReadKeyed = FWriteKeyed;
    if (!FReadWrite) LogLine(FPath, "is empty: no entry read");
    return;
  }
  if (size < pgk::kHeaderSize) {
    LogLine(FPath, "too short for its header: no entry read");
    return;
  }
  uint8_t raw[pgk::kHeaderSize];
  if (!ReadAt(0, raw, sizeof raw)) {
    LogLine(FPath, "header cannot be read: no entry read");
    return;
  }
  int32_t count = 0;
  bool valid = false;
  bool emptyArchive = false;  // its own header with no entry yet: nothing to say
  // Both forms are tried, plain first, each on a fresh copy of the raw header. The loop stops at
  // the first one that shows the mark and a count of 1 to 65535.
  for (bool keyed : {false, true}) {
    uint8_t h[pgk::kHeaderSize];
    std::memcpy(h, raw, sizeof h);
    pgk::Unscramble(h, sizeof h, keyed, FNameKey, 0);
    int32_t c = GetI32(h + 65);
    if (h[0] == 3 && std::memcmp(h + 1, "PGK", 3) == 0 && c == 0) emptyArchive = true;
    if (h[0] == 3 && std::memcmp(h + 1, "PGK", 3) == 0 && c >= 1 && c <= pgk::kMaxEntries) {
      FReadKeyed = keyed;
      // Kept unscrambled so that WriteHeader can write back bytes 4 to 64, which it does not set
      // itself.
      std::memcpy(FHeader, h, sizeof h);
      count = c;
      valid = true;
      break;
    }
  }
  if (!valid) {
    if (!emptyArchive) LogLine(FPath, "header does not hold (kind, mark or entry count): no entry read");
    return;
  }
  // The whole slot table must be present however few slots are used, so a file under 4784124 bytes
  // is refused even with a count of 1.
  if (size - pgk::kHeaderSize < int64_t(pgk::kMaxEntries) * pgk::kSlotSize) {
    LogLine(FPath, "directory cut short: no entry read");
    return;
  }
  ReadSlots(0, count);
  // Taken from the header, not from the records read: skipped slots still occupy their place, and
  // a new entry must not overwrite them.
  FFileList.NextSlot = count;
}

bool Tfilepgk::WriteHeader() {
  if (FFileList.Count() > pgk::kMaxEntries || FFd < 0 || !FReadWrite) return false;
  // Growing the file fills the slot table with zeros and makes the first entry's data land behind
  // it, at kDataStart.
  if (FileSize() < pgk::kDataStart && ftruncate(FFd, pgk::kDataStart) != 0) return false;
  FHeader[0] = 3;
  std::memcpy(FHeader + 1, "PGK", 3);
  PutI32(FHeader + 65, FFileList.NextSlot);
  uint8_t h[pgk::kHeaderSize];
  std::memcpy(h, FHeader, sizeof h);
  pgk::Scramble(h, sizeof h, FWriteKeyed, FNameKey, 0);
  return WriteAt(0, h, sizeof h);
}

bool Tfilepgk::ReadEntry(const TFileRecord& r, std::vector<uint8_t>& out) const {
  if (!EntryFits(r)) {
    LogLine(FPath, "entry lies outside the file");
    return false;
  }
  std::vector<uint8_t> bytes(size_t(r.Size));
  if (!ReadAt(r.Offset, bytes.data(), bytes.size())) return false;
  pgk::Unscramble(bytes.data(), bytes.size(), FReadKeyed, FNameKey, 0);
  out = std::move(bytes);
  return true;
}

bool Tfilepgk::IsExist(std::string_view name) const {
  return FFileList.Find(pgk::StoredName(name)) != nullptr;
}

bool Tfilepgk::LoadStream(std::string_view name, std::vector<uint8_t>& stream) {
  const TFileRecord* r = FFileList.Find(pgk::StoredName(name));
  if (!r) return false;
  return ReadEntry(*r, stream);
}

namespace {

// One loader for every picture taken from an archive: nothing an entry holds
// ends the program. A picture that does not read is logged (archive, entry,
// reason) and left as a missing one is.
template <class Load, class Empty>
bool LoadPicture(const std::string& archive, std::string_view name, Load load, Empty asMissing) {
  try {
    load();
    return true;
  } catch (const std::exception& e) {
    LogLine(archive, ("picture " + std::string(name) + " cannot be read: " + e.what()).c_str());
  } catch (...) {
    LogLine(archive, ("picture " + std::string(name) + " cannot be read").c_str());
  }
  asMissing();
  return false;
}

}  // namespace

bool Tfilepgk::LoadImage(std::string_view name, TKwImage& image) {
  image.Clear(0);
  std::vector<uint8_t> bytes;
  if (!LoadStream(name, bytes) || bytes.empty()) return false;
  return LoadPicture(FPath, name, [&] { image.LoadFromStream(bytes); }, [&] { image = TKwImage(); });
}

bool Tfilepgk::LoadImageUtf8(std::string_view utf8Name, TKwImage& image) {
  image.Clear(0);
  std::vector<uint8_t> bytes;
  // Only folded: StoredName would convert the UTF-8 bytes as code-page text and search for a
  // different name.
  const TFileRecord* r = FFileList.Find(pgk::UpperAscii(utf8Name));
  if (!r || !ReadEntry(*r, bytes) || bytes.empty()) return false;
  return LoadPicture(FPath, utf8Name, [&] { image.LoadFromStream(bytes); }, [&] { image = TKwImage(); });
}

bool Tfilepgk::LoadGraphic(std::string_view name, platform::Bitmap& graphic) {
  std::vector<uint8_t> bytes;
  // Unlike the image loaders, this one leaves graphic as it was when the entry is missing or
  // empty.
  if (!LoadStream(name, bytes) || bytes.empty()) return false;
  return LoadPicture(FPath, name, [&] { graphic.LoadFromBmp(bytes); }, [&] { graphic = platform::Bitmap(); });
}

void Tfilepgk::LoadImageLib(std::string_view name, TKwImageLib& lib) {
  std::vector<uint8_t> bytes;
  if (!LoadStream(name, bytes) || bytes.empty()) return;
  if (!lib.LoadFromStream(bytes))
    LogLine(FPath, ("image library " + std::string(name) + " is damaged: " + std::to_string(lib.Count()) +
                    " picture(s) kept")
                       .c_str());
}

bool Tfilepgk::SeekEntry(std::string_view name, int32_t& size) {
  const TFileRecord* r = FFileList.Find(pgk::StoredName(name));
  // A failed seek changes nothing: position, entry bounds and size keep their earlier values.
  if (!r || !EntryFits(*r)) return false;
  FPosition = r->Offset;
  FEntryStart = r->Offset;
  FEntryEnd = int64_t(r->Offset) + r->Size;
  size = r->Size;
  return true;
}

bool Tfilepgk::ReadBuffer(void* buffer, size_t count) {
  auto* p = static_cast<uint8_t*>(buffer);
  if (!ReadAt(FPosition, p, count)) {
    std::memset(p, 0, count);
    return false;
  }
  // Bytes are unscrambled by their place inside the entry they belong to, so
  // a read that starts in the middle of an entry decodes right.
  uint64_t pos = 0;
  // With the entry at 4784124 and the position at 4784134, pos is 10; outside the entry last
  // sought it is 0. One call must not run past the entry's end, as the next entry's mask starts
  // again at 0.
  if (FEntryStart >= 0 && FPosition >= FEntryStart && FPosition < FEntryEnd) pos = uint64_t(FPosition - FEntryStart);
  pgk::Unscramble(p, count, FReadKeyed, FNameKey, pos);
  FPosition += int64_t(count);
  return true;
}

void Tfilepgk::AddFile(const std::string& path, std::span<const uint8_t> stream) {
  AddStoredFile(pgk::StoredName(pgk::BareName(path)), stream);
}

void Tfilepgk::AddFileUtf8(const std::string& utf8Name, std::span<const uint8_t> stream) {
  AddStoredFile(pgk::UpperAscii(pgk::BareName(utf8Name)), stream);
}

void Tfilepgk::AddStoredFile(std::string name, std::span<const uint8_t> stream) {
  if (!FReadWrite || FFd < 0) return;
  if (name.empty() || name.size() > size_t(pgk::kMaxNameLength)) {
    LogLine(FPath, "entry name empty or too long, not added");
    return;
  }
  // Another client may append to the same archive: hold the file lock and
  // take in the slots it added since we last looked.
  FileLock lock(FFd);
  {
    uint8_t h[pgk::kHeaderSize];
    if (ReadAt(0, h, sizeof h)) {
      pgk::Unscramble(h, sizeof h, FReadKeyed, FNameKey, 0);
      int32_t c = GetI32(h + 65);
      // With NextSlot at 5 and a stored count of 8, slots 5, 6 and 7 are taken in.
      if (h[0] == 3 && std::memcmp(h + 1, "PGK", 3) == 0 && c > FFileList.NextSlot && c <= pgk::kMaxEntries &&
          FileSize() >= pgk::kDataStart) {
        ReadSlots(FFileList.NextSlot, c);
        FFileList.NextSlot = c;
      }
    }
  }
  // Checked after the refresh, so a name another program has just added is found. An existing
  // entry is kept, not replaced.
  if (FFileList.Find(name)) return;
  if (FFileList.NextSlot >= pgk::kMaxEntries || FFileList.Count() >= pgk::kMaxEntries) {
    LogLine(FPath, "directory full, entry not added");
    return;
  }
  if (FileSize() < pgk::kDataStart && ftruncate(FFd, pgk::kDataStart) != 0) return;
  // New data goes at the end of the file, found under the lock so that two programs do not choose
  // the same offset.
  int64_t offset = FileSize();
  if (offset + int64_t(stream.size()) > std::numeric_limits<int32_t>::max()) {
    LogLine(FPath, "archive would pass 2 GiB, entry not added");
    return;
  }
  int32_t slot = FFileList.NextSlot;
  // Nothing has been read in the read form yet (no valid header, no slots):
  // the entries written now are in the write form, so read them that way.
  if (slot == 0) FReadKeyed = FWriteKeyed;
  // Data first, then the slot, then the count: a crash part way leaves an
  // archive whose count covers only complete entries.
  std::vector<uint8_t> data(stream.begin(), stream.end());
  pgk::Scramble(data.data(), data.size(), FWriteKeyed, FNameKey, 0);
  if (!WriteAt(offset, data.data(), data.size())) {
    LogLine(FPath, "entry data cannot be written");
    return;
  }
  uint8_t s[pgk::kSlotSize] = {};
  s[0] = uint8_t(name.size());
  std::memcpy(s + 1, name.data(), name.size());
  PutI32(s + 65, int32_t(offset));
  PutI32(s + 69, int32_t(stream.size()));
  pgk::Scramble(s, sizeof s, FWriteKeyed, FNameKey, 0);
  if (!WriteAt(pgk::kHeaderSize + int64_t(slot) * pgk::kSlotSize, s, sizeof s)) {
    LogLine(FPath, "slot cannot be written");
    return;
  }
  FFileList.Add(name, int32_t(offset), int32_t(stream.size()), slot);
  // Raised before WriteHeader, which stores NextSlot as the count. In a new archive the first
  // entry has its slot at byte 69 and its data at 4784124, and the header then says 1.
  FFileList.NextSlot = slot + 1;
  if (!WriteHeader()) LogLine(FPath, "header cannot be written");
}

// ---------------------------------------------------------------- globals

Tfilepgk* EftWPgk = nullptr;
Tfilepgk* BmpPgk = nullptr;
Tfilepgk* SysPgk = nullptr;
Tfilepgk* MapPgk = nullptr;
Tfilepgk* EftPgk = nullptr;
Tfilepgk* SpritePgk = nullptr;
Tfilepgk* EctPgk = nullptr;

namespace {
// temp.pgk stands in for a missing file, so the constructor has a file to open and shows no
// message box.
std::string OrTemp(const char* name) { return platform::PathExists(name) ? name : ".\\temp.pgk"; }
}  // namespace

void OpenGlobalArchives() {
  EftWPgk = new Tfilepgk(".\\eft_w.pgk", true);
  BmpPgk = new Tfilepgk(".\\bmp.pgk", false);
  SysPgk = new Tfilepgk(".\\sys.pgk", false);
  if (!platform::PathExists(".\\temp.pgk")) {
    // Opening for writing creates the file with its header. The object ends with this block, so
    // the file is closed before the read-only opens below.
    Tfilepgk temp(".\\temp.pgk", true);
  }
  MapPgk = new Tfilepgk(OrTemp(".\\map.pgk"), false);
  EftPgk = new Tfilepgk(OrTemp(".\\eft.pgk"), false);
  SpritePgk = new Tfilepgk(OrTemp(".\\sprite.pgk"), false);
  EctPgk = new Tfilepgk(OrTemp(".\\ect.pgk"), false);
}

void CloseGlobalArchives() {
  // The list holds the globals' addresses so that each can be set to null; a second call then
  // deletes nothing.
  for (Tfilepgk** p : {&EctPgk, &SpritePgk, &EftPgk, &MapPgk, &SysPgk, &BmpPgk, &EftWPgk}) {
    delete *p;
    *p = nullptr;
  }
}
