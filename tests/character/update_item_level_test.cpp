// The item workshop window: opening on its three panels, the drops and the
// appraisal gem, execute with its checks, every answer's text and place,
// the cancel when an item moved, and the close.
#include "character/frm_update_item_level.h"

#include <gtest/gtest.h>

#include "engine/kw_button.h"
#include "engine/kw_color.h"
#include "engine/kw_form.h"
#include "engine/kw_gauge.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "engine/kw_panel.h"
#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "tests/character/workshop_fixture.h"

namespace {

using platform::CpText;
using test_server::Body;

// Drives the window from both ends. Open and Answer feed it server messages through
// MessageProcess, Drop and Execute act as the player, and Sends reads back what it sent. The
// window ignores sends that follow too closely, so the player's actions and Sends all move
// GameTick forward by 1000; a test that calls the handlers directly must do the same.
class Workshop : public WorkshopFixture {
 protected:
  void SetUp() override {
    WorkshopFixture::SetUp();
    // The base fixture has to be up before the window is created. The window is reached through
    // its global, and w merely borrows that pointer until TearDown.
    CreateFrmUPdateItemLevel();
    w = FrmUPdateItemLevel;
  }
  void TearDown() override {
    // Reverse of SetUp: the window goes while the fixture it was built on still exists.
    DestroyFrmUPdateItemLevel();
    WorkshopFixture::TearDown();
  }
  void Open(int kind, const std::string& title = "Smith", const std::string& text = "Bring me your blade.") {
    w->MessageProcess(Msg(
        Body(SM_SHOWSPECIALWINDOW).Byte(uint8_t(kind)).Int(1).Int(2).Int(3).ShortStr(title, 20).WordStr(text)));
  }
  void Answer(const std::string& body) { w->MessageProcess(Msg(body)); }
  void Execute() {
    GameTick += 1000;
    w->KwButton1Click();
  }
  // Each action stands apart from the last by more than the send interval.
  void Drop(platform::Control* target, int32_t slot) {
    GameTick += 1000;
    DragFromBag(slot);
    w->LabelDragDrop(target, DragItem);
  }
  // The workshop's sends, and the clock moved past their shared interval
  // so the next one goes out.
  std::vector<std::string> Sends() {
    // Reading does not empty the record: the list grows over the whole test, which is why tests
    // compare it as a whole, by its last entry, or by its size before and after.
    GameTick += 1000;
    return Sent(CM_UPDATEITEMLEVEL);
  }
  // Builds an expected packet: the message number as the first byte, then the operation and its
  // slots. The cast to char lets 255 stand for a slot byte.
  static std::string Op(std::initializer_list<int> bytes) {
    std::string s(1, char(CM_UPDATEITEMLEVEL));
    for (int b : bytes) s += char(b);
    return s;
  }
  static TItemRecord Gem() { return Item(CpText("감정단"), 1, 4, 1870); }
  std::vector<std::string> Results() const { return w->KwListBox_result->Items; }

  TFrmUPdateItemLevel* w = nullptr;
};

TEST_F(Workshop, OpeningShowsThePanelOfTheKind) {
  EXPECT_FALSE(w->Visible());
  EXPECT_EQ(w->ItemSlot, -1);
  EXPECT_EQ(w->KwProgressBar1->Value, 30);
  EXPECT_FALSE(w->KwILabel4->Picture == nullptr) << "the background from the archive";
  EXPECT_EQ(w->KwListBox_result->FontColor, ColorToKwColor(31993));
  struct Row {
    int kind;
    // A pointer to member, so that each row can name its panel and the loop can check that this
    // one is shown and the other two are hidden.
    TKwPanel* TFrmUPdateItemLevel::*shown;
  } rows[] = {{40, &TFrmUPdateItemLevel::Panel_UPDATEITEM},
              {41, &TFrmUPdateItemLevel::Panel_Setting},
              {42, &TFrmUPdateItemLevel::Panel_Setting_del}};
  for (const Row& r : rows) {
    // Hidden first, so that being visible afterwards is the work of this message and not left over
    // from the previous row.
    w->SetVisible(false);
    Open(r.kind, "Smith %s%n", "Hello %d world");
    EXPECT_TRUE(w->Visible()) << r.kind;
    EXPECT_EQ(w->Mode, r.kind);
    for (TKwPanel* p : {w->Panel_UPDATEITEM, w->Panel_Setting, w->Panel_Setting_del})
      EXPECT_EQ(p->Visible(), p == w->*r.shown) << r.kind;
    EXPECT_EQ(w->KwLabel_caption->GetCaption(), "Smith %s%n") << "shown, never a pattern";
    ASSERT_GE(w->KwListBox_NPCtext->Count(), 1);
    EXPECT_EQ(w->KwListBox_NPCtext->Items[0].substr(0, 5), "Hello");
    EXPECT_EQ(host.placed.back(), std::make_pair(static_cast<platform::Form*>(w), 5));
    EXPECT_EQ(host.raised.back(), w);
  }
  // Kind 44 hides without op 100; other kinds are not this window's.
  Open(44);
  EXPECT_FALSE(w->Visible());
  Open(7);
  EXPECT_FALSE(w->Visible());
  EXPECT_TRUE(Sends().empty());
  // A text length past the body takes what is there.
  w->MessageProcess(
      Msg(Body(SM_SHOWSPECIALWINDOW).Byte(40).Int(0).Int(0).Int(0).ShortStr("t", 20).Word(500).Raw("abc")));
  EXPECT_EQ(w->KwListBox_NPCtext->Items, std::vector<std::string>{"abc"});
}

TEST_F(Workshop, RefineQueryAnswerAndExecute) {
  TItemRecord blade = Item("blade", 1, 6, 12);
  blade.HasMaxProcessing = 1;
  // The refine still goes out with Lock set, so a locked item is not refused here.
  blade.Lock = 1;
  HaveItemClass->SetItem(5, blade);
  Open(40);
  Drop(w->KwILabel_UPDATE, 5);
  EXPECT_EQ(w->ItemSlot, 5);
  EXPECT_EQ(Sends(), std::vector<std::string>{Op({1, 5})});
  // The query's answer carries four numbers after operation and result: price, number of
  // properties, fame and gems, shown in that order in the caption.
  Answer(Body(SM_UPDATAITEM).Byte(1).Byte(1).Int(1500).Int(2).Int(30).Int(4));
  EXPECT_EQ(w->KwLabel_text->GetCaption(), CpText("가격1500,속성2개,명성30,보석4"));
  EXPECT_EQ(w->KwILabel_UPDATE->Hint, "bladev") << "the item shows on the refine label";
  Execute();
  EXPECT_EQ(Sends(), (std::vector<std::string>{Op({1, 5}), Op({2, 5})}));

  // Not refinable (the byte after the worn look): the condition line, no send.
  blade.HasMaxProcessing = 0;
  HaveItemClass->SetItem(5, blade);
  Execute();
  EXPECT_EQ(Sends().size(), 2u);
  EXPECT_EQ(Results().back(), WorkshopText("不具备条件")) << "without a number";
}

TEST_F(Workshop, ExecuteRefusesItemsThatAreNotEquipment) {
  for (uint8_t kind : {5, 1, 61}) {
    HaveItemClass->SetItem(3, Item("stone", 1, kind));
    Open(42);
    Drop(w->KwILabel_setting_del, 3);
    // Counted after the drop, because putting the item in already sends a query of its own; the
    // comparison then covers Execute alone.
    const size_t before = Sends().size();
    Execute();
    EXPECT_EQ(Sends().size(), before) << int(kind);
    // Exactly one line in each round also shows that opening the window again empties the result
    // list.
    EXPECT_EQ(Results(), std::vector<std::string>{WorkshopText("不具备条件")}) << int(kind);
  }
  // This line is expected in GBK, unlike the answer texts, which have to fit CP949.
  EXPECT_EQ(WorkshopText("不具备条件"), platform::FromUtf8("不具备条件", platform::CodePage::GBK));
  // Kind 60 is equipment as well: gem removal goes out.
  HaveItemClass->SetItem(3, Item("charm", 1, 60));
  Open(42);
  Drop(w->KwILabel_setting_del, 3);
  Execute();
  EXPECT_EQ(Sends().back(), Op({6, 3}));
  // Nothing put in: nothing at all.
  Open(42);
  Execute();
  EXPECT_TRUE(Results().empty());
}

TEST_F(Workshop, AGemOnTheRefineSlotSwitchesToTheSocketPanel) {
  HaveItemClass->SetItem(5, Item("blade"));
  HaveItemClass->SetItem(9, Gem());
  Open(40);
  Drop(w->KwILabel_UPDATE, 5);
  // The switch to the socket panel happens without a message from the server. The window then
  // queries again with operation 3 for slot 5, the item; the gem's slot is not part of that query.
  Drop(w->KwILabel_UPDATE, 9);
  EXPECT_EQ(w->Mode, 41);
  EXPECT_FALSE(w->Panel_UPDATEITEM->Visible());
  EXPECT_TRUE(w->Panel_Setting->Visible());
  EXPECT_EQ(w->ItemSlot, 5) << "the item stays";
  EXPECT_EQ(w->GemSlot, 9);
  EXPECT_EQ(w->KwLabel4->GetCaption(), CpText("감정단") + "v");
  EXPECT_EQ(w->KwILabel_setting->Hint, "bladev");
  EXPECT_EQ(w->KwILabel_setting_additem->Hint, CpText("감정단") + "v");
  EXPECT_EQ(Sends(), (std::vector<std::string>{Op({1, 5}), Op({3, 5})}));

  // Which records count as the appraisal gem.
  TItemRecord byView = Item("x");
  // The view name alone is enough, with the blanks around it ignored. Failing that, kind 4 and
  // 1870 must come together: kind 5 with 1870 is no gem.
  byView.ViewName.Set(" " + CpText("감정단") + " ");
  TItemRecord byShape = Item("y", 1, 4, 1870);
  TItemRecord shapeOnly = Item("z", 1, 5, 1870);
  EXPECT_TRUE(TFrmUPdateItemLevel::IsAppraisalGem(Gem()));
  EXPECT_TRUE(TFrmUPdateItemLevel::IsAppraisalGem(byView));
  EXPECT_TRUE(TFrmUPdateItemLevel::IsAppraisalGem(byShape));
  EXPECT_FALSE(TFrmUPdateItemLevel::IsAppraisalGem(shapeOnly));

  // UseAsGem from the inventory's double click: only while the window can
  // take a gem.
  HaveItemClass->SetItem(10, Gem());
  EXPECT_FALSE(w->UseAsGem(5)) << "not a gem";
  Open(42);
  EXPECT_FALSE(w->UseAsGem(10)) << "the gem-removal panel takes none";
  w->SetVisible(false);
  EXPECT_FALSE(w->UseAsGem(10));
  Open(41);
  EXPECT_TRUE(w->UseAsGem(10));
  EXPECT_EQ(w->GemSlot, 10);
}

TEST_F(Workshop, SocketExecuteFindsAGemOrSendsNone) {
  HaveItemClass->SetItem(2, Item("helm", 1, 6));
  HaveItemClass->SetItem(12, Gem());
  Open(41);
  Drop(w->KwILabel_setting, 2);
  Answer(Body(SM_UPDATAITEM).Byte(3).Byte(1).Int(800));
  EXPECT_EQ(w->KwLabel_text->GetCaption(), CpText("비용:800，보석을 삽입하기 위한 금액。"));
  // No gem was put in, so Execute finds the one in slot 12 of the bag, shows it on the label and
  // sends it along: operation 4, item slot 2, gem slot 12.
  Execute();
  EXPECT_EQ(w->GemSlot, 12);
  EXPECT_EQ(w->KwLabel4->GetCaption(), CpText("감정단") + "v");
  EXPECT_EQ(Sends().back(), Op({4, 2, 12}));

  HaveItemClass->ClearItem(12);
  Open(41);
  Drop(w->KwILabel_setting, 2);
  Execute();
  // Without a gem the work is still sent, with 255 in the gem's place, which is -1 as a byte.
  EXPECT_EQ(Sends().back(), Op({4, 2, 255}));
  // A gem dropped on the gem label is taken as it is.
  HaveItemClass->SetItem(20, Item("ruby", 1, 4));
  Drop(w->KwILabel_setting_additem, 20);
  EXPECT_EQ(w->GemSlot, 20);
  EXPECT_EQ(w->KwLabel4->GetCaption(), "rubyv");
  Execute();
  EXPECT_EQ(Sends().back(), Op({4, 2, 20}));
}

TEST_F(Workshop, EveryAnswerGoesToItsTextAndPlace) {
  HaveItemClass->SetItem(1, Item("blade"));
  // Fails when a row is added or removed, so the count has to be changed together with the table.
  ASSERT_EQ(UpdateItemAnswers().size(), 55u);
  for (const TUpdateItemAnswer& a : UpdateItemAnswers()) {
    Open(40);
    // A line already in the list makes both outcomes visible: a text for the label leaves the list
    // at one line, and a text for the list arrives second, numbered 1.
    w->KwListBox_result->AddItem("earlier");
    Answer(Body(SM_UPDATAITEM).Byte(a.Op).Byte(a.Result));
    const std::string text = WorkshopText(a.Text);
    bool lossless = false;
    // Checks the table itself: a character that CP949 lacks would be lost in the conversion, and
    // the lossless flag reports it.
    platform::FromUtf8(a.Text, platform::CodePage::CP949, &lossless);
    EXPECT_TRUE(lossless) << a.Text;
    if (a.Place == TAnswerPlace::TextLabel) {
      EXPECT_EQ(w->KwLabel_text->GetCaption(), text) << int(a.Op) << "/" << int(a.Result);
      EXPECT_EQ(Results().size(), 1u);
    } else {
      EXPECT_EQ(w->KwLabel_text->GetCaption(), "") << int(a.Op) << "/" << int(a.Result);
      ASSERT_EQ(Results().size(), 2u);
      EXPECT_EQ(Results()[1], "1" + text) << int(a.Op) << "/" << int(a.Result);
    }
  }
  // The rows that stand for two results, and codes without a text.
  EXPECT_STREQ(FindUpdateItemAnswer(2, 5)->Text, FindUpdateItemAnswer(2, 6)->Text);
  EXPECT_STREQ(FindUpdateItemAnswer(6, 7)->Text, FindUpdateItemAnswer(6, 8)->Text);
  // The first entry names its type because the bare braces after it cannot be deduced. None of
  // these codes may leave a trace in the list or the label.
  for (auto [op, result] : {std::pair{1, 5}, {2, 1}, {3, 200}, {4, 10}, {6, 5}, {7, 2}, {100, 100}, {0, 0}}) {
    Open(40);
    Answer(Body(SM_UPDATAITEM).Byte(uint8_t(op)).Byte(uint8_t(result)));
    EXPECT_TRUE(Results().empty()) << op << "/" << result;
    EXPECT_EQ(w->KwLabel_text->GetCaption(), "") << op << "/" << result;
  }
  // Lines are numbered by the count before them.
  Open(40);
  Answer(Body(SM_UPDATAITEM).Byte(2).Byte(2));
  Answer(Body(SM_UPDATAITEM).Byte(2).Byte(4));
  Answer(Body(SM_UPDATAITEM).Byte(2).Byte(7));
  ASSERT_EQ(Results().size(), 3u);
  EXPECT_EQ(Results()[2], "2" + CpText("엽전이 부족합니다"));
  // The removal query's cost.
  Open(42);
  Drop(w->KwILabel_setting_del, 1);
  Answer(Body(SM_UPDATAITEM).Byte(5).Byte(1).Int(-7));
  EXPECT_EQ(w->KwLabel_text->GetCaption(), CpText("비용:-7"));
  EXPECT_EQ(w->KwILabel_setting_del->Hint, "bladev");
}

TEST_F(Workshop, AnItemChangedAfterItWasPutInCancelsTheWork) {
  HaveItemClass->SetItem(4, Item("axe", 1, 6));
  Open(42);
  Drop(w->KwILabel_setting_del, 4);
  Answer(Body(SM_UPDATAITEM).Byte(5).Byte(1).Int(50));
  ASSERT_TRUE(w->IsBusy());
  EXPECT_TRUE(w->VerifyItems());
  // Name and kind stay the same and the colour alone differs, so comparing names would not be
  // enough to notice the change.
  TItemRecord changed = Item("axe", 1, 6);
  changed.Colour = 3;  // dyed meanwhile
  HaveItemClass->SetItem(4, changed);
  const size_t sentBefore = Sends().size();
  Execute();
  EXPECT_EQ(Sends().size(), sentBefore);
  EXPECT_EQ(w->ItemSlot, -1);
  EXPECT_EQ(w->KwProgressBar1->Value, 0) << "the bar goes to its minimum";
  EXPECT_TRUE(w->KwILabel_setting_del->Hint.empty());
  EXPECT_EQ(w->KwLabel_text->GetCaption(), "");
  ASSERT_FALSE(bar.LbChat.empty());
  EXPECT_EQ(bar.LbChat.back().Text, CpText("가공중에 아이템 이동시 정확한 가공이 되지 않습니다."));
  EXPECT_FALSE(w->IsBusy());
  // Not busy: a cancel from the inventory says nothing.
  const size_t lines = bar.LbChat.size();
  w->CancelProcess();
  EXPECT_EQ(bar.LbChat.size(), lines);
  // A moved-away item (the slot emptied) cancels as well.
  HaveItemClass->SetItem(4, Item("axe", 1, 6));
  // The item is put in again because the cancel emptied the window. Clearing its slot then makes
  // VerifyItems itself cancel, with exactly one more chat line.
  Drop(w->KwILabel_setting_del, 4);
  HaveItemClass->ClearItem(4);
  EXPECT_FALSE(w->VerifyItems());
  EXPECT_EQ(bar.LbChat.size(), lines + 1);
}

TEST_F(Workshop, DropsFromElsewhereAndDoubleClicks) {
  HaveItemClass->SetItem(6, Item("spear", 1, 6));
  HaveItemClass->SetItem(7, Gem());
  Open(41);
  for (int window : {2, 3, 7}) {
    DragFromBag(6);
    DragItem->SourceWindow = window;
    EXPECT_FALSE(w->LabelDragOver(DragItem));
    // The drop is made although LabelDragOver has just refused it, so the drop handler must check
    // the source window on its own.
    w->LabelDragDrop(w->KwILabel_setting, DragItem);
  }
  EXPECT_EQ(w->ItemSlot, -1);
  // The frames accept drops but hold nothing; the panel takes a gem.
  Drop(w->KwILabel3, 6);
  EXPECT_EQ(w->ItemSlot, -1);
  // The gem may come before the item: the panel takes it while ItemSlot is still -1.
  Drop(w->Panel_Setting, 7);
  EXPECT_EQ(w->GemSlot, 7);
  Drop(w->KwILabel_setting, 6);
  EXPECT_EQ(w->ItemSlot, 6);
  Answer(Body(SM_UPDATAITEM).Byte(3).Byte(1).Int(10));
  // Gives the result list something to lose. The double click on the gem label alone then clears
  // both slots, both hints, the captions and this line.
  w->AddResultLine("x");
  w->LabelDblClick(w->KwILabel_setting_additem);
  EXPECT_EQ(w->ItemSlot, -1);
  EXPECT_EQ(w->GemSlot, -1);
  EXPECT_EQ(w->KwLabel4->GetCaption(), "");
  EXPECT_TRUE(w->KwILabel_setting->Hint.empty());
  EXPECT_TRUE(w->KwILabel_setting_additem->Hint.empty());
  EXPECT_TRUE(Results().empty());
  EXPECT_EQ(w->KwLabel_text->GetCaption(), "");

  Open(40);
  Drop(w->KwILabel_UPDATE, 6);
  Answer(Body(SM_UPDATAITEM).Byte(1).Byte(1));
  w->LabelDblClick(w->KwILabel_UPDATE);
  EXPECT_EQ(w->ItemSlot, -1);
  EXPECT_TRUE(w->KwILabel_UPDATE->Hint.empty());
}

TEST_F(Workshop, CloseSendsOpHundredAndHides) {
  Open(40);
  // Goes through the button's own Click, so the link from the button to its handler is tested too.
  // The packet holds operation 100 and no slot.
  w->KwButton6->Click();
  EXPECT_FALSE(w->Visible());
  EXPECT_EQ(Sends(), std::vector<std::string>{Op({100})});
}

}  // namespace
