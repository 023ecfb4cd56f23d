/*
 * Drives a fixed-size byte ring, and a queue of frames that stores its bytes in one, through their
 * public calls and compares bytes, counts and positions afterwards. The ring tests first shift
 * both positions with a Put and a Skip, so that later copies are cut at the end of the storage.
 * The frame tests do the same to the table of frame lengths, filling it until its index wraps.
 * Refused calls are followed by checks that nothing moved.
 */
#include "net/byte_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <span>
#include <vector>

namespace {

// Consecutive values make a lost, repeated or swapped byte show up in a plain comparison; Seq(3,
// 6) is 6, 7, 8.
std::vector<uint8_t> Seq(int n, int start = 0) {
  std::vector<uint8_t> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), static_cast<uint8_t>(start));
  return v;
}

TEST(ByteRing, FillsToTheLastByteAndGivesEverythingBackInOrder) {
  TBuffer ring(16);
  const auto a = Seq(16);
  ASSERT_TRUE(ring.Put(a.data(), 16));
  EXPECT_EQ(ring.Used(), 16);
  // A full ring has equal positions just as an empty one does, so only Used() tells the two apart.
  EXPECT_EQ(ring.WritePos(), ring.ReadPos());
  const uint8_t one = 1;
  EXPECT_FALSE(ring.Put(&one, 1));
  std::vector<uint8_t> out(16);
  ASSERT_TRUE(ring.Get(out.data(), 16));
  EXPECT_EQ(out, a);
  EXPECT_EQ(ring.Used(), 0);
}

TEST(ByteRing, RefusalsChangeNothing) {
  TBuffer ring(8);
  const auto a = Seq(5);
  uint8_t out[16] = {};
  EXPECT_FALSE(ring.Put(a.data(), 0));
  EXPECT_FALSE(ring.Put(a.data(), -1));
  EXPECT_FALSE(ring.Get(out, 0));
  EXPECT_TRUE(ring.Peek(out, 0)) << "a peek of nothing succeeds";
  EXPECT_FALSE(ring.Skip(0));
  ASSERT_TRUE(ring.Put(a.data(), 5));
  // Five of eight bytes are held, leaving three, so four is one too many.
  EXPECT_FALSE(ring.Put(a.data(), 4)) << "larger than the free room";
  EXPECT_FALSE(ring.Get(out, 6));
  EXPECT_FALSE(ring.Peek(out, 6));
  EXPECT_FALSE(ring.Skip(6));
  EXPECT_FALSE(ring.Skip(-1));
  EXPECT_EQ(ring.Used(), 5);
  EXPECT_EQ(ring.ReadPos(), 0);
  EXPECT_EQ(ring.WritePos(), 5);

  // Zero and negative sizes both end as a ring of size 0 that refuses even one byte.
  for (int size : {0, -4}) {
    TBuffer empty(size);
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_FALSE(empty.Put(a.data(), 1));
    EXPECT_EQ(empty.Used(), 0);
  }
}

TEST(ByteRing, StraddlingTheEndKeepsOrderForGetPeekAndSkip) {
  // Every start position and length through a small ring.
  for (int start = 0; start < 7; ++start) {
    for (int len = 1; len <= 7; ++len) {
      TBuffer ring(7);
      const auto pad = Seq(start);
      // Put and Skip refuse a length of 0, so start 0 has to go round them or the asserts would
      // fail.
      if (start) {
        ASSERT_TRUE(ring.Put(pad.data(), start));
        ASSERT_TRUE(ring.Skip(start));
      }
      // Values from 100 up cannot be mistaken for the padding, which is at most 0 to 5.
      const auto a = Seq(len, 100);
      ASSERT_TRUE(ring.Put(a.data(), len));
      // With start 5 and len 4 this is 9 % 7 = 2: two bytes lie at 5 and 6, two at 0 and 1.
      EXPECT_EQ(ring.WritePos(), (start + len) % 7);
      std::vector<uint8_t> peeked(static_cast<size_t>(len)), got(static_cast<size_t>(len));
      ASSERT_TRUE(ring.Peek(peeked.data(), len));
      EXPECT_EQ(peeked, a) << start << "/" << len;
      EXPECT_EQ(ring.Used(), len);
      // After Skip(1) a one-byte message would leave Get(0), which is refused, so that length is
      // read whole instead.
      if (len > 1) {
        ASSERT_TRUE(ring.Skip(1));
        ASSERT_TRUE(ring.Get(got.data(), len - 1));
        EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + len - 1),
                  std::vector<uint8_t>(a.begin() + 1, a.end()));
      } else {
        ASSERT_TRUE(ring.Get(got.data(), 1));
        EXPECT_EQ(got, a);
      }
      EXPECT_EQ(ring.Used(), 0);
      EXPECT_EQ(ring.ReadPos(), ring.WritePos());
    }
  }
  TBuffer ring(4);
  const auto a = Seq(3);
  ring.Put(a.data(), 3);
  ring.Clear();
  EXPECT_EQ(ring.Used(), 0);
  EXPECT_EQ(ring.ReadPos(), 0);
  EXPECT_EQ(ring.WritePos(), 0);
  EXPECT_TRUE(ring.Put(Seq(4).data(), 4));
}

// In-place writes and ring-to-ring moves give the bytes back exactly as Put
// and Get would, from every start position of both rings.
TEST(ByteRing, InPlaceWritesAndMovesKeepOrderAcrossBothWraps) {
  for (int start = 0; start < 7; ++start) {
    for (int other = 0; other < 5; ++other) {
      for (int len = 1; len <= 5; ++len) {
        SCOPED_TRACE(::testing::Message() << start << "/" << other << "/" << len);
        // Different sizes make the two wraps fall at different points of one move; len stops at 5
        // because dst holds no more.
        TBuffer src(7), dst(5);
        const auto pad = Seq(7);
        if (start) src.Put(pad.data(), start), src.Skip(start);
        if (other) dst.Put(pad.data(), other), dst.Skip(other);
        // Written in place: the room to the end, then the room past the wrap.
        const auto a = Seq(len, 50);
        int written = 0;
        // One span stops at the end of the storage, so a straddling write takes two rounds. Start
        // 5, len 4: the first span has 2 bytes, the next begins at 0 and takes the other 2.
        while (written < len) {
          std::span<uint8_t> room = src.WritableSpan();
          ASSERT_FALSE(room.empty());
          const int n = std::min(static_cast<int>(room.size()), len - written);
          std::copy(a.begin() + written, a.begin() + written + n, room.begin());
          ASSERT_TRUE(src.Commit(n));
          written += n;
        }
        EXPECT_EQ(src.WritePos(), (start + len) % 7);
        ASSERT_TRUE(src.MoveTo(dst, len));
        EXPECT_EQ(src.Used(), 0);
        EXPECT_EQ(src.ReadPos(), src.WritePos());
        std::vector<uint8_t> got(static_cast<size_t>(len));
        ASSERT_TRUE(dst.Get(got.data(), len));
        EXPECT_EQ(got, a);
      }
    }
  }
  // Refusals change nothing.
  TBuffer a(4), b(2);
  const auto three = Seq(3);
  a.Put(three.data(), 3);
  EXPECT_FALSE(a.MoveTo(b, 3)) << "more than the other's room";
  EXPECT_FALSE(a.MoveTo(b, 4)) << "more than is held";
  EXPECT_FALSE(a.MoveTo(b, 0));
  // One byte is held and one is free, so the sizes alone would allow this; it is refused because
  // source and target are the same ring.
  EXPECT_FALSE(a.MoveTo(a, 1));
  EXPECT_FALSE(a.Commit(2)) << "only one byte of room is left";
  EXPECT_FALSE(a.Commit(0));
  EXPECT_EQ(a.Used(), 3);
  EXPECT_EQ(b.Used(), 0);
  EXPECT_EQ(a.WritableSpan().size(), 1u);
  TBuffer none(0);
  EXPECT_TRUE(none.WritableSpan().empty());
  EXPECT_FALSE(none.Commit(1));
}

TEST(FrameQueue, HoldsAt8191FramesAndWrapsToSlotZero) {
  // The 8191 frames need only 16381 bytes, so the frame count is the limit reached here, not the
  // byte ring.
  TPacketBuffer q(1 << 16);
  uint8_t frame[3] = {1, 2, 3};
  for (int k = 0; k < TPacketBuffer::kMaxFrames; ++k) {
    frame[0] = static_cast<uint8_t>(k);
    ASSERT_TRUE(q.Put(frame, 1 + k % 3)) << k;
  }
  EXPECT_EQ(q.Count(), 8191);
  EXPECT_EQ(q.WriteIndex(), 0) << "slot 8191 is never used";
  EXPECT_FALSE(q.Put(frame, 1)) << "the 8192nd frame";
  uint8_t out[65535];
  int32_t len = 0;
  ASSERT_TRUE(q.Get(out, &len));
  EXPECT_EQ(len, 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(q.LengthAt(0), 0) << "a freed slot is 0";
  frame[0] = 0xCC;
  ASSERT_TRUE(q.Put(frame, 2));
  EXPECT_EQ(q.LengthAt(0), 2) << "lands in slot 0";
  // The 8190 older frames must come out before the one just put in slot 0, each known by its
  // length and the low byte of its number.
  for (int k = 1; k < TPacketBuffer::kMaxFrames; ++k) {
    ASSERT_TRUE(q.Get(out, &len));
    ASSERT_EQ(len, 1 + k % 3);
    ASSERT_EQ(out[0], static_cast<uint8_t>(k));
  }
  ASSERT_TRUE(q.Get(out, &len));
  EXPECT_EQ(len, 2);
  EXPECT_EQ(out[0], 0xCC);
  EXPECT_FALSE(q.Get(out));
}

TEST(FrameQueue, RefusesEmptyAndOversizeFramesAndClears) {
  TPacketBuffer q(10);
  const auto a = Seq(10);
  EXPECT_FALSE(q.Put(a.data(), 0));
  ASSERT_TRUE(q.Put(a.data(), 6));
  // Six of ten bytes are held, leaving four; CanPut must give the same answer as the Put below it.
  EXPECT_FALSE(q.CanPut(5));
  EXPECT_FALSE(q.Put(a.data(), 5)) << "the byte ring is full";
  EXPECT_EQ(q.Count(), 1);
  EXPECT_EQ(q.PeekLength(), 6);
  q.Clear();
  EXPECT_EQ(q.Count(), 0);
  EXPECT_EQ(q.LengthAt(0), 0);
  EXPECT_EQ(q.Bytes().Used(), 0);
  uint8_t out[16];
  EXPECT_FALSE(q.Get(out));
  EXPECT_TRUE(q.Put(a.data(), 10));
}

}  // namespace

namespace {

// A frame's head peeked and a part of it taken: the queue moves on by the
// whole frame whatever part was copied.
TEST(FrameQueue, PartsOfTheOldestFrameAndFramesMovedFromARing) {
  TPacketBuffer q(32);
  TBuffer source(16);
  // Together these fill the 16-byte source exactly. It keeps no boundary between them: the lengths
  // given to PutFrom make the frames.
  const auto a = Seq(10, 1), b = Seq(6, 100);
  source.Put(a.data(), 10);
  source.Put(b.data(), 6);
  EXPECT_FALSE(q.PutFrom(source, 17)) << "more than the source holds";
  ASSERT_TRUE(q.PutFrom(source, 10));
  ASSERT_TRUE(q.PutFrom(source, 6));
  EXPECT_EQ(source.Used(), 0);
  EXPECT_EQ(q.Count(), 2);
  uint8_t head[4] = {};
  EXPECT_FALSE(q.PeekFront(head, 11)) << "longer than the frame";
  ASSERT_TRUE(q.PeekFront(head, 4));
  EXPECT_EQ(std::vector<uint8_t>(head, head + 4), Seq(4, 1));
  std::vector<uint8_t> part(3);
  int32_t copied = -1;
  EXPECT_FALSE(q.GetPart(11, part.data(), 3, &copied)) << "skip past the end";
  ASSERT_TRUE(q.GetPart(5, part.data(), 3, &copied));
  EXPECT_EQ(copied, 3);
  EXPECT_EQ(part, Seq(3, 6)) << "bytes 5..7 of the first frame, the rest dropped";
  std::vector<uint8_t> rest(65535);
  int32_t len = 0;
  // Had GetPart left the tail of the first frame behind, this frame would start with 9 and 10
  // instead of 100.
  ASSERT_TRUE(q.Get(rest.data(), &len));
  EXPECT_EQ(std::vector<uint8_t>(rest.begin(), rest.begin() + len), b);
  EXPECT_FALSE(q.GetPart(0, rest.data(), 1));
  EXPECT_FALSE(q.PeekFront(head, 1));
  EXPECT_EQ(q.Bytes().Used(), 0);
}

}  // namespace
