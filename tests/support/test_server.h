// The loopback game server the network tests and the local trial talk to.
// It is written apart from the client's packet classes on purpose: its own
// framing, its own message building and its own checks of what the client
// sends, so a fault on one side is not mirrored by the other. Only the
// stream cipher is shared.
//
// The server listens on 127.0.0.1 on a balance and a gate port (0 = an
// ephemeral port) and runs on a thread of its own, so a test can drive the
// client's event loop on the main thread. Each accepted connection runs the
// next script queued for its port (or none: it then only answers pings and
// records what arrives). A script is a list of steps run in order; a new
// kind of step is a builder function beside the general ones.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test_server {

// Packet kinds of the wire format.
inline constexpr uint8_t kKindClientData = 7;
inline constexpr uint8_t kKindServerData = 8;
inline constexpr uint8_t kKindServerDataEx = 9;
inline constexpr uint8_t kKindPing = 10;

// A message body: the id byte, then fields appended little-endian.
class Body {
 public:
  explicit Body(uint8_t id) { bytes_.push_back(static_cast<char>(id)); }
  Body& Byte(uint8_t v);
  Body& Word(uint16_t v);
  Body& Int(int32_t v);
  Body& Str(const std::string& text);      // u8 length, then the text
  Body& WordStr(const std::string& text);  // u16 length, then the text
  // A fixed field of 1 + capacity bytes: u8 length, the text, zero padding.
  Body& ShortStr(const std::string& text, size_t capacity);
  Body& Raw(const std::string& bytes);
  const std::string& Bytes() const { return bytes_; }
  operator const std::string&() const { return bytes_; }

 private:
  std::string bytes_;
};

// Plain (not enciphered) packet bytes: [u16 size][i32 seq][kind][flag][payload].
// `size` is written as given, so faulty headers can be built.
std::string RawPacket(uint16_t size, int32_t seq, uint8_t kind, uint8_t flag,
                      const std::string& payload);
// A well-formed server data packet carrying one body.
std::string DataPacket(const std::string& body, int32_t seq, uint8_t kind = kKindServerData);

// How bytes are cut into separate writes.
struct Chunks {
  int size = 0;         // bytes per write; 0 = as few writes as possible
  uint32_t seed = 0;    // non-zero: random sizes 1..size from this seed
  static Chunks Whole() { return {}; }
  static Chunks Fixed(int n) { return {n, 0}; }
  static Chunks Random(int max, uint32_t seed) { return {max, seed ? seed : 1}; }
};

// A client message as the server decoded it.
struct ClientMessage {
  int32_t seq = 0;
  std::string body;  // id byte first
  uint8_t Id() const { return body.empty() ? 0 : static_cast<uint8_t>(body[0]); }
};

enum class PingMode { kEcho, kWrongSequence };

// The net-state probe and its answer.
inline constexpr uint8_t kSmNetState = 56, kCmNetState = 54;
inline constexpr uint32_t kNetStateProbeMs = 10000;

class Script {
 public:
  // Waits for a client message with this id (messages of other ids are
  // passed over). The first one with the id must satisfy `pred` (when
  // given) and must come within deadlineMs of the step starting; otherwise
  // the script fails and stops.
  Script& Expect(uint8_t id, std::function<bool(const std::string& body)> pred = {},
                 uint32_t deadlineMs = 5000);
  // Sends one message, or many in one stream cut into `chunks`.
  Script& Send(const std::string& body, Chunks chunks = Chunks::Whole());
  Script& SendMany(std::vector<std::string> bodies, Chunks chunks);
  // Faults, each one packet header or half a packet.
  Script& SendBadSize(const std::string& body);  // size field one more than length + 10
  Script& SendUnknownKind(uint8_t kind = 42);
  Script& SendSize(uint16_t size);  // a header claiming `size` (0, 5 ...) and nothing else
  Script& SendHalfThenClose(const std::string& body);
  // `count` random bytes in place of packets (a peer that no longer frames
  // its stream), enciphered as any other, cut into `chunks`.
  Script& SendRandom(size_t count, uint32_t seed, Chunks chunks);
  Script& StopReading();
  Script& ResumeReading();
  // Waits until cond() (evaluated on the server thread; make it thread-safe)
  // is true, failing after deadlineMs.
  Script& WaitUntil(std::function<bool()> cond, uint32_t deadlineMs = 10000);
  Script& Pause(uint32_t ms);
  // Closes once everything queued has been written.
  Script& Close();
  // From here on, the client ending the connection ends the script quietly
  // instead of failing the step it waited in (a client that only tests
  // whether the port answers).
  Script& QuietOnClientClose();
  Script& Ping(PingMode mode);
  // From here on, every client message with one of `ids` (arriving after
  // this step) is answered at once with the bodies `answer` makes of it;
  // the script goes on with its next step meanwhile.
  Script& Respond(std::vector<uint8_t> ids,
                  std::function<std::vector<std::string>(const std::string& body)> answer);
  // From here on, every `periodMs` (the first time one period after this
  // step) the bodies `make` gives for the round number (0, 1, ...) are sent,
  // `rounds` times in all (0: for the rest of the connection); the script
  // goes on with its next step meanwhile.
  Script& Every(uint32_t periodMs, int rounds, std::function<std::vector<std::string>(int round)> make);
  // The net-state probe: an SM_NETSTATE (56) [i32 n][i32 v] every
  // `periodMs`, `rounds` times (0: no bound). Each probe must be answered by
  // one CM_NETSTATE (54) of 13 bytes carrying n + 1 and v; any other answer
  // is a failure. Answers are counted (NetStateAnswers).
  Script& NetStateProbe(uint32_t periodMs, int rounds);

  struct Step;
  std::vector<std::shared_ptr<Step>> steps;
};

enum class Port { kBalance, kGate };

class TestServer {
 public:
  struct Options {
    uint16_t balancePort = 0;  // 0: ephemeral
    uint16_t gatePort = 0;
    uint32_t cipherKey;        // defaults to the build setting
    bool verbose = false;      // one line per connection and message id on stdout
    int receiveBuffer = 0;     // SO_RCVBUF of accepted sockets (0: the system's)
    Options();
  };

  TestServer();
  explicit TestServer(Options options);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // Binds both ports and starts the thread. False when a port cannot be bound.
  bool Start();
  void Stop();

  uint16_t BalancePort() const;
  uint16_t GatePort() const;

  // The next connection accepted on `port` runs `script`.
  void Queue(Port port, Script script);

  // Everything below may be read from any thread.
  int Connections() const;
  // True when every queued script was taken and has finished (or failed).
  bool ScriptsDone() const;
  // Scripts queued for `port` that no connection has taken yet.
  int QueuedScripts(Port port) const;
  // Protocol violations and script failures, one line each (never bodies).
  std::vector<std::string> Failures() const;
  std::vector<ClientMessage> Received(int connection) const;
  size_t ReceivedCount(int connection) const;
  bool ClientClosed(int connection) const;  // the client ended the connection
  int PingsAnswered(int connection) const;
  // Right CM_NETSTATE answers to the connection's probes so far.
  int NetStateAnswers(int connection) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace test_server
