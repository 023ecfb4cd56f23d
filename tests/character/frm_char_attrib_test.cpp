/*
 * Checks the shout step calculation by itself, then runs the character attribute window against a
 * small made-up world. The window reads its data through globals, namely the attribute object, the
 * character list, the own character's id and the CharacterEntries callbacks, so the fixture puts
 * its own objects there before creating the form and restores or clears them afterwards. A fake
 * clock and an event loop drive the timed refresh, and a capture object collects the messages sent
 * by the title list.
 */
#include "character/frm_char_attrib.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/attrib_store.h"
#include "character/character_caps.h"
#include "character/character_entries.h"
#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_button.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "platform/codepage.h"
#include "shell/dialogs/confirm_dialog.h"
#include "shell/dialogs/dialog_entries.h"
#include "shell/game_hint.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_wire.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "world/char_feature.h"
#include "world/char_list.h"
#include "world/zim_class.h"

namespace {

using platform::CpText;

TEST(ShoutLevelStepTest, StepsByTheSumAboveThirtyThreeThousand) {
  // t is how far the sum lies above 33000, here carried by the last argument alone. The values sit
  // on the edges of the steps: 3999 still gives 2 and 4000 gives 3; below 33000 the step is 1, and
  // from 22000 above it is 10.
  struct Case {
    int32_t t, step;
  } cases[] = {{-1, 1},     {0, 2},      {3999, 2},   {4000, 3},   {6999, 3},   {7000, 4},
               {10000, 5},  {13000, 6},  {16000, 7},  {18000, 8},  {19999, 8},  {20000, 9},
               {21999, 9},  {22000, 10}, {900000, 10}};
  for (const Case& c : cases) EXPECT_EQ(ShoutLevelStep(0, 0, 0, 0, 33000 + c.t), c.step) << c.t;
  // Split over the five values the same way.
  EXPECT_EQ(ShoutLevelStep(10000, 10000, 10000, 7000, 0), 3);
  // Values whose sum passes the 32-bit range stay at the top step.
  EXPECT_EQ(ShoutLevelStep(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX), 10);
}

class FrmCharAttribTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
    zim = std::make_unique<TZimClass>();
    // The list is given a plain pointer to zim, which therefore has to outlive it; TearDown
    // releases the list while zim is still there.
    list = std::make_unique<TCharList>(zim.get());
    savedAttrib_ = AttribClass;
    AttribClass = &attrib;
    savedList_ = CharList;
    CharList = list.get();
    savedOwn_ = OwnCharId;
    // The same id that AddOwn uses; the window finds its character in the list by it.
    OwnCharId = 7;
    GameHint = &hint;
    // These two callbacks supply the guild name and the job number that the labels show.
    CharacterEntries.GuildName = [] { return CpText("청룡문"); };
    CharacterEntries.Job = [] { return int32_t(2); };
    form = std::make_unique<TfrmCharAttrib>(loop);
    form->FormCreate();
  }
  void TearDown() override {
    // The form goes first, while the list, the attributes and the entries it uses are still in
    // place.
    form.reset();
    list.reset();
    CharacterEntries.GuildName = nullptr;
    CharacterEntries.Job = nullptr;
    // Confirm dialogs are kept in a global list and would otherwise still be counted in the next
    // test.
    FreeAllConfirmDialogs();
    GameHint = nullptr;
    OwnCharId = savedOwn_;
    CharList = savedList_;
    AttribClass = savedAttrib_;
  }
  // Puts the own character into the world. Without it a refresh leaves the labels empty.
  void AddOwn() { list->AddChar(CpText("홍길동"), 7, 0, 10, 10, TCharFeature{}); }
  // The values set directly on attrib are in hundredths and shown with two decimals, so Revival 5
  // reads "0.05". Those under LifeValues are shown as whole numbers.
  void FillAttrib() {
    attrib.Age = 4567;  // 45.67
    attrib.InPowerMax = 12000;
    attrib.OutPowerMax = 11000;
    attrib.MagicMax = 9000;
    attrib.LifeMax = 8000;
    attrib.EnergyMax = 2550;
    attrib.Virtue = 101;
    attrib.Adaptive = 250;
    attrib.Revival = 5;
    attrib.LifeValues.KeepPosture = 33;
    attrib.LifeValues.AttackSpeed = 120;
    attrib.LifeValues.Avoid = 14;
    attrib.LifeValues.Accuracy = 21;
    attrib.LifeValues.Recovery = 60;
    attrib.LifeValues.DamageBody = 41;
    attrib.LifeValues.ArmorLeg = 9;
  }
  // Declared ahead of the loop and the form, so both are built while the fake time is already in
  // force.
  platform::ScopedFakeClock clock{1000};
  platform::EventLoop loop;
  TcAttribClass attrib;
  test_support::ScratchProgramFolder folder{"char_attrib"};
  std::unique_ptr<TZimClass> zim;
  std::unique_ptr<TCharList> list;
  TGameHint hint;
  std::unique_ptr<TfrmCharAttrib> form;

 private:
  TcAttribClass* savedAttrib_ = nullptr;
  TCharList* savedList_ = nullptr;
  int32_t savedOwn_ = 0;
};

TEST_F(FrmCharAttribTest, RefreshFillsTheLabelsFromTheCharacterState) {
  AddOwn();
  FillAttrib();
  form->RefreshLabels();
  // The total adds magic, inner power, outer power, life and age: 9000 + 12000 + 11000 + 8000 +
  // 4567 = 44567, shown as "445.67". Energy is not part of it. lblLover shows KeepPosture,
  // whatever its name suggests.
  struct Want {
    TKwLabel* label;
    std::string text;
  } wants[] = {
      {form->lbname, CpText("홍길동")},
      {form->Lbguildname, CpText("청룡문")},
      {form->lblAge, "45.67"},
      {form->lblLover, "33"},
      {form->LbAdaptive, "2.50"},
      {form->LbRevival, "0.05"},
      {form->lblAttackSpeed, "120"},
      {form->lblAvoid, "14"},
      {form->lblAccuracy, "21"},
      {form->lblRecovery, "60"},
      {form->lblDamageBody, "41"},
      {form->lblArmorLeg, "9"},
      {form->lbPrestige, CpText("연단술사")},
      {form->lbEnergy, "25.50"},
      {form->lbVirtue, "1.01"},
      {form->lblInPower, "120.00"},
      {form->lblOutPower, "110.00"},
      {form->lblMagic, "90.00"},
      {form->lblLife, "80.00"},
      {form->lblDefaultValue, "28.83"},  // (4567 + 1200) div 2 = 2883
      // 9000 + 12000 + 11000 + 8000 + 4567 - 33000 = 11567: step 5
      {form->lblShoutLevel, "5" + CpText("단계")},
      {form->lblAttribTotal, "445.67"},
  };
  for (const Want& w : wants) EXPECT_EQ(w.label->GetCaption(), w.text) << w.label->Name;
}

TEST_F(FrmCharAttribTest, NoJobWindowReadsNone) {
  AddOwn();
  // Without a job callback the label has to read "none" in Korean instead of calling an empty
  // function.
  CharacterEntries.Job = nullptr;
  form->RefreshLabels();
  EXPECT_EQ(form->lbPrestige->GetCaption(), CpText("없음"));
}

TEST_F(FrmCharAttribTest, NothingIsFilledWhileTheOwnCharacterIsNotInTheWorld) {
  // The attributes are filled but AddOwn is not called, so the empty labels come from the missing
  // character and not from missing values.
  FillAttrib();
  form->RefreshLabels();
  EXPECT_EQ(form->lblAge->GetCaption(), "");
  EXPECT_EQ(form->lbname->GetCaption(), "");
}

TEST_F(FrmCharAttribTest, TheTitleTheServerSetSurvivesTheRefresh) {
  AddOwn();
  // The planted "x" proves that the refresh really ran: it clears this label and still leaves the
  // title alone.
  form->lbamorenergy->SetCaption("x");
  CharacterEntries.SetDesignation(CpText("검성"));
  form->RefreshLabels();
  EXPECT_EQ(form->KwLabelDesignation->GetCaption(), CpText("검성"));
  EXPECT_EQ(form->lbamorenergy->GetCaption(), "");
}

TEST_F(FrmCharAttribTest, RefreshesOnlyWhileShownAndAtOnceWhenShown) {
  AddOwn();
  attrib.Age = 100;
  // Three seconds pass and the loop gets three chances to run a timer, so a refresh by the hidden
  // form would show up.
  for (int i = 0; i < 3; ++i) {
    clock->Advance(1000);
    loop.RunOnce(0);
  }
  EXPECT_EQ(form->lblAge->GetCaption(), "");  // hidden: no refresh
  form->SetVisible(true);
  EXPECT_EQ(form->lblAge->GetCaption(), "1.00");  // at once
  attrib.Age = 200;
  // Just over a second is enough for the next timed refresh; setting Age alone does not change the
  // label.
  clock->Advance(1001);
  loop.RunOnce(0);
  EXPECT_EQ(form->lblAge->GetCaption(), "2.00");
  form->SetVisible(false);
  attrib.Age = 300;
  clock->Advance(5000);
  loop.RunOnce(0);
  // After hiding, the label keeps its last value even though Age is 300 and five more seconds have
  // passed.
  EXPECT_EQ(form->lblAge->GetCaption(), "2.00");
}

TEST_F(FrmCharAttribTest, TitleListChoosesAsksToDeleteOrJustCloses) {
  test_support::SentDataCapture sent;
  CharacterEntries.SetDesignationList({CpText("검성"), CpText("협객")});
  ASSERT_EQ(form->listDesignation->Count(), 2);

  form->KwButton_DesignationClick();
  EXPECT_TRUE(form->listDesignation->Visible());
  EXPECT_TRUE(form->KwLabel_Designation_back->Visible());
  form->listDesignation->SetItemIndex(1);
  // The release acts on the selected item, so the index is set first, as a real click would do.
  form->ListDesignationMouseUp(platform::MouseButton::Left);
  EXPECT_FALSE(form->listDesignation->Visible());
  EXPECT_FALSE(form->KwLabel_Designation_back->Visible());
  const std::string title = CpText("협객");
  ASSERT_EQ(sent.Messages().size(), 1u);
  // The message is two fixed bytes, one byte for the title's length and then the title in code
  // page bytes. The length counts bytes, not characters.
  EXPECT_EQ(sent.Messages()[0], std::string("\x42\x0B", 2) + char(title.size()) + title);

  form->KwButton_DesignationClick();
  form->listDesignation->SetItemIndex(0);
  form->ListDesignationMouseUp(platform::MouseButton::Right);
  // A right release opens a question instead of sending; the list closes in both cases.
  ASSERT_EQ(OpenConfirmDialogs().size(), 1u);
  const TfrmConfirmDialog* d = OpenConfirmDialogs()[0];
  EXPECT_EQ(d->DialogKind, 19);
  EXPECT_EQ(d->KwLabel1->GetCaption(), CpText("검성"));
  EXPECT_EQ(d->lblText->GetCaption(), CpText("삭제 하시겠습니까：") + CpText("검성"));
  EXPECT_FALSE(form->listDesignation->Visible());
  EXPECT_EQ(sent.Messages().size(), 1u);  // nothing sent until confirmed

  // The dialog's confirmation comes back through its entry.
  GameTick += 100;
  DialogEntries.SendDeleteDesignation(CpText("검성"));
  ASSERT_EQ(sent.Messages().size(), 2u);
  // Deleting differs from choosing in the second byte, 0C instead of 0B.
  EXPECT_EQ(sent.Messages()[1].substr(0, 2), std::string("\x42\x0C", 2));

  // The server's list is held to its cap.
  CharacterEntries.SetDesignationList(std::vector<std::string>(kMaxDesignationTitles + 50, "t"));
  // Fifty titles too many are cut off. All of them are the same text, so equal titles are not
  // merged either.
  EXPECT_EQ(form->listDesignation->Count(), kMaxDesignationTitles);

  // An empty list: a release only hides it.
  CharacterEntries.SetDesignationList({});
  form->KwButton_DesignationClick();
  form->ListDesignationMouseUp(platform::MouseButton::Left);
  form->ListDesignationMouseUp(platform::MouseButton::Right);
  EXPECT_FALSE(form->listDesignation->Visible());
  // Both counts are the ones from before: neither button sent a message or opened a dialog on the
  // empty list.
  EXPECT_EQ(sent.Messages().size(), 2u);
  EXPECT_EQ(OpenConfirmDialogs().size(), 1u);
}

TEST_F(FrmCharAttribTest, LabelsExplainThemselvesOnALeftPress) {
  // The handler is called directly with the label as sender, which then becomes the hint's owner.
  form->lblAvoid->OnMouseDown(form->lblAvoid, platform::MouseButton::Left, {}, 1, 1);
  EXPECT_EQ(hint.Owner(), form->lblAvoid);
  EXPECT_EQ(hint.Text(), CpText("회피입니다<br>회피 확률은<br>나의회피 / (75 + 나의회피 + 상대방정확도)<br>입니다."));
  form->lbname->OnMouseDown(form->lbname, platform::MouseButton::Left, {}, 1, 1);
  EXPECT_EQ(hint.Text(), CpText("캐릭명입니다\r\n좋은 이름을 지어주셨군요!"));
  form->lbname->OnMouseDown(form->lbname, platform::MouseButton::Right, {}, 1, 1);
  // A right press on the same label empties the hint again.
  EXPECT_EQ(hint.Text(), "");
  // The button explains itself on mouse movement, with no press needed.
  form->KwButton_showJOb->OnMouseMove(form->KwButton_showJOb, {}, 1, 1);
  EXPECT_EQ(hint.Text(), CpText(" 순위 \r\nALT+Y"));
}

TEST_F(FrmCharAttribTest, CloseHidesAndTheRankingsButtonTogglesThroughItsEntry) {
  int toggles = 0;
  CharacterEntries.ToggleRankingsWindow = [&] { ++toggles; };
  form->SetVisible(true);
  form->KwButton_showJObClick();
  EXPECT_EQ(toggles, 1);
  form->KwButton14Click();
  EXPECT_FALSE(form->Visible());
  // The callback holds a reference to the local counter, so it must not outlive this test.
  // Clearing it also sets up the last check, where a click without a callback must do nothing.
  CharacterEntries.ToggleRankingsWindow = nullptr;
  form->KwButton_showJObClick();  // no rankings window: nothing
}

}  // namespace
