/*
 * Queues network bytes in fixed-size rings. TBuffer holds plain bytes, and TPacketBuffer adds a
 * ring of frame lengths beside one, so the lengths must always add up to the bytes stored.
 * TReceiveRing keeps finished frames and unfinished input in one block: bytes arrive through Put,
 * or WritableSpan and then Commit, Cut turns the oldest uncut bytes into a frame, and Front and
 * Drop read and release frames in order. Calls that do not fit return false and change nothing.
 */
#include "net/byte_ring.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

// count bytes into a ring of size bytes from position at on, wrapping at
// its end (the caller has checked the room).
void CopyIntoRing(uint8_t* ring, int32_t size, int32_t at, const void* source, int32_t count) {
  const auto* src = static_cast<const uint8_t*>(source);
  // With size 10, position 8 and 5 bytes, 2 go to the end and 3 to the start.
  const int32_t room = size - at;
  if (count <= room) {
    std::memcpy(ring + at, src, static_cast<size_t>(count));
  } else {
    std::memcpy(ring + at, src, static_cast<size_t>(room));
    std::memcpy(ring, src + room, static_cast<size_t>(count - room));
  }
}

// count bytes out of the ring from position from on, wrapping likewise.
void CopyOutOfRing(const uint8_t* ring, int32_t size, int32_t from, void* destination, int32_t count) {
  auto* dst = static_cast<uint8_t*>(destination);
  const int32_t room = size - from;
  if (count <= room) {
    std::memcpy(dst, ring + from, static_cast<size_t>(count));
  } else {
    std::memcpy(dst, ring + from, static_cast<size_t>(room));
    std::memcpy(dst + room, ring, static_cast<size_t>(count - room));
  }
}

}  // namespace

TBuffer::TBuffer(int32_t size) {
  if (size > 0) {
    data_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    // Set only once the block exists, because later room checks go by size_ and not by data_.
    if (data_) size_ = size;
  }
}

TBuffer::~TBuffer() = default;

bool TBuffer::Put(const void* source, int32_t length) {
  if (length <= 0 || length > size_ - used_) return false;
  CopyIntoRing(data_.get(), size_, writePos_, source, length);
  // Filling exactly to the end gives 0, so the position stays below size_. Equal read and write
  // positions can mean empty or full; used_ tells which.
  writePos_ = length < size_ - writePos_ ? writePos_ + length : length - (size_ - writePos_);
  used_ += length;
  return true;
}

bool TBuffer::Peek(void* destination, int32_t count) const {
  if (count < 0 || count > used_) return false;
  if (count > 0) CopyOutOfRing(data_.get(), size_, readPos_, destination, count);
  return true;
}

bool TBuffer::Skip(int32_t count) {
  if (count <= 0 || count > used_) return false;
  const int32_t room = size_ - readPos_;
  readPos_ = count <= room ? readPos_ + count : count - room;
  if (readPos_ == size_) readPos_ = 0;
  used_ -= count;
  return true;
}

bool TBuffer::Get(void* destination, int32_t count) {
  if (count <= 0 || count > used_) return false;
  Peek(destination, count);
  return Skip(count);
}

// Covers free room only up to the block's end. With size 10, write position 8 and 4 bytes used, it
// offers 2 bytes; after Commit(2) the next call offers the other 4.
std::span<uint8_t> TBuffer::WritableSpan() {
  const int32_t room = std::min(size_ - used_, size_ - writePos_);
  if (room <= 0) return {};
  return {data_.get() + writePos_, static_cast<size_t>(room)};
}

std::span<const uint8_t> TBuffer::ReadableSpan() const {
  if (used_ <= 0) return {};
  return {data_.get() + readPos_, static_cast<size_t>(std::min(used_, size_ - readPos_))};
}

bool TBuffer::Commit(int32_t count) {
  if (count <= 0 || count > std::min(size_ - used_, size_ - writePos_)) return false;
  writePos_ += count;
  if (writePos_ == size_) writePos_ = 0;
  used_ += count;
  return true;
}

bool TBuffer::MoveTo(TBuffer& destination, int32_t count) {
  if (count <= 0 || count > used_ || count > destination.Free() || &destination == this) return false;
  // At most three pieces: each ends where one of the two rings wraps.
  while (count > 0) {
    std::span<uint8_t> room = destination.WritableSpan();
    // Never 0 here, since the checks above guarantee bytes and room, so the loop advances. Moving
    // 6 bytes between rings of size 10, from position 8 to position 7 of an empty one, takes
    // chunks of 2, 1 and 3.
    const int32_t chunk = std::min({count, size_ - readPos_, static_cast<int32_t>(room.size())});
    std::memcpy(room.data(), data_.get() + readPos_, static_cast<size_t>(chunk));
    destination.Commit(chunk);
    Skip(chunk);
    count -= chunk;
  }
  return true;
}

void TBuffer::Clear() {
  used_ = 0;
  readPos_ = 0;
  writePos_ = 0;
}

TPacketBuffer::TPacketBuffer(int32_t size) : bytes_(size) {}

TPacketBuffer::~TPacketBuffer() = default;

bool TPacketBuffer::Put(const void* frame, int32_t length) {
  // The frame count is tested first, so bytes never enter the ring without a length entry.
  if (count_ >= kMaxFrames || !bytes_.Put(frame, length)) return false;
  lengths_[writeIndex_] = length;
  writeIndex_ = Advance(writeIndex_);
  ++count_;
  return true;
}

bool TPacketBuffer::PutFrom(TBuffer& source, int32_t length) {
  // CanPut comes first because MoveTo already takes the bytes out of the source.
  if (!CanPut(length) || !source.MoveTo(bytes_, length)) return false;
  lengths_[writeIndex_] = length;
  writeIndex_ = Advance(writeIndex_);
  ++count_;
  return true;
}

bool TPacketBuffer::PeekFront(void* destination, int32_t count) const {
  if (count_ <= 0 || count > lengths_[readIndex_]) return false;
  return bytes_.Peek(destination, count);
}

// Uses up the whole front frame even when only part is copied. A 20-byte frame with skip 4 and
// capacity 10 copies 10 bytes and discards the last 6, leaving the ring at the next frame.
bool TPacketBuffer::GetPart(int32_t skip, void* destination, int32_t capacity, int32_t* copied) {
  if (count_ <= 0) return false;
  const int32_t n = lengths_[readIndex_];
  if (skip < 0 || skip > n) return false;
  const int32_t take = std::clamp(n - skip, 0, std::max(capacity, 0));
  if (skip > 0) bytes_.Skip(skip);
  if (take > 0) bytes_.Get(destination, take);
  if (n - skip - take > 0) bytes_.Skip(n - skip - take);
  if (copied) *copied = take;
  lengths_[readIndex_] = 0;
  readIndex_ = Advance(readIndex_);
  --count_;
  return true;
}

bool TPacketBuffer::Get(void* destination, int32_t* length) {
  // No capacity limit applies, so the destination must hold the entire front frame.
  return GetPart(0, destination, std::numeric_limits<int32_t>::max(), length);
}

void TPacketBuffer::Clear() {
  count_ = 0;
  readIndex_ = 0;
  writeIndex_ = 0;
  std::memset(lengths_, 0, sizeof lengths_);
  bytes_.Clear();
}

// ---------------------------------------------------------------- receive ring

TReceiveRing::TReceiveRing(int32_t size) {
  // The upper limit keeps the doubled size within 32 bits.
  if (size > 0 && size <= std::numeric_limits<int32_t>::max() / 2) {
    data_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size) * 2]);
    if (data_) {
      size_ = size;
      capacity_ = size * 2;
    }
  }
}

TReceiveRing::~TReceiveRing() = default;

void TReceiveRing::CopyOut(int32_t from, void* destination, int32_t count) const {
  CopyOutOfRing(data_.get(), capacity_, from, destination, count);
}

bool TReceiveRing::Put(const void* source, int32_t length) {
  if (length <= 0 || length > Free()) return false;
  // Counted from start_, the cut frames come first and the uncut bytes follow, so new input goes
  // behind both.
  CopyIntoRing(data_.get(), capacity_, At(int64_t(start_) + cut_ + uncut_), source, length);
  uncut_ += length;
  return true;
}

std::span<uint8_t> TReceiveRing::WritableSpan() {
  if (size_ == 0) return {};
  const int32_t w = At(int64_t(start_) + cut_ + uncut_);
  // The frames never take more than size_, so Free always lies in the block.
  const int32_t room = std::min(Free(), capacity_ - w);
  if (room <= 0) return {};
  return {data_.get() + w, static_cast<size_t>(room)};
}

bool TReceiveRing::Commit(int32_t count) {
  if (count <= 0 || count > static_cast<int32_t>(WritableSpan().size())) return false;
  uncut_ += count;
  return true;
}

// Looks past the cut frames at the oldest uncut bytes.
bool TReceiveRing::Peek(void* destination, int32_t count) const {
  if (count < 0 || count > uncut_) return false;
  if (count > 0) CopyOut(At(int64_t(start_) + cut_), destination, count);
  return true;
}

void TReceiveRing::ClearUncut() { uncut_ = 0; }

// Moves no bytes, only the border: 30 cut and 50 uncut become 50 and 30 after Cut(20). Cut bytes
// may not exceed size_, half the block.
bool TReceiveRing::Cut(int32_t length) {
  if (count_ >= kMaxFrames || length <= 0 || length > uncut_ || length > size_ - cut_) return false;
  lengths_[writeIndex_] = length;
  writeIndex_ = writeIndex_ + 1 >= kMaxFrames ? 0 : writeIndex_ + 1;
  ++count_;
  cut_ += length;
  uncut_ -= length;
  return true;
}

std::span<const uint8_t> TReceiveRing::Front(uint8_t* scratch) const {
  if (count_ <= 0) return {};
  const int32_t n = lengths_[readIndex_];
  // A frame running past the block's end is joined in scratch, which needs room for the frame, at
  // most size_ bytes. Otherwise the view points into the ring and must not be used after Drop.
  if (n <= capacity_ - start_) return {data_.get() + start_, static_cast<size_t>(n)};
  CopyOut(start_, scratch, n);
  return {scratch, static_cast<size_t>(n)};
}

bool TReceiveRing::CopyFront(int32_t offset, void* destination, int32_t count) const {
  // Added in 64 bits so a large offset and count cannot overflow and pass the test.
  if (count_ <= 0 || offset < 0 || count < 0 || int64_t(offset) + count > lengths_[readIndex_]) return false;
  if (count > 0) CopyOut(At(int64_t(start_) + offset), destination, count);
  return true;
}

bool TReceiveRing::Drop() {
  if (count_ <= 0) return false;
  const int32_t n = lengths_[readIndex_];
  lengths_[readIndex_] = 0;
  readIndex_ = readIndex_ + 1 >= kMaxFrames ? 0 : readIndex_ + 1;
  --count_;
  cut_ -= n;
  // An empty ring starts over at the block's start, so the next frames wrap
  // as late as they can.
  start_ = cut_ + uncut_ == 0 ? 0 : At(int64_t(start_) + n);
  return true;
}

void TReceiveRing::Clear() {
  start_ = cut_ = uncut_ = 0;
  count_ = readIndex_ = writeIndex_ = 0;
  std::memset(lengths_, 0, sizeof lengths_);
}
