#include "net/byte_ring.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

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
  EXPECT_FALSE(ring.Put(a.data(), 4)) << "larger than the free room";
  EXPECT_FALSE(ring.Get(out, 6));
  EXPECT_FALSE(ring.Peek(out, 6));
  EXPECT_FALSE(ring.Skip(6));
  EXPECT_FALSE(ring.Skip(-1));
  EXPECT_EQ(ring.Used(), 5);
  EXPECT_EQ(ring.ReadPos(), 0);
  EXPECT_EQ(ring.WritePos(), 5);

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
      if (start) {
        ASSERT_TRUE(ring.Put(pad.data(), start));
        ASSERT_TRUE(ring.Skip(start));
      }
      const auto a = Seq(len, 100);
      ASSERT_TRUE(ring.Put(a.data(), len));
      EXPECT_EQ(ring.WritePos(), (start + len) % 7);
      std::vector<uint8_t> peeked(static_cast<size_t>(len)), got(static_cast<size_t>(len));
      ASSERT_TRUE(ring.Peek(peeked.data(), len));
      EXPECT_EQ(peeked, a) << start << "/" << len;
      EXPECT_EQ(ring.Used(), len);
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

TEST(FrameQueue, HoldsAt8191FramesAndWrapsToSlotZero) {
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
