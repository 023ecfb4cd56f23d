/*
 * Drives the bottom bar's chat view together with the history form that records the same lines.
 * The fixture creates the history first and publishes it in frmHistory, then creates the bar;
 * tests add lines through AddChat or pin one through SetQuizChat and compare the stored entries,
 * the four row labels and the history list. Much of the state is global: the five display options,
 * the overlay flag, the font, the hint and the form pointers, so a test that sets one has to think
 * of the next test. The last test stands outside the fixture and checks which pictures the
 * history's scroll bar receives.
 */
#include "character/frm_bottom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kw_font.h"
#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "platform/codepage.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "shell/main_form/frm_m.h"
#include "shell/window_registry.h"
#include "character/frm_attrib.h"
#include "engine/kw_edit.h"
#include "shell/game_hint.h"
#include "tests/support/attrib_art.h"
#include "tests/support/fake_clipboard.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::CpText;

// AddChat tells a notice by its background colour, so lines sent with this value are judged by the
// notice option.
constexpr uint16_t kNotice = kChatNoticeBackColour;

class FrmBottomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The history is published before the bar is created, so the list could already receive the
    // welcome line; the first test's count of 0 therefore proves the bar keeps it out.
    history.FormCreate();
    frmHistory = &history;
    bar.FormCreate();
  }
  void TearDown() override {
    // Both globals point at members of this fixture, which are destroyed after each test, so they
    // are cleared here.
    frmHistory = nullptr;
    KwFormNeighbours = TKwFormNeighbours{};
  }
  std::vector<std::string> View() const {
    std::vector<std::string> out;
    for (const TChatLine& l : bar.LbChat) out.push_back(l.Text);
    return out;
  }
  // Reads the captions of the four row labels from top to bottom, so a test can tell what is shown
  // apart from what LbChat holds.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (int i = 0; i < 4; ++i) out.push_back(bar.ChatRow(i)->GetCaption());
    return out;
  }
  // The arguments come in the same order as the option columns of the case table below. The
  // options are globals and keep their values after a test ends.
  void Options(int team, int outcry, int guild, int notice, int normal) {
    ChatShowTeam = team;
    ChatShowOutcry = outcry;
    ChatShowGuild = guild;
    ChatShowNotice = notice;
    ChatShowNormal = normal;
  }
  TfrmHistory history;
  TFrmBottom bar;
};

TEST_F(FrmBottomTest, StartsWithTheWelcomeLineThatTheHistoryNeverSees) {
  ASSERT_EQ(bar.LbChat.size(), 1u);
  EXPECT_EQ(bar.LbChat[0].Text, CpText("===Orvane에 접속하신 여러분을 환영합니다==="));
  EXPECT_EQ(bar.LbChat[0].Fg, KwRGB(28, 28, 28));
  EXPECT_EQ(bar.LbChat[0].Bg, 0);
  EXPECT_EQ(history.listHistory->Count(), 0);
  EXPECT_EQ(bar.Top(), 600 - 117);
  EXPECT_EQ(bar.Width(), 800);
  EXPECT_FALSE(bar.Visible());
  EXPECT_EQ(KwFormNeighbours.FrmBottom, &bar);
  EXPECT_EQ(bar.SupportPoints, 0);
  EXPECT_EQ(bar.UseMagic1->GetCaption(), "???");
}

// What one AddChat call adds to the view, by the five display options.
TEST_F(FrmBottomTest, AddChatCutsAtCarriageReturnsAndFilters) {
  const std::string team = CpText("[소대]");
  // Only a CR splits the text; an LF stays in its piece. The options judge each piece until one
  // passes, and later pieces of that call then pass too: with only outcry on, "[x] hi\rplain" adds
  // both lines, while "plain\r[x] hi" adds just the second.
  struct Case {
    const char* what;
    int team, outcry, guild, notice, normal;
    std::string text;
    uint16_t bg;
    std::vector<std::string> added;
  } cases[] = {
      {"empty text adds nothing", 1, 1, 1, 1, 1, "", 0, {}},
      {"two pieces", 1, 1, 1, 1, 1, "a\rb", 0, {"a", "b"}},
      {"an empty piece ends the call", 1, 1, 1, 1, 1, "a\r\rb", 0, {"a"}},
      {"a trailing CR adds nothing more", 1, 1, 1, 1, 1, "a\r", 0, {"a"}},
      {"LF after CR starts the next piece", 1, 1, 1, 1, 1, "a\r\nb", 0, {"a", "\nb"}},
      {"once a line passes the later ones pass", 0, 1, 0, 0, 0, "[x] hi\rplain", 0,
       {"[x] hi", "plain"}},
      {"a failing first line does not let an ordinary one through", 0, 1, 0, 0, 0,
       "plain\r[x] hi", 0, {"[x] hi"}},
      {"a notice with the notice option off is not ordinary", 1, 1, 1, 0, 1, "plain", kNotice, {}},
      {"a notice passes by the notice option", 0, 0, 0, 1, 0, "<g> x", kNotice, {"<g> x"}},
      {"team lines follow the team option only", 0, 1, 1, 0, 1, team + "a:b", 0, {}},
      {"team line with the team option", 1, 0, 0, 0, 0, team + "a:b", 0, {team + "a:b"}},
      {"team line off can still pass as a notice", 0, 0, 0, 1, 0, team + "a", kNotice,
       {team + "a"}},
      {"a bracket line is never ordinary", 1, 0, 1, 1, 1, "[x] hi", 0, {}},
      {"guild lines", 0, 0, 1, 0, 0, "<g> hi", 0, {"<g> hi"}},
      {"guild option off", 1, 1, 0, 1, 1, "<g> hi", 0, {}},
      {"everything off", 0, 0, 0, 0, 0, "plain", 0, {}},
  };
  // View and history are emptied before each case and no case adds more than two lines, so the
  // view's limit of four never hides a difference between them.
  for (const Case& c : cases) {
    bar.LbChat.clear();
    history.listHistory->Clear();
    Options(c.team, c.outcry, c.guild, c.notice, c.normal);
    bar.AddChat(c.text, 77, c.bg);
    EXPECT_EQ(View(), c.added) << c.what;
    EXPECT_EQ(history.listHistory->Items, c.added) << c.what;
    // Each history entry packs its colours into one 32-bit word: text colour in the low 16 bits,
    // background in the high 16. Cases that add nothing skip this loop.
    for (uint32_t word : history.listHistory->ItemColors) {
      EXPECT_EQ(word & 0xFFFF, 77u) << c.what;
      EXPECT_EQ(word >> 16, c.bg) << c.what;
    }
  }
}

TEST_F(FrmBottomTest, BlockedLinesAreSkippedWithoutEndingTheCall) {
  std::vector<std::string> asked;
  // The callback records each line it is asked about, so the test sees the pieces after splitting
  // as well as the answer's effect.
  bar.IsChatFromBlockedUser = [&](const std::string& line) {
    asked.push_back(line);
    return line == "bad : hi";
  };
  bar.LbChat.clear();
  // With only outcry on, "[x] ok" must pass on its own merit; nothing before it can have opened
  // the way.
  Options(0, 1, 0, 0, 0);
  // The blocked bracket line does not set the pass flag for the next one.
  bar.AddChat("bad : hi\r[x] ok", 1, 0);
  EXPECT_EQ(View(), (std::vector<std::string>{"[x] ok"}));
  // The ordinary line would fail the normal option as well, yet it was still asked about, so the
  // block check does not wait for the display options.
  EXPECT_EQ(asked, (std::vector<std::string>{"bad : hi", "[x] ok"}));
  // TearDown does not reset the options, and later tests add ordinary lines that need the normal
  // option on.
  Options(1, 1, 1, 1, 1);
}

TEST_F(FrmBottomTest, ViewKeepsFourAndHistorySixHundred) {
  // With the welcome line this makes six entries, so the welcome line and v0 fall off the front.
  for (int i = 0; i < 5; ++i) bar.AddChat("v" + std::to_string(i), 1, 0);
  EXPECT_EQ(View(), (std::vector<std::string>{"v1", "v2", "v3", "v4"}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"v1", "v2", "v3", "v4"}));
  history.listHistory->Clear();
  std::string many;
  // One call carries 601 pieces, so the limit has to hold inside a call. h0 is dropped, h1 becomes
  // item 0 and h600 item 599; the final CR adds no empty entry.
  for (int i = 0; i < 601; ++i) many += "h" + std::to_string(i) + "\r";
  bar.AddChat(many, 1, 0);
  ASSERT_EQ(history.listHistory->Count(), 600);
  EXPECT_EQ(history.listHistory->GetItem(0), "h1");
  EXPECT_EQ(history.listHistory->GetItem(599), "h600");
  EXPECT_EQ(View(), (std::vector<std::string>{"h597", "h598", "h599", "h600"}));
}

TEST_F(FrmBottomTest, RowsShowThePinnedLineThenTheNewestEntries) {
  const uint16_t white = ColorToKwColor(16777215);
  const uint16_t rowBack = ColorToKwColor(1842204);
  // An empty call still redraws: the welcome line and three blank rows.
  bar.AddChat("", 1, 0);
  // Unused rows hold a single space, because a label with an empty caption paints nothing, not
  // even its back colour.
  EXPECT_EQ(Rows(), (std::vector<std::string>{bar.LbChat[0].Text, " ", " ", " "}));
  EXPECT_EQ(bar.Lbchat2->FontColor, white);
  EXPECT_EQ(bar.Lbchat2->BackColor, rowBack) << "background 0 is drawn as the row colour";

  // Pinned line with one entry: rows 2 .. 4 show entries 0, 1, 2.
  bar.SetQuizChat("  quiz?  ", 5, 9);
  // The pinned text is trimmed at both ends before it is stored and shown.
  EXPECT_EQ(bar.QuizText, "quiz?");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"quiz?", bar.LbChat[0].Text, " ", " "}));
  EXPECT_EQ(bar.Lbchat1->FontColor, 5);
  EXPECT_EQ(bar.Lbchat1->BackColor, 9);

  // Pinned line with four entries: rows 2 .. 4 show the newest three.
  for (const char* s : {"a", "b", "c"}) bar.AddChat(s, 3, kNotice);
  // The welcome line is still entry 0 of the view; with the pin in row 1 there is room for three
  // entries only, so it is out of sight until the pin goes.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"quiz?", "a", "b", "c"}));
  EXPECT_EQ(bar.Lbchat4->BackColor, kNotice);
  EXPECT_EQ(bar.Lbchat4->FontColor, 3);

  // An empty pin gives the first row back to the view.
  bar.SetQuizChat("   ", 0, 0);
  // Three blanks trim down to nothing, and an empty text means no pin.
  EXPECT_TRUE(bar.QuizText.empty());
  EXPECT_EQ(Rows(), (std::vector<std::string>{bar.LbChat[0].Text, "a", "b", "c"}));
}

TEST_F(FrmBottomTest, GateOpeningNoticesAreBold) {
  // Bold needs both a leading "[" and this ending with at least one character between them. The
  // third case drops the ending's own "]", so the bracket is missing where it is expected.
  const std::string opened = CpText("]의 문이 열렸습니다.");
  struct Case {
    std::string text;
    bool bold;
  } cases[] = {
      {"[" + CpText("북문") + opened, true},
      {CpText("북문") + opened, false},
      {"[" + opened.substr(1), false},  // "]" not after the first character
      {"[" + CpText("북문") + "]", false},
  };
  for (const Case& c : cases) {
    // Clearing the view puts the new line in the first row, which is the row both checks read.
    bar.LbChat.clear();
    bar.AddChat(c.text, 1, 0);
    EXPECT_EQ(bar.Lbchat1->GetCaption(), c.text);
    EXPECT_EQ(bar.ChatRowBold[0], c.bold) << platform::ToUtf8(c.text);
  }
}

TEST_F(FrmBottomTest, RowPressSwitchesTheChatOverlay) {
  ChatOverlayOn = 0;
  // The two presses differ in row and button, and each one flips the flag.
  bar.Lbchat3->MouseDown(platform::MouseButton::Left, 0, 1, 1);
  EXPECT_EQ(ChatOverlayOn, 1);
  bar.Lbchat1->MouseDown(platform::MouseButton::Right, 0, 1, 1);
  EXPECT_EQ(ChatOverlayOn, 0);
}

// The bar's surface: each row is a box of its back colour at its place,
// with the text in its font colour; an empty label draws nothing.
TEST_F(FrmBottomTest, BarDrawsItsRowsAtTheirPlaces) {
  // Painting text needs the global font object; it is deleted and set to null at the end so that
  // no later test finds a dead pointer.
  KwFontClass = new TKwFontClass();
  bar.AddChat("hello", KwRGB(31, 31, 31), KwRGB(0, 0, 20));
  bar.LbEvent->SetCaption("");
  bar.Show();
  TKwImage back(800, 600);
  bar.KwForm->PaintTo(&back);
  // The image is the whole 800 by 600 screen, so bar positions are shifted down by 483. Rows start
  // at x 146 and are 14 pixels high.
  const int top = 600 - 117;
  // Row 2 (y 42) holds "hello"; row 1 the welcome line on the row colour.
  EXPECT_EQ(back.GetPixel(146 + 480, top + 42 + 12), KwRGB(0, 0, 20));
  EXPECT_EQ(back.GetPixel(146 + 480, top + 28 + 12), ColorToKwColor(1842204));
  const TKwImage& bg = *bar.KwForm->BackImage;
  // x 145 is one pixel left of the rows, so the bar's own picture must show there. The picture is
  // read in bar coordinates, without the shift.
  EXPECT_EQ(back.GetPixel(145, top + 42 + 5), bg.GetPixel(145, 42 + 5)) << "left of the rows";
  // Counts text-coloured pixels in the first 60 columns of row 2. The low limit shows that
  // something was written without depending on exact glyph shapes.
  int white = 0;
  for (int y = top + 42; y < top + 56; ++y)
    for (int x = 146; x < 146 + 60; ++x) white += back.GetPixel(x, y) == KwRGB(31, 31, 31);
  EXPECT_GT(white, 5) << "the text itself";
  // The empty event label leaves the bar's picture behind it.
  EXPECT_EQ(back.GetPixel(120, top + 10), bg.GetPixel(120, 10));
  delete KwFontClass;
  KwFontClass = nullptr;
}

// A double click on a history line: the speaker's name, by the first
// pattern that matches, goes to the clipboard and into a whisper.
TEST_F(FrmBottomTest, HistoryDoubleClickWhispersToTheSpeaker) {
  platform::ScopedFakeClipboard clipboard;
  // The whisper is written into the bar through this global, which TearDown does not clear, so the
  // test resets it at its end.
  FrmBottom = &bar;
  // A party line also starts with a bracketed tag, yet the name wanted is the part between the tag
  // and the colon: "jung", not the tag.
  const std::string party = CpText("[단체]");
  struct Case {
    std::string line, name;
  } cases[] = {
      {"[kim] :hello", "kim"},
      {"<lee> :guild news", "lee"},
      {"park :hi there", "park"},
      {"choi\" whispered", "choi"},
      {party + "jung:go", "jung"},
      {"no speaker here", ""},
  };
  for (const Case& c : cases) {
    history.listHistory->Clear();
    history.AddLine(c.line, 1, 0);
    history.listHistory->SetItemIndex(0);
    // Text and channel are set to other values first, so a line without a speaker can be seen to
    // leave the typed text and clipboard alone.
    bar.EdChat->SetText("typed");
    bar.Editchannel->SetCaption(CpText("일반"));
    clipboard.text.clear();
    history.listHistory->OnDblClick(history.listHistory);
    if (c.name.empty()) {
      EXPECT_EQ(bar.EdChat->Text(), "typed") << c.line;
      EXPECT_EQ(clipboard.text, "");
    } else {
      EXPECT_EQ(bar.EdChat->Text(), CpText("@쪽지 ") + c.name + " ") << c.line;
      EXPECT_EQ(clipboard.text, c.name);
      EXPECT_EQ(bar.ChannelLabel(), CpText("쪽지"));
    }
    // The caret is compared with the length in bytes of the code page text. When no name is found
    // it stands after "typed", at 5.
    EXPECT_EQ(bar.EdChat->SelStart(), int32_t(bar.EdChat->Text().size())) << "caret at the end";
  }
  // The clipboard gets the name in UTF-8.
  history.listHistory->Clear();
  history.AddLine(CpText("[홍길동] :안녕"), 1, 0);
  history.listHistory->SetItemIndex(0);
  history.listHistoryClick();
  EXPECT_EQ(clipboard.text, "홍길동");
  // Here the name is passed in directly, without a list line to parse; the copy is then announced
  // in the chat view.
  history.listHistorygogo(CpText("이몽룡"));
  EXPECT_EQ(clipboard.text, "이몽룡");
  EXPECT_EQ(bar.LbChat.back().Text, CpText("유저의 이름이 복사됩니다"));
  EXPECT_EQ(bar.LbChat.back().Fg, KwRGB(31, 31, 0));
  FrmBottom = nullptr;
}

TEST_F(FrmBottomTest, AltCShowsTheHistoryAtItsNewestLine) {
  for (const char* s : {"a", "b", "c"}) bar.AddChat(s, 1, 0);
  // Selecting the oldest line first makes the jump visible. The history holds three lines, as the
  // welcome line is not among them, so the newest is index 2.
  history.listHistory->SetItemIndex(0);
  history.ToggleFromBar();
  EXPECT_TRUE(history.Visible());
  EXPECT_EQ(history.listHistory->ItemIndex, 2);
  history.ToggleFromBar();
  EXPECT_FALSE(history.Visible());
}

TEST_F(FrmBottomTest, CutOffRowsShowTheirWholeTextAsHint) {
  KwFontClass = new TKwFontClass();
  TGameHint hint;
  GameHint = &hint;
  const std::string longLine(120, 'w');
  // Without the welcome line the long text is in row 1, the short one in row 2, and row 3 is
  // blank.
  bar.LbChat.clear();
  bar.AddChat(longLine, 1, 0);
  bar.AddChat("short", 1, 0);
  bar.Lbchat1->OnMouseMove(bar.Lbchat1, 0, 3, 3);
  EXPECT_EQ(hint.Owner(), bar.Lbchat1);
  EXPECT_EQ(hint.Text(), longLine);
  bar.Lbchat2->OnMouseMove(bar.Lbchat2, 0, 3, 3);
  EXPECT_EQ(hint.State(), TGameHint::kCleared) << "a row that fits clears the hint";
  bar.Lbchat3->OnMouseMove(bar.Lbchat3, 0, 3, 3);
  EXPECT_EQ(hint.State(), TGameHint::kCleared) << "a blank row";
  // The hint is a local object, so the global must let go of it before the test returns.
  GameHint = nullptr;
  delete KwFontClass;
  KwFontClass = nullptr;
}

// The archive writes each scroll pair (normal, pressed); the list takes
// (held, normal): view images 7/6 the up button, 4/5 the thumb, 9/8 the
// down button.
TEST(HistoryScrollPictures, ViewPairsAreHandedOverHeldFirst) {
  test_support::ScratchProgramFolder folder{"history_scroll"};
  ASSERT_TRUE(attrib_art::WriteLooseLibraries(folder.Path().string()));
  TFrmAttrib attrib;
  attrib.FormCreate();
  // The attribute form must have loaded its pictures and be published here before the history form
  // is created, since the list gets its scroll pictures from it.
  FrmAttrib = &attrib;
  TfrmHistory history;
  history.FormCreate();
  TKwListBox& list = *history.listHistory;
  const std::vector<TKwImage> view = attrib_art::ViewImages();
  // Compares size and centre pixel only, so two test pictures alike in both could not be told
  // apart. An empty pointer counts as different.
  auto same = [](const std::unique_ptr<TKwImage>& got, const TKwImage& want) {
    return got && got->Width == want.Width && got->Height == want.Height &&
           got->GetPixel(got->Width / 2, got->Height / 2) == want.GetPixel(want.Width / 2, want.Height / 2);
  };
  EXPECT_TRUE(same(list.UpHeldImage, view[6]));
  EXPECT_TRUE(same(list.UpImage, view[7]));
  // The thumb's numbers run the other way from the buttons': its held picture is the higher one,
  // 5, while the buttons' held pictures are the lower ones, 6 and 8.
  EXPECT_TRUE(same(list.ThumbHeldImage, view[5]));
  EXPECT_TRUE(same(list.ThumbImage, view[4]));
  EXPECT_TRUE(same(list.DownHeldImage, view[8]));
  EXPECT_TRUE(same(list.DownImage, view[9]));
  FrmAttrib = nullptr;
  attrib.FormDestroy();
}

}  // namespace
