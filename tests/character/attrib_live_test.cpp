// The character state end to end over real sockets on 127.0.0.1: after the
// gate login the loopback test server sends the demo character, the
// attribute window at the end of the dispatch chain fills the stores, each
// new item name is asked once and the server's answers fill the item texts.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "character/energy_graphics.h"
#include "character/frm_attrib.h"
#include "character/frm_char_attrib.h"
#include "character/frm_wear_item_user.h"
#include "character/item_list.h"
#include "character/item_text.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "character/magic_list.h"
#include "character/window_codes.h"
#include "engine/drag_item.h"
#include "engine/game_tick.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/ini_file.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/demo_char_attrib.h"
#include "tests/support/demo_character.h"
#include "tests/support/fake_clock.h"
#include "tests/support/live_gate_login.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_server.h"

namespace {

using test_server::Body;
using test_server::Port;
using test_server::Script;

constexpr int32_t kYid = 515151;

class AttribLive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    TcItemListClass::ForgetItemTextRequests();
    login = std::make_unique<test_support::LiveGateLogin>(loop, clock, server);
    form = &login->Form();
    attrib.FormCreate();
    form->Entries.attribMessageProcess = [this](TNetMessage& m) { attrib.MessageProcess(m); };
  }
  void TearDown() override {
    login.reset();
    form = nullptr;
    attrib.FormDestroy();
    server.Stop();
    EXPECT_EQ(server.Failures(), std::vector<std::string>{});
    GameTick = 0;
  }
  void LogInWithTheDemoCharacter(const std::function<void(Script&)>& more = {}) {
    Script gate;
    gate.Expect(CM_IDPASS);
    gate.Send(Body(SM_WINDOW).Byte(1).Byte(0));
    gate.Send(Body(SM_WINDOW).Byte(3).Byte(1));
    demo_character::AppendCharacter(gate);
    if (more) more(gate);
    login->QueueScripts(kYid, gate);
    ASSERT_TRUE(login->TypeLogin());
    const std::vector<std::string> names = demo_character::ItemNames();
    // A script with more to do runs on past the item texts.
    ASSERT_TRUE(Drive([&] { return ItemTextClass->Count() == int32_t(names.size()) && (more || server.ScriptsDone()); }));
  }
  // Past every send interval, so that the next request goes out.
  void Later() {
    clock->Advance(1000);
    GameTick = static_cast<int32_t>(platform::NowMs() / 10);
  }
  bool Drive(const std::function<bool()>& done, uint32_t maxMs = 30000) { return login->Drive(done, maxMs); }

  test_support::ScratchProgramFolder folder{"attrib_live"};
  platform::ScopedFakeClock clock{100000};
  test_server::TestServer server;
  platform::EventLoop loop;
  std::unique_ptr<test_support::LiveGateLogin> login;
  TFrmLogOn* form = nullptr;
  TFrmAttrib attrib;
};

TEST_F(AttribLive, ItemMovesAndUsesComeBackAsStoreChanges) {
  LogInWithTheDemoCharacter();
  const auto bagName = [](int32_t slot) { return HaveItemClass->GetItemPointer(slot)->Name.Get(); };
  const auto wearName = [](int32_t slot) { return WearItemClass->WearList.GetItemPointer(slot)->Name.Get(); };
  const demo_character::Character& demo = demo_character::Demo();
  const std::string sword = demo.bag[0].record.Name.Get(), blade = demo.wear[2].record.Name.Get();
  const std::string hat = demo.wear[0].record.Name.Get();
  const std::string robe1 = demo.bag[6].record.Name.Get(), robe2 = demo.bag[7].record.Name.Get();
  ASSERT_EQ(demo.wear[2].slot, 3);

  const auto drop = [&](int32_t fromWindow, int32_t fromSlot, uint8_t toWindow, uint16_t toKey) {
    TDragItem source;
    source.SourceWindow = fromWindow;
    source.SourceSlot = fromSlot;
    TDropTarget target;
    target.Window = toWindow;
    target.Key = toKey;
    const TDragDropBytes b = BuildDragDrop(source, target);
    ASSERT_TRUE(Drive([&] { return form->CanSend(CM_DRAGDROP); }));
    ASSERT_TRUE(form->SendData(kDragDropSize, b.data()));
  };
  // Bag to wear: the sword goes on, the blade it replaces comes back to its bag slot.
  drop(kWindowBag, 0, kWindowWear, 3);
  ASSERT_TRUE(Drive([&] { return wearName(3) == sword; }));
  EXPECT_EQ(bagName(0), blade);
  // Take-off into a free bag slot.
  drop(kWindowWear, 0, kWindowBag, 40);
  ASSERT_TRUE(Drive([&] { return bagName(40) == hat; }));
  EXPECT_EQ(wearName(0), "");
  // Bag to bag swaps.
  drop(kWindowBag, 6, kWindowBag, 7);
  ASSERT_TRUE(Drive([&] { return bagName(6) == robe2; }));
  EXPECT_EQ(bagName(7), robe1);

  // A double click on a stack uses one each time and clears the slot at the
  // last; on a weapon nothing comes back.
  const int32_t stack = demo.bag[12].slot;
  ASSERT_EQ(int32_t(demo.bag[12].record.Count), 5);
  const auto dblClick = [&](int32_t slot) {
    const TClickRecord r = BuildClickRecord(CM_DBLCLICK, kWindowBag, 0, 0, uint16_t(slot));
    ASSERT_TRUE(Drive([&] { return form->CanSend(CM_DBLCLICK); }));
    ASSERT_TRUE(form->SendData(kClickRecordSize, r.data()));
  };
  for (int32_t left = 4; left >= 1; --left) {
    dblClick(stack);
    ASSERT_TRUE(Drive([&] { return HaveItemClass->GetItemPointer(stack)->Count == left; })) << left;
  }
  dblClick(1);
  dblClick(stack);
  ASSERT_TRUE(Drive([&] { return bagName(stack).empty(); }));
  EXPECT_EQ(int32_t(HaveItemClass->GetItemPointer(1)->Count), 1);
  EXPECT_EQ(bagName(1), demo.bag[1].record.Name.Get());
}

TEST(DemoItemRules, UnansweredMessages) {
  demo_character::ItemRules rules;
  const auto dropBody = [](uint8_t from, uint8_t to, uint16_t source, uint16_t key) {
    TDragItem s;
    s.SourceWindow = from;
    s.SourceSlot = source;
    TDropTarget t;
    t.Window = to;
    t.Key = key;
    const TDragDropBytes b = BuildDragDrop(s, t);
    return std::string(b.begin(), b.end());
  };
  const std::string cases[] = {
      dropBody(kWindowBag, kWindowWear, 30, 3),  // an empty bag slot
      dropBody(kWindowBag, kWindowWear, 0, 15),  // no such wear slot
      dropBody(kWindowWear, kWindowBag, 2, 0),   // an empty wear slot
      dropBody(kWindowBag, kWindowBag, 3, 3),    // onto itself
      dropBody(kWindowBag, kWindowBag, 3, 60),   // past the bag
      dropBody(kWindowBag, kWindowPouch, 3, 0),  // a place the rules do not keep
      dropBody(kWindowBag, kWindowWear, 0, 3).substr(0, 22),
      std::string(),
  };
  for (const std::string& body : cases) EXPECT_TRUE(rules.Answer(body).empty());
  // Nothing moved.
  EXPECT_EQ(rules.Bag(0).Name.Get(), demo_character::Demo().bag[0].record.Name.Get());
  EXPECT_EQ(rules.Wear(3).Name.Get(), demo_character::Demo().wear[2].record.Name.Get());
}

TEST_F(AttribLive, DemoCharacterArrivesAfterTheGateLogin) {
  LogInWithTheDemoCharacter();
  const std::vector<std::string> names = demo_character::ItemNames();
  const demo_character::Character& demo = demo_character::Demo();
  for (const auto& it : demo.bag) {
    const TItemRecord* got = HaveItemClass->GetItemPointer(it.slot);
    EXPECT_EQ(got->Name.Get(), it.record.Name.Get());
    EXPECT_EQ(int32_t(got->Count), int32_t(it.record.Count));
  }
  for (const auto& it : demo.wear) EXPECT_EQ(WearItemClass->WearList.GetItemPointer(it.slot)->Name.Get(), it.record.Name.Get());
  EXPECT_EQ(HaveMagicClass->MagicList.GetMagicPointer(0)->Name.Get(), demo.arts[2].record.Name.Get());
  EXPECT_EQ(attrib.CashBalance(), demo.balance);
  for (const std::string& name : names) EXPECT_EQ(ItemTextClass->GetText(name), demo_character::ItemTextShown(name));
  // Each name asked once on the gate connection.
  std::vector<std::string> asked;
  for (const auto& m : server.Received(1))
    if (m.Id() == CM_ITEMTEXT) asked.push_back(m.body.substr(2));
  EXPECT_EQ(asked, names);
}

TEST_F(AttribLive, TitlesGradeAndAViewedNeighbourComeFromTheDemoServer) {
  TfrmCharAttrib stats(loop);
  stats.FormCreate();
  TfrmWearItemUser viewed;
  viewed.FormCreate();
  TenergyGraphicsclass orb;
  // The main form's stage would hand SM_PowerLevel to the orb.
  form->Entries.mainMessageProcess = [&](TNetMessage& m) {
    if (m.Data[0] == SM_PowerLevel) orb.MessageProcess(m);
  };
  // The connection stays open, answering, until the test is done.
  auto finished = std::make_shared<std::atomic<bool>>(false);
  LogInWithTheDemoCharacter([finished](Script& s) {
    demo_char_attrib::AppendCharAttrib(s);
    s.WaitUntil([finished] { return finished->load(); }, 60000);
  });
  ASSERT_TRUE(Drive([&] { return stats.KwLabelDesignation->GetCaption() == demo_char_attrib::Titles().front(); }));
  EXPECT_EQ(stats.listDesignation->Items, demo_char_attrib::Titles());

  // Two raises and a lower, each answered with the grade's name.
  for (int press : {1, 1, 2}) {
    Later();
    if (press == 1) orb.RequestRaise();
    else orb.RequestLower();
    const int32_t want = orb.Grade + (press == 1 ? 1 : -1);
    ASSERT_TRUE(Drive([&] { return orb.Grade == want; })) << press;
  }
  EXPECT_EQ(orb.GradeName, demo_char_attrib::GradeName(1));

  // A title chosen on the list comes back as the current one.
  Later();
  stats.SendSelectDesignation(demo_char_attrib::Titles()[2]);
  ASSERT_TRUE(Drive([&] { return stats.KwLabelDesignation->GetCaption() == demo_char_attrib::Titles()[2]; }));

  // Viewing the walking neighbour.
  viewed.ResetUser(demo_char_attrib::kViewedId);
  uint8_t ask[6] = {CM_WEARITEMUSER, 1};
  const int32_t id = demo_char_attrib::kViewedId;
  std::memcpy(ask + 2, &id, 4);
  Later();
  ASSERT_TRUE(form->SendData(6, ask));
  ASSERT_TRUE(Drive([&] { return viewed.HasInfo && UserWearItemClass->Stats.Age == 3456; }));
  EXPECT_TRUE(viewed.Visible());
  EXPECT_EQ(viewed.KwLabeluserName->GetCaption(), "Mira");
  EXPECT_EQ(viewed.KwLabelGuildName->GetCaption(), "Wanderers");
  int shown = 0;
  for (const TKwILabel* l : viewed.WearLabels) shown += l->Visible();
  EXPECT_GE(shown, 1);
  EXPECT_EQ(viewed.StatLabels[1]->GetCaption(), "34.56");
  finished->store(true);
  EXPECT_TRUE(Drive([&] { return server.ScriptsDone(); }));
  viewed.FormDestroy();
  stats.FormDestroy();
}

}  // namespace
