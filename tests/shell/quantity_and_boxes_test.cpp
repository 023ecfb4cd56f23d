// The count dialog and the message, password, input and help boxes.
#include <gtest/gtest.h>

#include "engine/kw_button.h"
#include "engine/kw_combo_box.h"
#include "engine/kw_edit.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "shell/dialogs/help_window.h"
#include "shell/dialogs/message_boxes.h"
#include "shell/dialogs/pop_msg.h"
#include "shell/dialogs/quantity_dialog.h"
#include "tests/shell/dialog_fixture.h"

namespace {

using platform::CpText;

// Drives the count dialog and the message, password, input and help boxes by calling their
// handlers directly, then checks their captions, their visibility and the exact bytes they send.
// The Quantity fixture runs the base set-up first, then puts recording lambdas into DialogEntries
// and creates the dialog. Work handed to another window lands in calls, the pending switch in
// pending, messages to the server in sent and lines for the player in chat. These lists grow
// through a test, so most checks look at the last entry, while a check on size or emptiness covers
// everything the test has done so far.
struct Quantity : DialogFixture {
  TFrmQuantity q;
  int npcMode = 0;
  std::vector<std::string> pending;
  void SetUp() override {
    DialogFixture::SetUp();
    // Read through this at call time, so a test can change npcMode while the dialog is open and
    // the next click sees the new mode.
    DialogEntries.NpcTradeMode = [this] { return npcMode; };
    // The slot number comes back as the first half of the caption when selling, "17:40".
    DialogEntries.NpcSelectedSlot = [] { return 17; };
    DialogEntries.ExchangeSetCountPending = [this](bool b) { pending.push_back(b ? "on" : "off"); };
    DialogEntries.DepositorySendPutIn = [this](int a, int b, int32_t n) {
      calls.push_back("PutIn(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(n) + ")");
    };
    DialogEntries.AuctionBuySetSellCount = [this](int32_t n) { calls.push_back("SetSellCount(" + std::to_string(n) + ")"); };
    q.FormCreate();
  }
  void ShowCount(int32_t def, int32_t max) {
    // The int 700 and the words 3 and 4 identify the request. The dialog has to keep them until
    // the answer, which carries them in another order: both words first, then the int.
    q.HandleShowCount(Body(45).Int(700).Word(3).Word(4).Int(def).Int(max).WordStr("How many?").Msg());
  }
  // An accepted count has the same layout, with 1 as the second byte and the count in place of the
  // final zero.
  std::string Refusal() const { return Bytes({35, 0}) + Le16(3) + Le16(4) + Le32(700) + Le32(0); }
};

TEST_F(Quantity, ServerRequestDefaults) {
  // With a maximum of 5, a default of 0 is raised to 1 and 9 is cut to 5. A maximum of 0 means no
  // limit, and the default is then shown as it came, even -4.
  struct Row {
    int32_t def, max;
    std::string shown;
  } rows[] = {{0, 5, "1"}, {9, 5, "5"}, {7, 0, "7"}, {-4, 0, "-4"}, {3, 10, "3"}};
  for (const Row& r : rows) {
    ShowCount(r.def, r.max);
    EXPECT_TRUE(q.Visible());
    EXPECT_EQ(q.EdCount->Text(), r.shown) << r.def << "/" << r.max;
    EXPECT_EQ(q.LbCountName->GetCaption(), "How many?");
    // Kind 0 marks a request from the server; the uses inside the client pass their own kind to
    // ShowQuantity.
    EXPECT_EQ(q.QuantityKind, 0);
    EXPECT_EQ(pending.back(), "on");
    // Hidden again so that the next row proves a fresh showing, and so that the short message
    // after the loop starts from a hidden dialog.
    q.SetVisible(false);
  }
  // Too short for the fixed fields: dropped.
  q.HandleShowCount(Body(45).Int(1).Word(1).Msg());
  EXPECT_FALSE(q.Visible());
}

TEST_F(Quantity, ServerRequestOkAndCancel) {
  // Zero, text that is no number and one more than the maximum of 5 all refuse the request and
  // close the dialog. The server is waiting for an answer here, whereas a local kind stays open on
  // a count above its maximum.
  for (const char* bad : {"0", "abc", "6"}) {
    ShowCount(1, 5);
    q.EdCount->SetText(bad);
    q.BtnOKClick();
    EXPECT_EQ(LastSent(), Refusal()) << bad;
    EXPECT_EQ(chat.back(), CpText("거래오류"));
    EXPECT_FALSE(q.Visible());
    EXPECT_EQ(pending.back(), "off");
  }
  ShowCount(1, 5);
  q.EdCount->SetText("5");
  q.BtnOKClick();
  EXPECT_EQ(LastSent(), Bytes({35, 1}) + Le16(3) + Le16(4) + Le32(700) + Le32(5));
  ShowCount(1, 5);
  q.BtnCancelClick();
  EXPECT_EQ(LastSent(), Refusal());
  EXPECT_EQ(q.MaxCount, 0);  // cleared
  EXPECT_EQ(q.EdCount->Text(), "");
}

TEST_F(Quantity, KindsHandTheCountOn) {
  // The 8 and the last argument, 9, are handed back as the first two values of PutIn, and 10 is
  // the maximum.
  q.ShowQuantity(1, 8, "Put in", 10, 1, 9);
  q.EdCount->SetText("11");
  q.BtnOKClick();
  EXPECT_TRUE(q.Visible());  // over the maximum: nothing
  q.EdCount->SetText("10");
  q.BtnOKClick();
  EXPECT_EQ(calls.back(), "PutIn(8,9,10)");
  EXPECT_FALSE(q.Visible());

  q.ShowQuantity(7, 0, "Buy", 50, 1, 0);
  q.EdCount->SetText("20");
  q.BtnOKClick();
  // Kind 7 passes on the count alone, through the callback and not as a message.
  EXPECT_EQ(calls.back(), "SetSellCount(20)");
  q.ShowQuantity(7, 0, "Buy", 50, 1, 0);
  q.BtnCancelClick();
  EXPECT_EQ(q.MaxCount, 0);

  // Kind 8 sends a u16: its maximum is held at 65535.
  q.ShowQuantity(8, 6, "Sell", 100000, 1, 0);
  q.CountKey = 321;
  EXPECT_EQ(q.MaxCount, kAuctionSellCountMax);
  q.EdCount->SetText("65536");
  q.BtnOKClick();
  // Also proves that kinds 1 and 7 above, the cancelled one included, sent nothing to the server.
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(q.Visible());
  q.EdCount->SetText("65535");
  q.BtnOKClick();
  // The key 321 goes out as four bytes, then the 6 given to ShowQuantity as one byte, then the
  // count as two.
  EXPECT_EQ(LastSent(), Bytes({22, 32}) + Le32(321) + Bytes({6}) + Le16(65535));
  // A window filling the fields itself past the bound is held there too.
  q.SetVisibleCount(true, 8, "65536", "Sell");
  // 65536 would pass a check against 70000 but does not fit in two bytes, so the bound has to be
  // applied again when OK is pressed. The number of messages stays at one.
  q.MaxCount = 70000;
  q.BtnOKClick();
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Quantity, ShopCountsShortagesAndTheConfirmation) {
  CreateFrmPopMsg();
  // The trade mode decides which shortage is reported: 2 names one currency and 4 another, for the
  // same count of 4 against a maximum of 3.
  npcMode = 2;
  q.ShowQuantity(5, 0, "Herb", 3, 1, 0);
  q.EdCount->SetText("4");
  q.BtnOKClick();
  EXPECT_EQ(chat.back(), CpText("엽전이 부족합니다"));
  EXPECT_TRUE(q.Visible());
  npcMode = 4;
  // The refusal left the dialog open with "4" still typed, so only the mode differs from the click
  // before.
  q.BtnOKClick();
  EXPECT_EQ(chat.back(), CpText("재화가 부족합니다"));
  q.EdCount->SetText("2");
  q.BtnOKClick();
  EXPECT_FALSE(q.Visible());
  // A count within the maximum is not acted on at once: it opens a confirmation of kind 21 that
  // carries the item's name and the count.
  ASSERT_EQ(OpenConfirmDialogs().size(), 1u);
  EXPECT_EQ(OpenConfirmDialogs()[0]->DialogKind, 21);
  EXPECT_EQ(OpenConfirmDialogs()[0]->KwLabel1->GetCaption(), "Herb:2");
  // Selling has no maximum check.
  npcMode = 3;
  q.ShowQuantity(5, 0, "Herb", 0, 1, 0);
  // The maximum given is 0 and 40 is still accepted. The caption is built from the selected slot,
  // not from the name "Herb".
  q.EdCount->SetText("40");
  q.BtnOKClick();
  ASSERT_EQ(OpenConfirmDialogs().size(), 2u);
  EXPECT_EQ(OpenConfirmDialogs()[1]->KwLabel1->GetCaption(), "17:40");
  // The pointer is global and outlives this test, so it is cleared along with the object.
  delete frmPopMsg;
  frmPopMsg = nullptr;
}

TEST_F(Quantity, KeysAndPlacement) {
  q.ShowQuantity(1, 0, "c", 12, 1, 0);
  // Page Up fills in the maximum, 12, and Page Down sets 0.
  uint16_t key = VK_PRIOR;
  q.EdCountKeyDown(key, 0);
  EXPECT_EQ(q.EdCount->Text(), "12");
  key = VK_NEXT;
  q.EdCountKeyDown(key, 0);
  EXPECT_EQ(q.EdCount->Text(), "0");
  key = VK_ESCAPE;
  q.EdCountKeyDown(key, 0);
  EXPECT_FALSE(q.Visible());
  q.ShowQuantity(1, 0, "c", 12, 1, 0);
  q.EdCount->SetText("2");
  key = VK_RETURN;
  q.EdCountKeyDown(key, 0);
  // Enter does the same as OK.
  EXPECT_EQ(calls.back(), "PutIn(0,0,2)");

  // The dialog normally opens 2 to the right of the mouse and 20 below it. Where it would not fit,
  // it flips to the other side: at x 700 the left edge is 700 - 171 - 14 = 515, and at y 550 the
  // top is 550 - 90 + 4 = 464. Each axis flips on its own, as the rows with only one changed value
  // show.
  struct Row {
    int mx, my, left, top;
  } rows[] = {{100, 100, 102, 120}, {700, 100, 700 - 171 - 14, 120}, {100, 550, 102, 550 - 90 + 4},
              {0, 0, 2, 20},        {150, 590, 152, 504},           {790, 595, 605, 509}};
  for (const Row& r : rows) {
    mouseX = r.mx;
    mouseY = r.my;
    q.SetVisible(false);
    q.ShowQuantity(1, 0, "c", 5, 1, 0);
    EXPECT_EQ(q.Left(), r.left) << r.mx << "," << r.my;
    EXPECT_EQ(q.Top(), r.top) << r.mx << "," << r.my;
    EXPECT_EQ(q.Width(), 171);
    EXPECT_EQ(q.Height(), 90);
  }
  // The edit takes the keys, its text selected, while play is shown.
  EXPECT_TRUE(q.EdCount->Focused());
  EXPECT_EQ(q.EdCount->SelLength(), 1);
  // Never at a negative place: a point left of the dialog's width flipped.
  mouseX = 100;
  // Flipping here would give 100 - 171 - 14 = -85 across and 20 - 90 + 4 = -66 down, both off the
  // screen.
  mouseY = 20;
  q.SetVisible(false);
  // Takes away the place left by the last row of the table, so the checks see only the new
  // placement.
  q.SetBounds(0, 0, 171, 90);
  q.ShowQuantity(1, 0, "c", 5, 1, 0);
  EXPECT_GE(q.Left(), 0);
  EXPECT_GE(q.Top(), 0);
}

// ---------------------------------------------------------------- boxes

TEST_F(DialogFixture, ServerTextBoxFillsItsList) {
  TfrmMsgBoxTemp box;
  box.FormCreate();
  box.ShowServerBox(Body(99).WordStr("Welcome").WordStr("").Msg());
  EXPECT_TRUE(box.Visible());
  EXPECT_EQ(box.KwLabel1->GetCaption(), "Welcome");
  // An empty text gives no items at all, not one blank line.
  EXPECT_EQ(box.KwListBox1->Count(), 0);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
  box.ShowServerBox(Body(99).WordStr("News").WordStr(text).Msg());
  ASSERT_EQ(box.KwListBox1->Count(), 40);
  EXPECT_EQ(box.KwListBox1->GetItem(39), "line 39");
  EXPECT_EQ(box.KwListBox1->GetItem(1), "line 1");
  box.ShowServerBox(Body(99).WordStr("x").WordStr("a\n\nb").Msg());
  // A blank line inside the text is kept: "a", "" and "b".
  EXPECT_EQ(box.KwListBox1->Count(), 3);
  // A scroll moves the view down the list.
  box.ShowServerBox(Body(99).WordStr("News").WordStr(text).Msg());
  box.KwListBox1->SelectNext(39);
  EXPECT_GT(box.KwListBox1->TopIndex, 0);
  box.ShowServerBox(Body(98).WordStr("Other").WordStr("").Msg());
  // Message 98 is not this box's, so the title from the last 99 stays.
  EXPECT_EQ(box.KwLabel1->GetCaption(), "News");
  box.KwButton1Click();
  EXPECT_FALSE(box.Visible());
}

// Builds message 50, which the one-line box and the password prompt both read: a kind byte,
// padding up to 14, the title in its fixed field, then the text with its length.
Body Special(int kind, const std::string& title, const std::string& text) {
  Body b(50);
  b.Byte(uint8_t(kind)).PadTo(14).Raw(Short20(title)).WordStr(text);
  return b;
}

TEST_F(DialogFixture, OneLineBoxShowsTheFirstLineAndAnswers) {
  TFrmcMessageBox box;
  box.FormCreate();
  // Without a line break in the text, only the label's width can end the first line, which the
  // size and width checks below rely on.
  const std::string text(200, 'w');
  Body b = Special(9, "Title", text);
  box.HandleWindowMessage(b.Msg());
  EXPECT_TRUE(box.Visible());
  EXPECT_EQ(box.KwLabelCaption->GetCaption(), "Title");
  EXPECT_FALSE(box.KwLabelCaption->Visible());
  EXPECT_FALSE(box.KwLabelText1->Visible());
  const std::string& first = box.KwLabelText0->GetCaption();
  EXPECT_FALSE(first.empty());
  EXPECT_LT(first.size(), text.size());
  EXPECT_LE(KwTextWidth(first), box.KwLabelText0->Width());
  EXPECT_EQ(placed.back().second, 5);
  box.KwButtonOKClick();
  // The answer is 38, the kind as two bytes, 1 for OK, a zero and 31 more zeros: 1 + 2 + 2 + 31 =
  // 36 bytes.
  const std::string answer = Bytes({38}) + Le16(9) + Bytes({1, 0}) + std::string(31, '\0');
  ASSERT_EQ(LastSent().size(), 36u);
  EXPECT_EQ(LastSent(), answer);
  EXPECT_FALSE(box.Visible());
  box.HandleWindowMessage(b.Msg());
  box.KwButtonCanCelClick();
  // Byte 3 follows the message number and the two-byte kind; it is 1 for OK and 0 for Cancel.
  EXPECT_EQ(LastSent()[3], 0);
  box.HandleWindowMessage(b.Msg());
  // Kind 44 is the order to hide; the password prompt obeys it too.
  Body hide = Special(44, "", "");
  box.HandleWindowMessage(hide.Msg());
  EXPECT_FALSE(box.Visible());
  // A body cut off before its text shows an empty line.
  Body cut(50);
  cut.Byte(9);
  box.HandleWindowMessage(cut.Msg());
  EXPECT_TRUE(box.Visible());
  EXPECT_EQ(box.KwLabelText0->GetCaption(), "");
}

TEST_F(DialogFixture, ModalQuestionKeepsTheLoopTurningAndSendsNothing) {
  TFrmcMessageBox box;
  box.FormCreate();
  int turns = 0;
  platform::EventLoop& loop = platform::EventLoop::Main();
  // AskModal returns only once a button is pressed, so the press has to come from inside the loop
  // it runs. Reaching the third turn proves that timers still fire meanwhile.
  platform::TimerId t = loop.AddTimer(1, [&] {
    if (++turns == 3) box.KwButtonOKClick();
  });
  EXPECT_TRUE(box.AskModal("Delete", "Really?"));
  loop.RemoveTimer(t);
  EXPECT_GE(turns, 3);
  EXPECT_FALSE(box.Visible());
  // The same button answers the server when the box was opened by message 50; a modal question
  // only returns the choice to its caller.
  EXPECT_TRUE(sent.empty());
  // Posted before the call, since nothing after AskModal runs until it has an answer.
  loop.Post([&] { box.KwButtonCanCelClick(); });
  EXPECT_FALSE(box.AskModal("Delete", "Really?"));
  EXPECT_TRUE(sent.empty());
}

// A notice the player can only acknowledge: OK alone, centred, while the
// loop keeps turning; afterwards the box is the question box again.
TEST_F(DialogFixture, ModalNoticeShowsOkAloneCentredAndRestoresTheQuestion) {
  TFrmcMessageBox box;
  box.FormCreate();
  const int okLeft = box.KwButtonOK->Left();
  int turns = 0;
  // Both start at values the checks below reject, so only a reading taken while the notice is up
  // can pass.
  bool cancelShown = true;
  int shownOkLeft = -1;
  platform::EventLoop& loop = platform::EventLoop::Main();
  platform::TimerId t = loop.AddTimer(1, [&] {
    if (++turns != 3) return;
    // Read before the click, because closing the notice brings Cancel back and moves OK to its old
    // place.
    cancelShown = box.KwButtonCanCel->Visible();
    shownOkLeft = box.KwButtonOK->Left();
    EXPECT_TRUE(box.Visible());
    EXPECT_TRUE(box.ModalRunning());
    box.KwButtonOKClick();
  });
  box.TellModal("Orvane", CpText("서버 연결이 끊어졌습니다"));
  loop.RemoveTimer(t);
  EXPECT_GE(turns, 3);
  EXPECT_FALSE(cancelShown);
  EXPECT_EQ(shownOkLeft, (box.Width() - box.KwButtonOK->Width()) / 2);
  EXPECT_EQ(box.KwLabelText0->GetCaption(), CpText("서버 연결이 끊어졌습니다"));
  EXPECT_FALSE(box.Visible());
  EXPECT_FALSE(box.ModalRunning());
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(box.KwButtonCanCel->Visible());
  EXPECT_EQ(box.KwButtonOK->Left(), okLeft);
}

TEST_F(DialogFixture, PasswordPrompt) {
  TFrmPassEtc p;
  p.FormCreate();
  Body open = Special(31, "", "");
  p.HandleWindowMessage(open.Msg());
  EXPECT_TRUE(p.Visible());
  EXPECT_EQ(p.PromptKind, 31);
  EXPECT_TRUE(p.EdPass->Focused());
  p.EdPass->SetText("secret");
  // Differs only in the case of the last letter. The prompt stays open with the typed text,
  // reports the mismatch in its label and sends nothing.
  p.EdConfirm->SetText("secreT");
  p.KwButtonOKClick();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(p.KwLabel1->GetCaption(), CpText("비밀번호가 일치하지 않습니다"));
  EXPECT_TRUE(p.Visible());
  EXPECT_EQ(p.EdPass->Text(), "secret");
  // Equal 25-byte passwords: the first 20 bytes go out.
  const std::string pw = "abcdefghijklmnopqrstuvwxy";
  p.EdPass->SetText(pw);
  p.EdConfirm->SetText(pw);
  uint16_t key = VK_RETURN;
  p.EdConfirmKeyDown(key, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Bytes({10, 31}) + Short20(pw));
  // Two leading bytes and a 21-byte field for up to 20 characters.
  EXPECT_EQ(sent[0].size(), 23u);
  EXPECT_FALSE(p.Visible());
  EXPECT_EQ(p.EdPass->Text(), "");  // cleared on hiding
  // Cancel refuses without the typed text.
  p.HandleWindowMessage(open.Msg());
  p.EdPass->SetText("typed");
  p.KwButtonCancelClick();
  // Cancel puts 36 where OK puts the prompt's kind.
  EXPECT_EQ(sent.back(), Bytes({10, 36}) + Short20(""));
  EXPECT_EQ(sent.back().find("typed"), std::string::npos);
  // Other windows' kinds leave the kind; 44 clears it and nothing acts then.
  p.HandleWindowMessage(open.Msg());
  Body other = Special(9, "", "");
  p.HandleWindowMessage(other.Msg());
  EXPECT_EQ(p.PromptKind, 31);
  Body hide = Special(44, "", "");
  p.HandleWindowMessage(hide.Msg());
  EXPECT_EQ(p.PromptKind, 0);
  EXPECT_FALSE(p.Visible());
  p.KwButtonCancelClick();
  EXPECT_EQ(sent.size(), 2u);
  // Enter in the first field moves on.
  p.HandleWindowMessage(open.Msg());
  key = VK_RETURN;
  p.EdPassKeyDown(key, 0);
  EXPECT_TRUE(p.EdConfirm->Focused());
}

TEST_F(DialogFixture, InputBoxChoicesAndAnswer) {
  TFrmSearch s;
  s.FormCreate();
  EXPECT_EQ(s.Left(), 100);
  EXPECT_EQ(s.Top(), 200);
  EXPECT_EQ(s.KwEdit1->MaxLength(), 38);
  // The part before the first comma becomes the caption and the rest become the items. The empty
  // piece after a final comma is dropped, so "A,b,c," gives b and c. With no choices the list
  // holds one blank item, so there is always a first one to show.
  struct Row {
    std::string choices, caption;
    std::vector<std::string> items;
  } rows[] = {{"Name", "Name", {""}}, {"A,b,c,", "A", {"b", "c"}}, {"", "", {""}}, {"Q,x", "Q", {"x"}}};
  for (const Row& r : rows) {
    s.InputChoices = r.choices;
    s.SearchItem();
    EXPECT_EQ(s.Lbshow->GetCaption(), r.caption) << r.choices;
    EXPECT_EQ(s.KwComboBox1->Items, r.items) << r.choices;
    EXPECT_EQ(s.KwComboBox1->Text(), r.items.front());
  }
  s.InputKey = 1234;
  s.Show();
  s.KwEdit1->SetText("answer");
  uint16_t key = VK_RETURN;
  s.KwEdit1KeyDown(key, platform::kCtrl);
  EXPECT_TRUE(sent.empty());  // inert while Ctrl is held
  EXPECT_TRUE(s.Visible());
  s.KwEdit1KeyDown(key, 0);
  const std::string expect = Bytes({34}) + Le32(1234) + std::string(21, '\0') + Le16(6) + "answer";
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], expect);
  // 1 + 4 for the key + 21 zeros = 26, then a two-byte length and the 6 letters of "answer".
  EXPECT_EQ(sent[0].size(), 26u + 2 + 6);
  EXPECT_FALSE(s.Visible());
  s.Show();
  key = VK_ESCAPE;
  s.KwEdit1KeyDown(key, 0);
  EXPECT_FALSE(s.Visible());
  // Escape closes the box without an answer.
  EXPECT_EQ(sent.size(), 1u);
}

TEST(HelpWindow, OpensNothingUntilShownAndOnlyHttps) {
  TfrmHelp help;
  std::vector<std::string> opened;
  // Stands in for the opening of a page, so the test records the addresses and opens none.
  help.OpenPage = [&](const std::string& u) {
    opened.push_back(u);
    return true;
  };
  help.FormCreate();
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(help.LastAddress, HelpPageAddress());
  EXPECT_EQ(help.LastAddress.substr(help.LastAddress.size() - 14), "/help/help.htm");
  EXPECT_EQ(help.Left(), 28);
  EXPECT_EQ(help.Top(), 0);
  help.Show();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], HelpPageAddress());
  help.Navigate("http://example.invalid/x");
  help.Show();
  help.Navigate("file:///etc/passwd");
  help.Show();
  // Neither the http nor the file address was passed on; the single entry is still the start page.
  EXPECT_EQ(opened.size(), 1u);
  help.Navigate("https://127.0.0.1/help/cmd.htm");
  help.Show();
  EXPECT_EQ(opened.back(), "https://127.0.0.1/help/cmd.htm");
  // Show only hands the address to OpenPage; the form itself stays hidden.
  EXPECT_FALSE(help.Visible());
  for (uint32_t m : {123u, 516u, 517u, 793u, 523u, 256u}) {
    bool handled = false;
    help.FilterMessage(m, handled);
    EXPECT_FALSE(handled);
  }
}

}  // namespace
