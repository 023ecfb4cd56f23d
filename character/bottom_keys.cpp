// The bottom bar's game keys, its eight shortcut slots, the key codes the
// server keeps and the Print Screen capture.
#include <filesystem>
#include <fstream>

#include "character/character_entries.h"
#include "character/frm_attrib.h"
#include "character/frm_bottom.h"
#include "character/item_list.h"
#include "character/item_presentation.h"
#include "character/key_table.h"
#include "character/magic_list.h"
#include "character/magic_texts.h"
#include "character/window_codes.h"
#include "engine/client_state.h"
#include "engine/drag_item.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "engine/kw_edit.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "shell/automation_settings.h"
#include "shell/game_hint.h"
#include "shell/person_bat.h"
#include "world/back_screen.h"
#include "world/char_class.h"
#include "world/char_list.h"
#include "world/frm_little_map.h"

// Limits ToggleAutoAttack to one flip until F1 is released, whoever calls it.
uint8_t AutoAttackKeyLatch = 0;
// The tick of the last accepted Alt+Enter switch.
int32_t LastModeSwitchTick = 0;

namespace {

using platform::CpText;

constexpr uint16_t kVkShift = 16, kVkInsert = 45, kVkF1 = 112, kVkF2 = 113, kVkF3 = 114, kVkF5 = 116,
                   kVkF12 = 123, kVkGrave = 192;
// Left edges by slot: two groups of four, with a wider step between slot 3 (331) and slot 4 (431).
constexpr int kShortcutX[TFrmBottom::kShortcutSlots] = {249, 276, 304, 331, 431, 458, 485, 512};
// The position in the string is the slot, Q for 0 and A for 4. Both the Alt keys and the hint text
// read it, so they stay in step.
constexpr char kShortcutLetters[] = "QWERASDF";

uint16_t Yellow() { return KwRGB(22, 22, 0); }

// A letter key also answers to the code of its lower-case letter.
bool IsLetter(uint16_t key, char upper) { return key == uint16_t(upper) || key == uint16_t(upper + 32); }

// The martial-art list of a page type (2 .. 6); nullptr otherwise.
TcMagicListClass* PageList(int32_t pageType) {
  // The result points into HaveMagicClass and lives no longer than it does.
  if (!HaveMagicClass) return nullptr;
  switch (pageType) {
    case 2: return &HaveMagicClass->MagicList;
    case 3: return &HaveMagicClass->BasicList;
    case 4: return &HaveMagicClass->RiseList;
    case 5: return &HaveMagicClass->MysteryList;
    case 6: return &HaveMagicClass->BestList;
    default: return nullptr;
  }
}

// The window code of a martial-art page type; 0 otherwise.
uint8_t PageWindow(int32_t pageType) {
  // The reverse of PageOfWindow for pages 2 to 6. Page 1, the bag items, gives 0 because its
  // callers handle it before asking.
  switch (pageType) {
    case 2: return 5;
    case 3: return 4;
    case 4: return 47;
    case 5: return 48;
    case 6: return 49;
    default: return 0;
  }
}

// The page type a dragged window code binds; 0 for a refused source.
uint8_t PageOfWindow(int32_t window) {
  switch (window) {
    case 1: return 1;
    case 5: return 2;
    case 4: return 3;
    case 47: return 4;
    case 48: return 5;
    case 49: return 6;
    default: return 0;
  }
}

// The flag changes before ToolsShowModel is called, so the entry already finds the new value, and
// the chat text is chosen by it too.
void FlipAndTell(bool& flag, const char* on, const char* off) {
  flag = !flag;
  CallEntry(BottomBarEntries.ToolsShowModel);
  if (FrmBottom) FrmBottom->AddChat(CpText(flag ? on : off), Yellow(), 0);
}

void FlipMonsterTargets() {
  FlipAndTell(AutomationSettings.KwCheckBox_Hit_not_Shift, "몬스터를 대상에 포함합니다",
              "몬스터를 대상에 포함하지 않습니다");
}

}  // namespace

// ---- Key codes ------------------------------------------------------------

std::array<uint8_t, 17> BuildKeyF5F12() {
  std::array<uint8_t, 17> out{};
  // Filled first, so a missing key class or slot goes out as unbound.
  out.fill(kUnboundKeyCode);
  out[0] = CM_KEYF5F12;
  // Shortcut slots start at byte 1 and function keys at byte 9. The last function key, slot 7,
  // lands on byte 16, the end of the array, so kSlots must not grow past 8 without a new layout.
  for (int32_t i = 0; i < TKeyClass::kSlots; ++i) {
    if (ShortcutKeyClass)
      if (TKeySlot* k = ShortcutKeyClass->GetKey(i)) out[size_t(1 + i)] = EncodeKeySlot(*k);
    if (FKeyClass)
      if (TKeySlot* k = FKeyClass->GetKey(i)) out[size_t(9 + i)] = EncodeKeySlot(*k);
  }
  return out;
}

// Both key sets travel in one message, whichever of them changed, and the packet sender is flushed
// right after.
void TFrmBottom::SendShortcutKeys() {
  if (!FrmLogOn) return;
  const std::array<uint8_t, 17> bytes = BuildKeyF5F12();
  FrmLogOn->SendData(static_cast<int32_t>(bytes.size()), bytes.data());
  if (FrmLogOn->PacketSender) FrmLogOn->PacketSender->Flush(65535);
}

// ---- Key-down -------------------------------------------------------------

bool TFrmBottom::LatchGameKey(uint16_t key, platform::ShiftState) {
  // True means this key-down may act. Codes outside the latch array are refused, which also keeps
  // the indexing below in range.
  if (key >= KeyLatch.size()) return false;
  if (key >= kVkF5 && key <= kVkF12 && FKeyClass) {
    const TKeySlot* k = FKeyClass->GetKey(key - kVkF5);
    if (k && k->Bound && k->PageType == 1) return true;  // a held item key repeats
  }
  // While a key is held its further key-downs are refused, until HandleGameKeyUp clears the latch.
  if (KeyLatch[key]) return false;
  KeyLatch[key] = 1;
  return true;
}

// The checks run from key set to latch, spacing, visibility and focus, and only then is the key
// acted on. Ctrl combinations come before the plain keys, since F2 has a meaning in both.
void TFrmBottom::HandleGameKey(uint16_t key, platform::ShiftState shift) {
  const bool ctrl = shift & platform::kCtrl;
  const bool fn = key == VK_HOME || key == kVkInsert || (key >= kVkF1 && key <= kVkF12);
  const bool ctrlKey = ctrl && ((key >= '1' && key <= '8') || key == 'Q');
  if (!fn && !ctrlKey) return;
  // The latch is taken before the spacing check, so a latched key pressed too early is used up and
  // must be released before it can work.
  if (!LatchGameKey(key, shift)) return;
  const int32_t now = GameTick.load();
  // A refused press leaves LastFnKeyTick alone, so hammering a key does not lengthen the wait.
  if (now < LastFnKeyTick + kGameKeySpacing) return;
  LastFnKeyTick = now;
  if (!Visible()) return;
  // An edit field other than the chat line keeps the Ctrl keys for itself.
  if (ctrl) {
    platform::Form* active = platform::ActiveForm();
    platform::Control* focused = active ? active->ActiveControl() : nullptr;
    if (focused && focused != EdChat && focused->IsEditBox()) return;
  }
  // Returning here keeps Ctrl+F2 from also reaching the F2 to F4 branch, which would send
  // CM_KEYDOWN.
  if (ctrl && (key == 'Q' || key == kVkF2)) {
    FlipMonsterTargets();
    return;
  }
  if (ctrl && key >= '1' && key <= '4') {
    // The digit itself is the settings slot: '3' - '0' gives 3.
    CallEntry(BottomBarEntries.ToolsLoadSettingsSlot, key - '0');
    return;
  }
  if (ctrl && key >= '5' && key <= '8') {
    // Ctrl+5 to Ctrl+8 press the second group of shortcuts: '7' - '5' + 4 is slot 6, the one Alt+D
    // uses.
    lblShortcut0Click2(key - '5' + 4);
    return;
  }
  if (key == VK_HOME) {
    KwButton4Click();
  } else if (key == kVkInsert) {
    if (FrmLittleMap) FrmLittleMap->SetVisible(!FrmLittleMap->Visible());
  } else if (key == kVkF1) {
    ToggleAutoAttack();
  } else if (key >= kVkF5 && key <= kVkF12) {
    // The function-key slot counts from F5, so F7 (118) is slot 2.
    if (FrmAttrib) FrmAttrib->HotKeyPress(key - kVkF5);
  } else if (key >= kVkF2 && key <= VK_F4) {
    if (FrmLogOn) {
      // The key code goes low byte first.
      const uint8_t bytes[3] = {CM_KEYDOWN, uint8_t(key & 0xFF), uint8_t(key >> 8)};
      FrmLogOn->SendData(3, bytes);
    }
    // Besides the message to the server, F4 hands a motion straight to the player's own character,
    // in its present place and direction, if it is ready for a command.
    if (key == VK_F4 && CharList) {
      TCharClass* own = CharList->GetChar(OwnCharId);
      if (own && own->IsReadyForCommand())
        own->MessageProcess(SM_MOTION, own->Direction, own->X, own->Y, own->Feature, 5);
    }
  }
}

// Switching off also calls StopAutoAttack, while switching on only sets the flag and tells the
// player.
void TFrmBottom::ToggleAutoAttack() {
  if (AutoAttackKeyLatch) return;
  AutoAttackKeyLatch = 1;
  bool& on = AutomationSettings.KwCheckBox_target3;
  if (on) {
    on = false;
    CallEntry(BottomBarEntries.ToolsShowModel);
    CallEntry(BottomBarEntries.StopAutoAttack);
    AddChat(CpText("자동공격이 종료됐습니다."), Yellow(), 0);
  } else {
    on = true;
    CallEntry(BottomBarEntries.ToolsShowModel);
    AddChat(CpText("자동공격을 시작합니다."), Yellow(), 0);
  }
}

// ---- Key-up ---------------------------------------------------------------

void TFrmBottom::HandleGameKeyUp(uint16_t key, platform::ShiftState shift) {
  KeyShiftState = shift;
  // The latches are cleared before any branch can return; otherwise a key released together with
  // Alt or Ctrl would stay blocked.
  if (key < KeyLatch.size()) KeyLatch[key] = 0;
  if (key == kVkF1) AutoAttackKeyLatch = 0;
  const bool alt = shift & platform::kAlt, ctrl = shift & platform::kCtrl, shiftDown = shift & platform::kShift;
  TAutomationSettings& s = AutomationSettings;
  // Ctrl is tested before Shift, so Ctrl+Shift+Tab flips checkwfsdie only. The item use needs Tab
  // without either of them.
  if (key == VK_TAB) {
    if (ctrl) {
      s.checkwfsdie = !s.checkwfsdie;
      CallEntry(BottomBarEntries.ToolsShowModel);
      return;
    }
    if (shiftDown) {
      s.Checkallskin = !s.Checkallskin;
      CallEntry(BottomBarEntries.ToolsShowModel);
      return;
    }
    if (s.KwCheckBox_usetapkey) UseItemOnHoveredChar(s.KwComboBox1);
  }
  if (key == kVkShift && s.KwCheckBox_usewheelkey) UseItemOnHoveredChar(s.KwComboBox2);
  // Every path in this block returns, so with Alt and Ctrl both down the Ctrl commands below are
  // not reached.
  if (alt) {
    if (key == VK_RETURN) {
      const int32_t now = GameTick.load();
      // A refused switch does not restart the wait; the time counts from the last accepted one.
      if (now < LastModeSwitchTick + kModeSwitchSpacing) {
        AddChat(CpText("윈도우/전체화면전환을 위해 2초가 필요합니다."), Yellow(), 0);
        return;
      }
      LastModeSwitchTick = now;
      CallEntry(BottomBarEntries.SwitchDisplayMode);
      // The play view's width follows the inventory window in the frame.
      SetBounds(0, 600 - Height(), Width(), Height());
      if (Visible()) FocusChatLine();
      return;
    }
    // The shortcut letters are tried before the window letters, so a window key added below must
    // not reuse one of QWERASDF.
    for (int i = 0; i < kShortcutSlots; ++i)
      if (IsLetter(key, kShortcutLetters[i])) return lblShortcut0Click2(i);
    if (key == '1') return ButtonWearClick();
    if (key == '2') return BtnMagicClick();
    if (key == '3') return KwButton3Click();
    if (key == '4') return KwButton5Click();
    if (key == '5') return KwButton1Click();
    if (key == kVkGrave) return KwButton2Click();
    if (IsLetter(key, 'I')) return btnCharAttribClick();
    if (IsLetter(key, 'U')) return btnQuestClick();
    if (IsLetter(key, 'H')) return btnProcessionClick();
    if (IsLetter(key, 'G')) return btnGuildClick();
    if (IsLetter(key, 'J')) return sbthailfellowClick();
    if (IsLetter(key, 'Y')) return CallEntry(CharacterEntries.ToggleRankingsWindow);
    if (IsLetter(key, 'T')) return bitEmporiaClick();
    if (IsLetter(key, 'C')) {
      if (frmHistory) frmHistory->ToggleFromBar();
      return FocusChatLine();
    }
    if (IsLetter(key, 'M')) return btnBillboardchartsClick();
    if (IsLetter(key, 'X')) return BtnExitClick();
    if (IsLetter(key, 'V')) return BtnSelMagicClick();
    return;
  }
  // Ctrl+Q is taken on key-down: flipping again on its release would undo
  // every press.
  if (!ctrl) return;
  if (IsLetter(key, 'A'))
    FlipAndTell(s.KwCheckBox_Hit_not_Ctrl, "사람을 대상에 포함합니다", "사람을 대상에 포함하지 않습니다");
  else if (IsLetter(key, 'E'))
    CallEntry(BottomBarEntries.ToolsAutoHitClick);
  else if (IsLetter(key, 'R'))
    CallEntry(BottomBarEntries.ToolsTarget4Click);
  else if (IsLetter(key, 'S')) {
    // Flipped without a chat line, unlike the target switches that go through FlipAndTell.
    s.KwCheckBox_allowmoveatt = !s.KwCheckBox_allowmoveatt;
    CallEntry(BottomBarEntries.ToolsShowModel);
  } else if (IsLetter(key, 'W'))
    CallEntry(BottomBarEntries.ToolsTarget2Click);
  else if (key == kVkGrave)
    CallEntry(BottomBarEntries.ToolsSaveNow);
}

// A name no bag item carries sends nothing: the server would be told to
// use slot 65535.
void TFrmBottom::UseItemOnHoveredChar(const std::string& itemName) {
  // Acts as if the named bag item had been dragged onto the character under the mouse. Nothing is
  // sent without a hovered character, or while the player's own Posture is 3.
  if (itemName.empty() || !CharList || !HaveItemClass) return;
  const TCharClass* own = CharList->GetChar(OwnCharId);
  if (!own || own->Feature.Posture == 3 || HoverCharId == 0) return;
  const int32_t slot = HaveItemClass->IndexOfViewName(itemName);
  if (slot < 0) return;
  // Without a PlayMouse entry the position counts as 0, 0, the top left of the view.
  const auto [mx, my] = BottomBarEntries.PlayMouse ? BottomBarEntries.PlayMouse() : std::pair<int32_t, int32_t>{0, 0};
  const int32_t vw = BackScreen ? BackScreen->ViewWidth : TBackScreen::kWidth;
  const int32_t vh = BackScreen ? BackScreen->ViewHeight : 483;
  const int32_t cx = BackScreen ? BackScreen->CameraX : 0, cy = BackScreen ? BackScreen->CameraY : 0;
  TDragItem source;
  source.SourceWindow = 1;
  source.SourceSlot = slot;
  TDropTarget target;
  target.Window = 3;
  target.Id = HoverCharId;
  // The mouse offset from the view centre plus the camera gives map pixels, and a cell is 32 by 24
  // of them. With CameraX 1936 and a view 800 wide, mouse x 400 gives 1936 / 32 = 60 and x 464
  // gives 2000 / 32 = 62, the fraction cut off.
  target.X = uint16_t((mx - vw / 2 + cx) / 32);
  target.Y = uint16_t((my - vh / 2 + cy) / 24);
  target.Key = uint16_t(EdChat ? EdChat->Tag : 0);
  SendDragDrop(source, target);
}

// ---- Shortcut slots -------------------------------------------------------

TKwILabel* TFrmBottom::ShortcutLabel(int32_t slot) const {
  // Slots outside the bar give nullptr, so callers must test the result.
  return slot >= 0 && slot < kShortcutSlots ? lblShortcut[size_t(slot)] : nullptr;
}

void TFrmBottom::CreateShortcutLabels() {
  for (int32_t i = 0; i < kShortcutSlots; ++i) {
    auto* l = new TKwILabel(this);
    l->Name = "lblShortcut" + std::to_string(i);
    l->SetParent(this);
    l->SetBounds(kShortcutX[i], 0, 24, 24);
    l->SetKDXForm(KwForm);
    // lblShortcut0Click reads the slot back from Tag; the other handlers capture it by value, as
    // the loop variable is gone when they run.
    l->Tag = i;
    l->OnClick = [this](platform::Control* c) { lblShortcut0Click(c); };
    l->OnDragOver = [this, i](platform::Control*, platform::DragObject*, int, int, platform::DragState,
                              bool& accept) { accept = lblShortcut0DragOver(i); };
    l->OnDragDrop = [this, i](platform::Control*, platform::DragObject*, int, int) { lblShortcut0DragDrop(i); };
    // The shared DragItem is filled first and then handed over as the drag object, which the drop
    // handlers read.
    l->OnStartDrag = [this, i](platform::Control*, platform::DragObject*& object) {
      lblShortcut0StartDrag(i);
      object = DragItem;
    };
    l->OnMouseMove = [this, i, l](platform::Control*, platform::ShiftState s, int x, int y) {
      // Inside the label a move shows the hint. Outside it, with the left button held and an icon
      // present, it starts dragging the slot.
      const bool inside = x >= 0 && y >= 0 && x < l->Width() && y < l->Height();
      if (inside) {
        const std::string hint = ShortcutHint(i);
        // An empty hint clears the old one, so an unbound slot does not keep its neighbour's text.
        if (GameHint) hint.empty() ? GameHint->Clear() : GameHint->SetHint(l, hint);
        return;
      }
      if (!(s & platform::kLeftButton) || !l->Image || l->Image->IsEmpty()) return;
      // 28 marks the shortcut bar as the source, which lblShortcut0DragDrop takes as a swap of two
      // slots.
      StartSlotDrag(*l, i, 28);
      if (GameHint) GameHint->Clear();
    };
    l->OnMouseLeave = [](platform::Control*) {
      if (GameHint) GameHint->Clear();
    };
    l->Loaded();
    lblShortcut[size_t(i)] = l;
  }
}

void TFrmBottom::lblShortcut0Click(platform::Control* label) {
  if (label) lblShortcut0Click2(label->Tag);
}

// The common end of a mouse click, Alt with a letter and Ctrl+5 to Ctrl+8. An unbound slot does
// nothing.
void TFrmBottom::lblShortcut0Click2(int32_t slot) {
  if (!ShortcutKeyClass) return;
  const TKeySlot* k = ShortcutKeyClass->GetKey(slot);
  if (!k || !k->Bound) return;
  if (k->PageType == 1) {
    // Page 1 uses the bag item at Index. The unary plus passes a promoted copy of the field
    // instead of the field itself.
    CallEntry(BottomBarEntries.UseHaveItem, +k->Index);
  } else if (const uint8_t window = PageWindow(k->PageType)) {
    // A martial art is started as if it had been double-clicked in its own window; a page type
    // without a window is ignored.
    StoreArtDoubleClick(window, k->Index);
  }
}

bool TFrmBottom::lblShortcut0DragOver(int32_t) const {
  // Takes whatever PageOfWindow can bind, plus the bar's own slots. The target slot plays no part,
  // so all eight answer alike.
  return DragItem && (PageOfWindow(DragItem->SourceWindow) != 0 || DragItem->SourceWindow == 28);
}

// True means the keys were written; a refused source or a slot off the bar leaves them untouched.
bool TFrmBottom::lblShortcut0DragDrop(int32_t slot) {
  if (!DragItem || !ShortcutKeyClass || slot < 0 || slot >= kShortcutSlots) return false;
  if (DragItem->SourceWindow == 28) {
    const int32_t from = DragItem->SourceSlot;
    TKeySlot* a = ShortcutKeyClass->GetKey(from);
    TKeySlot* b = ShortcutKeyClass->GetKey(slot);
    if (!a || !b) return false;
    // Copied before writing: a and b point at the stored slots, and the first SetKey would
    // overwrite the binding the second one needs.
    const TKeySlot first = *a, second = *b;
    ShortcutKeyClass->SetKey(slot, 1, first.PageType, first.Index);
    ShortcutKeyClass->SetKey(from, 1, second.PageType, second.Index);
    return true;
  }
  const uint8_t page = PageOfWindow(DragItem->SourceWindow);
  if (!page) return false;
  // A drop from another window replaces whatever the slot held.
  ShortcutKeyClass->SetKey(slot, 1, page, DragItem->SourceSlot);
  return true;
}

void TFrmBottom::lblShortcut0StartDrag(int32_t slot) {
  if (DragItem) FillSlotDrag(*DragItem, slot, 28);
}

// An empty result means there is nothing to show, and the mouse-move handler then clears the hint.
// That covers unbound slots and bindings whose item or art has no name.
std::string TFrmBottom::ShortcutHint(int32_t slot) const {
  if (!ShortcutKeyClass || slot < 0 || slot >= kShortcutSlots) return {};
  const TKeySlot* k = ShortcutKeyClass->GetKey(slot);
  if (!k || !k->Bound) return {};
  std::string text;
  if (k->PageType == 1) {
    if (!HaveItemClass) return {};
    // Zeroed first, so a lookup that fills in nothing leaves a name length of 0 and ends in an
    // empty hint.
    TItemRecord item{};
    HaveItemClass->GetItem(k->Index, item);
    if (item.ViewName.Length == 0) return {};
    text = GetItemHintText(item);
  } else if (TcMagicListClass* list = PageList(k->PageType)) {
    TMagicRecord art{};
    list->GetMagic(k->Index, art);
    if (art.Name.Length == 0) return {};
    text = GetMagicHintText(art);
  } else {
    return {};
  }
  // Slot 4 ends with "Alt + A".
  return text + "\r\n\r\nAlt + " + kShortcutLetters[slot];
}

// ---- Capture --------------------------------------------------------------

std::string FormatCaptureTime(const std::tm& t) {
  char buf[96];
  // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 print as 2000 and 01. The CpText
  // temporaries live until the call ends, which keeps their c_str pointers valid.
  std::snprintf(buf, sizeof buf, "%d%s%02d%s%02d%s%02d%s%02d%s%02d%s", t.tm_year + 1900, CpText("년").c_str(),
                t.tm_mon + 1, CpText("월").c_str(), t.tm_mday, CpText("일").c_str(), t.tm_hour,
                CpText("시").c_str(), t.tm_min, CpText("분").c_str(), t.tm_sec, CpText("초").c_str());
  return buf;
}

// The picture is our own back buffer, never a grab of the desktop.
void TFrmBottom::CaptureScreen() {
  const int32_t now = GameTick.load();
  if (now < LastCaptureTick + kCaptureSpacing) return;
  // Taken before the back buffer is checked, so an attempt without one also starts the wait.
  LastCaptureTick = now;
  if (!BackScreen) return;
  std::tm t{};
  // A set CaptureClock replaces the local time, which makes the file name predictable.
  if (CaptureClock) {
    t = CaptureClock();
  } else {
    const std::time_t raw = std::time(nullptr);
    localtime_r(&raw, &t);
  }
  const std::string time = FormatCaptureTime(t);
  std::error_code ec;
  // The error code is not examined: if the folder cannot be made, opening the file below fails and
  // the capture ends there.
  std::filesystem::create_directories(platform::ResolvePath(".\\capture"), ec);
  std::vector<uint8_t> bytes;
  // The picture is put together in memory first and written out in one go.
  BackScreen->BackBuffer.SaveToStream(bytes);
  std::ofstream out(platform::ResolvePath(".\\capture\\" + time + ".bmp"), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write both show up here, so the chat message appears only if the stream
  // reports no error.
  if (!out) return;
  if (PersonBat) PersonBat->AddBottomRollMsg(CpText("캡쳐(") + time + ")", ColorToKwColor(65280));
}
