// The account window: the three requests byte for byte, the check tables of
// the three pages (the caption and focus of the first failing row, nothing
// sent), the answers and the hand-over it takes from the dispatcher, and the
// connection sequence over real loopback sockets on virtual time, ending
// with the demo server's answers to all three requests.
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build_settings.h"
#include "engine/game_tick.h"
#include "net/frm_log_on.h"
#include "net/frm_new_user.h"
#include "net/message_catalogue.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/ini_file.h"
#include "shell/main_form/frm_m.h"
#include "tests/support/demo_account.h"
#include "tests/support/fake_clock.h"
#include "tests/support/loopback_port.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_server.h"

namespace {

using platform::CpText;
using platform::ToUtf8;
using test_server::Body;
using test_server::Port;
using test_server::Script;
using E = TFrmNewUser;

// Gives the field as it lies on the wire: a length byte, then the full capacity in bytes. Body
// puts a message id first, which substr(1) drops, so a capacity of 12 yields 13 bytes. Callers
// that expect a cut pass the text already cut, so the expected bytes do not rest on the cutting
// under test.
std::string Field(const std::string& text, size_t capacity) {
  return Body(0).ShortStr(text, capacity).Bytes().substr(1);
}
std::string AsString(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The new-user record is an id byte, fields of 13, 13, 13, 19, 13, 33 and 10 bytes, six zero
// bytes, then the name and the phone once more: 1 + 114 + 6 + 32 = 153. A changed capacity moves
// every offset behind it.
TEST(NewUserRecords, EveryFieldAtItsOffsetCutToItsBytesAndZeroFilled) {
  // The cut counts code page bytes, not characters: eight syllables of two bytes make 16, and the
  // 12 bytes kept are the first six syllables.
  const std::string korean = CpText("가나다라마바사아");  // 16 bytes
  // The fields are filled by position: id, password, name, phone, answer, e-mail, nine digits.
  // They are all strings, so a swapped pair would still compile and only show in the bytes.
  TFrmNewUser::NewUserFields f{"abcdefghijklmnop", "pw1234567890XYZ", korean, "0101234567890123456789",
                               "answeranswer123456", std::string(40, 'e'), "123456789"};
  const std::string rec = AsString(TFrmNewUser::NewUserRecord(f));
  ASSERT_EQ(rec.size(), 153u);
  const std::string expect = std::string(1, '\x37') + Field("abcdefghijkl", 12) + Field("pw1234567890", 12) +
                             Field(korean.substr(0, 12), 12) + Field("010123456789012345", 18) +
                             Field("answeranswer", 12) + Field(std::string(32, 'e'), 32) +
                             Field("123456789", 9) + std::string(6, '\0') +
                             Field(korean.substr(0, 12), 12) + Field("010123456789012345", 18);
  EXPECT_EQ(rec, expect);
  EXPECT_EQ(rec[1], 12) << "length bytes count the cut";
  EXPECT_EQ(rec.substr(105, 10), std::string("\x09") + "123456789");
  EXPECT_EQ(rec.substr(121, 13), rec.substr(27, 13)) << "the name again";
  EXPECT_EQ(rec.substr(134, 19), rec.substr(40, 19)) << "the phone again";

  // Id, old password, new password, e-mail and answer: 1 + 13 + 13 + 13 + 33 + 13 = 86 bytes. The
  // new password has 15 characters, of which 12 stay.
  const std::string up = AsString(TFrmNewUser::UserPasswordRecord("id", "oldpass", "newpassword1234",
                                                                   "a@b.c", "x"));
  ASSERT_EQ(up.size(), 86u);
  EXPECT_EQ(up, std::string(1, '\x3c') + Field("id", 12) + Field("oldpass", 12) + Field("newpassword1", 12) +
                    Field("a@b.c", 32) + Field("x", 12));
  // An empty id still takes its 13 bytes, so the fields behind it keep their places: 1 + 13 + 33 +
  // 13 = 60.
  const std::string find = AsString(TFrmNewUser::FindPasswordRecord("", std::string(50, 'm'), "answer"));
  ASSERT_EQ(find.size(), 60u);
  EXPECT_EQ(find, std::string(1, '\x3d') + Field("", 12) + Field(std::string(32, 'm'), 32) + Field("answer", 12));
}

// The window on a login window that has no connection: SendData then only
// stamps the rate limit, which tells whether a request went out.
class NewUserChecks : public ::testing::Test {
 protected:
  // The sound entry is set before FormCreate, so a sound made while the window is built would be
  // counted too.
  void SetUp() override {
    GameTick = 100000;
    logOn = std::make_unique<TFrmLogOn>(loop);
    win = std::make_unique<TFrmNewUser>(loop);
    win->entries.playEffect = [this](const std::string& name, int) { effects.push_back(name); };
    win->AttachLogOn(logOn.get());
    win->FormCreate();
    // Puts the last sends far behind the tick of 100000, so the rate limit cannot hold back the
    // first request. Half of INT_MIN keeps the difference, 100000 + 1073741824, inside an int,
    // where INT_MIN itself would overflow it.
    for (int id : {CM_NEWUSER, CM_USERPASSWORD, CM_FINDPASSWORD}) LastSendTick[id] = INT_MIN / 2;
  }
  // The account window goes first, while the login window it is attached to still exists.
  void TearDown() override {
    win.reset();
    logOn.reset();
    GameTick = 0;
  }
  // GameTick stands still during these tests, so a request that went out leaves a stamp equal to
  // it. The answer stays true until the stamp is put back, which matters when several requests of
  // one kind are tried in a row.
  bool Sent(int id) const { return LastSendTick[id] == GameTick.load(); }
  void Fill(const std::vector<std::pair<E::Edit, std::string>>& edits) {
    for (auto& [e, text] : edits) win->SetEditText(e, text);
  }
  // A form that passes every check, so that a row can replace one edit and be judged by it alone.
  // The blanks around the id are there to show that the click trims it.
  void FillRegister() {
    Fill({{E::EditID, " player "}, {E::EditPassWord, "secret1"}, {E::EditConfirm, "secret1"},
          {E::EditName, CpText("홍길동")}, {E::EditNativeNumber, "01012345678"}, {E::editEMAIL, "a@b.kr"},
          {E::EditMasterKey, CpText("답변이요")}});
  }

  platform::EventLoop loop;
  std::unique_ptr<TFrmLogOn> logOn;
  std::unique_ptr<TFrmNewUser> win;
  std::vector<std::string> effects;
};

TEST_F(NewUserChecks, RegisterRowsInOrderEachWithItsCaptionAndFocus) {
  // The text is in code page bytes, as the edits hold it, while the caption is UTF-8 and is
  // compared after ToUtf8. Rows that pass have no caption to compare.
  struct Case {
    E::Edit edit;
    std::string text;
    bool passes;
    const char* caption;
  } cases[] = {
      {E::EditID, "abcde", false, "[계정이름]영어와 숫자를 사용하세요；6글자 이상입력。"},
      {E::EditID, "abc-def", false, "[계정이름]영어와 숫자를 사용하세요；6글자 이상입력。"},
      {E::EditID, "abcdef", true, nullptr},
      {E::EditPassWord, "12345", false, "[비밀번호]영어와 숫자를 사용하세요；6글자 이상입력。"},
      {E::EditConfirm, "secret2", false, "[비밀번호]재 입력한 비밀번호가 일치하지 않습니다"},
      {E::EditName, "a", false, "[사용자이름]이름을 적어주세요 사용하세요；2글자 이상입력。"},
      {E::EditName, "a b", false, "[사용자이름]이름을 적어주세요 사용하세요；2글자 이상입력。"},
      {E::EditName, CpText("김"), true, nullptr},
      {E::EditNativeNumber, "010123456789", false, "[핸드폰번호]연락처를 숫자만 적어주세요。11자"},
      {E::EditNativeNumber, "0101234567", false, "[핸드폰번호]연락처를 숫자만 적어주세요。11자"},
      {E::EditNativeNumber, "010-1234567", false, "[핸드폰번호]연락처를 숫자만 적어주세요。11자"},
      {E::EditNativeNumber, "abc01234567", true, nullptr},
      {E::EditNativeNumber, "010123456789012", true, nullptr},
      {E::editEMAIL, "a@b", false, "[메일주소]비빌번호 찾기에 이용할 메일을 적어주세요。"},
      {E::editEMAIL, CpText("이름@b.kr"), false, "[메일주소]비빌번호 찾기에 이용할 메일을 적어주세요。"},
      {E::EditMasterKey, "abc", false, "[보안질문]비빌번호 찾기에 이용할 답변을 적어주세요:4자이상。"},
      {E::EditMasterKey, CpText("하나"), true, nullptr},
  };
  // Lengths are counted in bytes: one Korean syllable is two, which is enough for the name, and
  // two syllables are enough for the answer's four. Phone numbers of 10 and 12 digits are refused,
  // 11 and 15 characters are accepted. The password "12345" also differs from its repeat, yet the
  // length caption appears, so the password is checked before the repeat.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(E::kEdits[c.edit].name) + " \"" + ToUtf8(c.text) + "\"");
    // Needed for each row: a request that went out empties the edits, and a refused one leaves its
    // bad text behind.
    FillRegister();
    win->SetEditText(c.edit, c.text);
    // Without this a focus left by the row before could pass for the one expected now; three rows
    // in a row expect the phone edit.
    win->Focus = E::kNoEdit;
    // The tick does not move between rows, so the stamp of an earlier passing row would read as a
    // new send.
    LastSendTick[CM_NEWUSER] = INT_MIN / 2;
    win->ButtonRegOKClick();
    EXPECT_EQ(Sent(CM_NEWUSER), c.passes);
    if (c.passes) {
      EXPECT_EQ(ToUtf8(win->Pninfo), "계정등록중...");
      EXPECT_EQ(win->EditText(E::EditID), "") << "the edits are emptied";
    } else {
      EXPECT_EQ(ToUtf8(win->Pninfo), c.caption);
      EXPECT_EQ(win->Focus, c.edit);
      // In the id rows the id edit holds the row's own bad text, so only the other rows can show
      // the trimmed value.
      if (c.edit != E::EditID) {
        EXPECT_EQ(win->EditText(E::EditID), "player") << "trimmed, kept";
      }
    }
  }
  EXPECT_EQ(effects.front(), "click.wav");
}

// Each page starts with the rows that fail and ends with one full form that goes out. No stamp has
// to be put back in between, because nothing is sent before that last click.
TEST_F(NewUserChecks, ChangeAndFindRowsInOrder) {
  auto fillChange = [&] {
    Fill({{E::edit_UpPassId, "player"}, {E::edit_UpPassOldPass, "oldpw1"}, {E::edit_UpPassNewPassword, "newpw1"},
          {E::edit_UpPassAgain, "newpw1"}, {E::edit_UpPassEmail, "a@b.kr"}, {E::edit_UpPassMasterKey, "four"}});
  };
  struct Case {
    E::Edit edit;
    std::string text;
    const char* caption;
  } change[] = {
      {E::edit_UpPassId, "abcde", "[계정이름]변경할 아이디를 적어주세요；6글자 이상입력。"},
      {E::edit_UpPassOldPass, "", "[비밀번호]사용하시던 암호를 적어주세요；6글자 이상입력。"},
      {E::edit_UpPassNewPassword, "new pw1", "[새비밀번호]바꾸실 비밀번호를 적어주세요；6글자 이상입력。"},
      {E::edit_UpPassAgain, "newpw2", "[비밀번호]재 입력한 비밀번호가 일치하지 않습니다。"},
      {E::edit_UpPassEmail, "a#b.kr", "[메일주소]비빌번호 찾기에 등록된 메일을 적어주세요。"},
      {E::edit_UpPassMasterKey, "abc", "[보안질문]비빌번호 찾기에 등록된 답변을 적어주세요:4자이상。"},
  };
  // The new password "new pw1" differs from its repeat as well, so its row also shows that the
  // password is checked before the repeat. Neighbouring rows expect different edits, so an
  // unchanged focus cannot pass.
  for (const Case& c : change) {
    SCOPED_TRACE(E::kEdits[c.edit].name);
    fillChange();
    win->SetEditText(c.edit, c.text);
    win->ButtonUpDateOKClick();
    EXPECT_FALSE(Sent(CM_USERPASSWORD));
    EXPECT_EQ(ToUtf8(win->Pninfo), c.caption);
    EXPECT_EQ(win->Focus, c.edit);
  }
  fillChange();
  win->ButtonUpDateOKClick();
  EXPECT_TRUE(Sent(CM_USERPASSWORD));
  EXPECT_EQ(ToUtf8(win->Pninfo), "입력정보 검사중,잠시만 기다리세요...");

  // The result edit is filled as if an earlier search had succeeded, so the last check can see
  // that a new request clears it.
  auto fillFind = [&] {
    Fill({{E::EditFindID, "player"}, {E::EditFindEMAI, "a@b.kr"}, {E::EditFindMasterKey, "four"},
          {E::EditFindResult, "old result"}});
  };
  Case find[] = {
      {E::EditFindID, "abcde", "[계정이름]찾으실 아이디를 적어주세요；6글자 이상입력。"},
      {E::EditFindEMAI, "a@b", "[메일주소]비빌번호 찾기에 등록된 메일을 적어주세요。"},
      {E::EditFindMasterKey, "abc", "[보안질문]비빌번호 찾기에 등록된 답변을 적어주세요:4자이상。"},
  };
  for (const Case& c : find) {
    SCOPED_TRACE(E::kEdits[c.edit].name);
    fillFind();
    win->SetEditText(c.edit, c.text);
    win->ButtonFindOKClick();
    EXPECT_FALSE(Sent(CM_FINDPASSWORD));
    EXPECT_EQ(ToUtf8(win->Pninfo), c.caption);
    EXPECT_EQ(win->Focus, c.edit);
  }
  fillFind();
  win->ButtonFindOKClick();
  EXPECT_TRUE(Sent(CM_FINDPASSWORD));
  EXPECT_EQ(win->EditText(E::EditFindResult), "") << "the result edit is emptied too";
}

TEST_F(NewUserChecks, AnswersAndHidesThroughTheDispatcher) {
  // Builds the message byte by byte and gives it to the login window's dispatcher, so the tests
  // cover the routing to the account window as well as its own handling. Zero bytes inside the
  // body are kept, since the loop runs over the string's length.
  auto deliver = [&](const std::string& body) {
    TNetMessage msg;
    MsgClear(msg);
    for (char c : body) MsgAddByte(msg, static_cast<uint8_t>(c));
    logOn->MessageProcess(msg);
  };
  logOn->LoginSent = true;
  // The first byte picks the window, here 2, and the second shows it with 1 or hides it with 0.
  deliver(Body(SM_WINDOW).Byte(2).Byte(1));
  ASSERT_TRUE(win->Visible());
  EXPECT_EQ(effects.size(), 1u) << "showing the register page clicks";
  // The word after the id decides where the text goes: 2 sets the caption, 6 fills the found
  // password, and 7, used further down, hides the window.
  deliver(Body(SM_MESSAGE).Word(2).WordStr(CpText("가입 실패")));
  EXPECT_EQ(ToUtf8(win->Pninfo), "가입 실패");
  deliver(Body(SM_MESSAGE).Word(6).WordStr("found123"));
  EXPECT_EQ(win->EditText(E::EditFindResult), "found123");
  deliver(Body(SM_CONNECTTHRU).ShortStr("0.0.0.0", 20).Int(7001).Int(99));
  EXPECT_EQ(win->ConnectionState, 10);
  EXPECT_EQ(win->GateHost, logOn->BalanceHost);
  EXPECT_EQ(win->GatePort, 7001);
  EXPECT_EQ(logOn->GateYid, 99);
  EXPECT_EQ(logOn->LoginState, 0) << "the login's own hand-over is not started";
  // A second hand-over while the window already stands at 10 is still taken, and a real address is
  // used as it came.
  deliver(Body(SM_CONNECTTHRU).ShortStr("10.1.2.3", 20).Int(7002).Int(5));
  EXPECT_EQ(win->GateHost, "10.1.2.3") << win->ConnectionState;
  // Every hide empties the edits, the found password first of all.
  win->SetEditText(E::EditPassWord, "typed1");
  deliver(Body(SM_WINDOW).Byte(2).Byte(0));
  EXPECT_FALSE(win->Visible());
  EXPECT_EQ(win->EditText(E::EditFindResult), "");
  EXPECT_EQ(win->EditText(E::EditPassWord), "");
  logOn->LoginSent = true;
  deliver(Body(SM_WINDOW).Byte(2).Byte(1));
  win->SetEditText(E::EditFindResult, "found123");
  deliver(Body(SM_MESSAGE).Word(7).WordStr(""));
  EXPECT_FALSE(win->Visible());
  EXPECT_EQ(win->EditText(E::EditFindResult), "");
  // Short bodies are passed over.
  deliver(std::string(1, static_cast<char>(SM_MESSAGE)));
  TNetMessage shortThru;
  MsgClear(shortThru);
  MsgAddByte(shortThru, SM_CONNECTTHRU);
  // Goes straight to the window, past the dispatcher, so it is the window's own length check that
  // is tried. The second showing put the state back to 1; a hand-over would have made it 10.
  win->HandleMessage(shortThru);
  EXPECT_EQ(win->ConnectionState, 1) << "no hand-over from a short body";
}

// The window on a login window of its own, over real loopback sockets on
// virtual time.
class NewUserLive : public ::testing::Test {
 protected:
  // The server starts first because its balance port is handed to the login window, and the ini
  // object exists before either window is created. The game tick is virtual milliseconds divided
  // by 10, the same scale that Step keeps.
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    folder.Write("addr.txt", "Local,127.0.0.1,3052,Local\r\n");
    ClientIni = new platform::IniFile(".\\ClientIni.ini");
    GameTick = static_cast<int32_t>(platform::NowMs() / 10);
    logOn = std::make_unique<TFrmLogOn>(loop);
    logOn->BalanceEndpointHost = "127.0.0.1";
    logOn->BalanceEndpointPort = server.BalancePort();
    logOn->Login.arguments = [] { return std::vector<std::string>{}; };
    logOn->hooks.showModalBox = [](const std::string&, const std::string&) {};
    logOn->FormCreate();
    win = std::make_unique<TFrmNewUser>(loop);
    win->AttachLogOn(logOn.get());
    win->FormCreate();
    // Records a caption only when it differs from the last one recorded, so repeated changes leave
    // one entry and the list reads as a sequence.
    win->entries.changed = [this] {
      if (captions.empty() || captions.back() != ToUtf8(win->Pninfo)) captions.push_back(ToUtf8(win->Pninfo));
    };
  }
  // Both windows go before the server stops and before ClientIni is deleted, so neither can still
  // use them. The server's own failures are read last and fail the test if there are any.
  void TearDown() override {
    win.reset();
    logOn.reset();
    server.Stop();
    EXPECT_EQ(server.Failures(), std::vector<std::string>{});
    delete ClientIni;
    ClientIni = nullptr;
    GameTick = 0;
  }
  // One step of virtual time. The clock and the game tick move together before the loop runs, so
  // timers and tick comparisons see the same moment. The state is noted after each of the two
  // passes, so one that comes and goes within a single pass is not recorded. states and stateTicks
  // grow together and share their indexes.
  void Step(uint32_t ms) {
    clock->Advance(ms);
    GameTick = static_cast<int32_t>(platform::NowMs() / 10);
    for (int i = 0; i < 2; ++i) {
      loop.RunOnce(1);
      if (states.empty() || states.back() != win->ConnectionState) {
        states.push_back(win->ConnectionState);
        stateTicks.push_back(GameTick.load());
      }
    }
  }
  // The limit is virtual time: 30000 ms are at most 3000 steps of 10 ms. The condition is asked
  // before each step and once more at the end, so it must be repeatable and change nothing.
  bool Drive(const std::function<bool()>& done, uint32_t maxMs = 30000) {
    for (uint32_t t = 0; t < maxMs && !done(); t += 10) Step(10);
    return done();
  }
  // Ready means state 300 with the login timer off; waiting for the state alone could return while
  // the timer still runs.
  void ReachLoginReady() {
    logOn->ShowLogin();
    ASSERT_TRUE(Drive([&] { return logOn->LoginState == 300 && !logOn->LoginTimerEnabled(); }));
  }
  static bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }

  test_support::ScratchProgramFolder folder{"new_user_live"};
  platform::ScopedFakeClock clock{100000};
  test_server::TestServer server;
  platform::EventLoop loop;
  std::unique_ptr<TFrmLogOn> logOn;
  std::unique_ptr<TFrmNewUser> win;
  std::vector<std::string> captions;
  std::vector<int> states;
  std::vector<int32_t> stateTicks;
};

TEST_F(NewUserLive, DemoAccountOpensTheWindowThatReachesTheGateAndGetsAllThreeAnswers) {
  Script balance;
  // The balance script hands out the gate's real port and the number 77, which must turn up again
  // below as the socket's port and as GateYid.
  demo_account::AddBalanceLogins(balance, server.GatePort(), 77);
  server.Queue(Port::kBalance, balance);
  Script gate;
  demo_account::AddGateAnswers(gate);
  server.Queue(Port::kGate, gate);

  ReachLoginReady();
  logOn->Controls()->SetEditText(TLoginControls::kEdID, demo_account::kAccountId);
  logOn->Controls()->SetEditText(TLoginControls::kEdPass, "anything");
  logOn->BtnLogInClick();
  ASSERT_TRUE(Drive([&] { return win->Visible(); }));
  ASSERT_TRUE(Drive([&] { return win->Ready; })) << ::testing::PrintToString(states) << ::testing::PrintToString(captions);
  EXPECT_EQ(win->ConnectionState, 13);
  // Already on the balance server: no reconnect (state 5 may pass within
  // one step of virtual time).
  EXPECT_EQ(std::count(states.begin(), states.end(), 2), 0) << ::testing::PrintToString(states);
  // Only the tail is compared, because how many of the earlier states are seen depends on the loop
  // passes.
  EXPECT_EQ((std::vector<int>(states.end() - 4, states.end())), (std::vector<int>{10, 11, 12, 13}));
  EXPECT_TRUE(Contains(captions, "인증중입니다∼"));
  EXPECT_TRUE(Contains(captions, "서버연결중..."));
  EXPECT_EQ(ToUtf8(win->Pninfo), "연결 되었습니다。");
  EXPECT_TRUE(win->ConfirmEnabled[0] && win->ConfirmEnabled[1] && win->ConfirmEnabled[2]);
  EXPECT_EQ(logOn->sckConnect.Port, server.GatePort()) << "0.0.0.0: the gate on the balance host";
  EXPECT_EQ(logOn->GateYid, 77);
  EXPECT_EQ(logOn->LoginState, TFrmLogOn::kLoginSent) << "the login's own state machine stayed put";
  // The pseudo-account's login on the balance connection, after the demo id's.
  std::vector<std::string> ids;
  // Connection 0 is the balance server and connection 1 the gate, in the order they were opened.
  // Both logins must be on connection 0, which shows that the account window reused the login's
  // socket.
  for (auto& m : server.Received(0))
    if (m.Id() == CM_LOGIN) ids.push_back(demo_account::LoginIdOf(m.body));
  EXPECT_EQ(ids, (std::vector<std::string>{"newuser", build_settings::kPseudoAccount}));

  win->SetEditText(E::EditID, "player1");
  win->SetEditText(E::EditPassWord, "secret1");
  win->SetEditText(E::EditConfirm, "secret1");
  win->SetEditText(E::EditName, CpText("홍길동"));
  win->SetEditText(E::EditNativeNumber, "01012345678");
  win->SetEditText(E::editEMAIL, "a@b.kr");
  win->SetEditText(E::EditMasterKey, "answeranswer123456");
  win->ButtonRegOKClick();
  ASSERT_TRUE(Drive([&] { return ToUtf8(win->Pninfo) == ToUtf8(demo_account::RegisteredText()); }));
  const auto gateMessages = server.Received(1);
  ASSERT_FALSE(gateMessages.empty());
  // The answer typed has 18 characters and the expected record is built from the first 12, so a
  // whole match proves the cut. It starts at offset 59: 1 + 3 * 13 + 19.
  EXPECT_EQ(gateMessages.back().body,
            AsString(TFrmNewUser::NewUserRecord({"player1", "secret1", CpText("홍길동"), "01012345678",
                                                 "answeranswer", "a@b.kr", build_settings::kNineDigits})));
  EXPECT_EQ(gateMessages.back().body.substr(59, 13), Field("answeranswer", 12)) << "18 characters, 12 sent";

  win->ShowPage(1);
  win->SetEditText(E::edit_UpPassId, "player1");
  win->SetEditText(E::edit_UpPassOldPass, "secret1");
  win->SetEditText(E::edit_UpPassNewPassword, "secret2");
  win->SetEditText(E::edit_UpPassAgain, "secret2");
  win->SetEditText(E::edit_UpPassEmail, "a@b.kr");
  win->SetEditText(E::edit_UpPassMasterKey, "answer");
  win->ButtonUpDateOKClick();
  ASSERT_TRUE(Drive([&] { return ToUtf8(win->Pninfo) == ToUtf8(demo_account::ChangedText()); }));

  win->ShowPage(2);
  win->SetEditText(E::EditFindID, "player1");
  win->SetEditText(E::EditFindEMAI, "a@b.kr");
  win->SetEditText(E::EditFindMasterKey, "answer");
  win->ButtonFindOKClick();
  ASSERT_TRUE(Drive([&] { return win->EditText(E::EditFindResult) == demo_account::FoundText(); }));

  // A disconnect after ready: the buttons go grey and nothing restarts.
  logOn->sckConnect.Close();
  ASSERT_TRUE(Drive([&] { return !logOn->sckConnect.Connected(); }));
  // A further virtual second gives a restart the time to show itself before the state is found
  // still at 13.
  Step(1000);
  EXPECT_EQ(ToUtf8(win->Pninfo), "연결 실패");
  EXPECT_FALSE(win->ConfirmEnabled[0] || win->ConfirmEnabled[1] || win->ConfirmEnabled[2]);
  EXPECT_EQ(win->ConnectionState, 13);
  EXPECT_FALSE(logOn->sckConnect.Connected());
  // A close sends nothing.
  const size_t before = server.ReceivedCount(1);
  win->ButtonRegCloseClick();
  EXPECT_EQ(server.ReceivedCount(1), before);
}

TEST_F(NewUserLive, TimeOutsRestartTheStepAfterFiveSecondsAndTheLoginTimerKeepsOff) {
  // The balance server nobody answers on: state 3 waits, then back to 1.
  logOn->BalanceHost = "127.0.0.1";
  test_support::LoopbackPort refusing(-1), refusingGate(-1);  // connects are refused
  ASSERT_TRUE(refusing.Ok() && refusingGate.Ok());
  logOn->BalancePort = refusing.Number();
  // The login window is put at its own start with its timer running, so two parties could want the
  // same socket. The state must not have moved at the end, which shows that the login held back
  // while the account window was connecting.
  logOn->LoginState = TFrmLogOn::kLoginStart;
  logOn->SetLoginTimer(true);
  win->Show();
  ASSERT_TRUE(Drive([&] { return states.size() >= 5; }, 20000));
  ASSERT_GE(states.size(), 5u);
  EXPECT_EQ((std::vector<int>(states.begin(), states.begin() + 5)), (std::vector<int>{1, 2, 3, 1, 2}));
  // Rounded seconds above 5: the step goes back on the 550th tick after the open.
  EXPECT_EQ(stateTicks[3] - stateTicks[2], 550);
  EXPECT_EQ(logOn->LoginState, TFrmLogOn::kLoginStart) << "the login timer left the socket alone";
  EXPECT_TRUE(Contains(captions, "서버연결중..."));

  // The gate: a hand-over to a port nobody listens on times out back to 10,
  // measured from the balance attempt's tick.
  win->Hide();
  win->Show();
  // Sets by hand what a hand-over would have left and starts at 11, so no balance server is
  // needed. AttemptTick must be fresh, or the time already spent would count against the gate.
  win->GateHost = "127.0.0.1";
  win->GatePort = refusingGate.Number();
  win->ConnectionState = 11;
  win->AttemptTick = GameTick.load();
  // Emptied so that the first state noted is the present one, 11, even though no change led to it.
  states.clear();
  stateTicks.clear();
  ASSERT_TRUE(Drive([&] { return states.size() >= 3; }, 20000));
  EXPECT_EQ((std::vector<int>(states.begin(), states.begin() + 3)), (std::vector<int>{11, 12, 10}));
}

}  // namespace
