// The confirmation dialog: the kinds table through OK and Cancel, the
// request messages, the queue behind the notification icons, the keys and
// the freeing of closed dialogs.
#include <gtest/gtest.h>

#include "engine/kw_edit.h"
#include "engine/kw_label.h"
#include "engine/kw_edit.h"
#include "platform/codepage.h"
#include "shell/dialogs/pop_msg.h"
#include "shell/shell_caps.h"
#include "tests/shell/dialog_fixture.h"

namespace {

using platform::CpText;

struct KindCase {
  int kind;
  std::string title, text, edit;
  int32_t value1, value2;
  std::string stored;
  bool ok;  // false: Cancel
  std::string sent;  // the message sent, empty when none
  std::string call;  // the entry called, empty when none
  bool staysOpen;
};

class ConfirmKinds : public DialogFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ConfirmKinds, OkAndCancelByTheTable) {
  const KindCase& c = GetParam();
  TfrmConfirmDialog* d = NewConfirmDialog();
  d->Value1 = c.value1;
  d->Value2 = c.value2;
  d->StoredText = c.stored;
  d->ShowDialog(uint8_t(c.kind), c.title, c.text);
  if (!c.edit.empty()) d->kwedit->SetText(c.edit);
  if (c.ok)
    d->BtnOkClick();
  else
    d->BtnCancelClick();
  EXPECT_EQ(sent.empty() ? std::string() : sent.back(), c.sent) << "kind " << c.kind;
  EXPECT_EQ(calls.empty() ? std::string() : calls.back(), c.call) << "kind " << c.kind;
  EXPECT_EQ(d->Visible(), c.staysOpen) << "kind " << c.kind;
  EXPECT_EQ(d->Retired(), !c.staysOpen) << "kind " << c.kind;
}

const std::string kLongName = "abcdefghijklmnopqrstu";  // 21 bytes

INSTANTIATE_TEST_SUITE_P(
    Table, ConfirmKinds,
    ::testing::Values(
        KindCase{1, "", "t", "", 0, 0, "Kim", true, "\x0b\x04" + Short20("Kim"), "", false},
        KindCase{1, "", "t", "", 0, 0, "Kim", false, "\x0b\x05" + Short20("Kim"), "", false},
        // A 21-byte name goes out cut to 20.
        KindCase{1, "", "t", "", 0, 0, kLongName, true, "\x0b\x04" + Short20(kLongName), "", false},
        KindCase{129, "", "t", "", 0, 0, "Lee", true, "\x0b\x04" + Short20("Lee"), "", false},
        KindCase{2, "Park", "q", "", 0, 0, "", true, "\x0b\x07" + Short20("Park"), "", false},
        KindCase{3, "title", "", "Choi", 0, 0, "", true, "", "AddMember(Choi)", false},
        KindCase{4, "", "q", "", 0, 0, "", true, "", "LeaveGuild()", false},
        KindCase{5, "t", "", "hello", 0, 0, "", true, Bytes({27, 7}) + Le16(5) + "hello", "", false},
        KindCase{5, "t", "", "   ", 0, 0, "", true, "", "", false},
        KindCase{6, "Kang", "q", "", 0, 0, "", true, "", "KickMember(Kang)", false},
        KindCase{7, "t", "Yoon", "Elder", 0, 0, "", true, "", "SetTitle(Yoon,Elder)", false},
        KindCase{8, "Jang", "q", "", 0, 0, "", true, "", "AppointSubMaster(Jang)", false},
        KindCase{9, "Lim", "q", "", 0, 0, "", true, "", "TransferMaster(Lim)", false},
        KindCase{10, "", "q", "", 0, 0, "", true, "", "ResignSubMaster()", false},
        KindCase{11, "Han", "q", "", 0, 0, "", true, "", "DismissSubMaster(Han)", false},
        KindCase{12, "t", "", "Clan", 0, 3, "", true, Bytes({27, 11, 3}) + Str("Clan"), "", false},
        KindCase{13, "", "t", "Clan", 0, 0, "Clan", true, Bytes({27, 13}) + Str("Clan"), "", false},
        KindCase{13, "", "t", "", 0, 0, "Clan", false, Bytes({27, 14}) + Str("Clan"), "", false},
        KindCase{14, "cap", "", "yes", 4, 77, "", true, Bytes({29, 4}) + Le32(77) + Bytes({1}) + Str("yes"), "",
                 false},
        // An empty edit sends nothing and stays open; Cancel sends the refusal.
        KindCase{14, "cap", "", "", 4, 77, "", true, "", "", true},
        KindCase{14, "cap", "", "", 4, 77, "", false, Bytes({29, 4}) + Le32(77) + Bytes({0}), "", false},
        KindCase{15, "", "q", "", 6, 9, "", true, Bytes({30, 6}) + Le32(9) + Bytes({1}), "", false},
        KindCase{15, "", "q", "", 6, 9, "", false, Bytes({30, 6}) + Le32(9) + Bytes({0}), "", false},
        KindCase{16, "", "t", "", 0, 0, "Seo", true, Bytes({57, 8}) + Str("Seo"), "", false},
        KindCase{16, "", "t", "", 0, 0, "Seo", false, Bytes({57, 9}) + Str("Seo"), "", false},
        KindCase{17, "t", "", "Oh", 0, 0, "", true, Bytes({57, 7}) + Str("Oh"), "", false},
        // The text as typed, blanks and all.
        KindCase{18, "t", "", " note ", 12, 0, "", true, "", "ItemInputText(12, note )", false},
        KindCase{19, "Sage", "q", "", 0, 0, "", true, "", "DeleteDesignation(Sage)", false},
        KindCase{20, "Herb:5", "q", "", 0, 0, "", true, "", "BuyItem(Herb,5)", false},
        KindCase{21, "Herb:7", "q", "", 0, 0, "", true, "", "CurrencyBuyItem(Herb,7)", false},
        KindCase{22, "14:3", "q", "", 0, 0, "", true, "", "SellItem(14,3)", false},
        KindCase{23, "t", "q", "", 0, 1234, "", true, Bytes({22, 9}) + Le32(1234), "", false},
        KindCase{24, "t", "q", "", 0, 1234, "", true, Bytes({22, 8}) + Le32(1234), "", false},
        KindCase{25, "t", "q", "", 0, 1234, "", true, Bytes({22, 33}) + Le32(1234), "", false},
        KindCase{26, "key1", "q", "", 0, 2, "", true, Bytes({72, 2}) + Str("key1") + Bytes({2}), "", false},
        KindCase{26, "key1", "q", "", 0, -1, "", true, "", "", false},
        KindCase{27, "key1", "q", "", 0, 0, "", true, Bytes({72, 3}) + Str("key1") + Bytes({0}), "", false},
        KindCase{27, "", "q", "", 0, 1, "", true, "", "", false},
        KindCase{28, "sword", "q", "", 0, 5, "", true, Bytes({72, 4, 5}), "", false},
        KindCase{28, "sword", "q", "", 0, -1, "", true, "", "", false},
        KindCase{29, "t", "q", "", 0, 0, "", true, "", "Donation(0)", false},
        KindCase{30, "t", "q", "", 0, 0, "", true, "", "Donation(1)", false},
        KindCase{31, "t", "q", "", 0, 0, "", true, "", "Command(42)", false},
        KindCase{32, "t", "q", "", 3, 0, "", true, "", "CommandByte(46,3)", false},
        KindCase{33, "t", "q", "", 0, 0, "", true, "", "CommandByte(47,1)", false},
        KindCase{34, "t", "q", " 12 ", 50, 2, "", true, "", "CommandByteInt(50,2,12)", false},
        KindCase{34, "t", "q", "0", 50, 2, "", true, "", "", true},
        KindCase{34, "t", "q", "-3", 50, 2, "", true, "", "", true},
        KindCase{34, "t", "q", "abc", 50, 2, "", true, "", "", true},
        KindCase{35, "t", "q", "Tigers 1,2 3", 0, 0, "", true, "", "Expedition(Tigers,1,2,3)", false},
        KindCase{35, "t", "q", "Tigers,0, 0,4", 0, 0, "", true, "", "Expedition(Tigers,0,0,4)", false},
        KindCase{35, "t", "q", "Tigers 1 2", 0, 0, "", true, "", "", true},
        KindCase{35, "t", "q", "Tigers 0 0 0", 0, 0, "", true, "", "", true},
        KindCase{35, "t", "q", "Tigers x 1 1", 0, 0, "", true, "", "", true},
        KindCase{36, "t", "q", "", 0, 0, "", true, "", "ExtendRequest()", false},
        KindCase{37, "t", "q", "", 300, 0, "", true, Bytes({7, 1, 4}) + Le32(0) + Le16(300), "", false},
        KindCase{39, "t", "q", "", 0, 0, "", true, "", "ConfirmCreate()", false},
        KindCase{40, "t", "q", "", 0, 0, "", true, "", "ConfirmUpgrade()", false},
        KindCase{41, "t", "q", "", 0, 0, "", true, "", "DailyQuest(2)", false}));

TEST_F(DialogFixture, LinesTextsAndPlacesByKind) {
  struct Row {
    int kind;
    bool message, title, edit;
    int place;  // placement kind, -1: the shop's fixed place
  } rows[] = {{1, true, false, false, 1},   {3, false, true, true, 1},  {36, true, true, false, 1},
              {34, true, true, true, 1},    {26, true, false, false, 5}, {20, true, false, false, -1},
              {22, true, false, false, -1}};
  for (const Row& r : rows) {
    placed.clear();
    TfrmConfirmDialog* d = NewConfirmDialog();
    d->ShowDialog(uint8_t(r.kind), "T", "M");
    EXPECT_TRUE(d->Visible()) << r.kind;
    EXPECT_EQ(d->lblText->Visible(), r.message) << r.kind;
    EXPECT_EQ(d->KwLabel1->Visible(), r.title) << r.kind;
    EXPECT_EQ(d->kwedit->Visible(), r.edit) << r.kind;
    EXPECT_EQ(d->kwedit->Focused(), r.edit) << r.kind;
    if (r.place < 0) {
      EXPECT_EQ(d->Left(), 250);
      EXPECT_EQ(d->Top(), 270);
      EXPECT_TRUE(placed.empty());
    } else {
      ASSERT_EQ(placed.size(), 1u) << r.kind;
      EXPECT_EQ(placed[0].second, r.place) << r.kind;
    }
  }
  // The risk kinds put their own texts in.
  TfrmConfirmDialog* d = NewConfirmDialog();
  d->ShowDialog(39, "T", "M");
  EXPECT_EQ(d->KwLabel1->GetCaption(), CpText("장비가 파괴될 수 있습니다."));
  EXPECT_EQ(d->lblText->GetCaption(), CpText("장인의기운이 없습니다."));
}

TEST_F(DialogFixture, UnlistedKindsCloseAndKindZeroOkDoesNothing) {
  for (int kind : {0, 38, 42, 127}) {
    TfrmConfirmDialog* d = NewConfirmDialog();
    d->ShowDialog(uint8_t(kind), "T", "M");
    EXPECT_FALSE(d->Visible()) << kind;
    EXPECT_EQ(d->DialogKind, 0) << kind;
    EXPECT_TRUE(d->Retired()) << kind;
  }
  TfrmConfirmDialog* d = NewConfirmDialog();
  d->SetVisible(true);
  d->BtnOkClick();
  EXPECT_TRUE(d->Visible());
  EXPECT_TRUE(sent.empty());
  d->BtnCancelClick();
  EXPECT_FALSE(d->Visible());
}

TEST_F(DialogFixture, KindThirtySevenWaitsForTheSendInterval) {
  canSend = false;
  TfrmConfirmDialog* d = NewConfirmDialog();
  d->Value1 = 9;
  d->ShowDialog(37, "T", "M");
  d->BtnOkClick();
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(d->Visible());
}

TEST_F(DialogFixture, QuantityChatLinesOfTheGuildKinds) {
  TfrmConfirmDialog* d = NewConfirmDialog();
  d->ShowDialog(34, "T", "M");
  d->kwedit->SetText("-3");
  d->BtnOkClick();
  ASSERT_EQ(chat.size(), 1u);
  EXPECT_EQ(chat[0], CpText("수량을 확인하세요。"));
  d = NewConfirmDialog();
  d->ShowDialog(35, "T", "M");
  d->kwedit->SetText("Tigers 1 2");
  d->BtnOkClick();
  d->kwedit->SetText("Tigers 1 -2 3");
  d->BtnOkClick();
  ASSERT_EQ(chat.size(), 3u);
  EXPECT_EQ(chat[1], CpText("출정 입력 형식이 잘못되었습니다。"));
  EXPECT_EQ(chat[2], CpText("출정 병력 수량을 확인하세요。"));
}

TEST_F(DialogFixture, RequestMessagesOpenTheirKinds) {
  struct Row {
    std::string body;
    int kind;  // 0: nothing opens
    std::string text, title, stored;
    int32_t v1, v2;
  } rows[] = {
      {Body(68).Byte(3).Str("Kim").b, 1, CpText("【") + "Kim" + CpText("】친구로 추가합니다。"), "", "Kim", 0, 0},
      {Body(68).Byte(4).Str("Kim").b, 0, "", "", "", 0, 0},
      {Body(69).Byte(12).Str("Clan").Str("Lee").b, 13, "Lee" + CpText("님의[") + "Clan" + CpText("]문파 가입요청."),
       "", "Clan", 0, 0},
      {Body(69).Byte(11).Str("Clan").Str("Lee").b, 0, "", "", "", 0, 0},
      {Body(73).Byte(5).Int(42).Str("Name?").b, 14, "", "Name?", "", 5, 42},
      {Body(74).Byte(6).Int(43).Str("Sure?").b, 15, "Sure?", "", "", 6, 43},
      {Body(82).Byte(7).Str("Park").b, 16, CpText("【") + "Park" + CpText("】님의  파티  초대。"), "", "Park", 0, 0},
      {Body(82).Byte(8).Str("Park").b, 0, "", "", "", 0, 0},
      {Body(115).Int(3).Byte(14).b, 22, "item14 3" + CpText("개를 판매 하시겠습니까?"), "14:3", "", 0, 0},
      {Body(116).Int(2).Str("Herb").b, 20, "Herb 2" + CpText("개를 구매 하시겠습니까?"), "Herb:2", "Herb", 0, 0},
      {Body(122).Int(4).Str("Herb").b, 21, "Herb 4" + CpText("개를 구매 하시겠습니까?"), "Herb:4", "Herb", 0, 0},
      {Body(115).Int(0).Byte(14).b, 0, "", "", "", 0, 0},
      {Body(116).Int(0).Str("Herb").b, 0, "", "", "", 0, 0},
      {Body(122).Int(-1).Str("Herb").b, 0, "", "", "", 0, 0},
      // Cut short: the key is missing.
      {Body(74).Byte(6).b, 0, "", "", "", 0, 0},
  };
  for (Row& r : rows) {
    TfrmConfirmDialog* d = NewConfirmDialog();
    Body b(0);
    b.b = r.body;
    d->HandleRequest(b.Msg());
    EXPECT_EQ(d->DialogKind, r.kind) << int(uint8_t(r.body[0]));
    if (!r.kind) continue;
    EXPECT_EQ(d->lblText->GetCaption(), r.text) << int(uint8_t(r.body[0]));
    EXPECT_EQ(d->KwLabel1->GetCaption(), r.title);
    EXPECT_EQ(d->StoredText, r.stored);
    EXPECT_EQ(d->Value1, r.v1);
    EXPECT_EQ(d->Value2, r.v2);
  }
}

TEST_F(DialogFixture, ShopConfirmationsAnswerEnterAndEscapeOnly) {
  TfrmConfirmDialog* buy = NewConfirmDialog();
  buy->ShowDialog(20, "Herb:2", "q");
  uint16_t key = 13;
  buy->KeyDown(key, 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(calls.back(), "BuyItem(Herb,2)");
  EXPECT_FALSE(buy->Visible());

  TfrmConfirmDialog* sell = NewConfirmDialog();
  sell->ShowDialog(22, "3:1", "q");
  key = 27;
  sell->KeyDown(key, 0);
  EXPECT_FALSE(sell->Visible());
  EXPECT_EQ(calls.size(), 1u);

  TfrmConfirmDialog* other = NewConfirmDialog();
  other->ShowDialog(4, "", "q");
  key = 13;
  other->KeyDown(key, 0);
  EXPECT_EQ(key, 13);
  EXPECT_TRUE(other->Visible());

  // The main form's hook: the first visible dialog of kinds 20-22.
  EXPECT_FALSE(ConfirmDialogKeyHook(13));
  TfrmConfirmDialog* second = NewConfirmDialog();
  second->ShowDialog(21, "Herb:9", "q");
  EXPECT_FALSE(ConfirmDialogKeyHook(65));
  EXPECT_TRUE(ConfirmDialogKeyHook(13));
  EXPECT_EQ(calls.back(), "CurrencyBuyItem(Herb,9)");
}

TEST_F(DialogFixture, ClosedDialogsLeaveTheRegistryAndAreFreedNextTurn) {
  TfrmConfirmDialog* a = NewConfirmDialog();
  TfrmConfirmDialog* b = NewConfirmDialog();
  EXPECT_TRUE(Registered(a));
  EXPECT_TRUE(Registered(b));
  EXPECT_EQ(OpenConfirmDialogs(), (std::vector<TfrmConfirmDialog*>{a, b}));
  a->ShowDialog(4, "", "q");
  a->BtnCancelClick();
  EXPECT_FALSE(Registered(a));
  EXPECT_EQ(OpenConfirmDialogs().size(), 2u);  // still there this turn
  platform::EventLoop::Main().RunOnce(0);
  EXPECT_EQ(OpenConfirmDialogs(), (std::vector<TfrmConfirmDialog*>{b}));
  EXPECT_EQ(registry, (std::vector<platform::Form*>{b}));
}

struct QueueFixture : DialogFixture {
  std::vector<int> wwwAsked;
  TKwImage icon{32, 32};
  void SetUp() override {
    DialogFixture::SetUp();
    DialogEntries.GetWwwImage = [this](int i) -> const TKwImage* {
      wwwAsked.push_back(i);
      return &icon;
    };
    DialogEntries.MailListCount = [] { return 3; };
    CreateFrmPopMsg();
  }
  void TearDown() override {
    delete frmPopMsg;
    frmPopMsg = nullptr;
    DialogFixture::TearDown();
  }
  void Handle(Body& b) { frmPopMsg->HandleRequest(b.Msg()); }
};

TEST_F(QueueFixture, InvitationsWaitBehindIconOneOldestFirst) {
  EXPECT_FALSE(frmPopMsg->Visible());
  EXPECT_EQ(frmPopMsg->Left(), 80);
  EXPECT_EQ(frmPopMsg->Top(), 30);
  Handle(Body(68).Byte(3).Str("Kim"));
  Handle(Body(82).Byte(7).Str("Park"));
  Handle(Body(68).Byte(2).Str("Nobody"));
  Handle(Body(82).Byte(6).Str("Nobody"));
  TfrmPopMsgList* list = frmPopMsg->Lists[0];
  ASSERT_EQ(list->Count(), 2);
  EXPECT_FALSE(list->RequestAt(0)->Visible());
  EXPECT_EQ(list->RequestAt(2), nullptr);
  EXPECT_TRUE(frmPopMsg->Visible());
  EXPECT_TRUE(frmPopMsg->KwILabel_msg->Visible());

  TfrmConfirmDialog* first = list->RequestAt(0);
  TfrmConfirmDialog* second = list->RequestAt(1);
  frmPopMsg->IconClick(1);
  EXPECT_TRUE(first->Visible());
  EXPECT_EQ(first->DialogKind, 1);
  EXPECT_FALSE(second->Visible());
  EXPECT_TRUE(frmPopMsg->KwILabel_msg->Visible());
  frmPopMsg->IconClick(1);
  EXPECT_TRUE(second->Visible());
  EXPECT_EQ(second->DialogKind, 16);
  // The icon hides with the last.
  EXPECT_FALSE(frmPopMsg->KwILabel_msg->Visible());
  EXPECT_FALSE(frmPopMsg->Visible());
  second->BtnOkClick();
  EXPECT_EQ(LastSent(), Bytes({57, 8}) + Str("Park"));
}

TEST_F(QueueFixture, QuestionsOpenAtOnceAndEmptyOnesAreFreed) {
  Handle(Body(69).Byte(12).Str("Clan").Str("Lee"));
  Handle(Body(73).Byte(1).Int(5).Str("Name?"));
  Handle(Body(74).Byte(1).Int(6).Str("Sure?"));
  ASSERT_EQ(OpenConfirmDialogs().size(), 3u);
  for (TfrmConfirmDialog* d : OpenConfirmDialogs()) EXPECT_TRUE(d->Visible());
  EXPECT_EQ(frmPopMsg->Lists[0]->Count(), 0);
  // The local shop records with count 0 open nothing and leave nothing.
  frmPopMsg->QueueRequest(Body(115).Int(0).Byte(3).Msg());
  frmPopMsg->QueueRequest(Body(116).Int(0).Str("Herb").Msg());
  frmPopMsg->QueueRequest(Body(122).Int(0).Str("Herb").Msg());
  EXPECT_EQ(OpenConfirmDialogs().size(), 3u);
  EXPECT_EQ(registry.size(), 4u);  // the pop-up and the three questions
}

TEST_F(QueueFixture, EachListHoldsAtMostTheCap) {
  for (size_t i = 0; i < kMaxQueuedRequests + 1; ++i)
    Handle(Body(68).Byte(3).Str("n" + std::to_string(i)));
  EXPECT_EQ(size_t(frmPopMsg->Lists[0]->Count()), kMaxQueuedRequests);
  EXPECT_EQ(OpenConfirmDialogs().size(), kMaxQueuedRequests);
  EXPECT_EQ(frmPopMsg->Lists[0]->RequestAt(0)->StoredText, "n0");
}

TEST_F(QueueFixture, MailIconWritesItsLineAndIconsAnimate) {
  frmPopMsg->ShowIcon(2, true);
  EXPECT_TRUE(frmPopMsg->Visible());
  frmPopMsg->IconClick(2);
  ASSERT_EQ(chat.size(), 1u);
  EXPECT_EQ(chat[0], CpText("있습니다") + "3" +
                         CpText("아직받지못한편지가,편지확인하십시오 우편인(523,501)에서 하실수 있습니다。"));
  EXPECT_FALSE(frmPopMsg->Visible());

  frmPopMsg->ShowIcon(1, true);
  frmPopMsg->ShowIcon(3, true);
  wwwAsked.clear();
  frmPopMsg->IconStepTick = 100;
  frmPopMsg->AnimateIcons(110);  // not past 10 ticks
  EXPECT_TRUE(wwwAsked.empty());
  for (int t = 111, n = 0; n < 5; ++n, t += 11) frmPopMsg->AnimateIcons(t);
  // Frames 1, 2, 3, 4, 0 of the requests (base 0) and the third icon (base 10).
  EXPECT_EQ(wwwAsked, (std::vector<int>{1, 11, 2, 12, 3, 13, 4, 14, 0, 10}));
  frmPopMsg->ShowIcon(0, true);
  EXPECT_FALSE(frmPopMsg->Visible());
}

TEST(DialogTexts, EveryGameTextConverts) {
  for (const char* t :
       {"【", "】친구로 추가합니다。", "님의[", "]문파 가입요청.", "】님의  파티  초대。", "개를 판매 하시겠습니까?",
        "개를 구매 하시겠습니까?", "장비가 파괴될 수 있습니다.", "장인의기운이 없습니다.", "수량을 확인하세요。",
        "출정 입력 형식이 잘못되었습니다。", "출정 병력 수량을 확인하세요。", "거래오류", "엽전이 부족합니다",
        "재화가 부족합니다", "비밀번호가 일치하지 않습니다", "있습니다",
        "아직받지못한편지가,편지확인하십시오 우편인(523,501)에서 하실수 있습니다。"}) {
    bool lossless = false;
    platform::FromUtf8(t, platform::CodePage::CP949, &lossless);
    EXPECT_TRUE(lossless) << t;
  }
}

}  // namespace
