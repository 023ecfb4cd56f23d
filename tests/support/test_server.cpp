/*
 * Runs a scripted server on two loopback ports, with one background thread serving both listeners
 * and their connections. Script methods only record steps; a connection takes the next queued
 * script when it is accepted, and the thread runs its steps in order. Incoming bytes are
 * deciphered, framed and stored as messages, which script steps and responders then read through
 * cursors of their own. Outgoing bytes are enciphered when queued and written later, in chunks.
 * Tests read the outcome through accessors that share a mutex with the thread.
 */
#include "tests/support/test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

#include "build_settings.h"
#include "net/packet_cipher.h"

namespace test_server {

// ---- message and packet building -----------------------------------------

namespace {
void PutLe(std::string& s, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// The caller makes sure that at + bytes lies within s. Going through uint8_t keeps bytes of 0x80
// and above from being sign-extended into the higher bits.
uint32_t GetLe(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t(static_cast<uint8_t>(s[at + i])) << (8 * i);
  return v;
}
using SteadyClock = std::chrono::steady_clock;
// Uses the steady clock, so changing the system time does not shift script deadlines.
uint32_t ElapsedMs(SteadyClock::time_point since) {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - since).count());
}
}  // namespace

Body& Body::Byte(uint8_t v) { PutLe(bytes_, v, 1); return *this; }
Body& Body::Word(uint16_t v) { PutLe(bytes_, v, 2); return *this; }
Body& Body::Int(int32_t v) { PutLe(bytes_, static_cast<uint32_t>(v), 4); return *this; }
Body& Body::Str(const std::string& text) {
  // The length prefix is one byte, so the text is cut to 255 bytes to keep prefix and content in
  // agreement.
  size_t n = text.size() > 255 ? 255 : text.size();
  PutLe(bytes_, n, 1);
  bytes_.append(text, 0, n);
  return *this;
}
Body& Body::WordStr(const std::string& text) {
  size_t n = text.size() > 65535 ? 65535 : text.size();
  PutLe(bytes_, n, 2);
  bytes_.append(text, 0, n);
  return *this;
}
// Writes a field of fixed width: a length byte, the text, then zeros up to the capacity. With
// capacity 14, "abc" becomes 3, the three letters and 11 zeros, 15 bytes in all. Text beyond the
// capacity is cut, so fields after it keep their offsets.
Body& Body::ShortStr(const std::string& text, size_t capacity) {
  const size_t n = std::min({text.size(), capacity, size_t{255}});
  PutLe(bytes_, n, 1);
  bytes_.append(text, 0, n);
  bytes_.append(capacity - n, '\0');
  return *this;
}
Body& Body::Raw(const std::string& bytes) { bytes_ += bytes; return *this; }

// The header takes 8 bytes: size at offset 0, sequence at 2, kind at 6 and flag at 7. The size is
// written as given and not checked against the payload, which lets the fault steps announce a
// wrong one.
std::string RawPacket(uint16_t size, int32_t seq, uint8_t kind, uint8_t flag,
                      const std::string& payload) {
  std::string p;
  p.reserve(8 + payload.size());
  PutLe(p, size, 2);
  PutLe(p, static_cast<uint32_t>(seq), 4);
  PutLe(p, kind, 1);
  PutLe(p, flag, 1);
  p += payload;
  return p;
}

std::string DataPacket(const std::string& body, int32_t seq, uint8_t kind) {
  std::string payload;
  PutLe(payload, body.size(), 2);
  payload += body;
  // The size counts the 8-byte header and the 2-byte length word as well as the body, so a 5-byte
  // body gives size 15 and length 5. The body must not exceed 65525 bytes for the size to fit its
  // field.
  return RawPacket(static_cast<uint16_t>(body.size() + 10), seq, kind, 0, payload);
}

// ---- the server side of one connection -----------------------------------

class Connection;

// One script entry. The server thread calls run again on each turn while it returns kWait; kDone
// moves on to the next step, and kFail ends the script with the text left in why.
struct Script::Step {
  enum class Result { kDone, kWait, kFail };
  std::function<Result(Connection&, std::string& why)> run;
};

// The server side of one client connection.
class Connection {
 public:
  // Both directions start from the same key but have cipher objects of their own, so traffic one
  // way leaves the other way's cipher untouched.
  Connection(int fd, int index, Port port, uint32_t key)
      : fd(fd), index(index), port(port), rx(key), tx(key) {}

  // Sends one data packet with the next server sequence (1, 2, ...).
  void SendBody(const std::string& body, Chunks chunks, uint8_t kind) {
    int32_t seq = NextSequence();
    SendPlain(DataPacket(body, seq, kind), chunks);
  }
  // Enciphers and sends plain bytes as they are (fault injection).
  void SendPlain(const std::string& plain, Chunks chunks) {
    // Nothing is queued once the socket is closed, so steps that run after the client has gone
    // still finish without effect.
    if (plain.empty() || fd < 0) return;
    Segment seg;
    seg.bytes = plain;
    // Enciphering happens here, in queue order, which is also the order Write sends in. Cutting
    // the bytes into chunks later therefore does not affect the cipher.
    tx.Apply(reinterpret_cast<uint8_t*>(seg.bytes.data()), seg.bytes.size());
    seg.chunks = chunks;
    // Each segment has its own generator, so a given seed cuts the same bytes at the same places
    // whatever else is sent.
    seg.rng.seed(chunks.seed);
    out.push_back(std::move(seg));
  }
  int32_t NextSequence() {  // the sequence SendBody uses next, taken
    // The number taken here is also the upper limit Parse accepts for the sequence a client
    // echoes. Packets built with a literal 0 do not pass through here and leave that limit alone.
    lastSentSeq = nextSeq++;
    return lastSentSeq;
  }

  struct Segment {
    std::string bytes;
    size_t pos = 0;
    Chunks chunks;
    std::mt19937 rng;
    size_t chunkLeft = 0;
  };

  int fd;
  int index;
  Port port;
  TPacketCipher rx, tx;  // the one piece shared with the client
  std::string inbuf;  // deciphered bytes not yet framed
  std::deque<Segment> out;
  bool reading = true;
  bool clientClosed = false;
  bool closing = false;  // close once `out` is written
  bool quietOnClientClose = false;
  PingMode pingMode = PingMode::kEcho;
  int pingsAnswered = 0;
  int32_t nextSeq = 1;
  int32_t lastSentSeq = 0;
  int32_t lastEchoSeq = 0;
  std::vector<ClientMessage> messages;

  struct Responder {
    std::vector<uint8_t> ids;
    std::function<std::vector<std::string>(const std::string&)> answer;
    size_t cursor;  // the next message it looks at
  };
  std::vector<Responder> responders;

  struct Periodic {
    uint32_t periodMs;
    int rounds;  // 0: no bound
    std::function<std::vector<std::string>(int)> make;
    SteadyClock::time_point next;
    int done = 0;
  };
  std::vector<Periodic> periodics;

  // Probes sent and not yet answered (n, v), oldest first.
  std::deque<std::pair<int32_t, int32_t>> netStateProbes;
  int netStateAnswers = 0;
  std::function<void(const std::string&)> fail;

  // Answers what arrived since the last call, and sends what is due.
  void Serve() {
    const SteadyClock::time_point now = SteadyClock::now();
    for (Periodic& p : periodics) {
      // Catches up on missed rounds instead of skipping them: with a 10 ms period and a turn that
      // comes 35 ms after the start, rounds 0, 1 and 2 are all sent now. Advancing next by the
      // period rather than from now keeps the schedule from drifting.
      while ((p.rounds == 0 || p.done < p.rounds) && now >= p.next) {
        for (const std::string& body : p.make(p.done)) SendBody(body, Chunks::Whole(), kKindServerData);
        ++p.done;
        p.next += std::chrono::milliseconds(p.periodMs);
      }
    }
    for (Responder& r : responders) {
      // Each responder has its own cursor, so one message can be answered by several responders
      // and still be taken by an Expect step.
      while (r.cursor < messages.size()) {
        const ClientMessage m = messages[r.cursor++];
        if (std::find(r.ids.begin(), r.ids.end(), m.Id()) == r.ids.end()) continue;
        for (const std::string& body : r.answer(m.body)) SendBody(body, Chunks::Whole(), kKindServerData);
      }
    }
  }

  std::vector<std::shared_ptr<Script::Step>> steps;
  size_t step = 0;
  bool stepStarted = false;
  SteadyClock::time_point stepStart;
  // The first message that Expect has not looked at yet; it only moves forward.
  size_t expectCursor = 0;
  // Stays true for a connection that got no script, so such a connection does not hold up
  // ScriptsDone.
  bool scriptFinished = true;
};

// ---- script steps ----------------------------------------------------------

using Result = Script::Step::Result;

namespace {
std::shared_ptr<Script::Step> MakeStep(std::function<Result(Connection&, std::string&)> fn) {
  auto s = std::make_shared<Script::Step>();
  s->run = std::move(fn);
  return s;
}
}  // namespace

// Searches for the id from the connection's cursor onwards and consumes the messages it passes
// over. After messages 5 and 9, Expect(9) uses up both, so a later Expect(5) needs a new message
// 5. The first message with the right id decides: if pred rejects it, the step fails without
// looking further.
Script& Script::Expect(uint8_t id, std::function<bool(const std::string&)> pred,
                       uint32_t deadlineMs) {
  steps.push_back(MakeStep([id, pred, deadlineMs](Connection& c, std::string& why) {
    while (c.expectCursor < c.messages.size()) {
      const ClientMessage& m = c.messages[c.expectCursor++];
      if (m.Id() != id) continue;
      if (pred && !pred(m.body)) {
        why = "message id " + std::to_string(id) + " did not match";
        return Result::kFail;
      }
      return Result::kDone;
    }
    // Checked only after the stored messages are used up, so a message that arrived before the
    // connection closed still counts. On a closed socket nothing more can come, and the step fails
    // without waiting for the deadline.
    if (ElapsedMs(c.stepStart) > deadlineMs || c.fd < 0) {
      why = "message id " + std::to_string(id) + " not received within " +
            std::to_string(deadlineMs) + " ms";
      return Result::kFail;
    }
    return Result::kWait;
  }));
  return *this;
}

// Takes effect when the script reaches it: from then on, a step that fails after the client has
// closed the connection ends the script without recording a failure.
Script& Script::QuietOnClientClose() {
  steps.push_back(MakeStep([](Connection& c, std::string&) {
    c.quietOnClientClose = true;
    return Result::kDone;
  }));
  return *this;
}

Script& Script::Send(const std::string& body, Chunks chunks) {
  steps.push_back(MakeStep([body, chunks](Connection& c, std::string&) {
    c.SendBody(body, chunks, kKindServerData);
    return Result::kDone;
  }));
  return *this;
}

Script& Script::SendMany(std::vector<std::string> bodies, Chunks chunks) {
  // Held by a shared pointer so that copies of the step's function share one list of bodies.
  auto shared = std::make_shared<std::vector<std::string>>(std::move(bodies));
  steps.push_back(MakeStep([shared, chunks](Connection& c, std::string&) {
    std::string plain;
    // All packets go into one segment, so a chunk may end inside one packet or span the border
    // between two. SendBody would instead start a new chunk at each packet.
    for (const std::string& b : *shared) plain += DataPacket(b, c.NextSequence());
    c.SendPlain(plain, chunks);
    return Result::kDone;
  }));
  return *this;
}

Script& Script::SendBadSize(const std::string& body) {
  steps.push_back(MakeStep([body](Connection& c, std::string&) {
    std::string p = DataPacket(body, c.NextSequence());
    // The size field covers one byte more than the length says; the extra
    // byte travels too, so the stream stays in step.
    uint16_t size = static_cast<uint16_t>(body.size() + 11);
    p[0] = static_cast<char>(size & 0xFF);
    p[1] = static_cast<char>(size >> 8);
    p.push_back('\0');
    c.SendPlain(p, Chunks::Whole());
    return Result::kDone;
  }));
  return *this;
}

Script& Script::SendUnknownKind(uint8_t kind) {
  steps.push_back(MakeStep([kind](Connection& c, std::string&) {
    // Size 12 is the 8-byte header plus the four payload bytes, so the packet is well formed apart
    // from its kind.
    c.SendPlain(RawPacket(12, 0, kind, 0, std::string(4, '\x55')), Chunks::Whole());
    return Result::kDone;
  }));
  return *this;
}

// Sends a bare 8-byte header announcing the given size. No payload follows, so with a size above 8
// the receiver is left waiting for the rest, or takes it from whatever is sent next.
Script& Script::SendSize(uint16_t size) {
  steps.push_back(MakeStep([size](Connection& c, std::string&) {
    std::string p = RawPacket(size, 0, kKindServerData, 0, "");
    c.SendPlain(p, Chunks::Whole());
    return Result::kDone;
  }));
  return *this;
}

// A 4-byte body makes a 14-byte packet, of which 7 bytes are sent. Setting closing rather than
// closing here lets the loop write those bytes first.
Script& Script::SendHalfThenClose(const std::string& body) {
  steps.push_back(MakeStep([body](Connection& c, std::string&) {
    std::string p = DataPacket(body, c.NextSequence());
    c.SendPlain(p.substr(0, p.size() / 2), Chunks::Whole());
    c.closing = true;
    return Result::kDone;
  }));
  return *this;
}

Script& Script::SendRandom(size_t count, uint32_t seed, Chunks chunks) {
  steps.push_back(MakeStep([count, seed, chunks](Connection& c, std::string&) {
    std::minstd_rand r(seed ? seed : 1);
    std::string bytes(count, '\0');
    // The bytes come from the seed alone, so a run can be repeated. They are enciphered like other
    // traffic, and the client sees exactly these values after deciphering.
    for (char& b : bytes) b = static_cast<char>(r() >> 7);
    c.SendPlain(bytes, chunks);
    return Result::kDone;
  }));
  return *this;
}

Script& Script::StopReading() {
  steps.push_back(MakeStep([](Connection& c, std::string&) {
    // The loop then neither polls for input nor calls Read, so client data piles up in the socket
    // buffers. While reading is off, a close by the client is noticed only if a write fails.
    c.reading = false;
    return Result::kDone;
  }));
  return *this;
}

Script& Script::ResumeReading() {
  steps.push_back(MakeStep([](Connection& c, std::string&) {
    c.reading = true;
    return Result::kDone;
  }));
  return *this;
}

// The condition runs on the server thread with the server's mutex held. The mutex is recursive, so
// the condition may call the TestServer accessors. It is tested before the deadline, so one that
// holds on a late turn still passes.
Script& Script::WaitUntil(std::function<bool()> cond, uint32_t deadlineMs) {
  steps.push_back(MakeStep([cond, deadlineMs](Connection& c, std::string& why) {
    if (cond()) return Result::kDone;
    if (ElapsedMs(c.stepStart) > deadlineMs) {
      why = "condition not met within " + std::to_string(deadlineMs) + " ms";
      return Result::kFail;
    }
    return Result::kWait;
  }));
  return *this;
}

// Counts from the first run of this step, not from when the script was built. Responders, periodic
// sends and other connections go on meanwhile.
Script& Script::Pause(uint32_t ms) {
  steps.push_back(MakeStep([ms](Connection& c, std::string&) {
    return ElapsedMs(c.stepStart) >= ms ? Result::kDone : Result::kWait;
  }));
  return *this;
}

// Answers only messages that arrive after this step runs, because the cursor starts at the current
// message count. The responder stays active after the script ends, for as long as the connection
// is open.
Script& Script::Respond(std::vector<uint8_t> ids,
                        std::function<std::vector<std::string>(const std::string&)> answer) {
  steps.push_back(MakeStep([ids, answer](Connection& c, std::string&) {
    c.responders.push_back({ids, answer, c.messages.size()});
    return Result::kDone;
  }));
  return *this;
}

Script& Script::Every(uint32_t periodMs, int rounds, std::function<std::vector<std::string>(int)> make) {
  steps.push_back(MakeStep([periodMs, rounds, make](Connection& c, std::string&) {
    // A period of 0 becomes 1 ms: Serve moves the due time on by the period, and with 0 and no
    // bound on rounds its loop would not end. The first round is due one full period from now.
    const uint32_t period = periodMs ? periodMs : 1;
    c.periodics.push_back({period, rounds, make, SteadyClock::now() + std::chrono::milliseconds(period)});
    return Result::kDone;
  }));
  return *this;
}

Script& Script::NetStateProbe(uint32_t periodMs, int rounds) {
  steps.push_back(MakeStep([periodMs, rounds](Connection& c, std::string&) {
    const uint32_t period = periodMs ? periodMs : 1;
    // Each probe has its own count and value, so an answer to the wrong
    // probe shows.
    c.periodics.push_back({period, rounds,
                           [&c](int round) {
                             // Round 0 sends 7 and 99, round 1 sends 9 and 100. Stepping n by two
                             // keeps the expected answer n + 1 different from every n sent.
                             const int32_t n = 7 + 2 * round, v = 99 + round;
                             // Recorded before the body is sent, so the answer is matched against
                             // the oldest open probe. The captured connection reference stays
                             // valid because the connection itself owns this function.
                             c.netStateProbes.emplace_back(n, v);
                             return std::vector<std::string>{Body(kSmNetState).Int(n).Int(v)};
                           },
                           SteadyClock::now() + std::chrono::milliseconds(period)});
    c.responders.push_back({{kCmNetState},
                            [&c](const std::string& body) {
                              if (c.netStateProbes.empty()) {
                                c.fail("CM_NETSTATE without a probe");
                                return std::vector<std::string>{};
                              }
                              const auto [n, v] = c.netStateProbes.front();
                              c.netStateProbes.pop_front();
                              // An answer holds the id and three 4-byte numbers, 13 bytes in all.
                              // For probe 7 and 99 the first two must be 8 and 99; the third is
                              // not compared. The addition is done unsigned, where wrapping is
                              // well defined.
                              if (body.size() != 13 || int32_t(GetLe(body, 1, 4)) != int32_t(uint32_t(n) + 1) ||
                                  int32_t(GetLe(body, 5, 4)) != v) {
                                c.fail("CM_NETSTATE does not answer probe " + std::to_string(n));
                              } else {
                                ++c.netStateAnswers;
                              }
                              return std::vector<std::string>{};
                            },
                            c.messages.size()});
    return Result::kDone;
  }));
  return *this;
}

// Only marks the connection. The loop closes the socket once the queue is empty, so everything
// queued before this step is still written.
Script& Script::Close() {
  steps.push_back(MakeStep([](Connection& c, std::string&) {
    c.closing = true;
    return Result::kDone;
  }));
  return *this;
}

// Applies to pings handled after this step; replies already queued keep the earlier mode.
Script& Script::Ping(PingMode mode) {
  steps.push_back(MakeStep([mode](Connection& c, std::string&) {
    c.pingMode = mode;
    return Result::kDone;
  }));
  return *this;
}

// ---- the server ------------------------------------------------------------

TestServer::Options::Options() : cipherKey(build_settings::kCipherKey) {}

// State shared by the server thread and the test's thread. The mutex guards the queued scripts,
// the connections and the failures. In the two-element arrays index 0 is the balance port and
// index 1 the gate port.
struct TestServer::Impl {
  Options options;
  int listenFd[2] = {-1, -1};
  uint16_t boundPort[2] = {0, 0};
  int wakeFd = -1;
  std::thread thread;
  std::atomic<bool> stop{false};
  mutable std::recursive_mutex mutex;
  std::deque<Script> queued[2];
  std::vector<std::unique_ptr<Connection>> conns;
  std::vector<std::string> failures;

  void Fail(const Connection& c, const std::string& why) {
    failures.push_back("connection " + std::to_string(c.index) + ": " + why);
    if (options.verbose) std::printf("test_server: connection %d: %s\n", c.index, why.c_str());
  }

  // Opens a listener reachable only from this machine. On failure fd is -1 again, so Stop has
  // nothing left to close.
  bool Listen(uint16_t port, int& fd, uint16_t& bound) {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (options.receiveBuffer > 0)  // inherited by accepted sockets
      setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &options.receiveBuffer, sizeof options.receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
      ::close(fd);
      fd = -1;
      return false;
    }
    socklen_t len = sizeof a;
    // With port 0 the kernel picks a free port, so the real number has to be read back.
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    bound = ntohs(a.sin_port);
    return true;
  }

  // Keeps the connection object with its messages and counters, so tests can still inspect it. It
  // does not set clientClosed; callers do that when the client's side ended the connection.
  void CloseConn(Connection& c) {
    if (c.fd >= 0) {
      ::close(c.fd);
      c.fd = -1;
    }
    c.out.clear();
  }

  void Accept(int which) {
    for (;;) {
      int fd = ::accept4(listenFd[which], nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      // The listener does not block, so the loop takes the waiting connections until accept4 has
      // no more to give.
      if (fd < 0) return;
      int one = 1;
      // Turns off the delay TCP adds to gather small writes, which would otherwise merge the small
      // chunks a script asks for.
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      // The index is the position in conns, counted over both ports. Connections are not removed
      // before the server is destroyed, so the index stays valid for the accessors.
      auto c = std::make_unique<Connection>(fd, static_cast<int>(conns.size()),
                                            which == 0 ? Port::kBalance : Port::kGate,
                                            options.cipherKey);
      Connection* conn = c.get();
      // The raw pointer stays good when conns grows, since the vector moves only the owning
      // pointers and not the connections.
      c->fail = [this, conn](const std::string& why) { Fail(*conn, why); };
      // Scripts are handed out in queue order, one per connection on that port. Without one the
      // connection still answers pings and records messages.
      if (!queued[which].empty()) {
        c->steps = std::move(queued[which].front().steps);
        queued[which].pop_front();
        c->scriptFinished = c->steps.empty();
      }
      if (options.verbose)
        std::printf("test_server: connection %d on the %s port\n", c->index,
                    which == 0 ? "balance" : "gate");
      conns.push_back(std::move(c));
    }
  }

  // Frames and checks what the client sent.
  void Parse(Connection& c) {
    while (c.inbuf.size() >= 2 && c.fd >= 0) {
      uint32_t size = GetLe(c.inbuf, 0, 2);
      // With a size below the header's there is no telling where the next packet starts, so the
      // connection is dropped instead of skipping ahead.
      if (size < 8) {
        Fail(c, "client packet size " + std::to_string(size) + " is shorter than a header");
        CloseConn(c);
        return;
      }
      // The packet is not complete yet; its bytes stay in inbuf until a later read adds the rest.
      if (c.inbuf.size() < size) return;
      int32_t seq = static_cast<int32_t>(GetLe(c.inbuf, 2, 4));
      uint8_t kind = static_cast<uint8_t>(c.inbuf[6]);
      uint8_t flag = static_cast<uint8_t>(c.inbuf[7]);
      std::string payload = c.inbuf.substr(8, size - 8);
      // Removed before the checks below, so a packet rejected there does not upset the framing of
      // the next one.
      c.inbuf.erase(0, size);
      if (flag != 0) Fail(c, "client packet flag " + std::to_string(flag));
      if (kind == kKindPing) {
        if (size != 8) Fail(c, "ping packet size " + std::to_string(size));
        int32_t echo = c.pingMode == PingMode::kWrongSequence ? seq + 1000 : seq;
        // A ping reply repeats the client's own sequence and takes none from NextSequence, so the
        // numbering of data packets is not disturbed.
        c.SendPlain(RawPacket(8, echo, kKindPing, 0, ""), Chunks::Whole());
        ++c.pingsAnswered;
      } else if (kind == kKindClientData) {
        // A 4-byte body must come as size 14 with length 4. The test for 10 comes first because a
        // shorter payload has no full length word to read.
        if (size < 10 || GetLe(payload, 0, 2) + 10 != size) {
          Fail(c, "client data packet size " + std::to_string(size) + " does not match its length");
          continue;
        }
        // Before this connection's first data packet the client may still
        // carry the sequence of an earlier connection.
        if (c.lastSentSeq != 0 && seq != 0 && (seq < c.lastEchoSeq || seq > c.lastSentSeq)) {
          Fail(c, "client echoed sequence " + std::to_string(seq) + " outside " +
                      std::to_string(c.lastEchoSeq) + ".." + std::to_string(c.lastSentSeq));
        }
        // A stale sequence of an earlier connection sets no lower bound.
        if (c.lastSentSeq != 0 && seq > c.lastEchoSeq) c.lastEchoSeq = seq;
        ClientMessage m;
        m.seq = seq;
        m.body = payload.substr(2);
        if (options.verbose)
          std::printf("test_server: connection %d: message id %u, %zu bytes\n", c.index, m.Id(),
                      m.body.size());
        c.messages.push_back(std::move(m));
      } else {
        Fail(c, "client packet of kind " + std::to_string(kind));
      }
    }
  }

  void Read(Connection& c) {
    char buf[65536];
    // At most 16 reads a turn, so one busy client cannot keep the thread from the others. Parse
    // may close the socket, hence the test of fd on each round.
    for (int i = 0; i < 16 && c.fd >= 0; ++i) {
      ssize_t n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) {
        // Deciphers exactly what arrived, in order, before framing, since packet borders need not
        // match the borders of the reads.
        c.rx.Apply(reinterpret_cast<uint8_t*>(buf), static_cast<size_t>(n));
        c.inbuf.append(buf, static_cast<size_t>(n));
        Parse(c);
        continue;
      }
      // Zero means the client has closed its side. An error other than "no data now" or an
      // interrupted call is treated as a close too.
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        c.clientClosed = true;
        CloseConn(c);
      }
      return;
    }
  }

  void Write(Connection& c) {
    // A bounded number of writes per turn, so small chunks reach the client
    // as separate arrivals rather than one burst.
    int writes = 0;
    while (!c.out.empty() && c.fd >= 0 && writes < 256) {
      Connection::Segment& s = c.out.front();
      // A new chunk is chosen only when the last one is fully sent, so a partial send goes on with
      // the same chunk next turn.
      if (s.chunkLeft == 0) {
        size_t left = s.bytes.size() - s.pos;
        size_t n = left;
        // A size of 0 sends all that is left. With size 3 and seed 0, 8 bytes go out as 3, 3 and
        // 2; with another seed each chunk is drawn from 1 up to the size.
        if (s.chunks.size > 0) {
          n = static_cast<size_t>(s.chunks.size);
          if (s.chunks.seed != 0)
            n = 1 + std::uniform_int_distribution<size_t>(0, n - 1)(s.rng);
        }
        s.chunkLeft = n < left ? n : left;
      }
      // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
      // SIGPIPE, which would by default end the test process.
      ssize_t n = ::send(c.fd, s.bytes.data() + s.pos, s.chunkLeft, MSG_NOSIGNAL | MSG_DONTWAIT);
      ++writes;
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
        c.clientClosed = true;
        CloseConn(c);
        return;
      }
      s.pos += static_cast<size_t>(n);
      s.chunkLeft -= static_cast<size_t>(n);
      // Popping destroys the segment that s refers to, so s must not be used afterwards; the chunk
      // test sits in the else branch for that reason.
      if (s.pos == s.bytes.size()) c.out.pop_front();
      else if (s.chunkLeft > 0) return;  // the kernel is full for now
    }
  }

  void RunScript(Connection& c) {
    // Runs steps back to back until one has to wait, so a row of sends is queued in a single turn.
    while (c.step < c.steps.size()) {
      if (!c.stepStarted) {
        c.stepStarted = true;
        // Set once per step and not on each retry; deadlines and pauses are measured from it.
        c.stepStart = SteadyClock::now();
      }
      std::string why;
      Result r = c.steps[c.step]->run(c, why);
      if (r == Result::kWait) return;
      c.stepStarted = false;
      if (r == Result::kFail) {
        if (!(c.quietOnClientClose && c.clientClosed)) Fail(c, why);
        // A failure skips the remaining steps, and the script still counts as finished.
        c.step = c.steps.size();
        break;
      }
      ++c.step;
    }
    c.scriptFinished = true;
  }

  void Loop() {
    std::vector<pollfd> fds;
    std::vector<Connection*> polled;
    while (!stop.load()) {
      fds.clear();
      polled.clear();
      fds.push_back({wakeFd, POLLIN, 0});
      // The listeners take slots 1 and 2, so the connection at polled[i] has its events in fds[3 +
      // i]. The two lists must be filled together.
      for (int i = 0; i < 2; ++i) fds.push_back({listenFd[i], POLLIN, 0});
      {
        // The lock is dropped before poll, so accessors and Queue on other threads do not wait
        // while the loop sleeps.
        std::lock_guard<std::recursive_mutex> lock(mutex);
        for (auto& c : conns) {
          if (c->fd < 0) continue;
          short ev = 0;
          if (c->reading) ev |= POLLIN;
          if (!c->out.empty()) ev |= POLLOUT;
          fds.push_back({c->fd, ev, 0});
          polled.push_back(c.get());
        }
      }
      ::poll(fds.data(), fds.size(), 2);
      // The 2 ms limit on poll gives scripts, pauses and periodic sends a regular turn even when
      // no socket has news.
      std::lock_guard<std::recursive_mutex> lock(mutex);
      if (fds[0].revents & POLLIN) {
        uint64_t v;
        (void)!::read(wakeFd, &v, sizeof v);
      }
      for (int i = 0; i < 2; ++i)
        if (fds[1 + i].revents & POLLIN) Accept(i);
      for (size_t i = 0; i < polled.size(); ++i) {
        Connection& c = *polled[i];
        short re = fds[3 + i].revents;
        // The fd is tested again before each use because an earlier call in the same turn may have
        // closed it.
        if (c.fd >= 0 && (re & POLLOUT)) Write(c);
        if (c.fd >= 0 && c.reading && (re & (POLLIN | POLLHUP | POLLERR))) Read(c);
      }
      for (auto& c : conns) {
        // Scripts run on closed connections too, so a waiting Expect can still take stored
        // messages or fail. They run before Serve and Write, so what a step queues can leave in
        // the same turn, and closing comes last, once the queue is empty.
        if (!c->scriptFinished) RunScript(*c);
        if (c->fd >= 0) c->Serve();
        if (c->fd >= 0 && !c->out.empty()) Write(*c);
        if (c->fd >= 0 && c->closing && c->out.empty()) CloseConn(*c);
      }
    }
  }
};

TestServer::TestServer() : TestServer(Options()) {}
TestServer::TestServer(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
}
TestServer::~TestServer() { Stop(); }

// Both ports are bound before this returns, so clients can connect at once. If the second listener
// fails, the first is closed and no thread is started.
bool TestServer::Start() {
  Impl& s = *impl_;
  if (!s.Listen(s.options.balancePort, s.listenFd[0], s.boundPort[0])) return false;
  if (!s.Listen(s.options.gatePort, s.listenFd[1], s.boundPort[1])) {
    ::close(s.listenFd[0]);
    s.listenFd[0] = -1;
    return false;
  }
  s.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  s.stop = false;
  s.thread = std::thread([&s] { s.Loop(); });
  return true;
}

void TestServer::Stop() {
  Impl& s = *impl_;
  if (s.thread.joinable()) {
    // The flag is set before the wake-up write, so the thread leaves poll and sees it at once.
    // Descriptors are closed only after the join, when the thread no longer uses them. A second
    // call finds nothing to join or close, so the destructor may follow an explicit Stop.
    s.stop = true;
    uint64_t one = 1;
    (void)!::write(s.wakeFd, &one, sizeof one);
    s.thread.join();
  }
  for (auto& c : s.conns) s.CloseConn(*c);
  for (int& fd : s.listenFd)
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  if (s.wakeFd >= 0) {
    ::close(s.wakeFd);
    s.wakeFd = -1;
  }
}

// The port numbers are written by Start before the thread exists, and the thread does not change
// them, so no lock is taken.
uint16_t TestServer::BalancePort() const { return impl_->boundPort[0]; }
uint16_t TestServer::GatePort() const { return impl_->boundPort[1]; }

// A script is matched to a connection when that is accepted; one queued afterwards goes to the
// next connection on the port.
void TestServer::Queue(Port port, Script script) {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  impl_->queued[port == Port::kBalance ? 0 : 1].push_back(std::move(script));
}

int TestServer::Connections() const {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  return static_cast<int>(impl_->conns.size());
}

// A script still waiting for its connection counts as not done. Failed scripts do count as done,
// so a test should look at Failures as well.
bool TestServer::ScriptsDone() const {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  if (!impl_->queued[0].empty() || !impl_->queued[1].empty()) return false;
  for (auto& c : impl_->conns)
    if (!c->scriptFinished) return false;
  return true;
}

int TestServer::QueuedScripts(Port port) const {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  return static_cast<int>(impl_->queued[port == Port::kBalance ? 0 : 1].size());
}

std::vector<std::string> TestServer::Failures() const {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  return impl_->failures;
}

// Returns a copy made under the lock, so the caller can walk through it while more messages
// arrive. An index with no connection behind it gives an empty list.
std::vector<ClientMessage> TestServer::Received(int connection) const {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  if (connection < 0 || connection >= static_cast<int>(impl_->conns.size())) return {};
  return impl_->conns[connection]->messages;
}

size_t TestServer::ReceivedCount(int connection) const {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  if (connection < 0 || connection >= static_cast<int>(impl_->conns.size())) return 0;
  return impl_->conns[connection]->messages.size();
}

// Tells a close or socket error on the client's side from a close made by a script or by Stop,
// which leave the flag unset.
bool TestServer::ClientClosed(int connection) const {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  if (connection < 0 || connection >= static_cast<int>(impl_->conns.size())) return false;
  return impl_->conns[connection]->clientClosed;
}

int TestServer::NetStateAnswers(int connection) const {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  if (connection < 0 || connection >= static_cast<int>(impl_->conns.size())) return 0;
  return impl_->conns[connection]->netStateAnswers;
}

int TestServer::PingsAnswered(int connection) const {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  if (connection < 0 || connection >= static_cast<int>(impl_->conns.size())) return 0;
  return impl_->conns[connection]->pingsAnswered;
}

}  // namespace test_server
