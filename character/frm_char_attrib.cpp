/*
 * Keeps the stats window in step with the character state and passes the player's title choices to
 * the server. FormCreate builds the controls, then hooks up pictures, hints, buttons, a timer and
 * the entry tables through which other code reaches the window. From then on data takes two paths:
 * RefreshLabels copies AttribClass, CharList and two character entries into captions when the
 * window is shown and on each timer tick, while SetDesignationList and SetDesignation fill in the
 * titles when they are called. Title requests leave through SendDesignation. CreateFrmCharAttrib
 * must run first, and FormDestroy undoes the hooks because they capture the window.
 */
#include "character/frm_char_attrib.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "character/attrib_store.h"
#include "character/character_caps.h"
#include "character/character_entries.h"
#include "engine/client_state.h"
#include "engine/hundredths.h"
#include "engine/kw_button.h"
#include "engine/kw_form.h"
#include "engine/kw_form_host.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "net/frm_log_on.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/form_layout.h"
#include "shell/dialogs/confirm_dialog.h"
#include "shell/dialogs/dialog_entries.h"
#include "shell/game_hint.h"
#include "world/char_list.h"

using platform::CpText;

// A borrowed pointer to the window that Holder owns; it is null before CreateFrmCharAttrib and
// after DestroyFrmCharAttrib, so code that uses it has to test it.
TfrmCharAttrib* frmCharAttrib = nullptr;

// Turns the summed stats into a step from 1 to 10. The inputs are in hundredths, so 33000 stands
// for 330.00, the total at which the hint of lblShoutLevel puts step 2. A sum of 45000 leaves t =
// 12000, which passes 4000, 7000 and 10000 and gives 2 + 3 = 5.
int32_t ShoutLevelStep(int32_t magicMax, int32_t inMax, int32_t outMax, int32_t lifeMax, int32_t age) {
  // In 64 bits: five server values can sum past the 32-bit range.
  const int64_t t = int64_t(magicMax) + inMax + outMax + lifeMax + age - 33000;
  if (t < 0) return 1;
  if (t < 4000) return 2;
  // Ascending lower bounds of steps 3 to 10, counted after the 33000 is taken off: the last,
  // 22000, is a sum of 55000 or 550.00. The lblShoutLevel hint lists the same totals as text, so a
  // change here needs the same change there.
  static constexpr int64_t kFrom[] = {4000, 7000, 10000, 13000, 16000, 18000, 20000, 22000};
  int32_t step = 2;
  // A bound belongs to the higher step: t = 3999 has already returned 2, and t = 4000 gives 3.
  // Beyond the last bound the result stays at 10.
  for (int64_t from : kFrom)
    if (t >= from) ++step;
  return step;
}

namespace {

// The labels that explain themselves on a left press: the text as the game
// shows it ("<br>" is a line break for the hint box).
struct LabelHint {
  // A pointer to member, not a label: the table is static and the labels exist only after Layout,
  // so HookLabelHints resolves it against its own window.
  TKwLabel* TfrmCharAttrib::*label;
  const char* text;
};

// The literals are kept in the source encoding and go through CpText when they are hooked. The
// texts for the default value, the total and the shout level restate formulas used in
// RefreshLabels and ShoutLevelStep; both sides have to change together. A label without an entry
// gets no press handler.
const LabelHint kLabelHints[] = {
    {&TfrmCharAttrib::lbname, "캐릭명입니다\r\n좋은 이름을 지어주셨군요!"},
    {&TfrmCharAttrib::lblAge,
     "캐릭터의 나이입니다\r\n접속시간에 비례해 증가합니다.\r\n캐릭터의 나이에 비례해  [활력]이 증가합니다.\r\n 절반만큼 "
     "[원기] [내공] [무공] [외공]을 최대치를 올려줍니다\r\n나이가 많다고 캐릭터가 죽진 않습니다."},
    {&TfrmCharAttrib::lblLover,
     "자세유지값입니다<br> 캐릭터가 피격 당하게 되면<br> 자세가 흐트러져 공격할 수 없는 시간이 늘어납니다. <br> "
     "자세가 흐트러지지 않게 방지해주는 수치입니다. <br> 높을 수록 좋습니다.<br> (몸통방어력 + 자세유지) 보다 <br> "
     "몸통공격력이 약하면 자세가 유지됩니다."},
    {&TfrmCharAttrib::Lbguildname, "문파기능은 아직..."},
    {&TfrmCharAttrib::lblAttackSpeed,
     "공격속도입니다. <br> 다음 공격을 하기 위해서 이 수치 만큼 시간이 걸립니다 <br> 수치는 [1/100] 초입니다. "},
    {&TfrmCharAttrib::lblRecovery,
     "자세보정입니다.<br>피격당하게 되면 자세를 바로잡는 동안 공격할 수 없습니다<br>수치가 높은만큼 시간이 "
     "오래걸립니다 <br> 수치는 [1/100]초입니다."},
    {&TfrmCharAttrib::lblAccuracy,
     "정확도입니다.<br>상대방을 타격할 확률은<br>1 - [상대방의회피 / (75 + 상대방의회피 + 나의정확도)]<br>입니다."},
    {&TfrmCharAttrib::lblAvoid, "회피입니다<br>회피 확률은<br>나의회피 / (75 + 나의회피 + 상대방정확도)<br>입니다."},
    {&TfrmCharAttrib::LbAdaptive,
     "추가데미지감소:(상대방 공격력 - 내 방어력) * (내성수련치  * 1/1000 )<br>받을 데미지가 최대 10%까지 "
     "감소합니다.<br>상대공격력이 내 활력의  25%가 넘을 때부터 경험치가 오릅니다."},
    {&TfrmCharAttrib::LbRevival,
     "재생 값이 높아지면 약물의 회복간격이 짧아집니다.<br>재생값이 높아지면 음기 양기를 좀 더 빠르게 "
     "받습니다.<br>활력이 다해 기절하게 되시면 경험치가 증가합니다."},
    {&TfrmCharAttrib::lbVirtue,
     "몬스터를 처치 할수록 경험치가 증가합니다<br>[요구치]<br>[일반무공] : [10.00]<br>[장풍] : "
     "[20.00]<br>[보조무공] : [30.00]<br>[초식무공] : [40.00]<br>[문파무공] : [50.00]<br>[상승무공] : "
     "[60.01]<br>[젤세무공] : [65.01]"},
    {&TfrmCharAttrib::lblDefaultValue, "기본값<br>(나이 + 12.00) / 2 <br>입니다."},
    {&TfrmCharAttrib::lblAttribTotal, "총합: 내공 + 외공 + 무공 + 활력 + 나이."},
    {&TfrmCharAttrib::lblShoutLevel,
     "2단계총합 : 330<br>3단계총합 : 370<br>4단계총합 : 400<br>5단계총합 : 430<br>6단계총합 : 460<br>7단계총합 : "
     "490<br>8단계총합 : 510<br>9단계총합 : 530<br>10단계총합 : 550<br>"},
    {&TfrmCharAttrib::lbEnergy,
     "수련중인 무공이 극이 되면<br> 원기점수를 획득합니다.<br>초입경:40<br>조화경:80<br>현묘경:120<br>생사경:180<"
     "br>해탈경:260<br>무위경:360<br>신화경:480<br>무념무상:620<br>천인합일:780<br>지존무상:960<br>일념통천:1160<"
     "br>공전절후:1380<br>태산북두:1620"},
    {&TfrmCharAttrib::lbPrestige,
     "연단술사:심법의 회복범위와 회복량이 증가합니다. [흡월정법].<br>연금술사:공격력과 정확도가 약간 "
     "증가합니다.[경신무흔]<br>장인:아이템 사용범위가 증가합니다.[점혈]<br>복식가:방어력이 약간 "
     "증가합니다.[이화접목]"},
};

std::string Number(int32_t v) { return std::to_string(v); }

// Any number outside 1 to 4, zero included, gives the text for "none", so the result is never
// null. The caller converts it with CpText before display.
const char* JobName(int32_t job) {
  switch (job) {
    case 1: return "연금술사";
    case 2: return "연단술사";
    case 3: return "복식가";
    case 4: return "장인";
    default: return "없음";
  }
}

}  // namespace

// Only the loop is stored; the controls stay null until FormCreate. The loop is held by reference
// and must outlive the window, since FormDestroy removes the timer from it.
TfrmCharAttrib::TfrmCharAttrib(platform::EventLoop& loop) : loop_(loop) {}

TfrmCharAttrib::~TfrmCharAttrib() { FormDestroy(); }

// Creates every control and stores it in its member. It has to run before the other set-up steps,
// which use those pointers without testing them.
void TfrmCharAttrib::Layout() {
  platform::Layout lay(*this, "frmCharAttrib", 20, 20, kWidth, kHeight);
  KwForm = lay.Add<TKwForm>("KwForm");
  struct Place {
    TKwLabel* TfrmCharAttrib::*label;
    const char* name;
    int x, y, w, h;
  };
  // One row ties a member to its component name and its rectangle, so adding a value label means a
  // member, a row here and a caption in RefreshLabels. The table is shared by all calls because it
  // holds member pointers, not controls.
  static const Place kPlaces[] = {
      {&TfrmCharAttrib::lbname, "lbname", 46, 38, 74, 13},
      {&TfrmCharAttrib::lblLover, "lblLover", 181, 110, 55, 13},
      {&TfrmCharAttrib::lblAttackSpeed, "lblAttackSpeed", 65, 76, 55, 13},
      {&TfrmCharAttrib::lblAccuracy, "lblAccuracy", 65, 93, 55, 13},
      {&TfrmCharAttrib::LbAdaptive, "LbAdaptive", 65, 110, 55, 13},
      {&TfrmCharAttrib::lblDamageBody, "lblDamageBody", 65, 131, 55, 13},
      {&TfrmCharAttrib::lblDamageHead, "lblDamageHead", 65, 148, 55, 13},
      {&TfrmCharAttrib::lblDamageArm, "lblDamageArm", 65, 165, 55, 13},
      {&TfrmCharAttrib::lblDamageLeg, "lblDamageLeg", 65, 182, 55, 13},
      {&TfrmCharAttrib::lblInPower, "lblInPower", 65, 203, 55, 13},
      {&TfrmCharAttrib::lblOutPower, "lblOutPower", 65, 220, 55, 13},
      {&TfrmCharAttrib::lblMagic, "lblMagic", 65, 237, 55, 13},
      {&TfrmCharAttrib::lblLife, "lblLife", 65, 254, 55, 13},
      {&TfrmCharAttrib::lblDefaultValue, "lblDefaultValue", 65, 271, 55, 13},
      {&TfrmCharAttrib::lblAge, "lblAge", 162, 38, 74, 13},
      {&TfrmCharAttrib::Lbguildname, "Lbguildname", 162, 55, 74, 13},
      {&TfrmCharAttrib::lblRecovery, "lblRecovery", 181, 76, 55, 13},
      {&TfrmCharAttrib::lblAvoid, "lblAvoid", 181, 93, 55, 13},
      {&TfrmCharAttrib::LbRevival, "LbRevival", 46, 55, 55, 13},
      {&TfrmCharAttrib::lblArmorBody, "lblArmorBody", 181, 131, 55, 13},
      {&TfrmCharAttrib::lblArmorHead, "lblArmorHead", 181, 148, 55, 13},
      {&TfrmCharAttrib::lblArmorArm, "lblArmorArm", 181, 165, 55, 13},
      {&TfrmCharAttrib::lblArmorLeg, "lblArmorLeg", 181, 182, 55, 13},
      {&TfrmCharAttrib::lblAttribTotal, "lblAttribTotal", 162, 237, 74, 13},
      {&TfrmCharAttrib::lblShoutLevel, "lblShoutLevel", 162, 254, 74, 13},
      {&TfrmCharAttrib::lbPrestige, "lbPrestige", 163, 271, 84, 14},
      {&TfrmCharAttrib::lbEnergy, "lbEnergy", 163, 220, 84, 14},
      {&TfrmCharAttrib::lbVirtue, "lbVirtue", 185, 203, 62, 14},
      // The form gives only the sizes of these two; they sit in the free
      // band below the table and by the title bar.
      {&TfrmCharAttrib::KwLabelDesignation, "KwLabelDesignation", 80, 296, 88, 14},
      {&TfrmCharAttrib::lbamorenergy, "lbamorenergy", 91, 20, 85, 14},
  };
  // Writes through the member pointer: the row for lblAge, for instance, sets this->lblAge to the
  // label just added.
  for (const Place& p : kPlaces) this->*p.label = lay.Add<TKwLabel>(p.name, p.x, p.y, p.w, p.h);
  // The title list opens upwards from its button, over the table.
  KwLabel_Designation_back = lay.Add<TKwLabel>("KwLabel_Designation_back", 76, 128, 124, 164);
  // The list lies two pixels inside its back label on each side: 78 against 76 on the left, 198
  // against 200 on the right. Move or resize the two together.
  listDesignation = lay.Add<TKwListBox>("listDesignation", 78, 130, 120, 160);
  KwButton14 = lay.Add<TKwButton>("KwButton14", 211, 9, 17, 17);
  KwButton_Designation = lay.Add<TKwButton>("KwButton_Designation", 8, 292, 68, 20);
  KwButton_showJOb = lay.Add<TKwButton>("KwButton_showJOb", 172, 292, 68, 20);
  lay.Done();
  for (const Place& p : kPlaces) (this->*p.label)->SetKDXForm(KwForm);
  KwLabel_Designation_back->SetKDXForm(KwForm);
  listDesignation->SetKDXForm(KwForm);
  for (TKwButton* b : {KwButton14, KwButton_Designation, KwButton_showJOb}) b->SetKDXForm(KwForm);
  // At 18 pixels a row, the 160 pixel list has height for eight whole rows (144 pixels).
  listDesignation->ItemHeight = 18;
  // The list and its back label start hidden together; KwButton_DesignationClick and
  // ListDesignationMouseUp keep them paired afterwards.
  listDesignation->SetVisible(false);
  KwLabel_Designation_back->SetVisible(false);
}

void TfrmCharAttrib::LoadLook() {
  KwForm->BackImage = std::make_unique<TKwImage>();
  // HasBackImage takes the result of the load, so a missing picture leaves the form marked as
  // having no background instead of stopping the set-up.
  KwForm->HasBackImage = KwForm->BackImage->LoadFromFileUtf8(".\\UI\\etc\\角色信息窗口.bmp");
  LoadButtonPictures(KwButton14, "通用X关闭按钮_弹起.bmp", "通用X关闭按钮_按下.bmp", "通用X关闭按钮_鼠标.bmp",
                     "通用X关闭按钮_禁止.bmp");
  LoadButtonPictures(KwButton_Designation, "角色信息_江湖称号_弹起.bmp", "角色信息_江湖称号_按下.bmp",
                     "角色信息_江湖称号_鼠标.bmp", "角色信息_江湖称号_禁止.bmp");
  // The rankings button prefers the loose pictures, one by one.
  static const char* const kRankFile[] = {"rank_btn_up.bmp", "rank_btn_down.bmp", "rank_btn_over.bmp",
                                          "rank_btn_dis.bmp"};
  static const char* const kRankArchive[] = {"操作界面_排行_弹起.bmp", "操作界面_排行_按下.bmp",
                                             "操作界面_排行_鼠标.bmp", "操作界面_排行_禁止.bmp"};
  TKwImage pic[4];
  for (int i = 0; i < 4; ++i) {
    const std::string file = std::string(".\\UI\\etc\\") + kRankFile[i];
    // The archive is asked when the loose file is absent and also when it exists but does not
    // load. The choice is made for each state, so a button can mix both sources.
    if (!(platform::PathExists(file) && pic[i].LoadFromFile(file))) LoadUiPicture(kRankArchive[i], pic[i]);
  }
  KwButton_showJOb->SetUpImage(&pic[0]);
  KwButton_showJOb->SetDownImage(&pic[1]);
  KwButton_showJOb->SetImageMouse(&pic[2]);
  KwButton_showJOb->SetImageNotEnabled(&pic[3]);
  LoadListScrollPictures(listDesignation, "任务信息_下拉条底框A.bmp");
  // listBack_ is a member because the label is given its address; the picture then lives as long
  // as the window object.
  LoadUiPicture("角色信息_选择称号底框.bmp", listBack_);
  KwLabel_Designation_back->SetPicture(&listBack_);
  for (TKwLabel* l : {lbPrestige, lbEnergy, lbVirtue}) l->SetVisible(true);
}

// Gives each label in kLabelHints a press handler. The text is converted once here, and label and
// text are captured by value, so a handler needs neither the table entry nor the loop variables
// later.
void TfrmCharAttrib::HookLabelHints() {
  for (const LabelHint& h : kLabelHints) {
    TKwLabel* label = this->*h.label;
    const std::string text = CpText(h.text);
    label->OnMouseDown = [label, text](platform::Control*, platform::MouseButton b, platform::ShiftState, int, int) {
      // Tested at each press and not at hooking time, so the hint box may be created after this
      // window or be gone before it.
      if (!GameHint) return;
      if (b == platform::MouseButton::Left) GameHint->SetHint(label, text);
      else if (b == platform::MouseButton::Right) GameHint->Clear();
    };
  }
}

// Runs once per creation, guarded by BeginCreate. Layout comes first since everything below
// touches the controls, and the outside entries are filled in only after the controls exist.
void TfrmCharAttrib::FormCreate() {
  if (!BeginCreate()) return;
  Layout();
  Register();
  SetBounds(20, 20, kWidth, kHeight);
  LoadLook();
  HookLabelHints();
  KwButton14->OnClick = [this](platform::Control*) { KwButton14Click(); };
  KwButton_Designation->OnClick = [this](platform::Control*) { KwButton_DesignationClick(); };
  KwButton_showJOb->OnClick = [this](platform::Control*) { KwButton_showJObClick(); };
  KwButton_showJOb->OnMouseMove = [this](platform::Control*, platform::ShiftState, int, int) {
    if (GameHint) GameHint->SetHint(KwButton_showJOb, CpText(" 순위 \r\nALT+Y"));
  };
  listDesignation->OnMouseUp = [this](platform::Control*, platform::MouseButton b, platform::ShiftState, int, int) {
    ListDesignationMouseUp(b);
  };
  Timer1 = loop_.AddTimer(kTimer1Interval, [this] { Timer1Timer(); });
  // The timer starts switched off; VisibleChanged turns it on while the window is shown, so a
  // hidden window does no refreshing.
  loop_.SetTimerEnabled(Timer1, false);
  // These entries let message and dialog code call the window without knowing its class. They
  // capture this, so each one set here must be cleared in FormDestroy. The delete entry is needed
  // because the title list only opens a question and sends nothing itself on a right release.
  CharacterEntries.SetDesignationList = [this](const std::vector<std::string>& t) { SetDesignationList(t); };
  CharacterEntries.SetDesignation = [this](const std::string& t) { SetDesignation(t); };
  DialogEntries.SendDeleteDesignation = [this](const std::string& t) { SendDeleteDesignation(t); };
  SetVisible(false);
  KwForm->Changed();
}

// Cuts every path from outside back into the window: the timer callback and the three entries all
// hold this and would otherwise call a destroyed object. Zero in Timer1 means no timer, which
// VisibleChanged relies on.
void TfrmCharAttrib::FormDestroy() {
  if (!BeginDestroy()) return;
  if (Timer1) loop_.RemoveTimer(Timer1);
  Timer1 = 0;
  CharacterEntries.SetDesignationList = nullptr;
  CharacterEntries.SetDesignation = nullptr;
  DialogEntries.SendDeleteDesignation = nullptr;
  // The hint on show may belong to one of this window's labels, which are about to go.
  if (GameHint) GameHint->Clear();
  Unregister();
}

void TfrmCharAttrib::VisibleChanged() {
  TKwGameWindow::VisibleChanged();
  // Visibility can change before the controls and the timer exist; there is nothing to refresh
  // then.
  if (!Created()) return;
  if (Timer1) loop_.SetTimerEnabled(Timer1, Visible());
  // Refreshes at once, as the first tick comes a full interval later and the window would show old
  // values until then.
  if (Visible()) RefreshLabels();
}

void TfrmCharAttrib::MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) {
  TKwGameWindow::MouseDown(b, s, x, y);
  DialogBackgroundPress(this, KwForm, b, x, y);
}

void TfrmCharAttrib::Timer1Timer() {
  if (Visible()) RefreshLabels();
}

// Rewrites the captions from the current state and keeps nothing of its own. If a source is
// missing it returns early and the former captions stay. Values kept in hundredths go through
// FormatHundredths, the fight values through Number as plain integers. The default value is (Age +
// 1200) / 2: an Age of 3000 gives 2100, shown as 21.00. That sum is made in 64 bits, and its half
// fits in 32 again.
void TfrmCharAttrib::RefreshLabels() {
  if (!Created() || !AttribClass) return;
  // The name caption below uses the result of the same lookup without testing it, so this check
  // must stay ahead of it.
  if (!CharList || !CharList->GetChar(OwnCharId)) return;
  const TcAttribClass& a = *AttribClass;
  const TItemLifeValues& v = a.LifeValues;
  auto set = [](TKwLabel* l, const std::string& text) { l->SetCaption(text); };
  set(lblLover, Number(v.KeepPosture));
  set(Lbguildname, CallEntry(CharacterEntries.GuildName));
  set(lbname, CharList->GetChar(OwnCharId)->Name);
  set(LbAdaptive, FormatHundredths(a.Adaptive));
  set(LbRevival, FormatHundredths(a.Revival));
  set(lblAttackSpeed, Number(v.AttackSpeed));
  set(lblAvoid, Number(v.Avoid));
  set(lblAccuracy, Number(v.Accuracy));
  set(lblRecovery, Number(v.Recovery));
  set(lblDamageBody, Number(v.DamageBody));
  set(lblDamageHead, Number(v.DamageHead));
  set(lblDamageArm, Number(v.DamageArm));
  set(lblDamageLeg, Number(v.DamageLeg));
  set(lblArmorBody, Number(v.ArmorBody));
  set(lblArmorHead, Number(v.ArmorHead));
  set(lblArmorArm, Number(v.ArmorArm));
  set(lblArmorLeg, Number(v.ArmorLeg));
  set(lblAge, FormatHundredths(a.Age));
  // The honorary title is the server's to set (SM_Designation): a refresh
  // leaves it, or the title just chosen would vanish within a second.
  set(lbamorenergy, std::string());
  set(lbPrestige, CpText(JobName(CallEntry(CharacterEntries.Job))));
  set(lbEnergy, FormatHundredths(a.EnergyMax));
  set(lbVirtue, FormatHundredths(a.Virtue));
  set(lblInPower, FormatHundredths(a.InPowerMax));
  set(lblOutPower, FormatHundredths(a.OutPowerMax));
  set(lblMagic, FormatHundredths(a.MagicMax));
  set(lblLife, FormatHundredths(a.LifeMax));
  set(lblDefaultValue, FormatHundredths(int32_t((int64_t(a.Age) + 1200) / 2)));
  set(lblShoutLevel, Number(ShoutLevelStep(a.MagicMax, a.InPowerMax, a.OutPowerMax, a.LifeMax, a.Age)) +
                         CpText("단계"));
  // Added in 64 bits and then clamped before the cast, so a huge total stops at the limit and does
  // not wrap to a negative number: five values of 1000000000 make 5000000000 and show as
  // 2147483647 hundredths.
  const int64_t total = int64_t(a.InPowerMax) + a.OutPowerMax + a.MagicMax + a.LifeMax + a.Age;
  set(lblAttribTotal, FormatHundredths(int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX))));
  KwForm->Changed();
}

namespace {

// Builds the title request: the message code, the sub-code that selects the action, then the title
// as a string. Without a connection form the request is dropped and the caller is not told.
void SendDesignation(uint8_t sub, const std::string& title) {
  TNetMessage msg;
  MsgAddByte(msg, 66);
  MsgAddByte(msg, sub);
  MsgAddString(msg, title);
  if (FrmLogOn) FrmLogOn->SendData(msg.Size, msg.Data);
}

}  // namespace

// Choosing a title does not touch KwLabelDesignation; the caption changes when SetDesignation is
// called.
void TfrmCharAttrib::SendSelectDesignation(const std::string& title) { SendDesignation(11, title); }
void TfrmCharAttrib::SendDeleteDesignation(const std::string& title) { SendDesignation(12, title); }

// Replaces the whole list; an empty vector leaves it empty. Titles beyond kMaxDesignationTitles
// are dropped from the end without notice.
void TfrmCharAttrib::SetDesignationList(const std::vector<std::string>& titles) {
  if (!Created()) return;
  listDesignation->Clear();
  const size_t n = std::min(titles.size(), size_t(kMaxDesignationTitles));
  for (size_t i = 0; i < n; ++i) listDesignation->AddItem(titles[i]);
  KwForm->Changed();
}

// The one place that writes the current title; an empty string blanks the label. A call before
// FormCreate is ignored, as the label does not exist yet.
void TfrmCharAttrib::SetDesignation(const std::string& title) {
  if (!Created()) return;
  KwLabelDesignation->SetCaption(title);
  KwForm->Changed();
}

void TfrmCharAttrib::KwButton14Click() { SetVisible(false); }

void TfrmCharAttrib::KwButton_DesignationClick() {
  listDesignation->SetVisible(!listDesignation->Visible());
  // Follows the list's new state instead of toggling itself, so the two cannot drift apart.
  KwLabel_Designation_back->SetVisible(listDesignation->Visible());
  KwForm->Changed();
}

void TfrmCharAttrib::KwButton_showJObClick() {
  // Moving over this button put its hint on show, which would otherwise stay up after the click.
  if (GameHint) GameHint->Clear();
  CallEntry(CharacterEntries.ToggleRankingsWindow);
}

// Acts on the selected row and then closes the list whatever the button was; a release with no
// valid row just closes it. A right release sends nothing: the title is handed to the confirm
// dialog, and the list is hidden without waiting for the answer.
void TfrmCharAttrib::ListDesignationMouseUp(platform::MouseButton button) {
  const int i = listDesignation->ItemIndex;
  // The index is checked at both ends because the list can be empty or have no selection.
  const bool selected = i >= 0 && i < listDesignation->Count();
  if (selected) {
    const std::string title = listDesignation->GetItem(i);
    if (button == platform::MouseButton::Left) {
      SendSelectDesignation(title);
    } else if (button == platform::MouseButton::Right) {
      if (TfrmConfirmDialog* d = NewConfirmDialog())
        d->ShowDialog(19, title, CpText("삭제 하시겠습니까：") + title);
    }
  }
  listDesignation->SetVisible(false);
  KwLabel_Designation_back->SetVisible(false);
  KwForm->Changed();
}

namespace {
std::unique_ptr<TfrmCharAttrib>& Holder() {
  // The loop is made first so that it outlives the window's timer.
  platform::EventLoop::Main();
  // Function statics are destroyed in reverse order of construction, so the window goes before the
  // loop it removes its timer from.
  static std::unique_ptr<TfrmCharAttrib> holder;
  return holder;
}
}  // namespace

// A second call changes nothing while a window exists. The global is set before FormCreate, so
// code reached during creation can already find the window.
void CreateFrmCharAttrib() {
  if (Holder()) return;
  Holder() = std::make_unique<TfrmCharAttrib>();
  frmCharAttrib = Holder().get();
  frmCharAttrib->FormCreate();
}

// Resetting the holder runs the destructor and with it FormDestroy. Without a window this does
// nothing, and a later CreateFrmCharAttrib builds a new one.
void DestroyFrmCharAttrib() {
  Holder().reset();
  frmCharAttrib = nullptr;
}
