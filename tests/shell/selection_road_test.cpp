// The road from the login to the demo map over real loopback sockets, with
// the windows the start-up makes and input routed through the main form:
// the gate login brings the selection with the demo server's two
// characters; a character is created by typing its name; a delete question
// is answered Cancel while the server sends a message that the open box
// lets through, then another is answered OK; the marked character is
// renamed in its panel; slot 2 is chosen and the select button sends
// CM_SELECTCHAR, checked at the server, which answers SM_WINDOW (3, 0) and
// the map entry: the selection hides without ending the program, the map
// entry loads the demo map and shows the bar, the people arrive and two of
// them walk: everyone stands on the tile the server last named; the right
// button held walks the own character towards the tile the ogre has just
// left, where the server, which still has the ogre there, puts it back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/client_state.h"
#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_button.h"
#include "engine/kw_combo_box.h"
#include "engine/kw_label.h"
#include "engine/kw_edit.h"
#include "engine/kw_list_box.h"
#include "engine/kw_panel.h"
#include "market/frm_monster_book.h"
#include "net/frm_log_on.h"
#include "net/frm_sel_char.h"
#include "net/message_catalogue.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/forms.h"
#include "shell/dialogs/message_boxes.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/startup.h"
#include "character/command_help.h"
#include "character/frm_bottom.h"
#include "world/char_class.h"
#include "world/char_list.h"
#include "world/map.h"
#include "tests/support/animation_tables.h"
#include "tests/support/client_trace_lines.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/demo_map.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/world_art.h"
#include "tests/support/demo_people.h"
#include "tests/support/demo_play.h"
#include "tests/support/demo_selection.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/input_events.h"
#include "tests/support/login_art.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/selection_art.h"
#include "tests/support/test_server.h"

namespace {

using platform::CpText;
using test_server::Body;
using test_server::Port;
using test_server::Script;

class SelectionRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    folder.Write("addr.txt", "Main,1.1.1.1,1,Alpha\n");
    ASSERT_TRUE(login_art::WriteLoginArt(folder.Path().string()));
    ASSERT_TRUE(selection_art::WriteLoosePictures(folder.Path().string()));
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
    // The map the demo server's entry names, in the map archive.
    std::vector<fixtures::PgkEntry> maps = world_art::DemoMapArchiveEntries();
    maps.push_back({demo_map::kDemoMap.MapFile, demo_map::WriteDemoMap()});
    ASSERT_TRUE(fixtures::WriteBytes(folder.File("map.pgk"), fixtures::WritePgk("map.pgk", maps)));
    savedMapPgk_ = std::exchange(MapPgk, new Tfilepgk(".\\map.pgk", false));
    animation_tables::WriteActionTables(folder.Path().string());
    SurfaceFirstInit = 1;
    auto p = std::make_unique<platform::FakePresenter>();
    presenter = p.get();
    main = std::make_unique<TFrmM>(std::move(p));
    FrmM = main.get();
    main->FormCreate();
    // The frame runs on the loop, as in the program.
    BindFrmMToLoop(*main, platform::EventLoop::Main());
    presenter->Initialize();
    GameTick = static_cast<int32_t>(platform::NowMs() / 10);
  }
  void TearDown() override {
    DestroyFrmLogOn();
    DestroyFrmSelChar();
    delete FrmcMessageBox;
    FrmcMessageBox = nullptr;
    if (main->UnbindFromLoop) main->UnbindFromLoop();
    main->FormDestroy();
    main.reset();
    FrmM = nullptr;
    delete MapPgk;
    MapPgk = savedMapPgk_;
    server.Stop();
    EXPECT_EQ(server.Failures(), std::vector<std::string>{});
    GameTick = 0;
    OwnCharId = 0;
    OwnCharName.clear();
    ToolsSettingsChar.clear();
  }
  // The three windows of the road from the start-up table, then its entries.
  void CreateWindows() {
    for (const StartupWindow& w : StartupWindows()) {
      const std::string name = w.className;
      if (name == "TFrmSelChar" || name == "TFrmcMessageBox" || name == "TFrmLogOn" || name == "TFrmBottom" ||
        name == "TFrmAttrib" || name == "TfrmHistory") {
        ASSERT_NE(w.create, nullptr) << name;
        w.create();
      }
    }
    // The monster book has no start-up window yet; its table is prepared
    // when the selection hides.
    FrmMonsterBook = &book;
    FillStartupEntries();
    ASSERT_NE(FrmSelChar, nullptr);
    FrmLogOn->BalanceEndpointHost = "127.0.0.1";
    FrmLogOn->BalanceEndpointPort = server.BalancePort();
    FrmLogOn->Login.arguments = [] { return std::vector<std::string>{}; };
  }
  bool Drive(const std::function<bool()>& done, uint32_t maxMs = 20000) {
    auto& loop = platform::EventLoop::Main();
    const uint32_t start = platform::NowMs();
    while (!done() && platform::NowMs() - start < maxMs) {
      GameTick = static_cast<int32_t>(platform::NowMs() / 10);
      loop.RunOnce(5);
    }
    return done();
  }
  // Waits out the send interval of the requests (55 ticks).
  void Settle() {
    const uint32_t until = platform::NowMs() + 600;
    Drive([until] { return platform::NowMs() >= until; });
  }
  void Click(int x, int y) {
    main->WndProc(input_events::Motion(0, x, y));
    for (bool down : {true, false}) main->WndProc(input_events::Button(0, down, x, y));
  }
  // The middle of a control, in surface coordinates.
  void ClickOn(platform::Control* c) {
    int x = 0, y = 0;
    c->OriginInForm(x, y);
    platform::Form* f = c->ParentForm();
    Click(f->Left() + x + c->Width() / 2, f->Top() + y + c->Height() / 2);
  }
  void Type(const char* utf8) { main->WndProc(input_events::Text(0, utf8)); }
  // Each trace line written so far.
  std::string Trace() const { return folder.Read("Log/ClientLoginTrace_" + std::to_string(::getpid()) + ".log"); }

  test_support::ScratchProgramFolder folder{"selection_road"};
  test_support::ScopedMapLockFolder lockFolder{folder, 100};
  Tfilepgk* savedMapPgk_ = nullptr;
  test_server::TestServer server;
  std::unique_ptr<TFrmM> main;
  platform::FakePresenter* presenter = nullptr;
  TFrmMonsterBook book;
};

TEST_F(SelectionRoad, FromTheGateLoginThroughTheSelectionOntoTheMap) {
  Script balance;
  balance.Expect(CM_LOGIN);
  balance.Send(Body(SM_CONNECTTHRU).ShortStr("0.0.0.0", 20).Int(server.GatePort()).Int(7));
  server.Queue(Port::kBalance, balance);
  auto roster = std::make_shared<demo_selection::Roster>();
  auto boxOpen = std::make_shared<std::atomic<bool>>(false);
  const std::string notice = CpText("서버 점검 안내");
  Script gate;
  gate.Expect(CM_IDPASS);
  gate.Send(Body(SM_WINDOW).Byte(1).Byte(0));
  demo_selection::AppendSelection(gate, roster);
  gate.WaitUntil([boxOpen] { return boxOpen->load(); }, 20000);
  gate.Send(demo_selection::InfoBody(notice));
  gate.WaitUntil([roster] { return !roster->Chosen().empty(); }, 30000);
  // The world: the own steps answered, the people around the start, the
  // ogre south-east of the start and Mira each stepping one cell; the
  // connection stays until the test is done.
  const int sx = demo_map::kDemoMap.StartX, sy = demo_map::kDemoMap.StartY;
  const demo_people::TPerson* ogre = nullptr;
  for (const demo_people::TPerson& p : demo_people::Others())
    if (p.X == sx + 3 && p.Y == sy + 3 && p.Race == 3) ogre = &p;
  ASSERT_NE(ogre, nullptr);
  const demo_people::TPerson mira = demo_people::Others().front();
  demo_play::AddPlayAnswers(gate, demo_selection::kWorldCharId);
  demo_people::AppendPeople(gate, demo_selection::kWorldCharId, [roster] { return roster->Chosen(); }, 0);
  // (A move names the tile stepped from and the direction: 3 south-east, 2 east.)
  gate.Send(demo_people::MoveBody(ogre->Id, 3, uint16_t(sx + 3), uint16_t(sy + 3)));
  gate.Send(demo_people::MoveBody(mira.Id, 2, mira.X, mira.Y));
  auto finished = std::make_shared<std::atomic<bool>>(false);
  gate.WaitUntil([finished] { return finished->load(); }, 60000);
  server.Queue(Port::kGate, gate);

  CreateWindows();
  main->DXDrawInitialize();
  ASSERT_TRUE(Drive([] { return FrmLogOn->LoginState == 300 && !FrmLogOn->LoginTimerEnabled(); }));
  FrmLogOn->Controls()->SetEditText(TLoginControls::kEdID, "hero77");
  FrmLogOn->Controls()->SetEditText(TLoginControls::kEdPass, "pw1234");
  FrmLogOn->BtnLogInClick();
  TFrmSelChar* sel = FrmSelChar;
  ASSERT_TRUE(Drive([&] { return sel->Visible() && sel->ListBox1->Count() == 2 && sel->portraits[1]->Image != nullptr; }));
  EXPECT_FALSE(FrmLogOn->Visible);
  EXPECT_EQ(sel->ListBox1->GetItem(0), "Traveller:Demo:");
  EXPECT_EQ(sel->CBVillage->Items.size(), 2u);
  EXPECT_EQ(sel->FactionLineText(), CpText("선비본캐원기: 52.30, 협객본캐원기: 48.75, 협객 공/방 +5"));
  EXPECT_EQ(sel->SelectedCharEntry, "Traveller:Demo:");

  // Create: the name typed into its edit, the create button.
  ClickOn(sel->EditChar);
  ASSERT_EQ(platform::FocusedControl(), sel->EditChar);
  Type("Scout");
  ClickOn(sel->BtnCreateChar);
  ASSERT_TRUE(Drive([&] { return sel->ListBox1->Count() == 3; }));
  EXPECT_EQ(sel->charname[2]->Caption(), "Scout:Demo:");
  Settle();

  // Delete slot 3, answered Cancel once the server's message came through
  // the open box, then OK.
  auto& loop = platform::EventLoop::Main();
  bool answerOk = false;
  int asked = 0;
  platform::TimerId watcher = loop.AddTimer(5, [&] {
    if (!FrmcMessageBox->ModalRunning()) return;
    GameTick = static_cast<int32_t>(platform::NowMs() / 10);
    boxOpen->store(true);
    if (!answerOk && sel->Pninfo->Caption() != notice) return;  // waiting for the server
    ++asked;
    ClickOn(answerOk ? static_cast<platform::Control*>(FrmcMessageBox->KwButtonOK) : FrmcMessageBox->KwButtonCanCel);
  });
  ClickOn(sel->charname[2]);
  EXPECT_EQ(sel->CurrentSlot(), 3);
  ClickOn(sel->BtnDelete);  // runs the box's own loop until answered
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(sel->Pninfo->Caption(), notice) << "handled while the box was open";
  Settle();
  EXPECT_EQ(roster->Characters().size(), 3u) << "Cancel deletes nothing";
  answerOk = true;
  ClickOn(sel->BtnDelete);
  EXPECT_EQ(asked, 2);
  loop.RemoveTimer(watcher);
  ASSERT_TRUE(Drive([&] { return sel->ListBox1->Count() == 2; }));
  EXPECT_EQ(sel->charname[2]->Caption(), "") << "the deleted slot is emptied";
  Settle();

  // Slot 2 needs a new name: its panel opens on the press.
  ClickOn(sel->portraits[1]);
  EXPECT_EQ(sel->CurrentSlot(), 2);
  ASSERT_TRUE(sel->KwILabel1->Visible());
  ClickOn(sel->KwEdit_NewName);
  Type("Ranger");
  ClickOn(sel->KwButtonCHANGECharName);
  ASSERT_TRUE(Drive([&] { return sel->ListBox1->GetItem(1) == "Ranger:Demo:"; }));
  Settle();

  // Chosen with the mouse, entered with the select button.
  ClickOn(sel->charname[1]);
  EXPECT_EQ(sel->SelectedCharEntry, "Ranger:Demo:");
  ClickOn(sel->BtnSelect);
  ASSERT_TRUE(Drive([&] { return !sel->Visible() && Trace().find("cmdname=SM_NEWMAP") != std::string::npos; }));
  EXPECT_EQ(roster->Chosen(), "Ranger");
  EXPECT_TRUE(sel->Hiding && sel->Leaving);
  EXPECT_FALSE(main->Closed()) << "the server's hide does not end the program";
  const std::string trace = Trace();
  EXPECT_NE(trace.find("SELECT click char=Ranger server=Demo"), std::string::npos);
  EXPECT_NE(trace.find("SM_WINDOW selchar MyHide done"), std::string::npos);
  // The main stage entered the map the server named.
  EXPECT_NE(trace.find("SM_NEWMAP FrmBottom visible total_ms="), std::string::npos);
  EXPECT_EQ(Map->FileName, demo_map::kDemoMap.MapFile);
  EXPECT_EQ(OwnCharName, "Ranger");
  EXPECT_EQ(OwnCharId, demo_selection::kWorldCharId);
  EXPECT_TRUE(FrmBottom && FrmBottom->Visible()) << "the bar shows";
  EXPECT_NE(trace.find("MonsterBook PrepareBase done"), std::string::npos);

  // Everyone arrives; the ogre and Mira take their steps.
  auto at = [](int32_t id, int x, int y) {
    const TCharClass* c = CharList->GetChar(id);
    return c && c->X == x && c->Y == y;
  };
  ASSERT_TRUE(Drive([&] { return at(ogre->Id, sx + 4, sy + 4) && at(mira.Id, mira.X + 1, mira.Y); }));
  ASSERT_TRUE(at(OwnCharId, sx, sy));
  const TCharClass* own = CharList->GetChar(OwnCharId);
  EXPECT_EQ(own->Name, "Ranger");
  for (const demo_people::TPerson& p : demo_people::Others())
    if (p.Id != ogre->Id && p.Id != mira.Id) EXPECT_TRUE(at(p.Id, p.X, p.Y)) << p.Name;

  // The right button held over the ogre's old tile, once the day's command
  // notice the first map entry opened is closed: three steps go out, the
  // third is put back by the server, which still has the ogre there.
  if (FrmCommandHelp) FrmCommandHelp->Hide();
  const auto moves = [&] {
    int n = 0;
    for (const auto& m : server.Received(1)) n += m.Id() == CM_MOVE;
    return n;
  };
  ASSERT_TRUE(Drive([&] { return !CameraPinned; }));
  const int px = 400 + 3 * 32, py = 241 + 3 * 24;
  main->WndProc(input_events::Motion(0, px, py));
  main->WndProc(input_events::Button(0, true, px, py, platform::kButtonRight));
  ASSERT_TRUE(Drive([&] { return moves() >= 3; }));
  main->WndProc(input_events::Button(0, false, px, py, platform::kButtonRight));
  ASSERT_TRUE(Drive([&] { return at(OwnCharId, sx + 2, sy + 2) && own->State == char_state::kStanding; }));
  Settle();
  EXPECT_TRUE(at(OwnCharId, sx + 2, sy + 2)) << "put back on the last accepted tile";
  EXPECT_EQ(moves(), 3);
  EXPECT_TRUE(at(ogre->Id, sx + 4, sy + 4));
  finished->store(true);
  EXPECT_TRUE(Drive([&] { return server.ScriptsDone(); }));
  // The server saw each request once, byte for byte.
  std::vector<std::string> requests;
  for (const auto& m : server.Received(1))
    if (m.Id() == CM_CREATECHAR || m.Id() == CM_DELETECHAR || m.Id() == CM_RENAMECHAR || m.Id() == CM_SELECTCHAR)
      requests.push_back(m.body);
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[3], std::string(1, char(CM_SELECTCHAR)) + Body(0).ShortStr("Ranger", 20).Bytes().substr(1) +
                             Body(0).ShortStr("Demo", 20).Bytes().substr(1) + std::string(1, '\0'));
}

}  // namespace
