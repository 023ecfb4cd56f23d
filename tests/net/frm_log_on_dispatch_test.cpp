// The first dispatcher message by message: where every id goes and in what
// order, the login-phase messages and their effect on the login state, the
// update notice, the hand-over and the close, and the trace lines.
#include <gtest/gtest.h>

#include <memory>
#include <fstream>
#include <set>
#include <stdexcept>
#include <span>
#include <string>
#include <vector>

#include "market/frm_monster_book.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tests/net/connection_harness.h"
#include "tests/support/test_server.h"

namespace {

namespace mc = message_catalogue;
using platform::CpText;
using test_server::Body;

// Replaces every window, dialog and program start the form would reach with a lambda that notes
// its name in calls, so a test reads the effects of a message, and their order, as one list. Tests
// that send several messages clear the list between the parts they check.
class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest() : msg(std::make_unique<TNetMessage>()) {
    // The inner lambda takes any arguments and returns nothing, so one recorder fits entries of
    // different signatures. Entries whose argument or result matters are written out below.
    auto rec = [this](const char* what) { return [this, what](auto&&...) { calls.push_back(what); }; };
    form.Entries.mainMessageProcess = rec("main");
    form.Entries.bottomMessageProcess = rec("bottom");
    form.Entries.attribMessageProcess = rec("attrib");
    form.Entries.selCharMessage = rec("selChar");
    form.Entries.selCharShowSelect = rec("selCharShow");
    form.Entries.selCharMyHide = rec("selCharHide");
    form.Entries.selCharSetInfo = [this](const std::string& t) {
      calls.push_back("selCharInfo");
      selInfo = t;
    };
    // The three account window entries share newUserShown, so the form sees the window open and
    // close as its own calls direct. Tests also set the flag by hand to start with the window
    // open.
    form.Entries.newUserVisible = [this] { return newUserShown; };
    form.Entries.newUserShow = [this] {
      calls.push_back("newUserShow");
      newUserShown = true;
    };
    form.Entries.newUserHide = [this] {
      calls.push_back("newUserHide");
      newUserShown = false;
    };
    form.Entries.newUserHandleMessage = rec("newUserMessage");
    form.Entries.setLoginVisible = rec("loginVisible");
    form.Entries.enableLoginEdits = [this](bool on) {
      calls.push_back("edits");
      EXPECT_TRUE(on);
    };
    form.Entries.startLoginTimer = rec("loginTimer");
    // Keeps the argument list instead of starting anything, and reports success so that the form
    // goes on to end the program.
    form.Entries.startProgram = [this](const std::vector<std::string>& argv) {
      calls.push_back("start");
      started.push_back(argv);
      return true;
    };
    form.Entries.endProgram = rec("end");
    form.hooks.setInfoText = [this](const std::string& t) {
      calls.push_back("info");
      info = t;
    };
    form.hooks.showModalBox = [this](const std::string& m, const std::string& caption) {
      calls.push_back("box");
      // Message texts are converted to UTF-8 to match the literals in this file; the caption
      // follows after a bar so that one string checks both.
      boxes.push_back(platform::ToUtf8(m) + "|" + caption);
    };
    form.hooks.openHomePage = rec("homePage");
    form.hooks.closeMainForm = rec("closeMain");
  }

  // Loads the body into the one reused message and returns what the form's dispatcher returns:
  // true lets the pump run go on to the next message, false stops it, as an accepted hand-over
  // does.
  bool Dispatch(const std::string& body) {
    MsgAssign(*msg, body.data(), static_cast<int32_t>(body.size()));
    return form.MessageProcess(*msg);
  }
  std::string TraceLog() const { return dir.AllLogs(); }

  // Declaration order matters: the scratch folder must exist before the form can log into it, and
  // the form is built with the loop, so it comes after the loop and is destroyed before it.
  conn_test::ScratchProgramDir dir;
  platform::EventLoop loop;
  TFrmLogOn form{loop};
  std::unique_ptr<TNetMessage> msg;
  std::vector<std::string> calls;
  std::vector<std::vector<std::string>> started;
  std::vector<std::string> boxes;
  std::string info, selInfo;
  bool newUserShown = false;
};

using Calls = std::vector<std::string>;

// Every id 0..255 with a body that does nothing of its own (window 0, sub 0,
// op 0): the handlers called, in order, are those of the id's route in the
// catalogue, and only the catalogue's traced ids are traced on arrival.
TEST_F(DispatchTest, RoutingOfEveryIdFollowsTheCatalogue) {
  using mc::LogOnRoute;
  const Calls chain = {"main", "bottom", "attrib"};
  const std::set<int> traced(std::begin(mc::kEntryTracedIds), std::end(mc::kEntryTracedIds));
  for (int id = 0; id < 256; ++id) {
    SCOPED_TRACE(id);
    calls.clear();
    // Forty bytes cover the longest fixed layout used here, the hand-over: 1 for the id, 21 for
    // the address, 4 for the port and 4 for the yid make 30. A shorter body would test the length
    // check instead of the route.
    std::string body(40, '\0');
    body[0] = static_cast<char>(id);
    const size_t traceBefore = TraceLog().size();
    const bool goOn = Dispatch(body);
    const LogOnRoute route = mc::LogOnRouteOf(id);
    // A zero hand-over names port 0 and no address: refused, so the run
    // goes on on the balance connection for every id.
    EXPECT_TRUE(goOn);
    // The zero body decides the effect inside each route: window 0 and text sub 0 do nothing, the
    // zero hand-over is refused and restarts the login timer, and close sub 0 shows a box and
    // closes the main form.
    switch (route) {
      case LogOnRoute::kSelectionWindow: EXPECT_EQ(calls, Calls{"selChar"}); break;
      case LogOnRoute::kConnectThru: EXPECT_EQ(calls, Calls{"loginTimer"}); break;
      case LogOnRoute::kClose: EXPECT_EQ(calls, (Calls{"box", "closeMain"})); break;
      case LogOnRoute::kWindow:
      case LogOnRoute::kServerText:
      case LogOnRoute::kTableDownload: EXPECT_EQ(calls, Calls{}); break;
      case LogOnRoute::kChain: EXPECT_EQ(calls, chain); break;
    }
    // The trailing space keeps cmd=1 from matching cmd=10 or cmd=124.
    const std::string enter = "CLIENT MessageProcess enter cmd=" + std::to_string(id) + " ";
    EXPECT_EQ(TraceLog().find(enter, traceBefore) != std::string::npos, traced.count(id) == 1);
  }
  // The routes name the protocol's own messages: the login window, the
  // server texts, the hand-over and the close by their ids, and none of the
  // chain's windows takes an id the first dispatcher keeps.
  EXPECT_EQ(mc::LogOnRouteOf(SM_WINDOW), LogOnRoute::kWindow);
  EXPECT_EQ(mc::LogOnRouteOf(SM_MESSAGE), LogOnRoute::kServerText);
  EXPECT_EQ(mc::LogOnRouteOf(SM_CONNECTTHRU), LogOnRoute::kConnectThru);
  EXPECT_EQ(mc::LogOnRouteOf(SM_CLOSE), LogOnRoute::kClose);
  // Numbers just outside the one-byte range must still get an answer, and it is the chain.
  EXPECT_EQ(mc::LogOnRouteOf(-1), LogOnRoute::kChain);
  EXPECT_EQ(mc::LogOnRouteOf(256), LogOnRoute::kChain);
  using Row = std::span<const uint8_t>;
  // Spans let three arrays of different lengths go through one loop.
  for (Row row : {Row(mc::kTakenByMain), Row(mc::kTakenByBottom), Row(mc::kTakenByAttrib)}) {
    for (int id : row) EXPECT_EQ(mc::LogOnRouteOf(id), LogOnRoute::kChain) << id;
  }
  // Ids outside the protocol (14, 132) and those without effect still go
  // down the whole chain.
  for (int id : {14, 132, 0, 252, 254, 89, 5}) {
    calls.clear();
    Dispatch(std::string(1, static_cast<char>(id)) + std::string(10, '\0'));
    EXPECT_EQ(calls, chain) << id;
  }
}

TEST_F(DispatchTest, ChainEntriesThatAreNotSetArePassedOver) {
  // The chain must test each entry before calling it; the stages after the gap still run.
  form.Entries.bottomMessageProcess = nullptr;
  EXPECT_TRUE(Dispatch(Body(SM_money).Int(5)));
  EXPECT_EQ(calls, (Calls{"main", "attrib"}));
}

TEST_F(DispatchTest, AFailingChainRoutineEndsOnlyItsMessageWithOneReportedLine) {
  std::vector<std::string> reports;
  form.Entries.reportHandlerError = [&reports](const std::string& line) { reports.push_back(line); };
  // The byte after the id picks the failure: 1 throws a standard exception, 2 throws a plain int,
  // anything else returns normally.
  form.Entries.mainMessageProcess = [this](TNetMessage& m) {
    calls.push_back("main");
    if (m.Data[1] == 1) throw std::runtime_error("bad map");
    if (m.Data[1] == 2) throw 42;
  };
  // The later stages do not get the failed message; the pump goes on.
  EXPECT_TRUE(Dispatch(Body(SM_SHOW).Byte(1)));
  EXPECT_EQ(calls, (Calls{"main"}));
  ASSERT_EQ(reports.size(), 1u);
  // The line names the id, its message name, the exception's class and its text, so a failure can
  // be traced to one message.
  EXPECT_EQ(reports[0], "message handler error: id=10 name=SM_SHOW class=std::runtime_error text=bad map");
  EXPECT_NE(TraceLog().find(reports[0]), std::string::npos) << "written to the pump log";

  calls.clear();
  EXPECT_TRUE(Dispatch(Body(SM_SHOW).Byte(0)));
  EXPECT_EQ(calls, (Calls{"main", "bottom", "attrib"})) << "the next message is handled";

  calls.clear();
  EXPECT_TRUE(Dispatch(Body(SM_money).Byte(2)));
  EXPECT_EQ(calls, (Calls{"main"}));
  ASSERT_EQ(reports.size(), 2u);
  // An int carries no what() text and is not a standard exception, so the class is reported as
  // unknown and the text stays empty.
  EXPECT_EQ(reports[1], "message handler error: id=89 name=SM_money class=unknown text=");
}

TEST_F(DispatchTest, AccountWindowShowsOnlyForASentLoginAndOnlyOnce) {
  const std::string show = Body(SM_WINDOW).Byte(2).Byte(1);
  const std::string hide = Body(SM_WINDOW).Byte(2).Byte(0);
  Dispatch(show);  // before any login
  EXPECT_EQ(calls, Calls{});
  // LoginSent works as a permission for one showing: the show message opens the window and clears
  // the flag, so a repeat has no effect until another login is sent.
  form.LoginSent = true;
  Dispatch(show);
  EXPECT_EQ(calls, Calls{"newUserShow"});
  EXPECT_FALSE(form.LoginSent);
  Dispatch(show);  // the flag was spent
  EXPECT_EQ(calls, Calls{"newUserShow"});
  Dispatch(hide);  // hiding is always done
  Dispatch(hide);
  EXPECT_EQ(calls, (Calls{"newUserShow", "newUserHide", "newUserHide"}));
  calls.clear();
  form.LoginSent = true;
  // AlreadyLoggedIn blocks the show before the permission is used, which is why LoginSent is still
  // true at the end.
  form.AlreadyLoggedIn = true;
  Dispatch(show);
  EXPECT_EQ(calls, Calls{});
  EXPECT_TRUE(form.LoginSent);
}

// A login sent on an earlier connection does not open the account window on
// the next one.
TEST_F(DispatchTest, ConnectAndDisconnectForgetTheLoginFlags) {
  form.Visible = true;  // still logging in: a lost connection ends nothing
  // Pass 0 is the connect event and pass 1 the disconnect. Both handlers are called directly,
  // without a socket, and the state is set again before each so that neither relies on the other's
  // clearing.
  for (int event = 0; event < 2; ++event) {
    form.LoginSent = true;
    form.AlreadyLoggedIn = true;
    form.NoticeText = "held";
    if (event == 0) {
      form.sckConnectConnect();
    } else {
      form.sckConnectDisconnect();
    }
    EXPECT_FALSE(form.LoginSent) << event;
    EXPECT_FALSE(form.AlreadyLoggedIn) << event;
    EXPECT_EQ(form.NoticeText, "") << event;
  }
  // The same show message that would open the window after a login now finds the flag cleared.
  Dispatch(Body(SM_WINDOW).Byte(2).Byte(1));
  EXPECT_EQ(calls, Calls{});
}

TEST_F(DispatchTest, LoginAndSelectionWindowsFollowTheWindowMessage) {
  form.Visible = true;
  // The first byte after the id picks the window, 1 for login and 3 for selection, and the second
  // says show or hide.
  Dispatch(Body(SM_WINDOW).Byte(1).Byte(0));
  EXPECT_FALSE(form.Visible);
  Dispatch(Body(SM_WINDOW).Byte(1).Byte(1));
  EXPECT_TRUE(form.Visible);
  Dispatch(Body(SM_WINDOW).Byte(3).Byte(1));
  Dispatch(Body(SM_WINDOW).Byte(9).Byte(1));
  Dispatch(Body(SM_WINDOW).Byte(1));  // too short: dropped
  // Window 9 and the two-byte message leave no entry: an unknown window is ignored, and a message
  // without its show byte is dropped before it can act.
  EXPECT_EQ(calls, (Calls{"loginVisible", "loginVisible", "selCharShow"}));
  EXPECT_NE(dir.PumpLog().find("short message dropped: id=1 size=2"), std::string::npos);
  const std::string log = TraceLog();
  EXPECT_NE(log.find("SM_WINDOW detail window=3 show=1"), std::string::npos);
  EXPECT_NE(log.find("CLIENT MessageProcess enter cmd=1 cmdname=SM_WINDOW size=3 state=0 loginstate=0"),
            std::string::npos);
}

TEST_F(DispatchTest, HidingTheSelectionPreparesTheMonsterBookWhenItExists) {
  const std::string hide = Body(SM_WINDOW).Byte(3).Byte(0);
  Dispatch(hide);  // no book window: only the hide
  EXPECT_EQ(calls, Calls{"selCharHide"});
  EXPECT_EQ(TraceLog().find("PrepareBase"), std::string::npos);

  // The .cur file names the table in use, here number 2. Preparing the book loads that one and
  // deletes the older number 1. Each temporary stream closes at the end of its statement, so the
  // files are complete before the book reads them.
  std::ofstream(dir.Path() / "MonsterBookBase.cur") << "MonsterBookBase_2.sdb\r\n";
  std::ofstream(dir.Path() / "MonsterBookBase_2.sdb") << "key\x01name\n";
  std::ofstream(dir.Path() / "MonsterBookBase_1.sdb") << "stale";
  TFrmMonsterBook book;
  form.Entries.monsterBookPrepareBase = [&book] { book.PrepareBase(); };
  Dispatch(hide);
  // The lambda refers to a local book that is destroyed before the form, so the entry is emptied
  // while the book still exists.
  form.Entries.monsterBookPrepareBase = nullptr;
  EXPECT_TRUE(book.BaseLoaded);
  ASSERT_EQ(book.Entries.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "MonsterBookBase_1.sdb"));
  const std::string log = TraceLog();
  // Each search starts where the one before matched, so the last succeeds only if all four lines
  // are there in this order. A missing line gives npos, which makes the later searches fail too,
  // so checking d is enough.
  const size_t a = log.find("SM_WINDOW selchar hide begin");
  const size_t b = log.find("SM_WINDOW selchar MyHide done ms=", a);
  const size_t c = log.find("MonsterBook PrepareBase begin", b);
  const size_t d = log.find("MonsterBook PrepareBase done ms=", c);
  EXPECT_NE(d, std::string::npos) << log;
}

TEST_F(DispatchTest, UpdateNoticeStartsOurOwnExecutableWithDigitsOnly) {
  struct Case {
    const char* text;
    const char* version;  // nullptr: nothing starts
  };
  // Spaces and tabs around the number are dropped, then one to nine digits must remain and nothing
  // else. "  42 " with a tab passes as 42, while "1 2" fails because its space is inside.
  const Case cases[] = {
      {"UPDATE|260703", "260703"},
      {"UPDATE|  42 \t", "42"},
      {"UPDATE|123456789", "123456789"},
      {"UPDATE|1234567890", nullptr},  // ten digits
      {"UPDATE|12a", nullptr},
      {"UPDATE|1 2", nullptr},
      {"UPDATE|-5", nullptr},
      {"UPDATE|", nullptr},
      {"UPDATE|1;touch x", nullptr},
      {"UPDATE|1\" -other", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    calls.clear();
    started.clear();
    info = "unchanged";
    Dispatch(Body(SM_MESSAGE).Word(1).WordStr(c.text));
    // An update notice is kept out of the info text whether it is accepted or refused, though it
    // arrives under the same sub as ordinary login errors.
    EXPECT_EQ(info, "unchanged");
    if (c.version) {
      EXPECT_EQ(calls, (Calls{"start", "end"}));
      ASSERT_EQ(started.size(), 1u);
      // The version travels as an argument of its own beside the executable path, built from the
      // trimmed digits: -updatever=42 for the padded case.
      EXPECT_EQ(started[0], (std::vector<std::string>{platform::ExecutablePath(),
                                                      std::string("-updatever=") + c.version}));
    } else {
      EXPECT_EQ(calls, Calls{});
    }
  }
  // RestartForUpdate itself refuses anything but one to nine digits.
  calls.clear();
  // Called directly, so the digit check has to sit in this routine as well and not only in the
  // reading of the notice.
  form.RestartForUpdate("12 -x");
  form.RestartForUpdate("");
  EXPECT_EQ(calls, Calls{});
}

TEST_F(DispatchTest, ServerTextsGoWhereTheirSubSays) {
  // Sub 1 shows the text and switches the login edits back on, so the user can try again.
  Dispatch(Body(SM_MESSAGE).Word(1).WordStr("wrong password"));
  EXPECT_EQ(calls, (Calls{"info", "edits"}));
  EXPECT_EQ(info, "wrong password");
  calls.clear();
  // Subs 2 and 6 both go to the account window, 3 goes to the selection window, and 4 has no
  // effect, which is why the list below has no entry for it.
  Dispatch(Body(SM_MESSAGE).Word(2).WordStr("a"));
  Dispatch(Body(SM_MESSAGE).Word(6).WordStr("b"));
  Dispatch(Body(SM_MESSAGE).Word(3).WordStr("pick one"));
  Dispatch(Body(SM_MESSAGE).Word(4).WordStr("nothing"));
  Dispatch(Body(SM_MESSAGE).Word(1));  // empty text: still an info text
  EXPECT_EQ(calls, (Calls{"newUserMessage", "newUserMessage", "selCharInfo", "info", "edits"}));
  EXPECT_EQ(selInfo, "pick one");
  EXPECT_EQ(info, "");

  // Already logged in: the flags, the held notice and the account window.
  calls.clear();
  newUserShown = true;
  form.LoginSent = true;
  // Without a text of its own, sub 7 falls back to the built-in notice. It also marks the account
  // as logged in, spends LoginSent and hides the account window if that is open.
  Dispatch(Body(SM_MESSAGE).Word(7));
  EXPECT_TRUE(form.AlreadyLoggedIn);
  EXPECT_FALSE(form.LoginSent);
  EXPECT_EQ(form.NoticeText, CpText("이미 등록된 계정이 있습니다."));
  EXPECT_EQ(info, form.NoticeText);
  EXPECT_EQ(calls, (Calls{"info", "newUserHide"}));
  // A text sent by the server takes the place of the built-in notice.
  Dispatch(Body(SM_MESSAGE).Word(7).WordStr("held elsewhere"));
  EXPECT_EQ(form.NoticeText, "held elsewhere");
}

TEST_F(DispatchTest, HandOverToTheGateStopsThePumpRun) {
  form.sckConnect.Host = "10.1.2.3";
  auto thru = [](const std::string& address, int32_t port, int32_t yid) {
    return std::string(Body(SM_CONNECTTHRU).ShortStr(address, 20).Int(port).Int(yid));
  };
  EXPECT_FALSE(Dispatch(thru("0.0.0.0", 7001, 99)));
  EXPECT_EQ(form.GateHost, "10.1.2.3");  // the server now connected
  EXPECT_EQ(form.GatePort, 7001);
  EXPECT_EQ(form.GateYid, 99);
  EXPECT_EQ(form.LoginState, 10);
  EXPECT_EQ(calls, Calls{"loginTimer"});
  EXPECT_NE(TraceLog().find("SM_CONNECTTHRU gate=10.1.2.3:7001 yid=99"), std::string::npos);

  EXPECT_FALSE(Dispatch(thru("192.168.0.9", 7002, -1)));
  EXPECT_EQ(form.GateHost, "192.168.0.9");
  EXPECT_EQ(form.GateYid, -1);

  // While the account window is shown the hand-over is its own.
  calls.clear();
  // An arbitrary state, set so that the check below can show the hand-over left it alone.
  form.LoginState = 5;
  newUserShown = true;
  // The message goes to the account window instead, so the result is true and neither the gate nor
  // the login state changes.
  EXPECT_TRUE(Dispatch(thru("1.1.1.1", 1, 1)));
  EXPECT_EQ(calls, Calls{"newUserMessage"});
  EXPECT_EQ(form.LoginState, 5);
  EXPECT_EQ(form.GateHost, "192.168.0.9");

  // A short hand-over is dropped and the run goes on.
  newUserShown = false;
  calls.clear();
  // The full message is 30 bytes; cutting it to 29 takes one byte off the yid, and the whole
  // hand-over is dropped.
  EXPECT_TRUE(Dispatch(thru("1.1.1.1", 1, 1).substr(0, 29)));
  EXPECT_EQ(calls, Calls{});
}

// A port that 16 bits cannot hold, or an address the resolver would read as
// something else, would send the account to a gate nobody named: refused
// with a trace line, the gate left as it was, and the login back at its
// start (edits and button on, the timer running), the balance connection
// still read.
TEST_F(DispatchTest, HandOverToAGateNobodyNamedIsRefused) {
  auto thru = [](const std::string& address, int32_t port) {
    return std::string(Body(SM_CONNECTTHRU).ShortStr(address, 20).Int(port).Int(5));
  };
  struct Row {
    const char* address;
    int32_t port;
  };
  // 65536 + 3053 is 68589, and its low 16 bits are 3053: cut down to 16 bits it would pass as an
  // ordinary port. The other rows are ports below 1 and names that are empty, hold a space or a
  // semicolon, or have an empty label.
  const Row refused[] = {{"127.0.0.1", 65536 + 3053}, {"127.0.0.1", 0},     {"127.0.0.1", -1},
                         {"127.0.0.1", 68589},        {"bad host", 7000},   {"a..b", 7000},
                         {"", 7000},                  {"x;rm -rf", 7000},   {".lead", 7000}};
  for (const Row& r : refused) {
    SCOPED_TRACE(std::string(r.address) + ":" + std::to_string(r.port));
    // Both values are set again for each row, so an unchanged port and a state of 300 can only
    // come from this refusal.
    form.GatePort = 1234;
    form.LoginState = 5;
    calls.clear();
    const size_t before = TraceLog().size();
    // Unlike an accepted hand-over this returns true, because the present connection stays in use
    // and its next messages must still be read.
    EXPECT_TRUE(Dispatch(thru(r.address, r.port)));
    EXPECT_EQ(form.LoginState, 300);
    EXPECT_EQ(form.GatePort, 1234);
    EXPECT_EQ(calls, Calls{"loginTimer"});
    EXPECT_NE(TraceLog().find("SM_CONNECTTHRU refused gate=", before), std::string::npos);
  }
  // The edges that stay good.
  for (const Row& r : {Row{"gate-1.example.net", 65535}, Row{"10.0.0.1", 1}}) {
    SCOPED_TRACE(r.address);
    EXPECT_FALSE(Dispatch(thru(r.address, r.port)));
    EXPECT_EQ(form.LoginState, 10);
    EXPECT_EQ(form.GatePort, r.port);
  }
}

TEST_F(DispatchTest, CloseShowsItsNoticeAndEndsTheProgram) {
  struct Case {
    int sub;
    const char* text;
    bool homePage;
  };
  // The cast turns -1 into 65535, which stands for any unknown sub and gets the same notice as 0.
  // That notice differs from the one for sub 1 only by the final full stop, so the texts must
  // match exactly.
  const Case cases[] = {{1, "접속이 종료 됐습니다.", false},
                        {2, "새로운버젼이 있습니다", true},
                        {0, "접속이 종료 됐습니다", false},
                        {-1, "접속이 종료 됐습니다", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub);
    calls.clear();
    boxes.clear();
    EXPECT_TRUE(Dispatch(Body(SM_CLOSE).Word(static_cast<uint16_t>(c.sub))));
    EXPECT_EQ(boxes, std::vector<std::string>{std::string(c.text) + "|OrvaneQuenar"});
    // The notice comes before the home page, and the main form is closed last.
    EXPECT_EQ(calls, c.homePage ? (Calls{"box", "homePage", "closeMain"})
                                : (Calls{"box", "closeMain"}));
  }
}

TEST_F(DispatchTest, EnterTraceIsWrittenForItsThreeIdsOnly) {
  // These two values appear in the trace line as state and loginstate, which shows that the line
  // reports the form's state at arrival.
  form.ConnectionPhase = 2;
  form.LoginState = 100;
  Dispatch(Body(SM_NEWMAP).Int(1));
  Dispatch(Body(SM_money).Int(1));
  Dispatch(Body(SM_CHATMESSAGE).Int(1));
  Dispatch(Body(SM_MonsterBookBase).Byte(0));
  const std::string log = TraceLog();
  // The size counts the id byte and the four bytes of the integer.
  EXPECT_NE(log.find("cmd=9 cmdname=SM_NEWMAP size=5 state=2 loginstate=100"), std::string::npos);
  EXPECT_NE(log.find("cmd=89 cmdname=SM_money size=5"), std::string::npos);
  EXPECT_EQ(log.find("cmd=4 "), std::string::npos);
  EXPECT_EQ(log.find("cmd=124 "), std::string::npos);
  // An id without a name gives a fixed placeholder, so a trace line can be built for any such
  // message.
  EXPECT_EQ(TFrmLogOn::GetMessageName(14), "未知包");
  EXPECT_EQ(TFrmLogOn::GetMessageName(253), "SM_CONNECTTHRU");
}

TEST_F(DispatchTest, TableMessagesReachTheirOwnDownloadAndCurrentNamesAreReported) {
  // Plays a whole download: op 1 opens it with the file name, op 2 brings the data and op 3 ends
  // it. The id alone decides which table it belongs to.
  auto stream = [&](uint8_t id, const std::string& name) {
    Dispatch(Body(id).Byte(1).Str(name).Int(2));
    Dispatch(Body(id).Byte(2).Word(2).Word(2).Raw("ok"));
    Dispatch(Body(id).Byte(3));
  };
  stream(SM_MonsterBookBase, "MonsterBookBase_1.sdb");
  stream(SM_ItemBookBase, "ItemBookBase_2.sdb");
  stream(SM_QuestBase, "QuestBase_3.sdb");
  stream(SM_EmporiaBase, "EmporiaBase_4.sdb");
  // The name must belong to the table of the message's id. This one is refused at op 1, so the
  // data and end that follow create no file, and EmporiaBase keeps number 4.
  stream(SM_EmporiaBase, "MonsterBookBase_9.sdb");  // another table's name: refused
  // Table messages are used up by the form itself, so no chain routine sees them.
  EXPECT_EQ(calls, Calls{});
  EXPECT_EQ(TFrmLogOn::CurrentTableFile("MonsterBookBase"), "MonsterBookBase_1.sdb");
  EXPECT_EQ(TFrmLogOn::CurrentTableFile("ItemBookBase"), "ItemBookBase_2.sdb");
  EXPECT_EQ(TFrmLogOn::CurrentTableFile("QuestBase"), "QuestBase_3.sdb");
  EXPECT_EQ(TFrmLogOn::CurrentTableFile("EmporiaBase"), "EmporiaBase_4.sdb");
  // A table for which nothing was downloaded has an empty current name.
  EXPECT_EQ(TFrmLogOn::CurrentTableFile("Client"), "");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "MonsterBookBase_9.sdb"));
  EXPECT_NE(TraceLog().find("EmporiaBase download: refused file name \"MonsterBookBase_9.sdb\""),
            std::string::npos);
}

}  // namespace
