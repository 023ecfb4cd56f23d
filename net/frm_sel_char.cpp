/*
 * Runs the character selection window: five slots are filled from the server's messages, and the
 * player selects, creates, renames or deletes a character through records sent by way of the
 * attached log-on window. CreateFrmSelChar builds the window hidden; AttachLogOn hooks it to the
 * log-on window, which then passes it messages and asks it to show or hide. The list text goes
 * into slot captions, and the chosen caption, kept in SelectedCharEntry, is what the requests are
 * built from. The village box, the faction and its lock are kept in step, with a flag that tells
 * program changes from the player's. While the window waits, a one-shot timer preloads the last
 * map's libraries.
 */
#include "net/frm_sel_char.h"

#include <cstring>
#include <exception>

#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/hundredths.h"
#include "engine/kw_button.h"
#include "engine/kw_color.h"
#include "engine/kw_combo_box.h"
#include "engine/kw_edit.h"
#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "engine/kw_panel.h"
#include "engine/text_functions.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "net/packet_log.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/form_layout.h"

// Does not own the window: Holder() below does. The destructor and DestroyFrmSelChar both set it
// back to null.
TFrmSelChar* FrmSelChar = nullptr;

namespace {

using platform::CpText;

// Where the slots are: the frame's left edge, the name labels and the
// portraits, slot 1 first.
constexpr int kFrameX[TFrmSelChar::kSlots] = {40, 187, 334, 480, 627};
constexpr int kFrameY = 58;
// The frame spans y 58 to 58 + 197 = 255, the same bounds FormMouseDown tests as plain numbers, so
// the two must change together.
constexpr int kFrameW = 131, kFrameH = 197;
constexpr int kNameX[TFrmSelChar::kSlots] = {64, 213, 357, 501, 653};
constexpr int kNameY = 200;
constexpr int kPortraitX[TFrmSelChar::kSlots] = {83, 226, 375, 519, 668};
constexpr int kPortraitY = 91;
// The rename panel.
constexpr int kRenameX = 454, kRenameY = 352, kRenameW = 182, kRenameH = 66;

// Five bits a channel with all fifteen set, so 31 each for red, green and blue.
const uint16_t kWhite = 0x7FFF;
uint16_t Orange() { return ColorToKwColor(0x0000A5FF); }  // red 255, green 165, blue 0

const char* const kPortraitNames[TFrmSelChar::kSlots] = {"LbChar", "KwILabel2", "KwILabel3", "KwILabel4",
                                                         "KwILabel5"};
const char* const kNameLabels[TFrmSelChar::kSlots] = {"charname1", "charname2", "charname3", "charname4",
                                                      "charname5"};

// A picture of the selection art folder; a missing file gives the loader's
// stand-in picture.
std::unique_ptr<TKwImage> SelCharPicture(const char* name) {
  auto img = std::make_unique<TKwImage>(32, 32, 0, 0);
  img->LoadFromFile(std::string(".\\UI\\selchar\\") + name);
  return img;
}

// A picture of the bitmap archive (UTF-8 entry name); none when the archive
// lacks it or it is damaged.
std::unique_ptr<TKwImage> ArchivePicture(const char* utf8Name) {
  // No archive, no such entry and a failed read all give null, so callers test the result and
  // otherwise leave the control's picture as it was.
  if (!BmpPgk) return nullptr;
  auto img = std::make_unique<TKwImage>(32, 32, 0, 0);
  try {
    if (BmpPgk->LoadImageUtf8(utf8Name, *img)) return img;
  } catch (const std::exception&) {
  }
  return nullptr;
}

// Pressed, normal, under the mouse.
void GiveLoosePictures(TKwButton* b, const char* down, const char* up, const char* mouse) {
  // Each loaded picture lives only until the end of its statement, so the button cannot lean on
  // the pointer after the Assign call returns.
  b->AssignDownImage(SelCharPicture(down).get());
  b->AssignUpImage(SelCharPicture(up).get());
  b->AssignMouseImage(SelCharPicture(mouse).get());
}

// "<stem>_按下.bmp" (pressed), "_弹起" (normal), "_禁止" (disabled, when
// asked), "_鼠标" (under the mouse), from the archive.
void GiveArchivePictures(TKwButton* b, const std::string& stem, bool disabled) {
  if (auto img = ArchivePicture((stem + "_按下.bmp").c_str())) b->AssignDownImage(img.get());
  if (auto img = ArchivePicture((stem + "_弹起.bmp").c_str())) b->AssignUpImage(img.get());
  if (disabled)
    if (auto img = ArchivePicture((stem + "_禁止.bmp").c_str())) b->AssignNotEnabledImage(img.get());
  if (auto img = ArchivePicture((stem + "_鼠标.bmp").c_str())) b->AssignMouseImage(img.get());
}

// The selection frame: the form resource's outline of one slot, drawn here.
TKwImage FramePicture() {
  // Two gold outlines one inside the other, then a dark one inside them. With i = 1 the top line
  // starts at (1, 1) and is 129 px long, which keeps the corners closed; the rest of the picture
  // stays at colour 0.
  TKwImage img(kFrameW, kFrameH, 0, 0);
  img.Clear(0);
  const uint16_t gold = KwRGB(31, 26, 8), dark = KwRGB(12, 8, 2);
  for (int i = 0; i < 2; ++i) {
    img.HLine(i, i, kFrameW - 2 * i, gold);
    img.HLine(i, kFrameH - 1 - i, kFrameW - 2 * i, gold);
    img.VLine(i, i, kFrameH - 2 * i, gold);
    img.VLine(kFrameW - 1 - i, i, kFrameH - 2 * i, gold);
  }
  img.HLine(2, 2, kFrameW - 4, dark);
  img.HLine(2, kFrameH - 3, kFrameW - 4, dark);
  img.VLine(2, 2, kFrameH - 4, dark);
  img.VLine(kFrameW - 3, 2, kFrameH - 4, dark);
  return img;
}

// Characters of a code-page text (a two-byte character counts once).
size_t CharCount(std::string_view text) {
  // The loop steps by the length of the character at pos, not by bytes, so a name of one two-byte
  // character gives 1 and fails the two-character rule in BtnCreateCharClick.
  size_t n = 0;
  for (size_t pos = 0; pos < text.size(); ++n) pos += platform::CharLenAt(text, pos);
  return n;
}

// Drops the space character only; SlotHoldsCharacter uses it so that "[ ]" is read like "[]".
std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// These two dyes mark skin: PaintPortrait then draws layer 0 untinted and has the skin tone
// applied to the finished picture.
bool IsSkinDye(uint8_t dye) { return dye == 9 || dye == 133; }

}  // namespace

// ---------------------------------------------------------------- entries

bool TSelCharEntry::NeedsRename() const { return Flags.compare(0, CpText("이름").size(), CpText("이름")) == 0; }

// An entry reads name:server:flags. The first split cuts off the name, the second parts the server
// from the flags, and a flags text that begins with the rename mark makes NeedsRename true.
TSelCharEntry SplitCharEntry(const std::string& entry) {
  TSelCharEntry e;
  std::string rest;
  SplitAtChar(entry, e.Name, ':', rest);
  SplitAtChar(rest, e.Server, ':', e.Flags);
  return e;
}

// These two texts serve as keys as well as labels: the box's text is compared with them to find
// the faction and to accept a create request, so each must hold its faction's word (see
// CBVillageChange).
const std::string& TFrmSelChar::SeonbiVillage() { return CpText("선비촌"); }
const std::string& TFrmSelChar::HyeopVillage() { return CpText("협객촌"); }

// ---------------------------------------------------------------- creation

TFrmSelChar::TFrmSelChar(platform::EventLoop& loop) : loop_(loop) {}

// Unhooks the window before its controls go. The destroying_ flag comes first because a hide
// during the teardown runs FormHide, which would otherwise call closeMainForm.
TFrmSelChar::~TFrmSelChar() {
  // Going away is no hide of the player's: it must not end the program.
  destroying_ = true;
  if (WarmTimer) loop_.RemoveTimer(WarmTimer);
  // These callbacks capture this window, so they must be emptied before it is gone. logOn_ is null
  // here if the log-on window called selCharDetach, and then nothing of it is touched.
  if (logOn_) {
    logOn_->Entries.selCharMessage = nullptr;
    logOn_->Entries.selCharShowSelect = nullptr;
    logOn_->Entries.selCharMyHide = nullptr;
    logOn_->Entries.selCharSetInfo = nullptr;
    logOn_->Login.clearFactionLock = nullptr;
    logOn_->Entries.selCharDetach = nullptr;
  }
  if (Created()) Unregister();
  DestroyComponents();
  // Cleared only if it still points to this window, so another instance's pointer would survive.
  if (FrmSelChar == this) FrmSelChar = nullptr;
}

// Gives the log-on window the callbacks that drive this one; until this is done Send has no way
// out and returns false. The two can go away in either order: the destructor clears the callbacks,
// and selCharDetach clears logOn_.
void TFrmSelChar::AttachLogOn(TFrmLogOn* logOn) {
  logOn_ = logOn;
  if (!logOn_) return;
  logOn_->Entries.selCharMessage = [this](TNetMessage& msg) { MessageProcess(msg); };
  logOn_->Entries.selCharShowSelect = [this] { ShowSelect(); };
  logOn_->Entries.selCharMyHide = [this] { MyHide(); };
  logOn_->Entries.selCharSetInfo = [this](const std::string& text) { SetInfo(text); };
  logOn_->Login.clearFactionLock = [this] { FactionLock = 0; };
  logOn_->Entries.selCharDetach = [this] { logOn_ = nullptr; };
  // An effect player set beforehand is kept. Click() calls entries.playEffect without testing it,
  // so one must be in place before a button is pressed.
  if (!entries.playEffect) entries.playEffect = logOn_->Login.playEffect;
}

// Builds the window once; BeginCreate refuses a second run. Layout must come before WireEvents and
// the village setup, since both reach into the controls it makes, and the faction buttons come
// later because they take their size from BtnMan.
void TFrmSelChar::FormCreate() {
  if (!BeginCreate()) return;
  // Keeps Idle() false, and with it the preloading off, until ShowSelect clears it.
  Leaving = true;
  WarmTimer = loop_.AddTimer(kWarmIntervalMs, [this] { WarmTimerTimer(); });
  SetWarmTimer(false);
  Layout();
  Register();
  SetBounds(0, 0, 800, 600);
  SetCaption(CpText("Orvane [캐릭선택]   "));
  Pninfo->SetCaption(CpText("아무런 캐릭터가 없습니다，누르세요【캐릭만들기】설립"));
  // The kit draws every text in the game font ("Arial" unless the settings
  // name another), which is the face these controls ask for.
  WireEvents();
  Faction = 1;
  FactionLocked = false;
  AutoRecommend = true;
  // With both strengths at 0, RecommendVillage settles the tie on the Seonbi village, which agrees
  // with Faction = 1 above.
  StrengthSeonbi = StrengthHyeop = 0;
  CBVillage->ClearItems();
  CBVillage->AddItem(SeonbiVillage());
  CBVillage->AddItem(HyeopVillage());
  RecommendVillage();

  // The faction buttons and the faction line, made here.
  BtnSunbi = new TKwButton(this);
  BtnHyup = new TKwButton(this);
  BtnSunbi->Name = "BtnSunbi";
  BtnHyup->Name = "BtnHyup";
  const int bw = BtnMan->Width(), bh = BtnMan->Height();
  // With the layout's numbers and a combo height of 16 this is 348 + 16 + 2 = 366, which can run
  // into the sex button at 380; the loop at the end of this method moves a button that does.
  const int by = CBVillage->Top() + CBVillage->Height() + 2;
  int i = 0;
  for (TKwButton* b : {BtnSunbi, BtnHyup}) {
    b->SetParent(this);
    b->SetKDXForm(KwForm);
    b->SetBounds(CBVillage->Left() + i * (bw + 4), by, bw, bh);
    b->SetCaption(CpText(i == 0 ? "선비" : "협객"));
    b->SetVisible(false);
    b->Loaded();
    ++i;
  }
  FactionLine = new TKwLabel(this);
  FactionLine->Name = "FactionLine";
  FactionLine->SetParent(this);
  FactionLine->SetKDXForm(KwForm);
  FactionLine->SetBounds(KwILImg->Left() + 10, KwILImg->Top() + 10, KwILImg->Width() - 20, 60);
  FactionLine->SetFontColor(kWhite);
  FactionLine->SetBackColor(ColorToKwColor(Pninfo->Color));
  // The zero form of the line SetFactionInfo builds, shown until the first faction message
  // arrives.
  factionLine_ = CpText("선비본캐원기: 0.00, 협객본캐원기: 0.00, 공/방 0");
  FactionLine->SetCaption(factionLine_);
  FactionLine->Loaded();
  BtnSunbi->OnClick = [this](platform::Control*) { BtnSunbiClick(); };
  BtnHyup->OnClick = [this](platform::Control*) { BtnHyupClick(); };
  UpdateFactionButtons();
  SelectSlot(1);
  // Clear of the sex button: 4 px above it when they would overlap.
  for (TKwButton* b : {BtnSunbi, BtnHyup}) {
    const bool overlaps = b->Top() < BtnMan->Top() + BtnMan->Height() && b->Top() + b->Height() > BtnMan->Top() &&
                          b->Left() < BtnMan->Left() + BtnMan->Width() && b->Left() + b->Width() > BtnMan->Left();
    // For example, a 40 px high button at (172, 366) overlaps BtnMan at (172, 380) and moves to
    // 380 - 40 - 4 = 336. Each button is tested by itself.
    if (overlaps) b->SetTop(BtnMan->Top() - b->Height() - 4);
  }
  Hiding = true;  // made hidden: no hide of the player's
  SetVisible(false);
  KwForm->Changed();
}

// Makes the controls, then ties them to KwForm and gives them pictures, and last sets the bounds
// again and hides the panels. A button that gets pictures here needs its bounds in both places.
void TFrmSelChar::Layout() {
  platform::Layout lay(*this, "FrmSelChar", 0, 0, 800, 600);
  KwForm = lay.Add<TKwForm>("KwForm");
  KwForm->ImageFileName = ".\\UI\\login\\choose.jpg";
  KwILImg = lay.Add<TKwILabel>("KwILImg", 0, 0, 800, 600);
  // The selection frame. Its left edge is also the only record of which slot is chosen: SelectSlot
  // moves it and CurrentSlot reads it back.
  KwILabel6 = lay.Add<TKwILabel>("KwILabel6", kFrameX[0], kFrameY, kFrameW, kFrameH);
  for (int i = 0; i < kSlots; ++i)
    portraits[size_t(i)] = lay.Add<TKwILabel>(kPortraitNames[i], kPortraitX[i], kPortraitY, kPortraitW, kPortraitH);
  for (int i = 0; i < kSlots; ++i)
    charname[size_t(i)] = lay.Add<TKwLabel>(kNameLabels[i], kNameX[i], kNameY, 145, 14);
  Pninfo = lay.Add<TKwPanel>("Pninfo", 150, 566, 500, 16);
  // Placed outside the 800x600 window, so it is not seen. It holds the server's entries and takes
  // the keyboard focus in ShowSelect, which is how the arrow keys and Enter reach this window.
  ListBox1 = lay.Add<TKwListBox>("ListBox1", 1000, 1000, 120, 90);
  EditChar = lay.Add<TKwEdit>("EditChar", 172, 318, 130, 16);
  CBVillage = lay.Add<TKwComboBox>("CBVillage", 172, 348, 130, 16);
  BtnMan = lay.Add<TKwButton>("BtnMan", 172, 380, 40, 40);
  BtnWaMan = lay.Add<TKwButton>("BtnWaMan", 218, 380, 40, 40);
  LbSex = lay.Add<TKwLabel>("LbSex", 270, 393, 30, 14);
  BtnCreateChar = lay.Add<TKwButton>("BtnCreateChar", 172, 432, 90, 28);
  BtnSelect = lay.Add<TKwButton>("BtnSelect", 330, 500, 90, 28);
  BtnDelete = lay.Add<TKwButton>("BtnDelete", 440, 500, 90, 28);
  KwButtonCHANGECharNameON = lay.Add<TKwButton>("KwButtonCHANGECharNameON", kRenameX, 318, 90, 24);
  KwILabel1 = lay.Add<TKwILabel>("KwILabel1", kRenameX, kRenameY, kRenameW, kRenameH);
  KwEdit_OldName = lay.Add<TKwEdit>("KwEdit_OldName", kRenameX + 71, kRenameY + 9, 100, 16);
  KwEdit_NewName = lay.Add<TKwEdit>("KwEdit_NewName", kRenameX + 71, kRenameY + 40, 100, 16);
  KwButtonCHANGECharName = lay.Add<TKwButton>("KwButtonCHANGECharName", kRenameX + 16, kRenameY + 69, 65, 22);
  KwButtonCHANGECharNameOff = lay.Add<TKwButton>("KwButtonCHANGECharNameOff", kRenameX + 99, kRenameY + 69, 65, 22);
  BtnChangePass = lay.Add<TKwButton>("BtnChangePass", 600, 432, 90, 24);
  EditPassWord = lay.Add<TKwEdit>("EditPassWord", 600, 380, 100, 16);
  EditConfirm = lay.Add<TKwEdit>("EditConfirm", 600, 404, 100, 16);
  lay.Done();

  KwForm->TransParent = false;
  Pninfo->KDXForm = KwForm;
  for (TKwILabel* l : portraits) {
    l->SetKDXForm(KwForm);
    l->Transparent = true;
    l->SetVisible(false);
  }
  for (TKwILabel* l : {KwILImg, KwILabel6, KwILabel1}) {
    l->SetKDXForm(KwForm);
    l->Transparent = true;
  }
  const TKwImage frame = FramePicture();
  KwILabel6->SetImage(&frame);
  for (TKwLabel* l : charname) l->SetKDXForm(KwForm);
  LbSex->SetKDXForm(KwForm);
  LbSex->SetCaption(CpText("남"));
  ListBox1->SetKDXForm(KwForm);
  for (TKwEdit* e : {EditChar, KwEdit_OldName, KwEdit_NewName, EditPassWord, EditConfirm}) e->SetKDXForm(KwForm);
  EditChar->SetMaxLength(kNameMaxLength);
  // Only shows which character is being renamed; the request takes the old name from the entry,
  // not from this field.
  KwEdit_OldName->SetReadOnly(true);
  KwEdit_NewName->SetMaxLength(kNameMaxLength);
  for (TKwEdit* e : {EditPassWord, EditConfirm}) {
    e->SetMaxLength(kPasswordMaxLength);
    e->SetPasswordChar('*');
  }
  CBVillage->SetKDXForm(KwForm);
  // Without the archive picture the combo box keeps the arrow it had.
  if (auto arrow = ArchivePicture("下拉箭头_按下.bmp")) CBVillage->ArrowImage = std::move(arrow);
  for (TKwButton* b : {BtnSelect, BtnDelete, BtnCreateChar, BtnMan, BtnWaMan, KwButtonCHANGECharName,
                       KwButtonCHANGECharNameOff, KwButtonCHANGECharNameON, BtnChangePass})
    b->SetKDXForm(KwForm);
  GiveLoosePictures(BtnMan, "woman-brown.bmp", "woman-red.bmp", "woman-white.bmp");
  GiveLoosePictures(BtnWaMan, "man-black.bmp", "man-blue.bmp", "man-white.bmp");
  GiveLoosePictures(BtnDelete, "deletdown.bmp", "deletup.bmp", "deletmouse.bmp");
  GiveLoosePictures(BtnSelect, "choicedown.bmp", "choiceup.bmp", "choicemouse.bmp");
  GiveLoosePictures(BtnCreateChar, "credown.bmp", "cretup.bmp", "cremous.bmp");
  GiveArchivePictures(BtnChangePass, "人物选项_密码修改", false);
  if (auto panel = ArchivePicture("登陆界面_修改名字.bmp")) KwILabel1->SetImage(panel.get());
  GiveArchivePictures(KwButtonCHANGECharNameON, "登陆界面_修改名字", true);
  GiveArchivePictures(KwButtonCHANGECharName, "登陆界面_确认", true);
  GiveArchivePictures(KwButtonCHANGECharNameOff, "登陆界面_取消", true);
  // The pictures set the buttons' sizes; the layout's sizes stand.
  BtnSelect->SetBounds(330, 500, 90, 28);
  BtnDelete->SetBounds(440, 500, 90, 28);
  BtnCreateChar->SetBounds(172, 432, 90, 28);
  BtnMan->SetBounds(172, 380, 40, 40);
  BtnWaMan->SetBounds(218, 380, 40, 40);
  KwButtonCHANGECharNameON->SetBounds(kRenameX, 318, 90, 24);
  KwButtonCHANGECharName->SetBounds(kRenameX + 16, kRenameY + 69, 65, 22);
  KwButtonCHANGECharNameOff->SetBounds(kRenameX + 99, kRenameY + 69, 65, 22);
  BtnChangePass->SetBounds(600, 432, 90, 24);
  // The rename panel and the password panel start hidden; the open button
  // shows once a marked character is chosen.
  for (platform::Control* c : std::initializer_list<platform::Control*>{
           KwILabel1, KwEdit_OldName, KwEdit_NewName, KwButtonCHANGECharName, KwButtonCHANGECharNameOff,
           KwButtonCHANGECharNameON, BtnChangePass, EditPassWord, EditConfirm})
    c->SetVisible(false);
  // One buffer for all slots: SetLooks paints each portrait into it and hands it over before
  // painting the next.
  PortraitImage = std::make_unique<TKwImage>(kPortraitW, kPortraitH, 0, 0);
}

// Ties the controls' events to the handlers. The key handlers get the key by reference, so that
// setting it to 0 tells the control to drop it.
void TFrmSelChar::WireEvents() {
  BtnSelect->OnClick = [this](platform::Control*) { BtnSelectClick(); };
  BtnDelete->OnClick = [this](platform::Control*) { BtnDeleteClick(); };
  BtnCreateChar->OnClick = [this](platform::Control*) { BtnCreateCharClick(); };
  BtnMan->OnClick = [this](platform::Control*) { BtnManClick(); };
  BtnWaMan->OnClick = [this](platform::Control*) { BtnWaManClick(); };
  BtnChangePass->OnClick = [this](platform::Control*) { BtnChangePassClick(); };
  KwButtonCHANGECharName->OnClick = [this](platform::Control*) { KwButtonCHANGECharNameClick(); };
  KwButtonCHANGECharNameON->OnClick = [this](platform::Control*) { KwButtonCHANGECharNameONClick(); };
  KwButtonCHANGECharNameOff->OnClick = [this](platform::Control*) { KwButtonCHANGECharNameOffClick(); };
  CBVillage->OnChange = [this](platform::Control*) { CBVillageChange(); };
  ListBox1->OnClick = [this](platform::Control*) { ListBox1Click(); };
  ListBox1->OnDblClick = [this](platform::Control*) { ListBox1DblClick(); };
  ListBox1->OnKeyDown = [this](platform::Control*, uint16_t& key, platform::ShiftState) { ListBox1KeyDown(key); };
  ListBox1->OnKeyPress = [this](platform::Control*, char& key) { ListBox1KeyPress(key); };
  EditChar->OnKeyPress = [this](platform::Control*, char& key) { EditKeyPress(key); };
  EditPassWord->OnKeyPress = [this](platform::Control*, char& key) { EditPassWordKeyPress(key); };
  // Presses and double clicks on the background, the frame, the names and
  // the portraits count as the window's own.
  std::vector<platform::Control*> surfaces = {KwILImg, KwILabel6};
  for (TKwLabel* l : charname) surfaces.push_back(l);
  for (TKwILabel* l : portraits) surfaces.push_back(l);
  for (platform::Control* c : surfaces) {
    c->OnMouseDown = [this](platform::Control* sender, platform::MouseButton, platform::ShiftState, int x, int y) {
      // The position arrives relative to the pressed control, so its own corner is added. A press
      // at (10, 20) on the frame at slot 3 becomes (344, 78), which SlotAtX gives to slot 3.
      FormMouseDown(x + sender->Left(), y + sender->Top());
    };
    c->OnDblClick = [this](platform::Control*) { FormDblClick(); };
  }
  OnMouseDown = [this](platform::Control*, platform::MouseButton, platform::ShiftState, int x, int y) {
    FormMouseDown(x, y);
  };
  OnDblClick = [this](platform::Control*) { FormDblClick(); };
}

// ---------------------------------------------------------------- helpers

void TFrmSelChar::Click() { entries.playEffect("click.wav", 0); }

// Returns false, with nothing sent, while no log-on window is attached.
bool TFrmSelChar::Send(const void* record, int32_t size) { return logOn_ && logOn_->SendData(size, record); }

// warmOn_ keeps the wanted state even when there is no timer to switch.
void TFrmSelChar::SetWarmTimer(bool on) {
  warmOn_ = on;
  if (WarmTimer) loop_.SetTimerEnabled(WarmTimer, on);
}

// True while the window is on show and the player has not yet pressed select. The preloading asks
// this before it starts and between its steps.
bool TFrmSelChar::Idle() const { return !Leaving && Visible(); }

void TFrmSelChar::SetInfo(const std::string& text) {
  Pninfo->SetCaption(text);
  KwForm->Changed();
}

// ---------------------------------------------------------------- slots

void TFrmSelChar::SelectSlot(int n) {
  // A number outside 1 to kSlots changes nothing.
  if (n < 1 || n > kSlots) return;
  KwILabel6->SetBounds(kFrameX[n - 1], kFrameY, kFrameW, kFrameH);
  for (int i = 0; i < kSlots; ++i) charname[size_t(i)]->SetFontColor(i == n - 1 ? Orange() : kWhite);
  // An empty slot can be chosen too; the entry is then empty, and the requests that need a
  // character stop on it. The list's ItemIndex is not moved along with the slot.
  SelectedCharEntry = charname[size_t(n - 1)]->Caption();
  KwForm->Changed();
}

// The numbers are the left edges in kFrameX, with 40 falling to the default, so a moved frame
// position has to be changed here as well.
int TFrmSelChar::CurrentSlot() const {
  switch (KwILabel6->Left()) {
    case 187: return 2;
    case 334: return 3;
    case 480: return 4;
    case 627: return 5;
    default: return 1;
  }
}

bool TFrmSelChar::SlotHoldsCharacter(int n) const {
  if (n < 1 || n > kSlots) return false;
  // Blanks are dropped first, so a caption of spaces, "[]" or "[ ]" counts as an empty slot.
  const std::string text = WithoutBlanks(charname[size_t(n - 1)]->Caption());
  return !text.empty() && text != "[]";
}

bool TFrmSelChar::AnySlotHoldsCharacter() const {
  for (int n = 1; n <= kSlots; ++n)
    if (SlotHoldsCharacter(n)) return true;
  return false;
}

// Walks from the current slot in steps of 1 or -1, wrapping at the ends, to the next slot with a
// character. With characters in 1 and 3, going right from 3 passes 4 and 5 and stops at 1. The
// fifth step is the starting slot itself, so a lone character stays chosen, and with no character
// nothing changes.
void TFrmSelChar::MoveSelection(int step) {
  int slot = CurrentSlot();
  for (int i = 0; i < kSlots; ++i) {
    slot += step;
    if (slot > kSlots) slot = 1;
    if (slot < 1) slot = kSlots;
    if (SlotHoldsCharacter(slot)) {
      SelectSlot(slot);
      return;
    }
  }
}

// Gives 0 for an x between slots, such as 180, and FormMouseDown then keeps the slot chosen
// before.
int TFrmSelChar::SlotAtX(int x) {
  if (40 < x && x <= 171) return 1;
  if (188 <= x && x <= 318) return 2;
  if (335 <= x && x <= 445) return 3;
  if (480 < x && x < 613) return 4;
  if (627 < x && x < 760) return 5;
  return 0;
}

void TFrmSelChar::FormMouseDown(int x, int y) {
  // Presses above or below the frames, edges included, leave both the selection and the rename
  // panel alone.
  if (!(58 < y && y < 255)) return;
  if (const int n = SlotAtX(x)) SelectSlot(n);
  // Tests the selection as it now stands, so a press on a marked character opens the panel at once
  // and a press on another one puts it away.
  if (SplitCharEntry(SelectedCharEntry).NeedsRename()) {
    OpenRenamePanel();
  } else {
    CloseRenamePanel();
    // CloseRenamePanel leaves this button alone because cancelling a rename needs it shown, so it
    // is hidden separately here.
    KwButtonCHANGECharNameON->SetVisible(false);
  }
  KwForm->Changed();
}

// Takes no position: a double click anywhere on the background acts on the character already
// selected.
void TFrmSelChar::FormDblClick() { BtnSelectClick(); }

// Only decides whether the button that opens the rename panel shows; the chosen slot and
// SelectedCharEntry stay as they are.
void TFrmSelChar::ListBox1Click() {
  const int i = ListBox1->ItemIndex;
  const bool marked = i >= 0 && i < ListBox1->Count() && SplitCharEntry(ListBox1->GetItem(i)).NeedsRename();
  KwButtonCHANGECharNameON->SetVisible(marked);
  KwForm->Changed();
}

void TFrmSelChar::ListBox1DblClick() { BtnSelectClick(); }

void TFrmSelChar::ListBox1KeyDown(uint16_t& key) {
  switch (key) {
    case 37:  // Left
      MoveSelection(-1);
      // Zeroed so that the list does not also act on the arrow and move its own item.
      key = 0;
      break;
    case 39:  // Right
      MoveSelection(+1);
      key = 0;
      break;
    case 13:
      BtnSelectClick();
      break;
    default:
      break;
  }
}

void TFrmSelChar::ListBox1KeyPress(char& key) {
  if (key == 13) key = 0;  // Enter was taken as a key-down already
}

// Enter and Escape are taken out before the edit gets them as characters; other keys pass.
void TFrmSelChar::EditKeyPress(char& key) {
  if (key == 13 || key == 27) key = 0;
}
void TFrmSelChar::EditPassWordKeyPress(char& key) {
  if (key == 13 || key == 27) key = 0;
}

// ---------------------------------------------------------------- messages

void TFrmSelChar::MessageProcess(const TNetMessage& msg) {
  // The type byte must be there before it is read. The fields start at offset 1, and each MsgGet
  // call moves pos on, so the reads have to stay in the message's order.
  if (msg.Size < 1) return;
  int32_t pos = 1;
  switch (msg.Data[0]) {
    case SM_CHARINFO:
      SetCharacters(MsgGetWordString(msg, pos));
      break;
    case SM_Village:
      SetVillages(MsgGetWordString(msg, pos));
      break;
    case SM_CharLook:
      SetLooks(msg);
      break;
    case SM_FACTIONINFO: {
      // The type byte and the fields read below take 1 + 4 + 4 + 1 + 4 + 1 = 15 bytes. A shorter
      // message is dropped whole, so no half-read lock or strength is applied.
      if (msg.Size < 15) {
        WriteLoginTrace(LogFormat("SM_FACTIONINFO short message dropped size=%d", msg.Size));
        return;
      }
      const int32_t seonbi = MsgGetInteger(msg, pos);
      const int32_t hyeop = MsgGetInteger(msg, pos);
      const uint8_t bonusFaction = uint8_t(MsgGetByte(msg, pos));
      const int32_t bonus = MsgGetInteger(msg, pos);
      const uint8_t lock = uint8_t(MsgGetByte(msg, pos));
      SetFactionInfo(seonbi, hyeop, bonusFaction, bonus, lock);
      break;
    }
    default:
      break;
  }
}

// Rebuilds the list and the slots from a comma-separated text. Empty parts are skipped and take no
// slot: "A:S1:,,B:S1:" puts A in slot 1 and B in slot 2. Entries after the fifth go only into the
// list box.
void TFrmSelChar::SetCharacters(const std::string& text) {
  ListBox1->Clear();
  // A slot the new list does not fill shows nothing: a character the server
  // no longer lists (deleted, renamed) must not stay there to be selected.
  for (int i = 0; i < kSlots; ++i) {
    charname[size_t(i)]->SetCaption(std::string());
    portraits[size_t(i)]->SetImage(nullptr);
    portraits[size_t(i)]->SetVisible(false);
  }
  SelectSlot(1);
  // A comma is never the second byte of a two-byte character. The walk
  // moves over the text instead of copying what is left of it, so a list of
  // nothing but commas costs one pass.
  std::string_view rest(text);
  // The item limit also bounds the work that a very long text can cause.
  while (!rest.empty() && ListBox1->Count() < kMaxListItems) {
    const size_t comma = rest.find(',');
    const std::string part(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (part.empty()) continue;
    ListBox1->AddItem(part);
    const int n = ListBox1->Count();
    if (n <= kSlots) charname[size_t(n - 1)]->SetCaption(part);
    // SelectSlot copies the caption into SelectedCharEntry, so it has to run again after slot 1
    // got its text; the call before the loop saw an empty caption.
    SelectSlot(1);
    // Visibility follows the captions. The pictures come later, with SM_CharLook, and SetLooks
    // does not show or hide a portrait.
    for (int i = 0; i < kSlots; ++i) portraits[size_t(i)]->SetVisible(!charname[size_t(i)]->Caption().empty());
  }
  ListBox1->SetItemIndex(ListBox1->Count() > 0 ? 0 : -1);
  if (ListBox1->Count() == 0) SelectedCharEntry.clear();
  KwForm->Changed();
}

void TFrmSelChar::SetVillages(const std::string& text) {
  // Only the two villages are ever offered, the Seonbi village first,
  // whichever lines of the text name them: the list comes out the same.
  (void)text;
  // A copy taken before ClearItems, which empties the box's text.
  const std::string shown = CBVillage->Text();
  CBVillage->ClearItems();
  CBVillage->AddItem(SeonbiVillage());
  CBVillage->AddItem(HyeopVillage());
  if (FactionLocked) {
    // ChangingVillage marks a change made by the program, so that CBVillageChange does not take it
    // for the player's choice and turn AutoRecommend off.
    ChangingVillage = true;
    SetVillageBox(Faction == 2 ? HyeopVillage() : SeonbiVillage());
    ChangingVillage = false;
    return;
  }
  // Emptying the list emptied the box: it shows the village it showed
  // before, so a create made now does not send an empty village.
  if (shown == SeonbiVillage() || shown == HyeopVillage()) SetVillageBox(shown);
  RecommendVillage();
}

// Sets the item and the text together. A text that is not in the list gives index -1 but is still
// shown, because SetText comes after SetItemIndex.
void TFrmSelChar::SetVillageBox(const std::string& text) {
  int index = -1;
  for (size_t i = 0; i < CBVillage->Items.size(); ++i)
    if (CBVillage->Items[i] == text) index = int(i);
  CBVillage->SetItemIndex(index);
  CBVillage->SetText(text);
  KwForm->Changed();
}

// Proposes the village of the weaker side: 500 for Seonbi and 300 for Hyeop gives the Hyeop
// village, and a tie gives Seonbi. It holds back once a slot has a character, the faction is
// locked or the player has chosen for himself.
void TFrmSelChar::RecommendVillage() {
  if (AnySlotHoldsCharacter() || FactionLocked || !AutoRecommend) return;
  const std::string& recommended = StrengthHyeop < StrengthSeonbi ? HyeopVillage() : SeonbiVillage();
  if (CBVillage->Text() == recommended) return;
  ChangingVillage = true;
  SetVillageBox(recommended);
  // Called directly so that Faction follows the new text; SetVillageBox itself does not touch it.
  CBVillageChange();
  ChangingVillage = false;
}

// Stores the strengths before recommending, since RecommendVillage compares them, and applies the
// lock last so that a locked faction overrides the recommendation.
void TFrmSelChar::SetFactionInfo(int32_t seonbi, int32_t hyeop, uint8_t bonusFaction, int32_t bonus,
                                 uint8_t lock) {
  FactionLock = lock;
  StrengthSeonbi = seonbi;
  StrengthHyeop = hyeop;
  std::string bonusText;
  // A bonus is shown only for faction 1 or 2 and only above zero; any other pair shows the plain 0
  // text.
  if (bonusFaction == 1 && bonus > 0)
    bonusText = CpText("선비 공/방 +") + std::to_string(bonus);
  else if (bonusFaction == 2 && bonus > 0)
    bonusText = CpText("협객 공/방 +") + std::to_string(bonus);
  else
    bonusText = CpText("공/방 0");
  factionLine_ = CpText("선비본캐원기: ") + FormatHundredths(seonbi) + CpText(", 협객본캐원기: ") +
                 FormatHundredths(hyeop) + ", " + bonusText;
  FactionLine->SetCaption(factionLine_);
  RecommendVillage();
  ApplyLock(FactionLock);
  KwForm->Changed();
}

// A value other than 0 locks the choice and becomes the faction itself; 2 shows the Hyeop village
// and anything else the Seonbi one.
void TFrmSelChar::ApplyLock(uint8_t value) {
  if (value != 0) {
    FactionLocked = true;
    Faction = value;
  } else {
    // A zero unlocks only an account without characters. With a character in a slot, the lock and
    // the controls stay as they were.
    if (AnySlotHoldsCharacter()) return;
    FactionLocked = false;
  }
  if (FactionLocked) {
    // The list is filled with the Seonbi village first, so item 0 is Seonbi and item 1 is Hyeop.
    const int item = Faction == 2 ? 1 : 0;
    ChangingVillage = true;
    if (item < int(CBVillage->Items.size()))
      SetVillageBox(CBVillage->Items[size_t(item)]);
    else
      SetVillageBox(Faction == 2 ? HyeopVillage() : SeonbiVillage());
    ChangingVillage = false;
  }
  CBVillage->SetEnabled(!FactionLocked);
  UpdateFactionButtons();
}

void TFrmSelChar::UpdateFactionButtons() {
  for (TKwButton* b : {BtnSunbi, BtnHyup}) {
    // FormCreate recommends a village, and so gets here, before it has made the two buttons.
    if (!b) continue;
    b->SetEnabled(!FactionLocked);
    b->SetDown(Faction == (b == BtnSunbi ? 1 : 2));
  }
  KwForm->Changed();
}

// Brings the faction in line with the box. A locked faction puts its own village back, an unknown
// text is replaced by the recommendation, and a known village sets the faction.
void TFrmSelChar::CBVillageChange() {
  if (FactionLocked) {
    ChangingVillage = true;
    SetVillageBox(Faction == 2 ? HyeopVillage() : SeonbiVillage());
    ChangingVillage = false;
  } else {
    const std::string text = CBVillage->Text();
    if (text != SeonbiVillage() && text != HyeopVillage()) {
      // RecommendVillage sets a valid name and calls this method again, which then takes the
      // branch below, so the calls do not go on nesting.
      RecommendVillage();
    } else {
      if (Contains(text, CpText("협객")))
        Faction = 2;
      else if (Contains(text, CpText("선비")))
        Faction = 1;
      // Only a change by the player ends the recommending; later faction messages then leave his
      // village alone.
      if (!ChangingVillage) AutoRecommend = false;
    }
  }
  UpdateFactionButtons();
}

void TFrmSelChar::BtnSunbiClick() {
  if (FactionLocked) return;
  Click();
  // A press is the player's own choice, so later strengths must not move the village.
  // BtnCreateCharClick turns recommending back on if the box holds neither village.
  AutoRecommend = false;
  Faction = 1;
  SetVillageBox(SeonbiVillage());
  UpdateFactionButtons();
}

void TFrmSelChar::BtnHyupClick() {
  if (FactionLocked) return;
  Click();
  AutoRecommend = false;
  Faction = 2;
  SetVillageBox(HyeopVillage());
  UpdateFactionButtons();
}

void TFrmSelChar::BtnManClick() {
  Click();
  // The label is the only place the sex is kept: BtnCreateCharClick sends 0 for this caption and 1
  // for any other.
  LbSex->SetCaption(CpText("남"));
  KwForm->Changed();
}

void TFrmSelChar::BtnWaManClick() {
  Click();
  LbSex->SetCaption(CpText("여"));
  KwForm->Changed();
}

// ---------------------------------------------------------------- requests

void TFrmSelChar::BtnCreateCharClick() {
  Click();
  const std::string name = EditChar->Text();
  // Counts characters, not bytes, so a single two-byte character is still too short.
  if (CharCount(name) < 2) {
    SetInfo(CpText("캐릭이름은 두글자 이상입니다"));
    EditChar->SetFocus();
    return;
  }
  // The character list arrives separated by commas, so a comma in a name would split its entry in
  // two.
  if (Contains(name, ",")) {
    SetInfo(CpText("특수문자는 사용 할수 없습니다"));
    EditChar->SetFocus();
    return;
  }
  if (Contains(CBVillage->Text(), ",")) {
    SetInfo(CpText("특수문자는 사용 할수 없습니다"));
    CBVillage->SetFocus();
    return;
  }
  // Falls back to the recommended village. With a locked faction this does nothing, and
  // CBVillageChange below puts the locked village in.
  if (CBVillage->Text() != SeonbiVillage() && CBVillage->Text() != HyeopVillage()) {
    AutoRecommend = true;
    RecommendVillage();
  }
  // Sets Faction from the box just before both go into the record, so they cannot disagree. Since
  // this is not marked as a program change, an unlocked create also ends the recommending.
  CBVillageChange();
  // The whole record is sent, so it starts from zeros and the bytes its texts do not fill carry
  // nothing left over from memory.
  auto rec = ZeroFilled<TCCreateChar>();
  rec.Msg = CM_CREATECHAR;
  rec.Name.Set(name);
  rec.Sex = LbSex->Caption() == CpText("남") ? 0 : 1;
  rec.Village.Set(CBVillage->Text());
  rec.Empty.Set("");
  rec.Faction = Faction;
  Send(&rec, sizeof rec);
}

void TFrmSelChar::BtnSelectClick() {
  // Makes Idle() false before anything else, so the preloading neither starts nor goes on to its
  // next library. Only ShowSelect sets it back.
  Leaving = true;
  SetWarmTimer(false);
  Click();
  if (SelectedCharEntry.empty()) return;
  KwButtonCHANGECharNameON->SetVisible(false);
  const TSelCharEntry e = SplitCharEntry(SelectedCharEntry);
  if (e.Name.empty() || e.Server.empty()) return;
  // A character marked for renaming is not sent for selection; the player gets the rename panel
  // instead.
  if (e.NeedsRename()) {
    KwButtonCHANGECharNameON->SetVisible(true);
    OpenRenamePanel();
    return;
  }
  WriteLoginTrace(LogFormat("SELECT click char=%s server=%s", LogSafeText(e.Name).c_str(),
                            LogSafeText(e.Server).c_str()));
  auto rec = ZeroFilled<TCSelectChar>();
  rec.Msg = CM_SELECTCHAR;
  rec.Name.Set(e.Name);
  rec.Server.Set(e.Server);
  Send(&rec, sizeof rec);
}

void TFrmSelChar::BtnDeleteClick() {
  Click();
  // The list only has to have a chosen, non-empty item; the character to delete comes from
  // SelectedCharEntry, the slot the player sees framed.
  const int i = ListBox1->ItemIndex;
  if (i < 0 || i >= ListBox1->Count() || ListBox1->GetItem(i).empty()) return;
  const TSelCharEntry e = SplitCharEntry(SelectedCharEntry);
  if (e.Name.empty() || e.Server.empty()) return;
  // The name and server were copied out above, so the record names the character shown in the
  // question even if the selection changes while it is open.
  if (!entries.askModal(CpText("캐릭제거"), e.Name + " " + CpText("삭제할지 결정하세요."))) return;
  auto rec = ZeroFilled<TCSelectChar>();
  rec.Msg = CM_DELETECHAR;
  rec.Name.Set(e.Name);
  rec.Server.Set(e.Server);
  Send(&rec, sizeof rec);
}

// The chosen slot comes first; the list's item is used only when no slot entry is set.
std::string TFrmSelChar::RenameEntry() const {
  if (!SelectedCharEntry.empty()) return SelectedCharEntry;
  const int i = ListBox1->ItemIndex;
  return i >= 0 && i < ListBox1->Count() ? ListBox1->GetItem(i) : std::string();
}

// Fills and shows the panel for a marked character and does nothing for any other, so callers may
// call it without testing first.
void TFrmSelChar::OpenRenamePanel() {
  const TSelCharEntry e = SplitCharEntry(RenameEntry());
  if (!e.NeedsRename()) return;
  KwEdit_OldName->SetText(e.Name);
  KwEdit_NewName->SetText(std::string());
  for (platform::Control* c : std::initializer_list<platform::Control*>{
           KwILabel1, KwEdit_OldName, KwEdit_NewName, KwButtonCHANGECharName, KwButtonCHANGECharNameOff}) {
    c->SetVisible(true);
    // The panel's picture comes first in the list, so the edits and buttons brought forward after
    // it end up on top of it.
    c->BringToFront();
  }
  KwButtonCHANGECharNameON->SetVisible(false);
  Pninfo->SetCaption(std::string());
  KwForm->Changed();
}

void TFrmSelChar::CloseRenamePanel() {
  for (platform::Control* c : std::initializer_list<platform::Control*>{
           KwILabel1, KwEdit_OldName, KwEdit_NewName, KwButtonCHANGECharName, KwButtonCHANGECharNameOff})
    c->SetVisible(false);
  KwForm->Changed();
}

void TFrmSelChar::KwButtonCHANGECharNameONClick() {
  Click();
  OpenRenamePanel();
}

void TFrmSelChar::KwButtonCHANGECharNameClick() {
  Click();
  // Reads the entry again at the press, so the request and its rename mark are those of the
  // character selected now.
  const TSelCharEntry e = SplitCharEntry(RenameEntry());
  const std::string newName(TrimBlanks(KwEdit_NewName->Text()));
  // Puts the trimmed name back, so the player sees exactly what is sent. A name of blanks only
  // becomes empty and sends nothing.
  KwEdit_NewName->SetText(newName);
  if (newName.empty() || !e.NeedsRename()) return;
  auto rec = ZeroFilled<TCRenameChar>();
  rec.Msg = CM_RENAMECHAR;
  rec.OldName.Set(e.Name);
  rec.Server.Set(e.Server);
  rec.NewName.Set(newName);
  Send(&rec, sizeof rec);
  // Closes without waiting for an answer. The slot keeps its old caption until the server sends a
  // new character list.
  CloseRenamePanel();
}

void TFrmSelChar::KwButtonCHANGECharNameOffClick() {
  Click();
  CloseRenamePanel();
  // Opening the panel hid this button; it returns so that the player can start the rename again.
  KwButtonCHANGECharNameON->SetVisible(true);
  KwForm->Changed();
}

void TFrmSelChar::BtnChangePassClick() {
  Click();
  const std::string password = EditPassWord->Text();
  // Counts bytes, which equals characters for any password that also passes the letters-and-digits
  // test below.
  if (password.size() < 4) {
    SetInfo(CpText("암호는 4자 이상이여야 합니다."));
    EditPassWord->SetFocus();
    return;
  }
  if (!IsAlphaNumeric(password)) {
    SetInfo(CpText("영어와 아라비아 숫자를 사용할 수 있습니다."));
    EditPassWord->SetFocus();
    return;
  }
  if (EditConfirm->Text() != password) {
    SetInfo(CpText("암호가 다릅니다."));
    EditConfirm->SetFocus();
    return;
  }
  auto rec = ZeroFilled<TCCharPassword>();
  rec.Msg = CM_CHARPASSWORD;
  rec.Password.Set(password);
  Send(&rec, sizeof rec);
  std::memset(&rec, 0, sizeof rec);
}

// ---------------------------------------------------------------- portraits

void TFrmSelChar::PaintPortrait(const uint8_t* block) {
  // Byte 0 is the sex flag, then come two bytes for each layer, the second being its dye: layer 0
  // has its dye at block[2], layer 3 at block[8].
  const bool sexFlag = block[0] != 0;
  PortraitFeature[3] = sexFlag ? 1 : 0;
  std::memcpy(PortraitFeature.data() + 7, block + 1, kLookBytes);
  TKwImage& image = *PortraitImage;
  image.Clear(0);
  const int32_t tick = GameTick.load();
  // Layers are painted in rising order, so a later one covers those before it. A layer without a
  // library, or without the portrait picture in it, is left out.
  for (int layer = 0; layer < 10; ++layer) {
    TKwImageLib* lib = entries.layerLibrary(layer, tick, PortraitFeature);
    if (!lib || lib->Count() <= kPortraitImage) continue;
    const TKwImage* pic = lib->Images(kPortraitImage);
    if (!pic || pic->IsEmpty()) continue;
    const uint8_t dye = block[1 + 2 * layer + 1];
    const int x = pic->Px + 28, y = pic->Py + 36;
    // Dye 0 means the picture's own colours. A skin dye on layer 0 is also drawn plain, because
    // its tone is applied after the loop.
    if (dye == 0 || (layer == 0 && IsSkinDye(dye))) {
      image.DrawImage(pic, x, y, true);
    } else {
      int32_t tint = 0, strength = 0;
      entries.dyeColor(dye, tint, strength);
      image.DrawImageTinted(pic, x, y, uint16_t(tint), strength);
    }
  }
  // Runs once all the layers are drawn, as it works on the finished picture; block[2] is the dye
  // of layer 0.
  if (IsSkinDye(block[2])) entries.applySkinTone(image, sexFlag);
}

void TFrmSelChar::SetLooks(const TNetMessage& msg) {
  // Bytes past the message's end read as zero.
  for (int j = 0; j < kSlots && 1 + kLookBlock * j < msg.Size; ++j) {
    PaintPortrait(msg.Data + 1 + kLookBlock * j);
    portraits[size_t(j)]->SetImage(PortraitImage.get());
    // Applies the last lock received once more, as soon as the first character's look is in.
    if (j == 0) ApplyLock(FactionLock);
  }
  KwForm->Changed();
}

// ---------------------------------------------------------------- preloading

void TFrmSelChar::WarmTimerTimer() {
  // Makes the timer fire once for each ShowSelect, so a slow or failed preload is not repeated
  // while the player waits.
  SetWarmTimer(false);
  if (!Idle()) return;
  std::string object, tile, roof;
  if (!entries.lastMapRecord(object, tile, roof)) return;
  for (const std::string* name : {&object, &tile, &roof}) {
    // All three names must pass before anything is loaded, so one refused name stops the whole
    // preload.
    if (!entries.acceptLibraryName(*name)) {
      WriteLoginTrace("IdleWarmLastMap skipped: a library name was refused");
      return;
    }
  }
  WriteLoginTrace(LogFormat("IdleWarmLastMap begin obj=%s til=%s rof=%s", LogSafeText(object).c_str(),
                            LogSafeText(tile).c_str(), LogSafeText(roof).c_str()));
  const uint32_t begin = platform::NowMs();
  // The millisecond counter is 32 bits wide and wraps, so times are compared with WrappedDiff and
  // not by plain subtraction.
  auto since = [](uint32_t start) { return platform::WrappedDiff(platform::NowMs(), start); };
  try {
    uint32_t start = platform::NowMs();
    entries.loadObjectLibrary(object);
    WriteLoginTrace(LogFormat("IdleWarmLastMap ObjectDataList ms=%d", since(start)));
    // Each load can take a while, so the window's state is asked again before the next one starts.
    if (!Idle()) return;
    start = platform::NowMs();
    entries.loadTileLibrary(tile);
    WriteLoginTrace(LogFormat("IdleWarmLastMap TileDataList ms=%d", since(start)));
    if (!Idle()) return;
    start = platform::NowMs();
    entries.loadRoofLibrary(roof);
    WriteLoginTrace(LogFormat("IdleWarmLastMap RoofDataList ms=%d total_ms=%d", since(start), since(begin)));
    // Reached only when all three libraries are loaded; leaving early or an exception skips it, so
    // a partly loaded map is never recorded.
    entries.setLastMapResources(object, tile, roof);
  } catch (const std::exception& e) {
    // Preloading only saves time later, so a library that fails to load is logged and the window
    // carries on.
    WriteLoginTrace(std::string("IdleWarmLastMap error ") + e.what());
  }
}

// ---------------------------------------------------------------- show and hide

void TFrmSelChar::ShowSelect() {
  // Both flags are cleared before the window shows: from here a hide counts as the player's unless
  // MyHide makes it, and the preloading may run.
  Hiding = false;
  Leaving = false;
  SetVisible(true);
  HostBringKwFormToFront(this, KwForm);
  platform::ActivateForm(this);
  SetWarmTimer(true);
  // The list lies outside the visible area but handles the arrow keys and Enter, so it needs the
  // focus for them to work.
  ListBox1->SetFocus();
  KwForm->Changed();
}

void TFrmSelChar::MyHide() {
  Leaving = true;
  SetWarmTimer(false);
  // Must be set before SetVisible, which leads through VisibleChanged to FormHide; without it,
  // this hide would close the main form.
  Hiding = true;
  SetVisible(false);
}

void TFrmSelChar::VisibleChanged() {
  platform::Form::VisibleChanged();
  if (!Visible()) FormHide();
}

void TFrmSelChar::FormHide() {
  // The character password never outlives the window's showing.
  if (EditPassWord) EditPassWord->SetText(std::string());
  if (EditConfirm) EditConfirm->SetText(std::string());
  // A hide that came from neither FormCreate, MyHide nor the destructor is the player closing the
  // window, and that ends the program.
  if (!Hiding && !destroying_) entries.closeMainForm();
}

// ---------------------------------------------------------------- start-up

namespace {
std::unique_ptr<TFrmSelChar>& Holder() {
  // Called first so that the loop exists before the holder is made. Function statics are destroyed
  // in reverse order, and the window's destructor still uses the loop to remove its timer.
  platform::EventLoop::Main();
  static std::unique_ptr<TFrmSelChar> holder;
  return holder;
}
}  // namespace

// Replaces any earlier window, destroying it first so that two never exist together. FrmSelChar is
// set before FormCreate so that it is already valid while the controls are built.
void CreateFrmSelChar() {
  DestroyFrmSelChar();
  Holder() = std::make_unique<TFrmSelChar>(platform::EventLoop::Main());
  FrmSelChar = Holder().get();
  FrmSelChar->FormCreate();
}

// May be called with no window, as CreateFrmSelChar does the first time; the reset then does
// nothing.
void DestroyFrmSelChar() {
  Holder().reset();
  FrmSelChar = nullptr;
}
