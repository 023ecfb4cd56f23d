// Fixed-size byte ring (TBuffer), the frame queue built on it
// (TPacketBuffer), and the receive ring (TReceiveRing) that keeps cut frames
// where they arrived. None grows after creation; every refusal is a false
// result, never a log line (the owners log). GUI thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <span>

class TBuffer {
 public:
  // size <= 0, or an allocation failure, gives a ring of Size 0 that refuses
  // every put.
  explicit TBuffer(int32_t size);
  virtual ~TBuffer();
  TBuffer(const TBuffer&) = delete;
  TBuffer& operator=(const TBuffer&) = delete;

  // False when length is 0 (or negative) or larger than the free room.
  bool Put(const void* source, int32_t length);
  // False when count is 0 (or negative) or larger than Used.
  bool Get(void* destination, int32_t count);
  // Copies without dropping; false when count is larger than Used (a count
  // of 0 succeeds and copies nothing).
  bool Peek(void* destination, int32_t count) const;
  // False when count <= 0 or larger than Used.
  bool Skip(int32_t count);
  void Clear();

  // In-place access, so bytes can be written or moved without a staging
  // copy. WritableSpan is the free room from the write position up to the
  // ring's end (after a Commit that reached the end, the room past the
  // wrap); Commit counts in bytes written there. False when count <= 0 or
  // larger than that room.
  std::span<uint8_t> WritableSpan();
  bool Commit(int32_t count);
  // The held bytes from the read position up to the ring's end (all of them
  // when they do not wrap), to be read in place.
  std::span<const uint8_t> ReadableSpan() const;
  // Moves count bytes from this ring's read side to the other ring's write
  // side, ring to ring. False, with neither changed, when count <= 0, more
  // than Used here or more than the other's free room.
  bool MoveTo(TBuffer& destination, int32_t count);

  int32_t Size() const { return size_; }
  int32_t Used() const { return used_; }
  int32_t Free() const { return size_ - used_; }
  int32_t ReadPos() const { return readPos_; }
  int32_t WritePos() const { return writePos_; }

 private:
  int32_t size_ = 0;
  int32_t used_ = 0;
  int32_t readPos_ = 0;
  int32_t writePos_ = 0;
  std::unique_ptr<uint8_t[]> data_;
};

class TPacketBuffer {
 public:
  static constexpr int32_t kSlots = 8192;     // slot 8191 is never used
  static constexpr int32_t kMaxFrames = 8191;

  explicit TPacketBuffer(int32_t size);
  virtual ~TPacketBuffer();
  TPacketBuffer(const TPacketBuffer&) = delete;
  TPacketBuffer& operator=(const TPacketBuffer&) = delete;

  // False when 8191 frames are held or the byte ring refuses (so also for a
  // frame of length 0); nothing changes then.
  bool Put(const void* frame, int32_t length);
  // The same, the frame's bytes moved straight from the front of a ring.
  bool PutFrom(TBuffer& source, int32_t length);
  // Copies the oldest frame to destination, which must hold the longest
  // frame (65535 bytes). *length, when given, receives its length.
  bool Get(void* destination, int32_t* length = nullptr);
  // True when Put would take a frame of this length now.
  bool CanPut(int32_t length) const {
    return count_ < kMaxFrames && length > 0 && length <= bytes_.Free();
  }
  // Length of the oldest frame, 0 when none.
  int32_t PeekLength() const { return count_ > 0 ? lengths_[readIndex_] : 0; }
  // The first count bytes of the oldest frame (at most its length); false
  // when there is none or count is larger.
  bool PeekFront(void* destination, int32_t count) const;
  // Drops the oldest frame, copying only its bytes from offset `skip` on, at
  // most `capacity` of them, to destination; *copied, when given, receives
  // how many. False when there is none or skip is past its end.
  bool GetPart(int32_t skip, void* destination, int32_t capacity, int32_t* copied = nullptr);
  int32_t Count() const { return count_; }
  void Clear();

  int32_t WriteIndex() const { return writeIndex_; }
  int32_t LengthAt(int32_t slot) const { return lengths_[slot]; }
  const TBuffer& Bytes() const { return bytes_; }

 private:
  static int32_t Advance(int32_t index) { return index + 1 >= kMaxFrames ? 0 : index + 1; }

  int32_t count_ = 0;
  int32_t readIndex_ = 0;
  int32_t writeIndex_ = 0;
  int32_t lengths_[kSlots] = {};
  TBuffer bytes_;
};

// The receiver's one ring: the bytes read from the socket stay where they
// were written, first as the uncut tail, then, once cut, as frames at its
// front. Cutting only records a frame's length, so a received byte is copied
// once more at most: when its frame is taken out. It behaves as a TBuffer of
// `size` bytes for the uncut bytes beside a TPacketBuffer of `size` bytes for
// the frames (the same limits, the same refusals), in one block of twice
// that size.
class TReceiveRing {
 public:
  static constexpr int32_t kMaxFrames = TPacketBuffer::kMaxFrames;

  // size <= 0, one too large to double, or an allocation failure gives a
  // ring of Size 0 that refuses every put.
  explicit TReceiveRing(int32_t size);
  ~TReceiveRing();
  TReceiveRing(const TReceiveRing&) = delete;
  TReceiveRing& operator=(const TReceiveRing&) = delete;

  // ---- the uncut bytes, as TBuffer's
  // False when length is 0 (or negative) or larger than Free.
  bool Put(const void* source, int32_t length);
  // The free room from the write position up to the block's end (after a
  // Commit that reached the end, the room past the wrap), never more than
  // Free; Commit counts in bytes written there.
  std::span<uint8_t> WritableSpan();
  bool Commit(int32_t count);
  // The first count uncut bytes; false when count is larger than Used.
  bool Peek(void* destination, int32_t count) const;
  // Drops the uncut bytes; the frames stay.
  void ClearUncut();
  int32_t Size() const { return size_; }
  int32_t Used() const { return uncut_; }
  int32_t Free() const { return size_ - uncut_; }

  // ---- the frames
  // Makes the first length uncut bytes the newest frame. False, nothing
  // changed, when kMaxFrames are held, length <= 0, more than Used, or more
  // than the frames' free room.
  bool Cut(int32_t length);
  int32_t Count() const { return count_; }
  // Length of the oldest frame, 0 when none.
  int32_t FrontLength() const { return count_ > 0 ? lengths_[readIndex_] : 0; }
  // The oldest frame in place, or, when it wraps the block's end, copied
  // into scratch (room for FrontLength bytes). Empty when none.
  std::span<const uint8_t> Front(uint8_t* scratch) const;
  // count bytes of the oldest frame from offset on; false when there is none
  // or the range is not inside it.
  bool CopyFront(int32_t offset, void* destination, int32_t count) const;
  // Drops the oldest frame; false when there is none.
  bool Drop();
  int32_t FrameBytes() const { return cut_; }

  void Clear();

 private:
  int32_t At(int64_t offset) const { return static_cast<int32_t>(offset % capacity_); }
  void CopyOut(int32_t from, void* destination, int32_t count) const;

  int32_t size_ = 0;
  int32_t capacity_ = 0;  // 2 * size_
  int32_t start_ = 0;     // the oldest frame's first byte
  int32_t cut_ = 0;       // bytes in frames, from start_ on
  int32_t uncut_ = 0;     // bytes after them
  int32_t count_ = 0;
  int32_t readIndex_ = 0;
  int32_t writeIndex_ = 0;
  int32_t lengths_[TPacketBuffer::kSlots] = {};
  std::unique_ptr<uint8_t[]> data_;
};
