/*
 * Drives the window that shows another character's worn and fashion items, and checks its labels,
 * captions and preview images. A test stores an item in the shared wear data, the list's change
 * handler passes it to CharacterEntries, and the window follows from there. The fixture points
 * process-wide globals at its own objects before it creates the form, and undoes this after each
 * test. Preview tests go in a fixed order: SetUserInfo stores a look, RebuildPreviewFeatures turns
 * it into feature bytes, and DrawViewed paints them.
 */
#include "character/frm_wear_item_user.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/character_entries.h"
#include "character/frm_attrib.h"
#include "character/item_list.h"
#include "engine/kw_image_lib.h"
#include "engine/kw_label.h"
#include "platform/codepage.h"
#include "shell/game_hint.h"
#include "tests/support/attrib_art.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "world/char_feature.h"
#include "world/char_list.h"
#include "world/zim_class.h"

namespace {

using platform::CpText;

// Starts from a zeroed record, so every flag a test doesn't name is clear. A look of 0 makes the
// item leave the preview bytes alone.
TItemRecord Item(const std::string& name, uint16_t shape, uint8_t look, uint8_t dye) {
  TItemRecord r = ZeroFilled<TItemRecord>();
  r.Name.Set(name);
  r.ViewName.Set(name);
  r.Shape = shape;
  r.ExtraByte = look;
  r.Colour = dye;
  return r;
}

class FrmWearItemUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
    zim = std::make_unique<TZimClass>();
    savedZim_ = ZimClass;
    ZimClass = zim.get();
    list = std::make_unique<TCharList>(zim.get());
    savedList_ = CharList;
    CharList = list.get();
    savedUser_ = UserWearItemClass;
    UserWearItemClass = &user;
    FuncImageLib = new TKwImageLib();
    for (const TKwImage& im : attrib_art::FuncImages()) FuncImageLib->AddImage(&im);
    // The store tells the window of every change, as the attribute window
    // wires it.
    auto forward = [](auto entry) {
      // The entry is handed a record and not a pointer, so a null one is passed on as a zeroed
      // record.
      return [entry](int32_t slot, TItemRecord* r) {
        CallEntry(CharacterEntries.*entry, slot, r ? *r : ZeroFilled<TItemRecord>());
      };
    };
    user.WearList.OnChange = forward(&TCharacterEntries::OnUserWearItemChanged);
    user.FashionList.OnChange = forward(&TCharacterEntries::OnUserFashionItemChanged);
    GameHint = &hint;
    form = std::make_unique<TfrmWearItemUser>();
    form->FormCreate();
  }
  void TearDown() override {
    // The form goes first, while the globals it was created under are still set.
    form.reset();
    GameHint = nullptr;
    delete FuncImageLib;
    FuncImageLib = nullptr;
    UserWearItemClass = savedUser_;
    list.reset();
    CharList = savedList_;
    ZimClass = savedZim_;
  }
  int VisibleWearLabels() const {
    int n = 0;
    for (const TKwILabel* l : form->WearLabels) n += l->Visible();
    return n;
  }
  // Tells whether nothing was painted; a pixel painted in colour 0 would count as blank too.
  static bool AllZero(const TKwImage& image) {
    for (uint16_t v : image.Bits)
      if (v) return false;
    return true;
  }
  test_support::ScratchProgramFolder folder{"wear_user"};
  std::unique_ptr<TZimClass> zim;
  std::unique_ptr<TCharList> list;
  TcWearitemClass user;
  TGameHint hint;
  std::unique_ptr<TfrmWearItemUser> form;

 private:
  TZimClass* savedZim_ = nullptr;
  TCharList* savedList_ = nullptr;
  TcWearitemClass* savedUser_ = nullptr;
};

TEST_F(FrmWearItemUserTest, SlotFourteenIsStoredButShownNowhere) {
  user.WearList.SetItem(14, Item("ring", 3, 0, 0));
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(VisibleWearLabels(), 0);
  EXPECT_EQ(user.WearList.GetItemPointer(14)->Name.Get(), "ring");
  // Slot 2 is the control case: it proves the handler is wired, so the hidden window above is due
  // to slot 14 itself.
  user.WearList.SetItem(2, Item("hat", 3, 0, 0));
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(VisibleWearLabels(), 1);
  EXPECT_TRUE(form->WearLabels[2]->Visible());
}

TEST_F(FrmWearItemUserTest, AClearOpensTheHiddenWindowAndEmptiesEverything) {
  user.WearList.SetItem(1, Item("robe", 3, 5, 2));
  user.FashionList.SetItem(4, Item("cap", 3, 0, 0));
  user.Stats.Age = 999;
  // Storing the items has already opened the window, so it must be hidden again for the reset to
  // prove that it opens it.
  form->SetVisible(false);
  form->ResetUser(42);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->ViewedCharId, 42);
  EXPECT_FALSE(form->HasInfo);
  // The reset reaches the shared wear data as well as the form.
  EXPECT_EQ(user.Stats.Age, 0);
  EXPECT_TRUE(user.WearList.GetItemPointer(1)->Name.Get().empty());
  EXPECT_EQ(VisibleWearLabels(), 0);
  for (const TKwILabel* l : form->FashionLabels) EXPECT_FALSE(l->Visible());
  EXPECT_TRUE(AllZero(*form->WearImage));
}

TEST_F(FrmWearItemUserTest, WithoutInfoOrSightOnlyTheIconsShow) {
  form->ResetUser(42);
  user.Stats.Age = 1234;
  // The item has a look of 8, so the blank preview below comes from the missing description and
  // not from an item with nothing to draw.
  user.WearList.SetItem(3, Item("boots", 3, 8, 0));
  form->Refresh();
  EXPECT_TRUE(form->WearLabels[3]->Visible());
  EXPECT_EQ(form->KwLabeluserName->GetCaption(), "");
  EXPECT_EQ(form->StatLabels[1]->GetCaption(), "");
  EXPECT_TRUE(AllZero(*form->WearImage));

  // The server's description fills them.
  TfrmWearItemUser::Appearance look{};
  look[7] = 3;
  CharacterEntries.SetUserInfo(42, CpText("이웃"), look, CpText("청룡문"));
  EXPECT_EQ(form->KwLabeluserName->GetCaption(), CpText("이웃"));
  EXPECT_EQ(form->KwLabelGuildName->GetCaption(), CpText("청룡문"));
  user.Stats.Age = 1234;
  user.Stats.LifeValues.AttackSpeed = 88;
  // Writing a Stats field directly fires nothing, so the labels need this call to pick up the new
  // values.
  CharacterEntries.RefreshUserWear();
  // The last two digits of the age become decimals: 1234 shows as 12.34.
  EXPECT_EQ(form->StatLabels[1]->GetCaption(), "12.34");
  EXPECT_EQ(form->StatLabels[3]->GetCaption(), "88");
}

TEST_F(FrmWearItemUserTest, PreviewLooksTakeTheWornItemsAndTheWeaponOnBothPages) {
  TfrmWearItemUser::Appearance look{};
  // Each byte holds 100 plus its own index, so an untouched byte is recognisable: byte 17 reads
  // 117.
  for (size_t i = 0; i < look.size(); ++i) look[i] = uint8_t(100 + i);
  form->SetUserInfo(42, "n", look, "g");
  user.WearList.SetItem(2, Item("hat", 3, 21, 4));
  user.WearList.SetItem(5, Item("plain", 3, 0, 9));  // no look: leaves the bytes
  user.WearList.SetItem(9, Item("sword", 3, 31, 6));
  user.FashionList.SetItem(2, Item("veil", 3, 41, 7));
  form->RebuildPreviewFeatures();
  // Slot n keeps its look at byte 2n + 7 and its dye in the byte after it: slot 2 gives 11 and 12,
  // slot 9 gives 25 and 26.
  struct Want {
    size_t byte;
    int wear, fashion;
  } wants[] = {
      {11, 21, 41}, {12, 4, 7},      // slot 2
      {17, 117, 117}, {18, 118, 118},  // slot 5 kept
      {25, 31, 31}, {26, 6, 6},      // slot 9: the fashion page takes the weapon
      {3, 103, 103},
  };
  for (const Want& w : wants) {
    EXPECT_EQ(form->WearPreview[w.byte], w.wear) << w.byte;
    EXPECT_EQ(form->FashionPreview[w.byte], w.fashion) << w.byte;
  }
  // An empty weapon slot still blanks the fashion page's weapon.
  user.WearList.ClearItem(9);
  form->RebuildPreviewFeatures();
  EXPECT_EQ(form->FashionPreview[25], 0);
  EXPECT_EQ(form->FashionPreview[26], 0);
  // The wear page treats the empty slot as having no look and keeps the saved byte, 100 + 25.
  EXPECT_EQ(form->WearPreview[25], 125);
}

TEST_F(FrmWearItemUserTest, ACharacterInSightIsPreferredToTheSavedLook) {
  TCharFeature f{};
  f.Layers[1].Shape = 55;
  list->AddChar(CpText("보이는"), 42, 0, 5, 5, f);
  TfrmWearItemUser::Appearance look{};
  // Byte 9 is where layer 1's shape lands (2 * 1 + 7), so 55 or 77 there tells which source was
  // used.
  look[9] = 77;
  form->SetUserInfo(42, CpText("저장"), look, "");
  form->RebuildPreviewFeatures();
  EXPECT_EQ(form->WearPreview[9], 55);
  form->DrawViewed();
  EXPECT_EQ(form->KwLabeluserName->GetCaption(), CpText("보이는"));
}

TEST_F(FrmWearItemUserTest, PreviewDrawsTheBodyFrameAtItsPlace) {
  // Layer 0 of shape 3 for the sex flag 0: a30.zim; frame 57 a 4x4 block.
  std::vector<TKwImage> frames(58, TKwImage(4, 4));
  for (TKwImage& im : frames) im.Clear(0);
  // The other frames stay 0, so this colour in the preview can only come from frame 57.
  frames[57].Clear(0x1234);
  fixtures::WriteBytes(folder.File("sprite/a30.zim"), fixtures::WriteZim1(frames));
  zim = std::make_unique<TZimClass>();
  // The assignment above destroyed the previous object, so the global must move to the new one
  // before anything is drawn.
  ZimClass = zim.get();
  TfrmWearItemUser::Appearance look{};
  look[7] = 3;
  form->SetUserInfo(42, "n", look, "");
  form->RebuildPreviewFeatures();
  form->DrawViewed();
  EXPECT_EQ(form->WearImage->Row(36)[28], 0x1234);
  // The row above the block is still 0, which fixes its top edge at row 36.
  EXPECT_EQ(form->WearImage->Row(35)[28], 0);
  EXPECT_EQ(form->FashionImage->Row(37)[29], 0x1234);
}

TEST_F(FrmWearItemUserTest, SlotHintsShowTheItemText) {
  user.WearList.SetItem(2, Item("hat", 3, 0, 0));
  form->WearLabels[2]->OnMouseMove(form->WearLabels[2], {}, 1, 1);
  EXPECT_EQ(hint.Owner(), form->WearLabels[2]);
  EXPECT_FALSE(hint.Text().empty());
  form->LbChar->OnMouseMove(form->LbChar, {}, 1, 1);
  EXPECT_EQ(hint.Text(), "");
}

}  // namespace
