// Cipher plus framing throughput for small and full-size messages, beside a
// plain memcpy of the same bytes. Bytes counted are whole packets (header and
// payload) per iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "net/net_message.h"
#include "net/packet_cipher.h"
#include "net/packet_framing.h"

namespace {

constexpr uint32_t kKey = 0x5A17C0DE;

// `packets` data packets of `payload` bytes each as the server's
// enciphered stream; with `lengthWord` each payload starts with the length
// word of the body after it, as the connection reads a data packet.
std::vector<uint8_t> ServerStream(int32_t payload, int packets, bool lengthWord) {
  std::vector<uint8_t> stream;
  std::vector<uint8_t> body(static_cast<size_t>(payload), 0x5A);
  if (lengthWord) {
    body[0] = static_cast<uint8_t>((payload - 2) & 0xFF);
    body[1] = static_cast<uint8_t>((payload - 2) >> 8);
  }
  TNewPacketSender sender("Bench", [&stream](const uint8_t* d, int32_t n) {
    stream.insert(stream.end(), d, d + n);
    return n;
  }, 1 << 24, kKey);
  sender.SetWritable(true);
  for (int k = 0; k < packets; ++k) {
    sender.PutPacket(k, PACKET_SERVERDATA, payload, body.data());
    while (sender.Flush(65535) > 0) {
    }
  }
  return stream;
}

// Hands out the packets of a server stream one by one to a receiver; at the
// stream's end a fresh receiver starts it again (outside the timing).
class StreamFeed {
 public:
  StreamFeed(int32_t payload, int packets, bool lengthWord)
      : stream_(ServerStream(payload, packets, lengthWord)),
        packetSize_(static_cast<size_t>(payload + kPacketHeaderSize)),
        packets_(packets) {}
  // The receiver for the next packet, whose bytes Wire() then gives.
  TNewPacketReceiver* Next(benchmark::State& state) {
    if (!receiver_ || next_ == packets_) {
      state.PauseTiming();
      receiver_ = std::make_unique<TNewPacketReceiver>("Bench", 1 << 20, kKey);
      next_ = 0;
      state.ResumeTiming();
    }
    wire_ = stream_.data() + static_cast<size_t>(next_++) * packetSize_;
    return receiver_.get();
  }
  const uint8_t* Wire() const { return wire_; }

 private:
  std::vector<uint8_t> stream_;
  size_t packetSize_;
  int packets_;
  int next_ = 0;
  std::unique_ptr<TNewPacketReceiver> receiver_;
  const uint8_t* wire_ = nullptr;
};

void BM_Memcpy(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0)) + kPacketHeaderSize;
  std::vector<uint8_t> src(n, 0x5A), dst(n);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), n);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_Cipher(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0)) + kPacketHeaderSize;
  std::vector<uint8_t> buf(n, 0x5A);
  TPacketCipher c(kKey);
  for (auto _ : state) {
    c.Apply(buf.data(), n);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

// The bare cipher over the receiver's own input: each packet of the long
// stream copied out (the socket's copy) and deciphered in place, nothing
// framed. What the receiver costs beyond this is the framing's share.
void BM_CipherOnStream(benchmark::State& state) {
  const auto payload = static_cast<int32_t>(state.range(0));
  const int32_t packetSize = payload + kPacketHeaderSize;
  constexpr int kPackets = 2048;
  const std::vector<uint8_t> stream = ServerStream(payload, kPackets, false);
  std::vector<uint8_t> scratch(static_cast<size_t>(packetSize));
  auto cipher = std::make_unique<TPacketCipher>(kKey);
  int next = 0;
  for (auto _ : state) {
    if (next == kPackets) {
      state.PauseTiming();
      cipher = std::make_unique<TPacketCipher>(kKey);
      next = 0;
      state.ResumeTiming();
    }
    std::memcpy(scratch.data(), stream.data() + static_cast<size_t>(next++) * static_cast<size_t>(packetSize),
                static_cast<size_t>(packetSize));
    cipher->Apply(scratch.data(), static_cast<size_t>(packetSize));
    benchmark::DoNotOptimize(scratch.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packetSize));
}

// PutPacket (frame + encipher + ring) and Flush to a socket that takes all.
void BM_SenderPutFlush(benchmark::State& state) {
  const auto payload = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> body(static_cast<size_t>(payload), 0x5A);
  TNewPacketSender sender("Bench", [](const uint8_t* d, int32_t n) {
    benchmark::DoNotOptimize(d);
    return n;
  }, 1 << 20, kKey);
  sender.SetWritable(true);
  for (auto _ : state) {
    sender.PutPacket(1, PACKET_CLIENTDATA, payload, body.data());
    sender.Flush(65535);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (payload + kPacketHeaderSize)));
}

// Receiving alone: decipher into the ring, cut, take the packet, over one
// long enciphered stream made in advance (a fresh receiver restarts it);
// `take` takes the packet out.
template <typename Take>
void ReceiverPutCut(benchmark::State& state, Take take) {
  const auto payload = static_cast<int32_t>(state.range(0));
  const int32_t packetSize = payload + kPacketHeaderSize;
  constexpr int kPackets = 2048;
  StreamFeed feed(payload, kPackets, false);
  std::vector<uint8_t> scratch(static_cast<size_t>(packetSize)), packet(65535);
  for (auto _ : state) {
    TNewPacketReceiver* receiver = feed.Next(state);
    std::memcpy(scratch.data(), feed.Wire(), static_cast<size_t>(packetSize));
    receiver->PutData(scratch.data(), packetSize);
    receiver->CutPackets();
    take(*receiver, packet.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packetSize));
}

// The packet copied out (GetPacket).
void BM_ReceiverPutCutGet(benchmark::State& state) {
  ReceiverPutCut(state, [](TNewPacketReceiver& r, uint8_t* packet) {
    r.GetPacket(packet);
    benchmark::DoNotOptimize(packet);
  });
}

// The packet read where it lies in the ring (FrontPacket; the buffer is
// used only at a wrap) instead of copied out, as a reader that needs no copy
// of its own takes it.
void BM_ReceiverPutCutView(benchmark::State& state) {
  ReceiverPutCut(state, [](TNewPacketReceiver& r, uint8_t* wrapped) {
    std::span<const uint8_t> packet = r.FrontPacket(wrapped);
    benchmark::DoNotOptimize(packet.data());
    r.DropPacket();
  });
}

// Both halves in one loop: the sender frames, enciphers and flushes a
// packet, the receiver deciphers it into its ring, cuts and takes it.
void BM_SendAndReceive(benchmark::State& state) {
  const auto payload = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> body(static_cast<size_t>(payload), 0x5A);
  std::vector<uint8_t> wire;
  wire.reserve(70000);
  TNewPacketSender sender("Bench", [&wire](const uint8_t* d, int32_t n) {
    wire.assign(d, d + n);
    return n;
  }, 1 << 20, kKey);
  sender.SetWritable(true);
  TNewPacketReceiver receiver("Bench", 1 << 20, kKey);
  std::vector<uint8_t> packet(65535);
  for (auto _ : state) {
    sender.PutPacket(1, PACKET_SERVERDATA, payload, body.data());
    sender.Flush(65535);
    receiver.PutData(wire.data(), static_cast<int32_t>(wire.size()));
    receiver.CutPackets();
    receiver.GetPacket(packet.data());
    benchmark::DoNotOptimize(packet.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (payload + kPacketHeaderSize)));
}

// The floor under BM_SendAndReceive: the same bytes through the two cipher
// states alone, enciphered from the body into the wire buffer, copied out
// (the socket's copy) and deciphered in place, with no framing or rings.
void BM_CipherRoundTrip(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0)) + kPacketHeaderSize;
  std::vector<uint8_t> body(n, 0x5A), wire(n), in(n);
  TPacketCipher send(kKey), receive(kKey);
  for (auto _ : state) {
    send.Apply(body.data(), wire.data(), n);
    std::memcpy(in.data(), wire.data(), n);
    receive.Apply(in.data(), n);
    benchmark::DoNotOptimize(in.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

// The connection's receive path: a socket read straight into the receive
// ring (a copy from a prepared stream stands in for the kernel's), cut, and
// each packet taken into the message the dispatcher reads.
void BM_ReceiveToMessage(benchmark::State& state) {
  const auto payload = static_cast<int32_t>(state.range(0));
  const int32_t packetSize = payload + kPacketHeaderSize;
  constexpr int kPackets = 2048;
  StreamFeed feed(payload, kPackets, true);
  auto msg = std::make_unique<TNetMessage>();
  for (auto _ : state) {
    TNewPacketReceiver* receiver = feed.Next(state);
    const uint8_t* wire = feed.Wire();
    for (int32_t done = 0; done < packetSize;) {
      std::span<uint8_t> room = receiver->ReceiveSpace();
      const int32_t n = std::min(static_cast<int32_t>(room.size()), packetSize - done);
      std::memcpy(room.data(), wire + done, static_cast<size_t>(n));
      receiver->CommitReceived(n);
      done += n;
    }
    receiver->CutPackets();
    TPacketHead head;
    receiver->TakePacket(head, msg->Data, kNetMessageCapacity);
    if (head.BodyWhole()) MsgAssignInPlace(*msg, head.BodyLength);
    benchmark::DoNotOptimize(msg->Data);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packetSize));
}

BENCHMARK(BM_Memcpy)->Arg(64)->Arg(1400);
BENCHMARK(BM_Cipher)->Arg(64)->Arg(1400);
BENCHMARK(BM_CipherOnStream)->Arg(64)->Arg(1400);
BENCHMARK(BM_SenderPutFlush)->Arg(64)->Arg(1400);
BENCHMARK(BM_ReceiverPutCutGet)->Arg(64)->Arg(1400);
BENCHMARK(BM_ReceiverPutCutView)->Arg(64)->Arg(1400);
BENCHMARK(BM_SendAndReceive)->Arg(64)->Arg(1400);
BENCHMARK(BM_CipherRoundTrip)->Arg(64)->Arg(1400);
BENCHMARK(BM_ReceiveToMessage)->Arg(64)->Arg(1400);

}  // namespace
