// The catalogue against the protocol's own counts and partitions, so a
// mistyped or missing id shows up here rather than as a silently ignored
// message in play.
#include "net/message_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace mc = message_catalogue;

namespace {

template <typename Range>
std::set<int> Ids(const Range& r) {
  std::set<int> out;
  for (auto v : r) out.insert(static_cast<int>(v));
  return out;
}

std::set<int> EntryIds(std::span<const mc::Entry> entries) {
  std::set<int> out;
  for (const auto& e : entries) out.insert(e.id);
  return out;
}

TEST(MessageCatalogueTest, CountsAndNamePrefixes) {
  EXPECT_EQ(std::size(mc::kServerMessages), 133u);
  EXPECT_EQ(std::size(mc::kClientMessages), 60u);
  EXPECT_EQ(std::size(mc::kTraceNameIds), 106u);
  EXPECT_EQ(EntryIds(mc::kServerMessages).size(), 133u) << "duplicate server id";
  EXPECT_EQ(EntryIds(mc::kClientMessages).size(), 60u) << "duplicate client id";
  std::set<std::string> names;
  for (const auto& e : mc::kServerMessages) {
    EXPECT_EQ(std::string(e.name).rfind("SM_", 0), 0u) << e.name;
    names.insert(e.name);
  }
  for (const auto& e : mc::kClientMessages) {
    EXPECT_EQ(std::string(e.name).rfind("CM_", 0), 0u) << e.name;
    names.insert(e.name);
  }
  EXPECT_EQ(names.size(), 193u) << "a name is used twice";
}

TEST(MessageCatalogueTest, TypedConstantsCarryTheirIds) {
  static_assert(SM_WINDOW == 1 && SM_CONNECTTHRU == 253 && SM_CLOSE == 255);
  static_assert(SM_MonsterBookBase == 124 && SM_ItemBookBase == 128 && SM_FACTIONINFO == 200);
  static_assert(CM_LOGIN == 3 && CM_SELECTCHAR == 46 && CM_DUNGEONCHOICE == 74);
  static_assert(std::is_same_v<std::underlying_type_t<TServerMessageId>, uint8_t>);
  EXPECT_STREQ(mc::ServerMessageName(SM_money), "SM_money");
  EXPECT_STREQ(mc::ClientMessageName(CM_MOUSEEVENT), "CM_MOUSEEVENT");
  // Ids that are not part of the protocol in a direction.
  for (int id : {14, 17, 20, 52, 59, 115, 132, 135, 199, 201, 251}) {
    EXPECT_EQ(mc::ServerMessageName(id), nullptr) << id;
  }
  for (int id : {0, 1, 13, 14, 24, 75, 255}) EXPECT_EQ(mc::ClientMessageName(id), nullptr) << id;
  EXPECT_EQ(mc::ServerMessageName(-1), nullptr);
  EXPECT_EQ(mc::ServerMessageName(256), nullptr);
}

TEST(MessageCatalogueTest, TraceNamesAreTheServerNamesOfTheTracedIdsOnly) {
  const std::set<int> traced = Ids(mc::kTraceNameIds);
  // Every traced id is a server id.
  for (int id : traced) EXPECT_NE(mc::ServerMessageName(id), nullptr) << id;
  for (int id = -2; id <= 257; ++id) {
    const std::string name = mc::TraceName(id);
    if (traced.count(id)) {
      EXPECT_EQ(name, mc::ServerMessageName(id)) << id;
    } else {
      EXPECT_EQ(name, "未知包") << id;
    }
  }
  // Server ids with a name that the trace still calls unknown.
  for (int id : {67, 102, 109, 116, 124, 134}) EXPECT_EQ(mc::TraceName(id), "未知包") << id;
}

// Every server id is taken by at least one place (or is listed as having no
// effect), the chain's places are disjoint from the first dispatcher's, and
// the only ids in two rows are the ones taken twice.
TEST(MessageCatalogueTest, EveryServerIdHasItsPlaceAndOverlapsAreExactlyTheTwiceTaken) {
  const std::set<int> server = EntryIds(mc::kServerMessages);
  const std::set<int> rows[] = {Ids(mc::kTakenByLogOn), Ids(mc::kTakenByMain),
                                Ids(mc::kTakenByBottom), Ids(mc::kTakenByAttrib),
                                Ids(mc::kNoEffect)};
  EXPECT_EQ(rows[0].size(), 12u);
  EXPECT_EQ(rows[1].size(), 79u);
  EXPECT_EQ(rows[2].size(), 13u);
  EXPECT_EQ(rows[3].size(), 19u);
  EXPECT_EQ(rows[4].size(), 15u);
  std::map<int, int> count;
  for (const auto& row : rows) {
    for (int id : row) {
      EXPECT_TRUE(server.count(id)) << id << " is not a server id";
      ++count[id];
    }
  }
  EXPECT_EQ(count.size(), server.size());
  std::set<int> twice;
  for (auto [id, n] : count) {
    EXPECT_LE(n, 2) << id;
    if (n == 2) twice.insert(id);
  }
  EXPECT_EQ(twice, Ids(mc::kHandledTwice));
  for (int id : twice) EXPECT_FALSE(rows[0].count(id) || rows[4].count(id)) << id;

  const std::set<int> selection = Ids(mc::kSelectionWindowIds);
  const std::set<int> tables = Ids(mc::kTableDownloadIds);
  for (int id : selection) EXPECT_TRUE(rows[0].count(id)) << id;
  for (int id : tables) EXPECT_TRUE(rows[0].count(id)) << id;
  EXPECT_EQ(selection, (std::set<int>{3, 100, 122, 200}));
  EXPECT_EQ(tables, (std::set<int>{124, 125, 126, 128}));
}

TEST(MessageCatalogueTest, LocalRecordsAndSendersUseTheirOwnSpaces) {
  // 115 is no server id; 116 and 122 are, with their own meanings.
  EXPECT_EQ(Ids(mc::kLocalRecordIds), (std::set<int>{115, 116, 122}));
  EXPECT_EQ(mc::ServerMessageName(115), nullptr);
  EXPECT_STREQ(mc::ServerMessageName(116), "SM_STRUCTED2");
  EXPECT_STREQ(mc::ServerMessageName(122), "SM_CharLook");

  // Every client id is sent from somewhere, and only client ids are.
  std::set<int> sent;
  for (const auto& s : mc::kSenders) {
    for (int id : s.ids) {
      EXPECT_NE(mc::ClientMessageName(id), nullptr) << "subsystem " << s.subsystem << " id " << id;
      sent.insert(id);
    }
  }
  EXPECT_EQ(sent, EntryIds(mc::kClientMessages));
  // The send intervals: the protocol's figures, each for a client id.
  std::map<int, int32_t> intervals;
  for (const auto& iv : mc::kSendIntervals) {
    EXPECT_NE(mc::ClientMessageName(iv.id), nullptr) << static_cast<int>(iv.id);
    intervals[iv.id] = iv.interval;
  }
  EXPECT_EQ(std::size(mc::kSendIntervals), 11u);
  EXPECT_EQ(mc::kDefaultSendInterval, 55);
  EXPECT_EQ(intervals, (std::map<int, int32_t>{{6, 10}, {7, 10}, {8, 20}, {15, 5}, {16, 60}, {37, 0},
                                               {50, 10}, {51, 20}, {54, 0}, {62, 0}, {69, 5}}));
}

// The first dispatcher's routes: each id once, each a server id; the derived
// lists are exactly the ids of their routes.
TEST(MessageCatalogueTest, FirstDispatcherRoutesTakeEachOfItsIdsOnce) {
  std::set<int> seen;
  for (const auto& e : mc::kLogOnRoutes) {
    EXPECT_TRUE(seen.insert(e.id).second) << "routed twice: " << int(e.id);
    EXPECT_NE(mc::ServerMessageName(e.id), nullptr) << int(e.id);
    EXPECT_EQ(mc::LogOnRouteOf(e.id), e.route) << int(e.id);
  }
  EXPECT_EQ(seen, Ids(mc::kTakenByLogOn));
  EXPECT_EQ(Ids(mc::kEntryTracedIds), (std::set<int>{1, 9, 89}));
}

}  // namespace
