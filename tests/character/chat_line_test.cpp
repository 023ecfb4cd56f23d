// The chat line: channels, sending, recall, the chooser and the timer that
// gives the keys back to the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_entries.h"
#include "character/frm_bottom.h"
#include "character/frm_chat.h"
#include "engine/console.h"
#include "engine/game_tick.h"
#include "engine/kw_button.h"
#include "engine/kw_edit.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "shell/dialogs/confirm_dialog.h"
#include "shell/dialogs/quantity_dialog.h"
#include "shell/window_registry.h"
#include "tests/support/fake_clipboard.h"
#include "tests/support/fake_clock.h"
#include "tests/support/demo_chat.h"
#include "tests/support/fake_wire.h"

namespace {

using platform::CpText;

// Builds the expected say message: byte 50, the length as two bytes with the low one first, then
// the text. "abc" gives 50, 3, 0, a, b, c; a length of 4093 (0x0FFD) gives the length bytes 0xFD
// and 0x0F.
std::string Say(const std::string& line) {
  std::string m(1, char(50));
  m += char(line.size() & 0xFF);
  m += char(line.size() >> 8);
  return m + line;
}

// Builds the expected whisper message: byte 12, then the name and the text, each after a one-byte
// length. "kim" and "hi" give 12, 3, kim, 2, hi. One byte holds lengths up to 255, so longer
// strings cannot be described with it.
std::string Whisper(const std::string& target, const std::string& text) {
  return std::string(1, char(12)) + char(target.size()) + target + char(text.size()) + text;
}

// Sets up the history, the bar and the channel chooser as the globals the chat code works with,
// and catches both ways out: wire messages land in sent, party lines in partyLines. Tests change
// guild, partyMembers and guildMembers to play a player with or without a guild or party.
class ChatLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    history.FormCreate();
    frmHistory = &history;
    bar.FormCreate();
    FrmBottom = &bar;
    chooser.FormCreate();
    FrmChat = &chooser;
    // The entries read the fixture's fields at the time of the call, so a test can join a guild or
    // party halfway through by setting a field.
    CharacterEntries.GuildName = [this] { return guild; };
    CharacterEntries.PartyMemberCount = [this] { return partyMembers; };
    CharacterEntries.GuildMemberCount = [this] { return guildMembers; };
    CharacterEntries.SendPartyChat = [this](const std::string& s) { partyLines.push_back(s); };
  }
  // Runs before the members are destroyed. The entries set above capture this, so they are
  // replaced by empty ones; otherwise a later test could call into a fixture that is gone.
  void TearDown() override {
    FrmChat = nullptr;
    FrmBottom = nullptr;
    frmHistory = nullptr;
    CharacterEntries = TCharacterEntries{};
    KwFormNeighbours = TKwFormNeighbours{};
  }
  // Enter on the line as typed, with time passing so that no send is
  // held back by the send interval.
  void Enter(const std::string& text) {
    GameTick.store(GameTick.load() + 100);
    bar.EdChat->SetText(text);
    // The key sits in a variable of its own because the handler is given it as an lvalue, as the
    // key handlers elsewhere in these tests are.
    uint16_t key = VK_RETURN;
    bar.EdChatKeyDown(key, 0);
  }
  void KeyUp(uint16_t key, platform::ShiftState shift = 0) { bar.EdChatKeyUp(key, shift); }
  std::string Label() const { return bar.ChannelLabel(); }
  // The list must hold at least one line, since back() on an empty container is undefined.
  std::string Last() const { return bar.LbChat.back().Text; }

  // Declared ahead of the forms: members are destroyed in reverse order, so the capture outlives
  // the bar and the chooser.
  test_support::SentDataCapture sent;
  TfrmHistory history;
  TFrmBottom bar;
  TFrmChat chooser;
  std::string guild;
  int32_t partyMembers = 0, guildMembers = 0;
  std::vector<std::string> partyLines;
};

TEST_F(ChatLineTest, SendChatLineSendsEachKindOfLine) {
  const std::string w = CpText("@쪽지");
  // Two marks and 98 letters make exactly 100 bytes; the case expects a line of this length to go
  // out uncut.
  const std::string longGuild = "!!" + std::string(98, 'g');
  struct Case {
    const char* what;
    std::string text;
    std::string guildName;
    // An empty list means that the line must send nothing.
    std::vector<std::string> messages;
  } cases[] = {
      {"whisper with blanks in the text", w + " kim hello there all", "", {Whisper("kim", "hello there all")}},
      {"whisper word alone", w, "", {Whisper("", "")}},
      {"whisper word with the name joined on", w + "kim hi", "", {Say(w + "kim hi")}},
      {"guild line without a guild", "!!hello", "", {}},
      {"a full guild line with a guild", longGuild, "Clan", {Say(longGuild)}},
      {"shout", "!hey", "", {Say("!hey")}},
      {"command", "/who", "", {Say("/who")}},
  };
  // The capture keeps messages from earlier rounds, so the count before the round marks where the
  // new ones begin.
  size_t before = 0;
  for (const Case& c : cases) {
    guild = c.guildName;
    Enter(c.text);
    const std::vector<std::string> all = sent.Messages();
    EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.end()), c.messages) << c.what;
    before = all.size();
  }
  EXPECT_EQ(longGuild.size(), 100u);
  // The refused guild line was not remembered; the others were.
  EXPECT_EQ(bar.SentLines.size(), 6u);
  // Of the seven cases the fourth is refused, so the full guild line, the fifth, moves up to index
  // 3.
  EXPECT_EQ(bar.SentLines[3], longGuild);
  // The whispers' partners, oldest first.
  EXPECT_EQ(bar.WhisperPartners, (std::vector<std::string>{"kim", ""}));
}

// What the chat line sends passes the test server's byte check; the check
// refuses what does not add up.
TEST_F(ChatLineTest, TheTestServerReadsWhatTheLineSends) {
  Enter(CpText("안녕하세요"));
  Enter(CpText("@쪽지 홍길동 잘 지내?"));
  const std::vector<std::string> m = sent.Messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(demo_chat::DescribeChatMessage(m[0]), "CM_SAY \"안녕하세요\"");
  EXPECT_EQ(demo_chat::DescribeChatMessage(m[1]), "CM_MSAY to \"홍길동\" \"잘 지내?\"");
  // Say("abc") is six bytes long. Cut to four, its header still announces three bytes of text
  // while only one follows.
  EXPECT_TRUE(demo_chat::DescribeChatMessage(Say("abc").substr(0, 4)).starts_with("CM_SAY bad"));
  // Here both lengths are right but one byte is left over behind the text, which must be refused
  // too.
  EXPECT_TRUE(demo_chat::DescribeChatMessage(Whisper("a", "b") + "x").starts_with("CM_MSAY bad"));
}

// The two refusals differ: a party line without a party is still remembered for recall, a guild
// line without a guild is not. Neither reaches the wire; the player gets an answer in the chat
// list instead.
TEST_F(ChatLineTest, PartyAndGuildLinesWithoutOneAreAnsweredHere) {
  Enter("~hi");
  EXPECT_TRUE(sent.Messages().empty());
  EXPECT_TRUE(partyLines.empty());
  EXPECT_EQ(Label(), CpText("일반"));
  EXPECT_EQ(Last(), CpText("당신은 단체가 없습니다"));
  EXPECT_EQ(bar.LbChat.back().Fg, KwRGB(31, 31, 0));
  EXPECT_EQ(bar.SentLines, (std::vector<std::string>{"~hi"}));
  Enter("!!hi");
  EXPECT_EQ(Last(), CpText("문파가 없습니다"));
  EXPECT_EQ(bar.SentLines.size(), 1u);
  partyMembers = 2;
  Enter("~hi all");
  // A party line leaves through the SendPartyChat entry with its mark still in front, and the wire
  // stays empty.
  EXPECT_EQ(partyLines, (std::vector<std::string>{"~hi all"}));
  EXPECT_TRUE(sent.Messages().empty());
  // Other keys send nothing; an empty line neither.
  bar.SendChatLine("hello", 'A');
  bar.SendChatLine("", VK_RETURN);
  EXPECT_TRUE(sent.Messages().empty());
  // The two remembered lines are "~hi" and "~hi all"; the calls with another key and with an empty
  // line add nothing.
  EXPECT_EQ(bar.SentLines.size(), 2u);
}

TEST_F(ChatLineTest, SayCutsTheLineAtItsLongestBody) {
  const std::string big(5000, 'x');
  GameTick.store(GameTick.load() + 100);
  // Called directly, so that the edit control has no part in how long the line may be.
  bar.SendChatLine(big, VK_RETURN);
  sent.Form().PacketSender->Flush(1 << 20);  // a send writes 1024 bytes at a time
  ASSERT_EQ(sent.Messages().size(), 1u);
  // 4093 bytes of text and the three header bytes make a message of 4096 bytes; the rest of the
  // 5000 is dropped.
  EXPECT_EQ(sent.Messages()[0], Say(big.substr(0, 4093)));
}

// Recall shows the entry at the index first and steps afterwards. Up shows line101 and line100 and
// leaves the index on line99, so the first Down shows line99 and the next one line100.
TEST_F(ChatLineTest, SentLinesAreRecalledWithCtrlArrows) {
  // Sends line0 to line101, one more than the list keeps, so line0 falls out and line1 becomes the
  // oldest.
  for (int i = 0; i < 102; ++i) Enter("line" + std::to_string(i));
  ASSERT_EQ(bar.SentLines.size(), TFrmBottom::kMaxSentLines);
  EXPECT_EQ(bar.SentLines.front(), "line1");
  EXPECT_EQ(bar.EdChat->Text(), "");
  KeyUp(VK_UP, platform::kCtrl);
  EXPECT_EQ(bar.EdChat->Text(), "line101") << "the line just sent";
  KeyUp(VK_UP, platform::kCtrl);
  EXPECT_EQ(bar.EdChat->Text(), "line100");
  KeyUp(VK_DOWN, platform::kCtrl);
  EXPECT_EQ(bar.EdChat->Text(), "line99");
  KeyUp(VK_DOWN, platform::kCtrl);
  EXPECT_EQ(bar.EdChat->Text(), "line100");
  // "line100" has seven characters, so the caret stands behind the last one, ready for more
  // typing.
  EXPECT_EQ(bar.EdChat->SelStart(), 7);
  // Up at the oldest stays there.
  bar.SentIndex = 0;
  KeyUp(VK_UP, platform::kCtrl);
  KeyUp(VK_UP, platform::kCtrl);
  EXPECT_EQ(bar.EdChat->Text(), "line1");
}

// Plain arrows walk through the whisper partners, with Ctrl they walk through the sent lines. With
// no partner yet, Up still puts the whisper word into the line.
TEST_F(ChatLineTest, WhisperPartnersAreRecalledAndCapped) {
  const std::string prefix = CpText("@쪽지 ");
  KeyUp(VK_UP);
  EXPECT_EQ(bar.EdChat->Text(), prefix);
  for (const char* n : {"a", "b", "c"}) bar.RememberWhisperPartner(n);
  bar.RememberWhisperPartner("a");
  // A known name is moved to the newest end and not added twice: a, b, c followed by a gives b, c,
  // a.
  EXPECT_EQ(bar.WhisperPartners, (std::vector<std::string>{"b", "c", "a"}));
  KeyUp(VK_UP);
  EXPECT_EQ(bar.EdChat->Text(), prefix + "a ");
  KeyUp(VK_UP);
  EXPECT_EQ(bar.EdChat->Text(), prefix + "c ");
  // The two Ups showed a at index 2 and c at index 1 and left the index at 0. Down steps to 1 and
  // shows c again, then to 2 for a, and then wraps to 0 for b.
  KeyUp(VK_DOWN);
  EXPECT_EQ(bar.EdChat->Text(), prefix + "c ") << "down steps first, then shows";
  KeyUp(VK_DOWN);
  EXPECT_EQ(bar.EdChat->Text(), prefix + "a ");
  KeyUp(VK_DOWN);
  EXPECT_EQ(bar.EdChat->Text(), prefix + "b ") << "past the newest comes the oldest";
  // The cap: the 200th name keeps the oldest, the 201st pushes it out.
  bar.WhisperPartners.clear();
  for (size_t i = 0; i < TFrmBottom::kMaxWhisperPartners; ++i) bar.RememberWhisperPartner("n" + std::to_string(i));
  EXPECT_EQ(bar.WhisperPartners.front(), "n0");
  bar.RememberWhisperPartner("n0");
  EXPECT_EQ(bar.WhisperPartners.size(), TFrmBottom::kMaxWhisperPartners) << "a known name only moves";
  bar.RememberWhisperPartner("new");
  EXPECT_EQ(bar.WhisperPartners.size(), TFrmBottom::kMaxWhisperPartners);
  // Remembering n0 again moved it to the end and left n1 in front; the new name then pushes out
  // n1, so n2 is the oldest.
  EXPECT_EQ(bar.WhisperPartners.front(), "n2");
  EXPECT_EQ(bar.WhisperPartners.back(), "new");
  EXPECT_EQ(bar.WhisperIndex, int32_t(TFrmBottom::kMaxWhisperPartners) - 1);
}

// The label depends on the text and on the label before it. An empty line falls back to the
// general channel, while plain text keeps the guild channel. "!!" has to be told from "!", and the
// map word leaves the label as it is.
TEST_F(ChatLineTest, ChannelLabelFollowsTheLine) {
  struct Case {
    std::string start, text, label;
  } cases[] = {
      {"외침", "", "일반"},     {"일반", "!!x", "문파"}, {"일반", "!x", "외침"},
      {"일반", "~x", "단체"},   {"일반", "@쪽지x", "쪽지"}, {"문파", "hello", "문파"},
      {"일반", "@지도 x", "일반"},
  };
  for (const Case& c : cases) {
    bar.Editchannel->SetCaption(CpText(c.start.c_str()));
    bar.EdChat->SetText(CpText(c.text.c_str()));
    bar.UpdateChannelLabel();
    EXPECT_EQ(platform::ToUtf8(Label()), c.label) << c.text;
  }
}

// After a send the line is filled with the mark of its channel, so the player can go on talking
// there. The shout channel is the exception: it falls back to the general one with an empty line.
TEST_F(ChatLineTest, EnterRefillsTheLineByChannelAndEscapeClears) {
  struct Case {
    const char* label;
    std::string line;
    const char* after;
  } cases[] = {
      {"문파", "!!", "문파"}, {"지도", CpText("@지도 "), "지도"}, {"단체", "~", "단체"},
      {"쪽지", CpText("@쪽지 "), "쪽지"}, {"외침", "", "일반"}, {"일반", "", "일반"},
  };
  // Guild and party must exist here, because a line to a missing party sets the label back to the
  // general channel.
  guild = "Clan";
  partyMembers = 1;
  for (const Case& c : cases) {
    bar.Editchannel->SetCaption(CpText(c.label));
    Enter("x");
    EXPECT_EQ(bar.EdChat->Text(), c.line) << c.label;
    EXPECT_EQ(bar.EdChat->SelStart(), int32_t(c.line.size()));
    EXPECT_EQ(platform::ToUtf8(Label()), c.after);
  }
  bar.EdChat->SetText("typed");
  uint16_t esc = VK_ESCAPE;
  bar.EdChatKeyDown(esc, 0);
  EXPECT_EQ(bar.EdChat->Text(), "");
  char k = 13;
  // The handler sets the character to 0 for Enter (13) and Escape (27), so the edit does not get
  // them as text; letters pass unchanged.
  bar.EdChatKeyPress(k);
  EXPECT_EQ(k, 0);
  k = 27;
  bar.EdChatKeyPress(k);
  EXPECT_EQ(k, 0);
  k = 'a';
  bar.EdChatKeyPress(k);
  EXPECT_EQ(k, 'a');
}

// The console words work on any key press, not just on Enter, provided that Ctrl is not held with
// an edit key. They are taken out of the line and are neither sent nor remembered.
TEST_F(ChatLineTest, ConsoleLineOpensTheConsoleAndSendsNothing) {
  TFrmConsole console;
  FrmConsole = &console;
  bar.EdChat->SetText("c log open");
  uint16_t key = 'X';
  bar.EdChatKeyDown(key, 0);
  EXPECT_TRUE(console.Visible());
  EXPECT_EQ(bar.EdChat->Text(), "");
  console.Hide();
  // Ctrl with an edit key leaves it to the edit.
  bar.EdChat->SetText("c log open");
  key = VK_HOME;
  bar.EdChatKeyDown(key, platform::kCtrl);
  EXPECT_FALSE(console.Visible());
  Enter("c log open");
  EXPECT_TRUE(console.Visible());
  EXPECT_TRUE(sent.Messages().empty());
  EXPECT_TRUE(bar.SentLines.empty());
  // The console is a local of this test, so the global is cleared before it goes out of scope.
  FrmConsole = nullptr;
}

TEST_F(ChatLineTest, ChooserPutsTheChannelIntoTheLine) {
  EXPECT_FALSE(bar.Button_chooseChn->Visible());
  EXPECT_FALSE(bar.Button_chooseChn->Enabled());
  EXPECT_FALSE(chooser.Button_Map_choose->Enabled());
  // A click on the label and the button's own handler do the same thing: the first call opens the
  // chooser, the second one closes it.
  bar.Editchannel->OnClick(bar.Editchannel);
  EXPECT_TRUE(chooser.Visible());
  EXPECT_EQ(chooser.Left(), 148);
  EXPECT_EQ(chooser.Top(), 453);
  EXPECT_EQ(chooser.Width(), 52);
  EXPECT_EQ(chooser.Height(), 114);
  bar.Button_chooseChnClick();
  EXPECT_FALSE(chooser.Visible()) << "the label toggles";
  struct Case {
    int button;
    const char* label;
    std::string line;
  } cases[] = {
      {TFrmChat::Whisper, "쪽지", CpText("@쪽지 ")}, {TFrmChat::Party, "단체", "~"},
      {TFrmChat::Guild, "문파", "!!"},             {TFrmChat::Map, "지도", CpText("@지도 ")},
      {TFrmChat::World, "외침", "!"},              {TFrmChat::Present, "일반", ""},
  };
  for (const Case& c : cases) {
    // Choosing a channel hides the chooser, so it has to be shown again for the next round.
    chooser.Show();
    // Calls the handler directly, so the disabled map button can be tried as well.
    chooser.ButtonAt(c.button)->OnClick(chooser.ButtonAt(c.button));
    EXPECT_FALSE(chooser.Visible());
    EXPECT_EQ(platform::ToUtf8(Label()), c.label);
    EXPECT_EQ(bar.EdChat->Text(), c.line);
  }
  // The second argument picks the button's state: 0 is the raised picture and 3 the disabled one.
  EXPECT_EQ(TFrmChat::PictureName(TFrmChat::Present, 0), "操作界面_当前频道_弹起.bmp");
  EXPECT_EQ(TFrmChat::PictureName(TFrmChat::World, 3), "操作界面_世界频道_禁止.bmp");
}

TEST_F(ChatLineTest, FocusChatLineGoesToTheCountDialogOrTheShownBar) {
  bar.FocusChatLine();
  EXPECT_FALSE(bar.EdChat->Focused()) << "hidden bar";
  bar.Show();
  bar.FocusChatLine();
  EXPECT_TRUE(bar.EdChat->Focused());
  EXPECT_TRUE(bar.KoreanInputOn);
  // Takes the focus away again; without this the edit would still hold it from the check before,
  // and the next one could not tell anything.
  platform::ActivateForm(nullptr);
  CharacterEntries.ChatLineHeldAway = [] { return true; };
  bar.FocusChatLine();
  EXPECT_FALSE(bar.EdChat->Focused()) << "a book or guild creation keeps the keys";
  // The hook is removed so that it plays no part in the check of the count dialog.
  CharacterEntries.ChatLineHeldAway = nullptr;
  CreateFrmQuantity();
  ASSERT_NE(FrmQuantity, nullptr);
  FrmQuantity->Show();
  FrmQuantity->EdCount->SetText("12");
  bar.FocusChatLine();
  EXPECT_TRUE(FrmQuantity->EdCount->Focused());
  // Both characters of "12" are selected, so typing a number replaces the old one.
  EXPECT_EQ(FrmQuantity->EdCount->SelLength(), 2);
  delete FrmQuantity;
  FrmQuantity = nullptr;
}

TEST_F(ChatLineTest, TimerGivesTheKeysBackAfterAHundredMilliseconds) {
  platform::ScopedFakeClock clock(1000);
  // A bar of its own is made after the fake clock starts, because the fixture's bar was created
  // before the test body ran. The old pointer is kept in saved and put back at the end.
  TFrmBottom timed;
  TFrmBottom* const saved = FrmBottom;
  timed.FormCreate();
  FrmBottom = &timed;
  bool active = true, blocked = false;
  CharacterEntries.MainWindowActive = [&] { return active; };
  CharacterEntries.TypedInputWindowShown = [&] { return blocked; };
  // Moves the fake clock and then runs the event loop once without waiting, which gives due timers
  // their turn.
  auto run = [&](uint32_t ms) {
    clock->Advance(ms);
    platform::EventLoop::Main().RunOnce(0);
  };
  auto away = [&] { platform::ActivateForm(&chooser); };
  timed.Show();
  away();
  // 50 ms is too short for the timer; the 60 ms after it make 110 and pass the limit of 100.
  run(50);
  EXPECT_FALSE(timed.EdChat->Focused());
  run(60);
  EXPECT_TRUE(timed.EdChat->Focused()) << "after 100 ms";
  struct Case {
    const char* what;
    // Each row sets one reason only: the first has an inactive game and no typing window, the
    // second an active game with a typing window.
    bool active, blocked;
  } held[] = {{"game not active", false, false}, {"a typing window shows", true, true}};
  for (const Case& c : held) {
    active = c.active;
    blocked = c.blocked;
    chooser.Show();
    away();
    run(150);
    EXPECT_FALSE(timed.EdChat->Focused()) << c.what;
  }
  active = true;
  blocked = false;
  // The game is active and no typing window is reported here, so the confirmation alone must hold
  // the keys back.
  TfrmConfirmDialog* confirm = NewConfirmDialog();
  confirm->Show();
  away();
  run(150);
  EXPECT_FALSE(timed.EdChat->Focused()) << "a confirmation shows";
  FreeAllConfirmDialogs();
  // The channel label follows the line on the same timer, and the party
  // and guild buttons follow the lists.
  active = true;
  blocked = false;
  timed.EdChat->SetText("~");
  partyMembers = 1;
  run(150);
  EXPECT_EQ(platform::ToUtf8(timed.ChannelLabel()), "단체");
  // The buttons checked belong to the fixture's chooser, which FrmChat still points at. One party
  // member enables the party button, and no guild members leave the guild button disabled.
  EXPECT_TRUE(chooser.Button_procession_choose->Enabled());
  EXPECT_FALSE(chooser.Button_guild_choose->Enabled());
  // A hidden bar's timer stands still.
  timed.Hide();
  // With a running timer "!!" would turn the label to the guild channel; the old party label shows
  // that it stands still.
  timed.EdChat->SetText("!!");
  run(150);
  EXPECT_EQ(platform::ToUtf8(timed.ChannelLabel()), "단체");
  FrmBottom = saved;
  chooser.Hide();
}

}  // namespace
