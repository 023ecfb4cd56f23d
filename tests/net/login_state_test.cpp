// The login window's logic without a server: the server list file, the
// remembered choice, the command-line account and its masked form, the keys
// of the two edits, the buttons, and the state table of the 200 ms timer
// with its tick boundaries (rows whose socket is not connected; the
// connected rows run against the loopback server in login_live_test.cpp).
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "build_settings.h"
#include "engine/game_tick.h"
#include "net/frm_log_on.h"
#include "net/host_address.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/ini_file.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_server.h"

namespace {

using platform::CpText;
using platform::ToUtf8;

// ---- addr.txt -------------------------------------------------------------

TEST(HostAddress, LinesBecomeHeadsAndEntriesByTheirRules) {
  // Both texts are longer than a record keeps: the checks at the end expect the name cut to 64
  // characters and the address to 128.
  const std::string name70(70, 'n');
  const std::string addr130(130, 'a');
  THostAddressClass list;
  // The East lines are scattered on purpose: a head that is already known gets further entries
  // instead of a second head, and heads keep the order in which they first appear. Line ends may
  // be CR LF or LF, the last line needs none, and a fifth field is ignored.
  list.LoadFromText(
      "East,1.1.1.1,7000,One\r\n"
      ",2.2.2.2,7000,NoHead\r\n"           // no head: skipped whole
      "West,,7000,NoAddress\r\n"           // head added, no entry
      "North,3.3.3.3,,NoPort\n"            // head added, no entry
      "East,4.4.4.4,70x0,Two\n"            // port read as 0
      "East,5.5.5.5,7002,\r\n"             // no name: no entry
      "South," + addr130 + ",7003," + name70 + "\n"
      "\n"
      "East,6.6.6.6,7004,Three,extra");
  // Names are joined by CR LF with none after the last one. NoHead's line leaves no trace, while
  // West and North appear as heads without entries.
  EXPECT_EQ(list.HeadNames(), "East\r\nWest\r\nNorth\r\nSouth");
  EXPECT_EQ(list.ServerNames("East"), "One\r\nTwo\r\nThree");
  EXPECT_EQ(list.ServerNames("West"), "");
  EXPECT_EQ(list.IndexOfHead("North"), 2);
  EXPECT_EQ(list.IndexOfHead("Nowhere"), -1);
  EXPECT_EQ(list.IndexOfServer("East", "Three"), 2);
  EXPECT_EQ(list.IndexOfServer("East", "one"), -1) << "names compare exactly";
  EXPECT_EQ(list.IndexOfServer("Nowhere", "One"), -1);
  // East holds three entries, so indexes 0 to 2 are valid. West exists but has no entry, so even
  // index 0 is refused.
  EXPECT_TRUE(list.HasServer("East", 2));
  EXPECT_FALSE(list.HasServer("East", 3));
  EXPECT_FALSE(list.HasServer("East", -1));
  EXPECT_FALSE(list.HasServer("West", 0));
  const auto& east = list.Heads()[0]->Records;
  EXPECT_EQ(east[0].Port, 7000);
  // A port that is not a whole number does not drop its line: 70x0 gives port 0 and the entry Two
  // stays in the list.
  EXPECT_EQ(east[1].Port, 0);
  EXPECT_EQ(east[2].Name, "Three");
  const auto& south = list.Heads()[3]->Records[0];
  EXPECT_EQ(south.Name, std::string(64, 'n'));
  EXPECT_EQ(south.Address, std::string(128, 'a'));
}

// A server list that gives no server says so in one line: without it the
// login waited at "connecting" for ever with nothing in any log.
TEST(HostAddress, MissingEmptyOrGarbageFileGivesEmptyListsAndALine) {
  struct Row {
    const char* name;
    const char* bytes;  // nullptr: no file
    const char* line;
  };
  const Row rows[] = {
      {"missing", nullptr, "server list addr.txt is missing or cannot be read"},
      {"empty", "", "server list addr.txt holds no server record"},
      {"garbage", "\x01\x02 no commas here\r\n,,,\r\n", "server list addr.txt holds no server record"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new folder for each row, so the file of one row cannot be found by the next and the
    // missing case really has none.
    test_support::ScratchProgramFolder folder("hostaddr");
    if (r.bytes) folder.Write("addr.txt", r.bytes);
    testing::internal::CaptureStderr();
    THostAddressClass list("addr.txt");
    const std::string err = testing::internal::GetCapturedStderr();
    // Heads are allowed here, because a line without usable fields may still add one. What must
    // not exist is a server record.
    for (const auto& head : list.Heads()) EXPECT_TRUE(head->Records.empty());
    EXPECT_NE(err.find(r.line), std::string::npos) << err;
  }
  // The opposite case: a single usable record is enough to keep the error output empty.
  test_support::ScratchProgramFolder folder("hostaddr");
  folder.Write("addr.txt", "East,127.0.0.1,7000,One\r\n");
  testing::internal::CaptureStderr();
  THostAddressClass list("addr.txt");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(list.HeadNames().empty(), false);
}

// ---- the form without a server --------------------------------------------

// A loopback port nobody listens on.
uint16_t FreePort() {
  // The address is zeroed, so bind asks for port 0 and the system picks an unused one, which
  // getsockname then reads back. The socket never listens and is closed again, so a connection to
  // that port finds no listener. The result is in host byte order.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

class LoginForm : public ::testing::Test {
 protected:
  // Writes the files, builds the form with its hooks and runs FormCreate, in that order: creation
  // already reads the server list and the remembered names and calls clearFactionLock, so files or
  // hooks supplied later would be missed. An empty addr or ini text means that the file is not
  // written.
  void Make(const std::string& addr, const std::string& ini = "",
            std::vector<std::string> args = {}) {
    if (!addr.empty()) folder.Write("addr.txt", addr);
    if (!ini.empty()) folder.Write("ClientIni.ini", ini);
    ClientIni = new platform::IniFile(".\\ClientIni.ini");
    form = std::make_unique<TFrmLogOn>(loop);
    form->BalanceEndpointHost = "127.0.0.1";
    form->BalanceEndpointPort = FreePort();
    // The arguments are captured by value, since the parameter is gone when the form asks for them
    // after Make has returned.
    form->Login.arguments = [args] { return args; };
    form->Login.clearFactionLock = [this] { ++factionLockCleared; };
    form->Login.playEffect = [this](const std::string& name, int pan) {
      effects.push_back(name + ":" + std::to_string(pan));
    };
    form->Entries.newUserShow = [this] { ++newUserShown; };
    // None of these tests expects a message box, so one that opens fails the test with its text
    // instead of waiting for an answer.
    form->hooks.showModalBox = [](const std::string& m, const std::string&) {
      ADD_FAILURE() << "box: " << platform::ToUtf8(m);
    };
    form->Visible = true;  // the login window is up: a closed socket ends nothing
    form->FormCreate();
    // No window is attached here, so the form works on a plain record of control states. The tests
    // read it and write to it in place of real edits and buttons.
    ctl = static_cast<TLoginControlState*>(form->Controls());
  }
  void TearDown() override {
    // The form goes first, while the settings file it uses still exists. The global is then
    // cleared so that the next test does not find a deleted object.
    form.reset();
    delete ClientIni;
    ClientIni = nullptr;
    GameTick = 0;
  }
  std::string Info() const { return ToUtf8(ctl->info); }
  // Calls the timer's handler directly at a chosen tick. One call is one step of the state
  // machine, with no wait for the real 200 ms interval.
  void TimerAt(int32_t tick) {
    GameTick = tick;
    form->Timer_loginTimer();
  }

  test_support::ScratchProgramFolder folder{"login_form"};
  platform::EventLoop loop;
  std::unique_ptr<TFrmLogOn> form;
  TLoginControlState* ctl = nullptr;
  int factionLockCleared = 0;
  int newUserShown = 0;
  std::vector<std::string> effects;
};

TEST_F(LoginForm, CreationStartsDisabledWithTheWelcomeTextAndPicksTheRememberedServer) {
  // The remembered head and server are both second in their lists, so a fallback to the first
  // entries would show up.
  Make("A,1.1.1.1,1,a1\nB,1.1.1.1,1,b1\nB,1.1.1.1,1,b2\n",
       "[CLIENT]\r\nserverhead=B\r\nservername=b2\r\n");
  EXPECT_FALSE(ctl->loginEnabled);
  EXPECT_FALSE(ctl->newUserEnabled);
  EXPECT_EQ(ctl->newUserVisible, build_settings::kAccountButton);
  EXPECT_EQ(Info(), "연결중…계정이없으시면，누르세요【회원가입】버튼");
  EXPECT_EQ(form->ComboBoxHead.Text, "B");
  EXPECT_EQ(form->ComboBoxServer.Items, (std::vector<std::string>{"b1", "b2"}));
  EXPECT_EQ(form->ComboBoxServer.Text, "b2");
  // Creation only selects the names. Connecting is left to the activation in ShowLogin, so the
  // state is still 0 and the timer is off.
  EXPECT_EQ(form->LoginState, 0);
  EXPECT_FALSE(form->LoginTimerEnabled());
  EXPECT_EQ(factionLockCleared, 1);
}

TEST_F(LoginForm, UnknownRememberedNamesFallBackToTheFirstEntries) {
  // The head Gone is not in the list, so A is taken, but the remembered server is still looked for
  // and found as A's second entry.
  Make("A,1.1.1.1,1,a1\nA,1.1.1.1,1,a2\nB,1.1.1.1,1,b1\n",
       "[CLIENT]\r\nserverhead=Gone\r\nservername=a2\r\n");
  EXPECT_EQ(form->ComboBoxHead.Text, "A");
  EXPECT_EQ(form->ComboBoxServer.Text, "a2") << "the name is looked up under the first head";
}

TEST_F(LoginForm, ChoosingAServerConnectsOnceAndRemembersIt) {
  Make("A,1.1.1.1,1,a1\nA,1.1.1.1,1,a2\nB,1.1.1.1,1,b1\n");
  form->ShowLogin();  // activation chooses the selected server
  EXPECT_EQ(form->LoginState, 200);
  EXPECT_TRUE(form->LoginTimerEnabled());
  EXPECT_EQ(Info(), "∼");
  EXPECT_EQ(form->BalanceHost, "127.0.0.1");
  EXPECT_FALSE(ctl->edits[0].enabled || ctl->edits[1].enabled || ctl->loginEnabled);
  EXPECT_EQ(ctl->edits[1].paint, TLoginControls::kButtonFace);
  EXPECT_EQ(ClientIni->ReadString("CLIENT", "servername", ""), "a1");

  // The same name again: nothing; another name: connects again.
  form->LoginState = 300;
  form->ComboBoxServerChange();
  EXPECT_EQ(form->LoginState, 300);
  form->ComboBoxServer.Select(1);
  form->ComboBoxServerChange();
  EXPECT_EQ(form->LoginState, 200);
  EXPECT_EQ(ClientIni->ReadString("CLIENT", "servername", ""), "a2");

  // A new head selects its first server and connects.
  form->LoginState = 300;
  form->ComboBoxHead.Select(1);
  // The head's handler does the whole change itself: it fills the server list, selects b1 and
  // connects, with no call to ComboBoxServerChange from here.
  form->ComboBoxHeadChange();
  EXPECT_EQ(form->ComboBoxServer.Text, "b1");
  EXPECT_EQ(form->LoginState, 200);
  EXPECT_EQ(ClientIni->ReadString("CLIENT", "serverhead", ""), "B");
  // One call from creation and one for each of the three connections, to a1, a2 and b1. Choosing
  // a1 a second time adds none.
  EXPECT_EQ(factionLockCleared, 4);
}

TEST_F(LoginForm, WithoutAServerListNothingConnects) {
  // With an empty text no addr.txt is written, so there is no head to select and activation has
  // nothing to connect to.
  Make("");
  form->ShowLogin();
  EXPECT_EQ(form->LoginState, 0);
  EXPECT_FALSE(form->LoginTimerEnabled());
  EXPECT_TRUE(form->ComboBoxHead.Items.empty());
}

// ---- the command line ------------------------------------------------------

TEST(LoginCommandLine, LauncherSwitchesFillTheEdits) {
  struct Row {
    std::vector<std::string> args;
    std::string id, pass;
  };
  // A value follows the equals sign or is the whole next argument. Switch names ignore case but
  // must match in full, so -webidx and -pwd are not taken, while values keep their case and
  // commas. Where several password switches appear the last one wins: -webpw a followed by -pass=b
  // gives b.
  const Row rows[] = {
      {{"-skipupdate", "-webid", "Hero", "-pw=Sec,ret"}, "Hero", "Sec,ret"},
      {{"-WEBID=MixedCase", "-WebPass", "P1"}, "MixedCase", "P1"},
      {{"-webpw", "a", "-pass=b"}, "", "b"},
      {{"-pass", "first", "-pw", "second"}, "", "second"},
      {{"-webid"}, "", ""},                      // last: ignored
      {{"-webid", "-pw=x"}, "-pw=x", ""},         // the next argument is taken as it is
      {{"-webidx=1", "-pwd=2", "webid=3"}, "", ""},
      {{"-webid=", "-webpass="}, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(MaskedCommandLine(row.args));
    test_support::ScratchProgramFolder folder("login_args");
    platform::EventLoop loop;
    TFrmLogOn form(loop);
    form.Login.arguments = [&] { return row.args; };
    form.FormCreate();
    form.FormShow();
    EXPECT_EQ(form.WebLoginId, row.id);
    EXPECT_EQ(form.WebLoginPassword, row.pass);
    auto* ctl = static_cast<TLoginControlState*>(form.Controls());
    EXPECT_EQ(ctl->edits[0].text, row.id);
    EXPECT_EQ(ctl->edits[1].text, row.pass);
    // One filled field is enough for the message. The row that yields only the password b has an
    // empty id and still shows it.
    const bool filled = !row.id.empty() || !row.pass.empty();
    EXPECT_EQ(ToUtf8(ctl->info) == "홈페이지 로그인 정보가 입력되었습니다.", filled);
  }
}

TEST(LoginCommandLine, ReadOnlyOnce) {
  platform::EventLoop loop;
  TFrmLogOn form(loop);
  int reads = 0;
  form.Login.arguments = [&] {
    ++reads;
    return std::vector<std::string>{"-webid", "A"};
  };
  form.ParseCommandLine();
  // The changed value acts as a marker: a second reading of the arguments would put A back and
  // raise the counter to 2.
  form.WebLoginId = "changed";
  form.ParseCommandLine();
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(form.WebLoginId, "changed");
}

TEST(LoginCommandLine, PasswordValuesAreMaskedWhereverTheLineIsWritten) {
  struct Row {
    std::vector<std::string> args;
    std::string written;
  };
  // The mask has eight asterisks whatever the value's length: hunter2, p and an empty value after
  // the equals sign all come out the same. The id stays readable, a final -pass without a value
  // has nothing to hide, and -password is not one of the switches.
  const Row rows[] = {
      {{"-skipupdate", "-webid", "Hero", "-pw=hunter2"}, "-skipupdate -webid Hero -pw=********"},
      {{"-WebPass", "hunter2", "-x"}, "-WebPass ******** -x"},
      {{"-webpw=", "-pass", "p"}, "-webpw=******** -pass ********"},
      {{"-pass"}, "-pass"},
      {{"-password=x"}, "-password=x"},
  };
  for (const Row& row : rows) EXPECT_EQ(MaskedCommandLine(row.args), row.written);
}

// ---- keys and buttons --------------------------------------------------------

TEST_F(LoginForm, EnterInThePasswordEditLogsInOnlyWithTwoCleanFields) {
  Make("A,1.1.1.1,1,a1\n");
  struct Row {
    std::string id, pass;
    bool loginEnabled;
    int focus;  // -1: the login was pressed
  };
  // A field passes with at least two characters and no comma. The id is checked first, so when
  // both are too short the focus goes to the id. With two good fields but a disabled button
  // nothing is sent and the focus goes to the password.
  const Row rows[] = {
      {"ab", "cd", true, -1},
      {"a", "cd", true, TLoginControls::kEdID},
      {"a,b", "cd", true, TLoginControls::kEdID},
      {"ab", "c", true, TLoginControls::kEdPass},
      {"ab", "c,d", true, TLoginControls::kEdPass},
      {"a", "c", true, TLoginControls::kEdID},
      {"ab", "cd", false, TLoginControls::kEdPass},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id + " / " + std::to_string(row.focus));
    // State, focus and both edits are set again for each row, because a login that goes through
    // changes the state to 1 and disables the edits.
    form->LoginState = 300;
    ctl->focused = -1;
    ctl->edits[0] = {row.id, true, TLoginControls::kBlack};
    ctl->edits[1] = {row.pass, true, TLoginControls::kBlack};
    ctl->loginEnabled = row.loginEnabled;
    uint16_t key = 13;
    form->EdPassKeyDown(key);
    if (row.focus < 0) {
      EXPECT_EQ(form->LoginState, 1);
      EXPECT_EQ(form->LoginId, row.id);
      EXPECT_FALSE(ctl->edits[0].enabled || ctl->edits[1].enabled);
    } else {
      EXPECT_EQ(form->LoginState, 300);
      EXPECT_EQ(ctl->focused, row.focus);
    }
  }
  // The sound belongs to the button press, so the single entry shows that one row alone, the
  // first, reached the login.
  EXPECT_EQ(effects, std::vector<std::string>{"click.wav:0"});
}

TEST_F(LoginForm, LoginButtonSendsEvenAPasswordWithAComma) {
  Make("A,1.1.1.1,1,a1\n");
  ctl->edits[0].text = "hero";
  // The comma rule belongs to the Enter key in the password edit. The button's handler does not
  // apply it and takes the text as it stands.
  ctl->edits[1].text = "pa,ss";
  form->BtnLogInClick();
  EXPECT_EQ(form->LoginState, 1);
  EXPECT_EQ(form->LoginPassword, "pa,ss");
  EXPECT_TRUE(form->LoginTimerEnabled());
}

TEST_F(LoginForm, EnterAndEscapeInTheEdits) {
  Make("A,1.1.1.1,1,a1\n");
  // Enter and Escape are set to 0 here, so the edit does not take them as characters. Their effect
  // comes from the key-down handlers tested below, and other characters pass unchanged.
  char press = 13;
  form->EditKeyPress(press);
  EXPECT_EQ(press, 0);
  press = 27;
  form->EditKeyPress(press);
  EXPECT_EQ(press, 0);
  press = 'x';
  form->EditKeyPress(press);
  EXPECT_EQ(press, 'x');

  uint16_t key = 13;
  form->EdIdKeyDown(key);
  EXPECT_EQ(ctl->focused, TLoginControls::kEdPass);
  // Escape has the same effect from either edit: both are cleared and enabled. They are disabled
  // and filled before each pass so that both changes can be seen.
  for (int edit = 0; edit < 2; ++edit) {
    ctl->edits[0] = {"id", false, TLoginControls::kButtonFace};
    ctl->edits[1] = {"pw", false, TLoginControls::kButtonFace};
    key = 27;
    edit == 0 ? form->EdIdKeyDown(key) : form->EdPassKeyDown(key);
    EXPECT_TRUE(ctl->edits[0].enabled && ctl->edits[1].enabled);
    EXPECT_EQ(ctl->edits[0].text + ctl->edits[1].text, "");
  }
}

TEST_F(LoginForm, AccountButtonOnTheLocalServerAsksForAConnectionFirst) {
  Make("A,1.1.1.1,1,a1\n");
  // The spaces are part of the test: the host still has to be recognised as the local server.
  // OperatorMode is then set, and the account window stays closed.
  form->BalanceHost = " 127.0.0.1 ";
  form->BtnNewUserClick();
  EXPECT_TRUE(form->OperatorMode);
  EXPECT_EQ(Info(), "서버 연결 후 다시 시도하세요");
  EXPECT_EQ(newUserShown, 0);
  EXPECT_FALSE(form->SendOperatorSelect()) << "not connected";
}

TEST_F(LoginForm, AccountButtonElsewhereOpensTheAccountWindow) {
  Make("A,1.1.1.1,1,a1\n");
  // With any host other than the local one the button clears the info line and opens the account
  // window through the newUserShow hook.
  form->BalanceHost = "10.1.2.3";
  ctl->info = "something";
  form->BtnNewUserClick();
  EXPECT_FALSE(form->OperatorMode);
  EXPECT_EQ(newUserShown, 1);
  EXPECT_EQ(ctl->info, "");
  EXPECT_FALSE(form->SendOperatorSelect()) << "only on the local operator server";
}

TEST_F(LoginForm, ExitButtonAsksTheMainFormToClose) {
  Make("A,1.1.1.1,1,a1\n");
  // CloseRequested is global, so it is set to 0 before the click and again after the check, to
  // leave no close request behind for later tests.
  CloseRequested = 0;
  form->BtnExitClick();
  EXPECT_EQ(CloseRequested, 1);
  CloseRequested = 0;
  EXPECT_EQ(effects, std::vector<std::string>{"click.wav:0"});
}

// ---- the state table (socket not connected) ---------------------------------

TEST_F(LoginForm, StateTableWithoutAConnection) {
  Make("A,1.1.1.1,1,a1\n");
  platform::ScopedFakeClock clock(0);
  struct Row {
    const char* what;
    int state;
    int32_t stamp, tick;
    int next;
    bool stamped;     // LoginStamp set to tick
    const char* info;  // nullptr: unchanged
  };
  // Each row is a single timer step. The limits differ at the edge: state 203 gives up when more
  // than 1050 ticks have passed, so 1050 still waits and 1051 does not, while states 3 and 12 give
  // up at exactly 550. A wait that runs out returns to the start of its own leg, 203 to 201, 3 to
  // 1 and 12 to 10. State 5 has no limit and still waits after 100000 ticks.
  const Row rows[] = {
      {"start", 200, 0, 100, 201, false, "연결시작…"},
      {"not on the balance server: close", 201, 0, 100, 202, false, nullptr},
      {"closed: open the balance server", 202, 0, 100, 203, true, "서버연결중…"},
      {"10 s not yet passed", 203, 1000, 1000 + 1050, 203, false, nullptr},
      {"more than 10 s", 203, 1000, 1000 + 1051, 201, true, "연결실패!!!"},
      {"login: close", 1, 0, 100, 2, true, nullptr},
      {"login: open", 2, 0, 100, 3, true, "로그인중…"},
      {"5 s not yet passed", 3, 1000, 1000 + 549, 3, false, nullptr},
      {"more than 5 s", 3, 1000, 1000 + 550, 1, true, nullptr},
      {"waiting for the answer", 5, 0, 100000, 5, false, nullptr},
      {"hand-over: close the balance socket", 10, 0, 100, 11, true, nullptr},
      {"open the gate", 11, 0, 100, 12, false, "서버요청중…"},
      {"gate: 5 s not yet passed", 12, 1000, 1000 + 549, 12, false, nullptr},
      {"gate: more than 5 s", 12, 1000, 1000 + 550, 10, true, nullptr},
      {"idle", 0, 0, 100, 0, false, nullptr},
      {"unknown", 77, 0, 100, 77, false, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A row that opens a connection leaves an attempt behind. Closing the socket and taking new
    // ports lets the next row begin unconnected.
    form->sckConnect.Close();
    form->BalanceHost = "127.0.0.1";
    form->BalancePort = FreePort();
    form->GateHost = "127.0.0.1";
    form->GatePort = FreePort();
    form->LoginState = row.state;
    form->LoginStamp = row.stamp;
    ctl->info = "before";
    TimerAt(row.tick);
    EXPECT_EQ(form->LoginState, row.next);
    // When a row does not stamp, the old value must survive, since the next state measures its
    // wait from it.
    EXPECT_EQ(form->LoginStamp, row.stamped ? row.tick : row.stamp);
    EXPECT_EQ(Info(), row.info ? row.info : "before");
  }
  form->sckConnect.Close();
}

// The open state of each leg while the old socket is still connected: it
// waits up to 5 s, then starts its leg over; the await state of a leg that
// is connected goes on.
TEST_F(LoginForm, OpenStatesWaitForAStillConnectedSocketThenStartTheirLegOver) {
  Make("A,1.1.1.1,1,a1\n");
  test_server::TestServer server;
  ASSERT_TRUE(server.Start());
  form->sckConnect.Host = "127.0.0.1";
  form->sckConnect.Port = server.BalancePort();
  // The socket is opened directly, past the state machine, so that the form finds a live
  // connection it did not expect in its open states.
  form->sckConnect.Open();
  for (int i = 0; i < 2000 && !form->sckConnect.Connected(); ++i) loop.RunOnce(5);
  ASSERT_TRUE(form->sckConnect.Connected());
  platform::ScopedFakeClock clock(0);
  // Each pair holds the state that opens a connection and the state its leg returns to when the
  // old socket has not gone away in time.
  const struct {
    int open, start;
  } legs[] = {{TFrmLogOn::kBalanceOpen, TFrmLogOn::kBalanceStart},
              {TFrmLogOn::kLoginOpen, TFrmLogOn::kLoginStart},
              {TFrmLogOn::kGateOpen, TFrmLogOn::kGateStart}};
  for (const auto& leg : legs) {
    SCOPED_TRACE(leg.open);
    form->LoginState = leg.open;
    form->LoginStamp = 1000;
    ctl->info = "before";
    // The limit is 550 ticks from the stamp: at 1549 the state and the stamp stay as they were,
    // and at 1550 the leg starts over with a new stamp.
    TimerAt(1000 + 549);
    EXPECT_EQ(form->LoginState, leg.open);
    EXPECT_EQ(form->LoginStamp, 1000);
    TimerAt(1000 + 550);
    EXPECT_EQ(form->LoginState, leg.start);
    EXPECT_EQ(form->LoginStamp, 1000 + 550);
    // The open states write their text when they really open a connection. Here none was opened,
    // so the marker is still there.
    EXPECT_EQ(Info(), "before");
    EXPECT_TRUE(form->sckConnect.Connected()) << "only the start state drops the socket";
  }
  form->LoginState = TFrmLogOn::kBalanceAwait;
  // The stamp is still 1550 from the last leg, so 3450 ticks have passed, well beyond the await
  // limit. The state goes on to ready all the same, because an existing connection counts before
  // the elapsed time.
  TimerAt(5000);
  EXPECT_EQ(form->LoginState, TFrmLogOn::kBalanceReady);
  EXPECT_EQ(Info(), "연결 성공.");
  form->sckConnect.Close();
}

TEST_F(LoginForm, ReadyAndDoneStatesStopTheTimer) {
  Make("A,1.1.1.1,1,a1\n");
  form->SetLoginTimer(true);
  form->LoginState = 300;
  // The tick in state 300 unlocks the controls and then stops the timer without leaving the state,
  // so the form rests there until the user acts.
  TimerAt(5);
  EXPECT_FALSE(form->LoginTimerEnabled());
  EXPECT_TRUE(ctl->edits[0].enabled && ctl->edits[1].enabled && ctl->loginEnabled);
  EXPECT_EQ(ctl->edits[0].paint, TLoginControls::kBlack);
  EXPECT_EQ(ctl->newUserEnabled, build_settings::kAccountButton);
  EXPECT_EQ(form->LoginState, 300);
  form->SetLoginTimer(true);
  // State 100 also stops the timer and stays, so further ticks cannot start a new connection.
  form->LoginState = 100;
  TimerAt(6);
  EXPECT_FALSE(form->LoginTimerEnabled());
  EXPECT_EQ(form->LoginState, 100);
}

TEST(LoginTexts, EveryTextConvertsToTheCodePage) {
  const char* texts[] = {"연결중…계정이없으시면，누르세요【회원가입】버튼", "∼", "연결시작…",
                         "서버연결중…", "연결 성공.", "연결실패!!!", "로그인중…",
                         "로그인정보를 확인중입니다…", "서버요청중…", "로딩완료…",
                         "홈페이지 로그인 정보가 입력되었습니다.", "운영자 접속 준비중...",
                         "서버 연결 후 다시 시도하세요", "운영자 접속 요청중...", "운영자"};
  for (const char* t : texts) {
    // Starts as false, so the conversion itself has to report success. A character without a place
    // in code page 949 would be lost in the login window's texts, which are held in that encoding.
    bool lossless = false;
    const std::string bytes = platform::FromUtf8(t, platform::CodePage::CP949, &lossless);
    EXPECT_TRUE(lossless) << t;
    EXPECT_EQ(CpText(t), bytes);
    // The way back must give the same UTF-8 text, because the other tests compare the info line
    // after this conversion.
    EXPECT_EQ(ToUtf8(CpText(t)), t);
  }
}

}  // namespace
