// The character selection window without a screen: the four messages as
// the first dispatcher hands them over (slots, villages, recommendation,
// lock), the slot keys and presses, every request byte for byte with the
// checks that stop it, the rename panel, the delete question, the portraits
// over fixture layer libraries, and the hide that ends the program.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_tick.h"
#include "engine/kw_button.h"
#include "engine/kw_combo_box.h"
#include "engine/kw_edit.h"
#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "engine/kw_panel.h"
#include "net/frm_log_on.h"
#include "net/frm_sel_char.h"
#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "tests/support/demo_selection.h"
#include "tests/support/fake_form_host.h"
#include "tests/support/fake_wire.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/selection_art.h"
#include "tests/support/test_server.h"

namespace {

using platform::CpText;
using test_server::Body;

// Like a wire field of 20 bytes: the length byte and 20 more, so 21 in all. The id that Body
// writes first is dropped.
std::string Field(const std::string& text) { return Body(0).ShortStr(text, 20).Bytes().substr(1); }

class SelChar : public ::testing::Test {
 protected:
  // The window is attached to the login form inside the capture, so requests end up in its message
  // list and server messages can come in through the real dispatcher. The sound and close entries
  // only count, so no program is ended by a test.
  void SetUp() override {
    GameTick = 1000;
    win = std::make_unique<TFrmSelChar>();
    win->FormCreate();
    win->AttachLogOn(&capture.Form());
    win->entries.playEffect = [this](const std::string& name, int) { sounds.push_back(name); };
    win->entries.closeMainForm = [this] { ++closes; };
  }
  void TearDown() override {
    win.reset();
    GameTick = 0;
  }
  // A server message through the first dispatcher, as the pump hands it on.
  void Deliver(const std::string& body) {
    // The size is passed along with the data, so zero bytes in the body do not end the message
    // early.
    auto msg = std::make_unique<TNetMessage>();
    MsgAssign(*msg, body.data(), int32_t(body.size()));
    capture.Form().MessageProcess(*msg);
  }
  void Characters(const std::string& list) { Deliver(Body(SM_CHARINFO).WordStr(list)); }
  // The lock comes third here because most tests vary it, but the message carries it last, after
  // the bonus faction and the bonus.
  void Factions(int32_t seonbi, int32_t hyeop, uint8_t lock, uint8_t bonusFaction = 0, int32_t bonus = 0) {
    Deliver(demo_selection::FactionInfoBody(seonbi, hyeop, bonusFaction, bonus, lock));
  }
  // What went out since the last call; the rate limit's clock moves on.
  std::vector<std::string> Sent() {
    // The capture keeps every message since the start, so taken marks how far the tests have read.
    // The call has a side effect: it moves the tick on by 100, and a request made after it is not
    // held back by the one before.
    std::vector<std::string> all = capture.Messages();
    std::vector<std::string> fresh(all.begin() + long(taken), all.end());
    taken = all.size();
    GameTick += 100;
    return fresh;
  }
  // Slots count from 1, the label array from 0.
  std::string Caption(int slot) const { return win->charname[size_t(slot - 1)]->Caption(); }

  test_support::ScratchProgramFolder folder{"sel_char"};
  ScopedFakeFormHost host;
  test_support::SentDataCapture capture;
  // Declared after the host and the capture, so it is destroyed before them even if TearDown has
  // not run.
  std::unique_ptr<TFrmSelChar> win;
  std::vector<std::string> sounds;
  int closes = 0;
  size_t taken = 0;
};

// Whichever goes first, neither window is left holding the other: a
// connection window freed before the selection takes its link with it.
TEST(SelCharLink, TheConnectionWindowGoingFirstLeavesNothingDangling) {
  test_support::ScratchProgramFolder folder{"sel_char_link"};
  ScopedFakeFormHost host;
  platform::EventLoop loop;
  auto logOn = std::make_unique<TFrmLogOn>(loop);
  auto win = std::make_unique<TFrmSelChar>();
  win->FormCreate();
  win->AttachLogOn(logOn.get());
  // Attaching fills entries in the login form that lead back to this window. They are the link
  // both orders of destruction have to cut.
  EXPECT_TRUE(static_cast<bool>(logOn->Entries.selCharMessage));
  logOn.reset();
  win.reset();  // would write into the freed connection window before
  // And the other way round: the selection's entries leave the login.
  logOn = std::make_unique<TFrmLogOn>(loop);
  win = std::make_unique<TFrmSelChar>();
  win->FormCreate();
  win->AttachLogOn(logOn.get());
  win.reset();
  EXPECT_FALSE(static_cast<bool>(logOn->Entries.selCharMessage));
  EXPECT_FALSE(static_cast<bool>(logOn->Entries.selCharDetach));
}

// Covers the state before any server message. Both villages are in the box already, and with both
// strengths at 0 the tie goes to the Seonbi village, which is faction 1. Leaving is true until the
// window is first shown.
TEST_F(SelChar, CreatedHiddenWithItsCaptionVillagesAndStartState) {
  EXPECT_FALSE(win->Visible());
  EXPECT_EQ(closes, 0) << "being made hidden is no hide of the player's";
  EXPECT_EQ(win->Caption(), CpText("Orvane [캐릭선택]   "));
  EXPECT_EQ(win->Pninfo->Caption(), CpText("아무런 캐릭터가 없습니다，누르세요【캐릭만들기】설립"));
  EXPECT_EQ(win->CBVillage->Items, (std::vector<std::string>{CpText("선비촌"), CpText("협객촌")}));
  EXPECT_EQ(win->CBVillage->Text(), CpText("선비촌")) << "equal strengths recommend the Seonbi village";
  EXPECT_EQ(win->FactionLineText(), CpText("선비본캐원기: 0.00, 협객본캐원기: 0.00, 공/방 0"));
  EXPECT_EQ(win->FactionLine->Left(), 10);
  EXPECT_EQ(win->FactionLine->Width(), 780);
  EXPECT_EQ(win->FactionLine->Height(), 60);
  EXPECT_FALSE(win->BtnSunbi->Visible() || win->BtnHyup->Visible());
  EXPECT_EQ(win->BtnSunbi->Width(), win->BtnMan->Width());
  EXPECT_EQ(win->BtnHyup->Caption(), CpText("협객"));
  EXPECT_LE(win->BtnSunbi->Top() + win->BtnSunbi->Height(), win->BtnMan->Top()) << "clear of the sex buttons";
  EXPECT_FALSE(win->KwILabel1->Visible() || win->KwButtonCHANGECharNameON->Visible() ||
               win->BtnChangePass->Visible() || win->EditPassWord->Visible());
  EXPECT_EQ(win->EditPassWord->PasswordChar(), '*');
  EXPECT_EQ(win->EditConfirm->MaxLength(), 12);
  EXPECT_EQ(win->KwEdit_NewName->MaxLength(), 12);
  EXPECT_TRUE(win->KwEdit_OldName->ReadOnly());
  EXPECT_EQ(win->ListBox1->Left(), 1000);
  EXPECT_EQ(win->KwILabel1->Left(), 454);
  // The panel stands at 454, 352, and its edits and buttons are placed relative to that corner, so
  // moving the panel moves them too.
  EXPECT_EQ(win->KwEdit_NewName->Left(), 454 + 71);
  EXPECT_EQ(win->KwEdit_NewName->Top(), 352 + 40);
  EXPECT_EQ(win->KwButtonCHANGECharNameOff->Left(), 454 + 99);
  EXPECT_EQ(win->portraits[2]->Left(), 375);
  EXPECT_EQ(win->charname[4]->Left(), 653);
  EXPECT_EQ(win->LbSex->Caption(), CpText("남"));
  EXPECT_EQ(win->Faction, 1);
  EXPECT_TRUE(win->Leaving);
  EXPECT_FALSE(win->WarmTimerEnabled());
  EXPECT_EQ(win->KwILabel6->Left(), 40);
  EXPECT_EQ(host.forms, std::vector<platform::Form*>{win.get()});
}

TEST_F(SelChar, SevenEntriesGiveSixListItemsAndFiveLabels) {
  // The doubled comma gives an empty piece, which takes no slot: c3 still becomes the third entry.
  // The list keeps six entries while only five have a label, so c6 can be reached in the list
  // alone.
  Characters("c1:S:,c2:S:,,c3:S:,c4:S:,c5:S:,c6:S:,c7:S:");
  EXPECT_EQ(win->ListBox1->Count(), 6) << "the seventh is ignored";
  EXPECT_EQ(win->ListBox1->GetItem(5), "c6:S:");
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Caption(n), "c" + std::to_string(n) + ":S:");
  EXPECT_EQ(win->SelectedCharEntry, "c1:S:");
  EXPECT_EQ(win->ListBox1->ItemIndex, 0);
  EXPECT_EQ(win->charname[0]->FontColor, KwRGB(31, 20, 0)) << "the selected name is orange";
  EXPECT_EQ(win->charname[1]->FontColor, 0x7FFF);
  for (TKwILabel* p : win->portraits) EXPECT_TRUE(p->Visible());
}

TEST_F(SelChar, AShorterListEmptiesTheFreedSlots) {
  Characters("a:S:,b:S:,c:S:");
  // Slot 3 is chosen so that the shorter list takes away the very slot that is selected. The
  // selection then has to fall back to slot 1 rather than point at an empty label.
  win->SelectSlot(3);
  Characters("a:S:");
  EXPECT_EQ(Caption(1), "a:S:");
  EXPECT_EQ(Caption(2), "");
  EXPECT_EQ(Caption(3), "");
  EXPECT_FALSE(win->portraits[1]->Visible() || win->portraits[2]->Visible());
  EXPECT_EQ(win->KwILabel6->Left(), 40) << "the frame goes back to slot 1";
  Characters("");
  EXPECT_EQ(win->ListBox1->Count(), 0);
  EXPECT_EQ(win->ListBox1->ItemIndex, -1);
  EXPECT_EQ(win->SelectedCharEntry, "");
  // With no entry there is neither a name nor a server, so the click must end without a request.
  win->BtnSelectClick();
  EXPECT_TRUE(Sent().empty()) << "an emptied slot cannot be selected";
}

TEST_F(SelChar, TheWeakerFactionIsRecommendedOnlyWithoutCharacters) {
  struct Case {
    int32_t seonbi, hyeop;
    const char* list;
    const char* village;  // UTF-8
  };
  const Case cases[] = {
      {5000, 4999, "", "협객촌"},  // strictly weaker
      {5000, 5000, "", "선비촌"},  // equal: Seonbi
      {4000, 6000, "", "선비촌"},
      {5000, 1000, "hero:S:", "선비촌"},  // a character present: no recommendation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list + std::to_string(c.hyeop));
    // Every case needs a fresh window, since a choice or list would carry over. The assignment
    // destroys the old window, whose destructor clears its entries in the login form, so the new
    // one must be attached after it and not before.
    win = std::make_unique<TFrmSelChar>();
    win->FormCreate();
    win->AttachLogOn(&capture.Form());
    Characters(c.list);
    Deliver(demo_selection::VillageBody());
    // In the last case Hyeop is far weaker with 1000 against 5000, and it would be recommended if
    // the list were empty. The one character keeps the Seonbi village.
    Factions(c.seonbi, c.hyeop, 0);
    EXPECT_EQ(win->CBVillage->Text(), CpText(c.village));
    EXPECT_EQ(win->Faction, std::string(c.village) == "협객촌" ? 2 : 1);
    EXPECT_TRUE(win->AutoRecommend) << "a recommendation keeps following";
  }
  // Strengths are sent in hundredths: 123456 reads 1234.56 and 7 reads 0.07. The bonus is named
  // after faction 2 here and faction 1 below, and a bonus of 0 names no faction even when one is
  // given.
  Factions(123456, 7, 0, 2, 15);
  EXPECT_EQ(win->FactionLineText(), CpText("선비본캐원기: 1234.56, 협객본캐원기: 0.07, 협객 공/방 +15"));
  Factions(1, 2, 0, 1, 3);
  EXPECT_EQ(win->FactionLineText(), CpText("선비본캐원기: 0.01, 협객본캐원기: 0.02, 선비 공/방 +3"));
  Factions(1, 2, 0, 1, 0);
  EXPECT_EQ(win->FactionLineText(), CpText("선비본캐원기: 0.01, 협객본캐원기: 0.02, 공/방 0"));
  EXPECT_EQ(win->FactionLine->Caption(), win->FactionLineText());
}

TEST_F(SelChar, ThePlayersChoiceStopsTheRecommendation) {
  // Choosing in the box counts as the player's own decision, which switches the recommendation off
  // for later strength messages.
  win->CBVillage->Choose(1);
  EXPECT_EQ(win->Faction, 2);
  EXPECT_FALSE(win->AutoRecommend);
  Factions(5000, 9000, 0);  // Seonbi now weaker
  EXPECT_EQ(win->CBVillage->Text(), CpText("협객촌"));
  win->BtnSunbiClick();
  EXPECT_EQ(win->Faction, 1);
  EXPECT_EQ(win->CBVillage->Text(), CpText("선비촌"));
  EXPECT_TRUE(win->BtnSunbi->StuckDown && !win->BtnHyup->StuckDown);
  // Only the button makes a sound; the choice in the box before it was silent.
  EXPECT_EQ(sounds, std::vector<std::string>{"click.wav"});
}

TEST_F(SelChar, ALockShowsItsVillageAndAZeroLockUnlocksOnlyWithoutCharacters) {
  // With 100 against 200 the recommendation would be Seonbi, so the Hyeop village can only come
  // from the lock value 2.
  Factions(100, 200, 2);
  EXPECT_TRUE(win->FactionLocked);
  EXPECT_EQ(win->Faction, 2);
  EXPECT_EQ(win->CBVillage->Text(), CpText("협객촌"));
  EXPECT_FALSE(win->CBVillage->Enabled() || win->BtnSunbi->Enabled() || win->BtnHyup->Enabled());
  win->BtnSunbiClick();
  EXPECT_EQ(win->Faction, 2) << "a locked faction's buttons do nothing";
  EXPECT_TRUE(sounds.empty());
  // Even a choice that reaches the box in spite of its being disabled is undone, because the
  // handler puts the locked village back.
  win->CBVillage->Choose(0);
  EXPECT_EQ(win->CBVillage->Text(), CpText("협객촌")) << "the box goes back to the locked village";
  Deliver(demo_selection::VillageBody());
  EXPECT_EQ(win->CBVillage->Text(), CpText("협객촌"));

  // A lock of 0 is obeyed only when the list is empty. The same message is sent twice, first with
  // one character and then with none, and just the second one unlocks.
  Characters("hero:S:");
  Factions(100, 200, 0);
  EXPECT_TRUE(win->FactionLocked) << "a character present keeps the lock";
  Characters("");
  Factions(100, 200, 0);
  EXPECT_FALSE(win->FactionLocked);
  EXPECT_TRUE(win->CBVillage->Enabled() && win->BtnSunbi->Enabled());

  // The look message applies the last lock after its first portrait.
  win->FactionLock = 1;
  // One look block: a sex byte and 20 bytes of layers. FactionLock is set by hand before it, so
  // the lock that follows can only come from the look message.
  Deliver(Body(SM_CharLook).Byte(0).Raw(std::string(20, '\0')));
  EXPECT_TRUE(win->FactionLocked);
  EXPECT_EQ(win->CBVillage->Text(), CpText("선비촌"));
  // The login clears the lock value.
  capture.Form().Login.clearFactionLock();
  EXPECT_EQ(win->FactionLock, 0);
}

TEST_F(SelChar, AShortFactionMessageIsDropped) {
  // A full body has 15 bytes: the id, two strengths of four, the bonus faction, a bonus of four
  // and the lock. One byte less drops all of it, so the strength of 1 is not taken over either.
  Deliver(Body(SM_FACTIONINFO).Int(1).Int(2).Byte(1).Int(1));  // 14 bytes: no lock byte
  EXPECT_EQ(win->StrengthSeonbi, 0);
  EXPECT_EQ(win->FactionLineText(), CpText("선비본캐원기: 0.00, 협객본캐원기: 0.00, 공/방 0"));
}

TEST_F(SelChar, ArrowKeysStepToTheNextSlotWithACharacterAndWrap) {
  // Unlike the empty piece between two commas, brackets and blanks keep their slot, so e lands in
  // slot 5. None of the three counts as a character.
  Characters("a:S:,[],[ ],  ,e:S:");
  EXPECT_TRUE(win->SlotHoldsCharacter(1));
  EXPECT_FALSE(win->SlotHoldsCharacter(2) || win->SlotHoldsCharacter(3) || win->SlotHoldsCharacter(4));
  EXPECT_TRUE(win->SlotHoldsCharacter(5));
  win->SelectSlot(5);
  // 39 steps to the right and 37 to the left. From slot 5 the step right wraps to 1, and from 1
  // the step left wraps to 5, passing over the three slots without a character.
  uint16_t key = 39;
  win->ListBox1KeyDown(key);
  EXPECT_EQ(win->CurrentSlot(), 1);
  EXPECT_EQ(key, 0) << "the key is consumed";
  key = 37;
  win->ListBox1KeyDown(key);
  EXPECT_EQ(win->CurrentSlot(), 5);
  EXPECT_EQ(win->SelectedCharEntry, "e:S:");
  Characters("");
  win->SelectSlot(3);
  key = 39;
  win->ListBox1KeyDown(key);
  EXPECT_EQ(win->CurrentSlot(), 3) << "a full turn without a character changes nothing";
}

TEST_F(SelChar, PressesSelectTheSlotUnderTheMouseAtEachBoundary) {
  // Both edges of every slot and the pixels next to them. Slot 1 covers 41 to 171, slot 2 188 to
  // 318, slot 3 335 to 445, slot 4 481 to 612 and slot 5 628 to 759. The widths are not equal, so
  // one formula for all slots would not do.
  const std::pair<int, int> xs[] = {{40, 0},  {41, 1},  {171, 1}, {172, 0}, {187, 0}, {188, 2}, {318, 2},
                                    {319, 0}, {334, 0}, {335, 3}, {445, 3}, {446, 0}, {480, 0}, {481, 4},
                                    {612, 4}, {613, 0}, {627, 0}, {628, 5}, {759, 5}, {760, 0}};
  for (const auto& [x, slot] : xs) EXPECT_EQ(TFrmSelChar::SlotAtX(x), slot) << x;
  Characters("a:S:,b:S:,c:S:");
  win->FormMouseDown(200, 59);
  EXPECT_EQ(win->CurrentSlot(), 2);
  win->FormMouseDown(350, 58);
  win->FormMouseDown(350, 255);
  EXPECT_EQ(win->CurrentSlot(), 2) << "58 < y < 255 only";
  win->FormMouseDown(350, 254);
  EXPECT_EQ(win->CurrentSlot(), 3);
  win->FormMouseDown(180, 100);
  EXPECT_EQ(win->CurrentSlot(), 3) << "between slots the selection stays";
  // A press on a portrait counts in window coordinates.
  win->portraits[0]->OnMouseDown(win->portraits[0], platform::MouseButton::Left, 0, 5, 5);
  EXPECT_EQ(win->CurrentSlot(), 1);
}

TEST_F(SelChar, SelectSendsTheNameAndServerCutTo20Bytes) {
  const std::string name20(20, 'N'), name21 = std::string(20, 'M') + "X";
  for (const std::string& name : {name20, name21}) {
    // An entry is name:server:mark. The server has 21 bytes and the second name 21 as well, so in
    // both fields the last byte must be missing from the request.
    Characters(name + ":" + std::string(21, 'S') + ":");
    // Leaving starts out true, so it is cleared here to prove that the select is what sets it.
    win->Leaving = false;
    win->BtnSelectClick();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::string(1, char(CM_SELECTCHAR)) + Field(name.substr(0, 20)) +
                           Field(std::string(20, 'S')) + std::string(1, '\0'));
    // The id, two fields of 21 and a closing zero byte: 1 + 42 + 1 = 44.
    EXPECT_EQ(sent[0].size(), 44u);
    EXPECT_TRUE(win->Leaving);
  }
  // Without a name or server nothing goes out.
  Characters("lonely");
  win->BtnSelectClick();
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(sounds.size(), 3u) << "each select clicks";
}

TEST_F(SelChar, EnterInTheListAndDoubleClicksSelectToo) {
  Characters("hero:S:");
  // One press of Enter arrives twice, as a key down and as a character. Together they may send
  // only one request, and the character is set to 0 so that nothing else acts on it.
  uint16_t enter = 13;
  win->ListBox1KeyDown(enter);
  char press = 13;
  win->ListBox1KeyPress(press);
  EXPECT_EQ(press, 0) << "Enter selects once";
  EXPECT_EQ(Sent().size(), 1u);
  for (platform::Control* c : std::initializer_list<platform::Control*>{win->charname[0], win->portraits[0],
                                                                        win->KwILImg}) {
    // Each Sent call also moves the tick on, so the next double click is not stopped by the rate
    // limit.
    c->DblClick();
    EXPECT_EQ(Sent().size(), 1u) << c->Name;
  }
  win->ListBox1DblClick();
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(SelChar, AnEntryMarkedForANewNameOpensTheRenamePanelInsteadOfSelecting) {
  // A third part with this text marks the entry for a new name; the first entry has an empty third
  // part and is an ordinary one.
  Characters("hero:S:,old:S:" + CpText("이름"));
  win->FormMouseDown(200, 100);
  EXPECT_TRUE(win->KwILabel1->Visible()) << "a press on a marked slot opens the panel";
  // Closing the panel without a new name leaves the button that opens it again, since the slot is
  // still marked.
  win->KwButtonCHANGECharNameOffClick();
  EXPECT_FALSE(win->KwILabel1->Visible());
  EXPECT_TRUE(win->KwButtonCHANGECharNameON->Visible());
  // Some text is put in place first, so the empty caption below proves that opening the panel
  // clears it.
  win->SetInfo("x");
  win->BtnSelectClick();
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(win->KwILabel1->Visible() && win->KwEdit_NewName->Visible() && win->KwButtonCHANGECharName->Visible());
  EXPECT_FALSE(win->KwButtonCHANGECharNameON->Visible());
  EXPECT_EQ(win->KwEdit_OldName->Text(), "old");
  EXPECT_EQ(win->Pninfo->Caption(), "");
  // Blanks alone are trimmed to nothing and count as no name. The name after it is trimmed too, so
  // "fresh" goes out without its blanks.
  win->KwEdit_NewName->SetText("   ");
  win->KwButtonCHANGECharNameClick();
  EXPECT_TRUE(Sent().empty()) << "an empty new name sends nothing";
  win->KwEdit_NewName->SetText("  fresh ");
  win->KwButtonCHANGECharNameClick();
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], std::string(1, char(CM_RENAMECHAR)) + Field("old") + Field("S") + Field("fresh"));
  EXPECT_FALSE(win->KwILabel1->Visible());
  // An unmarked slot hides the panel and its button.
  win->FormMouseDown(100, 100);
  EXPECT_FALSE(win->KwILabel1->Visible() || win->KwButtonCHANGECharNameON->Visible());
  // Setting the index does not stand for a click here, so the list's click handler is called as
  // well to bring the rename button up to date.
  win->ListBox1->SetItemIndex(1);
  win->ListBox1Click();
  EXPECT_TRUE(win->KwButtonCHANGECharNameON->Visible());
}

TEST_F(SelChar, CreateChecksTheNameAndVillageThenSendsTheRecord) {
  struct Case {
    std::string name;
    const char* info;  // UTF-8, empty: sent
  };
  // One syllable is two bytes and is still refused, so two bytes do not make two letters here.
  // "ab,c" is long enough and is stopped for the comma, the character that separates the entries
  // of the list.
  const Case cases[] = {{"a", "캐릭이름은 두글자 이상입니다"},
                        {CpText("가"), "캐릭이름은 두글자 이상입니다"},
                        {"ab,c", "특수문자는 사용 할수 없습니다"}};
  for (const Case& c : cases) {
    win->SetInfo("");
    win->EditChar->SetText(c.name);
    win->BtnCreateCharClick();
    EXPECT_EQ(win->Pninfo->Caption(), CpText(c.info)) << c.name;
    EXPECT_TRUE(Sent().empty());
  }
  win->EditChar->SetText(CpText("가나"));
  win->BtnWaManClick();
  win->CBVillage->Choose(1);
  win->BtnCreateCharClick();
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  // The record is the name, a sex byte, the village, an empty field and the faction byte: 1 + 21 +
  // 1 + 21 + 21 + 1 = 66. The woman's button gives sex 1 and the Hyeop village faction 2.
  EXPECT_EQ(sent[0], std::string(1, char(CM_CREATECHAR)) + Field(CpText("가나")) + std::string(1, '\1') +
                         Field(CpText("협객촌")) + Field("") + std::string(1, '\2'));
  EXPECT_EQ(sent[0].size(), 66u);
  // A box showing neither village is recommended one first.
  win->BtnManClick();
  // The box is left with no choice and no text, and following is off as well. Creating must still
  // send a village, and with equal strengths it is the Seonbi one with faction 1.
  win->CBVillage->SetItemIndex(-1);
  win->CBVillage->SetText("");
  win->AutoRecommend = false;
  win->EditChar->SetText(std::string(25, 'z'));
  win->BtnCreateCharClick();
  sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], std::string(1, char(CM_CREATECHAR)) + Field(std::string(20, 'z')) + std::string(1, '\0') +
                         Field(CpText("선비촌")) + Field("") + std::string(1, '\1'));
}

TEST_F(SelChar, AVillageListKeepsTheVillageShownWhenNothingIsRecommended) {
  Characters("hero:S:");
  // Two reasons keep the village here: the player chose it, and a character is present. The new
  // list fills the box again, so both the text and the index have to be restored.
  win->CBVillage->Choose(1);
  Deliver(demo_selection::VillageBody());
  EXPECT_EQ(win->CBVillage->Text(), CpText("협객촌"));
  EXPECT_EQ(win->CBVillage->ItemIndex(), 1);
}

TEST_F(SelChar, ThePasswordChecksAndRecordAndItIsEmptiedOnHide) {
  struct Case {
    const char* password;
    const char* confirm;
    const char* info;
    // A pointer to the member, because the edit that should get the focus belongs to a window made
    // anew for each test.
    TKwEdit* TFrmSelChar::*focus;
  };
  // Each row passes the checks before its own: "ab!d" is long enough, and "abcd" has allowed
  // characters only. A repeat that differs sends the focus to the second edit, the other two
  // faults to the first.
  const Case cases[] = {{"abc", "abc", "암호는 4자 이상이여야 합니다.", &TFrmSelChar::EditPassWord},
                        {"ab!d", "ab!d", "영어와 아라비아 숫자를 사용할 수 있습니다.", &TFrmSelChar::EditPassWord},
                        {"abcd", "abce", "암호가 다릅니다.", &TFrmSelChar::EditConfirm}};
  win->ShowSelect();
  // The panel is made hidden; shown here so that the focus can go to it.
  win->EditPassWord->SetVisible(true);
  win->EditConfirm->SetVisible(true);
  for (const Case& c : cases) {
    win->EditPassWord->SetText(c.password);
    win->EditConfirm->SetText(c.confirm);
    win->BtnChangePassClick();
    EXPECT_EQ(win->Pninfo->Caption(), CpText(c.info));
    EXPECT_EQ(platform::FocusedControl(), win.get()->*c.focus) << c.password;
    EXPECT_TRUE(Sent().empty());
  }
  win->EditPassWord->SetText("Secret12");
  win->EditConfirm->SetText("Secret12");
  win->BtnChangePassClick();
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], std::string(1, char(CM_CHARPASSWORD)) + Field("Secret12"));
  // MyHide is the window's own way out: the passwords are wiped and the main form is not closed.
  win->MyHide();
  EXPECT_EQ(win->EditPassWord->Text(), "");
  EXPECT_EQ(win->EditConfirm->Text(), "");
  EXPECT_EQ(closes, 0);
}

TEST_F(SelChar, DeleteAsksAndSendsOnlyOnOk) {
  Characters("hero:S:,two:S:");
  std::vector<std::pair<std::string, std::string>> asked;
  bool answer = false;
  // Takes the place of the question box and returns the present value of answer, so the same entry
  // serves as Cancel first and as OK later.
  win->entries.askModal = [&](const std::string& caption, const std::string& text) {
    asked.emplace_back(caption, text);
    return answer;
  };
  win->BtnDeleteClick();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, CpText("캐릭제거"));
  EXPECT_EQ(asked[0].second, "hero " + CpText("삭제할지 결정하세요."));
  EXPECT_TRUE(Sent().empty()) << "Cancel sends nothing";
  answer = true;
  win->SelectSlot(2);
  win->BtnDeleteClick();
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  // The delete request is laid out like the select request: id, name, server and a zero byte.
  EXPECT_EQ(sent[0], std::string(1, char(CM_DELETECHAR)) + Field("two") + Field("S") + std::string(1, '\0'));
  // Without a question box nobody is asked and nothing is deleted.
  win->entries.askModal = nullptr;
  win->BtnDeleteClick();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SelChar, EnterAndEscapeAreSwallowedInTheEdits) {
  // The handlers take the key by reference and swallow it by setting it to 0. The letter at the
  // end shows that other keys get through unchanged.
  for (char k : {char(13), char(27)}) {
    char key = k;
    win->EditKeyPress(key);
    EXPECT_EQ(key, 0);
    key = k;
    win->EditPassWordKeyPress(key);
    EXPECT_EQ(key, 0);
  }
  char key = 'a';
  win->EditKeyPress(key);
  EXPECT_EQ(key, 'a');
}

TEST_F(SelChar, ShowAndMyHideFromTheDispatcherAndAnyOtherHideEndsTheProgram) {
  // Window number 3 is this one. Showing it clears Leaving and Hiding, starts the warm timer and
  // puts the focus on the list, so the arrow keys work at once.
  Deliver(Body(SM_WINDOW).Byte(3).Byte(1));
  EXPECT_TRUE(win->Visible());
  EXPECT_FALSE(win->Leaving || win->Hiding);
  EXPECT_TRUE(win->WarmTimerEnabled());
  EXPECT_EQ(platform::FocusedControl(), win->ListBox1);
  Deliver(Body(SM_MESSAGE).Word(3).WordStr(CpText("이미 사용중인 이름입니다.")));
  EXPECT_EQ(win->Pninfo->Caption(), CpText("이미 사용중인 이름입니다."));
  Deliver(Body(SM_WINDOW).Byte(3).Byte(0));
  EXPECT_FALSE(win->Visible());
  // Hiding is set by the window's own hide and tells it apart from one that comes from elsewhere.
  // That is why the close count is still 0 here.
  EXPECT_TRUE(win->Leaving && win->Hiding);
  EXPECT_FALSE(win->WarmTimerEnabled());
  EXPECT_EQ(closes, 0);
  // Showing it again clears Hiding, so the plain SetVisible that follows counts as a hide from
  // outside and closes the main form.
  win->ShowSelect();
  win->SetVisible(false);
  EXPECT_EQ(closes, 1) << "a hide of anyone else's closes the main form";
}

TEST(SelCharTexts, EveryTextOfTheWindowHasItsCodePageForm) {
  for (const char* utf8 : {"Orvane [캐릭선택]   ", "아무런 캐릭터가 없습니다，누르세요【캐릭만들기】설립", "선비촌", "협객촌",
                           "선비", "협객", "남", "여", "이름", "캐릭제거", "삭제할지 결정하세요.",
                           "선비본캐원기: ", ", 협객본캐원기: ", "선비 공/방 +", "협객 공/방 +", "공/방 0",
                           "캐릭이름은 두글자 이상입니다", "특수문자는 사용 할수 없습니다", "암호는 4자 이상이여야 합니다.",
                           "영어와 아라비아 숫자를 사용할 수 있습니다.", "암호가 다릅니다."}) {
    // The round trip catches a character the code page cannot hold, as it would not come back the
    // same. Every text has at least one character outside ASCII, so its converted form must differ
    // from the UTF-8.
    const std::string cp = CpText(utf8);
    EXPECT_EQ(platform::ToUtf8(cp), utf8);
    EXPECT_NE(cp, utf8) << "converted, not passed through";
  }
}

// ---------------------------------------------------------------- portraits


TEST_F(SelChar, PortraitsDrawImage57OfEachLayerDyedAndSkinTonedFromTheirLookBlocks) {
  const uint16_t red = KwRGB(24, 4, 4), green = KwRGB(0, 20, 0);  // green levels take a dye
  // The picture's hot spot is added to the point 28, 36: with -4 and -30 the body covers 24 to 31
  // across and 6 to 13 down. The coat starts at 28, 36 itself, so the two do not overlap and each
  // pixel checked belongs to one layer.
  auto body = selection_art::PortraitLayerLibrary(red, 8, 8, -4, -30);  // at (24, 6)
  auto coat = selection_art::PortraitLayerLibrary(green, 4, 4, 0, 0);    // at (28, 36)
  std::vector<std::tuple<int, int, uint8_t, uint8_t>> asked;  // layer, sex, shape byte, colour byte
  // The feature holds a shape and a colour byte for each layer from byte 7 on, with the sex in
  // byte 3. Layer 2 is therefore read from bytes 11 and 12, which come from bytes 4 and 5 of the
  // look block. Layers without a library return null and are left out of the picture.
  win->entries.layerLibrary = [&](int layer, int32_t tick, const TFrmSelChar::Feature& f) -> TKwImageLib* {
    EXPECT_EQ(tick, GameTick.load());
    asked.emplace_back(layer, f[3], f[7 + 2 * layer], f[8 + 2 * layer]);
    return layer == 0 ? body.get() : layer == 2 ? coat.get() : nullptr;
  };
  std::vector<int32_t> dyes;
  // A full red tint with strength 0 turns the coat's green level 20 into red 20, which the pixel
  // check below relies on.
  win->entries.dyeColor = [&](int32_t dye, int32_t& tint, int32_t& strength) {
    dyes.push_back(dye);
    tint = KwRGB(31, 0, 0);
    strength = 0;
  };
  std::vector<bool> toned;
  // Marks the corner pixel, which no layer covers, so it can be seen later which portraits were
  // toned.
  win->entries.applySkinTone = [&](TKwImage& image, bool sex) {
    toned.push_back(sex);
    image.SetPixel(0, 0, KwRGB(31, 31, 0));
  };
  // Block 1: body undyed, coat dye 7. Block 2 (female): body skin dye 133, coat undyed.
  std::string look1(20, '\0'), look2(20, '\0');
  look1[4] = 3;  // layer 2 shape
  look1[5] = 7;  // layer 2 colour
  look2[1] = char(133);
  // Each block is a sex byte and 20 look bytes, two for each of ten layers: 1 + 2 * 21 = 43 bytes
  // for two portraits.
  const std::string body43 = Body(SM_CharLook).Byte(0).Raw(look1).Byte(1).Raw(look2);
  ASSERT_EQ(body43.size(), 43u);
  Deliver(body43);

  EXPECT_EQ(asked.size(), 20u) << "ten layers for each of two portraits, then it stops";
  EXPECT_EQ(asked[2], std::make_tuple(2, 0, uint8_t(3), uint8_t(7)));
  EXPECT_EQ(std::get<1>(asked[10]), 1) << "the second block's sex flag";
  // The colour 133 on the second body does not appear among the dyes: on layer 0 it is a skin dye
  // and takes the other path, through applySkinTone.
  EXPECT_EQ(dyes, std::vector<int32_t>{7}) << "only the coloured layer is dyed";
  EXPECT_EQ(toned, std::vector<bool>{true}) << "a skin dye on layer 0 tones the whole picture";
  const TKwImage* p1 = win->portraits[0]->Image.get();
  const TKwImage* p2 = win->portraits[1]->Image.get();
  ASSERT_TRUE(p1 && p2);
  // The message had two blocks, so the third portrait has no picture at all, rather than an empty
  // one.
  EXPECT_EQ(win->portraits[2]->Image, nullptr);
  EXPECT_EQ(p1->Width, 60);
  EXPECT_EQ(p1->GetPixel(25, 8), red) << "image 57 at its hot spot + (28, 36)";
  EXPECT_EQ(p1->GetPixel(23, 8), 0);
  EXPECT_EQ(p1->GetPixel(29, 37), KwRGB(20, 0, 0)) << "dyed with the pair of its colour byte";
  EXPECT_EQ(p1->GetPixel(0, 0), 0) << "no skin tone without a skin dye";
  EXPECT_EQ(p2->GetPixel(25, 8), red) << "a skin dye on layer 0 draws it plainly";
  EXPECT_EQ(p2->GetPixel(29, 37), green);
  EXPECT_EQ(p2->GetPixel(0, 0), KwRGB(31, 31, 0));

  // Skin dye 9 likewise; without any entries the portrait is empty and nothing fails.
  toned.clear();
  std::string look3(20, '\0');
  look3[1] = 9;
  Deliver(Body(SM_CharLook).Byte(0).Raw(look3));
  EXPECT_EQ(toned, std::vector<bool>{false});
  // Replaces all the entries with empty ones, so no layer can be found and no dye or tone can be
  // asked for.
  win->entries = TFrmSelChar::Entries{};
  // After the first block come 150 more bytes, which is seven blocks of 21 and three left over.
  // That is more than five slots can use, and the last piece is no whole block; the first portrait
  // must still be made, with nothing drawn on it.
  Deliver(Body(SM_CharLook).Byte(0).Raw(look1).Raw(std::string(150, '\x05')));
  EXPECT_EQ(win->portraits[0]->Image->GetPixel(25, 8), 0);
}

}  // namespace
