// The automation engine end to end over real sockets on 127.0.0.1: after
// the gate login the loopback server sends the demo character, a ground
// item near it and a low life gauge; the tools' tick picks the item up and
// uses the listed pill, and the server checks both requests byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/attrib_store.h"
#include "character/frm_attrib.h"
#include "character/frm_bottom.h"
#include "character/item_list.h"
#include "character/item_text.h"
#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "net/net_message.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/ini_file.h"
#include "shell/automation_lists.h"
#include "shell/automation_settings.h"
#include "shell/main_form/frm_game_tools_new.h"
#include "shell/person_bat.h"
#include "tests/support/demo_character.h"
#include "tests/support/demo_objects.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_glyph_font.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_server.h"
#include "world/char_list.h"

namespace {

using platform::CpText;
using test_server::Body;
using test_server::Port;
using test_server::Script;

// kOwnId is the id under which the player's character enters the character list. kItemId is the
// coin within reach, and kItemId + 1 serves as the one out of reach.
constexpr int32_t kYid = 626262, kOwnId = 4001, kItemId = 70001;

// Packs a number lowest byte first, the order in which the request bodies carry an id: 70001 is
// 0x11171 and gives the bytes 71 11 01 00 (hexadecimal).
std::string Le32(int32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// SetUp points the program's global pointers at members of this fixture and TearDown puts them
// back, so a form added here needs both halves.
class AutomationLive : public ::testing::Test {
 protected:
  // The server starts first because its balance port is read a few lines down, and ASSERT_TRUE
  // ends SetUp at once if it can't listen.
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    folder.Write("addr.txt", "Main,10.9.8.7,7000,Alpha\r\n");
    ClientIni = new platform::IniFile(".\\ClientIni.ini");
    // A game tick is ten milliseconds of the clock, so a clock at 100000 gives tick 10000. Drive
    // keeps the same ratio.
    GameTick = static_cast<int32_t>(platform::NowMs() / 10);
    TcItemListClass::ForgetItemTextRequests();
    form = std::make_unique<TFrmLogOn>(loop);
    previous = FrmLogOn;
    FrmLogOn = form.get();
    form->BalanceEndpointHost = "127.0.0.1";
    form->BalanceEndpointPort = server.BalancePort();
    form->Login.arguments = [] { return std::vector<std::string>{}; };
    // These hooks do nothing, so a message box or a request to close the main form can't hold up
    // the run.
    form->hooks.showModalBox = [](const std::string&, const std::string&) {};
    form->hooks.closeMainForm = [] {};
    form->FormCreate();
    attrib.FormCreate();
    form->Entries.attribMessageProcess = [this](TNetMessage& m) { attrib.MessageProcess(m); };
    // The world rows' part in this test: the ground items reach the tools'
    // list as the main dispatcher hands them on.
    form->Entries.mainMessageProcess = [](TNetMessage& m) {
      // The code is the first byte of the data, so an empty message has to be dropped before
      // Data[0] is read. The fields start at position 1.
      if (m.Size < 1) return;
      int32_t pos = 1;
      if (uint8_t(m.Data[0]) == SM_SHOWITEM) {
        const int32_t item = MsgGetInteger(m, pos);
        const std::string name = MsgGetString(m, pos);
        // The name sits in a field of fixed size, so the position is set by hand instead of
        // following the name's length: 1 byte of code, 4 of id and 21 of name (a length byte and
        // 20 characters) put the first word at 26.
        pos = 26;
        const int32_t x = MsgGetWord(m, pos), y = MsgGetWord(m, pos), shape = MsgGetWord(m, pos);
        // The colour comes before the kind on the wire, while ToolListsShowItem takes the kind
        // second and the colour last.
        const int32_t colour = MsgGetByte(m, pos), kind = MsgGetByte(m, pos);
        ToolListsShowItem(name, uint8_t(kind), item, x, y, shape, colour);
      } else if (uint8_t(m.Data[0]) == SM_HIDEITEM) {
        ToolListsHideItem(MsgGetInteger(m, pos));
      }
    };
    ctl = static_cast<TLoginControlState*>(form->Controls());
    history.FormCreate();
    frmHistory = &history;
    bar.FormCreate();
    bar.Show();
    bar.SupportPoints = 60000;
    FrmBottom = &bar;
    PersonBat = &bat;
    tools.FormCreate();
    // The own character the world rows would place.
    CharList = &world;
    OwnCharId = kOwnId;
    OwnCharX = 40;
    OwnCharY = 40;
    world.AddChar("Hero", kOwnId, 0, 40, 40, TCharFeature{});
  }
  // The tools and the log-on form go while the globals still point at live members. The server is
  // stopped before its failures are read, so the list is final by then.
  void TearDown() override {
    tools.FormDestroy();
    form.reset();
    FrmLogOn = previous;
    attrib.FormDestroy();
    server.Stop();
    EXPECT_EQ(server.Failures(), std::vector<std::string>{});
    delete ClientIni;
    ClientIni = nullptr;
    // The settings are one global object, so they are put back to a fresh value, or the next test
    // would start with this one's pick list and pill.
    AutomationSettings = TAutomationSettings{};
    CharList = nullptr;
    FrmBottom = nullptr;
    PersonBat = nullptr;
    frmHistory = nullptr;
    OwnCharId = 0;
    OwnCharX = OwnCharY = 0;
    GameTick = 0;
  }
  // Runs the client in steps of 10 ms of fake time until done() holds or maxMs is used up; the
  // default allows 3000 steps. done() is asked again at the end, so it must bear repeated calls.
  bool Drive(const std::function<bool()>& done, uint32_t maxMs = 30000) {
    for (uint32_t t = 0; t < maxMs && !done(); t += 10) {
      clock->Advance(10);
      // GameTick doesn't follow the fake clock by itself; without this line code that counts ticks
      // would stand still.
      GameTick = static_cast<int32_t>(platform::NowMs() / 10);
      for (int i = 0; i < 2; ++i) loop.RunOnce(1);
      // t starts at 0, so the tools' timer also runs in the first step of each Drive call.
      if (t % TFrmGameToolsNew::kTimer1Interval == 0) tools.Timer1Timer();
    }
    return done();
  }

  test_support::ScratchProgramFolder folder{"automation_live"};
  platform::ScopedFakeClock clock{100000};
  test_support::ScopedFakeGlyphFont font;
  test_server::TestServer server;
  // Declared before form, which is built on it, so the loop is destroyed after the form.
  platform::EventLoop loop;
  std::unique_ptr<TFrmLogOn> form;
  TFrmAttrib attrib;
  // The value FrmLogOn had before the test, put back in TearDown.
  TFrmLogOn* previous = nullptr;
  TLoginControlState* ctl = nullptr;
  TfrmHistory history;
  TFrmBottom bar;
  TPersonBat bat;
  TFrmGameToolsNew tools;
  TCharList world{nullptr};
};

TEST_F(AutomationLive, GroundItemsArePickedUpAndALowGaugeUsesTheListedPill) {
  const demo_character::Character& demo = demo_character::Demo();
  const std::string pill = CpText("환약1");
  // Stays -1 when the demo bag has no such pill. The assertion below stops the test then, since
  // the slot becomes a byte of the expected request.
  int32_t pillSlot = -1;
  for (const auto& s : demo.bag)
    if (s.record.ViewName.Get() == pill) pillSlot = s.slot;
  ASSERT_GE(pillSlot, 0);

  TAutomationSettings& st = AutomationSettings;
  st.KwCheckBox_Pick = true;
  st.KwListBox_Itemlist = {CpText("동전")};
  st.KwCheckBox_Life = true;
  st.KwEdit_Life = "50";
  st.KwComboBox_Life = pill;
  st.KwEdit_delayTimeEat = "1000";

  Script balance;
  balance.Expect(CM_LOGIN);
  balance.Send(Body(SM_CONNECTTHRU).ShortStr("0.0.0.0", 20).Int(server.GatePort()).Int(kYid));
  server.Queue(Port::kBalance, balance);
  Script gate;
  gate.Expect(CM_IDPASS);
  gate.Send(Body(SM_WINDOW).Byte(1).Byte(0));
  gate.Send(Body(SM_WINDOW).Byte(3).Byte(1));
  demo_character::AppendCharacter(gate);
  // A coin two cells away, and one out of reach that is never asked for.
  gate.Send(Body(SM_SHOWITEM).Int(kItemId).ShortStr(CpText("동전"), 20).Word(42).Word(40).Word(9).Byte(0).Byte(2));
  gate.Send(Body(SM_SHOWITEM).Int(kItemId + 1).ShortStr(CpText("동전"), 20).Word(60).Word(40).Word(9).Byte(0).Byte(2));
  // Nine bytes: the code 6, the window 3, a zero, the id in four bytes and two zeros. The braces
  // build the string from a list of characters, so its zero bytes are kept.
  gate.Expect(CM_CLICK, [](const std::string& body) { return body == std::string{6, 3, 0} + Le32(kItemId) + std::string(2, '\0'); });
  gate.Send(Body(SM_HIDEITEM).Int(kItemId));
  // Life at 10 of 100: the pill from its bag slot.
  gate.Send(Body(SM_ATTRIBBASE).Word(20).Int(1000).Int(1000).Word(1000).Word(1000).Word(1000).Word(1000).Word(33).Word(33).Word(10).Word(100).Int(0));
  // The bag slot is the eighth of the nine bytes; the lambda holds a copy of it.
  gate.Expect(CM_DBLCLICK, [pillSlot](const std::string& body) {
    return body == std::string{7, 1, 0, 0, 0, 0, 0, char(pillSlot), 0};
  });
  server.Queue(Port::kGate, gate);

  form->ShowLogin();
  // The name and password are typed once the form has reached state 300 and its timer has stopped.
  ASSERT_TRUE(Drive([&] { return form->LoginState == 300 && !form->LoginTimerEnabled(); }));
  ctl->edits[TLoginControls::kEdID].text = "player1";
  ctl->edits[TLoginControls::kEdPass].text = "secret99";
  uint16_t enter = 13;
  form->EdPassKeyDown(enter);
  // The scripts finish after both expected requests have arrived, so this wait is the main check
  // of the test.
  ASSERT_TRUE(Drive([&] { return server.ScriptsDone(); }));
  // Two coins were shown and one was hidden, so the one out of reach remains.
  EXPECT_EQ(wg_ItemList->Count(), 1) << "the hidden coin left the list";
  EXPECT_EQ(AttribClass->Life, 10);
}

// The calls share the taken list, which is how a second request for the same item is recognised
// and gets an empty answer.
TEST(DemoPickUp, KindTwoItemsOnTheGroundAreTakenOnce) {
  std::vector<int32_t> taken;
  const std::string coin = std::string{6, 3, 0} + Le32(7004) + std::string(2, '\0');
  const std::vector<std::string> first = demo_objects::PickUpAnswer(coin, taken);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], demo_objects::HideItemBody(7004));
  EXPECT_TRUE(demo_objects::PickUpAnswer(coin, taken).empty()) << "already taken";
  const std::string crate = std::string{6, 3, 0} + Le32(7011) + std::string(2, '\0');
  EXPECT_TRUE(demo_objects::PickUpAnswer(crate, taken).empty()) << "kind 6";
  const std::string window = std::string{6, 1, 0} + Le32(7005) + std::string(2, '\0');
  EXPECT_TRUE(demo_objects::PickUpAnswer(window, taken).empty()) << "not the play area";
  // Eight of the nine bytes: a request that is cut short gets no answer.
  EXPECT_TRUE(demo_objects::PickUpAnswer(coin.substr(0, 8), taken).empty());
}

}  // namespace
