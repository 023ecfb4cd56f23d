// The loopback game server of the local trial: listens on 127.0.0.1 on the
// balance and gate ports, answers pings and prints one line per connection
// and per message id it receives. Runs until interrupted. Each --table
// streams that file, under its own file name, to every balance connection
// as the data table of the given message id (124, 125, 126 or 128).
//
// It lets any account in: a balance connection hands every login (any id
// and password) over to the gate port of this server, except that the id
// "newuser" opens the account window, whose requests the gate answers; the
// gate waits for the gate login and answers by hiding the login window and
// showing the character selection with two demo characters; the selection's
// requests are answered (create, delete, rename, password), and choosing a
// character sends the demo map under its name, the demo character's state,
// the items, map objects and hover area on the map and the people on it,
// who walk, fight, talk and sit for a few minutes; from then on the demo
// world's weather comes every few minutes.
//
//   test_server [--balance-port N] [--gate-port N] [--quiet] [--table ID=FILE]...
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "build_settings.h"
#include "tests/support/demo_account.h"
#include "tests/support/demo_banners.h"
#include "tests/support/demo_bar.h"
#include "tests/support/demo_map_objects.h"
#include "tests/support/demo_chat.h"
#include "engine/kw_color.h"
#include "platform/codepage.h"
#include "tests/support/demo_char_attrib.h"
#include "tests/support/demo_character.h"
#include "tests/support/demo_map.h"
#include "tests/support/demo_objects.h"
#include "tests/support/demo_effects.h"
#include "tests/support/demo_people.h"
#include "tests/support/demo_play.h"
#include "tests/support/demo_selection.h"
#include "tests/support/demo_workshop.h"
#include "tests/support/demo_world.h"
#include "tests/support/table_stream.h"
#include "tests/support/test_server.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

bool ParsePort(const char* text, uint16_t& port) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || v < 0 || v > 65535) return false;
  port = static_cast<uint16_t>(v);
  return true;
}

struct Table {
  uint8_t id;
  std::string name;
  std::string data;
};

// "ID=FILE": the id of a streamed table and a readable file.
bool ParseTable(const std::string& arg, Table& table) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos) return false;
  const int id = std::atoi(arg.substr(0, eq).c_str());
  if (id != 124 && id != 125 && id != 126 && id != 128) return false;
  const std::string path = arg.substr(eq + 1);
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  table.id = static_cast<uint8_t>(id);
  const size_t slash = path.rfind('/');
  table.name = slash == std::string::npos ? path : path.substr(slash + 1);
  table.data = ss.str();
  return true;
}

constexpr uint8_t kGateLogin = 41;   // CM_IDPASS
constexpr uint8_t kWindow = 1;       // SM_WINDOW
constexpr int32_t kGateYid = 1;
// The player types at leisure: a login may come any time in a day.
constexpr uint32_t kPlayerDeadlineMs = 24u * 3600u * 1000u;

// The balance side: the tables, then any login is handed over to the gate.
test_server::Script BalanceScript(const std::vector<Table>& tables, uint16_t gatePort) {
  std::vector<std::string> bodies;
  for (const Table& t : tables) {
    for (auto& b : table_stream::StreamBodies(t.id, t.name, t.data)) bodies.push_back(std::move(b));
  }
  test_server::Script s;
  // The patcher only tests that the port answers and closes at once.
  s.QuietOnClientClose();
  if (!bodies.empty()) s.SendMany(std::move(bodies), test_server::Chunks::Whole());
  // Every login is handed over to the gate ("0.0.0.0": the client stays on
  // the host it reached the balance server at), the demo's account id opens
  // the account window instead.
  demo_account::AddBalanceLogins(s, gatePort, kGateYid);
  return s;
}

// The gate side: after the gate login the login window goes and the
// character selection comes; the chosen character arrives on the demo map.
test_server::Script GateScript() {
  test_server::Script s;
  // The account window's requests, whenever they come.
  demo_account::AddGateAnswers(s);
  // The client's mouse activity reports, checked and logged.
  demo_world::AddMouseEventLog(s);
  // The whole-map window's markers, whenever it asks.
  demo_map_objects::AddMapObjectAnswers(s);
  // The chat line's says and whispers, checked and logged.
  demo_chat::AddChatLog(s);
  // The own character's steps, clicks, hits and pick-ups on the demo map.
  demo_play::AddPlayAnswers(s, demo_selection::kWorldCharId);
  // The pouch on "@개인쌈지" and the item workshop on "@가공창", whenever
  // they are said.
  demo_workshop::AddWorkshopAnswers(s);
  s.Expect(kGateLogin, {}, kPlayerDeadlineMs);
  s.Send(test_server::Body(kWindow).Byte(1).Byte(0));
  // The account's characters; choosing one brings the demo map's entry
  // under its name, and the world goes on from there.
  auto roster = std::make_shared<demo_selection::Roster>();
  demo_selection::AppendSelection(s, roster);
  // Says and whispers come back to the bar; the last key set is kept.
  demo_bar::AddBarAnswers(s, std::make_shared<demo_bar::KeySet>(), [roster] { return roster->Chosen(); });
  s.WaitUntil([roster] { return !roster->Chosen().empty(); }, kPlayerDeadlineMs);
  // The net state probed every ten seconds from here on, each answer checked.
  s.NetStateProbe(test_server::kNetStateProbeMs, 0);
  // A bracketed demo sender's chat line every minute.
  s.Every(60000, 0, [](int round) {
    return std::vector<std::string>{demo_banners::ChatMessageBody(
        KwRGB(31, 31, 0), 0, platform::CpText("[마을 알림꾼]:") + platform::CpText("장터가 열렸습니다 (") +
                                 std::to_string(round + 1) + ")")};
  });
  // The demo character's state after the map entry; each item text is answered as it is asked.
  demo_character::AppendCharacter(s);
  // The own character's look: movement state 0, so its steps go at their
  // usual pace.
  s.Send(demo_play::OwnFeatureBody(demo_selection::kWorldCharId));
  // Honorary titles, the energy grade and the walking neighbour's equipment.
  demo_char_attrib::AppendCharAttrib(s);
  // Support points for every page and slot of the automation tools.
  s.Send(demo_world::SupportPointBody(demo_world::kDemoSupportPoints));
  // The bar's arts in use, points, rates and chat of every channel.
  demo_bar::AppendBarState(s);
  // Items, map objects and a hover area on the map, and the totem's fight;
  // the automation tools' pick-up requests are answered.
  demo_objects::AddPickUpAnswers(s);
  demo_objects::AppendGroundObjects(s);
  // Ground markers near the start, a countdown on the boar, chat lines for
  // the overlay, and the dungeon chooser on "던전".
  demo_banners::AppendBanners(s, uint16_t(demo_map::kDemoMap.StartX), uint16_t(demo_map::kDemoMap.StartY),
                              uint16_t(demo_people::kCountdownMonsterId));
  // The people around the start square, and a few minutes of their comings
  // and goings, a player's spells at a monster between them.
  // (The own character among them is the one chosen, under its name.)
  demo_people::AppendPeople(s, demo_selection::kWorldCharId, [roster] { return roster->Chosen(); }, 0);
  for (int round = 0; round < 20; ++round) {
    for (const demo_people::TStep& step : demo_people::Round()) {
      s.Send(step.Body);
      if (step.PauseMs) s.Pause(step.PauseMs);
    }
    demo_effects::AppendRound(s, round);
  }
  // The demo world's weather, rain now and then, sometimes snow, and
  // between its changes the battle display's demo.
  demo_world::AppendWeather(s, 20, demo_world::TDemoBattleHud());
  return s;
}
}  // namespace

int main(int argc, char** argv) {
  test_server::TestServer::Options options;
  options.balancePort = build_settings::kBalancePort;
  options.gatePort = static_cast<uint16_t>(build_settings::kBalancePort + 1);
  options.verbose = true;
  std::vector<Table> tables;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--balance-port" || arg == "--gate-port") && i + 1 < argc) {
      uint16_t& port = arg == "--balance-port" ? options.balancePort : options.gatePort;
      if (!ParsePort(argv[++i], port)) {
        std::fprintf(stderr, "test_server: bad port %s\n", argv[i]);
        return 2;
      }
    } else if (arg == "--table" && i + 1 < argc) {
      Table table;
      if (!ParseTable(argv[++i], table)) {
        std::fprintf(stderr, "test_server: bad table %s (ID=FILE, ID 124, 125, 126 or 128)\n", argv[i]);
        return 2;
      }
      tables.push_back(std::move(table));
    } else if (arg == "--quiet") {
      options.verbose = false;
    } else {
      std::fprintf(stderr, "usage: test_server [--balance-port N] [--gate-port N] [--quiet] [--table ID=FILE]...\n");
      return 2;
    }
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  test_server::TestServer server(options);
  if (!server.Start()) {
    std::fprintf(stderr, "test_server: cannot listen on 127.0.0.1:%u / %u\n", options.balancePort,
                 options.gatePort);
    return 1;
  }
  std::printf("test_server: balance 127.0.0.1:%u, gate 127.0.0.1:%u\n", server.BalancePort(),
              server.GatePort());
  std::fflush(stdout);
  // Every connection on either port finds its script waiting.
  auto keepQueued = [&] {
    if (server.QueuedScripts(test_server::Port::kBalance) == 0) {
      server.Queue(test_server::Port::kBalance, BalanceScript(tables, server.GatePort()));
    }
    if (server.QueuedScripts(test_server::Port::kGate) == 0) {
      server.Queue(test_server::Port::kGate, GateScript());
    }
  };
  keepQueued();
  while (!gStop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    keepQueued();
  }
  server.Stop();
  return 0;
}
