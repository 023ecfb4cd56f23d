// The automation tools window: its gates, handlers, slots and block list,
// each on a window bound to the settings model.
#include "shell/main_form/frm_game_tools_new.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "character/frm_bottom.h"
#include "character/magic_list.h"
#include "engine/client_state.h"
#include "engine/kw_button.h"
#include "engine/kw_check_box.h"
#include "engine/kw_combo_box.h"
#include "engine/kw_edit.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "engine/kw_panel.h"
#include "platform/codepage.h"
#include "shell/automation_settings.h"
#include "shell/chat_block_list.h"
#include "shell/game_hint.h"
#include "shell/person_bat.h"
#include "character/character_entries.h"
#include "shell/main_form/bottom_bar_entries.h"
#include "tests/support/demo_world.h"
#include "tests/support/fake_glyph_font.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::CpText;

// Runs the tools window against a real bar, history and person pane, and presses its controls by
// calling their handlers directly. A test sets the points on the bar, clicks, and then reads the
// box, the AutomationSettings model, the last chat or pane line, or a file in the scratch folder.
// The window finds its partners through globals, so the constructor points these at the members
// and the destructor resets them; a test that sets further globals has to restore those itself.
class GameToolsTest : public ::testing::Test {
 protected:
  GameToolsTest() {
    history_.FormCreate();
    frmHistory = &history_;
    bar_.FormCreate();
    FrmBottom = &bar_;
    PersonBat = &bat_;
    // Settings files take this name: the bare name is "Hero" and slot 3 is "Hero3".
    OwnCharName = "Hero";
    ChatBlockList.Reset();
    tools_.FormCreate();
  }
  // The body runs before the members are destroyed, so the globals are null by the time the
  // windows go. Resetting the model keeps one test's settings out of the next.
  ~GameToolsTest() override {
    GameToolsEntries = TGameToolsEntries{};
    FrmBottom = nullptr;
    PersonBat = nullptr;
    frmHistory = nullptr;
    OwnCharName.clear();
    ChatBlockList.Reset();
    AutomationSettings = TAutomationSettings{};
  }
  void Points(int32_t support, int32_t ticket = 0) {
    bar_.SupportPoints = support;
    bar_.TicketPoints = ticket;
  }
  std::string LastChat() const { return bar_.LbChat.empty() ? std::string() : bar_.LbChat.back().Text; }
  std::string LastPane() const {
    const auto& items = bat_.BottomPane->Items;
    return items.empty() ? std::string() : items.back()->Text;
  }
  template <class T>
  T* C(const char* name) {
    // A missing name is reported here, but the null still goes back to callers that use it at
    // once, so the name has to exist.
    T* c = tools_.FindComponentAs<T>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // As the kit does it: the press flips the box, the release clicks.
  void Click(const char* box) {
    TKwCheckBox* b = C<TKwCheckBox>(box);
    // The flip comes before OnClick because the handler judges the new state and may turn it back,
    // as a refused option does.
    b->SetChecked(!b->Checked);
    b->OnClick(b);
  }
  void Press(const char* button) {
    auto* b = C<TKwButton>(button);
    // Calls the handler itself, so whether the button is visible or enabled plays no part.
    b->OnClick(b);
  }
  bool Ticked(const char* box) { return C<TKwCheckBox>(box)->Checked; }

  // The folder and the font are declared first, so they exist before the windows are constructed
  // and are destroyed after them.
  test_support::ScratchProgramFolder folder_{"game_tools"};
  test_support::ScopedFakeGlyphFont font_;
  TfrmHistory history_;
  TFrmBottom bar_;
  TPersonBat bat_;
  TFrmGameToolsNew tools_;
};

// Each gate is tried one point short and then exactly met, with the points split between both
// kinds so that their sum is what counts.
TEST_F(GameToolsTest, EachPageOpensAtItsGateAndNotOnePointBelow) {
  struct Case {
    int page;
    int32_t gate;
  } cases[] = {{TFrmGameToolsNew::PagePick, 200},   {TFrmGameToolsNew::PageShout, 200},
               {TFrmGameToolsNew::PageWalk, 500},   {TFrmGameToolsNew::PageAttack, 1000},
               {TFrmGameToolsNew::PageShow, 3000}};
  EXPECT_TRUE(tools_.Pages[0]->Visible());
  // The tab of the open page is disabled; the loop below checks the same for the other pages.
  EXPECT_FALSE(tools_.Tabs[0]->Enabled());
  for (const Case& c : cases) {
    // Goes back to the first page, so that a refusal shows as staying there and not on the page of
    // the previous round.
    tools_.TabClick(TFrmGameToolsNew::PageEat);
    // For the gate of 200 this gives 149 support and 50 ticket points, 199 together; the second
    // try has 150 and 50.
    Points(c.gate - 1 - 50, 50);  // the ticket points count too
    tools_.TabClick(c.page);
    EXPECT_EQ(LastChat(), ToolsGateMessage(c.gate - 1, c.gate));
    EXPECT_EQ(tools_.SelectedPage(), TFrmGameToolsNew::PageEat);
    EXPECT_FALSE(tools_.Pages[c.page]->Visible());
    Points(c.gate - 50, 50);
    tools_.TabClick(c.page);
    EXPECT_EQ(tools_.SelectedPage(), c.page);
    for (int i = 0; i < TFrmGameToolsNew::kPages; ++i) {
      EXPECT_EQ(tools_.Pages[i]->Visible(), i == c.page) << i;
      EXPECT_EQ(tools_.Tabs[i]->Enabled(), i != c.page) << i;
    }
  }
  EXPECT_EQ(ToolsGateMessage(199, 200), CpText("인증점수가 부족합니다 인증점수:199/200"));
}

TEST_F(GameToolsTest, EditsClampAsTypedAndTakeDigitsOnly) {
  auto* life = C<TKwEdit>("KwEdit_Life");
  // The text is corrected while it is being set: 250 becomes 100, and the model receives the
  // corrected text.
  life->SetText("250");
  EXPECT_EQ(life->Text(), "100");
  EXPECT_EQ(AutomationSettings.KwEdit_Life, "100");
  auto* delay = C<TKwEdit>("KwEdit_delayTimeEat");
  // An empty count is not left standing but becomes the minimum of 1.
  delay->SetText("");
  EXPECT_EQ(delay->Text(), "1");
  for (const char* name : {"KwEdit_Life", "KwEdit7", "KwEditrange", "KwEdit11"}) {
    // The handler takes the key by reference and swallows it by setting it to 0, so a digit has to
    // come back unchanged.
    char key = 'a';
    C<TKwEdit>(name)->OnKeyPress(C<TKwEdit>(name), key);
    EXPECT_EQ(key, 0) << name;
    key = '7';
    C<TKwEdit>(name)->OnKeyPress(C<TKwEdit>(name), key);
    EXPECT_EQ(key, '7') << name;
  }
  // A target's name may contain letters, so this edit has no key filter at all.
  EXPECT_FALSE(C<TKwEdit>("KwEdit_targetname")->OnKeyPress);
  // Spins: the percentage stops at 100, the count's down button at 1.
  life->SetText("100");
  Press("KwButton7");
  EXPECT_EQ(life->Text(), "100");
  delay->SetText("1");
  Press("KwButton10");
  EXPECT_EQ(delay->Text(), "1");
  // The count's other button takes it from 1 to 2, and the model follows without a separate save.
  Press("KwButton9");
  EXPECT_EQ(AutomationSettings.KwEdit_delayTimeEat, "2");
}

TEST_F(GameToolsTest, AttackModesAreExclusiveAndASecondClickKeepsTheTick) {
  EXPECT_TRUE(Ticked("KwCheckBox_target1"));
  // The box is ticked already, so Click first unticks it and the handler has to put the tick back.
  Click("KwCheckBox_target1");
  EXPECT_TRUE(Ticked("KwCheckBox_target1"));
  EXPECT_TRUE(AutomationSettings.KwCheckBox_target1);
  Click("KwCheckBox_target2");
  EXPECT_FALSE(Ticked("KwCheckBox_target1"));
  EXPECT_TRUE(Ticked("KwCheckBox_target2"));
  // Called without a flip beforehand, so the handler itself has to set the model, untick the other
  // mode and update the box.
  tools_.KwCheckBox_autoHItClick();
  EXPECT_TRUE(AutomationSettings.KwCheckBox_autoHIt);
  EXPECT_FALSE(AutomationSettings.KwCheckBox_target2);
  EXPECT_TRUE(Ticked("KwCheckBox_autoHIt"));
  // Unlike the first target box, this one answers a second click with a line that the attack has
  // ended.
  Click("KwCheckBox_target3");
  EXPECT_EQ(LastChat(), CpText("자동공격을 시작합니다."));
  Click("KwCheckBox_target3");
  EXPECT_EQ(LastChat(), CpText("자동공격이 종료됐습니다."));
  EXPECT_EQ(bar_.LbChat.back().Fg, MakeRGB555(22, 22, 0));
}

TEST_F(GameToolsTest, PointGatedOptions) {
  // Enough points of the player's own, so the refusal below comes from the missing party leader.
  Points(5000);
  Click("KwCheckBox_PartyLeaderAttack");  // not in a party
  EXPECT_FALSE(Ticked("KwCheckBox_PartyLeaderAttack"));
  EXPECT_EQ(LastChat(), CpText("파티장 인증점수가 30000점 이상이어야 합니다"));
  GameToolsEntries.PartyLeaderPoints = [] { return std::optional<int32_t>(30000); };
  // Cleared first, so that the tick found afterwards must come from the party leader option.
  AutomationSettings.KwCheckBox_Hit_not_Shift = false;
  Click("KwCheckBox_PartyLeaderAttack");
  EXPECT_TRUE(Ticked("KwCheckBox_PartyLeaderAttack"));
  EXPECT_TRUE(Ticked("KwCheckBox_Hit_not_Shift"));
  // One point short of 3000: the first click switches the option off, which needs no points, and
  // the second tries to switch it on again and is refused.
  Points(2999);
  Click("KwCheckBox_PartyLeaderAttack");
  EXPECT_EQ(LastChat(), CpText("파티장 따라때리기를 해제합니다"));
  Click("KwCheckBox_PartyLeaderAttack");
  EXPECT_FALSE(Ticked("KwCheckBox_PartyLeaderAttack"));
  EXPECT_EQ(LastChat(), ToolsGateMessage(2999, 3000));

  // Including players among the targets needs 30000 points, tried here at one below and then
  // exactly.
  Points(29999);
  Click("KwCheckBox_Hit_not_Ctrl");
  EXPECT_FALSE(Ticked("KwCheckBox_Hit_not_Ctrl"));
  EXPECT_EQ(LastChat(), ToolsGateMessage(29999, 30000));
  Points(30000);
  Click("KwCheckBox_Hit_not_Ctrl");
  EXPECT_TRUE(AutomationSettings.KwCheckBox_Hit_not_Ctrl);
  EXPECT_EQ(LastChat(), CpText("사람을 대상에 포함합니다"));

  Points(2999);
  // A shortfall does not take this tick back; what is withheld is its effect on the boxes for the
  // single kinds.
  Click("KwCheckBox_ShowAllName");
  EXPECT_TRUE(Ticked("KwCheckBox_ShowAllName"));  // keeps its new state
  EXPECT_FALSE(Ticked("KwCheckBox_ShowMonster"));
  Points(3000);
  // The box is still ticked from before, so the first click clears it and the second ticks it with
  // enough points, which ticks the four kinds too.
  Click("KwCheckBox_ShowAllName");
  Click("KwCheckBox_ShowAllName");
  for (const char* n : {"KwCheckBox_ShowMonster", "KwCheckBox_ShowNpc", "KwCheckBox_ShowPlayer", "KwCheckBox_ShowItem"})
    EXPECT_TRUE(Ticked(n)) << n;

  Points(999);
  // Here a shortfall is reported in the chat, yet the setting ends up on.
  Click("KwCheckBox_Perdio");
  EXPECT_EQ(LastChat(), ToolsGateMessage(999, 1000));
  EXPECT_TRUE(AutomationSettings.KwCheckBox_Perdio);
}

TEST_F(GameToolsTest, TheKillerStateForbidsTheReturn) {
  Click("KwCheckBoxreturn");  // not in the world: the check passes
  EXPECT_TRUE(AutomationSettings.KwCheckBoxreturn);
  // The values are the tile's x and y and the killer flag; the position button further down copies
  // the same tile.
  GameToolsEntries.OwnChar = [] { return std::optional<TToolsOwnChar>(TToolsOwnChar{12, 34, true}); };
  const size_t lines = bar_.LbChat.size();
  // With false the tick is removed without a chat line, which the unchanged line count shows.
  tools_.DisableKillerBlockedTools(false);
  EXPECT_FALSE(Ticked("KwCheckBoxreturn"));
  EXPECT_EQ(bar_.LbChat.size(), lines);
  // The same rule reached by a click does give its reason in the chat.
  Click("KwCheckBoxreturn");
  EXPECT_FALSE(Ticked("KwCheckBoxreturn"));
  EXPECT_EQ(LastChat(), CpText("학살자 상태에서는 복귀좌표를 사용할 수 없습니다."));
  // The current-position buttons copy the tile.
  tools_.PositionButtons[1]->OnClick(tools_.PositionButtons[1]);
  EXPECT_EQ(AutomationSettings.KwEdit9, "12");
  EXPECT_EQ(AutomationSettings.KwEdit10, "34");
}

TEST_F(GameToolsTest, EachArtBoxRefillsTheOthersList) {
  TcHaveMagicClass magic;
  // The global points at a local object, so it has to be set back to null before the test returns.
  HaveMagicClass = &magic;
  TMagicRecord special{};
  special.Kind = 201;
  special.Name.Set("Dragon");
  // The two arts lie in different lists and have different kinds, so each combo box can be told
  // apart by the one name it should receive.
  magic.MysteryList.SetMagic(0, special);
  TMagicRecord guard{};
  guard.Kind = 1;
  guard.Name.Set(CpText("금강불괴"));
  magic.MagicList.SetMagic(0, guard);
  auto* protect = C<TKwComboBox>("KwComboBox3");
  auto* arts = C<TKwComboBox>("KwComboBox4");
  // The old entries are markers: a list that still holds "old" has not been refilled.
  protect->Items = {"old"};
  arts->Items = {"old"};
  // Opening one box fills the other and leaves its own list alone; the second opening checks the
  // opposite direction.
  protect->OnDropDown(protect);
  EXPECT_EQ(arts->Items, std::vector<std::string>{"Dragon"});
  EXPECT_EQ(protect->Items, std::vector<std::string>{"old"});
  arts->OnDropDown(arts);
  EXPECT_EQ(protect->Items, std::vector<std::string>{CpText("금강불괴")});
  HaveMagicClass = nullptr;
}

TEST_F(GameToolsTest, SlotsFollowTheSupportPoints) {
  // The sum of 94000 would pass the gate of 5000, so the refusal shows that the 4000 support
  // points alone are compared.
  Points(4000, 90000);  // ticket points do not count for slots
  tools_.LoadSettingsSlot(2);
  EXPECT_EQ(LastChat(), ToolsGateMessage(4000, 5000));
  // The refusal comes before any file work, so not even the folder is created.
  EXPECT_FALSE(folder_.Exists("userdata"));
  EXPECT_FALSE(AutomationSettings.KwCheckBoxlist2);

  // Enough for slot 3 but below the 50000 of slot 4.
  Points(45000);
  Click("KwCheckBoxlist3");
  EXPECT_TRUE(Ticked("KwCheckBoxlist3"));
  EXPECT_EQ(LastPane(), CpText("설정 3번 파일이 읽고 쓰기의 대상이 됩니다."));
  Click("KwCheckBoxlist4");  // refused: the third stays the one
  EXPECT_TRUE(Ticked("KwCheckBoxlist3"));
  EXPECT_FALSE(Ticked("KwCheckBoxlist4"));
  EXPECT_EQ(LastChat(), ToolsGateMessage(45000, 50000));
  tools_.SaveNow();
  EXPECT_TRUE(folder_.Exists("userdata/Hero3"));
  EXPECT_EQ(LastPane(), CpText("성공적으로 저장 됐습니다. 저장이름:") + "Hero3");

  // Reading slot 3 back restores what was saved, without click handlers.
  C<TKwEdit>("KwEdit_Life")->SetText("77");
  // Set in the model directly, without a click, so the saved slot carries an attack mode that is
  // switched on.
  AutomationSettings.KwCheckBox_target3 = true;
  tools_.SaveNow();
  // Changes the value after saving, so the 77 found later can only come from the file.
  C<TKwEdit>("KwEdit_Life")->SetText("5");
  Points(45000, 0);
  Press("KwButton_Read");
  EXPECT_EQ(C<TKwEdit>("KwEdit_Life")->Text(), "77");
  EXPECT_EQ(LastPane(), CpText("설정 3을 불러왔습니다."));
  // The slot was saved with the attack on, so reading it announces the start.
  EXPECT_EQ(LastChat(), CpText("자동공격을 시작합니다."));
}

TEST_F(GameToolsTest, ANewCharactersLoadShowsTheDefaultsWithoutRunningHandlers) {
  std::filesystem::create_directories(folder_.Path() / "userdata");
  // The file has a single key. Ticking this box by hand adds a chat line whether it is granted or
  // refused, so an unchanged line count shows that loading ran no click handler.
  folder_.Write("userdata/Hero", "[TKwCheckBox]\r\nKwCheckBox_Hit_not_Ctrl=TRUE\r\n");
  const size_t lines = bar_.LbChat.size();
  tools_.loadFromfile("Hero");
  EXPECT_TRUE(Ticked("KwCheckBox_Hit_not_Ctrl"));
  EXPECT_EQ(bar_.LbChat.size(), lines);
  // No file exists for this name, so loading creates one and shows the default values.
  tools_.loadFromfile("Other");
  EXPECT_TRUE(folder_.Exists("userdata/Other"));
  EXPECT_EQ(C<TKwEdit>("KwEdit_Energy")->Text(), "45");
  EXPECT_EQ(C<TKwComboBox>("KwComboBox4")->Text(), "Tavrune");
  EXPECT_TRUE(Ticked("KwCheckBox_Pick"));
}

TEST_F(GameToolsTest, TheListsAndTheBlockList) {
  auto* item = C<TKwEdit>("KwEdit6");
  item->SetText("Herb");
  // Adding moves the text: it appears in the model and in the list box, and the edit is emptied
  // for the next entry.
  Press("KwButton_Add");
  EXPECT_EQ(AutomationSettings.KwListBox_Itemlist, std::vector<std::string>{"Herb"});
  EXPECT_EQ(item->Text(), "");
  EXPECT_EQ(C<TKwListBox>("KwListBox_Itemlist")->Count(), 1);
  Press("KwButton_Dec");
  EXPECT_TRUE(AutomationSettings.KwListBox_Itemlist.empty());

  // The spaces around the name are trimmed before it is listed and written, one name to a line.
  tools_.FBlockEdit->SetText(" Kim ");
  tools_.KwButton_AddBlockClick();
  EXPECT_EQ(tools_.FBlockList->Items, std::vector<std::string>{"Kim"});
  EXPECT_EQ(folder_.Read("userdata/BlockUser.ini"), "Kim\r\n");
  // Differs from the listed name in case alone, so it counts as a duplicate: the edit is cleared
  // but the list does not grow.
  tools_.FBlockEdit->SetText("KIM");
  tools_.KwButton_AddBlockClick();
  EXPECT_EQ(tools_.FBlockEdit->Text(), "");
  EXPECT_EQ(tools_.FBlockList->Count(), 1);
  // The sender is the part before the colon and is matched without regard to case.
  EXPECT_TRUE(IsChatFromBlockedUser("kim: hello"));
  // Deleting works on the selected row, so one has to be chosen first; the file is rewritten at
  // once.
  tools_.FBlockList->SetItemIndex(0);
  tools_.KwButton_DelBlockClick();
  EXPECT_EQ(tools_.FBlockList->Count(), 0);
  EXPECT_EQ(folder_.Read("userdata/BlockUser.ini"), "");
}

}  // namespace

namespace {

// The body is an id byte and a little-endian 32-bit number: 60 EA 00 00 is 0xEA60, which is 60000
// points.
TEST(GameToolsDemo, TheDemoCharactersSupportPointsOpenEveryPageAndSlot) {
  const std::string body = demo_world::SupportPointBody(demo_world::kDemoSupportPoints);
  ASSERT_EQ(body.size(), 5u);
  EXPECT_EQ(uint8_t(body[0]), 67);
  // The explicit length of 4 is needed because the string would otherwise end at the first zero
  // byte.
  EXPECT_EQ(body.substr(1), std::string("\x60\xEA\x00\x00", 4));
  EXPECT_GE(demo_world::kDemoSupportPoints, automation_gates::SlotGate(4));
  EXPECT_GE(demo_world::kDemoSupportPoints, automation_gates::kPlayersAsTargets);
}

}  // namespace

namespace {

TEST_F(GameToolsTest, ShowingFillsTheListsAndMendsTheStepCount) {
  // The box offers six entries, so a stored "9" matches none of them and showing the window
  // replaces it with "1".
  AutomationSettings.KwComboBox_MoveOpenMagicStep = "9";
  // Written to the model behind the window's back; the list box picks it up when the window is
  // shown.
  AutomationSettings.KwListBox_ShoutList = {"hello"};
  tools_.Show();
  EXPECT_EQ(tools_.Left(), 0);
  EXPECT_EQ(C<TKwComboBox>("KwComboBox_MoveOpenMagicStep")->Items.size(), 6u);
  EXPECT_EQ(C<TKwComboBox>("KwComboBox_MoveOpenMagicStep")->Text(), "1");
  EXPECT_EQ(C<TKwListBox>("KwListBox_ShoutList")->Items, std::vector<std::string>{"hello"});
  Press("KwButton_Close");
  EXPECT_FALSE(tools_.Visible());
}

}  // namespace

namespace {

TEST_F(GameToolsTest, MovingOverAPageBackgroundHidesTheGameHint) {
  TGameHint hint;
  GameHint = &hint;
  // Its address alone matters, as the owner of the hint.
  const int owner = 0;
  hint.SetHint(&owner, "Sword");
  // Makes sure a hint is really pending, since otherwise the final check would pass without the
  // mouse move doing anything.
  ASSERT_NE(hint.State(), TGameHint::kCleared);
  TKwILabel* back = tools_.PageBacks[TFrmGameToolsNew::PageAttack];
  back->OnMouseMove(back, 0, 5, 5);
  EXPECT_EQ(hint.State(), TGameHint::kCleared);
  // The hint is a local object, so the global must not keep pointing at it.
  GameHint = nullptr;
}

}  // namespace

namespace {

// The bar's tools button, Home and the Ctrl keys reach this window through
// the entries the start-up fills.
TEST_F(GameToolsTest, TheBarsButtonAndKeysWorkTheWindow) {
  // Neither the bar nor the entries are handed the window, so they need this global to reach it.
  FrmGameToolsNew = &tools_;
  FillBottomBarEntries();
  // Above the 50000 of the last slot, so all four slot boxes should be visible.
  Points(60000);
  bar_.SetVisible(true);
  bar_.KwButton4Click();
  EXPECT_TRUE(tools_.Visible());
  for (const char* box : {"KwCheckBoxlist1", "KwCheckBoxlist2", "KwCheckBoxlist3", "KwCheckBoxlist4"})
    EXPECT_TRUE(C<TKwCheckBox>(box)->Visible()) << box;
  // Ctrl+S flips the model and the box shows it at once.
  EXPECT_FALSE(Ticked("KwCheckBox_allowmoveatt"));
  // The key goes to the bar and not to the tools window, so this covers the whole way through the
  // entries to the model and back to the box.
  bar_.HandleGameKeyUp('S', platform::kCtrl);
  EXPECT_TRUE(AutomationSettings.KwCheckBox_allowmoveatt);
  EXPECT_TRUE(Ticked("KwCheckBox_allowmoveatt"));
  // The same button closes the window when it is open.
  bar_.KwButton4Click();
  EXPECT_FALSE(tools_.Visible());
  bar_.SetVisible(false);
  // The fixture's destructor resets neither these two tables nor the window pointer, so the test
  // does it here before tools_ is destroyed.
  BottomBarEntries = TBottomBarEntries{};
  CharacterEntries = TCharacterEntries{};
  FrmGameToolsNew = nullptr;
}

}  // namespace
