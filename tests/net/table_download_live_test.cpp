// Table streams over real sockets on 127.0.0.1: the loopback test server
// streams a table in odd pieces and the client's first dispatcher writes
// it. Each row ends with a marker message (or the server's close), after
// which the program folder is compared with what the row expects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "tests/net/connection_harness.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/table_stream.h"
#include "tests/support/test_server.h"

namespace {

using table_stream::BeginBody;
using table_stream::ChunkBody;
using table_stream::EndBody;
using table_stream::StreamBodies;
using test_server::Chunks;
using test_server::Script;
using test_server::TestServer;

constexpr uint8_t kMonster = SM_MonsterBookBase;
constexpr uint8_t kMarker = 14;  // not in the protocol: goes down the chain untouched

std::string TableData() {
  std::string data;
  for (int i = 0; i < 3000; ++i) data += "key" + std::to_string(i) + "\x01name\x01" + "cat\r\n";
  return data;  // about 50 KB: many chunks, several socket reads
}

struct Row {
  const char* name;
  std::vector<std::string> bodies;
  bool closeAfter;  // the server closes instead of sending the marker
  // What the folder holds afterwards (besides the logs): file name -> bytes.
  std::map<std::string, std::string> expected;
};

const std::map<std::string, std::string> kBefore = {
    {"MonsterBookBase.cur", "MonsterBookBase_1.sdb\r\n"},
    {"MonsterBookBase_1.sdb", "old table"},
    {"Client", "the program"},
};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Row> Rows() {
  const std::string data = TableData();
  std::vector<Row> rows;
  rows.push_back({"NormalStream", StreamBodies(kMonster, "MonsterBookBase_2.sdb", data, 4000), false,
                  {{"MonsterBookBase.cur", "MonsterBookBase_2.sdb\r\n"},
                   {"MonsterBookBase_2.sdb", data},
                   {"Client", "the program"}}});
  rows.push_back({"BeginTwice",
                  Concat({BeginBody(kMonster, "MonsterBookBase_2.sdb", 10), ChunkBody(kMonster, "dropped")},
                         StreamBodies(kMonster, "MonsterBookBase_3.sdb", "second")),
                  false,
                  {{"MonsterBookBase.cur", "MonsterBookBase_3.sdb\r\n"},
                   {"MonsterBookBase_3.sdb", "second"},
                   {"Client", "the program"}}});
  rows.push_back({"EndAlone", {EndBody(kMonster)}, false, kBefore});
  for (const std::string hostile : {"Client", "../x.sdb", "/etc/x", "MonsterBookBase_2\x07.sdb",
                                    "MonsterBookBase_\x1b[2J.sdb"}) {
    rows.push_back({"HostileName", StreamBodies(kMonster, hostile, "evil"), false, kBefore});
  }
  rows.push_back({"CloseInTheMiddle",
                  {BeginBody(kMonster, "MonsterBookBase_1.sdb", static_cast<int32_t>(data.size())),
                   ChunkBody(kMonster, data.substr(0, 4000)), ChunkBody(kMonster, data.substr(4000, 4000))},
                  true,
                  kBefore});
  rows.push_back({"ChunkLongerThanAnnounced",
                  {BeginBody(kMonster, "MonsterBookBase_2.sdb", 20), ChunkBody(kMonster, "0123456789"),
                   ChunkBody(kMonster, "0123456789ABCDEF", 10), EndBody(kMonster)},
                  false,
                  kBefore});
  return rows;
}

TEST(TableDownloadLive, ScenarioTable) {
  uint32_t seed = 7;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    test_support::ScratchProgramFolder folder("live");
    for (const auto& [name, bytes] : kBefore) folder.Write(name, bytes);

    TestServer server;
    ASSERT_TRUE(server.Start());
    Script s;
    std::vector<std::string> bodies = row.bodies;
    if (!row.closeAfter) bodies.push_back(std::string(1, static_cast<char>(kMarker)));
    s.SendMany(bodies, Chunks::Random(61, seed++));
    if (row.closeAfter) s.Close();
    server.Queue(test_server::Port::kBalance, s);

    platform::EventLoop loop;
    TFrmLogOn form{loop};
    form.Visible = true;  // still logging in: a lost connection ends nothing
    bool marker = false;
    form.Entries.mainMessageProcess = [&](TNetMessage& m) { marker = m.Data[0] == kMarker; };
    form.sckConnect.Host = "127.0.0.1";
    form.sckConnect.Port = server.BalancePort();
    form.sckConnect.Open();
    bool connected = false;
    ASSERT_TRUE(conn_test::TurnUntil(loop, [&] {
      connected = connected || form.PacketSender != nullptr;
      return row.closeAfter ? connected && !form.sckConnect.Active() : marker;
    }));
    form.sckConnect.Close();
    server.Stop();
    EXPECT_EQ(server.Failures(), std::vector<std::string>{});

    auto got = folder.Snapshot();
    got.erase("Log");
    EXPECT_EQ(got, row.expected);
    EXPECT_FALSE(std::filesystem::exists(folder.Outside() / "x.sdb"));
    EXPECT_FALSE(std::filesystem::exists("/etc/x"));
  }
}

}  // namespace
