/*
 * Exercises the append and read functions of a message buffer at its edges: byte order, the last
 * offset at which a field fits, and what a read gives beyond the data. Msg fills a message through
 * MsgAssign, while Filled writes Data and Size directly so that a test can start from a chosen
 * fill level. Reads take a cursor by reference, so the tables check the returned value and the
 * cursor together; for a fixed-width read of 0, only the cursor tells a refusal from a real zero.
 * The last test covers the fixed-width text field of packed records, which shares no state with
 * the messages.
 */
#include "net/net_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Held on the heap because the message embeds its whole buffer of 65534 data bytes. With no
// argument the body has length 0 and gives an empty message.
std::unique_ptr<TNetMessage> Msg(std::vector<uint8_t> bytes = {}) {
  auto m = std::make_unique<TNetMessage>();
  MsgAssign(*m, bytes.data(), static_cast<int32_t>(bytes.size()));
  return m;
}

// A message filled to `size` with 0xAB, so appends at the edge are visible.
std::unique_ptr<TNetMessage> Filled(int32_t size) {
  auto m = std::make_unique<TNetMessage>();
  std::memset(m->Data, 0xAB, static_cast<size_t>(size));
  m->Size = static_cast<uint16_t>(size);
  return m;
}

// Words and integers go out low byte first, so 0x1234 becomes 34 12 and the integer -2 becomes FE
// FF FF FF. Text is a length byte and its letters, so an empty text is a lone 0.
TEST(MsgAdd, AppendsLittleEndianFieldsInOrder) {
  auto m = Msg();
  MsgAddByte(*m, 0x2A);
  MsgAddWord(*m, -1);
  MsgAddWord(*m, 0x1234);
  MsgAddInteger(*m, -2);
  MsgAddString(*m, "ab");
  MsgAddString(*m, "");
  const std::vector<uint8_t> expected = {0x2A, 0xFF, 0xFF, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 2, 'a', 'b', 0};
  ASSERT_EQ(m->Size, expected.size());
  EXPECT_EQ(std::vector<uint8_t>(m->Data, m->Data + m->Size), expected);
  // The first Size + 2 bytes are the data packet's payload: [u16 Size][Data].
  const auto* raw = reinterpret_cast<const uint8_t*>(m.get());
  // Size is 13 here, so its low byte is 13 and its high byte 0; Data has to follow at offset 2
  // without padding.
  EXPECT_EQ(raw[0], expected.size());
  EXPECT_EQ(raw[1], 0);
  EXPECT_EQ(raw[2], 0x2A);
  int32_t pos = 1;
  EXPECT_EQ(MsgGetWord(*m, pos), 65535) << "a word written from -1 reads back unsigned";
}

// Each field is tried at the last start where it fits and one byte further: a word fits at 65532,
// since 65532 + 2 = 65534, and is refused at 65533 with Size unchanged.
TEST(MsgAdd, RefusesWhatDoesNotFitAndLeavesTheMessageAlone) {
  struct Case {
    const char* what;
    int32_t size;
    void (*add)(TNetMessage&);
    int32_t sizeAfter;
  };
  const Case cases[] = {
      {"byte at 65533", 65533, [](TNetMessage& m) { MsgAddByte(m, 1); }, 65534},
      {"byte at 65534", 65534, [](TNetMessage& m) { MsgAddByte(m, 1); }, 65534},
      {"word at 65532", 65532, [](TNetMessage& m) { MsgAddWord(m, 1); }, 65534},
      {"word at 65533", 65533, [](TNetMessage& m) { MsgAddWord(m, 1); }, 65533},
      {"integer at 65530", 65530, [](TNetMessage& m) { MsgAddInteger(m, 1); }, 65534},
      {"integer at 65531", 65531, [](TNetMessage& m) { MsgAddInteger(m, 1); }, 65531},
      {"string at 65534", 65534, [](TNetMessage& m) { MsgAddString(m, "x"); }, 65534},
      // The length byte fits, the text does not: the length byte goes alone.
      {"string at 65533", 65533, [](TNetMessage& m) { MsgAddString(m, "x"); }, 65534},
      {"string at 65531", 65531, [](TNetMessage& m) { MsgAddString(m, "xy"); }, 65534},
  };
  for (const auto& c : cases) {
    auto m = Filled(c.size);
    c.add(*m);
    EXPECT_EQ(m->Size, c.sizeAfter) << c.what;
  }
}

// The length travels in one byte, so 255 letters are the most a text can have. With 256 the
// message gets a single 0 byte and Size 1, and no letters follow that a reader would take for the
// next field.
TEST(MsgAdd, OverlongTextGoesOutEmptyNotCut) {
  for (const auto& [len, sentLen] : std::vector<std::pair<size_t, int>>{{255, 255}, {256, 0}, {1000, 0}}) {
    auto m = Msg();
    MsgAddString(*m, std::string(len, 'q'));
    ASSERT_GE(m->Size, 1);
    EXPECT_EQ(m->Data[0], sentLen) << len;
    EXPECT_EQ(m->Size, 1 + sentLen) << len;
    int32_t pos = 0;
    EXPECT_EQ(MsgGetString(*m, pos), std::string(static_cast<size_t>(sentLen), 'q'));
  }
}

// A read that does not fit within the capacity returns 0 and leaves the cursor where it was. The
// word at 65532 takes bytes 65532 and 65533; one step further its second byte would lie past the
// end.
TEST(MsgGet, FixedReadsAtAndPastTheEnd) {
  // A full message of 0x01 bytes: every in-range read sees 1s.
  auto m = Filled(kNetMessageCapacity);
  std::memset(m->Data, 0x01, kNetMessageCapacity);
  struct Case {
    const char* what;
    int32_t pos;
    int32_t (*read)(const TNetMessage&, int32_t&);
    int32_t value;
    int32_t posAfter;
  };
  // These wrappers give the three reads one signature, so that a single table can drive them
  // whatever type each returns.
  auto byte = [](const TNetMessage& x, int32_t& p) { return MsgGetByte(x, p); };
  auto word = [](const TNetMessage& x, int32_t& p) { return MsgGetWord(x, p); };
  auto integer = [](const TNetMessage& x, int32_t& p) { return MsgGetInteger(x, p); };
  const Case cases[] = {
      {"byte at 0", 0, byte, 1, 1},
      {"byte at 65533 (last)", 65533, byte, 1, 65534},
      {"byte at 65534", 65534, byte, 0, 65534},
      {"byte at 65535", 65535, byte, 0, 65535},
      {"byte at -1", -1, byte, 0, -1},
      {"word at 65532", 65532, word, 0x0101, 65534},
      {"word at 65533", 65533, word, 0, 65533},
      {"word at -1", -1, word, 0, -1},
      {"integer at 65530", 65530, integer, 0x01010101, 65534},
      {"integer at 65531", 65531, integer, 0, 65531},
      {"integer at 65535", 65535, integer, 0, 65535},
      {"integer at -5", -5, integer, 0, -5},
  };
  for (const auto& c : cases) {
    int32_t pos = c.pos;
    EXPECT_EQ(c.read(*m, pos), c.value) << c.what;
    EXPECT_EQ(pos, c.posAfter) << c.what;
  }
  // A double takes 8 bytes, so 65526 is the last start that fits (65526 + 8 = 65534).
  for (const auto& [start, value, after] :
       std::vector<std::tuple<int32_t, double, int32_t>>{{65526, 0, 65534}, {65527, 0, 65527}, {-1, 0, -1}}) {
    int32_t pos = start;
    const double d = MsgGetDouble(*m, pos);
    EXPECT_EQ(pos, after) << start;
    if (start == 65526) {
      double expected;
      // The expected double is built from the same eight 0x01 bytes, which keeps the comparison
      // exact.
      std::memset(&expected, 1, sizeof expected);
      EXPECT_EQ(d, expected);
    } else {
      EXPECT_EQ(d, value) << start;
    }
  }
}

TEST(MsgGet, BytesPastSizeReadAsZeroNeverAsAnEarlierMessage) {
  auto m = Msg();
  // An earlier, longer message left its bytes in the buffer...
  std::memset(m->Data, 0x77, 100);
  m->Size = 100;
  // ...and a short one is now held the way a received body is filled.
  const std::vector<uint8_t> body = {0x10, 0x05};
  MsgAssign(*m, body.data(), 2);
  EXPECT_EQ(m->Data[2], 0) << "the buffer is zeroed past the body";
  int32_t pos = 1;
  // The integer starts on the 0x05 at offset 1 and takes its other three bytes from the zeros past
  // the body: 05 00 00 00.
  EXPECT_EQ(MsgGetInteger(*m, pos), 0x05);
  EXPECT_EQ(pos, 5) << "the cursor is bounded by the capacity, not by Size";
  // Even when someone shrinks Size by hand, what lies past it reads as zero.
  std::memset(m->Data, 0x77, 100);
  m->Size = 3;
  pos = 2;
  // Only offset 2 lies inside Size, so the read sees 0x77 and three zeros although the buffer
  // holds 0x77 in all four places.
  EXPECT_EQ(MsgGetInteger(*m, pos), 0x77);
  pos = 2;
  // The length byte at 2 is inside Size and says 119, so 119 characters come back, each of them
  // read as zero.
  EXPECT_EQ(MsgGetString(*m, pos), std::string(0x77, '\0')) << "text past Size is zeros";
  pos = 3;
  // At 3 the length byte itself lies past Size and reads as 0, an empty text; the cursor still
  // moves over it.
  EXPECT_EQ(MsgGetString(*m, pos), "");
  EXPECT_EQ(pos, 4);
  uint8_t dst[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  pos = 3;
  EXPECT_EQ(MsgGetBuffer(*m, pos, dst, 8), 0);
  EXPECT_EQ(dst[0], 9);
  // A length above the capacity is taken as the capacity.
  std::vector<uint8_t> big(70000, 0x42);
  MsgAssign(*m, big.data(), 70000);
  EXPECT_EQ(m->Size, kNetMessageCapacity);
  // Clearing has to reach the last data byte and not just reset Size, as the 70000 bytes above
  // filled the whole buffer.
  MsgClear(*m);
  EXPECT_EQ(m->Size, 0);
  EXPECT_EQ(m->Data[kNetMessageCapacity - 1], 0);
}

// The cursor shows how far a read got: without a readable length byte it stays, but once the
// length is read it has moved by one, even if the text then does not fit.
TEST(MsgGet, Strings) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t pos;
    std::string text;
    int32_t posAfter;
  };
  const Case cases[] = {
      {"normal", {3, 'a', 'b', 'c', 9}, 0, "abc", 4},
      {"length 0 moves by one", {0, 'a'}, 0, "", 1},
      {"at -1", {1, 'a'}, -1, "", -1},
      {"at 65535", {1, 'a'}, 65535, "", 65535},
      {"at 65534 (no length byte)", {}, 65534, "", 65534},
      {"code-page bytes kept", {2, 0xB0, 0xA1}, 0, "\xB0\xA1", 3},
  };
  for (const auto& c : cases) {
    auto m = Msg(c.bytes);
    int32_t pos = c.pos;
    EXPECT_EQ(MsgGetString(*m, pos), c.text) << c.what;
    EXPECT_EQ(pos, c.posAfter) << c.what;
  }
  // A text running past the capacity: empty, cursor just past the length byte.
  auto m = Filled(kNetMessageCapacity);
  // Ten letters would take 65531 to 65540, past the last byte at 65533.
  m->Data[65530] = 10;
  int32_t pos = 65530;
  EXPECT_EQ(MsgGetString(*m, pos), "");
  EXPECT_EQ(pos, 65531);
  m->Data[65530] = 3;  // 65531..65533 is the last that fits
  pos = 65530;
  EXPECT_EQ(MsgGetString(*m, pos), "\xAB\xAB\xAB");
  EXPECT_EQ(pos, 65534);
}

// The same rules with a two-byte length. At 65533 only half of that word is left, so the cursor
// stays; FF FF asks for 65535 bytes, which cannot fit, and the cursor stops just behind the word.
TEST(MsgGet, WordStrings) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t pos;
    std::string text;
    int32_t posAfter;
  };
  const Case cases[] = {
      {"normal", {2, 0, 'h', 'i'}, 0, "hi", 4},
      {"length 0", {0, 0, 'h'}, 0, "", 2},
      {"at -1", {2, 0, 'h', 'i'}, -1, "", -1},
      {"at 65535", {}, 65535, "", 65535},
      {"length word cut at the end", {}, 65533, "", 65533},
      {"text beyond capacity", {0xFF, 0xFF, 'x'}, 0, "", 2},
  };
  for (const auto& c : cases) {
    auto m = Msg(c.bytes);
    int32_t pos = c.pos;
    EXPECT_EQ(MsgGetWordString(*m, pos), c.text) << c.what;
    EXPECT_EQ(pos, c.posAfter) << c.what;
  }
  // One more than a single length byte can express, so both bytes of the length must be used.
  std::vector<uint8_t> bytes = {0x00, 0x01};  // 256 bytes of text
  bytes.resize(2 + 256, 'z');
  auto m = Msg(bytes);
  int32_t pos = 0;
  EXPECT_EQ(MsgGetWordString(*m, pos), std::string(256, 'z'));
  EXPECT_EQ(pos, 258);
}

// A block is copied whole or not at all, and the result is its length or 0. A result of 0 does not
// tell an empty block from a refused one.
TEST(MsgGet, Buffers) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t pos;
    int32_t capacity;
    int32_t result;
    int32_t posAfter;
  };
  // In the row with length FF FF the given capacity of 65535 would allow the block, so only the
  // message's end refuses it. Nothing may be written there, as dst really holds 8 bytes.
  const Case cases[] = {
      {"fits", {3, 0, 7, 8, 9, 1}, 0, 4, 3, 5},
      {"exactly the capacity", {3, 0, 7, 8, 9}, 0, 3, 3, 5},
      // Refused: nothing copied, the cursor two bytes on, inside the block.
      {"longer than the destination", {3, 0, 7, 8, 9}, 0, 2, 0, 2},
      {"length 0", {0, 0, 7}, 0, 4, 0, 2},
      {"beyond capacity", {0xFF, 0xFF}, 0, 65535, 0, 2},
      {"at -1", {3, 0, 7, 8, 9}, -1, 4, 0, -1},
      {"at 65535", {}, 65535, 4, 0, 65535},
  };
  for (const auto& c : cases) {
    auto m = Msg(c.bytes);
    int32_t pos = c.pos;
    uint8_t dst[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(MsgGetBuffer(*m, pos, dst, c.capacity), c.result) << c.what;
    EXPECT_EQ(pos, c.posAfter) << c.what;
    if (c.result > 0) {
      EXPECT_EQ(std::vector<uint8_t>(dst, dst + c.result),
                std::vector<uint8_t>(c.bytes.begin() + 2, c.bytes.begin() + 2 + c.result))
          << c.what;
      EXPECT_EQ(dst[c.result], 0xEE) << c.what;
    } else {
      EXPECT_EQ(dst[0], 0xEE) << c.what;
    }
  }
  // After a refused block the next read starts inside it.
  auto m = Msg({3, 0, 7, 8, 9});
  int32_t pos = 0;
  uint8_t dst[2];
  EXPECT_EQ(MsgGetBuffer(*m, pos, dst, 2), 0);
  EXPECT_EQ(MsgGetByte(*m, pos), 7);
}

#pragma pack(push, 1)
// Packed, so Text starts at offset 1 with its length byte and 4 characters, and Value follows
// directly at offset 6.
struct SampleAnswer {
  uint8_t Id;
  TShortString<4> Text;
  int32_t Value;
};
#pragma pack(pop)

TEST(PackedRecordText, CutsToNZeroesTheTailAndClampsOnRead) {
  auto rec = ZeroFilled<SampleAnswer>();
  const auto* raw = reinterpret_cast<const uint8_t*>(&rec);
  for (size_t k = 0; k < sizeof rec; ++k) ASSERT_EQ(raw[k], 0);
  rec.Text.Set("abcdefg");
  EXPECT_EQ(rec.Text.Length, 4);
  EXPECT_EQ(rec.Text.Get(), "abcd");
  // The shorter text must also clear the c and d left from the earlier one, or old characters
  // would remain in the record.
  rec.Text.Set("xy");
  EXPECT_EQ(std::vector<uint8_t>(raw + 1, raw + 6), (std::vector<uint8_t>{2, 'x', 'y', 0, 0}));
  // A length byte larger than the field (from the wire) never reads past it.
  rec.Text.Length = 200;
  // Value lies right behind Text, so a read that went by the length of 200 would return these
  // bytes as well.
  rec.Value = 0x41414141;
  EXPECT_EQ(rec.Text.Get().size(), 4u);
}

}  // namespace
