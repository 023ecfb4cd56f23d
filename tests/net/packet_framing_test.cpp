// Packet framing and the stream cipher, checked against an RC4 written here
// from the published algorithm (key scheduling over the key bytes repeated,
// then the i/j keystream), independent of net/packet_cipher.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "build_settings.h"
#include "net/packet_cipher.h"
#include "net/packet_framing.h"
#include "tests/support/scratch_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// S, i and j carry on between calls, so successive Crypt calls continue one keystream and a new
// object starts it again. Crypt is an XOR with that keystream, so the same call both enciphers and
// deciphers.
struct ReferenceRc4 {
  int S[256];
  int i = 0, j = 0;
  explicit ReferenceRc4(const Bytes& key) {
    for (int k = 0; k < 256; ++k) S[k] = k;
    int jj = 0;
    for (int k = 0; k < 256; ++k) {
      // The key is repeated over the 256 steps; an empty key would divide by zero here.
      jj = (jj + S[k] + key[k % key.size()]) % 256;
      std::swap(S[k], S[jj]);
    }
  }
  int Next() {
    i = (i + 1) % 256;
    j = (j + S[i]) % 256;
    std::swap(S[i], S[j]);
    return S[(S[i] + S[j]) % 256];
  }
  Bytes Crypt(Bytes data) {
    for (auto& b : data) b = static_cast<uint8_t>(b ^ Next());
    return data;
  }
};

// Lowest byte first, the order in which the cipher under test has to feed its 32-bit key into the
// schedule.
Bytes KeyBytes(uint32_t key) {
  return {static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key >> 16),
          static_cast<uint8_t>(key >> 24)};
}

Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Hex(const std::string& hex) {
  Bytes out;
  // Two digits make one byte; an odd digit at the end is ignored.
  for (size_t k = 0; k + 1 < hex.size(); k += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(k, 2), nullptr, 16)));
  return out;
}

// A plain packet as it is before enciphering.
Bytes Plain(int32_t seq, uint8_t kind, const Bytes& payload, uint8_t flag = 0) {
  Bytes p;
  // The size counts the header as well: 2 bytes of size, 4 of sequence, 1 of kind and 1 of flag,
  // then the payload. A packet without payload therefore says 8.
  const uint32_t size = static_cast<uint32_t>(payload.size() + 8);
  p.push_back(static_cast<uint8_t>(size));
  p.push_back(static_cast<uint8_t>(size >> 8));
  // Shifting the unsigned value sends a negative sequence as its bit pattern, so -1 becomes FF FF
  // FF FF.
  for (int k = 0; k < 4; ++k) p.push_back(static_cast<uint8_t>(static_cast<uint32_t>(seq) >> (8 * k)));
  p.push_back(kind);
  p.push_back(flag);
  p.insert(p.end(), payload.begin(), payload.end());
  return p;
}

constexpr uint32_t kKey = 0x04030201;  // key bytes 01 02 03 04

// Plays the socket for a sender: it keeps what it takes and, through accept, can take less than it
// is offered. The function from Fn holds this object's address, so the object must outlive the
// sender and stay where it is.
struct CapturingSocket {
  Bytes wire;
  int32_t accept = 1 << 30;  // bytes taken per call
  int calls = 0;
  TSendBufFn Fn() {
    return [this](const uint8_t* d, int32_t n) {
      ++calls;
      const int32_t t = std::min(n, accept);
      wire.insert(wire.end(), d, d + t);
      return t;
    };
  }
};

TEST(ReferenceRc4, MatchesPublishedVectors) {
  // The reference itself against the well-known test vectors.
  EXPECT_EQ(ReferenceRc4(Str("Key")).Crypt(Str("Plaintext")), Hex("BBF316E8D940AF0AD3"));
  EXPECT_EQ(ReferenceRc4(Str("Wiki")).Crypt(Str("pedia")), Hex("1021BF0420"));
  EXPECT_EQ(ReferenceRc4(Str("Secret")).Crypt(Str("Attack at dawn")), Hex("459448701A190F4FA514250A38D4"));
}

TEST(PacketCipher, KnownAnswerKeystream) {
  // Keystream of the 4-byte key 01 02 03 04 (value 0x04030201), from the
  // reference above; the cipher must give it byte for byte.
  const Bytes expected = ReferenceRc4(KeyBytes(kKey)).Crypt(Bytes(16, 0));
  EXPECT_EQ(expected, Hex("1CEA9161EEBC6F4D5CD6943247727895"));
  TPacketCipher c(kKey);
  Bytes got(16, 0);
  c.Apply(got.data(), got.size());
  EXPECT_EQ(got, expected);
}

// The keys include zero, all bits set and values with high bits set in single bytes, where a sign
// extension in the key handling would show.
TEST(PacketCipher, AgreesWithReferenceForManyKeysAndSplits) {
  for (uint32_t key : {0u, 1u, 0xFFFFFFFFu, 0x5A17C0DEu, 0x80000000u, 0x00FF00FFu}) {
    ReferenceRc4 ref(KeyBytes(key));
    Bytes data(3000);
    for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<uint8_t>(k * 7 + 3);
    const Bytes expected = ref.Crypt(data);
    // Applied in uneven pieces: the state must run on across calls.
    TPacketCipher c(key);
    Bytes got = data;
    size_t at = 0, step = 1;
    while (at < got.size()) {
      const size_t n = std::min(step, got.size() - at);
      c.Apply(got.data() + at, n);
      at += n;
      // Piece lengths run 1, 4, 13, 40, 121, 107 and so on, up to 257 at most. The + 1 keeps the
      // step from becoming 0, which would loop forever.
      step = step * 3 % 257 + 1;
    }
    EXPECT_EQ(got, expected) << std::hex << key;
    // Reset gives a freshly scheduled state.
    c.Reset(key);
    Bytes again = data;
    // This form reads from one buffer and writes to another, and must give the same bytes as the
    // in-place form above.
    c.Apply(data.data(), again.data(), again.size());
    EXPECT_EQ(again, expected);
  }
}

// The header is enciphered along with the body, and the second packet goes on at the keystream
// position where the first one ended.
TEST(PacketSender, EnciphersHeaderAndPayloadAsOneStream) {
  CapturingSocket sock;
  TNewPacketSender sender("Sender", sock.Fn(), 0, kKey);
  const Bytes body = {0x02, 0x00, 0x2A, 0x99};  // [u16 length 2][id 0x2A][0x99]
  ASSERT_TRUE(sender.PutPacket(0x11223344, PACKET_CLIENTDATA, 4, body.data()));
  ASSERT_TRUE(sender.PutPacket(-1, PACKET_PING, 0, nullptr));
  EXPECT_EQ(sender.SendBuffer().Used(), 12 + 8);  // a ping is exactly 8 bytes

  // Byte-exact: the two plain packets, enciphered as one block.
  Bytes plain = Plain(0x11223344, PACKET_CLIENTDATA, body);
  // 0C 00 is the size 12 (8 + 4), then come the sequence with its low byte first, the kind 07, the
  // flag 00 and the body with its own length word.
  EXPECT_EQ(plain, Hex("0C004433221107000200" "2A99"));
  const Bytes ping = Plain(-1, PACKET_PING, {});
  plain.insert(plain.end(), ping.begin(), ping.end());
  const Bytes expected = ReferenceRc4(KeyBytes(kKey)).Crypt(plain);
  // The first two bytes on the wire are PacketSize XOR the first keystream bytes.
  EXPECT_EQ(expected[0], 0x0C ^ 0x1C);
  EXPECT_EQ(expected[1], 0x00 ^ 0xEA);

  EXPECT_EQ(sender.Flush(1024), 0) << "not writable before the first write event";
  sender.SetWritable(true);
  EXPECT_EQ(sender.Flush(1024), 20);
  EXPECT_EQ(sock.wire, expected);
  EXPECT_EQ(sender.SendBuffer().Used(), 0);
}

TEST(PacketSender, DefaultKeyIsTheBuildSetting) {
  CapturingSocket a, b;
  TNewPacketSender byDefault("S", a.Fn(), 0);
  TNewPacketSender keyed("S", b.Fn(), 0, build_settings::kCipherKey);
  // Both senders get the same packet with the same sequence, so a difference between the wires can
  // only come from the key.
  for (auto* s : {&byDefault, &keyed}) {
    ASSERT_TRUE(s->PutPacket(9, PACKET_PING, 0, nullptr));
    s->SetWritable(true);
    s->Flush(1024);
  }
  EXPECT_EQ(a.wire, b.wire);
  EXPECT_EQ(a.wire, ReferenceRc4(KeyBytes(build_settings::kCipherKey)).Crypt(Plain(9, PACKET_PING, {})));
  TNewPacketReceiver receiver("R", 0);
  Bytes wire = a.wire;
  ASSERT_TRUE(receiver.PutData(wire.data(), 8));
  receiver.CutPackets();
  // The count of 1 shows that the size deciphered to 8, so the receiver's default key agrees with
  // the sender's.
  EXPECT_EQ(receiver.Count(), 1);
}

// The packet is 108 bytes and leaves as 30 + 50 + 28. A short write clears the writable flag, and
// until SetWritable is called again Flush returns 0 without touching the socket. A write limited
// only by Flush's own argument leaves the flag set.
TEST(PacketSender, ShortWriteKeepsTheRestInOrderUntilTheNextWriteEvent) {
  CapturingSocket sock;
  TNewPacketSender sender("Sender", sock.Fn(), 0, kKey);
  Bytes payload(100);
  for (size_t k = 0; k < payload.size(); ++k) payload[k] = static_cast<uint8_t>(k);
  ASSERT_TRUE(sender.PutPacket(5, PACKET_CLIENTDATA, 100, payload.data()));
  sender.SetWritable(true);
  sock.accept = 30;
  EXPECT_EQ(sender.Flush(1024), 30);
  EXPECT_FALSE(sender.Writable());
  EXPECT_EQ(sender.Flush(1024), 0);
  EXPECT_EQ(sock.calls, 1);
  sender.SetWritable(true);
  sock.accept = 1 << 30;
  EXPECT_EQ(sender.Flush(50), 50) << "at most the given count";
  EXPECT_TRUE(sender.Writable());
  EXPECT_EQ(sender.Flush(1024), 28);
  EXPECT_EQ(sock.wire, ReferenceRc4(KeyBytes(kKey)).Crypt(Plain(5, PACKET_CLIENTDATA, payload)));

  // A socket reporting an error (negative) takes nothing.
  TNewPacketSender failing("S", [](const uint8_t*, int32_t) { return -1; }, 0, kKey);
  ASSERT_TRUE(failing.PutPacket(0, PACKET_PING, 0, nullptr));
  failing.SetWritable(true);
  // The ping stays queued in full and the flag is cleared as after a short write, so the sender
  // waits for another write event.
  EXPECT_EQ(failing.Flush(1024), 0);
  EXPECT_EQ(failing.SendBuffer().Used(), 8);
  EXPECT_FALSE(failing.Writable());
}

// The size field has 16 bits and counts the 8 header bytes too. Without the cap, a payload of
// 65537 would give 65545, which wraps to 9 and looks like a valid small packet.
TEST(PacketSender, PayloadCapKeepsPacketSizeIn16BitsAndRefusalLeavesKeystream) {
  struct Case {
    int32_t length;
    bool accepted;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{kMaxPacketPayload - 1, true},
                       Case{kMaxPacketPayload, true}, Case{kMaxPacketPayload + 1, false},
                       Case{65537, false}, Case{65538, false}, Case{-1, false}}) {
    CapturingSocket sock;
    // The ring is larger than any length tried here, so a refusal comes from the payload check and
    // not from lack of room.
    TNewPacketSender sender("Sender", sock.Fn(), 1 << 20, kKey);
    // The max keeps -1 from turning into a huge unsigned size, and the extra byte gives data()
    // something to point at when the length is 0.
    Bytes payload(static_cast<size_t>(std::max(c.length, 0)) + 1, 0x5A);
    EXPECT_EQ(sender.PutPacket(1, PACKET_CLIENTDATA, c.length, payload.data()), c.accepted) << c.length;
    ASSERT_TRUE(sender.PutPacket(2, PACKET_PING, 0, nullptr));
    sender.SetWritable(true);
    // One call sends at most the given count, so Flush is repeated until the ring is empty.
    while (sender.Flush(65535) > 0) {
    }
    Bytes plain;
    if (c.accepted) {
      plain = Plain(1, PACKET_CLIENTDATA, Bytes(payload.begin(), payload.begin() + c.length));
      const uint32_t size = static_cast<uint32_t>(plain[0] | plain[1] << 8);
      EXPECT_EQ(size, static_cast<uint32_t>(c.length + 8)) << "PacketSize must not wrap";
    }
    const Bytes ping = Plain(2, PACKET_PING, {});
    plain.insert(plain.end(), ping.begin(), ping.end());
    // A refused packet moved no keystream: the ping is enciphered as the first packet.
    EXPECT_EQ(sock.wire, ReferenceRc4(KeyBytes(kKey)).Crypt(plain)) << c.length;
  }
}

class TempProgramDir : public ::testing::Test {
 protected:
  // Log files are looked for in Log/ under the fixture's scratch folder, which lasts as long as
  // the test, so read the log before the fixture goes.
  std::string ReadLog(const std::string& name) { return dir_.Read("Log/" + name); }
  test_support::ScratchProgramFolder dir_{"packet_log"};
};

using PacketSenderLog = TempProgramDir;

// The ring of 30 holds the first packet's 18 bytes and still has room for the 8 of the ping. The
// refused packet in between must use up no keystream, or everything after it would decipher to
// noise at the other end.
TEST_F(PacketSenderLog, RingFullRefusesLogsAndKeepsStreamWhole) {
  CapturingSocket sock;
  TNewPacketSender sender("Sender", sock.Fn(), 30, kKey);
  Bytes payload(10, 0x33);
  ASSERT_TRUE(sender.PutPacket(1, PACKET_CLIENTDATA, 10, payload.data()));  // 18 bytes held
  EXPECT_FALSE(sender.PutPacket(2, PACKET_CLIENTDATA, 10, payload.data()));  // 18 > 12 free
  EXPECT_EQ(sender.SendBuffer().Used(), 18) << "bytes already queued stay";
  ASSERT_TRUE(sender.PutPacket(3, PACKET_PING, 0, nullptr));
  sender.SetWritable(true);
  sender.Flush(1024);
  Bytes plain = Plain(1, PACKET_CLIENTDATA, payload);
  const Bytes ping = Plain(3, PACKET_PING, {});
  plain.insert(plain.end(), ping.begin(), ping.end());
  EXPECT_EQ(sock.wire, ReferenceRc4(KeyBytes(kKey)).Crypt(plain));

  const std::string log = ReadLog("SenderTNewPacketSender.Log");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), '[');
  // BufferSize is the number of bytes held at that moment, not the ring's size of 30; InputSize is
  // the whole packet, 8 header bytes and 10 of payload.
  EXPECT_NE(log.find("]SenderSendBuffer.Put failed BufferSize=18, InputSize=18\r\n"), std::string::npos) << log;
}

// Server packets as the server's own stream would encipher them.
struct ServerStream {
  ReferenceRc4 rc4{KeyBytes(kKey)};
  Bytes plain;
  void Add(const Bytes& packet) { plain.insert(plain.end(), packet.begin(), packet.end()); }
  // Starts a new keystream on each call and enciphers everything added so far, so the result is
  // the whole stream and not just the latest packets.
  Bytes Wire() { return ReferenceRc4(KeyBytes(kKey)).Crypt(plain); }
};

// Takes packets, header included, until GetPacket returns false. The buffer has 65535 bytes, the
// most that a 16-bit size can name.
std::vector<Bytes> Drain(TNewPacketReceiver& r) {
  std::vector<Bytes> out;
  Bytes buf(65535);
  int32_t len = 0;
  while (r.GetPacket(buf.data(), &len)) out.emplace_back(buf.begin(), buf.begin() + len);
  return out;
}

// Packets are cut by the size they carry, not by how their bytes arrived, so the same five must
// come out of one block, out of two pieces split at each position, and out of single bytes.
TEST(PacketReceiver, StreamCutAtEveryBoundaryGivesTheSamePackets) {
  ServerStream server;
  std::vector<Bytes> packets = {
      Plain(1, PACKET_SERVERDATA, {0x03, 0x00, 0x10, 0x20, 0x30}),
      Plain(77, PACKET_PING, {}),
      Plain(2, PACKET_SERVERDATAEX, Bytes(300, 0xEE)),
      Plain(3, 42, {0x01}, 0x55),  // unknown kind and a flag: still framed
      Plain(4, PACKET_SERVERDATA, {0x01, 0x00, 0x07}),
  };
  for (const auto& p : packets) server.Add(p);
  const Bytes wire = server.Wire();

  {  // one block: all cut in one call
    TNewPacketReceiver r("Receiver", 0, kKey);
    // PutData is given a copy, so that wire stays intact for the cases below even if the bytes are
    // deciphered in place.
    Bytes copy = wire;
    ASSERT_TRUE(r.PutData(copy.data(), static_cast<int32_t>(copy.size())));
    EXPECT_TRUE(r.CutPackets());
    EXPECT_EQ(r.Count(), 5);
    EXPECT_EQ(Drain(r), packets);
  }
  for (size_t cut = 1; cut < wire.size(); ++cut) {
    TNewPacketReceiver r("Receiver", 0, kKey);
    Bytes a(wire.begin(), wire.begin() + cut), b(wire.begin() + cut, wire.end());
    ASSERT_TRUE(r.PutData(a.data(), static_cast<int32_t>(a.size())));
    ASSERT_TRUE(r.CutPackets());
    // Only packets whose last byte has arrived are cut.
    size_t whole = 0, end = 0;
    // Counts the packets that end at or before the cut. The first is 13 bytes and the ping 8, so a
    // cut at 20 leaves one whole packet and a cut at 21 two.
    for (const auto& p : packets) {
      if (end + p.size() > cut) break;
      end += p.size();
      ++whole;
    }
    ASSERT_EQ(r.Count(), static_cast<int32_t>(whole)) << cut;
    ASSERT_TRUE(r.PutData(b.data(), static_cast<int32_t>(b.size())));
    ASSERT_TRUE(r.CutPackets());
    ASSERT_EQ(Drain(r), packets) << "cut at " << cut;
  }
  {  // byte by byte
    TNewPacketReceiver r("Receiver", 0, kKey);
    std::vector<Bytes> got;
    for (uint8_t byte : wire) {
      ASSERT_TRUE(r.PutData(&byte, 1));
      ASSERT_TRUE(r.CutPackets());
      for (auto& p : Drain(r)) got.push_back(p);
    }
    EXPECT_EQ(got, packets);
  }
}

// The connection's way through the receiver: bytes read straight into the
// ring (also across its wrap) and each packet's header parsed, the body of a
// whole data packet copied out alone.
TEST(PacketReceiver, BytesReadIntoTheRingAndPacketsTakenWithTheirHeadParsed) {
  ServerStream server;
  const Bytes body = {0x01, 0x02, 0x03, 0x04, 0x05};
  // Puts a length word of the caller's choice before the body, so that a packet can claim a length
  // other than what it holds.
  auto withLength = [](const Bytes& b, int32_t length) {
    Bytes out = {static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
    out.insert(out.end(), b.begin(), b.end());
    return out;
  };
  server.Add(Plain(11, PACKET_SERVERDATA, withLength(body, 5)));
  server.Add(Plain(12, PACKET_SERVERDATAEX, withLength(Bytes(300, 0xEE), 300), 0x33));
  server.Add(Plain(13, PACKET_SERVERDATA, withLength(body, 4)));  // length word disagrees
  server.Add(Plain(14, PACKET_SERVERDATA, {0x07}));                // no room for a length word
  server.Add(Plain(15, PACKET_PING, {}));
  server.Add(Plain(16, 42, {0x01, 0x00, 0x09}));                   // another kind: no body
  const Bytes wire = server.Wire();
  // A bodyLength of -1 means that no length word was read, because the payload is too short for
  // one or the kind carries no body. whole is true only where the length word equals the number of
  // bytes behind it.
  struct Want {
    int32_t size, seq;
    uint8_t kind, flag;
    int32_t bodyLength;
    bool whole;
  };
  // Sizes are the header, the length word and the body: 8 + 2 + 5 = 15 and 8 + 2 + 300 = 310. The
  // packet with a single payload byte has 9.
  const Want wants[] = {{15, 11, PACKET_SERVERDATA, 0, 5, true},
                        {310, 12, PACKET_SERVERDATAEX, 0x33, 300, true},
                        {15, 13, PACKET_SERVERDATA, 0, 4, false},
                        {9, 14, PACKET_SERVERDATA, 0, -1, false},
                        {8, 15, PACKET_PING, 0, -1, false},
                        {11, 16, 42, 0, -1, false}};
  // A ring small enough that the stream wraps it several times.
  TNewPacketReceiver r("Receiver", 400, kKey);
  size_t fed = 0, taken = 0;
  Bytes got(400, 0xAA);
  while (taken < std::size(wants)) {
    std::span<uint8_t> room = r.ReceiveSpace();
    // Limited by the free piece, by what is left of the stream and by 97 bytes a round, so the
    // packet of 310 bytes arrives over several rounds.
    const size_t n = std::min({room.size(), wire.size() - fed, size_t{97}});
    if (n > 0) {
      std::copy(wire.begin() + fed, wire.begin() + fed + n, room.begin());
      // The bytes must be in the room before they are committed, and the count must be what was
      // written, since the receiver takes that many as received.
      ASSERT_TRUE(r.CommitReceived(static_cast<int32_t>(n)));
      fed += n;
    }
    ASSERT_TRUE(r.CutPackets());
    TPacketHead head;
    while (r.TakePacket(head, got.data(), static_cast<int32_t>(got.size()))) {
      // Stops before wants is read past its end if more packets come out than went in.
      ASSERT_LT(taken, std::size(wants));
      const Want& w = wants[taken++];
      SCOPED_TRACE(w.seq);
      EXPECT_EQ(head.Size, w.size);
      EXPECT_EQ(head.Sequence, w.seq);
      EXPECT_EQ(head.Kind, w.kind);
      EXPECT_EQ(head.Flag, w.flag);
      EXPECT_EQ(head.BodyLength, w.bodyLength);
      EXPECT_EQ(head.BodyWhole(), w.whole);
      if (w.seq == 11) {
        EXPECT_EQ(Bytes(got.begin(), got.begin() + 5), body);
      } else if (w.seq == 12) {
        EXPECT_EQ(Bytes(got.begin(), got.begin() + 300), Bytes(300, 0xEE));
      } else {
        EXPECT_EQ(got[0], 0xEE) << "no body is copied (the last one stays)";
      }
    }
  }
  EXPECT_EQ(fed, wire.size());
  EXPECT_EQ(r.Count(), 0);
  EXPECT_EQ(r.ReceiveBuffer().Used(), 0);
  // A cut body, and commits the room cannot hold.
  TNewPacketReceiver small("Receiver", 64, kKey);
  ServerStream again;
  again.Add(Plain(1, PACKET_SERVERDATA, withLength(body, 5)));
  Bytes w2 = again.Wire();
  ASSERT_TRUE(small.PutData(w2.data(), static_cast<int32_t>(w2.size())));
  small.CutPackets();
  uint8_t two[2] = {};
  TPacketHead head;
  // Only two of the five body bytes fit the destination. They are copied, and BodyWhole still
  // holds, because it speaks of the packet and not of the copy.
  ASSERT_TRUE(small.TakePacket(head, two, 2));
  EXPECT_TRUE(head.BodyWhole());
  EXPECT_EQ(two[0], 0x01);
  EXPECT_EQ(two[1], 0x02);
  EXPECT_FALSE(small.TakePacket(head, two, 2));
  // The size of ReceiveSpace is the limit for a commit; 0 and one byte more than that are both
  // refused.
  EXPECT_FALSE(small.CommitReceived(0));
  EXPECT_FALSE(small.CommitReceived(static_cast<int32_t>(small.ReceiveSpace().size()) + 1));
}

// A size counts its own 8 header bytes, so 0 to 7 cannot be right and leaves no way to find the
// next packet's start. Cutting stops for good, but packets cut earlier can still be taken.
TEST(PacketReceiver, SizesBelowTheHeaderAreReportedAndStopCutting) {
  for (uint16_t bad = 0; bad < 8; ++bad) {
    ServerStream server;
    const Bytes good = Plain(1, PACKET_SERVERDATA, {0x01, 0x00, 0x09});
    server.Add(good);
    Bytes broken = Plain(2, PACKET_SERVERDATA, {0, 0, 0, 0, 0, 0, 0, 0});
    broken[0] = static_cast<uint8_t>(bad);
    broken[1] = 0;
    server.Add(broken);
    // This packet is sound, yet it must not come out, as it lies behind the broken size.
    server.Add(good);
    Bytes wire = server.Wire();
    TNewPacketReceiver r("Receiver", 0, kKey);
    ASSERT_TRUE(r.PutData(wire.data(), static_cast<int32_t>(wire.size())));
    EXPECT_FALSE(r.CutPackets()) << bad;
    EXPECT_TRUE(r.StreamBroken());
    EXPECT_EQ(r.BadPacketSize(), bad);
    EXPECT_EQ(Drain(r), std::vector<Bytes>{good}) << "packets before the fault are kept";
    EXPECT_FALSE(r.CutPackets()) << "for good";
    EXPECT_EQ(r.Count(), 0);
  }
  // A lone first byte is not enough to read a size: nothing happens yet.
  TNewPacketReceiver r("Receiver", 0, kKey);
  // One byte is only the low half of a size. It must be held until the high half arrives, not
  // judged as a size by itself.
  Bytes wire = ReferenceRc4(KeyBytes(kKey)).Crypt({0x09});
  ASSERT_TRUE(r.PutData(wire.data(), 1));
  EXPECT_TRUE(r.CutPackets());
  EXPECT_FALSE(r.StreamBroken());
}

// The three packets beyond kMaxFrames stay in the ring as 24 uncut bytes, and Used counts just
// those, not the queued frames. Drain never calls CutPackets, so GetPacket itself has to cut the
// waiting ones as places come free.
TEST(PacketReceiver, FullFrameQueueHoldsPacketsBackInsteadOfLosingThem) {
  ServerStream server;
  const int total = TPacketBuffer::kMaxFrames + 3;
  for (int k = 0; k < total; ++k) server.Add(Plain(k, PACKET_PING, {}));
  Bytes wire = server.Wire();
  TNewPacketReceiver r("Receiver", 1 << 20, kKey);
  ASSERT_TRUE(r.PutData(wire.data(), static_cast<int32_t>(wire.size())));
  ASSERT_TRUE(r.CutPackets());
  EXPECT_EQ(r.Count(), TPacketBuffer::kMaxFrames);
  EXPECT_EQ(r.ReceiveBuffer().Used(), 3 * 8);
  const auto got = Drain(r);
  ASSERT_EQ(got.size(), static_cast<size_t>(total));
  for (int k = 0; k < total; ++k) EXPECT_EQ(got[static_cast<size_t>(k)], Plain(k, PACKET_PING, {}));
}

using PacketReceiverLog = TempProgramDir;

// With 10 bytes held, 7 more exceed the ring's 16. The new bytes are refused and the held ones
// dropped too, since a gap in the stream leaves no reliable packet boundary after it.
TEST_F(PacketReceiverLog, OverflowLogsAndEmptiesTheRing) {
  TNewPacketReceiver r("Receiver", 16, kKey);
  Bytes a(10, 1), b(7, 2);
  ASSERT_TRUE(r.PutData(a.data(), 10));
  EXPECT_FALSE(r.PutData(b.data(), 7));
  EXPECT_EQ(r.ReceiveBuffer().Used(), 0);
  EXPECT_FALSE(r.PutData(b.data(), 0));
  EXPECT_NE(ReadLog("ReceiverTNewPacketReceiver.Log").find("]ReceiverReceiveBuffer.Put failed BufferSize=10, InputSize=7\r\n"),
            std::string::npos);
}

}  // namespace

namespace {

// The receiver as it was built before its frames stayed in the receive ring:
// a byte ring for the uncut bytes and a frame queue of its own that each cut
// packet was copied into. The one ring must behave exactly like it.
struct TwoRingReceiver {
  TBuffer rx;
  TPacketBuffer frames;
  TPacketCipher cipher{kKey};
  bool broken = false;
  int32_t bad = 0;
  explicit TwoRingReceiver(int32_t size) : rx(size), frames(size) {}
  bool PutData(uint8_t* bytes, int32_t n) {
    // Deciphering comes before the put, so the keystream moves on by n even when the ring then
    // refuses the bytes.
    cipher.Apply(bytes, static_cast<size_t>(n));
    if (rx.Put(bytes, n)) return true;
    rx.Clear();
    return false;
  }
  bool Cut() {
    // The size needs two bytes and is only peeked at, so a packet that is incomplete, or that
    // frames has no room for, stays in rx for a later call.
    while (!broken && rx.Used() >= 2) {
      uint8_t w[2];
      rx.Peek(w, 2);
      const int32_t size = w[0] | (w[1] << 8);
      if (size < kPacketHeaderSize) {
        broken = true;
        bad = size;
        break;
      }
      if (size > rx.Used() || !frames.PutFrom(rx, size)) break;
    }
    return !broken;
  }
  bool Get(Bytes& out) {
    out.assign(65535, 0);
    int32_t n = 0;
    if (!frames.Get(out.data(), &n)) return false;
    out.resize(static_cast<size_t>(n));
    // A taken packet frees room in frames, so waiting bytes are cut at once. The receiver under
    // test must do so too, because Count and Used are compared after each take.
    if (rx.Used() > 0) Cut();
    return true;
  }
};

}  // namespace

// Both receivers get the same bytes in the same pieces, and their state is compared after each
// step along with the packets, so a difference shows up at the step that caused it.
TEST_F(PacketReceiverLog, OneRingMatchesTheTwoRingReceiverOnRandomStreams) {
  uint32_t seed = 12345;
  // A fixed seed makes each run see the same streams. The low 8 bits are shifted out because in a
  // generator of this kind they repeat after short periods. The result is below n, which must not
  // be 0.
  auto rnd = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int trial = 0; trial < 150; ++trial) {
    SCOPED_TRACE(trial);
    // Packets of every kind and size, now and then one that breaks the
    // framing, and small rings so that frames wrap, the queue fills and
    // PutData overflows.
    ServerStream server;
    const int packets = 20 + static_cast<int>(rnd(200));
    for (int k = 0; k < packets; ++k) {
      Bytes payload(rnd(8) == 0 ? rnd(3000) : rnd(90));
      for (auto& b : payload) b = static_cast<uint8_t>(rnd(256));
      Bytes p = Plain(k, static_cast<uint8_t>(rnd(12)), payload);
      // About one packet in 400 gets a size of 0 to 7, which ends the cutting once it is reached.
      if (rnd(400) == 0) p[0] = static_cast<uint8_t>(rnd(8)), p[1] = 0;
      server.Add(p);
    }
    const Bytes wire = server.Wire();
    const int32_t size = 64 + static_cast<int32_t>(rnd(4) == 0 ? rnd(8000) : rnd(700));
    TNewPacketReceiver one("Receiver", size, kKey);
    TwoRingReceiver two(size);
    Bytes scratch(65535), got, want;
    size_t at = 0;
    while (at < wire.size()) {
      const size_t n = std::min<size_t>(1 + rnd(rnd(5) == 0 ? 4000 : 300), wire.size() - at);
      std::span<uint8_t> room = one.ReceiveSpace();
      if (rnd(2) && !room.empty()) {
        // The socket's way in on one side, PutData of the same bytes on the other.
        const size_t m = std::min(n, room.size());
        std::copy(wire.begin() + static_cast<long>(at), wire.begin() + static_cast<long>(at + m), room.begin());
        ASSERT_TRUE(one.CommitReceived(static_cast<int32_t>(m)));
        Bytes piece(wire.begin() + static_cast<long>(at), wire.begin() + static_cast<long>(at + m));
        ASSERT_TRUE(two.PutData(piece.data(), static_cast<int32_t>(m)));
        // When the free piece is shorter than n, only m bytes were handed over; the rest is
        // offered in the next round.
        at += m;
      } else {
        Bytes a(wire.begin() + static_cast<long>(at), wire.begin() + static_cast<long>(at + n)), b = a;
        // Either both accept the bytes or both overflow and drop their uncut ones. After a drop
        // the framing is out of step, and both must misread what follows in the same way.
        ASSERT_EQ(one.PutData(a.data(), static_cast<int32_t>(n)), two.PutData(b.data(), static_cast<int32_t>(n)));
        at += n;
      }
      ASSERT_EQ(one.CutPackets(), two.Cut());
      ASSERT_EQ(one.StreamBroken(), two.broken);
      ASSERT_EQ(one.BadPacketSize(), two.bad);
      ASSERT_EQ(one.Count(), two.frames.Count());
      ASSERT_EQ(one.ReceiveBuffer().Used(), two.rx.Used());
      // Take some of the time, in each of the three ways.
      for (int take = static_cast<int>(rnd(4)); take > 0; --take) {
        // The two-ring receiver is asked first, so had and want say what each of the three ways
        // must return.
        const bool had = two.Get(want);
        const int way = static_cast<int>(rnd(3));
        if (way == 0) {
          got.assign(65535, 0);
          int32_t len = 0;
          ASSERT_EQ(one.GetPacket(got.data(), &len), had);
          got.resize(static_cast<size_t>(had ? len : 0));
        } else if (way == 1) {
          std::span<const uint8_t> view = one.FrontPacket(scratch.data());
          // The view is copied before DropPacket gives the packet up. With nothing waiting it must
          // be empty, as want is cleared below.
          got.assign(view.begin(), view.end());
          ASSERT_EQ(one.DropPacket(), had);
        } else {
          TPacketHead head;
          Bytes body(300, 0xEE);
          ASSERT_EQ(one.TakePacket(head, body.data(), static_cast<int32_t>(body.size())), had);
          got.clear();
          if (had) {
            // TakePacket hands out no raw frame, so its size and the body bytes that fit into 300
            // are compared here, and got is then set to want for the shared check below.
            ASSERT_EQ(head.Size, static_cast<int32_t>(want.size()));
            if (head.BodyWhole()) {
              const size_t cut = std::min<size_t>(body.size(), want.size() - kDataBodyOffset);
              EXPECT_TRUE(std::equal(body.begin(), body.begin() + static_cast<long>(cut), want.begin() + kDataBodyOffset));
            }
            got = want;
          }
        }
        // A failed Get leaves want filled with 65535 zeros, because it sizes the buffer before it
        // asks for a packet.
        if (!had) want.clear();
        ASSERT_EQ(got, want);
        ASSERT_EQ(one.Count(), two.frames.Count());
        ASSERT_EQ(one.ReceiveBuffer().Used(), two.rx.Used());
      }
    }
  }
}

// Packets framed in place in the send ring or, at its end, aside; sends
// taken from the ring or, across its end, from a copy: the wire is the
// reference stream of every packet accepted, in order, whatever the ring's
// size and the socket's appetite.
TEST_F(PacketSenderLog, StreamStaysWholeAcrossEveryWrapOfTheSendRing) {
  // This generator gives the same numbers on each platform for a given seed, so a failing trial
  // can be repeated.
  std::mt19937 rng(5);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    CapturingSocket sock;
    // The ring has 40 to 339 bytes and a packet 8 to 77, so in the smallest rings some packets
    // exceed the whole ring and are refused.
    TNewPacketSender sender("Sender", sock.Fn(), 40 + static_cast<int32_t>(rng() % 300), kKey);
    Bytes plain;
    for (int k = 0; k < 200; ++k) {
      Bytes payload(rng() % 70);
      for (auto& b : payload) b = static_cast<uint8_t>(rng());
      // Only accepted packets enter the expected stream; a refused one must leave neither bytes
      // nor a keystream step behind.
      if (sender.PutPacket(k, PACKET_CLIENTDATA, static_cast<int32_t>(payload.size()), payload.data())) {
        const Bytes p = Plain(k, PACKET_CLIENTDATA, payload);
        plain.insert(plain.end(), p.begin(), p.end());
      }
      if (rng() % 3 == 0) {
        // The socket's limit and the count given to Flush vary independently, so a send may end at
        // either of them or when the ring runs empty.
        sock.accept = 1 + static_cast<int32_t>(rng() % 120);
        sender.SetWritable(true);
        sender.Flush(1 + static_cast<int32_t>(rng() % 200));
      }
    }
    sock.accept = 1 << 30;
    // A short write in the loop above may have cleared the flag, and without setting it again the
    // rest would never leave the ring.
    sender.SetWritable(true);
    while (sender.Flush(65535) > 0) {
    }
    ASSERT_EQ(sock.wire, ReferenceRc4(KeyBytes(kKey)).Crypt(plain));
  }
}
