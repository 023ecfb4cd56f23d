// The demo server's pouch and workshop: the chat commands open the windows
// with bodies the client reads back as sent, moves change both sides, and
// the workshop's answers are the ones the window turns into texts.
#include "tests/support/demo_workshop.h"

#include <gtest/gtest.h>

#include "character/frm_depository.h"
#include "character/frm_update_item_level.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "tests/character/workshop_fixture.h"

namespace {

using platform::CpText;
using test_server::Body;

std::string Say(const std::string& text) { return Body(CM_SAY).WordStr(text); }

class DemoWorkshop : public WorkshopFixture {
 protected:
  void SetUp() override {
    WorkshopFixture::SetUp();
    CreateFrmDepository();
    CreateFrmUPdateItemLevel();
  }
  void TearDown() override {
    DestroyFrmUPdateItemLevel();
    DestroyFrmDepository();
    WorkshopFixture::TearDown();
  }
  void Deliver(const std::vector<std::string>& bodies) {
    for (const std::string& b : bodies) {
      FrmDepository->MessageProcess(Msg(b));
      FrmUPdateItemLevel->MessageProcess(Msg(b));
    }
  }
  demo_workshop::WorkshopRules rules;
};

TEST_F(DemoWorkshop, PouchCommandOpensTwelveStoredItemsAndMovesChangeBothSides) {
  EXPECT_TRUE(rules.Answer(Say(CpText("안녕"))).empty());
  const auto open = rules.Answer(Say(demo_workshop::PouchCommand()));
  ASSERT_EQ(open.size(), 81u);
  Deliver(open);
  int filled = 0, shown = 0;
  for (int i = 0; i < 80; ++i) {
    filled += PouchItemClass->GetItemPointer(i)->Name.Length > 0;
    shown += FrmDepository->ILabel[size_t(i)]->Visible();
  }
  EXPECT_EQ(filled, 12);
  EXPECT_EQ(shown, 80);
  EXPECT_TRUE(FrmDepository->Visible());

  // Three herbs of 30 out to bag slot 50 (empty), then back in on the stack.
  const auto out = rules.Answer(Body(CM_DEPOSITORY).Byte(1).Int(50).Int(2).Int(3));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(+rules.Bag(50).Count, 3);
  EXPECT_EQ(+rules.Pouch(2).Count, 27);
  Deliver(out);
  EXPECT_EQ(+PouchItemClass->GetItemPointer(2)->Count, 27);
  rules.Answer(Body(CM_DEPOSITORY).Byte(2).Int(50).Int(2).Int(3));
  EXPECT_EQ(+rules.Pouch(2).Count, 30);
  EXPECT_EQ(+rules.Bag(50).Name.Length, 0);
  // Onto a different item, a slot out of range, a cut body: not answered.
  EXPECT_TRUE(rules.Answer(Body(CM_DEPOSITORY).Byte(2).Int(50).Int(0).Int(1)).empty());
  EXPECT_TRUE(rules.Answer(Body(CM_DEPOSITORY).Byte(1).Int(0).Int(80).Int(1)).empty());
  EXPECT_TRUE(rules.Answer(Body(CM_DEPOSITORY).Byte(1).Int(0)).empty());
}

TEST_F(DemoWorkshop, WorkshopCommandOpensTheRefinePanelAndRequestsRaiseTheLevel) {
  Deliver(rules.Answer(Say(demo_workshop::WorkshopCommand())));
  TFrmUPdateItemLevel& w = *FrmUPdateItemLevel;
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.Mode, 40);
  EXPECT_EQ(w.KwLabel_caption->GetCaption(), CpText("대장장이"));
  ASSERT_GE(w.KwListBox_NPCtext->Count(), 1);
  EXPECT_EQ(w.KwListBox_NPCtext->Items[0].substr(0, 6), CpText("무엇을"));

  Deliver(rules.Answer(Body(CM_UPDATEITEMLEVEL).Byte(1).Byte(0)));
  EXPECT_EQ(w.KwLabel_text->GetCaption(), CpText("가격12000,속성2개,명성150,보석3"));
  const uint16_t before = rules.Bag(0).UpgradeLevel;
  const auto done = rules.Answer(Body(CM_UPDATEITEMLEVEL).Byte(2).Byte(0));
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(uint8_t(done[1][0]), SM_ITEM_UPDATE);
  EXPECT_EQ(+rules.Bag(0).UpgradeLevel, before + 1);
  Deliver({done[0]});
  ASSERT_EQ(w.KwListBox_result->Count(), 1);
  EXPECT_EQ(w.KwListBox_result->Items[0], "0" + CpText("가공성공：축하합니다！가공에 성공했습니다。"));
  EXPECT_TRUE(rules.Answer(Body(CM_UPDATEITEMLEVEL).Byte(100)).empty());
}

}  // namespace
