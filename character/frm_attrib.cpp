/*
 * Turns the server's character-state messages into changes of the global stores, and the stores'
 * changes into calls on CharacterEntries. FormCreate has to run first, because it makes the stores
 * and sets the hooks that the message handlers rely on. MessageProcess picks a handler by the
 * first byte; the handler decodes the rest with a running position and writes to a store, or calls
 * an entry directly where nothing is stored. The key tables hang on the bag and art stores: a
 * changed slot updates or clears the keys bound to it. Two senders go the other way, for a friend
 * request and for using an item with a text.
 */
#include "character/frm_attrib.h"

#include <array>
#include <cstring>
#include <vector>

#include "character/attrib_store.h"
#include "character/character_entries.h"
#include "character/frm_bottom.h"
#include "engine/hundredths.h"
#include "character/item_list.h"
#include "character/item_text.h"
#include "character/key_table.h"
#include "character/magic_list.h"
#include "character/magic_tables.h"
#include "character/window_codes.h"
#include "engine/file_pgk.h"
#include "engine/kw_color.h"
#include "engine/kw_form.h"
#include "engine/kw_hint.h"
#include "engine/kw_image_lib.h"
#include "engine/kw_label.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "platform/form_layout.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "shell/click_state.h"
#include "shell/person_bat.h"

TKwImageLib* FuncImageLib = nullptr;
TFrmAttrib* FrmAttrib = nullptr;

namespace {

// Item kinds the handler and the item use name.
constexpr uint8_t kQuestItemKind = 133;
constexpr uint8_t kInputTextItemKind = 61;
constexpr int32_t kFeatureBytes = 61;

// An art library beside the program that is simply absent stays empty: a
// log line, no missing-file box.
void LoadLooseLibrary(TKwImageLib& lib, const char* path) {
  if (!platform::PathExists(path)) {
    platform::LogToStderr(std::string("image library not found, left empty: ") + path);
    return;
  }
  lib.LoadFromFile(path);
}

// The library pointer is empty before FormCreate and after FormDestroy, and a caller may ask for
// any number; both cases give nullptr. Valid numbers run from 0 to Count() - 1.
TKwImage* ImageOf(const std::unique_ptr<TKwImageLib>& lib, int32_t i) {
  if (!lib || i < 0 || i >= lib->Count()) return nullptr;
  return lib->Images(i);
}

// The hooks pass a copy of the record on; a store never fires without one,
// but an empty record stands in rather than a null read.
template <class Record>
const Record& RecordOrEmpty(const Record* r) {
  // Static, so the returned reference stays valid after the call; each record type gets its own
  // empty record.
  static const Record empty = ZeroFilled<Record>();
  return r ? *r : empty;
}

// The closure keeps a pointer to the member, not the handler found there now. A window that sets
// its entry after the stores were wired is therefore still reached, and one that has taken its
// entry away is not called through an old copy.
template <class Entry>
TItemChangeEvent ForwardItem(Entry TCharacterEntries::*entry) {
  return [entry](int32_t slot, TItemRecord* r) {
    // The copy keeps the record steady while the handler runs, even if the handler changes the
    // same slot of the store.
    const TItemRecord copy = RecordOrEmpty(r);
    CallEntry(CharacterEntries.*entry, slot, copy);
  };
}

template <class Entry>
TMagicChangeEvent ForwardMagic(Entry TCharacterEntries::*entry) {
  return [entry](int32_t slot, TMagicRecord* r) {
    const TMagicRecord copy = RecordOrEmpty(r);
    CallEntry(CharacterEntries.*entry, slot, copy);
  };
}

TGaugeEvent ForwardGauge(TCharacterEntry<void(int32_t, int32_t)> TCharacterEntries::*entry) {
  return [entry](int32_t cur, int32_t max) { CallEntry(CharacterEntries.*entry, cur, max); };
}

uint16_t NoticeColour() { return MakeRGB555(22, 22, 0); }

void AddChatLine(const std::string& text) {
  if (FrmBottom) FrmBottom->AddChat(text, NoticeColour(), 0);
}

std::string GainedLine(const std::string& viewName, int32_t n) {
  return viewName + " " + std::to_string(n) + platform::CpText(" 개 획득");
}

// A gain goes to the battle bar's lower roll.
void AddGainLine(const std::string& viewName, int32_t n) {
  // The line goes to PersonBat when there is one and to the AddBottomRollMsg entry in either case.
  const std::string line = GainedLine(viewName, n);
  if (PersonBat) PersonBat->AddBottomRollMsg(line, NoticeColour());
  CallEntry(CharacterEntries.AddBottomRollMsg, line, NoticeColour());
}

// A record without a name is an empty slot, and an empty slot is all zero:
// the rest of a nameless record is not kept.
void StoreItem(TcItemListClass& list, int32_t slot, const TItemRecord& r) {
  if (r.Name.Length == 0) list.ClearItem(slot);
  else list.SetItem(slot, r);
}

// The titles arrive as one text, a title a line.
std::vector<std::string> SplitLines(const std::string& text) {
  // "A\r\n\r\nB\n" gives "A", "" and "B": a blank line in the middle is kept, while the line break
  // at the end adds no empty last title. An empty text gives an empty list.
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  return lines;
}

}  // namespace

TFrmAttrib::TFrmAttrib() = default;

TFrmAttrib::~TFrmAttrib() {
  FormDestroy();
  DestroyComponents();
}

// Every store is deleted before it is made anew, so a second run replaces the stores instead of
// leaking them. Pointers taken from the old stores are dead afterwards. The two key tables are
// made before the bag and the art lists, whose hooks use them.
void TFrmAttrib::CreateStores() {
  delete ItemTextClass;
  ItemTextClass = new TcItemTextClass();

  delete FKeyClass;
  FKeyClass = new TKeyClass();
  // The key marks follow through OnFKeyChanged (the bar binds it).
  FKeyClass->OnChange = [](int32_t slot, TKeySlot* key) { CallEntry(CharacterEntries.FKeyChanged, slot, key); };
  delete ShortcutKeyClass;
  ShortcutKeyClass = new TKeyClass();
  ShortcutKeyClass->OnChange = [](int32_t slot, TKeySlot* key) {
    CallEntry(CharacterEntries.ShortcutKeyChanged, slot, key);
  };

  delete MagicClass;
  MagicClass = new TcMagicClass();
  LoadMagicBaseCache();

  delete QuestItemClass;
  QuestItemClass = new TcItemListClass(kQuestItemSlots);
  QuestItemClass->OnChange = ForwardItem(&TCharacterEntries::OnQuestItemChanged);

  delete HaveItemClass;
  HaveItemClass = new TcItemListClass(kHaveItemSlots);
  // The bag does not use ForwardItem: its changes also have to reach the F-key table, which
  // OnHaveItemChanged sees to.
  HaveItemClass->OnChange = [this](int32_t slot, TItemRecord* r) { OnHaveItemChanged(slot, RecordOrEmpty(r)); };

  delete WearItemClass;
  WearItemClass = new TcWearitemClass();
  WearItemClass->WearList.OnChange = ForwardItem(&TCharacterEntries::OnWearItemChanged);
  WearItemClass->FashionList.OnChange = ForwardItem(&TCharacterEntries::OnFashionItemChanged);

  delete UserWearItemClass;
  UserWearItemClass = new TcWearitemClass();
  UserWearItemClass->WearList.OnChange = ForwardItem(&TCharacterEntries::OnUserWearItemChanged);
  UserWearItemClass->FashionList.OnChange = ForwardItem(&TCharacterEntries::OnUserFashionItemChanged);

  delete HaveMagicClass;
  HaveMagicClass = new TcHaveMagicClass();
  // Only MagicList and BasicList need hooks of this window, for the level gauge and, with
  // MagicList, the shortcut keys. The other three lists are forwarded as they are.
  HaveMagicClass->MagicList.OnChange = [this](int32_t slot, TMagicRecord* r) {
    OnMagicListChanged(slot, RecordOrEmpty(r));
  };
  HaveMagicClass->BasicList.OnChange = [this](int32_t slot, TMagicRecord* r) {
    OnBasicListChanged(slot, RecordOrEmpty(r));
  };
  HaveMagicClass->RiseList.OnChange = ForwardMagic(&TCharacterEntries::SetRiseMagicSlot);
  HaveMagicClass->MysteryList.OnChange = ForwardMagic(&TCharacterEntries::SetMysteryMagicSlot);
  HaveMagicClass->BestList.OnChange = ForwardMagic(&TCharacterEntries::SetBestMagicSlot);

  delete AttribClass;
  AttribClass = new TcAttribClass();
  AttribClass->OnHeadChange = ForwardGauge(&TCharacterEntries::SetHeadLife);
  AttribClass->OnArmChange = ForwardGauge(&TCharacterEntries::SetArmLife);
  AttribClass->OnLegChange = ForwardGauge(&TCharacterEntries::SetLegLife);
  AttribClass->OnHonourChange = [](int32_t) {};  // the inventory window shows no total
  AttribClass->OnHonourGain = [](int32_t n) { CallEntry(CharacterEntries.OnHonourGained, n); };
}

// The key tables go first and their pointers are nulled at once. The bag and art hooks test these
// pointers, so a hook that fires later in the teardown skips the key work instead of touching a
// deleted table.
void TFrmAttrib::FreeStores() {
  delete FKeyClass;
  FKeyClass = nullptr;
  delete ShortcutKeyClass;
  ShortcutKeyClass = nullptr;
  delete QuestItemClass;
  QuestItemClass = nullptr;
  delete ItemTextClass;
  ItemTextClass = nullptr;
  delete MagicClass;
  MagicClass = nullptr;
  delete AttribClass;
  AttribClass = nullptr;
  delete HaveItemClass;
  HaveItemClass = nullptr;
  delete WearItemClass;
  WearItemClass = nullptr;
  delete UserWearItemClass;
  UserWearItemClass = nullptr;
  delete HaveMagicClass;
  HaveMagicClass = nullptr;
}

// The stores come before the controls and libraries. The window's left edge is 800 - 180 = 620 on
// a surface 800 wide.
void TFrmAttrib::FormCreate() {
  if (!BeginCreate()) return;
  CreateStores();

  // Never shown: borderless, black, at the right edge of the surface.
  platform::Layout lay(*this, "FrmAttrib", 800 - kWidth, 0, kWidth, kHeight);
  KwForm = lay.Add<TKwForm>("KwForm");
  LbEvent = lay.Add<TKwLabel>("LbEvent", 10, 8, 160, 15);
  LbWindowName = lay.Add<TKwLabel>("LbWindowName", 10, 26, 160, 15);
  lay.Done();
  LbEvent->SetKDXForm(KwForm);
  LbWindowName->SetKDXForm(KwForm);
  KwForm->Color = 0;
  SetVisible(false);

  HintBox = new TKwHint();
  cashBalance_ = 0;
  // The library objects are made before anything is loaded, so a file that is absent leaves an
  // empty library and not a null pointer.
  viewLib_ = std::make_unique<TKwImageLib>();
  wwwLib_ = std::make_unique<TKwImageLib>();
  energyLib_ = std::make_unique<TKwImageLib>();
  LoadLooseLibrary(*viewLib_, ".\\ect\\view.zim");
  // This one comes out of the EctPgk package, not from a loose file; without the package it stays
  // empty.
  if (EctPgk) EctPgk->LoadImageLib("www.zim", *wwwLib_);
  LoadLooseLibrary(*energyLib_, ".\\ect\\energy.zim");
  // FuncImageLib is a global that other code reads directly, so it is replaced here by hand and
  // nulled in FormDestroy.
  delete FuncImageLib;
  FuncImageLib = new TKwImageLib();
  LoadLooseLibrary(*FuncImageLib, ".\\ect\\funcimg.zim");
}

// The destructor calls this too, so the BeginDestroy test has to stay in front of the frees. The
// pointers are nulled or reset after freeing, which lets the image getters answer nullptr from
// then on.
void TFrmAttrib::FormDestroy() {
  if (!BeginDestroy()) return;
  FreeStores();
  delete HintBox;
  HintBox = nullptr;
  viewLib_.reset();
  wwwLib_.reset();
  energyLib_.reset();
  delete FuncImageLib;
  FuncImageLib = nullptr;
}

TKwImage* TFrmAttrib::GetViewImage(int32_t i) const { return ImageOf(viewLib_, i); }
TKwImage* TFrmAttrib::GetWwwImage(int32_t i) const { return ImageOf(wwwLib_, i); }
TKwImage* TFrmAttrib::GetEnergyImage(int32_t i) const { return ImageOf(energyLib_, i); }

void TFrmAttrib::SetCashBalance(int32_t n) {
  // Stored before the entry is called, so a handler that reads CashBalance() already gets the new
  // amount.
  cashBalance_ = n;
  CallEntry(CharacterEntries.ShowCashBalance, n);
}

// ---- Store hooks ----------------------------------------------------------

namespace {

// The bottom bar's level gauges follow the art named on its art-in-use label.
void FollowArtInUse(const TMagicRecord& r) {
  // The art in use is known only by the caption of its label, so the names are compared. A change
  // to another art leaves the gauge as it is.
  if (FrmBottom && FrmBottom->UseMagic1 && r.Name.Get() == FrmBottom->UseMagic1->GetCaption())
    CallEntry(CharacterEntries.SetSkillLevel, int32_t(r.Level));
}

}  // namespace

// The 2 is the list kind that KeyCodes gives the shortcut bindings. A record with a name refreshes
// the keys bound to the slot; an empty one unbinds them, so that no key is left pointing at an art
// that has gone. The window's slot is updated in both cases.
void TFrmAttrib::OnMagicListChanged(int32_t slot, const TMagicRecord& record) {
  if (record.Name.Length != 0) {
    FollowArtInUse(record);
    if (ShortcutKeyClass) ShortcutKeyClass->UpdateKeysFor(2, slot);
  } else if (ShortcutKeyClass) {
    ShortcutKeyClass->ClearKeysFor(2, slot);
  }
  CallEntry(CharacterEntries.SetMagicSlot, slot, record);
}

void TFrmAttrib::OnBasicListChanged(int32_t slot, const TMagicRecord& record) {
  if (record.Name.Length != 0) FollowArtInUse(record);
  CallEntry(CharacterEntries.SetBasicMagicSlot, slot, record);
}

// The bag's entry is called first and does not depend on the key table. The 1 is the list kind
// KeyCodes gives the F-key bindings, and must stay the same in both places.
void TFrmAttrib::OnHaveItemChanged(int32_t slot, const TItemRecord& record) {
  CallEntry(CharacterEntries.OnHaveItemChanged, slot, record);
  if (!FKeyClass) return;
  if (record.Name.Length != 0) FKeyClass->UpdateKeysFor(1, slot);
  else FKeyClass->ClearKeysFor(1, slot);
}

// ---- Messages -------------------------------------------------------------

void TFrmAttrib::MessageProcess(const TNetMessage& msg) {
  // The handlers below use the stores without testing them, which holds only while the form is
  // created. The size test protects the read of the id byte.
  if (!Created() || msg.Size == 0) return;
  switch (msg.Data[0]) {
    case SM_ATTRIBBASE: {
      // Each reader keeps its own position, so taking the age here does not disturb AttribClass,
      // which reads the same message from its start.
      int32_t pos = 1;
      CallEntry(CharacterEntries.SetAgeCaption, FormatHundredths(MsgGetWord(msg, pos)));
      AttribClass->MessageProcess(msg);
      return;
    }
    case SM_ATTRIB_VALUES: {
      AttribClass->MessageProcess(msg);
      // The words begin at byte 1 behind the id and take two bytes each, so word 11 is at 1 + 10 *
      // 2 = 21.
      int32_t pos = 21;  // word 11
      CallEntry(CharacterEntries.SetVirtueCaption, FormatHundredths(MsgGetWord(msg, pos)));
      return;
    }
    case SM_LifeData:
    case SM_ATTRIB_UPDATE:
    case SM_LifeDatawearuser:
    case SM_ATTRIB_VALUESwear:
    case SM_ATTRIBBASEwear:
      AttribClass->MessageProcess(msg);
      return;
    case SM_HAVEMAGIC: HaveMagic(msg); return;
    case SM_WEARITEM: WearItem(msg); return;
    case SM_MAGIC: HandleMagicTables(msg); return;
    case SM_keyf5f12: KeyCodes(msg); return;
    case SM_ItemTextAdd: {
      int32_t pos = 1;
      const std::string name = MsgGetString(msg, pos);
      const std::string text = MsgGetString(msg, pos);
      ItemTextClass->AddText(name, text);
      return;
    }
    case SM_ITEM_UPDATE: ItemUpdate(msg); return;
    case SM_money: {
      int32_t pos = 1;
      SetCashBalance(MsgGetInteger(msg, pos));
      return;
    }
    case SM_HAVEITEM_list: {
      int32_t pos = 1;
      const int32_t slot = MsgGetByte(msg, pos);
      // The byte after the slot tells the two forms apart: anything but 0 empties the slot and no
      // record is read, while 0 is followed by the item record.
      if (MsgGetByte(msg, pos) != 0) {
        HaveItemClass->ClearItem(slot);
        return;
      }
      TItemRecord r;
      ReadItemRecord(msg, pos, r);
      StoreItem(*HaveItemClass, slot, r);
      return;
    }
    case SM_Designation: Designation(msg); return;
    case SM_HaveQuestItem: QuestItem(msg); return;
    case SM_WearUserInfo: WearUserInfo(msg); return;
    case SM_HaveItemExtend: {
      int32_t pos = 1;
      CallEntry(CharacterEntries.SetHaveItemExtendOpen, MsgGetByte(msg, pos));
      return;
    }
    default: return;
  }
}

void TFrmAttrib::HaveMagic(const TNetMessage& msg) {
  int32_t pos = 1;
  const int32_t page = MsgGetByte(msg, pos);
  const int32_t slot = MsgGetByte(msg, pos);
  if (page == 2) {
    // Two reads have brought the position to 3; setting it to 4 skips one byte. This page carries
    // no full record, only four numbers, and the slot byte is not used. The fields not read stay
    // zero in the update.
    pos = 4;
    TMagicRecord update = ZeroFilled<TMagicRecord>();
    update.Id = MsgGetInteger(msg, pos);
    update.Level = MsgGetInteger(msg, pos);
    update.ExtraValueA = MsgGetInteger(msg, pos);
    update.Bonus[5] = MsgGetInteger(msg, pos);
    HaveMagicClass->UpdateAll(update);
    return;
  }
  TcMagicListClass* list = nullptr;
  // Pages 6 and 7 fill the same list. An unknown page is dropped here, before its clear byte or
  // record is read.
  switch (page) {
    case 0: list = &HaveMagicClass->BasicList; break;
    case 1: list = &HaveMagicClass->MagicList; break;
    case 4: list = &HaveMagicClass->RiseList; break;
    case 5: list = &HaveMagicClass->MysteryList; break;
    case 6:
    case 7: list = &HaveMagicClass->BestList; break;
    default: return;
  }
  if (MsgGetByte(msg, pos) != 0) {
    list->ClearMagic(slot);
    return;
  }
  TMagicRecord r;
  ReadMagicRecord(msg, pos, r);
  list->SetMagic(slot, r);
  // Only page 7 with a record gets this far; a clear on page 7 has already returned.
  if (page == 7) CallEntry(CharacterEntries.ShowBestMagicPoints, slot);
}

void TFrmAttrib::WearItem(const TNetMessage& msg) {
  int32_t pos = 1;
  const int32_t slot = MsgGetByte(msg, pos);
  const int32_t sub = MsgGetByte(msg, pos);
  // The sub number packs three choices: below 4 or not picks the owner, sub / 2 even or odd picks
  // wear or fashion, and an odd sub clears. Sub 6 stores into UserWearItemClass's fashion list (6
  // / 2 = 3), sub 3 clears a slot of WearItemClass's fashion list. Without this limit 9 would pass
  // as a clear of a wear slot.
  if (sub > 7) return;
  TcWearitemClass* owner = sub < 4 ? WearItemClass : UserWearItemClass;
  TcItemListClass& list = (sub / 2) % 2 == 0 ? owner->WearList : owner->FashionList;
  if (sub % 2 != 0) {
    list.ClearItem(slot);
    return;
  }
  TItemRecord r;
  ReadItemRecord(msg, pos, r);
  StoreItem(list, slot, r);
}

void TFrmAttrib::KeyCodes(const TNetMessage& msg) {
  // The message replaces both tables as a whole. Clearing first matters, because a code that does
  // not decode sets nothing and its slot must not keep the old binding.
  FKeyClass->ClearAll();
  ShortcutKeyClass->ClearAll();
  HoverKeySlot = -1;
  auto bind = [&](TKeyClass& table, uint8_t listKind, int32_t firstByte) {
    int32_t pos = firstByte;
    for (int32_t i = 0; i < TKeyClass::kSlots; ++i) {
      uint8_t pageType = 0;
      int32_t index = 0;
      // The byte is read whether or not it decodes, so the position keeps step with i and the
      // later keys get their own codes.
      if (DecodeKeyCode(MsgGetByte(msg, pos), pageType, index)) table.SetKey(i, listKind, pageType, index);
    }
  };
  // The shortcut codes start at byte 1 and the F-key codes at byte 9, which leaves eight bytes for
  // the first table.
  bind(*ShortcutKeyClass, 2, 1);
  bind(*FKeyClass, 1, 9);
}

void TFrmAttrib::ItemUpdate(const TNetMessage& msg) {
  int32_t pos = 1;
  const int32_t which = MsgGetByte(msg, pos);
  const int32_t slot = MsgGetByte(msg, pos);
  const int32_t op = MsgGetByte(msg, pos);
  TcItemListClass* list = nullptr;
  switch (which) {
    case 0: list = HaveItemClass; break;
    case 1: list = &WearItemClass->WearList; break;
    case 2: list = &WearItemClass->FashionList; break;
    default: return;
  }
  // Points into the store itself. Ops 1, 3 and 14 write through it directly, without a call on the
  // list, so they set off no change hook from here; the other ops go through the list's methods.
  TItemRecord* item = list->GetItemPointer(slot);
  if (!item) return;  // no such slot: nothing is written and nothing told
  const bool bag = which == 0;
  // An empty slot stays all zero: a late update of a value of an item that
  // has gone (lock, durability, dye, count, flags) is passed over instead of
  // leaving a nameless half-item behind. Stores, clears and swaps still act.
  const bool filled = item->Name.Length != 0;
  // With an empty slot, op 11 ends here, while op 6 goes on and can fill it.
  if (!filled && op != 4 && op != 6 && op != 7 && op != 9 && op != 16) return;
  switch (op) {
    case 1: item->LockTime = uint16_t(MsgGetInteger(msg, pos)); return;
    case 2: list->SetLockState(slot, uint8_t(MsgGetByte(msg, pos))); return;
    case 3: item->Durability = MsgGetInteger(msg, pos); return;
    case 4:
      // The name has to be read before ClearItem, since item points at the very record being
      // emptied. An empty slot is cleared without a chat line.
      if (filled) AddChatLine(item->ViewName.Get() + platform::CpText("물품 사용기간이 만료됐습니다"));
      list->ClearItem(slot);
      return;
    case 6:
    case 16: {
      TItemRecord r;
      ReadItemRecord(msg, pos, r);
      StoreItem(*list, slot, r);
      // Ops 6 and 16 store alike; only 6 announces a gain, and only for the bag.
      if (op == 6 && bag) AddGainLine(r.ViewName.Get(), r.Count);
      return;
    }
    case 7: list->ClearItem(slot); return;
    case 8: list->SetDye(slot, uint8_t(MsgGetInteger(msg, pos))); return;
    case 9: {
      const int32_t other = MsgGetByte(msg, pos);
      // The slot itself was checked by GetItemPointer, but the second one comes straight from the
      // message and is checked here. Swaps in the wear and fashion lists are ignored.
      if (bag && other < list->Count()) list->SwapItems(slot, other);
      return;
    }
    case 10: {
      const int32_t n = MsgGetInteger(msg, pos);
      // Copied before the count changes, so the gain line does not depend on what AddItemCount
      // does to the record.
      const std::string viewName = item->ViewName.Get();
      list->AddItemCount(slot, n);
      if (bag) AddGainLine(viewName, n);
      return;
    }
    case 11: list->SubItemCount(slot, MsgGetInteger(msg, pos)); return;
    case 12: list->SetAttachFlag(slot, uint8_t(MsgGetByte(msg, pos))); return;
    case 13: list->SetBlueprintFlag(slot, uint8_t(MsgGetByte(msg, pos))); return;
    case 14: item->GradeValue = MsgGetInteger(msg, pos); return;
    case 15: list->SetItemCount(slot, MsgGetInteger(msg, pos)); return;
    default: return;
  }
}

void TFrmAttrib::Designation(const TNetMessage& msg) {
  int32_t pos = 1;
  const int32_t sub = MsgGetByte(msg, pos);
  // Sub 10 carries the whole list of titles in one text, sub 11 a single title. Neither is kept in
  // a store; any other sub is ignored.
  if (sub == 10) CallEntry(CharacterEntries.SetDesignationList, SplitLines(MsgGetWordString(msg, pos)));
  else if (sub == 11) CallEntry(CharacterEntries.SetDesignation, MsgGetString(msg, pos));
}

void TFrmAttrib::QuestItem(const TNetMessage& msg) {
  int32_t pos = 1;
  const int32_t slot = MsgGetByte(msg, pos);
  const std::string name = MsgGetString(msg, pos);
  // An empty name means the slot is emptied, and the rest of the message is not read.
  if (name.empty()) {
    QuestItemClass->ClearItem(slot);
    return;
  }
  // This message has its own short layout, so the record is built field by field on a zeroed one.
  // The reads must keep their order, since each moves the position on. The kind is not in the
  // message and is set here.
  TItemRecord r = ZeroFilled<TItemRecord>();
  r.Name.Set(CutWholeChars(name, 20));
  r.ViewName.Set(CutWholeChars(MsgGetString(msg, pos), 20));
  r.Count = MsgGetInteger(msg, pos);
  r.QuestValue = MsgGetInteger(msg, pos);
  r.Shape = uint16_t(MsgGetWord(msg, pos));
  r.Kind = kQuestItemKind;
  QuestItemClass->SetItem(slot, r);
}

void TFrmAttrib::WearUserInfo(const TNetMessage& msg) {
  int32_t pos = 1;
  const int32_t id = MsgGetInteger(msg, pos);
  const std::string name = MsgGetString(msg, pos);
  const std::string guild = MsgGetString(msg, pos);
  // A block longer than the record is not copied: the feature stays zero.
  std::array<uint8_t, kFeatureBytes> feature{};
  // The feature block is read after the guild name, although the entry takes the guild last.
  MsgGetBuffer(msg, pos, feature.data(), kFeatureBytes);
  CallEntry(CharacterEntries.SetUserInfo, id, name, feature, guild);
}

// ---- Client messages ------------------------------------------------------

void TFrmAttrib::SendAddHailFellow(const std::string& name) {
  if (name.empty() || !FrmLogOn) return;
  // Id, sub, length byte and 20 name bytes make 23. The packet goes out at full size: a name of 5
  // bytes fills b[3] to b[7], and the rest stays zero.
  uint8_t b[23] = {};
  b[0] = CM_HAILFELLOW;
  b[1] = 6;  // add
  // The cut to 20 bytes keeps the memcpy below inside the packet. The chat line shows the name
  // uncut.
  const std::string_view cut = CutWholeChars(name, 20);
  b[2] = uint8_t(cut.size());
  std::memcpy(b + 3, cut.data(), cut.size());
  FrmLogOn->SendData(int32_t(sizeof b), b);
  AddChatLine(platform::CpText("초대[") + name + platform::CpText("]친구추가,응답을 기다립니다!！"));
  CallEntry(CharacterEntries.FocusChatLine);
}

void TFrmAttrib::SendItemInputText(int32_t slot, const std::string& text) {
  if (!HaveItemClass || !FrmLogOn) return;
  const TItemRecord* item = HaveItemClass->GetItemPointer(slot);
  // The item tests stand before CanSend, so the send interval is asked about only for an item that
  // takes a text.
  if (!item || item->Kind != kInputTextItemKind || !FrmLogOn->CanSend(CM_DBLCLICK)) return;
  const TClickRecord click = BuildClickRecord(CM_DBLCLICK, kWindowBag, KeyShiftState, 0, uint16_t(slot));
  std::vector<uint8_t> out(click.begin(), click.end());
  // A Msg string: a text too long for its length byte goes out empty.
  const size_t n = text.size() <= 255 ? text.size() : 0;
  // The click record is followed by a length byte and the text. 255 bytes still go whole; 256
  // become a length of 0 with nothing behind it.
  out.push_back(uint8_t(n));
  out.insert(out.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
  FrmLogOn->SendData(int32_t(out.size()), out.data());
}

// ---- Start-up -------------------------------------------------------------

void CreateFrmAttrib() {
  // A second call keeps the window that exists, along with its stores. The global is set before
  // FormCreate runs, so code reached during creation can already use it.
  if (FrmAttrib) return;
  FrmAttrib = new TFrmAttrib();
  FrmAttrib->FormCreate();
}

void DestroyFrmAttrib() {
  // The destructor runs FormDestroy, so the stores and libraries go with the window. Calling this
  // without a window does nothing.
  delete FrmAttrib;
  FrmAttrib = nullptr;
}
