/*
 * Drives the workshop window, in which a bag item is refined, given a gem or stripped of its gem.
 * The server opens one of three panels. Dropping an item stores its bag slot and sends a query,
 * and the positive answer puts the picture and the cost on screen. The execute button then checks
 * that the remembered items are still in their slots before it sends the real request. ItemSlot,
 * GemSlot and Mode are the state shared by drops, answers and sends, so a slot has to be set
 * before its message is sent. Results come back as number pairs that a table turns into text.
 */
#include "character/frm_update_item_level.h"

#include <map>
#include <mutex>

#include "character/frm_attrib.h"
#include "character/frm_bottom.h"
#include "character/item_list.h"
#include "character/item_presentation.h"
#include "character/special_window_message.h"
#include "engine/drag_item.h"
#include "engine/kw_button.h"
#include "engine/kw_color.h"
#include "engine/kw_form.h"
#include "engine/kw_form_host.h"
#include "engine/kw_gauge.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "engine/kw_panel.h"
#include "engine/text_functions.h"
#include "character/window_codes.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "platform/form_layout.h"
#include "shell/dialogs/dialog_entries.h"

TFrmUPdateItemLevel* FrmUPdateItemLevel = nullptr;

namespace {

// Each row is operation, result, text and the place where it shows. The search returns the first
// match, so a pair should stand here once. Result 1 of the three queries has no row, because
// UpdateItemAnswer handles it before the lookup. The texts are UTF-8 and pass through WorkshopText
// before display.
const std::vector<TUpdateItemAnswer> kAnswers = {
    {1, 2, "조건불충족：아이템이 없습니다", TAnswerPlace::TextLabel},
    {1, 3, "조건불충족：업그레이드 할 수 없는 아이템 입니다", TAnswerPlace::TextLabel},
    {1, 4, "조건불충족：이미 최고 등급 입니다", TAnswerPlace::TextLabel},
    {1, 50, "아이템 장금 상태", TAnswerPlace::TextLabel},
    {1, 51, "아이템 창이 부족합니다", TAnswerPlace::TextLabel},
    {1, 200, "가공 데이터 에러", TAnswerPlace::ResultList},
    {2, 2, "아이템이 없습니다", TAnswerPlace::ResultList},
    {2, 3, "가공할수 없는 아이템 입니다", TAnswerPlace::ResultList},
    {2, 4, "이미 최고 등급입니다", TAnswerPlace::ResultList},
    {2, 5, "속성보석이 불충분합니다", TAnswerPlace::ResultList},
    {2, 6, "속성보석이 불충분합니다", TAnswerPlace::ResultList},
    {2, 7, "엽전이 부족합니다", TAnswerPlace::ResultList},
    {2, 8, "엽전이 부족합니다", TAnswerPlace::ResultList},
    {2, 9, "엽전 지불 실패", TAnswerPlace::ResultList},
    {2, 10, "조건불충족：속성보석 지불 실패", TAnswerPlace::ResultList},
    {2, 11, "가공실패：업그레이드 방법 실패", TAnswerPlace::ResultList},
    {2, 21, "명성이 부족합니다", TAnswerPlace::ResultList},
    {2, 22, "보석 삽입 실패", TAnswerPlace::ResultList},
    {2, 50, "아이템 장금 상태입니다", TAnswerPlace::ResultList},
    {2, 51, "아이템 창이 부족합니다", TAnswerPlace::ResultList},
    {2, 100, "가공성공：축하합니다！가공에 성공했습니다。", TAnswerPlace::ResultList},
    {2, 101, "정제완료：가공실패。", TAnswerPlace::ResultList},
    {2, 200, "가공 데이터 에러", TAnswerPlace::ResultList},
    {3, 2, "물건이 없습니다", TAnswerPlace::TextLabel},
    {3, 3, "가공구멍이 없습니다", TAnswerPlace::TextLabel},
    {3, 4, "이미 완전히 가공됐습니다", TAnswerPlace::TextLabel},
    {3, 50, "물품장금상태", TAnswerPlace::TextLabel},
    {3, 51, "가방이 가득찼습니다", TAnswerPlace::TextLabel},
    {4, 2, "조건불충족：물품이 없습니다", TAnswerPlace::ResultList},
    {4, 3, "조건불충족：가공구멍이 없습니다", TAnswerPlace::ResultList},
    {4, 4, "조건불충족：가공구명이 없습니다", TAnswerPlace::ResultList},
    {4, 5, "조건불충족：보석아이템이 없습니다", TAnswerPlace::ResultList},
    {4, 6, "조건불충족：보석과 일치하지 않는 아이템입니다", TAnswerPlace::ResultList},
    {4, 7, "조건불충족：엽전이 부족합니다", TAnswerPlace::ResultList},
    {4, 8, "조건불충족：엽전이 부족합니다", TAnswerPlace::ResultList},
    {4, 9, "조건불충족：엽전 지불 실패", TAnswerPlace::ResultList},
    {4, 11, "작업실패：가공에 실패 했습니다", TAnswerPlace::ResultList},
    {4, 50, "항목장금상태", TAnswerPlace::ResultList},
    {4, 51, "아이템창이 부족합니다", TAnswerPlace::ResultList},
    {4, 100, "가공성공：장비속성을 참조하세요 승급 했습니다。", TAnswerPlace::ResultList},
    {5, 2, "조건불충족：아이템이 없습니다", TAnswerPlace::TextLabel},
    {5, 3, "조건불충족：구멍이 없습니다", TAnswerPlace::TextLabel},
    {5, 4, "조건불충족：보석이 없습니다", TAnswerPlace::TextLabel},
    {5, 50, "아이템 장금 상태", TAnswerPlace::TextLabel},
    {5, 51, "가방이 가득 찼습니다", TAnswerPlace::TextLabel},
    {6, 2, "조건불충족：아이템이 없습니다", TAnswerPlace::ResultList},
    {6, 3, "조건불충족：구멍이 없습니다", TAnswerPlace::ResultList},
    {6, 4, "조건불충족：보석이 없습니다", TAnswerPlace::ResultList},
    {6, 7, "조건불충족：엽전이 부족합니다", TAnswerPlace::ResultList},
    {6, 8, "조건불충족：엽전이 부족합니다", TAnswerPlace::ResultList},
    {6, 9, "조건불충족：엽전 지불 실패", TAnswerPlace::ResultList},
    {6, 11, "작업실패：가공에 실패 했습니다", TAnswerPlace::ResultList},
    {6, 50, "항목 장금상태", TAnswerPlace::ResultList},
    {6, 51, "아이템 창이 부족합니다", TAnswerPlace::ResultList},
    {6, 100, "가공성공：장비속성을 참조하세요 승급 했습니다。", TAnswerPlace::ResultList},
};

// Texts of the window itself.
constexpr const char* kNoConditions = "不具备条件";
constexpr const char* kMovedWarning = "가공중에 아이템 이동시 정확한 가공이 되지 않습니다.";
// The name is one of three ways to recognise the gem, and the only one used when the execute
// button searches the bag for it. The shape and kind below count only as a pair.
constexpr const char* kAppraisalGemName = "감정단";
constexpr int kAppraisalGemShape = 1870;
constexpr int kAppraisalGemKind = 4;

// False also when there is no log-on form yet, so callers need no check of their own.
bool Send(const TNetMessage& msg) { return FrmLogOn && FrmLogOn->SendData(msg); }

// Null when the bag store does not exist or yields no record for the slot. Callers look the record
// up again each time and keep only the slot number and a TRememberedItem, because the bag can
// change between two clicks.
const TItemRecord* HaveItem(int32_t slot) { return HaveItemClass ? HaveItemClass->GetItemPointer(slot) : nullptr; }

// A picture that could not be loaded is passed on as null rather than as an empty image. The two
// states are handled separately, so one missing file does not affect the other.
void LoadExecutePictures(TKwButton* button, const char* up, const char* down) {
  TKwImage img;
  LoadUiPicture(up, img);
  button->AssignUpImage(img.IsEmpty() ? nullptr : &img);
  TKwImage held;
  LoadUiPicture(down, held);
  button->AssignDownImage(held.IsEmpty() ? nullptr : &held);
}

// CpFormat is given its values as text here, even where the pattern says %d.
std::string Number(int32_t n) { return std::to_string(n); }

}  // namespace

const std::vector<TUpdateItemAnswer>& UpdateItemAnswers() { return kAnswers; }

// Null for a pair without a row; the caller then ignores the answer.
const TUpdateItemAnswer* FindUpdateItemAnswer(uint8_t op, uint8_t result) {
  for (const TUpdateItemAnswer& a : kAnswers)
    if (a.Op == op && a.Result == result) return &a;
  return nullptr;
}

// Converts a UTF-8 literal to the bytes the controls show, and keeps the result. CP949 is tried
// first; a text it cannot hold without loss, such as the simplified Chinese "精炼物品", is converted
// to GBK instead. The returned reference stays valid after the lock is released, because map nodes
// do not move and nothing is erased from this map.
const std::string& WorkshopText(const char* utf8) {
  static std::mutex lock;
  static std::map<std::string, std::string> texts;
  std::lock_guard<std::mutex> guard(lock);
  auto it = texts.find(utf8);
  if (it != texts.end()) return it->second;
  bool lossless = true;
  std::string bytes = platform::FromUtf8(utf8, platform::CodePage::CP949, &lossless);
  if (!lossless) bytes = platform::FromUtf8(utf8, platform::CodePage::GBK);
  return texts.emplace(utf8, std::move(bytes)).first->second;
}

// Compares both names, the shape and the colour, and nothing else: a change in another field, such
// as the lock, still counts as the same item. The shape is narrowed to 16 bits here exactly as in
// Of; changing only one of the two would make large shapes fail to match.
bool TRememberedItem::Matches(const TItemRecord& r) const {
  return r.Name.Get() == Name && r.ViewName.Get() == ViewName && int16_t(r.Shape) == Shape && r.Colour == Dye;
}

// Copies the compared fields, so the result stays usable after the bag record has been
// overwritten.
TRememberedItem TRememberedItem::Of(const TItemRecord& r) {
  TRememberedItem m;
  m.Name = r.Name.Get();
  m.ViewName = r.ViewName.Get();
  m.Shape = int16_t(r.Shape);
  m.Dye = r.Colour;
  return m;
}

TFrmUPdateItemLevel::TFrmUPdateItemLevel() {}

// The window unregisters first, while its controls still exist, and only then are the controls
// destroyed.
TFrmUPdateItemLevel::~TFrmUPdateItemLevel() {
  FormDestroy();
  DestroyComponents();
}

void TFrmUPdateItemLevel::FormCreate() {
  // Start-up calls FormCreate on every CreateFrmUPdateItemLevel, also for an existing window; this
  // test decides whether the controls are built.
  if (!BeginCreate()) return;
  platform::Layout lay(*this, "FrmUPdateItemLevel", 276, 92, kWidth, kHeight);
  KwForm = lay.Add<TKwForm>("KwForm");
  KwILabel4 = lay.Add<TKwILabel>("KwILabel4", 0, 0, 248, 298);
  KwLabel_caption = lay.Add<TKwLabel>("KwLabel_caption", 72, 10, 105, 15);
  KwListBox_NPCtext = lay.Add<TKwListBox>("KwListBox_NPCtext", 28, 36, 198, 59);
  // The frame lies under the panels: drawn before them, and the panels
  // (windowed) take the mouse above it.
  KwILabel2 = lay.Add<TKwILabel>("KwILabel2", 34, 125, 41, 41);
  Panel_UPDATEITEM = lay.Add<TKwPanel>("Panel_UPDATEITEM", 28, 104, 197, 63);
  // In makes the panel the parent of the controls added next, so their positions count from the
  // panel's corner. The slot at 9,25 in the panel at 28,104 lies at 37,129 in the window, inside
  // the 41-pixel frame that starts at 34,125. In(nullptr) returns to the window itself.
  lay.In(Panel_UPDATEITEM);
  KwILabel_UPDATE = lay.Add<TKwILabel>("KwILabel_UPDATE", 9, 25, 32, 32);
  KwLabel1 = lay.Add<TKwLabel>("KwLabel1", 9, 6, 120, 15);
  Panel_Setting = lay.In(nullptr).Add<TKwPanel>("Panel_Setting", 28, 104, 197, 61);
  lay.In(Panel_Setting);
  KwILabel_setting = lay.Add<TKwILabel>("KwILabel_setting", 9, 25, 32, 32);
  KwILabel3 = lay.Add<TKwILabel>("KwILabel3", 148, 18, 41, 41);
  KwILabel_setting_additem = lay.Add<TKwILabel>("KwILabel_setting_additem", 153, 23, 32, 32);
  KwLabel2 = lay.Add<TKwLabel>("KwLabel2", 9, 6, 80, 15);
  KwLabel4 = lay.Add<TKwLabel>("KwLabel4", 90, 6, 104, 15);
  Panel_Setting_del = lay.In(nullptr).Add<TKwPanel>("Panel_Setting_del", 29, 105, 196, 64);
  lay.In(Panel_Setting_del);
  KwILabel_setting_del = lay.Add<TKwILabel>("KwILabel_setting_del", 9, 25, 32, 32);
  KwLabel3 = lay.Add<TKwLabel>("KwLabel3", 9, 6, 180, 15);
  lay.In(nullptr);
  KwProgressBar1 = lay.Add<TKwProgressBar>("KwProgressBar1", 73, 165, 100, 12);
  KwLabel_text = lay.Add<TKwLabel>("KwLabel_text", 28, 184, 197, 15);
  KwListBox_result = lay.Add<TKwListBox>("KwListBox_result", 26, 201, 200, 60);
  KwButton1 = lay.Add<TKwButton>("KwButton1", 40, 269, 65, 17);
  KwButton6 = lay.Add<TKwButton>("KwButton6", 161, 266, 56, 22);
  lay.Done();
  SetVisible(false);

  for (TKwILabel* l : {KwILabel4, KwILabel_UPDATE, KwILabel_setting, KwILabel3, KwILabel_setting_additem,
                       KwILabel_setting_del, KwILabel2})
    l->SetKDXForm(KwForm);
  // The slots and frames show the background where they hold nothing.
  for (TKwILabel* l : {KwILabel_UPDATE, KwILabel_setting, KwILabel3, KwILabel_setting_additem, KwILabel_setting_del,
                       KwILabel2})
    l->Transparent = true;
  for (TKwLabel* l : {KwLabel_caption, KwLabel1, KwLabel2, KwLabel4, KwLabel3, KwLabel_text}) l->SetKDXForm(KwForm);
  for (TKwPanel* p : {Panel_UPDATEITEM, Panel_Setting, Panel_Setting_del}) p->KDXForm = KwForm;
  KwListBox_NPCtext->SetKDXForm(KwForm);
  KwListBox_result->SetKDXForm(KwForm);
  KwProgressBar1->SetKDXForm(KwForm);
  KwButton1->SetKDXForm(KwForm);
  KwButton6->SetKDXForm(KwForm);
  KwLabel_caption->alignment = platform::Alignment::Center;
  KwLabel1->SetCaption(WorkshopText("精炼物品"));
  KwLabel2->SetCaption(WorkshopText("镶嵌装备"));
  KwLabel4->SetCaption(WorkshopText("镶嵌宝石"));
  KwLabel3->SetCaption(WorkshopText("放入清除镶嵌宝石"));
  KwLabel_text->SetCaption(WorkshopText("需要物品"));
  KwListBox_NPCtext->ItemHeight = 12;
  KwListBox_result->ItemHeight = 12;
  KwListBox_result->FontColor = ColorToKwColor(31993);
  KwListBox_result->FontSelColor = ColorToKwColor(10188673);

  ItemSlot = -1;
  GemSlot = -1;
  TKwImage back;
  LoadUiPicture("镶嵌系统背景.bmp", back);
  // Without a background file the label gets no picture, but it still covers the window and takes
  // its mouse presses.
  KwILabel4->SetPicture(back.IsEmpty() ? nullptr : &back);
  TKwImage bar, barBack;
  LoadUiPicture("进度条面板.bmp", bar);
  LoadUiPicture("进度条底板.bmp", barBack);
  KwProgressBar1->SetPicture(&bar);
  KwProgressBar1->SetBackPicture(&barBack);
  KwProgressBar1->SetMinValue(0);
  KwProgressBar1->SetMaxValue(100);
  KwProgressBar1->SetValue(kIdleProgress);
  SetViewScrollImages(KwListBox_NPCtext);
  SetViewScrollImages(KwListBox_result);
  SetExecutePictures(true);

  // The two frames and the socket panel accept drops too, although LabelDragDrop has no branch for
  // them: there a drop has an effect only when the item is an appraisal gem, which makes the gem
  // easier to place.
  for (platform::Control* c : {static_cast<platform::Control*>(KwILabel_UPDATE),
                               static_cast<platform::Control*>(KwILabel_setting),
                               static_cast<platform::Control*>(KwILabel_setting_additem),
                               static_cast<platform::Control*>(KwILabel_setting_del),
                               static_cast<platform::Control*>(KwILabel2), static_cast<platform::Control*>(KwILabel3),
                               static_cast<platform::Control*>(Panel_Setting)})
    BindDrops(c);
  KwButton1->OnClick = [this](platform::Control*) { KwButton1Click(); };
  KwButton6->OnClick = [this](platform::Control*) { KwButton6Click(); };
  // Has to be set before the background label copies it below; otherwise the label would get an
  // empty handler.
  OnMouseDown = [this](platform::Control*, platform::MouseButton b, platform::ShiftState, int x, int y) {
    DialogBackgroundPress(this, KwForm, b, x, y);
  };
  // The background picture covers the window: a press on it moves the
  // window like a press on the window itself.
  KwILabel4->OnMouseDown = OnMouseDown;
  for (TKwPanel* p : {Panel_UPDATEITEM, Panel_Setting, Panel_Setting_del}) p->SetVisible(false);
  Register();
}

void TFrmUPdateItemLevel::FormDestroy() {
  if (!BeginDestroy()) return;
  Unregister();
}

void TFrmUPdateItemLevel::BindDrops(platform::Control* c) {
  c->OnDragOver = [this](platform::Control*, platform::DragObject* o, int, int, platform::DragState, bool& accept) {
    accept = LabelDragOver(o);
  };
  c->OnDragDrop = [this](platform::Control* s, platform::DragObject* o, int, int) { LabelDragDrop(s, o); };
  // The panel is a drop target only. A double click empties slots, which should not happen on the
  // panel's bare surface.
  if (c != Panel_Setting) c->OnDblClick = [this](platform::Control* s) { LabelDblClick(s); };
}

// Switches the execute button between its two looks; setting and removing a gem share the second
// one.
void TFrmUPdateItemLevel::SetExecutePictures(bool refine) {
  if (refine) {
    LoadExecutePictures(KwButton1, "精炼UP.bmp", "精炼DOWN.bmp");
  } else {
    LoadExecutePictures(KwButton1, "镶嵌UP.bmp", "镶嵌DOWN.bmp");
  }
}

// ---------------------------------------------------------------- messages

void TFrmUPdateItemLevel::MessageProcess(const TNetMessage& msg) {
  // The message code is read from the first byte, so an empty message has to be turned away first.
  if (msg.Size < 1) return;
  switch (msg.Data[0]) {
    case SM_SHOWSPECIALWINDOW:
      ShowSpecialWindow(msg);
      break;
    case SM_UPDATAITEM:
      UpdateItemAnswer(msg);
      break;
    default:
      break;
  }
}

// The same message opens other windows as well, for instance the pouch with kind 7, so a kind
// outside the three workshop modes is ignored. The range test relies on the mode constants being
// consecutive, with kRefineMode the lowest and kRemoveGemMode the highest. Hiding this way sends
// no close message, unlike the close button.
void TFrmUPdateItemLevel::ShowSpecialWindow(const TNetMessage& msg) {
  const int32_t kind = SpecialWindowKind(msg);
  if (kind == kHideKind) {
    SetVisible(false);
    return;
  }
  if (kind < kRefineMode || kind > kRemoveGemMode) return;
  OpenPanel(kind, SpecialWindowTitle(msg), SpecialWindowText(msg));
}

// Expects one of the three modes: a kind that is neither refine nor socket gets the gem removal
// panel.
void TFrmUPdateItemLevel::OpenPanel(int32_t kind, const std::string& title, const std::string& npcText) {
  // Has to come first, since it hides all the panels and clears the caption and the texts that are
  // filled in below.
  ResetPanels();
  Mode = kind;
  TKwPanel* panel = kind == kRefineMode ? Panel_UPDATEITEM : kind == kSocketMode ? Panel_Setting : Panel_Setting_del;
  panel->SetVisible(true);
  SetExecutePictures(kind == kRefineMode);
  // Server texts are shown as they are: never read as a pattern.
  KwLabel_caption->SetCaption(title);
  KwListBox_NPCtext->SetWrappedText(npcText);
  SetVisible(true);
  if (TKwFormHost* host = KwFormHost()) host->PlaceForm(this, 5);
  HostBringKwFormToFront(this, KwForm);
  KwForm->Changed();
}

// Forgets the chosen items and hides the three panels, but does not touch Mode; OpenPanel sets
// that right after. The visibility of the window itself also stays as it is.
void TFrmUPdateItemLevel::ResetPanels() {
  ItemSlot = -1;
  GemSlot = -1;
  RememberedItem.Clear();
  RememberedGem.Clear();
  KwLabel4->SetCaption("");
  KwLabel_caption->SetCaption("");
  KwListBox_NPCtext->Clear();
  EmptyLabel(KwILabel_UPDATE);
  KwLabel_text->SetCaption("");
  KwListBox_result->Clear();
  for (TKwPanel* p : {Panel_UPDATEITEM, Panel_Setting, Panel_Setting_del}) p->SetVisible(false);
  KwForm->Changed();
}

// Handles the answer to a query or to an executed operation. An executed operation does not clear
// the slots here, so the same item can be worked again with another click, after VerifyItems has
// compared it once more.
void TFrmUPdateItemLevel::UpdateItemAnswer(const TNetMessage& msg) {
  // Byte 0 is the message code, so reading starts at 1. Each read moves pos on, which makes the
  // order of the reads below part of the message format.
  int32_t pos = 1;
  const uint8_t op = uint8_t(MsgGetByte(msg, pos));
  const uint8_t result = uint8_t(MsgGetByte(msg, pos));
  const bool query = op == kOpRefineQuery || op == kOpSocketQuery || op == kOpRemoveGemQuery;
  // Only a query has details behind result 1. Every other pair, including a refused query, goes
  // through the text table.
  if (query && result == 1) {
    TKwILabel* label = op == kOpRefineQuery   ? KwILabel_UPDATE
                       : op == kOpSocketQuery ? KwILabel_setting
                                              : KwILabel_setting_del;
    // Only now does the item picture appear: the drop merely stored the slot and asked the server.
    // No slot number is read from the answer, so the picture is that of ItemSlot at the moment the
    // answer arrives.
    ShowSlotItem(label, ItemSlot);
    if (op == kOpRefineQuery) {
      // The four values are read in the order sent: price, attributes, fame, gems. Separate
      // statements keep that order visible, independent of the order of the text.
      const int32_t price = MsgGetInteger(msg, pos);
      const int32_t attributes = MsgGetInteger(msg, pos);
      const int32_t fame = MsgGetInteger(msg, pos);
      const int32_t gems = MsgGetInteger(msg, pos);
      KwLabel_text->SetCaption(CpFormat("가격%d,속성%d개,명성%d,보석%d",
                                        {Number(price), Number(attributes), Number(fame), Number(gems)}));
    } else if (op == kOpSocketQuery) {
      KwLabel_text->SetCaption(CpFormat("비용:%d，보석을 삽입하기 위한 금액。", {Number(MsgGetInteger(msg, pos))}));
    } else {
      KwLabel_text->SetCaption(CpFormat("비용:%d", {Number(MsgGetInteger(msg, pos))}));
    }
    KwForm->Changed();
    return;
  }
  const TUpdateItemAnswer* answer = FindUpdateItemAnswer(op, result);
  if (!answer) return;
  if (answer->Place == TAnswerPlace::TextLabel) {
    KwLabel_text->SetCaption(WorkshopText(answer->Text));
  } else {
    AddResultLine(WorkshopText(answer->Text));
  }
  KwForm->Changed();
}

// The line starts with the number of lines already in the list, with no space after it: the first
// begins with 0, the second with 1.
void TFrmUPdateItemLevel::AddResultLine(const std::string& text) {
  KwListBox_result->AddItem(std::to_string(KwListBox_result->Count()) + text);
  KwForm->Changed();
}

// ---------------------------------------------------------------- the slots

bool TFrmUPdateItemLevel::IsAppraisalGem(const TItemRecord& item) {
  const std::string& gem = platform::CpText(kAppraisalGemName);
  const std::string name = item.Name.Get(), view = item.ViewName.Get();
  return platform::TrimBlanks(name) == gem || platform::TrimBlanks(view) == gem ||
         (item.Shape == kAppraisalGemShape && item.Kind == kAppraisalGemKind);
}

// Takes away the pictures, the grade colour and the hint, but leaves the label visible and
// therefore still a target for drops.
void TFrmUPdateItemLevel::EmptyLabel(TKwILabel* label) {
  label->SetImage(nullptr);
  label->SetOverlayImage(nullptr);
  label->SetCornerImage(nullptr);
  label->SetGradeColor(0);
  label->Hint.clear();
}

// A slot without a record empties the label, so this can also be called for an item that has gone
// meanwhile.
void TFrmUPdateItemLevel::ShowSlotItem(TKwILabel* label, int32_t slot) {
  const TItemRecord* item = HaveItem(slot);
  if (!item) {
    EmptyLabel(label);
    return;
  }
  TFrmAttrib::SetItemLabel(label, 0, 0, LockOverlayNumber(item->Lock), item->Shape, item->Colour);
  label->Hint = item->ViewName.Get();
  KwForm->Changed();
}

// Shows the gem's picture and its view name beside it; without a record both are emptied.
void TFrmUPdateItemLevel::ShowGem(int32_t slot) {
  KwILabel_setting_additem->SetVisible(true);
  ShowSlotItem(KwILabel_setting_additem, slot);
  const TItemRecord* gem = HaveItem(slot);
  KwLabel4->SetCaption(gem ? gem->ViewName.Get() : std::string());
}

// Tries to take the bag item as the gem and returns false, with nothing changed, when the window
// is hidden, the item is no appraisal gem or the gem removal panel is in use. LabelDragDrop then
// treats the item like any other.
bool TFrmUPdateItemLevel::UseAsGem(int32_t slot) {
  if (!Visible()) return false;
  const bool workshop = Mode == kRefineMode || Mode == kSocketMode || Panel_UPDATEITEM->Visible() ||
                        Panel_Setting->Visible();
  const TItemRecord* gem = HaveItem(slot);
  if (!workshop || !gem || !IsAppraisalGem(*gem)) return false;
  GemSlot = slot;
  RememberedGem = TRememberedItem::Of(*gem);
  // A gem offered while refining turns the window to socketing. An item already chosen, say from
  // slot 12, stays in ItemSlot, moves to the socket panel's label and is queried again, because
  // the cost on screen was that of refining.
  if (Mode == kRefineMode) {
    Mode = kSocketMode;
    Panel_UPDATEITEM->SetVisible(false);
    Panel_Setting->SetVisible(true);
    if (ItemSlot >= 0) {
      ShowSlotItem(KwILabel_setting, ItemSlot);
      SendSettingQuery();
    }
  }
  ShowGem(slot);
  KwForm->Changed();
  return true;
}

// Accepts only item drags that start in the bag, since the slot numbers used here are bag slots.
// The cast yields null for a null source or another kind of drag, which is refused too.
bool TFrmUPdateItemLevel::LabelDragOver(platform::DragObject* source) const {
  auto* drag = dynamic_cast<TDragItem*>(source);
  return drag && drag->SourceWindow == kWindowBag;
}

void TFrmUPdateItemLevel::LabelDragDrop(platform::Control* target, platform::DragObject* source) {
  // Repeats the drag-over test, because the static_cast in the next step is valid only for a
  // TDragItem.
  if (!LabelDragOver(source)) return;
  const int32_t slot = static_cast<TDragItem*>(source)->SourceSlot;
  const TItemRecord* item = HaveItem(slot);
  if (!item) return;
  // An appraisal gem goes to the gem slot wherever it is dropped, as long
  // as the window can take one (UseAsGem decides).
  if (IsAppraisalGem(*item) && UseAsGem(slot)) return;
  if (target == KwILabel_UPDATE) {
    // The slot is stored before the query, because the send functions take it from ItemSlot and
    // not from a parameter. The remembered copy is what VerifyItems later compares with the bag.
    ItemSlot = slot;
    RememberedItem = TRememberedItem::Of(*item);
    SendUpgradeQuery();
  } else if (target == KwILabel_setting) {
    ItemSlot = slot;
    RememberedItem = TRememberedItem::Of(*item);
    SendSettingQuery();
  } else if (target == KwILabel_setting_additem) {
    // Choosing a gem sends nothing; it travels with the item when the operation is executed. This
    // branch also takes items that are no appraisal gem.
    GemSlot = slot;
    RememberedGem = TRememberedItem::Of(*item);
    ShowGem(slot);
  } else if (target == KwILabel_setting_del) {
    ItemSlot = slot;
    RememberedItem = TRememberedItem::Of(*item);
    SendRemoveGemQuery();
  }
  KwForm->Changed();
}

// The two socket slots are emptied together, so a double click on either drops both item and gem.
// On another label only the item is given up; its remembered copy may stay, since it is not looked
// at while ItemSlot is negative.
void TFrmUPdateItemLevel::LabelDblClick(platform::Control* target) {
  if (target == KwILabel_setting || target == KwILabel_setting_additem) {
    ItemSlot = -1;
    GemSlot = -1;
    RememberedItem.Clear();
    RememberedGem.Clear();
    KwLabel4->SetCaption("");
    EmptyLabel(KwILabel_setting);
    EmptyLabel(KwILabel_setting_additem);
  } else if (auto* label = dynamic_cast<TKwILabel*>(target)) {
    ItemSlot = -1;
    EmptyLabel(label);
  } else {
    return;
  }
  KwLabel_text->SetCaption("");
  KwListBox_result->Clear();
  KwForm->Changed();
}

// ---------------------------------------------------------------- execute

bool TFrmUPdateItemLevel::IsBusy() const {
  if (!Visible()) return false;
  if (ItemSlot >= 0 || GemSlot >= 0) return true;
  for (const TKwILabel* l : {KwILabel_UPDATE, KwILabel_setting, KwILabel_setting_additem, KwILabel_setting_del})
    if (l->Image) return true;
  return false;
}

// True when nothing is chosen or when each chosen slot still holds the remembered item. If an item
// was moved, or another lies in its place, everything is cancelled and the caller must not send.
bool TFrmUPdateItemLevel::VerifyItems() {
  if (!IsBusy()) return true;
  auto still = [](int32_t slot, const TRememberedItem& remembered) {
    // A slot that was not chosen cannot have changed. This lets an item without a gem pass.
    if (slot < 0) return true;
    const TItemRecord* r = HaveItem(slot);
    return r && r->Name.Length > 0 && remembered.Matches(*r);
  };
  if (still(ItemSlot, RememberedItem) && still(GemSlot, RememberedGem)) return true;
  CancelProcess();
  return false;
}

// Clears the selection and warns in the chat. The busy test has to run before the slots are
// cleared, and it also keeps the warning from appearing when nothing was chosen.
void TFrmUPdateItemLevel::CancelProcess() {
  if (!IsBusy()) return;
  KwProgressBar1->SetValue(KwProgressBar1->MinValue);
  ItemSlot = -1;
  GemSlot = -1;
  for (TKwILabel* l : {KwILabel_UPDATE, KwILabel_setting, KwILabel_setting_additem, KwILabel_setting_del})
    EmptyLabel(l);
  KwLabel_text->SetCaption("");
  KwListBox_result->Clear();
  if (FrmBottom) FrmBottom->AddChat(platform::CpText(kMovedWarning), KwRGB(22, 22, 0), 0);
  KwForm->Changed();
}

void TFrmUPdateItemLevel::KwButton1Click() {
  // Without an item the click does nothing and gives no message. The order matters as well:
  // VerifyItems may clear ItemSlot, and the record is fetched only after it succeeds.
  if (ItemSlot < 0 || !VerifyItems()) return;
  const TItemRecord* item = HaveItem(ItemSlot);
  // An item of another kind, or one without a view name, falls through to the refusal line at the
  // end. Refining additionally needs a non-zero HasMaxProcessing.
  const bool workable = item && item->ViewName.Length > 0 && (item->Kind == 6 || item->Kind == 60);
  if (workable && Mode == kRefineMode && item->HasMaxProcessing != 0) {
    SendUpgrade();
    return;
  }
  if (workable && Mode == kSocketMode) {
    // Without a chosen gem the bag is searched for one by name. If none is found the request is
    // still sent, with kNoGemSlot in place of a slot, and the server decides.
    if (GemSlot < 0 && HaveItemClass) {
      const int32_t found = HaveItemClass->IndexOfName(platform::CpText(kAppraisalGemName));
      if (found >= 0) {
        GemSlot = found;
        // Dereferenced without a test, so IndexOfName has to return an index for which
        // GetItemPointer gives a record.
        RememberedGem = TRememberedItem::Of(*HaveItem(found));
        ShowGem(found);
      }
    }
    SendSetting();
    return;
  }
  if (workable && Mode == kRemoveGemMode) {
    SendRemoveGem();
    return;
  }
  // Added directly and not through AddResultLine, so this line carries no number, though it counts
  // towards the number of the next one.
  KwListBox_result->AddItem(WorkshopText(kNoConditions));
  KwForm->Changed();
}

// The window closes even when the close message could not be sent.
void TFrmUPdateItemLevel::KwButton6Click() {
  SendClose();
  SetVisible(false);
}

// ---------------------------------------------------------------- sends

bool TFrmUPdateItemLevel::SendOp(uint8_t op, int32_t slot, bool withGem, int32_t gem) {
  TNetMessage msg;
  MsgAddByte(msg, CM_UPDATEITEMLEVEL);
  MsgAddByte(msg, op);
  MsgAddByte(msg, uint8_t(slot));
  if (withGem) MsgAddByte(msg, uint8_t(gem));
  return Send(msg);
}

bool TFrmUPdateItemLevel::SendUpgradeQuery() { return SendOp(kOpRefineQuery, ItemSlot); }
bool TFrmUPdateItemLevel::SendUpgrade() { return SendOp(kOpRefine, ItemSlot); }
bool TFrmUPdateItemLevel::SendSettingQuery() { return SendOp(kOpSocketQuery, ItemSlot); }
bool TFrmUPdateItemLevel::SendSetting() {
  return SendOp(kOpSetGem, ItemSlot, true, GemSlot >= 0 ? GemSlot : kNoGemSlot);
}
bool TFrmUPdateItemLevel::SendRemoveGemQuery() { return SendOp(kOpRemoveGemQuery, ItemSlot); }
bool TFrmUPdateItemLevel::SendRemoveGem() { return SendOp(kOpRemoveGem, ItemSlot); }

// Carries no slot, so it is built here instead of through SendOp.
bool TFrmUPdateItemLevel::SendClose() {
  TNetMessage msg;
  MsgAddByte(msg, CM_UPDATEITEMLEVEL);
  MsgAddByte(msg, kOpClosed);
  return Send(msg);
}

// ---------------------------------------------------------------- start-up

void CreateFrmUPdateItemLevel() {
  if (!FrmUPdateItemLevel) FrmUPdateItemLevel = new TFrmUPdateItemLevel();
  FrmUPdateItemLevel->FormCreate();
}

// Deleting null does nothing, so this may be called without a window. Resetting the pointer lets
// CreateFrmUPdateItemLevel make a new one.
void DestroyFrmUPdateItemLevel() {
  delete FrmUPdateItemLevel;
  FrmUPdateItemLevel = nullptr;
}
