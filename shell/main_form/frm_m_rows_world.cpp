// The world, movement, object and play-state rows of the main form's table.
//
// Every row finds what it changes in the world container (CharList) and
// reads its fields at fixed offsets from the id byte through the bounded
// readers; the row's least length has been checked before it runs, so a
// field the row reads is always inside the message. A message about a
// character, item, map object or hover area the world does not hold has no
// effect unless the row names a fallback.
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "character/frm_bottom.h"
#include "character/frm_char_attrib.h"
#include "character/magic_list.h"
#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_label.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/byte_order.h"
#include "shell/area_effects.h"
#include "shell/automation_lists.h"
#include "shell/automation_settings.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/main_dispatch.h"
#include "world/char_feature.h"
#include "world/char_list.h"

namespace main_dispatch {

namespace {

// ---- readers at fixed offsets ----------------------------------------------

int32_t Byte(const TNetMessage& m, int32_t at) { return MsgGetByte(m, at); }
int32_t Word(const TNetMessage& m, int32_t at) { return MsgGetWord(m, at); }
int32_t Int(const TNetMessage& m, int32_t at) { return MsgGetInteger(m, at); }
std::string WordString(const TNetMessage& m, int32_t at) { return MsgGetWordString(m, at); }
std::string ShortString20(const TNetMessage& m, int32_t at) {
  TShortString<20> s;
  std::memset(&s, 0, sizeof s);
  for (int32_t i = 0; i < int32_t(sizeof s); ++i) reinterpret_cast<uint8_t*>(&s)[i] = uint8_t(Byte(m, at + i));
  return s.Get();
}
size_t LeftFrom(const TNetMessage& m, int32_t at) { return m.Size > at ? size_t(m.Size - at) : 0; }
TCharFeature FeatureAt(const TNetMessage& m, int32_t at) { return ReadCharFeature(m.Data + at, LeftFrom(m, at)); }
TCharFeature PackedFeatureAt(const TNetMessage& m, int32_t at) {
  return ExpandCharFeature(m.Data + at, LeftFrom(m, at) < sizeof(TCharFeatureCompact) ? LeftFrom(m, at)
                                                                                          : sizeof(TCharFeatureCompact));
}

// The character the i32 at +1 names, or none.
TCharClass* Char(const TNetMessage& m) { return CharList ? CharList->GetChar(Int(m, 1)) : nullptr; }

// A change on a character in its own place and look unless given.
void Act(TCharClass& c, int32_t code, int32_t motion = 0) {
  const TCharFeature feature = c.Feature;
  c.MessageProcess(code, c.Direction, c.X, c.Y, feature, motion);
}

// Wrapping arithmetic where the server's number may sit at the end of the
// range (the answer and the slot operations take what comes out).
int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// The text after the first ":" (empty when there is none).
std::string AfterColon(const std::string& s) {
  const size_t colon = s.find(':');
  return colon == std::string::npos ? std::string() : s.substr(colon + 1);
}

// ---- characters --------------------------------------------------------------

void Show(TFrmM& form, const TNetMessage& m) {
  if (!CharList) return;
  const int32_t id = Int(m, 1);
  const TCharFeature feature = FeatureAt(m, 11);
  const std::string nameText = WordString(m, 72);
  CharList->AddChar(nameText, id, Word(m, 5), Word(m, 7), Word(m, 9), feature);
  if (feature.Race == 1) form.DispatchEntries.TCharListNAME_Add(id, nameText, 0);
  // The own character is not one of the automation's targets here (the
  // packed appearance below enters it all the same).
  if (id != OwnCharId) ToolListsShowChar(nameText, feature.Race, id);
}

// Tells the automation's list about a character that moved or changed,
// unless it is the own one.
void ListOther(const TCharClass& c) {
  if (!c.IsOwn()) ToolListsShowChar(c.Name, c.Feature.Race, c.Id);
}

void Show2(TFrmM&, const TNetMessage& m) {
  if (!CharList) return;
  const int32_t id = Int(m, 1);
  const TCharFeature feature = PackedFeatureAt(m, 11);
  const std::string nameText = WordString(m, 25);
  CharList->AddChar(nameText, id, Word(m, 5), Word(m, 7), Word(m, 9), feature);
  ToolListsShowChar(nameText, feature.Race, id);
}

void Hide(TFrmM& form, const TNetMessage& m) {
  const int32_t id = Int(m, 1);
  if (CharList) CharList->RemoveChar(id);
  form.DispatchEntries.TCharListNAME_Delete(id);
  ToolListsHideChar(id);
}

// SM_MOVE, SM_TURN, SM_SETPOSITION: the message's direction and cell.
template <int32_t kCode>
void Place(TFrmM&, const TNetMessage& m) {
  TCharClass* c = Char(m);
  if (!c) return;
  const TCharFeature feature = c->Feature;
  c->MessageProcess(kCode, Word(m, 5), Word(m, 7), Word(m, 9), feature, 0);
  if (kCode == SM_MOVE) ListOther(*c);
}

void Motion(TFrmM&, const TNetMessage& m) {
  if (TCharClass* c = Char(m)) Act(*c, SM_MOTION, Word(m, 5));
}

// The least time between two CM_MOVE sends of the own character, by its
// state, and the basic art it uses first (its kind, 0 when none).
int32_t OwnMoveInterval(uint8_t state, int32_t firstArtKind, int32_t title) {
  int32_t interval;
  switch (state) {
    case 0:
    case 1:
    case 4: interval = 30; break;
    case 2: interval = 120; break;
    case 3: interval = 70; break;
    case 5: interval = 24; break;
    case 6: interval = 18; break;
    case 7: interval = 21; break;
    case 8: interval = 12; break;
    default: interval = 60; break;
  }
  if (state == 1 && (firstArtKind == 5 || firstArtKind == 6 || firstArtKind == 105 || firstArtKind == 106))
    interval = 60;
  if (interval == 60 && title == 10) interval = 45;
  return interval;
}

// The kind of the basic art the bar names as used first; 0 when the bar,
// the arts or the name are missing.
int32_t FirstUsedArtKind() {
  if (!FrmBottom || !FrmBottom->UseMagic1 || !HaveMagicClass) return 0;
  const int32_t slot = HaveMagicClass->BasicList.IndexOfName(FrmBottom->UseMagic1->GetCaption());
  if (slot < 0) return 0;
  TMagicRecord rec;
  HaveMagicClass->BasicList.GetMagic(slot, rec);
  return rec.Kind;
}

// The own character's change, before it is applied: the stats window
// shows it, and the play jobs' latches whose request it answers open again.
void OwnFeatureChanging(uint8_t state) {
  if (frmCharAttrib && frmCharAttrib->Visible()) frmCharAttrib->RefreshLabels();
  if (state != 2) ToolUseSent = 0;
  if (state != 1 || !FrmBottom) return;
  auto shows = [](const TKwLabel* label, const std::string& art) { return label && label->GetCaption() == art; };
  const std::string& art = AutomationSettings.KwComboBox3;
  if (!shows(FrmBottom->UseMagic2, art) && !shows(FrmBottom->UseMagic3, art)) ArtSelectSent = 0;
  const std::string& mystery = AutomationSettings.KwComboBox4;
  if (!shows(FrmBottom->UseMagic2, mystery) && !shows(FrmBottom->UseMagic3, mystery) &&
      !shows(FrmBottom->UseMagic4, mystery))
    MysteryArtSent = 0;
}

void ChangeFeature(TFrmM&, const TNetMessage& m) {
  const int32_t id = Int(m, 1);
  const TCharFeature feature = FeatureAt(m, 5);
  if (id == OwnCharId) OwnFeatureChanging(feature.Posture);
  TCharClass* c = CharList ? CharList->GetChar(id) : nullptr;
  if (!c) {
    if (TItemClass* item = CharList ? CharList->GetItem(id) : nullptr) item->SetShape(Word(m, 32), Byte(m, 34));
    return;
  }
  c->MessageProcess(SM_CHANGEFEATURE, c->Direction, c->X, c->Y, feature, 0);
  ListOther(*c);
  if (c->IsOwn()) {
    const int32_t kind = feature.Posture == 1 ? FirstUsedArtKind() : 0;
    MinSendInterval[CM_MOVE] = OwnMoveInterval(feature.Posture, kind, c->Feature.Title);
  }
}

void ChangeFeature2(TFrmM&, const TNetMessage& m) {
  TCharClass* c = Char(m);
  if (!c) return;
  const TCharFeature feature = PackedFeatureAt(m, 5);
  c->MessageProcess(SM_CHANGEFEATURE, c->Direction, c->X, c->Y, feature, 0);
  ListOther(*c);
}

void ChangeState(TFrmM&, const TNetMessage& m) {
  TCharClass* c = Char(m);
  if (!c) return;
  TCharFeature feature = c->Feature;
  feature.Posture = uint8_t(Byte(m, 5));
  c->MessageProcess(SM_CHANGEFEATURE, c->Direction, c->X, c->Y, feature, 0);
}

void NameColor(TFrmM&, const TNetMessage& m) {
  TCharClass* c = Char(m);
  if (!c) return;
  c->Feature.NameColor = uint16_t(Word(m, 5));
  c->Feature.SecondColor = uint16_t(Word(m, 7));
}

void ChangeProperty(TFrmM&, const TNetMessage& m) {
  if (TCharClass* c = Char(m)) {
    c->SetProperty(WordString(m, 5));
  } else if (TItemClass* item = CharList ? CharList->GetItem(Int(m, 1)) : nullptr) {
    item->ChangeProperty(m);
  }
}

// SM_STRUCTED and SM_STRUCTED2: a character's bar, or a map object's state
// (code 27 for both).
template <int32_t kCode>
void Structed(TFrmM&, const TNetMessage& m) {
  if (!CharList) return;
  const int32_t kind = Byte(m, 5), value = Byte(m, 6);
  if (kind == 1) {
    if (TCharClass* c = Char(m)) Act(*c, kCode, value);
  } else if (kind == 5) {
    if (TDynamicObject* o = CharList->GetDynamicObject(Int(m, 1))) o->MessageProcess(SM_STRUCTED, value);
  }
}

void MayMove(TFrmM&, const TNetMessage& m) {
  if (TCharClass* own = CharList ? CharList->GetChar(OwnCharId) : nullptr) own->MayAct = uint8_t(Byte(m, 1));
}

void ChangeMagic(TFrmM&, const TNetMessage& m) {
  TCharClass* c = Char(m);
  if (!c) return;
  c->OverlayCode = uint16_t(Word(m, 5));
  c->OverlayVariant = uint8_t(Byte(m, 7));
}

void Motion2(TFrmM&, const TNetMessage& m) {
  TCharClass* c = Char(m);
  if (!c) return;
  const int32_t extra = Word(m, 7);
  if (extra == 65535) c->ForcedFrameTime = kForcedHoldTicks;
  if (extra == 65534) c->ReleaseFlag = 1;
  Act(*c, SM_MOTION, Word(m, 5));
  if (extra != 65535 && extra != 65534) {
    c->OverlayCode = uint16_t(extra);
    c->OverlayVariant = uint8_t(Byte(m, 9));
    c->OverlayValid = 1;
  }
}

void SayDamage(TFrmM&, const TNetMessage& m) {
  if (TCharClass* c = Char(m)) c->SayDamage(AfterColon(WordString(m, 6)));
}

void SayDamageP(TFrmM&, const TNetMessage& m) {
  if (TCharClass* c = Char(m)) c->SayDamageP(AfterColon(WordString(m, 6)));
}

// ---- effects ------------------------------------------------------------------

enum class Slot { kBody, kSecond, kThird };

// Numbers up to 255 draw over the character; larger ones are placed
// effects (the second slot's one tile left and three up). Number 0 reaches
// the slot as -1, which stops at once and so clears it.
void StartEffect(TCharClass& c, Slot slot, int32_t n, int32_t mode) {
  const int32_t effect = n - 1;
  const uint8_t overlay = n <= 255 ? 1 : 0;
  switch (slot) {
    case Slot::kBody: c.AddEffect(c.X, c.Y, effect, mode, overlay); break;
    case Slot::kSecond:
      if (n <= 255)
        c.SetSecondEffect(c.X, c.Y, effect, mode, overlay);
      else
        c.SetSecondEffect(c.X - 1, c.Y - 3, effect, mode, overlay);
      break;
    case Slot::kThird: c.SetThirdEffect(c.X, c.Y, effect, mode, overlay); break;
  }
}

template <Slot kSlot>
void Effect(TFrmM&, const TNetMessage& m) {
  if (TCharClass* c = Char(m)) StartEffect(*c, kSlot, Word(m, 5), Byte(m, 7));
}

// The status icons (critical, burn, crush, combo, rupture) ride on the third
// slot's message as negative codes: -535 .. -531 show icon 0 .. 4 for ten
// minutes, -525 .. -521 switch it off; every other code is an effect.
inline constexpr int32_t kStatusIconOnFirst = -535, kStatusIconOffFirst = -525;
inline constexpr int32_t kStatusIconTicks = 600000;

void Effect3(TFrmM&, const TNetMessage& m) {
  TCharClass* c = Char(m);
  if (!c) return;
  const int32_t n = Word(m, 5);
  const int32_t code = int16_t(uint16_t(n));
  if (code >= kStatusIconOnFirst && code < kStatusIconOnFirst + kCharStatusIconCount) {
    c->SetStatusIconTime(code - kStatusIconOnFirst, kStatusIconTicks);
  } else if (code >= kStatusIconOffFirst && code < kStatusIconOffFirst + kCharStatusIconCount) {
    c->SetStatusIconTime(code - kStatusIconOffFirst, 0);
  } else {
    StartEffect(*c, Slot::kThird, n, Byte(m, 7));
  }
}

// The effect number 5001 plays the five frames of the character's facing.
inline constexpr int32_t kFacingMagicEffect = 5001;

void MagicEffect(TFrmM&, const TNetMessage& m) {
  TCharClass* c = Char(m);
  if (!c) return;
  const int32_t n = Int(m, 5);
  int32_t start = 0, stop = -1;
  if (n == kFacingMagicEffect) {
    start = c->Direction * 5;
    stop = c->Direction * 5 + 5;
  }
  c->SetMagicEffect(c->X, c->Y, WrapAdd(n, -1), Byte(m, 9), 0, start, stop);
}

void MovingMagic(TFrmM&, const TNetMessage& m) {
  if (!CharList) return;
  const TCharClass* source = CharList->GetChar(Int(m, 1));
  if (!source) return;
  const int32_t targetId = Int(m, 5);
  int32_t tx = Word(m, 9), ty = Word(m, 11);
  if (const TCharClass* target = CharList->GetChar(targetId)) {
    tx = target->X;
    ty = target->Y;
  }
  CharList->AddMovingMagic(source->Id, targetId, Byte(m, 17), source->X, source->Y, tx, ty, Byte(m, 15),
                           Byte(m, 16), GameTick, Byte(m, 20));
}

void AreaEffect(TFrmM&, const TNetMessage& m) { ApplyAreaEffectMessage(m.Data, m.Size); }

// ---- ground items, map objects, hover areas ------------------------------------

void ShowItem(TFrmM&, const TNetMessage& m) {
  if (!CharList) return;
  const std::string name = ShortString20(m, 5);
  const int32_t kind = Byte(m, 33), id = Int(m, 1), x = Word(m, 26), y = Word(m, 28), shape = Word(m, 30),
                dye = Byte(m, 32);
  CharList->AddItem(name, uint8_t(kind), id, x, y, shape, dye);
  ToolListsShowItem(name, uint8_t(kind), id, x, y, shape, dye);
}

void HideItem(TFrmM&, const TNetMessage& m) {
  if (CharList) CharList->RemoveItem(Int(m, 1));
  ToolListsHideItem(Int(m, 1));
}

void ShowObject(TFrmM&, const TNetMessage& m) {
  if (!CharList) return;
  int8_t dx[world_caps::kMaxObjectExtraCells], dy[world_caps::kMaxObjectExtraCells];
  for (int32_t i = 0; i < world_caps::kMaxObjectExtraCells; ++i) {
    dx[i] = int8_t(uint8_t(Byte(m, 37 + i)));
    dy[i] = int8_t(uint8_t(Byte(m, 47 + i)));
  }
  CharList->SetDynamicObject(ShortString20(m, 5), Int(m, 1), Word(m, 26), Word(m, 28), Word(m, 30),
                             uint16_t(Word(m, 33)), uint16_t(Word(m, 35)), uint8_t(Byte(m, 32)),
                             TDynamicObjectCells::FromPairs(dx, dy, world_caps::kMaxObjectExtraCells));
}

void HideObject(TFrmM&, const TNetMessage& m) {
  if (CharList) CharList->RemoveDynamicObject(Int(m, 1));
}

void ObjectState(TFrmM&, const TNetMessage& m) {
  if (CharList)
    CharList->SetDynamicObjectAnim(Int(m, 1), uint8_t(Byte(m, 5)), uint16_t(Word(m, 6)), uint16_t(Word(m, 8)));
}

void ShowHoverArea(TFrmM&, const TNetMessage& m) {
  if (!CharList) return;
  CharList->hoverAreas.Add(ShortString20(m, 5), uint8_t(Byte(m, 34)), Int(m, 1), Word(m, 26), Word(m, 28),
                           Word(m, 30), Word(m, 32));
}

void HideHoverArea(TFrmM&, const TNetMessage& m) {
  if (CharList) CharList->hoverAreas.Delete(Int(m, 1));
}

// ---- play state ------------------------------------------------------------------

void LockMoveTime(TFrmM&, const TNetMessage& m) {
  const int64_t until = int64_t(GameTick.load()) + Int(m, 1);
  CommandLockUntil = int32_t(until > INT32_MAX ? INT32_MAX : until < INT32_MIN ? INT32_MIN : until);
}

// The probe is answered at once: its count plus one, its value as it came
// and the client's clock.
void NetState(TFrmM&, const TNetMessage& m) {
  if (!FrmLogOn) return;
  uint8_t answer[13];
  answer[0] = CM_NETSTATE;
  platform::WriteLe32(answer + 1, uint32_t(WrapAdd(Int(m, 1), 1)));
  platform::WriteLe32(answer + 5, uint32_t(Int(m, 5)));
  platform::WriteLe32(answer + 9, uint32_t(GameTick.load()));
  FrmLogOn->SendData(int32_t(sizeof answer), answer);
}

void NoEffect(TFrmM&, const TNetMessage&) {}

}  // namespace

void AddWorldRows(Table& table) {
  table.Set(SM_SHOW, 74, Show);
  table.Set(SM_HIDE, 5, Hide);
  table.Set(SM_MOVE, 11, Place<SM_MOVE>);
  table.Set(SM_TURN, 11, Place<SM_TURN>);
  table.Set(SM_SETPOSITION, 11, Place<SM_SETPOSITION>);
  table.Set(SM_CHANGEFEATURE, 66, ChangeFeature);
  table.Set(SM_MOTION, 7, Motion);
  table.Set(SM_STRUCTED, 7, Structed<SM_STRUCTED>);
  table.Set(SM_SHOWITEM, 34, ShowItem);
  table.Set(SM_HIDEITEM, 5, HideItem);
  table.Set(SM_MOVINGMAGIC, 21, MovingMagic);
  table.Set(SM_BOSHIFTATTACK, 3, NoEffect);
  table.Set(SM_CHANGEPROPERTY, 7, ChangeProperty);
  table.Set(SM_SHOWDYNAMICOBJECT, 57, ShowObject);
  table.Set(SM_HIDEDYNAMICOBJECT, 5, HideObject);
  table.Set(SM_CHANGESTATE, 10, ObjectState);
  table.Set(SM_NETSTATE, 9, NetState);
  table.Set(SM_CHANGEFEATURE_NameColor, 9, NameColor);
  table.Set(SM_boMOVE, 2, MayMove);
  table.Set(SM_MagicEffect, 10, MagicEffect);
  table.Set(SM_CHANGEMagic, 8, ChangeMagic);
  table.Set(SM_LockMoveTime, 5, LockMoveTime);
  table.Set(SM_Effect, 8, Effect<Slot::kBody>);
  table.Set(SM_MOTION2, 10, Motion2);
  table.Set(SM_SHOWVIRTUALOBJECT, 35, ShowHoverArea);
  table.Set(SM_HIDEVIRTUALOBJECT, 5, HideHoverArea);
  table.Set(SM_SHOW2, 27, Show2);
  table.Set(SM_CHANGEFEATURE2, 19, ChangeFeature2);
  table.Set(SM_CHANGEFEATURE_State, 6, ChangeState);
  table.Set(SM_SAYDAMEGE, 8, SayDamage);
  table.Set(SM_SAYDAMEGE_P, 8, SayDamageP);
  table.Set(SM_STRUCTED2, 7, Structed<SM_STRUCTED2>);
  table.Set(SM_Effect2, 8, Effect<Slot::kSecond>);
  table.Set(SM_Effect3, 8, Effect3);
  table.Set(SM_AreaEffect, 17, AreaEffect);
}

}  // namespace main_dispatch
