/*
 * Builds the tools window and keeps its controls in step with the global AutomationSettings. A
 * user's change goes from the control through CheckBoxClick or StoredChanged into the model, where
 * a point gate or an edit rule may correct it; ShowModel carries the model back to the controls.
 * Controls and settings rows are joined by name alone, so both tables must agree. FormCreate has
 * to run before the other methods, because it makes the controls and fills stored_, through which
 * they are found. FormDestroy stops the timer and withdraws the global list pointers.
 */
#include "shell/main_form/frm_game_tools_new.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "character/character_entries.h"
#include "character/frm_bottom.h"
#include "character/item_list.h"
#include "character/magic_list.h"
#include "engine/client_state.h"
#include "engine/file_pgk.h"
#include "engine/kw_button.h"
#include "engine/kw_check_box.h"
#include "engine/kw_color.h"
#include "engine/kw_combo_box.h"
#include "engine/kw_edit.h"
#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "engine/kw_panel.h"
#include "engine/string_db.h"
#include "engine/text_functions.h"
#include "platform/codepage.h"
#include "platform/form_layout.h"
#include "platform/paths.h"
#include "shell/automation_settings.h"
#include "shell/chat_block_list.h"
#include "shell/game_hint.h"
#include "shell/main_form/frm_m.h"
#include "shell/person_bat.h"

TFrmGameToolsNew* FrmGameToolsNew = nullptr;
TGameToolsEntries GameToolsEntries;

namespace {

using platform::CpText;
namespace gates = automation_gates;

constexpr uint16_t kWhite = 0x7FFF;

uint16_t ChatColour() { return MakeRGB555(22, 22, 0); }
uint16_t PaneColour() { return ColorToRGB555(0x00FF00); }

// Without a bottom bar the line is dropped, so the settings code may report at any time during
// start-up.
void Chat(const std::string& text) {
  if (FrmBottom) FrmBottom->AddChat(text, ChatColour(), 0);
}
void Pane(const std::string& text) {
  if (PersonBat) PersonBat->AddBottomRollMsg(text, PaneColour());
}

// Sets the target id to 0. Called when the attack mode, the party-leader box or the settings slot
// changes, so a target chosen under the old settings is not kept.
void ClearHuntTarget() {
  if (FrmM) FrmM->AutoHuntTargetId = 0;
}

// Tab names of the skins, per page.
constexpr const char* kTabSkin[] = {"eat", "pick", "shout", "walk", "attack", "show"};
// The tab, page and background tables are all indexed by the same page number, 0 to 5. A new page
// needs an entry at the same position in each of them, and in the gate table below.
constexpr const char* kTabName[] = {"KwButton_Eat", "KwButton_Pick", "KwButton_Shout",
                                    "KwButton_Walk", "KwButton_Attack", "KwButton_Show"};
constexpr const char* kPageName[] = {"KwPanel_eatblood", "KwPanel_pick", "KwPanel_shout",
                                     "KwPanel_walk", "KwPanel_attack", "KwPanel_ShouName"};
constexpr const char* kPageBackName[] = {"KwILabel_BackEat", "KwILabel_pick", "KwILabel_shout",
                                         "KwILabel_walk", "KwILabel_attack", "KwILabel_show"};
// Page backgrounds loaded from files (the others are stored with the layout:
// the demo folder gives them as files of the same pattern).
constexpr const char* kPageBackFile[] = {".\\UI\\macro\\macro-eat.bmp", ".\\UI\\macro\\macro-pick.bmp",
                                         ".\\UI\\macro\\macro-shout.bmp", ".\\UI\\macro\\macro-walk.bmp",
                                         ".\\UI\\macro\\toolattack.bmp", ".\\UI\\macro\\macro-show.bmp"};
// Certification points needed to open a page, checked in TabClick. The 0 leaves the refill page
// open to everyone.
constexpr int32_t kPageGate[] = {0, gates::kPickPage, gates::kShoutPage, gates::kWalkPage, gates::kAttackPage,
                                 gates::kShowPage};

// A stored control's place: page (-1: the form), left, top, width, height.
struct Place {
  const char* name;
  int page;
  int x, y, w, h;
};

constexpr int kBox = 13;  // a check box before its tick image gives its size

// Each name must also be a row of the settings table: BuildControls reads the control's kind from
// that row, and BindStoredControls expects a control for each row. A setting added to only one of
// the two tables breaks the window's creation. Positions are relative to the page, or to the form
// for page -1.
constexpr Place kStoredPlaces[] = {
    // refill
    {"KwCheckBox_Energy", 0, 24, 7, kBox, kBox},
    {"KwEdit_Energy", 0, 86, 8, 54, 21},
    {"KwComboBox_Energy", 0, 178, 4, 74, 21},
    {"KwCheckBox_inPower", 0, 24, 31, kBox, kBox},
    {"KwEdit_inPower", 0, 86, 32, 54, 21},
    {"KwComboBox_inPower", 0, 178, 28, 74, 21},
    {"KwCheckBox_outPower", 0, 24, 55, kBox, kBox},
    {"KwEdit_outPower", 0, 86, 58, 54, 21},
    {"KwComboBox_outPower", 0, 178, 52, 74, 21},
    {"KwCheckBox_Magic", 0, 24, 79, kBox, kBox},
    {"KwEdit_Magic", 0, 86, 80, 54, 21},
    {"KwComboBox_Magic", 0, 178, 75, 74, 21},
    {"KwCheckBox_Life", 0, 24, 101, kBox, kBox},
    {"KwEdit_Life", 0, 86, 104, 54, 21},
    {"KwComboBox_Life", 0, 178, 99, 74, 21},
    {"KwCheckBox_complete", 0, 25, 126, kBox, kBox},
    {"KwEdit_delayTimeEat", 0, 107, 126, 54, 21},
    {"KwCheckBox_Perdio", 0, 26, 152, kBox, kBox},
    {"KwComboBox_Perdio", 0, 49, 150, 74, 21},
    {"KwEdit_Perdio", 0, 160, 155, 54, 21},
    // pick-up
    {"KwCheckBox_Pick", 1, 178, 24, kBox, kBox},
    {"KwCheckBox_Opposite", 1, 178, 45, kBox, kBox},
    {"KwListBox_Itemlist", 1, 27, 28, 142, 113},
    {"KwEdit6", 1, 28, 147, 82, 21},
    // shout
    {"KwListBox_ShoutList", 2, 17, 16, 153, 91},
    {"KwEdit_AddShout", 2, 17, 121, 153, 21},
    {"KwCheckBox12", 2, 16, 149, kBox, kBox},
    {"KwEdit11", 2, 105, 154, 54, 21},
    // walking
    {"KwCheckBox_MoveOpenMagic", 3, 21, 12, kBox, kBox},
    {"KwComboBox_ChangeMoveMagic", 3, 108, 11, 117, 21},
    {"KwComboBox_MoveOpenMagicStep", 3, 243, 13, 38, 21},
    {"KwCheckBoxreturn", 3, 21, 37, kBox, kBox},
    {"KwEditreturnX", 3, 83, 39, 52, 21},
    {"KwEditreturnY", 3, 156, 39, 52, 21},
    {"KwEditrange", 3, 244, 39, 52, 21},
    {"KwCheckBox11", 3, 21, 75, kBox, kBox},
    {"KwEdit7", 3, 172, 64, 52, 21},
    {"KwEdit8", 3, 246, 64, 52, 21},
    {"KwEdit9", 3, 172, 92, 52, 21},
    {"KwEdit10", 3, 246, 92, 52, 21},
    {"KwCheckBox1", 3, 21, 122, kBox, kBox},
    {"KwComboBox3", 3, 140, 120, 117, 21},
    {"KwCheckBox2", 3, 21, 146, kBox, kBox},
    {"KwComboBox4", 3, 140, 142, 117, 21},
    // attack
    {"KwCheckBox_Hit_not_Shift", 4, 25, 29, kBox, kBox},
    {"KwCheckBox_race3", 4, 150, 29, kBox, kBox},
    {"KwCheckBox_Hit_not_Ctrl", 4, 218, 29, kBox, kBox},
    {"KwCheckBox_target1", 4, 25, 72, kBox, kBox},
    {"KwCheckBox_target2", 4, 75, 72, kBox, kBox},
    {"KwCheckBox_autoHIt", 4, 125, 72, kBox, kBox},
    {"KwCheckBox_target4", 4, 174, 72, kBox, kBox},
    {"KwEdit_targetname", 4, 235, 72, 54, 21},
    {"KwCheckBox_target3", 4, 40, 103, kBox, kBox},
    {"KwCheckBox_allowmoveatt", 4, 153, 103, kBox, kBox},
    {"KwCheckBox_usetapkey", 4, 25, 133, kBox, kBox},
    {"KwComboBox1", 4, 196, 128, 74, 21},
    {"KwCheckBox_usewheelkey", 4, 25, 155, kBox, kBox},
    {"KwComboBox2", 4, 196, 152, 74, 21},
    {"KwCheckBox_PartyLeaderAttack", 4, 218, 12, kBox, kBox},
    // names
    {"KwCheckBox_ShowAllName", 5, 34, 10, kBox, kBox},
    {"KwCheckBox_ShowMonster", 5, 34, 35, kBox, kBox},
    {"KwCheckBox_ShowNpc", 5, 34, 59, kBox, kBox},
    {"KwCheckBox_ShowPlayer", 5, 34, 85, kBox, kBox},
    {"KwCheckBox_ShowItem", 5, 34, 110, kBox, kBox},
    {"Checkallskin", 5, 168, 10, kBox, kBox},
    {"Checkskin", 5, 168, 85, kBox, kBox},
    {"checkwfsdie", 5, 168, 110, kBox, kBox},
    // the form: the slot boxes on the bottom strip, and a box read by nobody
    // that the layout keeps out of sight
    {"KwCheckBoxlist1", -1, 17, 242, kBox, kBox},
    {"KwCheckBoxlist2", -1, 57, 242, kBox, kBox},
    {"KwCheckBoxlist3", -1, 97, 242, kBox, kBox},
    {"KwCheckBoxlist4", -1, 137, 242, kBox, kBox},
    {"KwCheckBox3", -1, 25, 72, kBox, kBox},
};

// A spin button: the edit it steps, the step, and when it may step
// (0 always, 1 while the value is at most 100, 2 while it is above 0).
struct SpinRow {
  const char* button;
  int page;
  int x, y;
  const char* edit;
  int delta;
  // Tested in Spin against the value before the step, so a value of exactly 100 may still be
  // stepped under rule 1.
  int when;
};

// The click handlers made in BindStoredControls keep references to these rows, so the table must
// have static storage.
constexpr SpinRow kSpins[] = {
    {"KwButton11", 0, 136, 4, "KwEdit_Energy", 1, 1},    {"KwButton12", 0, 136, 15, "KwEdit_Energy", -1, 1},
    {"KwButton1", 0, 136, 28, "KwEdit_inPower", 1, 1},   {"KwButton2", 0, 136, 39, "KwEdit_inPower", -1, 2},
    {"KwButton3", 0, 136, 52, "KwEdit_outPower", 1, 1},  {"KwButton4", 0, 136, 63, "KwEdit_outPower", -1, 2},
    {"KwButton5", 0, 136, 75, "KwEdit_Magic", 1, 1},     {"KwButton6", 0, 136, 86, "KwEdit_Magic", -1, 2},
    {"KwButton7", 0, 136, 99, "KwEdit_Life", 1, 1},      {"KwButton8", 0, 136, 110, "KwEdit_Life", -1, 2},
    {"KwButton9", 0, 160, 123, "KwEdit_delayTimeEat", 1, 0},
    {"KwButton10", 0, 160, 133, "KwEdit_delayTimeEat", -1, 2},
    {"KwButton25", 0, 213, 150, "KwEdit_Perdio", 1, 0},  {"KwButton26", 0, 213, 161, "KwEdit_Perdio", -1, 0},
    {"KwButton21", 2, 160, 147, "KwEdit11", 1, 0},       {"KwButton22", 2, 160, 158, "KwEdit11", -1, 2},
    {"KwButtonrangeup", 3, 298, 35, "KwEditrange", 1, 0}, {"KwButtonrangedown", 3, 298, 46, "KwEditrange", -1, 2},
    {"KwButton13", 3, 226, 60, "KwEdit7", 1, 0},         {"KwButton14", 3, 226, 71, "KwEdit7", -1, 2},
    {"KwButton15", 3, 298, 60, "KwEdit8", 1, 0},         {"KwButton16", 3, 298, 71, "KwEdit8", -1, 2},
    {"KwButton17", 3, 226, 88, "KwEdit9", 1, 0},         {"KwButton18", 3, 226, 99, "KwEdit9", -1, 2},
    {"KwButton19", 3, 298, 88, "KwEdit10", 1, 0},        {"KwButton20", 3, 298, 99, "KwEdit10", -1, 2},
    // Over the page area, the same as KwButton9 and KwButton10; the layout
    // keeps them out of sight.
    {"KwButton23", -1, 160, 123, "KwEdit_delayTimeEat", 1, 0},
    {"KwButton24", -1, 160, 133, "KwEdit_delayTimeEat", -1, 2},
};

bool IsSpinUp(const SpinRow& s) { return s.delta > 0; }

const char* const kSpinUp[] = {"辅助工具-吃药-向上按钮-弹起.bmp", "辅助工具-吃药-向上按钮-按下.bmp",
                               "辅助工具-吃药-向上按钮-鼠标.bmp"};
const char* const kSpinDown[] = {"辅助工具-吃药-向下按钮-弹起.bmp", "辅助工具-吃药-向下按钮-按下.bmp",
                                 "辅助工具-吃药-向下按钮-鼠标.bmp"};
const char* const kAddSkin[] = {"辅助工具-按钮-添加-弹起.bmp", "辅助工具-按钮-添加-按下.bmp",
                                "辅助工具-按钮-添加-鼠标.bmp"};
const char* const kDecSkin[] = {"辅助工具-按钮-减少-弹起.bmp", "辅助工具-按钮-减少-按下.bmp",
                                "辅助工具-按钮-减少-鼠标.bmp"};

// An archive picture (empty when the archive or the entry is missing).
TKwImage ArchiveImage(const char* utf8Name) {
  TKwImage img;
  if (BmpPgk) BmpPgk->LoadImageUtf8(utf8Name, img);
  return img;
}

// A picture file, the missing-image picture in its place when absent.
TKwImage FileImage(const std::string& name) {
  TKwImage img;
  img.LoadFromFile(platform::ResolvePath(name));
  return img;
}

void SkinButton(TKwButton* b, const TKwImage& up, const TKwImage* down, const TKwImage* mouse,
                const TKwImage* disabled) {
  // An empty up picture is handed on as null, while an empty picture for one of the other states
  // leaves that state as it is.
  b->AssignUpImage(up.IsEmpty() ? nullptr : &up);
  if (down && !down->IsEmpty()) b->AssignDownImage(down);
  if (mouse && !mouse->IsEmpty()) b->AssignMouseImage(mouse);
  if (disabled && !disabled->IsEmpty()) b->AssignNotEnabledImage(disabled);
}

void SkinButton3(TKwButton* b, const char* const (&names)[3]) {
  const TKwImage up = ArchiveImage(names[0]), down = ArchiveImage(names[1]), mouse = ArchiveImage(names[2]);
  SkinButton(b, up, &down, &mouse, nullptr);
}

// Copies the three state pictures of one button to another.
void CopyButtonSkin(const TKwButton* from, TKwButton* to) {
  // States without a picture are skipped, so the target keeps what it had for them. The source
  // must already have its skin when this runs.
  if (from->UpKwImage) to->AssignUpImage(from->UpKwImage.get());
  if (from->DownKwImage) to->AssignDownImage(from->DownKwImage.get());
  if (from->MouseKwImage) to->AssignMouseImage(from->MouseKwImage.get());
}

void DigitsOnly(platform::Control*, char& key) {
  // Setting the key to 0 swallows it. Code 8, backspace, has to pass, or a typed number could not
  // be corrected. A minus sign is refused, so negative numbers cannot be typed.
  if ((key < '0' || key > '9') && key != 8) key = 0;
}

// Empty lines are dropped, such as the one left behind the last line break, so no blank choice
// appears in a drop-down.
std::vector<std::string> SplitNames(const std::string& crlfText) {
  std::vector<std::string> out;
  for (std::string& n : sdb::SplitLines(crlfText))
    if (!n.empty()) out.push_back(std::move(n));
  return out;
}

// The arts of the own lists of one kind, joined in the order given.
std::string ArtNames(std::string (TcMagicListClass::*names)() const,
                     std::initializer_list<TcMagicListClass TcHaveMagicClass::*> lists) {
  std::string out;
  if (!HaveMagicClass) return out;
  // The texts are joined without a separator and split at line breaks later, so a list's text has
  // to end with a line break for its last name to stay apart from the next list's first.
  for (auto list : lists) out += (HaveMagicClass->*list.*names)();
  return out;
}

// Replaces the whole list of choices; a null box is ignored, and an empty text leaves the list
// empty.
void SetComboItems(TKwComboBox* c, const std::string& crlfText) {
  if (!c) return;
  c->ClearItems();
  for (std::string& n : SplitNames(crlfText)) c->AddItem(n);
}

std::string ItemNames(int kind) {
  if (!HaveItemClass) return {};
  // Kinds 13 and 17 have their own lists; every other number, 56 in the calls here, gets the third
  // one.
  return kind == 13 ? HaveItemClass->GetKind13ItemNames()
                    : kind == 17 ? HaveItemClass->GetKind17ItemNames() : HaveItemClass->GetKind56ItemNames();
}

}  // namespace

// The points held come first, then the points needed: 120 held against 500 ends in "120/500".
std::string ToolsGateMessage(int32_t points, int32_t gate) {
  return CpText("인증점수가 부족합니다 인증점수:") + std::to_string(points) + "/" + std::to_string(gate);
}

TFrmGameToolsNew::TFrmGameToolsNew() = default;

TFrmGameToolsNew::~TFrmGameToolsNew() {
  // FormDestroy comes first, because the timer's callback uses the controls that DestroyComponents
  // removes.
  FormDestroy();
  DestroyComponents();
}

int32_t TFrmGameToolsNew::CertificationPoints() {
  // Support and ticket points added: 800 and 300 give 1100. Without a bottom bar the sum is 0,
  // which keeps the gated functions closed. The settings slots and the pick-up interval go by the
  // support points alone.
  return FrmBottom ? FrmBottom->SupportPoints + FrmBottom->TicketPoints : 0;
}

int32_t TFrmGameToolsNew::SupportPoints() { return FrmBottom ? FrmBottom->SupportPoints : 0; }

platform::Control* TFrmGameToolsNew::StoredControl(std::string_view name) const {
  const auto rows = TAutomationSettings::Rows();
  // stored_ runs parallel to the settings rows. It is empty until BindStoredControls has filled
  // it, hence the second bound; before that, and for an unknown name, the answer is null.
  for (size_t i = 0; i < rows.size() && i < stored_.size(); ++i)
    if (name == rows[i].name) return stored_[i];
  return nullptr;
}

void TFrmGameToolsNew::BuildControls() {
  // Creates the controls at their fixed places without pictures or handlers; LoadSkins and
  // BindStoredControls add those and find many of the controls by the names given here.
  platform::Layout lay(*this, "FrmGameToolsNew", 0, 0, kWidth, kHeight);
  KwForm = lay.Add<TKwForm>("KwForm");
  KwILabel_top = lay.Add<TKwILabel>("KwILabel_top", 0, 0, 328, 36);
  KwButton_Close = lay.Add<TKwButton>("KwButton_Close", 294, 16, 15, 15);
  KwILabel_button = lay.Add<TKwILabel>("KwILabel_button", -2, 36, 332, 20);
  constexpr int tabX[] = {13, 54, 95, 136, 177, 218};
  for (int i = 0; i < kPages; ++i) Tabs[i] = lay.Add<TKwButton>(kTabName[i], tabX[i], 38, i == 0 ? 39 : 38, 15);
  KwILabel1 = lay.Add<TKwILabel>("KwILabel1", 0, 56, 328, 181);
  for (int i = 0; i < kPages; ++i) {
    Pages[i] = lay.Add<TKwPanel>(kPageName[i], 0, 56, 327, 181);
    // Each page's background first, so its controls draw over it.
    PageBacks[i] = lay.In(Pages[i]).Add<TKwILabel>(kPageBackName[i], 0, 0, 327, 181);
    // Back to the form as parent; otherwise the next page would be placed inside this one.
    lay.In(nullptr);
  }
  KwILabel_bottom = lay.Add<TKwILabel>("KwILabel_bottom", 0, 236, 328, 34);
  KwButton_Save = lay.Add<TKwButton>("KwButton_Save", 202, 240, 56, 19);
  KwButton_Read = lay.Add<TKwButton>("KwButton_Read", 262, 240, 56, 19);

  // The stored controls, by kind from the settings table.
  for (const Place& p : kStoredPlaces) {
    // The row decides the class of the control. BindStoredControls and ShowModel cast by the same
    // kind, so the class made here and those casts must stay in agreement.
    const TSettingRow* row = TAutomationSettings::Find(p.name);
    lay.In(p.page >= 0 ? Pages[p.page] : nullptr);
    switch (row->kind) {
      case TSettingKind::CheckBox: lay.Add<TKwCheckBox>(p.name, p.x, p.y, p.w, p.h); break;
      case TSettingKind::Edit: lay.Add<TKwEdit>(p.name, p.x, p.y, p.w, p.h); break;
      case TSettingKind::ListBox: lay.Add<TKwListBox>(p.name, p.x, p.y, p.w, p.h); break;
      case TSettingKind::ComboBox: lay.Add<TKwComboBox>(p.name, p.x, p.y, p.w, p.h); break;
    }
  }
  // All spin buttons are 19 by 10, two of them stacked beside one edit.
  for (const SpinRow& s : kSpins) {
    lay.In(s.page >= 0 ? Pages[s.page] : nullptr);
    lay.Add<TKwButton>(s.button, s.x, s.y, 19, 10);
  }
  lay.In(Pages[PagePick]);
  lay.Add<TKwButton>("KwButton_Add", 117, 143, 26, 26);
  lay.Add<TKwButton>("KwButton_Dec", 147, 143, 26, 26);
  lay.In(Pages[PageShout]);
  lay.Add<TKwButton>("KwButton_AddShout", 174, 86, 22, 22);
  lay.Add<TKwButton>("KwButton_DelShout", 174, 120, 22, 22);
  FBlockTitleLabel = lay.Add<TKwLabel>("FBlockTitleLabel", 204, 4, 82, 13);
  FBlockBackLabel = lay.Add<TKwLabel>("FBlockBackLabel", 198, 15, 119, 128);
  FBlockList = lay.Add<TKwListBox>("FBlockList", 200, 16, 88, 91);
  FBlockEdit = lay.Add<TKwEdit>("FBlockEdit", 200, 121, 83, 21);
  FBlockAddButton = lay.Add<TKwButton>("FBlockAddButton", 289, 86, 22, 22);
  FBlockDelButton = lay.Add<TKwButton>("FBlockDelButton", 289, 120, 22, 22);
  lay.In(Pages[PageWalk]);
  PositionButtons[0] = lay.Add<TKwButton>("KwButtonPosA", 65, 60, 42, 18);
  PositionButtons[1] = lay.Add<TKwButton>("KwButtonPosB", 65, 90, 42, 18);
  lay.In(Pages[PageAttack]);
  PartyLeaderLabel = lay.Add<TKwLabel>("KwLabel_PartyLeader", 235, 12, 38, 15);
  lay.In(nullptr);
  PointLabel = lay.Add<TKwLabel>("KwLabel_Point", 85, 19, 105, 13);
  SupportLabel = lay.Add<TKwLabel>("KwLabel_Support", 190, 19, 105, 13);
  lay.Done();
}

void TFrmGameToolsNew::FormCreate() {
  // A second call ends here, so the lists, controls and timer are made once.
  if (!BeginCreate()) return;
  // The lists the dispatcher feeds live as long as the window.
  itemList_ = std::make_unique<Twg_ItemList>();
  objList_ = std::make_unique<Twg_objList>();
  // The globals point at lists this window owns. AutoPickUp reads the item list through the
  // global, and FormDestroy clears both before the lists are freed.
  wg_ItemList = itemList_.get();
  wg_objList = objList_.get();
  // Has to come before the loop below and the lookups by name, which find only controls that
  // already exist.
  BuildControls();
  KwForm->Color = 0;
  Register();
  SetBounds(0, 0, kWidth, kHeight);
  // The chain stops at the first class that matches. Panels take the form through a field, the
  // others through a setter. A new class of control in this window needs a branch of its own here.
  for (platform::Component* c : ComponentList()) {
    if (auto* b = dynamic_cast<TKwButton*>(c)) b->SetKDXForm(KwForm);
    else if (auto* x = dynamic_cast<TKwCheckBox*>(c)) x->SetKDXForm(KwForm);
    else if (auto* e = dynamic_cast<TKwEdit*>(c)) e->SetKDXForm(KwForm);
    else if (auto* l = dynamic_cast<TKwListBox*>(c)) l->SetKDXForm(KwForm);
    else if (auto* o = dynamic_cast<TKwComboBox*>(c)) o->SetKDXForm(KwForm);
    else if (auto* p = dynamic_cast<TKwPanel*>(c)) p->KDXForm = KwForm;
    else if (auto* i = dynamic_cast<TKwILabel*>(c)) i->SetKDXForm(KwForm);
    else if (auto* t = dynamic_cast<TKwLabel*>(c)) t->SetKDXForm(KwForm);
  }
  // The casts are unchecked: they hold because BuildControls made these controls with the class
  // their settings row names.
  KwListBox_ShoutList = static_cast<TKwListBox*>(FindComponent("KwListBox_ShoutList"));
  KwListBox_Itemlist = static_cast<TKwListBox*>(FindComponent("KwListBox_Itemlist"));
  KwEdit_AddShout = static_cast<TKwEdit*>(FindComponent("KwEdit_AddShout"));
  KwEdit6 = static_cast<TKwEdit*>(FindComponent("KwEdit6"));
  KwCheckBox_target1 = static_cast<TKwCheckBox*>(FindComponent("KwCheckBox_target1"));
  KwCheckBox_target2 = static_cast<TKwCheckBox*>(FindComponent("KwCheckBox_target2"));
  KwCheckBox_target3 = static_cast<TKwCheckBox*>(FindComponent("KwCheckBox_target3"));
  KwCheckBox_target4 = static_cast<TKwCheckBox*>(FindComponent("KwCheckBox_target4"));
  KwCheckBox_autoHIt = static_cast<TKwCheckBox*>(FindComponent("KwCheckBox_autoHIt"));

  // Only the refill page shows at first; the slot boxes wait for the bar.
  for (int i = 1; i < kPages; ++i) Pages[i]->Hide();
  // The slot boxes are shown later, one by one, through the bottom bar's ToolsSetSlotBoxVisible
  // entry. The last three names stay hidden.
  for (const char* n : {"KwCheckBoxlist1", "KwCheckBoxlist2", "KwCheckBoxlist3", "KwCheckBoxlist4", "KwCheckBox3",
                        "KwButton23", "KwButton24"})
    static_cast<platform::Control*>(FindComponent(n))->Hide();

  PartyLeaderLabel->SetCaption(CpText("파티장"));
  PartyLeaderLabel->SetFontColor(kWhite);
  for (TKwLabel* l : {PointLabel, SupportLabel}) l->SetFontColor(MakeRGB555(31, 31, 0));
  FBlockTitleLabel->SetFontColor(kWhite);
  FBlockList->FontColor = kWhite;
  FBlockList->ItemHeight = 12;

  // The order counts: BuildBlockListControls copies the pictures of the add and delete buttons, so
  // those must have been loaded, and ShowModel further down needs the stored_ list that
  // BindStoredControls fills.
  LoadSkins();
  BindStoredControls();
  BuildBlockListControls();
  LoadBlockList();
  ApplyListBoxStyle();

  // A disabled tab marks the open page; TabClick keeps to the same rule.
  Tabs[PageEat]->SetEnabled(false);
  // Fills the model before it is shown, so the controls start from the creation values and not
  // from their own.
  AutomationSettings.ApplyCreationValues();
  ShowModel();
  RefreshPointLabels();
  Hide();
  // Set only after Hide and the rest of the set-up, so FormShow cannot run on a window that is
  // half built.
  OnShow = [this](platform::Control*) { FormShow(); };
  // The engine's tick runs from creation, shown or hidden.
  timerLoop_ = &platform::EventLoop::Main();
  // The callback holds this window's address, so the timer must be removed before the window goes;
  // FormDestroy does that with the id kept here.
  Timer1 = timerLoop_->AddTimer(kTimer1Interval, [this] { Timer1Timer(); });
}

void TFrmGameToolsNew::FormDestroy() {
  // The destructor calls this method too; after an earlier call it ends here.
  if (!BeginDestroy()) return;
  if (timerLoop_ && Timer1) timerLoop_->RemoveTimer(Timer1);
  Timer1 = 0;
  timerLoop_ = nullptr;
  // A global is cleared only if it still points at this window's list, so a list set by someone
  // else stays in force. This comes before the resets, which would otherwise leave the globals
  // pointing at freed memory.
  if (wg_ItemList == itemList_.get()) wg_ItemList = nullptr;
  if (wg_objList == objList_.get()) wg_objList = nullptr;
  itemList_.reset();
  objList_.reset();
  Unregister();
}

void TFrmGameToolsNew::LoadSkins() {
  const TKwImage top = FileImage(".\\UI\\macro\\toolmain.bmp");
  KwILabel_top->SetImage(&top);
  const TKwImage tabs = FileImage(".\\UI\\macro\\macro-tabs.bmp");
  KwILabel_button->SetImage(&tabs);
  const TKwImage area = FileImage(".\\UI\\macro\\macro-area.bmp");
  KwILabel1->SetImage(&area);
  const TKwImage bottom = FileImage(".\\UI\\macro\\macro-bottom.bmp");
  KwILabel_bottom->SetImage(&bottom);
  for (int i = 0; i < kPages; ++i) {
    const TKwImage back = FileImage(kPageBackFile[i]);
    PageBacks[i]->SetImage(&back);
    // The state is added to this base: the first page loads "macrobt-eat-up.bmp",
    // "macrobt-eat-mouse.bmp" and "macrobt-eat-notenabled.bmp". Tabs have no picture for the
    // pressed state.
    const std::string base = std::string(".\\UI\\macro\\macrobt-") + kTabSkin[i];
    const TKwImage up = FileImage(base + "-up.bmp"), mouse = FileImage(base + "-mouse.bmp"),
                   off = FileImage(base + "-notenabled.bmp");
    SkinButton(Tabs[i], up, nullptr, &mouse, &off);
  }
  {
    const TKwImage up = ArchiveImage("通用X关闭按钮_弹起.bmp"), down = ArchiveImage("通用X关闭按钮_按下.bmp"),
                   mouse = ArchiveImage("通用X关闭按钮_鼠标.bmp"), off = ArchiveImage("通用X关闭按钮_禁止.bmp");
    SkinButton(KwButton_Close, up, &down, &mouse, &off);
  }
  // The two words give file names such as "load-up.bmp" and "save-down.bmp", here with all four
  // states.
  for (auto [button, word] : {std::pair{KwButton_Read, "load"}, std::pair{KwButton_Save, "save"}}) {
    const std::string base = std::string(".\\UI\\macro\\") + word;
    const TKwImage up = FileImage(base + "-up.bmp"), down = FileImage(base + "-down.bmp"),
                   mouse = FileImage(base + "-mouse.bmp"), off = FileImage(base + "-notenabled.bmp");
    SkinButton(button, up, &down, &mouse, &off);
  }
  const TKwImage tick = ArchiveImage("辅助工具-按钮-打钩.bmp"), blank = ArchiveImage("辅助工具-按钮-空白.bmp");
  for (platform::Component* c : ComponentList()) {
    auto* box = dynamic_cast<TKwCheckBox*>(c);
    if (!box) continue;
    if (!tick.IsEmpty()) {
      box->AssignCheckedImage(&tick);
      // The tick picture's size replaces the provisional 13 by 13; the place stays. Without the
      // picture the box keeps its first size.
      box->SetBounds(box->Left(), box->Top(), tick.Width, tick.Height);
    }
    if (!blank.IsEmpty()) box->AssignUncheckedImage(&blank);
  }
  for (const SpinRow& s : kSpins)
    SkinButton3(static_cast<TKwButton*>(FindComponent(s.button)), IsSpinUp(s) ? kSpinUp : kSpinDown);
  for (const char* n : {"KwButton_Add", "KwButton_AddShout"}) SkinButton3(static_cast<TKwButton*>(FindComponent(n)), kAddSkin);
  for (const char* n : {"KwButton_Dec", "KwButton_DelShout"}) SkinButton3(static_cast<TKwButton*>(FindComponent(n)), kDecSkin);
  // The current-position buttons look like the range spin.
  for (TKwButton* b : PositionButtons) {
    // KwButtonrangeup got its pictures in the spin loop above, so this copy has to follow it. The
    // bounds are set once more so that the button stays 42 by 18 whatever the size of the picture.
    CopyButtonSkin(static_cast<TKwButton*>(FindComponent("KwButtonrangeup")), b);
    b->SetBounds(b->Left(), b->Top(), 42, 18);
  }
  const TKwImage upH = ArchiveImage("辅助工具-箭头-向上-按下.bmp"), up = ArchiveImage("辅助工具-箭头-向上-弹起.bmp");
  const TKwImage dnH = ArchiveImage("辅助工具-箭头-向下-按下.bmp"), dn = ArchiveImage("辅助工具-箭头-向下-弹起.bmp");
  const TKwImage thH = ArchiveImage("辅助工具-按钮-滑动-鼠标.bmp"), th = ArchiveImage("辅助工具-按钮-滑动-弹起.bmp");
  const TKwImage track = ArchiveImage("辅助工具-滑动条-底框.bmp");
  if (!up.IsEmpty()) KwListBox_ShoutList->SetScrollUpImages(&upH, &up);
  if (!th.IsEmpty()) KwListBox_ShoutList->SetScrollDownImages(&thH, &th);
  if (!dn.IsEmpty()) KwListBox_ShoutList->SetScrollTrackImages(&dnH, &dn);
  if (!track.IsEmpty()) KwListBox_ShoutList->SetScrollBackImage(&track);
}

void TFrmGameToolsNew::BindStoredControls() {
  const auto rows = TAutomationSettings::Rows();
  // One entry for each settings row, in the same order; ShowModel and StoredControl depend on
  // equal indexes.
  stored_.assign(rows.size(), nullptr);
  for (size_t i = 0; i < rows.size(); ++i) {
    const TSettingRow& row = rows[i];
    auto* c = static_cast<platform::Control*>(FindComponent(row.name));
    stored_[i] = c;
    switch (row.kind) {
      case TSettingKind::CheckBox:
        // The handlers keep a reference to their settings row, so the rows have to outlive the
        // window.
        c->OnClick = [this, &row](platform::Control*) { CheckBoxClick(row); };
        break;
      case TSettingKind::Edit: {
        auto* e = static_cast<TKwEdit*>(c);
        e->OnChange = [this, &row](platform::Control*) { StoredChanged(row); };
        // Free text, such as a target's name, may hold any character; the other rules are for
        // numbers.
        if (row.rule != TEditRule::Text) e->OnKeyPress = DigitsOnly;
        break;
      }
      case TSettingKind::ComboBox:
        c->OnChange = [this, &row](platform::Control*) { StoredChanged(row); };
        break;
      case TSettingKind::ListBox: break;  // changed through the add and delete buttons
    }
  }
  // Drop-down refills.
  for (const char* n : {"KwComboBox_Energy", "KwComboBox_inPower", "KwComboBox_outPower", "KwComboBox_Magic",
                        "KwComboBox_Life", "KwComboBox_Perdio", "KwComboBox1", "KwComboBox2"})
    static_cast<TKwComboBox*>(FindComponent(n))->OnDropDown = [this](platform::Control*) {
      // The choices are rebuilt from the own items and arts each time a list is opened, so
      // something gained or lost since the window was shown is taken into account.
      FillGaugeLists();
      ApplyListBoxStyle();
    };
  static_cast<TKwComboBox*>(FindComponent("KwComboBox_ChangeMoveMagic"))->OnDropDown = [this](platform::Control*) {
    FillWalkArts();
    ApplyListBoxStyle();
  };
  // Each of the two art boxes refills the other one's list.
  static_cast<TKwComboBox*>(FindComponent("KwComboBox3"))->OnDropDown = [this](platform::Control*) {
    FillSpecialArts();
    ApplyListBoxStyle();
  };
  static_cast<TKwComboBox*>(FindComponent("KwComboBox4"))->OnDropDown = [this](platform::Control*) {
    FillProtectArts();
    ApplyListBoxStyle();
  };

  // The reference in the capture is to the table row, not to the loop variable, and so stays valid
  // after the loop.
  for (const SpinRow& s : kSpins)
    static_cast<platform::Control*>(FindComponent(s.button))->OnClick = [this, &s](platform::Control*) {
      Spin(s.button);
    };
  for (int i = 0; i < kPages; ++i) Tabs[i]->OnClick = [this, i](platform::Control*) { TabClick(i); };
  KwButton_Close->OnClick = [this](platform::Control*) { CloseClick(); };
  KwButton_Save->OnClick = [this](platform::Control*) { KwButton_SaveClick(); };
  KwButton_Read->OnClick = [this](platform::Control*) { KwButton_ReadClick(); };
  // The list buttons change the model's list first and let ShowModel refill the list box. The last
  // argument differs between the two add buttons: only the shout edit is set to empty even when
  // nothing was added.
  FindComponentAs<TKwButton>("KwButton_Add")->OnClick = [this](platform::Control*) {
    AddListLine(AutomationSettings.KwListBox_Itemlist, KwEdit6, false);
  };
  FindComponentAs<TKwButton>("KwButton_Dec")->OnClick = [this](platform::Control*) {
    DeleteListLine(AutomationSettings.KwListBox_Itemlist, KwListBox_Itemlist);
  };
  FindComponentAs<TKwButton>("KwButton_AddShout")->OnClick = [this](platform::Control*) {
    AddListLine(AutomationSettings.KwListBox_ShoutList, KwEdit_AddShout, true);
  };
  FindComponentAs<TKwButton>("KwButton_DelShout")->OnClick = [this](platform::Control*) {
    DeleteListLine(AutomationSettings.KwListBox_ShoutList, KwListBox_ShoutList);
  };
  FBlockAddButton->OnClick = [this](platform::Control*) { KwButton_AddBlockClick(); };
  FBlockDelButton->OnClick = [this](platform::Control*) { KwButton_DelBlockClick(); };
  // Index 0 is point A of the patrol and index 1 point B.
  for (int i = 0; i < 2; ++i) PositionButtons[i]->OnClick = [this, i](platform::Control*) { CopyOwnPosition(i); };
  // Moving over a page background hides the game hint.
  for (TKwILabel* l : {KwILabel1, PageBacks[0], PageBacks[1], PageBacks[2], PageBacks[3], PageBacks[4], PageBacks[5]})
    l->OnMouseMove = [](platform::Control*, platform::ShiftState, int, int) {
      if (GameHint) GameHint->Clear();
    };
}

// Copies the model into the controls, never the other way. A control that already shows the
// model's value is left alone, so this can be called from a control's own handler without setting
// that control again. stored_ must have been filled.
void TFrmGameToolsNew::ShowModel() {
  showing_ = true;
  const auto rows = TAutomationSettings::Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const TSettingRow& r = rows[i];
    platform::Control* c = stored_[i];
    switch (r.kind) {
      case TSettingKind::CheckBox: {
        auto* b = static_cast<TKwCheckBox*>(c);
        // This is also how a refused tick disappears: the handler puts the model's flag back, and
        // the box, now different from it, is unticked here.
        if (b->Checked != AutomationSettings.*r.flag) b->SetChecked(AutomationSettings.*r.flag);
        break;
      }
      case TSettingKind::Edit: {
        auto* e = static_cast<TKwEdit*>(c);
        if (e->Text() != AutomationSettings.*r.text) e->SetText(AutomationSettings.*r.text);
        break;
      }
      case TSettingKind::ComboBox: {
        auto* o = static_cast<TKwComboBox*>(c);
        if (o->Text() != AutomationSettings.*r.text) o->SetText(AutomationSettings.*r.text);
        break;
      }
      case TSettingKind::ListBox: {
        auto* l = static_cast<TKwListBox*>(c);
        const std::vector<std::string>& lines = AutomationSettings.*r.lines;
        // Compared as a whole: one changed line rebuilds the list box, while an unchanged list
        // keeps its state.
        if (l->Items != lines) {
          const int sel = l->ItemIndex;
          l->Clear();
          for (const std::string& s : lines) l->AddItem(s);
          // Keeps the selection by index. If index 4 of five lines was selected and one is
          // deleted, min(4, 3) selects the new last line; an emptied list gives -1, no selection.
          l->SetItemIndex(std::min(sel, l->Count() - 1));
        }
        break;
      }
    }
  }
  showing_ = false;
}

// Carries a combo box's or an edit's new text into the model. A combo box's text is taken as it
// is; an edit's text first goes through the rule of its row.
void TFrmGameToolsNew::StoredChanged(const TSettingRow& row) {
  platform::Control* c = StoredControl(row.name);
  if (row.kind == TSettingKind::ComboBox) {
    AutomationSettings.*row.text = static_cast<TKwComboBox*>(c)->Text();
    return;
  }
  auto* e = static_cast<TKwEdit*>(c);
  const std::string clamped = ClampEditText(row.rule, e->Text());
  // The model takes the corrected text before the edit does, so if SetText raises OnChange again,
  // the handler meets a model that is already right. The comparison avoids setting a text that
  // needed no correction.
  AutomationSettings.*row.text = clamped;
  if (clamped != e->Text()) e->SetText(clamped);
}

// The model takes the new tick first. The branches below then check gates, report in the chat and
// may take the tick back, and the closing ShowModel makes the boxes agree with the outcome.
void TFrmGameToolsNew::CheckBoxClick(const TSettingRow& row) {
  auto* box = static_cast<TKwCheckBox*>(StoredControl(row.name));
  const std::string_view n = row.name;
  TAutomationSettings& s = AutomationSettings;
  const int32_t points = CertificationPoints();
  // The slot number is the last character of the name: '3' - '0' is 3 for "KwCheckBoxlist3". The
  // flag is not written from the box as it is for the others.
  if (n.rfind("KwCheckBoxlist", 0) == 0) {
    // The slot boxes follow the slot chosen: a refused slot keeps the old one.
    SelectSettingsSlot(n.back() - '0', true);
    // Needed after a refusal as well: SelectSettingsSlot then changes nothing, and only this call
    // takes the new tick off the box again.
    ShowModel();
    return;
  }
  s.*row.flag = box->Checked;
  // The four attack modes exclude each other, which SelectAttackMode sees to by setting all four
  // flags together.
  if (box == KwCheckBox_target1 || box == KwCheckBox_target2 || box == KwCheckBox_target4 ||
      box == KwCheckBox_autoHIt) {
    SelectAttackMode(box);
    return;
  }
  const bool on = box->Checked;
  if (n == "KwCheckBox_target3") {
    KwCheckBox_target3Click();
  } else if (n == "KwCheckBox_Hit_not_Shift") {
    Chat(CpText(on ? "몬스터를 대상에 포함합니다" : "몬스터를 대상에 포함하지 않습니다"));
  } else if (n == "KwCheckBox_Hit_not_Ctrl") {
    if (points < gates::kPlayersAsTargets) {
      // Too few points take the tick back in the model; the box follows at the end of the method.
      s.KwCheckBox_Hit_not_Ctrl = false;
      Chat(ToolsGateMessage(points, gates::kPlayersAsTargets));
    } else {
      Chat(CpText(on ? "사람을 대상에 포함합니다" : "사람을 대상에 포함하지 않습니다"));
    }
  } else if (n == "KwCheckBox_PartyLeaderAttack") {
    // The hunt's target is dropped whether following is switched on, switched off or refused.
    ClearHuntTarget();
    if (!on) {
      Chat(CpText("파티장 따라때리기를 해제합니다"));
    } else if (points < gates::kPartyLeader) {
      s.KwCheckBox_PartyLeaderAttack = false;
      Chat(ToolsGateMessage(points, gates::kPartyLeader));
    } else {
      const std::optional<int32_t> leader = GameToolsEntries.PartyLeaderPoints();
      // No value from the entry is treated like a leader with too few points. The limit itself is
      // not enough; the leader must be above it.
      if (leader && *leader > gates::kLeaderPointsAbove) {
        // Following the leader is about the monsters he attacks, so monsters are made targets
        // along with it.
        s.KwCheckBox_Hit_not_Shift = true;
        Chat(CpText("파티장 주변으로 이동하며 파티장이 공격하는 몬스터만 공격합니다"));
      } else {
        s.KwCheckBox_PartyLeaderAttack = false;
        Chat(CpText("파티장 인증점수가 30000점 이상이어야 합니다"));
      }
    }
  } else if (n == "KwCheckBox_ShowAllName") {
    if (points >= gates::kShowAllNames) {
      // The four single boxes take over the new state in both directions. With too few points they
      // stay as they are.
      s.KwCheckBox_ShowMonster = s.KwCheckBox_ShowNpc = s.KwCheckBox_ShowPlayer = s.KwCheckBox_ShowItem = on;
    } else {
      Chat(ToolsGateMessage(points, gates::kShowAllNames));
    }
  } else if (n == "KwCheckBox_Perdio") {
    // Only a notice: the tick stays, and Timer1Timer checks the points again before a periodic
    // use.
    if (points < gates::kPeriodic) Chat(ToolsGateMessage(points, gates::kPeriodic));
  } else if (n == "KwCheckBoxreturn") {
    const std::optional<TToolsOwnChar> own = GameToolsEntries.OwnChar();
    // A killer cannot switch the return walk on. When the own character is not known, the box is
    // treated as for any other player.
    if (own && own->killer) {
      s.KwCheckBoxreturn = false;
      if (FrmM) FrmM->ReturnWalk = FrmM->WalkToTarget = false;
      Chat(CpText("학살자 상태에서는 복귀좌표를 사용할 수 없습니다."));
    } else if (!on) {
      // Switching the option off also ends a walk already begun; otherwise the character would go
      // on to the return point.
      if (FrmM) FrmM->ReturnWalk = FrmM->WalkToTarget = false;
    }
  }
  ShowModel();
}

void TFrmGameToolsNew::SelectAttackMode(TKwCheckBox* box) {
  TAutomationSettings& s = AutomationSettings;
  // Sets the clicked mode and clears the other three, whatever the box shows now. Clicking the
  // mode already in force therefore leaves it ticked, and one mode remains chosen.
  s.KwCheckBox_target1 = box == KwCheckBox_target1;
  s.KwCheckBox_target2 = box == KwCheckBox_target2;
  s.KwCheckBox_target4 = box == KwCheckBox_target4;
  s.KwCheckBox_autoHIt = box == KwCheckBox_autoHIt;
  ClearHuntTarget();
  ShowModel();
}

// Only announces the new state; CheckBoxClick has already put it into the model.
void TFrmGameToolsNew::KwCheckBox_target3Click() {
  Chat(CpText(AutomationSettings.KwCheckBox_target3 ? "자동공격을 시작합니다." : "자동공격이 종료됐습니다."));
}

void TFrmGameToolsNew::DisableKillerBlockedTools(bool announce) {
  const std::optional<TToolsOwnChar> own = GameToolsEntries.OwnChar();
  // Timer1Timer calls this on every tick. Since the flag is cleared right below, the next call
  // ends here and the message appears once, not with each tick.
  if (!own || !own->killer || !AutomationSettings.KwCheckBoxreturn) return;
  AutomationSettings.KwCheckBoxreturn = false;
  if (FrmM) FrmM->ReturnWalk = FrmM->WalkToTarget = false;
  if (announce) Chat(CpText("학살자 상태에서는 복귀좌표를 사용할 수 없습니다."));
  ShowModel();
}

void TFrmGameToolsNew::Spin(const char* button) {
  const SpinRow* row = nullptr;
  for (const SpinRow& s : kSpins)
    if (std::string_view(s.button) == button) row = &s;
  if (!row) return;
  auto* e = static_cast<TKwEdit*>(StoredControl(row->edit));
  const int32_t v = SafeStrToInt(e->Text());
  // An example for rule 1: from 100 a step to 101 is still made here, and from 101 none. Under
  // rule 2 a value of 1 can go to 0 but not below.
  if (row->when == 1 && v > 100) return;
  if (row->when == 2 && v <= 0) return;
  // The sum is taken in 64 bits, so a step from the largest 32-bit number does not overflow. The
  // model is not written here: it depends on the edit's OnChange handler for the new number.
  e->SetText(std::to_string(static_cast<int64_t>(v) + row->delta));
}

void TFrmGameToolsNew::CopyOwnPosition(int which) {
  const std::optional<TToolsOwnChar> own = GameToolsEntries.OwnChar();
  // Without an own character the edits keep their old coordinates.
  if (!own) return;
  // Edits 7 and 8 hold x and y of patrol point A, 9 and 10 those of point B; PatrolStep reads them
  // from the model.
  static_cast<TKwEdit*>(StoredControl(which == 0 ? "KwEdit7" : "KwEdit9"))->SetText(std::to_string(own->x));
  static_cast<TKwEdit*>(StoredControl(which == 0 ? "KwEdit8" : "KwEdit10"))->SetText(std::to_string(own->y));
}

// Adds the edit's text to a list of the model. An empty text is not added, while a text already in
// the list is added again. The parameter emptyAlways has the edit set to empty even when there was
// nothing to add.
void TFrmGameToolsNew::AddListLine(std::vector<std::string>& lines, TKwEdit* edit, bool emptyAlways) {
  const std::string text = edit->Text();
  if (!text.empty()) lines.push_back(text);
  if (!text.empty() || emptyAlways) edit->SetText("");
  ShowModel();
}

void TFrmGameToolsNew::DeleteListLine(std::vector<std::string>& lines, TKwListBox* list) {
  const int i = list->ItemIndex;
  // The index comes from the list box but is used on the model, so it is checked against the
  // model's size. It is -1 when nothing is selected.
  if (i < 0 || i >= static_cast<int>(lines.size())) return;
  lines.erase(lines.begin() + i);
  ShowModel();
}

void TFrmGameToolsNew::TabClick(int page) {
  if (page < 0 || page >= kPages) return;
  const int32_t points = CertificationPoints();
  // Refused before anything is touched, so the page open until now and its tab stay as they were.
  if (kPageGate[page] > 0 && points < kPageGate[page]) {
    Chat(ToolsGateMessage(points, kPageGate[page]));
    return;
  }
  // The tab of the open page is disabled and the others enabled, which shows where the user is and
  // keeps the open page from being chosen again.
  for (int i = 0; i < kPages; ++i) Tabs[i]->SetEnabled(i != page);
  for (int i = 0; i < kPages; ++i)
    if (i != page) Pages[i]->Hide();
  Pages[page]->SetBounds(0, 56, Pages[page]->Width(), Pages[page]->Height());
  Pages[page]->Show();
  page_ = page;
  // Brings the controls for shouts and blocked names back to the front of their page background.
  if (page == PageShout) BuildBlockListControls();
  // Showing and hiding panels is no look change of a control: the surface
  // is rebuilt on request.
  KwChanged(KwForm);
}

void TFrmGameToolsNew::RefreshPointLabels() {
  const std::string a = CpText("인증점수 : ") + std::to_string(CertificationPoints());
  const std::string b = CpText("후원점수 : ") + std::to_string(SupportPoints());
  // This runs on every timer tick, so a caption is set only when its text has changed; otherwise
  // the window would be changed ten times a second for nothing.
  if (PointLabel->GetCaption() != a) PointLabel->SetCaption(a);
  if (SupportLabel->GetCaption() != b) SupportLabel->SetCaption(b);
}

void TFrmGameToolsNew::ApplyListBoxStyle() {
  const uint16_t back = MakeRGB555(6, 6, 6);  // RGB(48, 48, 48)
  for (TKwListBox* l : {KwListBox_Itemlist, KwListBox_ShoutList}) {
    l->FontColor = kWhite;
    l->FontSelColor = kWhite;
    // The plain background is made again only when it is missing or no longer fits the list box,
    // so repeated calls cost little. The drop-down handlers call this method each time a list is
    // opened.
    if (!l->BackPicture || l->BackPicture->Width != l->Width() || l->BackPicture->Height != l->Height()) {
      TKwImage pic(l->Width(), l->Height());
      pic.Clear(back);
      l->SetBackImage(&pic);
    }
    l->DrawItems();
  }
  for (platform::Component* c : ComponentList())
    if (auto* o = dynamic_cast<TKwComboBox*>(c)) {
      o->FaceColor = kWhite;
      o->TextColor = 0;
    }
  // Colours are written straight into the fields above, so the redraw has to be asked for.
  KwChanged(KwForm);
}

void TFrmGameToolsNew::FillGaugeLists() {
  std::string breath;
  // The breathing arts come from three of the own lists and are offered after the items in all the
  // boxes but the periodic one.
  breath = ArtNames(&TcMagicListClass::GetBreathMagicNames,
                    {&TcHaveMagicClass::BasicList, &TcHaveMagicClass::MagicList, &TcHaveMagicClass::RiseList});
  for (const char* n : {"KwComboBox_Energy", "KwComboBox_inPower", "KwComboBox_outPower", "KwComboBox_Magic",
                        "KwComboBox_Life"})
    SetComboItems(FindComponentAs<TKwComboBox>(n), ItemNames(13) + breath);
  // The two boxes of the attack page offer items of kind 17 in place of kind 13.
  SetComboItems(FindComponentAs<TKwComboBox>("KwComboBox1"), ItemNames(17) + breath);
  SetComboItems(FindComponentAs<TKwComboBox>("KwComboBox2"), ItemNames(17) + breath);
  SetComboItems(FindComponentAs<TKwComboBox>("KwComboBox_Perdio"), ItemNames(13) + ItemNames(56));
}

void TFrmGameToolsNew::FillWalkArts() {
  // The order of the lists is the order of the choices: arts of the basic list come last here,
  // while FillGaugeLists puts them first.
  SetComboItems(FindComponentAs<TKwComboBox>("KwComboBox_ChangeMoveMagic"),
                ArtNames(&TcMagicListClass::GetMoveMagicNames, {&TcHaveMagicClass::MagicList, &TcHaveMagicClass::RiseList,
                                                                 &TcHaveMagicClass::BasicList}));
}
void TFrmGameToolsNew::FillProtectArts() {
  // The only one of these fills that also takes names from BestList.
  SetComboItems(FindComponentAs<TKwComboBox>("KwComboBox3"),
                ArtNames(&TcMagicListClass::GetProtectMagicNames,
                         {&TcHaveMagicClass::MagicList, &TcHaveMagicClass::RiseList, &TcHaveMagicClass::BasicList,
                          &TcHaveMagicClass::BestList}));
}
void TFrmGameToolsNew::FillSpecialArts() {
  SetComboItems(FindComponentAs<TKwComboBox>("KwComboBox4"),
                ArtNames(&TcMagicListClass::GetSpecialMagicNames, {&TcHaveMagicClass::MysteryList}));
}

// The first filling, done when the window is shown. It gives the refill and key boxes items only;
// the breathing arts join them when a list is opened, through FillGaugeLists. The energy and
// periodic boxes are filled only then.
void TFrmGameToolsNew::FillComboLists() {
  for (const char* n : {"KwComboBox_inPower", "KwComboBox_outPower", "KwComboBox_Magic", "KwComboBox_Life"})
    SetComboItems(FindComponentAs<TKwComboBox>(n), ItemNames(13));
  FillWalkArts();
  auto* step = FindComponentAs<TKwComboBox>("KwComboBox_MoveOpenMagicStep");
  step->ClearItems();
  for (int i = 0; i <= 5; ++i) step->AddItem(std::to_string(i));
  const std::string& t = AutomationSettings.KwComboBox_MoveOpenMagicStep;
  // At most two characters, all of them digits, so std::stoi below cannot throw on a strange text
  // from a settings file.
  const bool number = !t.empty() && t.size() <= 2 && std::all_of(t.begin(), t.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  // The number must be one of the choices 0 to 5: "7", "12" and an empty text all become "1",
  // while "05" is kept. Only the model is corrected; the box follows with ShowModel.
  if (!number || std::stoi(t) > 5) AutomationSettings.KwComboBox_MoveOpenMagicStep = "1";
  SetComboItems(FindComponentAs<TKwComboBox>("KwComboBox1"), ItemNames(17));
  SetComboItems(FindComponentAs<TKwComboBox>("KwComboBox2"), ItemNames(17));
  FillProtectArts();
  FillSpecialArts();
}

// Puts the window back at the top left corner and brings its contents up to date. FillComboLists
// comes before ShowModel because it may correct a setting in the model, which the box then has to
// show.
void TFrmGameToolsNew::FormShow() {
  SetBounds(0, 0, kWidth, kHeight);
  FillComboLists();
  ShowModel();
  ApplyListBoxStyle();
  BuildBlockListControls();
  LoadBlockList();
  RefreshPointLabels();
}

void TFrmGameToolsNew::CloseClick() {
  // Hiding does not stop the timer: the jobs go on with the window closed, and this restarts their
  // waits from the moment of closing.
  Engine.StampAll(ToolClockMs());
  Hide();
  // Gives the keyboard back to the chat line, since an edit of the hidden window may have had it.
  CallEntry(CharacterEntries.FocusChatLine);
}

// ---- Settings ---------------------------------------------------------------

void TFrmGameToolsNew::loadFromfile(const std::string& fileName) {
  AutomationSettings.LoadFile(fileName);
  // Setting values in the model does not reach the controls by itself, so each load has to be
  // followed by this.
  ShowModel();
}

void TFrmGameToolsNew::SaveSettings(const std::string& fileName) { AutomationSettings.SaveFile(fileName); }

void TFrmGameToolsNew::ResetToDefaults() {
  AutomationSettings.ResetToDefaults();
  ShowModel();
}

// Makes one of the slots 1 to 4 the current one. A number outside that range, or too few points,
// returns false and leaves the slot chosen before in force. It reads or writes no file.
bool TFrmGameToolsNew::SelectSettingsSlot(int slot, bool announce) {
  if (slot < 1 || slot > 4) return false;
  const int32_t gate = gates::SlotGate(slot);
  // Slots are judged by the support points alone; ticket points do not help here.
  if (gate > 0 && SupportPoints() < gate) {
    Chat(ToolsGateMessage(SupportPoints(), gate));
    return false;
  }
  TAutomationSettings& s = AutomationSettings;
  // All four flags are written together, so exactly one slot is ticked afterwards.
  s.KwCheckBoxlist1 = slot == 1;
  s.KwCheckBoxlist2 = slot == 2;
  s.KwCheckBoxlist3 = slot == 3;
  s.KwCheckBoxlist4 = slot == 4;
  ShowModel();
  // LoadSettingsSlot passes false, because it reports the loading with a message of its own.
  if (announce) Pane(CpText("설정 ") + std::to_string(slot) + CpText("번 파일이 읽고 쓰기의 대상이 됩니다."));
  return true;
}

void TFrmGameToolsNew::LoadSettingsSlot(int slot) {
  // A refused slot ends the load before the settings are touched.
  if (!SelectSettingsSlot(slot, false)) return;
  // Slot 1 uses the bare character name and the others add their number: for a character called
  // Hero, slot 1 is "Hero" and slot 3 "Hero3". KwButton_SaveClick must build the same names.
  const std::string name = OwnCharName + (slot > 1 ? std::to_string(slot) : std::string());
  loadFromfile(name);
  BuildBlockListControls();
  LoadBlockList();
  Pane(CpText("설정 ") + std::to_string(slot) + CpText("을 불러왔습니다."));
  ClearHuntTarget();
  // The loaded settings may have the automatic attack switched on. The start is announced only if
  // the points also suffice for the attack page.
  if (CertificationPoints() >= gates::kAttackPage && AutomationSettings.KwCheckBox_target3)
    Chat(CpText("자동공격을 시작합니다."));
}

void TFrmGameToolsNew::KwButton_ReadClick() {
  const TAutomationSettings& s = AutomationSettings;
  // Slots 2 to 4 are looked at in that order, and slot 1 is taken when none of them is ticked.
  LoadSettingsSlot(s.KwCheckBoxlist2 ? 2 : s.KwCheckBoxlist3 ? 3 : s.KwCheckBoxlist4 ? 4 : 1);
}

void TFrmGameToolsNew::KwButton_SaveClick() {
  const TAutomationSettings& s = AutomationSettings;
  std::string name = OwnCharName;
  const bool ticked[] = {s.KwCheckBoxlist2, s.KwCheckBoxlist3, s.KwCheckBoxlist4};
  for (int slot = 2; slot <= 4; ++slot) {
    if (!ticked[slot - 2]) continue;
    // The number is appended to the character's name, so the right file name depends on no more
    // than one of these flags being set, as SelectSettingsSlot leaves them. Without one the bare
    // name of slot 1 remains.
    name += std::to_string(slot);
    const int32_t gate = gates::SlotGate(slot);
    // The points are checked again at saving time, because they may have fallen since the slot was
    // chosen. The return comes before the file is written.
    if (SupportPoints() < gate) {
      Chat(ToolsGateMessage(SupportPoints(), gate));
      return;
    }
  }
  SaveSettings(name);
  Pane(CpText("성공적으로 저장 됐습니다. 저장이름:") + name);
}

// ---- Chat block list -------------------------------------------------------

void TFrmGameToolsNew::LoadBlockList() {
  ChatBlockList.Load();
  // Rebuilt in the order of ChatBlockList, so that an index in the list box is also an index
  // there; KwButton_DelBlockClick depends on that.
  FBlockList->Clear();
  for (const std::string& n : ChatBlockList.Names()) FBlockList->AddItem(n);
}

void TFrmGameToolsNew::SaveBlockList() { ChatBlockList.Save(); }

void TFrmGameToolsNew::BuildBlockListControls() {
  // Only the order and the look of controls that already exist are changed here, so the method may
  // run again and again: at creation, on each show, after loading settings and when the page is
  // opened.
  PageBacks[PageShout]->SendToBack();
  for (platform::Control* c : std::initializer_list<platform::Control*>{FBlockTitleLabel, FBlockList, FBlockEdit,
                                                                        FBlockAddButton, FBlockDelButton})
    c->Show();
  FBlockBackLabel->Hide();
  // The buttons for blocked names borrow the pictures of the shout buttons, which LoadSkins must
  // have set before.
  CopyButtonSkin(FindComponentAs<TKwButton>("KwButton_AddShout"), FBlockAddButton);
  CopyButtonSkin(FindComponentAs<TKwButton>("KwButton_DelShout"), FBlockDelButton);
  for (const char* n : {"KwListBox_ShoutList", "KwEdit_AddShout", "KwButton_AddShout", "KwButton_DelShout",
                        "KwCheckBox12", "KwEdit11", "KwButton21", "KwButton22", "FBlockTitleLabel", "FBlockList",
                        "FBlockEdit", "FBlockAddButton", "FBlockDelButton"})
    FindComponentAs<platform::Control>(n)->BringToFront();
}

void TFrmGameToolsNew::KwButton_AddBlockClick() {
  // Trimmed first, so a name of nothing but blanks counts as empty and is not added.
  const std::string name(platform::TrimBlanks(FBlockEdit->Text()));
  if (name.empty()) return;
  // The list box gets the name only when the block list accepted it, which keeps the two equal
  // line by line. The edit is emptied in both cases.
  if (ChatBlockList.Add(name)) FBlockList->AddItem(name);
  FBlockEdit->SetText("");
}

void TFrmGameToolsNew::KwButton_DelBlockClick() {
  const int i = FBlockList->ItemIndex;
  if (i < 0 || i >= FBlockList->Count()) return;
  // The same index is used for both lists, and the line leaves the list box only if the block list
  // gave it up; a mismatch would make later deletions hit the wrong name.
  if (ChatBlockList.Delete(i)) FBlockList->DeleteItem(i);
}

void CreateFrmGameToolsNew() {
  // A second call keeps the existing window, with its settings and its timer.
  if (FrmGameToolsNew) return;
  FrmGameToolsNew = new TFrmGameToolsNew();
  FrmGameToolsNew->FormCreate();
  // The main form learns of the window only after FormCreate, so it gets one that is fully built.
  // If there is no main form yet, the pointer is not handed over here.
  if (FrmM) FrmM->FrameWindows.FrmGameToolsNew = FrmGameToolsNew;
}
