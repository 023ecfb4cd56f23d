/*
 * Draws another player's equipment and fashion pages, with a dressed figure for each page, a hint
 * for each item slot and a column of attribute texts. ResetUser or SetUserInfo names the viewed
 * player and empties the window; item changes then arrive through hooks in CharacterEntries and
 * end in SlotChanged. That updates one label, rebuilds two appearance arrays in
 * RebuildPreviewFeatures and has DrawViewed paint them, so the rebuild has to come before the
 * drawing. The items and attributes are read from the shared UserWearItemClass store, while a
 * player found in CharList takes precedence over the saved name, guild and look.
 */
#include "character/frm_wear_item_user.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "character/attrib_values.h"
#include "character/character_entries.h"
#include "character/frm_attrib.h"
#include "character/item_list.h"
#include "character/item_presentation.h"
#include "character/wear_preview.h"
#include "engine/game_tick.h"
#include "engine/hundredths.h"
#include "engine/kw_button.h"
#include "engine/kw_form.h"
#include "engine/kw_form_host.h"
#include "engine/kw_image_lib.h"
#include "engine/kw_label.h"
#include "platform/event_loop.h"
#include "platform/form_layout.h"
#include "shell/dialogs/dialog_entries.h"
#include "shell/game_hint.h"
#include "world/char_feature.h"
#include "world/char_list.h"
#include "world/char_picture.h"
#include "world/item_dye.h"
#include "world/skin_tone.h"
#include "world/zim_class.h"

// Stays set while the window is being torn down and becomes null only afterwards.
TfrmWearItemUser* frmWearItemUser = nullptr;

namespace {

struct SlotPlace {
  int x, y;
};
// Both place tables are indexed by item slot, so an entry's position in the table decides which
// item appears there.
constexpr SlotPlace kWearPlace[TfrmWearItemUser::kLabelledSlots] = {
    {8, 8},    {13, 126}, {159, 82}, {13, 170},  {159, 170},  {51, 8},   {159, 126},
    {13, 82},  {13, 38},  {159, 38}, {162, 227}, {122, 227}, {74, 227}, {26, 227}};
constexpr SlotPlace kFashionPlace[TfrmWearItemUser::kLabelledSlots] = {
    {283, 0},  {219, 126}, {365, 82}, {219, 170}, {365, 170}, {256, 8},  {365, 126},
    {219, 82}, {219, 38},  {365, 38}, {306, 3},   {354, 3},   {402, 3},  {442, 3}};
// Entry 0 is a filler: the labels run from 1 to 24, so the index equals the number in the label's
// name. StatLabels[0] gets no label here either, which is why each loop over StatLabels starts at
// 1.
constexpr SlotPlace kStatPlace[25] = {{0, 0},     {342, 18},  {263, 35},  {263, 56},  {350, 56},
                                      {263, 73},  {350, 73},  {263, 90},  {350, 90},  {260, 122},
                                      {347, 122}, {260, 139}, {347, 139}, {260, 156}, {347, 156},
                                      {260, 174}, {347, 174}, {250, 193}, {350, 193}, {250, 210},
                                      {337, 210}, {250, 227}, {337, 227}, {250, 244}, {337, 244}};
constexpr int kSlotSize = 32;
// Without its background picture the window keeps the room its slots need.
constexpr int kFallbackW = 480, kFallbackH = 270;

// Copies bytes instead of casting, which avoids alignment and aliasing trouble. The preview code
// needs the byte form because it addresses the look of a slot by a computed index.
TCharFeature AsFeature(const TfrmWearItemUser::Appearance& a) {
  TCharFeature f;
  std::memcpy(&f, a.data(), sizeof f);
  return f;
}

TfrmWearItemUser::Appearance AsAppearance(const TCharFeature& f) {
  TfrmWearItemUser::Appearance a;
  std::memcpy(a.data(), &f, a.size());
  return a;
}

// Both conversions copy a full object into the other type; with unequal sizes one of them would
// run past the end of its source or target.
static_assert(sizeof(TCharFeature) == std::tuple_size_v<TfrmWearItemUser::Appearance>);

int32_t LockOverlay(const TItemRecord& item) { return item.Lock == 1 ? 24 : item.Lock == 2 ? 25 : 0; }

}  // namespace

TfrmWearItemUser::TfrmWearItemUser() = default;

// FormDestroy unhooks the callbacks that capture this object before its members go. BeginDestroy
// lets it return early when there is nothing to undo.
TfrmWearItemUser::~TfrmWearItemUser() { FormDestroy(); }

// Creates the controls and ties them to KwForm. The form has to be added first because each
// SetKDXForm call below passes it on.
void TfrmWearItemUser::Layout() {
  platform::Layout lay(*this, "frmWearItemUser", 0, 0, kFallbackW, kFallbackH);
  KwForm = lay.Add<TKwForm>("KwForm");
  LbChar = lay.Add<TKwILabel>("LbChar", 60, 64, 85, 113);
  LbCharFD = lay.Add<TKwILabel>("LbCharFD", 266, 64, 85, 113);
  KwButton6 = lay.Add<TKwButton>("KwButton6", 378, 16, 17, 17);
  KwILabel14 = lay.Add<TKwILabel>("KwILabel14", 0, 0, kSlotSize, kSlotSize);
  for (int i = 0; i < kLabelledSlots; ++i) {
    WearLabels[size_t(i)] = lay.Add<TKwILabel>("KwILabel" + std::to_string(i), kWearPlace[i].x, kWearPlace[i].y,
                                               kSlotSize, kSlotSize);
    FashionLabels[size_t(i)] = lay.Add<TKwILabel>("KwILabelFD" + std::to_string(i), kFashionPlace[i].x,
                                                  kFashionPlace[i].y, kSlotSize, kSlotSize);
    WearLabels[size_t(i)]->Tag = FashionLabels[size_t(i)]->Tag = i;
  }
  KwLabeluserName = lay.Add<TKwLabel>("KwLabeluserName", 225, 17, 90, 15);
  KwLabelGuildName = lay.Add<TKwLabel>("KwLabelGuildName", 342, 35, 95, 15);
  for (int i = 1; i <= 24; ++i)
    StatLabels[size_t(i)] =
        lay.Add<TKwLabel>("KwLabel" + std::to_string(i), kStatPlace[i].x, kStatPlace[i].y, i == 1 ? 40 : 60, 15);
  KwLabelEnergyatt = lay.Add<TKwLabel>("KwLabelEnergyatt", 263, 107, 60, 15);
  KwLabelEnergydef = lay.Add<TKwLabel>("KwLabelEnergydef", 350, 107, 60, 15);
  lay.Done();
  for (TKwILabel* l : {LbChar, LbCharFD, KwILabel14}) l->SetKDXForm(KwForm);
  for (TKwILabel* l : WearLabels) l->SetKDXForm(KwForm);
  for (TKwILabel* l : FashionLabels) l->SetKDXForm(KwForm);
  for (TKwLabel* l : {KwLabeluserName, KwLabelGuildName, KwLabelEnergyatt, KwLabelEnergydef}) l->SetKDXForm(KwForm);
  for (int i = 1; i <= 24; ++i) StatLabels[size_t(i)]->SetKDXForm(KwForm);
  KwButton6->SetKDXForm(KwForm);
}

// Layout comes first since the rest dereferences the controls it makes. The store hooks are set
// near the end, when the preview images and pictures they draw with exist. The window ends up
// hidden; the first change of a labelled slot shows it.
void TfrmWearItemUser::FormCreate() {
  if (!BeginCreate()) return;
  Layout();
  Register();
  KwForm->BackImage = std::make_unique<TKwImage>();
  KwForm->HasBackImage = KwForm->BackImage->LoadFromFile(".\\UI\\NEWUI\\charattribute.bmp");
  if (KwForm->HasBackImage) SetBounds(0, 0, KwForm->BackImage->Width, KwForm->BackImage->Height);
  else SetBounds(0, 0, kFallbackW, kFallbackH);
  LoadButtonPictures(KwButton6, "通用X关闭按钮_弹起.bmp", "通用X关闭按钮_按下.bmp", "通用X关闭按钮_鼠标.bmp",
                     "通用X关闭按钮_禁止.bmp");
  LoadUiPicture("角色物品_装备底框.bmp", slotBack_);
  KwILabel14->SetBackImage(&slotBack_);
  KwILabel14->SetVisible(false);
  LbCharFD->SetVisible(false);
  // These two images are reused for each redraw. Clear and DrawViewed use them without a null
  // check and rely on Created() for that.
  WearImage = std::make_unique<TKwImage>(kPreviewW, kPreviewH, 0, 0);
  FashionImage = std::make_unique<TKwImage>(kPreviewW, kPreviewH, 0, 0);
  WearImage->Clear(0);
  FashionImage->Clear(0);
  KwButton6->OnClick = [this](platform::Control*) { SetVisible(false); };
  for (int i = 0; i < kLabelledSlots; ++i) {
    // A slot's hint is its item's text on the viewed player's page.
    for (const bool fashion : {false, true}) {
      TKwILabel* label = (fashion ? FashionLabels : WearLabels)[size_t(i)];
      // The slot and page are captured by value because the handler outlives the loop. The store
      // is looked up on each move, so the hint follows the current item; an empty slot gives an
      // empty hint.
      label->OnMouseMove = [i, fashion](platform::Control* sender, platform::ShiftState, int, int) {
        if (!GameHint || !UserWearItemClass) return;
        const TcItemListClass& page = fashion ? UserWearItemClass->FashionList : UserWearItemClass->WearList;
        const TItemRecord* item = page.GetItemPointer(i);
        GameHint->SetHint(sender, item ? GetItemHintText(*item) : std::string());
      };
    }
  }
  // Slot labels set the hint; these controls and the window's own MouseMove take it away, so it
  // does not linger once the mouse has moved from a slot onto them.
  auto clearHint = [](platform::Control*, platform::ShiftState, int, int) {
    if (GameHint) GameHint->Clear();
  };
  for (platform::Control* c : std::initializer_list<platform::Control*>{
           LbChar, LbCharFD, KwButton6, KwLabeluserName, KwLabelGuildName, KwLabelEnergyatt, KwLabelEnergydef})
    c->OnMouseMove = clearHint;
  for (int i = 1; i <= 24; ++i) StatLabels[size_t(i)]->OnMouseMove = clearHint;

  // The hooks capture this object, so they must not outlive it; FormDestroy sets each of them back
  // to null.
  CharacterEntries.OnUserWearItemChanged = [this](int32_t slot, const TItemRecord& item) {
    OnWearItemChanged(slot, item);
  };
  CharacterEntries.OnUserFashionItemChanged = [this](int32_t slot, const TItemRecord& item) {
    OnFashionItemChanged(slot, item);
  };
  CharacterEntries.RefreshUserWear = [this] { Refresh(); };
  CharacterEntries.SetUserInfo = [this](int32_t id, const std::string& name, const Appearance& look,
                                        const std::string& guild) { SetUserInfo(id, name, look, guild); };
  for (TKwILabel* l : WearLabels) l->SetVisible(false);
  for (TKwILabel* l : FashionLabels) l->SetVisible(false);
  SetVisible(false);
  KwForm->Changed();
}

void TfrmWearItemUser::FormDestroy() {
  if (!BeginDestroy()) return;
  CharacterEntries.OnUserWearItemChanged = nullptr;
  CharacterEntries.OnUserFashionItemChanged = nullptr;
  CharacterEntries.RefreshUserWear = nullptr;
  CharacterEntries.SetUserInfo = nullptr;
  // The hint was set with one of this window's labels as its sender, so it is dropped before the
  // window is unregistered.
  if (GameHint) GameHint->Clear();
  Unregister();
}

void TfrmWearItemUser::MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) {
  TKwGameWindow::MouseDown(b, s, x, y);
  DialogBackgroundPress(this, KwForm, b, x, y);
}

void TfrmWearItemUser::MouseMove(platform::ShiftState s, int x, int y) {
  TKwGameWindow::MouseMove(s, x, y);
  if (GameHint) GameHint->Clear();
}

// Switches to a player of whom only the id is known. With HasInfo false, nothing is drawn for that
// player unless CharList holds them, so the previous player's name and look cannot reappear.
void TfrmWearItemUser::ResetUser(int32_t id) {
  Clear();
  ViewedCharId = id;
  HasInfo = false;
  UserName.clear();
  GuildName.clear();
  SavedAppearance.fill(0);
}

// The fields are stored even before the controls exist, so a later draw can use them. Only the
// captions are set here; the figures stay empty until a slot change or Refresh draws them.
void TfrmWearItemUser::SetUserInfo(int32_t id, const std::string& name, const Appearance& appearance,
                                   const std::string& guild) {
  Clear();
  ViewedCharId = id;
  HasInfo = true;
  UserName = name;
  GuildName = guild;
  SavedAppearance = appearance;
  if (!Created()) return;
  KwLabeluserName->SetCaption(name);
  KwLabelGuildName->SetCaption(guild);
  KwForm->Changed();
}

void TfrmWearItemUser::EmptyTexts() {
  for (TKwLabel* l : {KwLabeluserName, KwLabelGuildName, KwLabelEnergyatt, KwLabelEnergydef}) l->SetCaption("");
  for (int i = 1; i <= 24; ++i) StatLabels[size_t(i)]->SetCaption("");
}

// Empties the store and the display but leaves ViewedCharId and the saved name, guild and look to
// the callers, which set them right after.
void TfrmWearItemUser::Clear() {
  if (!Created()) return;
  EmptyTexts();
  if (UserWearItemClass) {
    // DrawViewed writes the attributes on each redraw, so without this reset the previous player's
    // numbers would come back with the new player's first item.
    UserWearItemClass->Stats = TAttribValues{};
    // Thirty clears each fire the slot hook; one redraw at the end draws
    // the same picture.
    clearing_ = true;
    for (int32_t slot = 0; slot < TcWearitemClass::kSlots; ++slot) {
      UserWearItemClass->WearList.ClearItem(slot);
      UserWearItemClass->FashionList.ClearItem(slot);
    }
    clearing_ = false;
  }
  EmptyTexts();
  for (TKwILabel* l : WearLabels) l->SetVisible(false);
  for (TKwILabel* l : FashionLabels) l->SetVisible(false);
  WearImage->Clear(0);
  FashionImage->Clear(0);
  LbChar->SetImage(WearImage.get());
  LbCharFD->SetImage(FashionImage.get());
  KwForm->Changed();
}

// A hidden window is not redrawn and is not opened by this call, unlike a slot change, which shows
// it.
void TfrmWearItemUser::Refresh() {
  if (!Created() || !Visible()) return;
  RebuildPreviewFeatures();
  DrawViewed();
}

void TfrmWearItemUser::OnWearItemChanged(int32_t slot, const TItemRecord& item) { SlotChanged(false, slot, item); }
void TfrmWearItemUser::OnFashionItemChanged(int32_t slot, const TItemRecord& item) { SlotChanged(true, slot, item); }

// Slots without a label are ignored before anything else happens, so a change there neither opens
// the window nor redraws the figures.
void TfrmWearItemUser::SlotChanged(bool fashion, int32_t slot, const TItemRecord& item) {
  if (!Created() || slot < 0 || slot >= kLabelledSlots) return;
  if (!Visible()) SetVisible(true);
  // Runs for each change, not just when the window was hidden, so an open window also comes to the
  // front when an item arrives.
  if (TKwFormHost* host = KwFormHost()) {
    host->BringKwFormToFront(this, KwForm);
    host->PlaceForm(this, 5);
  }
  TKwILabel* label = (fashion ? FashionLabels : WearLabels)[size_t(slot)];
  // An empty ViewName marks an empty slot, whose label is hidden, background included.
  if (!item.ViewName.Get().empty()) {
    TFrmAttrib::SetItemLabel(label, GetItemGradeClass(item), 0, LockOverlay(item), item.Shape, item.Colour);
    label->SetBackImage(&slotBack_);
    label->SetVisible(true);
  } else {
    label->SetVisible(false);
  }
  if (clearing_) return;
  RebuildPreviewFeatures();
  DrawViewed();
}

// Takes the look from CharList if the player is there, otherwise from SetUserInfo. With neither,
// the two previews keep their former contents, and DrawViewed then leaves the images alone as
// well.
void TfrmWearItemUser::RebuildPreviewFeatures() {
  const TCharClass* viewed = CharList ? CharList->GetChar(ViewedCharId) : nullptr;
  Appearance source{};
  if (viewed) source = AsAppearance(viewed->Feature);
  else if (HasInfo) source = SavedAppearance;
  else return;
  // Both pages start from the same look, so a slot without an item on a page keeps what the source
  // shows there.
  WearPreview = FashionPreview = source;
  if (!UserWearItemClass) return;
  auto dress = [](Appearance& look, const TcItemListClass& list) {
    for (int32_t slot = 1; slot <= 9; ++slot) {
      const TItemRecord* item = list.GetItemPointer(slot);
      if (!item || item->ExtraByte == 0) continue;
      // Each slot owns two bytes, look then dye: slot 1 writes bytes 9 and 10, slot 9 writes 25
      // and 26. DrawPreview reads the dye of a layer by the same rule, so the two formulas must
      // change together. An ExtraByte of 0 leaves both bytes as they were.
      look[size_t(7 + 2 * slot)] = item->ExtraByte;
      look[size_t(8 + 2 * slot)] = item->Colour;
    }
  };
  dress(WearPreview, UserWearItemClass->WearList);
  dress(FashionPreview, UserWearItemClass->FashionList);
  // The fashion page always wears the equipment page's weapon look.
  const TItemRecord* weapon = UserWearItemClass->WearList.GetItemPointer(9);
  // Has to follow dress, which may have written a fashion item of slot 9 to these bytes. Here a
  // missing weapon writes zeros, whereas dress would leave the source's bytes in place.
  FashionPreview[25] = weapon ? weapon->ExtraByte : 0;
  FashionPreview[26] = weapon ? weapon->Colour : 0;
}

// Paints layers 0 to 9 in ascending order onto a cleared image, so later layers cover earlier
// ones. The tick is read once so that all layers are looked up for the same moment.
void TfrmWearItemUser::DrawPreview(const Appearance& look, TKwImage& image) const {
  image.Clear(0);
  const TCharFeature feature = AsFeature(look);
  const int32_t tick = GameTick;
  auto lib = [&](int32_t layer) { return GetArrImageLib(layer, tick, feature); };
  // Shifts the picture's own offset by a fixed amount into the preview. Dye 0 draws it in its own
  // colours, any other value tints it; a missing or empty picture is skipped.
  auto put = [&](const TKwImage* pic, int32_t dye) {
    if (!pic || pic->IsEmpty()) return;
    const int x = pic->Px + 28, y = pic->Py + 36;
    const TItemDyeColor c = GetItemDyeColor(dye);
    if (dye == 0) image.DrawImage(pic, x, y, true);
    else image.DrawImageTinted(pic, x, y, uint16_t(c.Color), c.Brightness);
  };
  for (int32_t layer = 0; layer <= 9; ++layer) {
    const std::shared_ptr<TKwImageLib> l = lib(layer);
    if (!l) continue;
    const int32_t dye = look[size_t(8 + 2 * layer)];
    // Layer 1 is put together from up to six frames, as far as the library reaches: with 58 frames
    // only 56 and 57 are drawn.
    if (layer == 1) {
      for (int32_t frame = 56; frame <= 61; ++frame)
        if (frame < l->Count()) put(l->Images(frame), dye);
      continue;
    }
    // One frame stands for the whole layer: 57 if the library has it, otherwise the first. With 40
    // frames that is frame 0; with none, the next test skips the layer.
    const int32_t frame = l->Count() > 57 ? 57 : 0;
    if (frame >= l->Count()) continue;
    // A skin dye on layer 0 is no item tint, so the body is drawn undyed here and toned after the
    // loop.
    put(l->Images(frame), layer == 0 && IsSkinDye(dye) ? 0 : dye);
  }
  // Byte 8 is the dye of layer 0. The tone is applied to the finished image, after all layers are
  // drawn, and the colour table has to be ready before that.
  if (IsSkinDye(look[8])) {
    EnsureSkinColorTable();
    ApplySkinTone(image, SkinTonePercent(look[3]));
  }
}

// Chooses between CharList and the saved information in the same order as RebuildPreviewFeatures,
// so names and figures belong to the same source. If neither is there, the names are blank and the
// images stay as they are.
void TfrmWearItemUser::DrawViewed() {
  if (!Created()) return;
  KwLabeluserName->SetCaption("");
  KwLabelGuildName->SetCaption("");
  const TCharClass* viewed = CharList ? CharList->GetChar(ViewedCharId) : nullptr;
  Appearance f{};
  if (viewed) {
    KwLabeluserName->SetCaption(viewed->Name);
    KwLabelGuildName->SetCaption(viewed->Guild);
    f = AsAppearance(viewed->Feature);
  } else if (HasInfo) {
    KwLabeluserName->SetCaption(UserName);
    KwLabelGuildName->SetCaption(GuildName);
    f = SavedAppearance;
  } else {
    KwForm->Changed();
    return;
  }
  if (UserWearItemClass) {
    const TAttribValues& s = UserWearItemClass->Stats;
    const TItemLifeValues& v = s.LifeValues;
    auto h = [](int32_t x) { return FormatHundredths(x); };
    auto n = [](int32_t x) { return std::to_string(x); };
    // The first cast makes the whole sum 64 bits wide, since five large values can exceed 32 bits.
    // Five times 1,000,000,000 gives 5,000,000,000, which is clamped to 2,147,483,647 below before
    // it is formatted.
    const int64_t total = int64_t(s.InPowerMax) + s.OutPowerMax + s.MagicMax + s.LifeMax + s.Age;
    // The position in this table is the label number, so inserting or moving a line shifts values
    // to the wrong labels. Entry 0 is a filler, as in kStatPlace.
    const std::string texts[25] = {"",
                                   h(s.Age),
                                   h(s.Revival),
                                   n(v.AttackSpeed),
                                   n(v.Recovery),
                                   n(v.Accuracy),
                                   n(v.Avoid),
                                   h(s.Adaptive),
                                   n(v.KeepPosture),
                                   n(v.DamageBody),
                                   n(v.ArmorBody),
                                   n(v.DamageHead),
                                   n(v.ArmorHead),
                                   n(v.DamageArm),
                                   n(v.ArmorArm),
                                   n(v.DamageLeg),
                                   n(v.ArmorLeg),
                                   h(s.InPowerMax),
                                   h(s.Virtue),
                                   h(s.OutPowerMax),
                                   h(s.EnergyMax),
                                   h(s.MagicMax),
                                   h(int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX))),
                                   h(s.LifeMax),
                                   h(s.Talent)};
    for (int i = 1; i <= 24; ++i) StatLabels[size_t(i)]->SetCaption(texts[i]);
  }
  // Byte 3 sets the skin tone and follows the current source. Bytes 7 and 8, look and dye of layer
  // 0, are filled in together and only where byte 7 is 0, so a dye is not paired with a foreign
  // look.
  for (Appearance* look : {&WearPreview, &FashionPreview}) {
    (*look)[3] = f[3];
    if ((*look)[7] == 0) {
      (*look)[7] = f[7];
      (*look)[8] = f[8];
    }
  }
  DrawPreview(WearPreview, *WearImage);
  DrawPreview(FashionPreview, *FashionImage);
  LbChar->SetImage(WearImage.get());
  LbCharFD->SetImage(FashionImage.get());
  KwForm->Changed();
}

namespace {
// A static inside a function is built on first use, so it does not depend on the start-up order of
// other globals.
std::unique_ptr<TfrmWearItemUser>& Holder() {
  static std::unique_ptr<TfrmWearItemUser> holder;
  return holder;
}
}  // namespace

// A second call does nothing. The global pointer is set before FormCreate so that code reached
// from there can already use it.
void CreateFrmWearItemUser() {
  if (Holder()) return;
  Holder() = std::make_unique<TfrmWearItemUser>();
  frmWearItemUser = Holder().get();
  frmWearItemUser->FormCreate();
}

// Destroying the window runs FormDestroy, which removes the hooks; afterwards
// CreateFrmWearItemUser can build a new one.
void DestroyFrmWearItemUser() {
  Holder().reset();
  frmWearItemUser = nullptr;
}
