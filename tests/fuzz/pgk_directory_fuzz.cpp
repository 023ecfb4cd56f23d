// Any bytes as an archive: the harness lays the input out as header, the
// first slots and entry data (scrambling them as the archive would, and
// usually making the signature valid so the slots are reached), then opens
// it read-only and read/write, reads every entry it lists and appends one.
// Entries must never come back larger than the file or outside it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file_pgk.h"
#include "platform/message_box.h"
#include "tests/support/fake_message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::ScopedMessageBoxRecorder boxes;  // per input, so the record does not grow
  static const std::string path = "/tmp/pgk_directory_fuzz_" + std::to_string(getpid()) + ".pgk";
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  const bool keyed = flags & 1;
  const uint8_t key = pgk::NameKey("T.PGK");
  std::vector<uint8_t> header(pgk::kHeaderSize, 0), slots, tail;
  size_t at = 1;
  size_t n = std::min<size_t>(size - at, header.size());
  std::memcpy(header.data(), data + at, n);
  at += n;
  if (!(flags & 2)) {
    header[0] = 3;
    std::memcpy(&header[1], "PGK", 3);
    // Mostly a small count so the slots given below are the ones read.
    if (!(flags & 4)) {
      int32_t c = header[65] % 40;
      std::memcpy(&header[65], &c, 4);
    }
  }
  n = std::min<size_t>(size - at, size_t(pgk::kSlotSize) * 32);
  slots.assign(data + at, data + at + n);
  at += n;
  // Slot offsets mostly point into the data area.
  if (!(flags & 8))
    for (size_t s = 0; s + pgk::kSlotSize <= slots.size(); s += pgk::kSlotSize) {
      int32_t off;
      std::memcpy(&off, &slots[s + 65], 4);
      off = pgk::kDataStart + int32_t(uint32_t(off) % 4096u);
      std::memcpy(&slots[s + 65], &off, 4);
    }
  tail.assign(data + at, data + size);
  pgk::Scramble(header.data(), header.size(), keyed, key, 0);
  for (size_t s = 0; s < slots.size(); s += pgk::kSlotSize)
    pgk::Scramble(slots.data() + s, std::min<size_t>(pgk::kSlotSize, slots.size() - s), keyed, key, 0);

  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return 0;
  bool ok = ::pwrite(fd, header.data(), header.size(), 0) == ssize_t(header.size()) &&
            ::pwrite(fd, slots.data(), slots.size(), pgk::kHeaderSize) == ssize_t(slots.size());
  off_t fileSize = (flags & 16) ? off_t(pgk::kHeaderSize + slots.size()) : off_t(pgk::kDataStart);
  ok = ok && ::ftruncate(fd, fileSize) == 0;
  if (!(flags & 16)) ok = ok && ::pwrite(fd, tail.data(), tail.size(), pgk::kDataStart) == ssize_t(tail.size());
  ::close(fd);
  if (!ok) return 0;
  const int64_t total = (flags & 16) ? int64_t(fileSize) : int64_t(pgk::kDataStart) + int64_t(tail.size());

  for (bool rw : {false, true}) {
    Tfilepgk a(path, rw);
    const TFileList& dir = a.Directory();
    for (int i = 0; i < dir.Count(); ++i) {
      const TFileRecord* r = dir.Get(i);
      std::vector<uint8_t> out;
      if (a.LoadEntry(*r, out) && int64_t(out.size()) > total) std::abort();
      int32_t sz = 0;
      if (a.SeekEntry(r->Name, sz)) {
        uint8_t buf[16];
        a.ReadBuffer(buf, std::min<size_t>(sizeof buf, size_t(sz)));
      }
    }
    if (rw) a.AddFile("fuzz.bin", std::vector<uint8_t>{1, 2, 3});
  }
  ::unlink(path.c_str());
  return 0;
}
