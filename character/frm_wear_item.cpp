/*
 * Shows the player's worn items on two pages, a preview of the character, the bag as a scrolling
 * grid, and some status lines and buttons, and turns clicks and drags on them into messages to the
 * server. A drag, double click or extend request is sent and moves no item here; the labels change
 * when the item stores report a change through the callbacks that FillWearItemEntries puts into
 * CharacterEntries. Labels hold no records: their Tag is a slot number, and the handlers use it to
 * read a fresh copy from the store. FormCreate makes the controls, then their pictures, then the
 * handlers, and draws last because drawing needs the first two.
 */
#include "character/frm_wear_item.h"

#include <algorithm>
#include <cstdio>

#include "character/character_entries.h"
#include "character/frm_attrib.h"
#include "character/frm_bottom.h"
#include "character/frm_char_attrib.h"
#include "character/item_list.h"
#include "character/item_presentation.h"
#include "character/key_table.h"
#include "character/wear_pictures.h"
#include "character/window_codes.h"
#include "engine/client_state.h"
#include "engine/drag_item.h"
#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_button.h"
#include "engine/kw_color.h"
#include "engine/kw_form.h"
#include "engine/kw_form_host.h"
#include "engine/kw_label.h"
#include "engine/kw_panel.h"
#include "engine/string_db.h"
#include "engine/text_functions.h"
#include "net/frm_log_on.h"
#include "platform/codepage.h"
#include "platform/form_layout.h"
#include "shell/click_state.h"
#include "shell/dialogs/confirm_dialog.h"
#include "shell/dialogs/dialog_entries.h"
#include "shell/game_hint.h"
#include "shell/person_bat.h"
#include "shell/window_registry.h"
#include "world/char_list.h"
#include "world/world_random.h"
#include "world/zim_class.h"

// Set before FormCreate runs and null again after DestroyFrmWearItem, so code that reaches the
// window through it has to check for null.
TFrmWearItem* FrmWearItem = nullptr;

using platform::CpText;

// Eight places shared by both pages, read as x, y, the page 1 wear slot, the page 2 wear slot and
// the page 2 look slot, with -1 for none. The first row puts wear slot 7 at (64, 22) on page 1 and
// wear slot 14 there on page 2. Each row names either a page 2 wear slot or a page 2 look slot,
// not both. Slots 0 and 5 have no place.
const std::array<TWearPlace, 8> kWearPlaces = {{
    {64, 22, 7, 14, -1},
    {100, 22, 8, -1, 8},
    {136, 22, 1, 12, -1},
    {64, 57, 2, 10, -1},
    {100, 57, 6, -1, 6},
    {136, 57, 9, -1, 9},
    {64, 92, 4, 13, -1},
    {100, 92, 3, 11, -1},
}};

namespace {

// The largest int32, stored in HoverCaptionUntil while a hover caption stands; ClearHoverCaption
// puts 0 there instead.
constexpr int32_t kStandingCaption = 2147483647;
constexpr const char* kItemFolder = ".\\UI\\item\\";

std::string UiItemFile(const char* name) { return std::string(kItemFolder) + name; }

uint16_t White() { return MakeRGB555(31, 31, 31); }
// The constant holds red in its low byte, so 0x00FFFF is full red plus full green. MakeRGB555 in
// the neighbouring helpers takes channels of 0 to 31 instead.
uint16_t Yellow() { return ColorToKwColor(0x00FFFF); }
uint16_t NoticeColour() { return MakeRGB555(22, 22, 0); }

void AddChat(const std::string& text) {
  if (FrmBottom) FrmBottom->AddChat(text, NoticeColour(), 0);
}

void HideGameHint() {
  if (GameHint) GameHint->Clear();
}

// A slot counts as filled by its ViewName. UseHaveItem and BagCaption look at Name, so the two
// tests are not interchangeable.
bool Filled(const TItemRecord& r) { return r.ViewName.Length != 0; }

// Returns a copy that starts zero-filled. A missing list therefore reads like an empty slot, and
// callers can test the name lengths without checking the store first.
TItemRecord Record(TcItemListClass* list, int32_t slot) {
  TItemRecord r = ZeroFilled<TItemRecord>();
  if (list) list->GetItem(slot, r);
  return r;
}

// WearItemClass owns two lists: WearList for the wear labels and FashionList for the look labels.
// Both are indexed by the plain slot number.
TItemRecord WearRecord(int32_t slot) { return Record(WearItemClass ? &WearItemClass->WearList : nullptr, slot); }
TItemRecord LookRecord(int32_t slot) { return Record(WearItemClass ? &WearItemClass->FashionList : nullptr, slot); }

// The archive's empty-slot pictures of wear slots 1 .. 9 (0 and 5 none).
const char* const kWearSlotArchive[10] = {
    nullptr,
    "角色物品_护腕底框.bmp",
    "角色物品_内衣底框.bmp",
    "角色物品_鞋子底框.bmp",
    "角色物品_裤子底框.bmp",
    nullptr,
    "角色物品_上衣底框.bmp",
    "角色物品_头发底框.bmp",
    "角色物品_帽子底框.bmp",
    "角色物品_武器底框.bmp",
};

// Without an archive the image keeps what it had, which is why the callers size it or fill it
// beforehand.
void LoadArchive(const char* utf8Name, TKwImage& image) {
  if (BmpPgk) BmpPgk->LoadImageUtf8(utf8Name, image);
}

// Answers false when there is no connection object. SendData takes the length first, the reverse
// of the order here.
bool SendMessageBytes(const uint8_t* data, int32_t n) { return FrmLogOn && FrmLogOn->SendData(n, data); }

// Numbers cut out of captions bring blanks along, such as " 0" after a colon, so they are trimmed
// before the conversion.
int32_t TrimmedNumber(const std::string& text) { return SafeStrToInt(TrimBlanks(text)); }

// The up, down and mouse-over pictures of a button from the loose files
// stem + "up.bmp" and so on; the up picture serves when disabled too.
void LoadStatePictures(TKwButton* b, const char* stem) {
  TKwImage up = NewUiImage(UiItemFile((std::string(stem) + "up.bmp").c_str()));
  TKwImage down = NewUiImage(UiItemFile((std::string(stem) + "down.bmp").c_str()));
  TKwImage mouse = NewUiImage(UiItemFile((std::string(stem) + "mouse.bmp").c_str()));
  b->AssignUpImage(&up);
  b->AssignDownImage(&down);
  b->AssignMouseImage(&mouse);
  b->AssignNotEnabledImage(&up);
}

// Adds the form's position to the control's place inside the form, giving coordinates comparable
// with other forms. A control at x 12 in a form at x 620 gives 632. Without a parent form the
// result stays relative.
void OriginOnSurface(const platform::Control* c, int& x, int& y) {
  c->OriginInForm(x, y);
  if (const platform::Form* f = const_cast<platform::Control*>(c)->ParentForm()) {
    x += f->Left();
    y += f->Top();
  }
}

}  // namespace

// ---- Placement helpers ----------------------------------------------------

void PlaceBelowLabel(int& left, int& top, int w, int h, int right, int bottom, int clientW, int clientH) {
  // The box's right edge is lined up with the label's and its top goes 4 below it. With right 700,
  // bottom 560 and a 200 by 100 box on 800 by 600, left is 500 and top 564. As 664 passes 600, top
  // becomes 560 - 100 - 4 = 456.
  left = right - w;
  top = bottom + 4;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (left + w > clientW) left = clientW - w;
  if (top + h > clientH) {
    top = bottom - h - 4;
    if (top < 0) top = 0;
  }
}

void PlaceNearPoint(int& left, int& top, int w, int h, int px, int py, int clientW, int clientH) {
  // The box goes 8 right of and below the point. On 800 by 600 with the point at (790, 590) and a
  // 100 by 50 box, the left of 798 is pulled back to 700, and the top flips above the point to 590
  // - 50 - 8 = 532.
  left = px + 8;
  top = py + 8;
  if (left + w > clientW) left = clientW - w;
  if (top + h > clientH) top = py - h - 8;
  // The zero limits come last, so a box larger than the client area starts at 0 and is cut off at
  // the right or bottom instead of losing its top left corner.
  if (left < 0) left = 0;
  if (top < 0) top = 0;
}

// ---- Creation -------------------------------------------------------------

TFrmWearItem::TFrmWearItem() = default;

// FormDestroy comes first, so the form is unregistered while its controls still exist.
TFrmWearItem::~TFrmWearItem() {
  FormDestroy();
  DestroyComponents();
}

// Only creates and places the controls and sets their plain properties. Pictures come from
// BuildSkin and handlers from WireHandlers. Between lay.In(panel) and lay.In(nullptr) the
// coordinates are relative to that panel.
void TFrmWearItem::CreateControls() {
  platform::Layout lay(*this, "FrmWearItem", 620, 0, kWidth, kHeight);
  KwForm = lay.Add<TKwForm>("KwForm");
  KwILImg = lay.Add<TKwILabel>("KwILImg", 0, 0, 180, 483);
  LbAge = lay.Add<TKwLabel>("LbAge", 49, 7, 32, 12);
  LbVirtue = lay.Add<TKwLabel>("LbVirtue", 130, 7, 32, 12);
  KwPanel2 = lay.Add<TKwPanel>("KwPanel2", 0, 0, 169, 129);
  lay.In(KwPanel2);
  LbChar = lay.Add<TKwILabel>("LbChar", 6, 25, 64, 99);
  // All slot labels start at (0, 0); SetWearItemPage moves those named in kWearPlaces. The Tag is
  // the slot number the handlers work with, and for these labels it never changes afterwards.
  for (int32_t k = 0; k < kWearSlots; ++k) {
    WearLabels[size_t(k)] = lay.Add<TKwILabel>("KwILabel" + std::to_string(k), 0, 0, 36, 36);
    WearLabels[size_t(k)]->Tag = k;
  }
  for (int32_t k = 0; k < kLookSlots; ++k) {
    LookLabels[size_t(k)] = lay.Add<TKwILabel>("KwILabelFD" + std::to_string(k), 0, 0, 36, 36);
    LookLabels[size_t(k)]->Tag = k;
  }
  KwButton_MODE = lay.Add<TKwButton>("KwButton_MODE", 136, 92, 18, 36);
  KwButton_FDwin = lay.Add<TKwButton>("KwButton_FDwin", 154, 92, 18, 36);
  lay.In(nullptr);
  LbWindowName = lay.Add<TKwLabel>("LbWindowName", 46, 131, 120, 16);
  LbEvent = lay.Add<TKwLabel>("LbEvent", 15, 131, 90, 16);
  Panel_item = lay.Add<TKwPanel>("Panel_item", 12, 144, 160, 202);
  lay.In(Panel_item);
  // Five columns of 32 pixel cells: label 7 is column 2 of row 1, at (64, 32). The row buttons at
  // y 192 leave room for six rows.
  for (int32_t i = 0; i < kBagLabels; ++i) {
    ItemLabels[size_t(i)] =
        lay.Add<TKwILabel>("KwILabelItem" + std::to_string(i + 1), 32 * (i % 5), 32 * (i / 5), 32, 32);
    // A first value only: DrawHaveItemSlot replaces the Tag with the bag slot the label currently
    // shows.
    ItemLabels[size_t(i)]->Tag = i;
  }
  BtnPageUp = lay.Add<TKwButton>("KwButtonItemUp", 0, 192, 80, 10);
  BtnPageDown = lay.Add<TKwButton>("KwButtonItemDown", 80, 192, 80, 10);
  // The display-mode menu lies over the lower inventory rows.
  MenuTitle = lay.Add<TKwLabel>("KwLabelDisplayMode", 4, 136, 150, 16);
  KwButtonDisplayWindow = lay.Add<TKwButton>("KwButtonDisplayWindow", 4, 154, 68, 17);
  KwButtonDisplayScale = lay.Add<TKwButton>("KwButtonDisplayScale", 80, 154, 68, 17);
  KwButtonDisplayFull = lay.Add<TKwButton>("KwButtonDisplayFull", 4, 174, 68, 17);
  KwButtonDisplayMinimize = lay.Add<TKwButton>("KwButtonDisplayMinimize", 80, 174, 68, 17);
  lay.In(nullptr);
  KwButtonDisplayMode = lay.Add<TKwButton>("KwButtonDisplayMode", 10, 349, 23, 21);
  KwILabel_money = lay.Add<TKwILabel>("KwILabel_money", 33, 347, 120, 23);
  KwILabel_money2 = lay.Add<TKwLabel>("KwILabel_money2", 42, 355, 149, 16);
  KwButton1 = lay.Add<TKwButton>("KwButton1", 153, 349, 23, 21);
  // Lies on the same spot as KwButton1 and shares its click handler. Showing it is how the window
  // marks the F-key lock as on.
  KwButton2 = lay.Add<TKwButton>("KwButton2", 153, 349, 22, 21);
  KwILabeltime1 = lay.Add<TKwLabel>("KwILabeltime1", 23, 386, 168, 19);
  KwILabeltime2 = lay.Add<TKwLabel>("KwILabeltime2", 23, 403, 168, 19);
  KwILabeltime3 = lay.Add<TKwLabel>("KwILabeltime3", 23, 421, 168, 19);
  KwButtonDrugCancel = lay.Add<TKwButton>("KwButtonDrugCancel", 23 + 121, 421 - 3, 17, 17);
  KwButtonssamzi = lay.Add<TKwButton>("KwButtonssamzi", 20, 438, 68, 17);
  KwButtonsetting = lay.Add<TKwButton>("KwButtonsetting", 92, 438, 68, 17);
  lay.Done();

  // Runs after the whole layout is built, because a control added later would miss its KDXForm.
  for (platform::Component* c : ComponentList()) {
    if (auto* b = dynamic_cast<TKwButton*>(c)) b->SetKDXForm(KwForm);
    else if (auto* p = dynamic_cast<TKwPanel*>(c)) p->KDXForm = KwForm;
    else if (auto* i = dynamic_cast<TKwILabel*>(c)) i->SetKDXForm(KwForm);
    else if (auto* t = dynamic_cast<TKwLabel*>(c)) t->SetKDXForm(KwForm);
  }
  KwForm->Color = 0;
  KwPanel2->Color = 0x203030;  // RGB(48, 32, 32)
  LbAge->alignment = platform::Alignment::Center;
  LbVirtue->alignment = platform::Alignment::Center;
  LbWindowName->alignment = platform::Alignment::Right;
  LbWindowName->SetFontColor(White());
  KwILabel_money2->SetCaption(CpText("원보(캐쉬) : 0"));
  KwILabel_money2->OpaqueBack = false;
  for (TKwLabel* l : {KwILabeltime1, KwILabeltime2, KwILabeltime3}) l->SetFontColor(Yellow());
  // The layout of this text matters: UpdateGuildExpBonus reads the percentage and the minutes back
  // out of the caption. Changing the words or spacing here means changing the parser too.
  KwILabeltime1->SetCaption(CpText("경험치배율 0%  : 0분"));
  KwILabeltime2->SetCaption(CpText("자동은 0  : 0분"));
  // An empty caption stands for nothing to cancel. UpdateDrugCancelButton and
  // KwButtonDrugCancelClick both test it.
  KwILabeltime3->SetCaption("");
  KwButtonDrugCancel->FontColor = 255;
  KwButtonDrugCancel->FontSelColor = 65535;
  KwButtonDrugCancel->TextOffsetY = 1;
  KwButton2->SetVisible(false);
  BtnPageUp->FontColor = MakeRGB555(31, 26, 12);
  BtnPageUp->FontSelColor = MakeRGB555(31, 31, 20);
  BtnPageDown->FontColor = BtnPageUp->FontColor;
  BtnPageDown->FontSelColor = BtnPageUp->FontSelColor;
  // Empty bag cells and the preview's clear pixels show the background.
  for (TKwILabel* l : ItemLabels) {
    // Bag labels start without a hint, and DrawHaveItemSlot gives one to locked slots.
    l->Hint.clear();
    l->Transparent = true;
  }
  LbChar->Transparent = true;
}

// Gives the menu its colours and pictures and leaves it closed. Its controls must already exist,
// and its captions are set each time the menu opens.
void TFrmWearItem::CreateDisplayModeMenu() {
  MenuTitle->OpaqueBack = true;
  MenuTitle->SetBackColor(ColorToKwColor(0x040608));  // RGB(8, 6, 4)
  MenuTitle->SetFontColor(Yellow());
  MenuTitle->SetCaption(CpText("화면모드(Alt+Enter)"));
  for (TKwButton* b : {KwButtonDisplayWindow, KwButtonDisplayScale, KwButtonDisplayFull, KwButtonDisplayMinimize}) {
    b->alignment = platform::Alignment::Center;
    b->FontColor = MakeRGB555(31, 31, 31);
    b->FontSelColor = MakeRGB555(31, 31, 31);
    b->TextOffsetY = 1;
    LoadStatePictures(b, "display_mode_option68_");
    // Bounds are set again after the pictures are assigned, so the button keeps its 68 by 17 size
    // whatever the size of the files.
    b->SetBounds(b->Left(), b->Top(), 68, 17);
  }
  LoadStatePictures(KwButtonDisplayMode, "display_mode_icon_");
  KwButtonDisplayMode->SetBounds(10, 349, 23, 21);
  // Hides the five controls and brings MenuOpen in line with that.
  SetDisplayModeMenuVisible(false);
}

void TFrmWearItem::BuildSkin() {
  // The drug-cancel button wears the common close button's pictures.
  LoadButtonPictures(KwButtonDrugCancel, "通用X关闭按钮_弹起.bmp", "通用X关闭按钮_按下.bmp", "通用X关闭按钮_鼠标.bmp",
                     "通用X关闭按钮_禁止.bmp");
  // Repeats the layout's place and size after the pictures went on, so that the skin does not
  // decide the button's size.
  KwButtonDrugCancel->SetBounds(23 + 121, 421 - 3, 17, 17);
  Background = TKwImage(kWidth, kHeight);
  LoadUiImage(Background, UiItemFile("wear_back.bmp"));
  EquipFrame = TKwImage(32, 32);
  LoadArchive("角色物品_装备底框.bmp", EquipFrame);
  // Every entry begins as a copy of the empty frame. Slots that get no picture of their own below,
  // such as 0, 5 and those from 15 up, still have something to show. EquipFrame must be loaded
  // before this copy.
  WearPictures.assign(30, TKwImage());
  for (TKwImage& p : WearPictures) EquipFrame.CopyTo(p);
  LookBase = TKwImage(32, 32);
  LoadArchive("物品底框.bmp", LookBase);
  // Look slots start from LookBase in the same way; 6, 8 and 9 get captioned pictures further
  // down.
  LookPictures.assign(kLookSlots, TKwImage());
  for (TKwImage& p : LookPictures) LookBase.CopyTo(p);
  // Replaces the plain frame for slots 1 to 9 where the table has a name; slot 5 keeps the frame.
  for (int32_t k = 1; k <= 9; ++k)
    if (kWearSlotArchive[k]) LoadArchive(kWearSlotArchive[k], WearPictures[size_t(k)]);
  RingFile = NewUiImage(UiItemFile("wear_slot_10_ring.bmp"));
  TitleFile = NewUiImage(UiItemFile("wear_slot_11_title.bmp"));
  // Both merges take EquipFrame as the base to compare the loose file with, so they need it
  // loaded.
  MergeDifferingPixels(EquipFrame, RingFile, WearPictures[10]);
  MarkStrongEdges(EquipFrame, WearPictures[10]);
  MergeDifferingPixels(EquipFrame, TitleFile, WearPictures[11]);
  // Without the icon store, or when an icon is missing, slots 12 to 14 simply keep the plain
  // frame.
  if (ZimClass) {
    if (const TKwImage* icon = ZimClass->GetItemImage(60)) GreyIconLight(WearPictures[12], *icon);
    if (const TKwImage* icon = ZimClass->GetItemImage(467)) GreyIconLight(WearPictures[13], *icon);
    if (const TKwImage* icon = ZimClass->GetItemImage(584)) GreyIconDark(WearPictures[14], *icon);
  }
  // Takes the wear pictures of slots 6, 8 and 9 as its source, so it has to follow the archive
  // loading above.
  for (int32_t k : {6, 8, 9}) CopyWithLookCaption(WearPictures[size_t(k)], LookPictures[size_t(k)]);
  // PageTabs holds page 1 lit at 0, page 1 unlit at 1, page 2 lit at 2 and page 2 unlit at 3.
  // These two are the pair for page 1; SetWearItemPage loads whichever pair it needs.
  PageTabs[0] = NewUiImage(UiItemFile("wear_page_1_on.bmp"));
  PageTabs[3] = NewUiImage(UiItemFile("wear_page_2_off.bmp"));
  MoneyFrame = TKwImage(120, 23);
  LoadArchive("角色物品_元宝数量底框.bmp", MoneyFrame);
  KwILabel_money->SetImage(&MoneyFrame);
  LockedSlot = NewUiImage(UiItemFile("item_slot_locked.bmp"));
}

void TFrmWearItem::WireHandlers() {
  using platform::Control;
  using platform::DragObject;
  using platform::MouseButton;
  using platform::ShiftState;
  // The cast is unchecked. It holds because the handlers that use it are set on TKwILabel controls
  // only.
  auto wear = [this](Control* c) { return static_cast<TKwILabel*>(c); };
  for (TKwILabel* l : WearLabels) {
    l->OnMouseMove = [this, wear](Control* c, ShiftState, int x, int y) { KwILabel0MouseMove(wear(c), x, y); };
    l->OnMouseDown = [this, wear](Control* c, MouseButton b, ShiftState, int, int) {
      KwILabel0MouseDown(wear(c), b);
    };
    l->OnMouseUp = [this](Control*, MouseButton, ShiftState, int, int) { KwILabel0MouseUp(); };
    l->OnClick = [this, wear](Control* c) { KwILabel0Click(wear(c)); };
    l->OnDblClick = [this, wear](Control* c) { KwILabel0DblClick(wear(c)); };
    l->OnStartDrag = [this, wear](Control* c, DragObject*& d) { KwILabel0StartDrag(wear(c), d); };
    l->OnDragOver = [this](Control*, DragObject* s, int, int, platform::DragState, bool& accept) {
      accept = KwILabel0DragOver(s);
    };
    l->OnDragDrop = [this, wear](Control* c, DragObject*, int, int) { KwILabel0DragDrop(wear(c)); };
    l->OnMouseLeave = [this](Control*) { KwILabel8MouseLeave(); };
  }
  // Look labels share mouse-up, drag-over, drag start and drop with the wear labels. Their
  // mouse-down only arms a drag, so a right click opens no item help, and hovering shows the game
  // hint instead of the caption line.
  for (TKwILabel* l : LookLabels) {
    l->OnMouseMove = [this, wear](Control* c, ShiftState, int x, int y) { KwILabelFD0MouseMove(wear(c), x, y); };
    l->OnMouseDown = [this, wear](Control* c, MouseButton b, ShiftState, int, int) {
      if (b == MouseButton::Left) PressedLabel = wear(c);
    };
    l->OnMouseUp = [this](Control*, MouseButton, ShiftState, int, int) { KwILabel0MouseUp(); };
    l->OnDblClick = [this, wear](Control* c) { KwILabelFD0DblClick(wear(c)); };
    l->OnStartDrag = [this, wear](Control* c, DragObject*& d) { KwILabel0StartDrag(wear(c), d); };
    l->OnDragOver = [this](Control*, DragObject* s, int, int, platform::DragState, bool& accept) {
      accept = KwILabel0DragOver(s);
    };
    l->OnDragDrop = [this, wear](Control* c, DragObject*, int, int) { KwILabel0DragDrop(wear(c)); };
  }
  for (TKwILabel* l : ItemLabels) {
    l->OnDblClick = [this, wear](Control* c) { KwILabelItem1DblClick(wear(c)); };
    l->OnClick = [this, wear](Control* c) { KwILabelItem1Click(wear(c)); };
    l->OnMouseDown = [this, wear](Control* c, MouseButton b, ShiftState, int x, int y) {
      KwILabelItem1MouseDown(wear(c), b, x, y);
    };
    l->OnMouseUp = [this](Control*, MouseButton, ShiftState, int, int) { KwILabelItem1MouseUp(); };
    l->OnMouseEnter = [this, wear](Control* c) { KwILabelItem1MouseEnter(wear(c)); };
    l->OnMouseLeave = [this, wear](Control* c) { KwILabelItem1MouseLeave(wear(c)); };
    l->OnMouseMove = [this, wear](Control* c, ShiftState, int x, int y) { KwILabelItem1MouseMove(wear(c), x, y); };
    // Dropping on bag labels and dragging from them is left to FrmAttrib. Its pointer is tested
    // when the event comes, not here, so the order in which the two windows are created does not
    // matter.
    l->OnDragOver = [](Control*, DragObject* s, int, int, platform::DragState, bool& accept) {
      accept = TFrmAttrib::KwILabel0DragOver(s);
    };
    l->OnDragDrop = [](Control* c, DragObject* s, int, int) {
      if (FrmAttrib) FrmAttrib->ItemLabelDragDrop(c, s);
    };
    l->OnStartDrag = [](Control* c, DragObject*& d) {
      if (FrmAttrib) FrmAttrib->ItemLabelStartDrag(c, d);
    };
  }
  KwButton_MODE->OnClick = [this](Control*) { SetWearItemPage(1); };
  KwButton_FDwin->OnClick = [this](Control*) { SetWearItemPage(2); };
  KwButton_MODE->OnMouseMove = [](Control*, ShiftState, int, int) { HideGameHint(); };
  KwButton_FDwin->OnMouseMove = KwButton_MODE->OnMouseMove;
  BtnPageUp->OnClick = [this](Control*) {
    // Going past either end needs no check here, because SetHaveItemPage limits the value.
    if (Panel_item->Visible()) SetHaveItemPage(FirstSlot - kRowSlots);
  };
  BtnPageDown->OnClick = [this](Control*) {
    if (Panel_item->Visible()) SetHaveItemPage(FirstSlot + kRowSlots);
  };
  // The row buttons name what they do in the game hint.
  BtnPageUp->OnMouseMove = [](Control* c, ShiftState, int, int) {
    if (GameHint) GameHint->SetHint(c, CpText("아이템 한줄 위"));
  };
  BtnPageDown->OnMouseMove = [](Control* c, ShiftState, int, int) {
    if (GameHint) GameHint->SetHint(c, CpText("아이템 한줄 아래"));
  };
  KwILImg->OnMouseDown = [this](Control*, MouseButton b, ShiftState, int x, int y) { KwILImgMouseDown(b, x, y); };
  KwILImg->OnMouseMove = [this](Control*, ShiftState, int, int) { KwILImgMouseMove(); };
  LbChar->OnMouseDown = [this](Control*, MouseButton b, ShiftState, int, int) { LbCharMouseDown(b); };
  // These areas have no hint of their own; moving onto them removes the one left by a neighbouring
  // label.
  for (Control* c : {static_cast<Control*>(LbChar), static_cast<Control*>(Panel_item), static_cast<Control*>(KwPanel2)})
    c->OnMouseMove = [](Control*, ShiftState, int, int) { HideGameHint(); };
  KwILabeltime1->OnClick = [this](Control*) { KwILabeltime1Click(); };
  KwILabeltime2->OnClick = [this](Control*) { KwILabeltime2Click(); };
  KwILabeltime1->OnMouseLeave = [](Control*) { HideGameHint(); };
  KwILabeltime2->OnMouseLeave = KwILabeltime1->OnMouseLeave;
  KwButtonDrugCancel->OnClick = [this](Control*) { KwButtonDrugCancelClick(); };
  KwButtonssamzi->OnClick = [this](Control*) { KwButtonssamziClick(); };
  KwButtonsetting->OnClick = [this](Control*) { KwButtonsettingClick(); };
  KwButton1->OnClick = [this](Control*) { KwButton1Click(); };
  // A copy of the handler just set on KwButton1, so that assignment must come first. Whichever of
  // the two buttons is on top toggles the lock.
  KwButton2->OnClick = KwButton1->OnClick;
  KwButtonDisplayMode->OnClick = [this](Control*) { KwButtonDisplayModeClick(); };
  KwButtonDisplayWindow->OnClick = [this](Control*) { DisplayModeClick(0); };
  KwButtonDisplayScale->OnClick = [this](Control*) { DisplayModeClick(1); };
  KwButtonDisplayFull->OnClick = [this](Control*) { DisplayModeClick(2); };
  KwButtonDisplayMinimize->OnClick = [this](Control*) { KwButtonDisplayMinimizeClick(); };
  OnMouseWheel = [this](Control*, ShiftState, int delta, int, int, bool& handled) {
    WMMouseWheel(delta);
    // Marked as handled even when the page could not scroll, so the wheel goes no further than
    // this window.
    handled = true;
  };
  OnShow = [this](Control*) { FormShow(); };
  OnHide = [this](Control*) { FormHide(); };
}

// BeginCreate lets the body run or turns the call away. After that the order counts: the slots are
// drawn with BuildSkin's pictures on CreateControls' labels, and the window stays hidden until the
// end.
void TFrmWearItem::FormCreate() {
  if (!BeginCreate()) return;
  CreateControls();
  Register();
  SetBounds(620, 0, kWidth, kHeight);
  PressedLabel = nullptr;
  FirstSlot = 0;
  ExtendOpen = 0;
  // Set one full waiting time into the past, so the first extend question can open at once.
  LastExtendConfirmTick = GameTick - kExtendConfirmTicks;
  ExpBonusText.clear();
  Preview = TKwImage(kWearPreviewSize, kWearPreviewSize);
  BuildSkin();
  LoadStatePictures(BtnPageUp, "item_page_up_");
  LoadStatePictures(BtnPageDown, "item_page_down_");
  BtnPageUp->SetBounds(0, 192, 80, 10);
  BtnPageDown->SetBounds(80, 192, 80, 10);
  // The layout puts these buttons close to or over other controls, so they are raised after all of
  // those exist.
  KwButtonDrugCancel->BringToFront();
  BtnPageUp->BringToFront();
  BtnPageDown->BringToFront();
  CreateDisplayModeMenu();
  WireHandlers();
  // Every equipment slot starts empty, showing its own picture.
  for (int32_t k = 0; k < kWearSlots; ++k) ShowEmptySlot(WearLabels[size_t(k)], WearPictures[size_t(k)]);
  for (int32_t k = 0; k < kLookSlots; ++k) ShowEmptySlot(LookLabels[size_t(k)], LookPicture(k));
  // Places the slot labels, which until now all lie at (0, 0), and hides those of the other page.
  SetWearItemPage(1);
  LbWindowName->SetLeft(ClientWidth() - 134);
  UpdateDrugCancelButton();
  SetVisible(false);
  RefreshHaveItemPage();
}

// Leaves the controls alone; the destructor removes them afterwards. When BeginDestroy refuses,
// nothing is done, so the destructor may call this without knowing whether it already ran.
void TFrmWearItem::FormDestroy() {
  if (!BeginDestroy()) return;
  Unregister();
  WearPictures.clear();
  LookPictures.clear();
}

void TFrmWearItem::FormShow() {
  // The frame's docking step keeps the place and narrows the play area.
  SetBounds(800 - Width(), 0, Width(), Height());
  // Must come before the preview, which draws the WearFeature filled here. The bag is redrawn as
  // well, since the window may have been hidden while things changed.
  UpdateCharFeature();
  DrawCharPreview();
  RefreshHaveItemPage();
}

void TFrmWearItem::FormHide() {}

// ---- Inventory ------------------------------------------------------------

void TFrmWearItem::SetHaveItemPage(int32_t first) {
  // Limits the first slot and then rounds it down to a whole row: with rows of five, 13 becomes 10
  // and a negative value becomes 0.
  first = std::clamp(first, 0, kMaxExtension);
  first = first / kRowSlots * kRowSlots;
  // An unchanged page is not redrawn, so code that needs a redraw without scrolling calls
  // RefreshHaveItemPage directly.
  if (first == FirstSlot) return;
  FirstSlot = first;
  RefreshHaveItemPage();
}

void TFrmWearItem::RefreshHaveItemPage() {
  ++PageRedraws;
  for (int32_t i = 0; i < kBagLabels; ++i) DrawHaveItemSlot(i);
}

// The open slots form one run from 0 to kOpenBagSlots + ExtendOpen - 1; everything after it is
// locked.
bool TFrmWearItem::HaveItemSlotLocked(int32_t slot) const { return slot >= kOpenBagSlots + ExtendOpen; }

void TFrmWearItem::DrawHaveItemSlot(int32_t i) {
  // The argument is the label's place in the grid, not a bag slot. With FirstSlot 10, label 7
  // shows slot 17.
  if (i < 0 || i >= kBagLabels) return;
  TKwILabel* l = ItemLabels[size_t(i)];
  const int32_t slot = FirstSlot + i;
  // The mouse handlers take the bag slot from the Tag, so it must be renewed whenever the page
  // scrolls.
  l->Tag = slot;
  l->FontColor = 0xFFFFFF;
  l->Hint.clear();
  l->SetCaption("");
  bool empty = true;
  if (HaveItemSlotLocked(slot)) {
    // The label is reset before the lock picture goes on, so nothing of an item shown there
    // earlier remains.
    TFrmAttrib::SetItemLabel(l, 0, 0, 0, 0, 0);
    l->SetImage(&LockedSlot);
    l->Hint = CpText("아이템창 확장");
  } else {
    const TItemRecord r = Record(HaveItemClass, slot);
    if (r.ViewName.Length != 0) {
      empty = false;
      TFrmAttrib::SetItemLabel(l, GetItemGradeClass(r), 0, LockOverlayNumber(r.Lock), r.Shape,
                               r.Colour);
      if (ShortcutKeyClass) ShortcutKeyClass->UpdateKeysFor(1, slot);
      if (FKeyClass) FKeyClass->UpdateKeysFor(1, slot);
    } else {
      TFrmAttrib::SetItemLabel(l, 0, 0, 0, 0, 0);
    }
  }
  // A slot drawn empty keeps no key bound to it.
  if (empty) {
    // Drawing thus changes key bindings and not only pixels. A locked slot leaves empty set to
    // true and loses its keys too.
    if (ShortcutKeyClass) ShortcutKeyClass->ClearKeysFor(1, slot);
    if (FKeyClass) FKeyClass->ClearKeysFor(1, slot);
  }
}

// Redraws the whole page, because any label on it may have changed between locked and open.
void TFrmWearItem::SetHaveItemExtendOpen(int32_t n) {
  ExtendOpen = std::clamp(n, 0, kMaxExtension);
  RefreshHaveItemPage();
}

void TFrmWearItem::ShowHaveItemExtendConfirm(platform::Control* label) {
  // A double click on a locked slot arrives as a click and a double click, and both handlers end
  // here. The waiting time keeps the second from opening another dialog.
  if (GameTick < LastExtendConfirmTick + kExtendConfirmTicks) return;
  LastExtendConfirmTick = GameTick;
  TfrmConfirmDialog* d = NewConfirmDialog();
  // The price shown rises by 10 with each slot already opened: 10 when ExtendOpen is 0, 40 when it
  // is 3. It is only text; the request sent later carries no price.
  d->ShowDialog(36, CpText("아이템창 확장"),
                CpText("아이템창 확장을 위해 ") + std::to_string(ExtendOpen * 10 + 10) + CpText("원보가 소모됩니다."));
  // Without a label the dialog stays where ShowDialog put it.
  if (!label) return;
  int x = 0, y = 0;
  OriginOnSurface(label, x, y);
  int left = 0, top = 0;
  // Label coordinates are first turned into surface coordinates, because the dialog is placed on
  // the 800 by 600 surface and not inside this window.
  PlaceBelowLabel(left, top, d->Width(), d->Height(), x + label->Width(), y + label->Height(), 800, 600);
  d->SetBounds(left, top, d->Width(), d->Height());
}

// Reached from the dialog side through DialogEntries. It only sends a click record on the bag
// window; ExtendOpen stays as it is until SetHaveItemExtendOpen is called.
void TFrmWearItem::SendHaveItemExtendRequest() {
  const TClickRecord click = BuildClickRecord(CM_CLICK, kWindowBag, KeyShiftState, 30, 30);
  SendMessageBytes(click.data(), int32_t(click.size()));
}

void TFrmWearItem::UseHaveItem(int32_t slot) {
  // Checking the range first also makes the narrowing of the slot to 16 bits below harmless.
  // Locked and empty slots send nothing.
  if (slot < 0 || slot >= kHaveItemSlots || HaveItemSlotLocked(slot)) return;
  if (Record(HaveItemClass, slot).Name.Length == 0) return;
  // CanSend is asked before the record is built, and a refusal drops the use silently instead of
  // queuing it.
  if (!FrmLogOn || !FrmLogOn->CanSend(CM_DBLCLICK)) return;
  const TClickRecord click = BuildClickRecord(CM_DBLCLICK, kWindowBag, KeyShiftState, 0, uint16_t(slot));
  SendMessageBytes(click.data(), int32_t(click.size()));
}

void TFrmWearItem::WMMouseWheel(int32_t delta) {
  // One wheel event moves one row, however large delta is. A negative delta scrolls to later slots
  // and zero does nothing.
  if (delta < 0) SetHaveItemPage(FirstSlot + kRowSlots);
  else if (delta > 0) SetHaveItemPage(FirstSlot - kRowSlots);
}

// ---- Equipment ------------------------------------------------------------

const TKwImage& TFrmWearItem::LookPicture(int32_t slot) const {
  // Only look slots 6, 8 and 9 have captioned pictures. The size test falls back to the frame when
  // LookPictures is empty, as it is before BuildSkin and after FormDestroy.
  if ((slot == 6 || slot == 8 || slot == 9) && size_t(slot) < LookPictures.size()) return LookPictures[size_t(slot)];
  return EquipFrame;
}

// Here the given picture is only the back behind the item's icon. ShowEmptySlot uses its picture
// for both back and front, since there is no icon to cover it.
void TFrmWearItem::ShowWearItem(TKwILabel* label, const TItemRecord& r, const TKwImage& back) {
  label->SetBackImage(&back);
  TFrmAttrib::SetItemLabel(label, GetItemGradeClass(r), 0, LockOverlayNumber(r.Lock), r.Shape,
                           r.Colour);
}

void TFrmWearItem::ShowEmptySlot(TKwILabel* label, const TKwImage& pic) {
  // Resetting the label first removes the former item's icon and overlays; the empty picture then
  // goes on as both back and image.
  TFrmAttrib::SetItemLabel(label, 0, 0, 0, 0, 0);
  label->SetBackImage(&pic);
  label->SetImage(&pic);
}

void TFrmWearItem::SetWearItemPage(int32_t page) {
  // Any value other than 2 means page 1. The function may be called for the page already shown,
  // and the item change handlers do so to restore visibility and pictures.
  WearPage = page == 2 ? 2 : 1;
  LoadUiImage(Background, UiItemFile(WearPage == 2 ? "wear_back_page2.bmp" : "wear_back.bmp"));
  KwILImg->SetImage(&Background);
  const bool two = WearPage == 2;
  // Loads just the two tab pictures this page needs: indices 0 and 3 for page 1, 1 and 2 for page
  // 2.
  PageTabs[two ? 1 : 0] = NewUiImage(UiItemFile(two ? "wear_page_1_off.bmp" : "wear_page_1_on.bmp"));
  PageTabs[two ? 2 : 3] = NewUiImage(UiItemFile(two ? "wear_page_2_on.bmp" : "wear_page_2_off.bmp"));
  auto tab = [](TKwButton* b, const TKwImage& pic, int x) {
    // All four button states get the same picture, so a tab looks the same when pressed, hovered
    // or disabled; being lit depends on the page alone.
    for (auto assign : {&TKwButton::AssignUpImage, &TKwButton::AssignDownImage, &TKwButton::AssignMouseImage,
                        &TKwButton::AssignNotEnabledImage})
      (b->*assign)(&pic);
    b->SetBounds(x, 92, 18, 36);
    b->SetVisible(true);
  };
  tab(KwButton_MODE, PageTabs[two ? 1 : 0], 136);
  tab(KwButton_FDwin, PageTabs[two ? 2 : 3], 154);
  for (const TWearPlace& p : kWearPlaces) {
    // Labels that share a place get the same bounds on either page, for example wear slots 7 and
    // 14 at (64, 22). Visibility, set below, decides which one is seen.
    WearLabels[size_t(p.Page1Wear)]->SetBounds(p.X, p.Y, 36, 36);
    if (two && p.Page2Wear >= 0) WearLabels[size_t(p.Page2Wear)]->SetBounds(p.X, p.Y, 36, 36);
    if (p.Page2Look >= 0) LookLabels[size_t(p.Page2Look)]->SetBounds(p.X, p.Y, 36, 36);
    if (!two && p.Page2Wear >= 0) WearLabels[size_t(p.Page2Wear)]->SetBounds(p.X, p.Y, 36, 36);
  }
  for (int32_t k = 0; k < kWearSlots; ++k) {
    // Page 1 shows slots 1 to 4 and 6 to 9, page 2 those from 10 up. Slots 0 and 5 are never
    // shown.
    const bool shown = k != 0 && k != 5 && (two ? k >= 10 : k < 10);
    WearLabels[size_t(k)]->SetVisible(shown);
  }
  for (int32_t k = 0; k < kLookSlots; ++k) LookLabels[size_t(k)]->SetVisible(two && (k == 6 || k == 8 || k == 9));
  if (two) {
    for (int32_t k = 10; k < kWearSlots; ++k) {
      TKwILabel* l = WearLabels[size_t(k)];
      // A filled slot keeps its item picture and gets only the plain frame behind it; an empty one
      // is redrawn with its own picture.
      if (Filled(WearRecord(k))) l->SetBackImage(&EquipFrame);
      else ShowEmptySlot(l, WearPictures[size_t(k)]);
    }
    for (int32_t k : {8, 6, 9}) {
      TKwILabel* l = LookLabels[size_t(k)];
      l->SetBackImage(&LookPictures[size_t(k)]);
      // Only an empty look slot has its image replaced; for a filled one that would wipe the
      // item's icon.
      if (!Filled(LookRecord(k))) l->SetImage(&LookPictures[size_t(k)]);
      l->SetCaption("");
      l->alignment = platform::Alignment::Center;
      l->FontColor = 0x8496A0;  // RGB(160, 150, 132)
    }
  } else {
    for (int32_t k : {8, 6, 9}) LookLabels[size_t(k)]->SetCaption("");
  }
}

void TFrmWearItem::UpdateCharFeature() {
  TCharClass* own = CharList ? CharList->GetChar(OwnCharId) : nullptr;
  // Without the player's own character the previous WearFeature stays.
  if (!own) return;
  WearFeature = own->Feature;
  // Starts from the character's own feature and lays the worn and look items from the store over
  // it, so the store must already hold the change when this runs.
  if (WearItemClass) PutWearLayers(WearFeature, *WearItemClass);
}

void TFrmWearItem::DrawCharPreview() {
  TCharClass* own = CharList ? CharList->GetChar(OwnCharId) : nullptr;
  if (!own) return;
  // The sex flag is taken from the character again, because the preview can be drawn without
  // UpdateCharFeature having run just before.
  WearFeature.SexFlag = own->Feature.SexFlag;
  // PreviewRandom takes the place of the world's random numbers when it is set, so a caller can
  // make the drawing repeatable.
  TPreviewRandom random = PreviewRandom ? PreviewRandom : TPreviewRandom([](int32_t n) { return Random(n); });
  DrawWearPreview(Preview, WearFeature, GameTick, random);
  LbChar->SetImage(&Preview);
}

// ---- Store changes --------------------------------------------------------

void TFrmWearItem::OnHaveItemChanged(int32_t index, const TItemRecord& record) {
  // Redraws only when the slot is on the visible page: with FirstSlot 10, index 17 is label 7. The
  // drawing reads HaveItemClass again and not the record passed in, so the store must be changed
  // before this call.
  if (index >= FirstSlot && index <= FirstSlot + kBagLabels - 1) DrawHaveItemSlot(index - FirstSlot);
  // The job window hears only of the first 30 slots, the quest entry of every change.
  if (index < 30) CallEntry(CharacterEntries.JobRefreshOnBagChange, index, record);
  CallEntry(CharacterEntries.QuestBagItemChanged, record);
}

void TFrmWearItem::OnWearItemChanged(int32_t index, const TItemRecord& record) {
  if (index < 0 || index >= kWearSlots) return;
  TKwILabel* l = WearLabels[size_t(index)];
  if (Filled(record)) {
    ShowWearItem(l, record, EquipFrame);
    // This may show a label that belongs to the other page. The SetWearItemPage call below puts
    // visibility right again, so it must stay after this.
    l->SetVisible(true);
  } else {
    ShowEmptySlot(l, WearPictures[size_t(index)]);
  }
  // Reads the stored records again to choose backs and empty pictures, so the store has to agree
  // with the record passed in.
  SetWearItemPage(WearPage);
  UpdateCharFeature();
  DrawCharPreview();
}

void TFrmWearItem::OnFashionItemChanged(int32_t index, const TItemRecord& record) {
  if (index < 0 || index >= kLookSlots) return;
  TKwILabel* l = LookLabels[size_t(index)];
  if (Filled(record)) {
    ShowWearItem(l, record, LookPicture(index));
    // As with the wear labels, the page call that follows hides this label again while page 1 is
    // showing.
    l->SetVisible(true);
  } else {
    ShowEmptySlot(l, LookPicture(index));
  }
  SetWearItemPage(WearPage);
  UpdateCharFeature();
  DrawCharPreview();
}

// The slot number is ignored, since this window has no labels for quest items; the record is just
// passed on.
void TFrmWearItem::OnQuestItemChanged(int32_t, const TItemRecord& record) {
  CallEntry(CharacterEntries.QuestQuestBagItemChanged, record);
}

void TFrmWearItem::SetKeyMark(int32_t slot, const TKwImage* image) {
  // A slot scrolled out of view has no label, so its mark is dropped here.
  const int32_t i = slot - FirstSlot;
  if (i >= 0 && i < kBagLabels) ItemLabels[size_t(i)]->SetCornerImage(image);
}

// ---- Texts ----------------------------------------------------------------

void TFrmWearItem::ShowCashBalance(int32_t n) {
  KwILabel_money2->SetCaption(CpText("원보(캐쉬) : ") + std::to_string(n));
}

void TFrmWearItem::UpdateGuildExpBonus(int32_t oldPercent, int32_t newPercent) {
  // The new percentage is worked in as a difference, so oldPercent must be what is already
  // contained in the caption. Equal values leave both caption and hint text alone.
  if (oldPercent == newPercent) return;
  static const std::string head = CpText("경험치배율 ");
  static const std::string minutes = CpText("분");
  const std::string caption = KwILabeltime1->GetCaption();
  const size_t pct = caption.find('%');
  // The 11 is the length of head in code-page bytes: five Hangul syllables of two bytes each and a
  // blank. Requiring pct to be at least 11 keeps the cut below in range. A caption in another form
  // is left as it is, while the hint text is still updated.
  if (caption.compare(0, head.size(), head) == 0 && pct != std::string::npos && pct >= 11) {
    const int32_t b = TrimmedNumber(caption.substr(11, pct - 11));
    int32_t m = 0;
    const size_t colon = caption.find(':');
    if (colon != std::string::npos) {
      // The minutes stand between the colon and the word for minutes. When that word is missing
      // the rest of the caption is taken, and without a colon they count as 0.
      const size_t end = caption.find(minutes, colon + 1);
      m = TrimmedNumber(caption.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1));
    }
    // With 150 shown, an old bonus of 10 and a new one of 30, the result is 150 + 30 - 10 = 170;
    // it never goes below 0. The text is rebuilt in the layout parsed above, so the next call can
    // read it again.
    KwILabeltime1->SetCaption(head + std::to_string(std::max(0, b + newPercent - oldPercent)) + "%  : " +
                              std::to_string(m) + minutes);
  }
  std::vector<std::string> lines = sdb::SplitLines(ExpBonusText);
  // Guarantees a first line for the basic rate, so inserting the guild line at the second place
  // below is always valid.
  if (lines.empty()) lines.push_back(CpText("기본 : 100%"));
  static const std::string guild = CpText("문파 : ");
  // Searched after the basic line may have been added, because adding to the vector could
  // invalidate the iterator.
  auto found = std::find_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.compare(0, guild.size(), guild) == 0; });
  // A bonus above 0 replaces the guild line or inserts it right after the first line; 0 or less
  // removes it.
  if (newPercent > 0) {
    const std::string line = guild + std::to_string(newPercent) + "%";
    if (found != lines.end()) *found = line;
    else if (lines.empty()) lines.push_back(line);
    else lines.insert(lines.begin() + 1, line);
  } else if (found != lines.end()) {
    lines.erase(found);
  }
  ExpBonusText.clear();
  for (const std::string& l : lines) ExpBonusText += l + "\r\n";
}

void TFrmWearItem::UpdateDrugCancelButton() {
  // The button follows the third status line, so whoever changes that caption has to call this
  // afterwards.
  const bool shown = !KwILabeltime3->GetCaption().empty();
  KwButtonDrugCancel->SetVisible(shown);
  if (shown) KwButtonDrugCancel->BringToFront();
}

void TFrmWearItem::OnHonourGained(int32_t points) {
  const std::string line = CpText("获得荣誉") + std::to_string(points) + CpText("点");
  if (PersonBat) PersonBat->AddBottomRollMsg(line, NoticeColour());
}

void TFrmWearItem::SetAgeCaption(const std::string& text) { LbAge->SetCaption(text); }
void TFrmWearItem::SetVirtueCaption(const std::string& text) { LbVirtue->SetCaption(text); }

// ---- Hover captions -------------------------------------------------------

std::string TFrmWearItem::WearCaption(const TItemRecord& r) {
  // The ViewName is preferred and Name is the fallback; BagCaption does it the other way round.
  std::string text = r.ViewName.Length != 0 ? r.ViewName.Get() : r.Name.Get();
  // Returned before any count is added, because the callers take an empty caption as an empty
  // slot.
  if (text.empty()) return text;
  // The unlimited test comes first, so such a herb shows the word for unlimited and not its count.
  // Otherwise kinds 7 and 8 get a count above 0 appended, such as ":5".
  if (IsUnlimitedHerb(r)) text += CpText(":무제한");
  else if ((r.Kind == 7 || r.Kind == 8) && r.Count > 0) text += ":" + std::to_string(r.Count);
  return text;
}

std::string TFrmWearItem::BagCaption(const TItemRecord& r) {
  if (r.Name.Length == 0) return WearCaption(r);
  if (IsUnlimitedHerb(r)) return r.Name.Get() + CpText(":무제한");
  // In the bag the count is added for every kind, even when it is 0 or 1.
  return r.Name.Get() + ":" + std::to_string(r.Count);
}

uint16_t TFrmWearItem::ItemNameColor(const TItemRecord& r) {
  return IsUnlimitedHerb(r) || r.AppraisalGrade != 0 ? Yellow() : White();
}

void TFrmWearItem::SetHoverCaption(const std::string& text, uint16_t colour) {
  HoverCaption = text;
  HoverCaptionUntil = kStandingCaption;
  LbWindowName->SetFontColor(colour);
  LbWindowName->SetCaption(text);
}

void TFrmWearItem::ClearHoverCaption() {
  HoverCaption.clear();
  HoverCaptionUntil = 0;
  LbWindowName->SetFontColor(White());
  LbWindowName->SetCaption("");
}

void TFrmWearItem::ClearHover() {
  HideGameHint();
  ClearHoverCaption();
}

bool TFrmWearItem::IsOverMagicWindowTop(const platform::Control* label, int x, int y) const {
  // Tells whether a point on a label lies in a band around the magic window's top edge, so that
  // the wear labels can ignore the mouse there.
  const platform::Form* magic = KwFormNeighbours.FrmNewMagic;
  if (!magic || !magic->Visible() || !Visible() || !label) return false;
  int px = 0, py = 0;
  OriginOnSurface(label, px, py);
  px += x;
  py += y;
  // The band reaches 4 pixels beyond each side, 32 above the top and 22 below it. For a window at
  // (500, 100) that is 200 wide, x runs from 496 to 704 and y from 68 to 122.
  return px >= magic->Left() - 4 && px <= magic->Left() + magic->Width() + 4 && py >= magic->Top() - 32 &&
         py <= magic->Top() + 22;
}

// ---- Wear and look labels -------------------------------------------------

void TFrmWearItem::KwILabel0MouseMove(TKwILabel* label, int x, int y) {
  if (IsOverMagicWindowTop(label, x, y)) {
    ClearHover();
    return;
  }
  // Coordinates are relative to the label, so leaving its bounds while it is still the pressed one
  // means the item is being pulled out. PressedLabel is cleared so that one press starts one drag.
  if (label == PressedLabel && (x < 0 || y < 0 || x > label->Width() || y > label->Height())) {
    StartSlotDrag(*label, label->Tag, kWindowWear);
    PressedLabel = nullptr;
    return;
  }
  const TItemRecord r = WearRecord(label->Tag);
  const std::string caption = WearCaption(r);
  if (caption.empty()) {
    ClearHover();
    return;
  }
  SetHoverCaption(caption, ItemNameColor(r));
}

void TFrmWearItem::KwILabel0MouseDown(TKwILabel* label, platform::MouseButton button) {
  // The handler is given no mouse position, so the label's top left corner is tested. The click
  // and double click handlers do the same.
  if (IsOverMagicWindowTop(label, 0, 0)) {
    ClearHover();
    return;
  }
  // A left press only arms the drag; KwILabel0MouseMove starts it once the mouse leaves the label.
  if (button == platform::MouseButton::Left) PressedLabel = label;
  else if (button == platform::MouseButton::Right) CallEntry(CharacterEntries.ItemHelpShowWearItem, label->Tag);
}

void TFrmWearItem::KwILabel0MouseUp() { PressedLabel = nullptr; }

void TFrmWearItem::KwILabel0Click(TKwILabel* label) {
  if (IsOverMagicWindowTop(label, 0, 0)) {
    ClearHover();
    return;
  }
  const TItemRecord r = WearRecord(label->Tag);
  if (Filled(r) && GameHint) GameHint->SetHint(label, GetItemHintText(r));
}

void TFrmWearItem::KwILabel0DblClick(TKwILabel* label) {
  if (IsOverMagicWindowTop(label, 0, 0)) {
    ClearHover();
    return;
  }
  // A double click takes the item off by sending the same kind of message as a drag from the wear
  // slot to the bag. The drag record is a local one, so the shared DragItem is not disturbed. The
  // label changes when OnWearItemChanged arrives.
  TDragItem from;
  FillSlotDrag(from, label->Tag, kWindowWear);
  SendDragDrop(from, TDropTarget{kWindowBag, 0, 0, 0, 0});
}

bool TFrmWearItem::KwILabel0DragOver(platform::DragObject* source) const {
  // Only items dragged from the bag are accepted, so dragging from one wear slot to another does
  // nothing.
  return source && DragItem && DragItem->SourceWindow == kWindowBag;
}

void TFrmWearItem::KwILabel0DragDrop(TKwILabel* label) {
  if (!DragItem || DragItem->SourceWindow != kWindowBag) return;
  // Called before the move is sent, since wearing an item takes it out of the bag slot that the
  // refine work may still refer to.
  CallEntry(CharacterEntries.RefineCancelProcess);
  // Look labels too carry their plain slot number as the target.
  SendDragDrop(*DragItem, TDropTarget{kWindowWear, 0, 0, 0, uint16_t(label->Tag)});
}

void TFrmWearItem::KwILabel0StartDrag(TKwILabel* label, platform::DragObject*& dragObject) {
  if (!DragItem) return;
  // Wear and look labels share this handler and have overlapping Tags. The label is looked up in
  // LookLabels, and kFashionSlotOffset keeps look slot 6 apart from wear slot 6 in the message.
  const bool look = std::find(LookLabels.begin(), LookLabels.end(), label) != LookLabels.end();
  FillSlotDrag(*DragItem, label->Tag + (look ? kFashionSlotOffset : 0), kWindowWear);
  dragObject = DragItem;
}

void TFrmWearItem::KwILabelFD0MouseMove(TKwILabel* label, int x, int y) {
  if (label == PressedLabel && (x < 0 || y < 0 || x > label->Width() || y > label->Height())) {
    StartSlotDrag(*label, label->Tag + kFashionSlotOffset, kWindowWear);
    PressedLabel = nullptr;
    return;
  }
  const TItemRecord r = LookRecord(label->Tag);
  // Checked after the drag part, so dragging works without a game hint.
  if (!GameHint) return;
  if (Filled(r)) GameHint->SetHint(label, GetItemHintText(r));
  else GameHint->Clear();
}

void TFrmWearItem::KwILabelFD0DblClick(TKwILabel* label) {
  TDragItem from;
  // The source slot carries the look offset, as in a real drag; without it the message would name
  // the wear slot of the same number.
  FillSlotDrag(from, label->Tag + kFashionSlotOffset, kWindowWear);
  SendDragDrop(from, TDropTarget{kWindowBag, 0, 0, 0, 0});
  HideGameHint();
}

void TFrmWearItem::KwILabel8MouseLeave() { ClearHover(); }

// ---- Inventory labels -----------------------------------------------------

void TFrmWearItem::KwILabelItem1DblClick(TKwILabel* label) {
  // Locked slots are caught before FrmAttrib sees the click, and lead to the extend question
  // instead.
  if (HaveItemSlotLocked(label->Tag)) {
    ShowHaveItemExtendConfirm(label);
    return;
  }
  if (FrmAttrib) FrmAttrib->ItemLabelDblClick(label);
  HideGameHint();
}

void TFrmWearItem::KwILabelItem1Click(TKwILabel* label) {
  if (HaveItemSlotLocked(label->Tag)) {
    ShowHaveItemExtendConfirm(label);
    return;
  }
  HoverCaption = label->Hint;
  HoverCaptionUntil = kStandingCaption;
  if (FrmAttrib) FrmAttrib->ShowItemHint(Record(HaveItemClass, label->Tag));
}

void TFrmWearItem::KwILabelItem1MouseDown(TKwILabel* label, platform::MouseButton button, int x, int y) {
  // Neither a drag nor the item help can start on a locked slot.
  if (HaveItemSlotLocked(label->Tag) || !FrmAttrib) return;
  if (button == platform::MouseButton::Right) FrmAttrib->KwILabel0MouseDown(label, button);
  else if (button == platform::MouseButton::Left) FrmAttrib->ItemLabelMouseMove(label, x, y);
}

void TFrmWearItem::KwILabelItem1MouseUp() {
  PressedLabel = nullptr;
  if (FrmAttrib) FrmAttrib->KwILabel0MouseUp();
  cursor = platform::Cursor::Default;
}

void TFrmWearItem::KwILabelItem1MouseEnter(TKwILabel* label) {
  // FrmAttrib normally handles the hovered slot. The fallback keeps HoverKeySlot right when that
  // window does not exist.
  if (FrmAttrib) FrmAttrib->KwILabel0MouseEnter(label);
  else HoverKeySlot = KeyCodeFromBagSlot(label->Tag);
  HideGameHint();
}

void TFrmWearItem::KwILabelItem1MouseLeave(TKwILabel*) {
  if (FrmAttrib) FrmAttrib->KwILabel0MouseLeave();
  else HoverKeySlot = -1;
  HideGameHint();
  ClearHoverCaption();
}

void TFrmWearItem::KwILabelItem1MouseMove(TKwILabel* label, int x, int y) {
  const int32_t slot = label->Tag;
  if (x < 0 || y < 0 || x > label->Width() || y > label->Height()) {
    // The button pressed on the label is still held: a drag starts.
    if (!HaveItemSlotLocked(slot) && FrmAttrib) FrmAttrib->ItemLabelMouseMove(label, x, y);
    return;
  }
  if (HaveItemSlotLocked(slot)) {
    SetHoverCaption(CpText("아이템창 확장"), White());
  } else {
    const TItemRecord r = Record(HaveItemClass, slot);
    const std::string caption = BagCaption(r);
    if (caption.empty()) ClearHoverCaption();
    else SetHoverCaption(caption, ItemNameColor(r));
  }
  // The key slot is set for empty and locked slots too; the range test keeps slot numbers outside
  // the bag away from KeyCodeFromBagSlot.
  if (slot >= 0 && slot < kHaveItemSlots) HoverKeySlot = KeyCodeFromBagSlot(slot);
}

// ---- Background, status lines, buttons -----------------------------------

void TFrmWearItem::KwILImgMouseDown(platform::MouseButton button, int x, int y) {
  if (button != platform::MouseButton::Left) return;
  HostBringKwFormToFront(this, KwForm);
  TKwFormHost* host = KwFormHost();
  // Dragging by the background is switched off in scaled mode, where the press still brings the
  // window to the front.
  if (host && !host->IsScaledMode()) host->StartFormDrag(this, x, y);
}

void TFrmWearItem::KwILImgMouseMove() {
  HideGameHint();
  // The mouse has left the bag labels for the background, so no bag slot is under it any more; -1
  // stands for none.
  HoverKeySlot = -1;
}

void TFrmWearItem::KwILabeltime1Click() {
  if (!GameHint) return;
  if (ExpBonusText.empty()) GameHint->Clear();
  else GameHint->SetHint(KwILabeltime1, ExpBonusText);
}

void TFrmWearItem::KwILabeltime2Click() {
  static const char* const kLines[] = {
      "@후원확인으로 내 기본포인트 확인 가능합니다.",
      "재접속마다 12시간동안 이용가능한 10000점을 제공합니다.",
      "1점 : 거래가능",
      "100점 : 자동공구 이용가능",
      "200점 : 자동줍기 자동외치기 이용가능",
      "500점 : 보법자동, 자동귀환, 무공자동시전",
      "1000점 : 자동공격, 자동약복용",
      "2000점 : 아이템제작 반복제작가능",
      "3000점 : 이름표시 및 스킨기능",
      "5000점 : 스킨표시, 자동공구 저장슬롯 한개 추가",
      "11500점 : 심법수련터활력감소 기능  이용가능",
      "30000점 : 사람 자동공격 가능, 오프라인보상가능, 아이템줍기 텀이 짧아집니다. ",
      "4만,5만 : 자동공구 저장슬롯 2개 3개 추가 ",
      "6만점 : Tavrune의 인식텀이 짧아집니다.",
      "10만점 : 칭호들 얻습니다. ",
      "칭호를 장착하면 10만점을 넘은 점수당 1/400만큼 공격력이 증가합니다.  (제한 20만)",
      "20만점 : 칭호를 얻습니다. ",
      "칭호를 장착하면 10만점을 넘는 점수당 1/400만큼 방어력이 증가합니다. (제한 20만)",
  };
  std::string text;
  // Each line is converted to code-page text by itself and joined with line breaks between lines,
  // so there is none before the first or after the last.
  for (size_t i = 0; i < std::size(kLines); ++i) text += (i ? "\r\n" : "") + CpText(kLines[i]);
  if (GameHint) GameHint->SetHint(KwILabeltime2, text);
}

void TFrmWearItem::KwButtonDrugCancelClick() {
  // Repeats the condition under which the button is shown, so nothing is sent when the third
  // status line is empty.
  if (KwILabeltime3->GetCaption().empty()) return;
  const uint8_t b[2] = {CM_WEAROPTION, 4};
  SendMessageBytes(b, 2);
}

void TFrmWearItem::KwButtonssamziClick() {
  if (CallEntry(CharacterEntries.PouchVisible)) {
    // The 36 bytes are the opcode, a two byte number, two zero bytes and a 31 byte string field
    // made of a length byte and 30 characters. The zero fill leaves the string empty.
    uint8_t b[36] = {};
    b[0] = CM_SPECIALWINDOW;
    b[1] = 7;  // u16 7, then two zero bytes and an empty string[30]
    SendMessageBytes(b, 36);
    CallEntry(CharacterEntries.PouchHide);
    return;
  }
  const std::string command = CpText("@개인쌈지");
  // The length goes low byte first and counts code-page bytes, not characters: the sign and four
  // Hangul syllables make 9, sent as 9 and 0.
  std::vector<uint8_t> b{CM_SAY, uint8_t(command.size() & 0xFF), uint8_t(command.size() >> 8)};
  b.insert(b.end(), command.begin(), command.end());
  SendMessageBytes(b.data(), int32_t(b.size()));
}

void TFrmWearItem::KwButtonsettingClick() { CallEntry(CharacterEntries.ToggleOptionsWindow); }

void TFrmWearItem::LbCharMouseDown(platform::MouseButton button) {
  if (button != platform::MouseButton::Right || !frmCharAttrib) return;
  // One right click opens the window and the next closes it. The visibility is read again below,
  // so the window is raised only after opening.
  frmCharAttrib->SetVisible(!frmCharAttrib->Visible());
  if (frmCharAttrib->Visible()) HostBringKwFormToFront(frmCharAttrib, frmCharAttrib->KwForm);
}

void TFrmWearItem::KwButton1Click() {
  // Any value other than 1 counts as unlocked and becomes locked. KwButton2 is shown on top of
  // KwButton1 exactly while the lock is on.
  if (FKeyLock == 1) {
    FKeyLock = 0;
    KwButton2->SetVisible(false);
    AddChat(CpText("F5~F12 설정이 자유로워 졌습니다."));
  } else {
    FKeyLock = 1;
    KwButton2->SetVisible(true);
    AddChat(CpText("F5~F12설정이 변동되지 않게 변경 했습니다."));
  }
}

// ---- Display-mode menu ----------------------------------------------------

void TFrmWearItem::SetDisplayModeMenuVisible(bool v) {
  MenuOpen = v;
  if (v) RefreshDisplayModeMenu();
  for (platform::Control* c : {static_cast<platform::Control*>(MenuTitle), static_cast<platform::Control*>(KwButtonDisplayWindow),
                               static_cast<platform::Control*>(KwButtonDisplayScale),
                               static_cast<platform::Control*>(KwButtonDisplayFull),
                               static_cast<platform::Control*>(KwButtonDisplayMinimize)}) {
    c->SetVisible(v);
    // The menu shares its place with the lower bag rows, so it must be raised or the item labels
    // could cover it.
    if (v) c->BringToFront();
  }
}

void TFrmWearItem::RefreshDisplayModeMenu() {
  KwButtonDisplayWindow->SetCaption(CpText("창모드"));
  KwButtonDisplayScale->SetCaption(CpText("확대모드"));
  KwButtonDisplayFull->SetCaption(CpText("전체화면"));
  KwButtonDisplayMinimize->SetCaption(CpText("최소화"));
}

void TFrmWearItem::DisplayModeClick(int32_t mode) {
  // The modes come from WireHandlers: 0 for window, 1 for scaled, 2 for full screen. The menu
  // closes after the choice.
  CallEntry(CharacterEntries.SetDisplayMode, mode);
  RefreshDisplayModeMenu();
  SetDisplayModeMenuVisible(false);
}

void TFrmWearItem::KwButtonDisplayMinimizeClick() {
  // Closed before minimising, so the menu is not still open when the application comes back.
  SetDisplayModeMenuVisible(false);
  CallEntry(CharacterEntries.MinimizeApplication);
}

// ---- Start-up -------------------------------------------------------------

namespace {

// The callbacks keep a plain pointer to the window, so they are valid only while it lives.
// Whatever is added here also needs a line in ClearWearItemEntries.
void FillWearItemEntries(TFrmWearItem* w) {
  TCharacterEntries& e = CharacterEntries;
  e.OnHaveItemChanged = [w](int32_t i, const TItemRecord& r) { w->OnHaveItemChanged(i, r); };
  e.OnWearItemChanged = [w](int32_t i, const TItemRecord& r) { w->OnWearItemChanged(i, r); };
  e.OnFashionItemChanged = [w](int32_t i, const TItemRecord& r) { w->OnFashionItemChanged(i, r); };
  e.OnQuestItemChanged = [w](int32_t i, const TItemRecord& r) { w->OnQuestItemChanged(i, r); };
  e.UpdateGuildExpBonus = [w](int32_t a, int32_t b) { w->UpdateGuildExpBonus(a, b); };
  e.OnHonourGained = [w](int32_t n) { w->OnHonourGained(n); };
  e.ShowCashBalance = [w](int32_t n) { w->ShowCashBalance(n); };
  e.SetHaveItemExtendOpen = [w](int32_t n) { w->SetHaveItemExtendOpen(n); };
  e.SetAgeCaption = [w](const std::string& t) { w->SetAgeCaption(t); };
  e.SetKeyMark = [w](int32_t slot, const TKwImage* mark) { w->SetKeyMark(slot, mark); };
  e.SetVirtueCaption = [w](const std::string& t) { w->SetVirtueCaption(t); };
  DialogEntries.SendHaveItemExtendRequest = [w] { w->SendHaveItemExtendRequest(); };
  KwFormNeighbours.FrmWearItem = w;
}

void ClearWearItemEntries() {
  TCharacterEntries& e = CharacterEntries;
  // These four take the same arguments and so fit one list; the entries with other signatures are
  // cleared one by one.
  for (auto* entry : {&e.OnHaveItemChanged, &e.OnWearItemChanged, &e.OnFashionItemChanged, &e.OnQuestItemChanged})
    *entry = nullptr;
  e.UpdateGuildExpBonus = nullptr;
  e.OnHonourGained = nullptr;
  e.ShowCashBalance = nullptr;
  e.SetHaveItemExtendOpen = nullptr;
  e.SetAgeCaption = nullptr;
  e.SetKeyMark = nullptr;
  e.SetVirtueCaption = nullptr;
  DialogEntries.SendHaveItemExtendRequest = nullptr;
  KwFormNeighbours.FrmWearItem = nullptr;
}

}  // namespace

void CreateFrmWearItem() {
  if (FrmWearItem) return;
  FrmWearItem = new TFrmWearItem();
  FrmWearItem->FormCreate();
  // Filled only after FormCreate, because a store change arriving earlier would draw on labels
  // that do not exist yet.
  FillWearItemEntries(FrmWearItem);
}

void DestroyFrmWearItem() {
  if (!FrmWearItem) return;
  // Comes before the delete, so no callback can reach the window while it is being taken down.
  ClearWearItemEntries();
  delete FrmWearItem;
  FrmWearItem = nullptr;
}
