// The attribute window as the owner of the character state: the stores it
// makes and frees, each store's change reaching the window it belongs to,
// and every character-state message applied to the right store.
#include "character/frm_attrib.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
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
#include "engine/game_tick.h"
#include "engine/kw_image_lib.h"
#include "engine/kw_label.h"
#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "shell/click_state.h"
#include "tests/support/attrib_art.h"
#include "tests/support/demo_character.h"
#include "tests/support/fake_wire.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_server.h"
#include "tests/support/wire_record_writer.h"

namespace {

using test_server::Body;

// The view name gets a trailing v, so a check can tell which of the two names a text was made
// from. The record is zero-filled first, so fields not set here are 0.
TItemRecord Item(const std::string& name, int32_t count = 1, uint8_t kind = 1) {
  TItemRecord r = ZeroFilled<TItemRecord>();
  r.Name.Set(name);
  r.ViewName.Set(name + "v");
  r.Count = count;
  r.Kind = kind;
  return r;
}

TMagicRecord Art(const std::string& name, int32_t id = 1, int32_t level = 100) {
  TMagicRecord r = ZeroFilled<TMagicRecord>();
  r.Name.Set(name);
  r.Id = id;
  r.Kind = 1;
  r.Level = level;
  return r;
}

// The buffer is static and kept between calls, so Size goes back to 0 before the writer appends;
// otherwise the bytes of earlier records would come first. The string is built from pointer and
// length because a record holds zero bytes.
std::string ItemBytes(const TItemRecord& r) {
  static TNetMessage m;
  m.Size = 0;
  wire_fixture::WriteItem(m, r);
  return std::string(reinterpret_cast<const char*>(m.Data), m.Size);
}

std::string ArtBytes(const TMagicRecord& r) {
  static TNetMessage m;
  m.Size = 0;
  wire_fixture::WriteMagic(m, r, false);
  return std::string(reinterpret_cast<const char*>(m.Data), m.Size);
}

// Creates the window with recording hooks in CharacterEntries in place of the other windows. calls
// keeps pairs of hook name and slot or value, texts keeps captions and chat lines, both in the
// order of arrival, so a test can check which window was told and when. Tests send server messages
// through Send or change the global stores directly.
class FrmAttribTest : public ::testing::Test {
 protected:
  FrmAttribTest() {
    GameTick = 100000;
    // The record of names already asked for outlives a window. Without forgetting it, names asked
    // in an earlier test would not be asked again, and the test that compares the requests would
    // depend on the order of the tests.
    TcItemListClass::ForgetItemTextRequests();
    auto note = [this](const char* what) {
      return [this, what](int32_t slot, const auto&) { calls.emplace_back(what, slot); };
    };
    CharacterEntries.OnQuestItemChanged = note("quest");
    CharacterEntries.OnWearItemChanged = note("wear");
    CharacterEntries.OnFashionItemChanged = note("fashion");
    CharacterEntries.OnHaveItemChanged = note("have");
    CharacterEntries.OnUserWearItemChanged = note("userwear");
    CharacterEntries.OnUserFashionItemChanged = note("userfashion");
    CharacterEntries.SetMagicSlot = note("magic");
    CharacterEntries.SetBasicMagicSlot = note("basic");
    CharacterEntries.SetRiseMagicSlot = note("rise");
    CharacterEntries.SetMysteryMagicSlot = note("mystery");
    CharacterEntries.SetBestMagicSlot = note("best");
    CharacterEntries.ShowBestMagicPoints = [this](int32_t slot) { calls.emplace_back("bestpoints", slot); };
    CharacterEntries.SetHeadLife = [this](int32_t c, int32_t) { calls.emplace_back("head", c); };
    CharacterEntries.SetArmLife = [this](int32_t c, int32_t) { calls.emplace_back("arm", c); };
    CharacterEntries.SetLegLife = [this](int32_t c, int32_t) { calls.emplace_back("leg", c); };
    CharacterEntries.SetSkillLevel = [this](int32_t level) { calls.emplace_back("skill", level); };
    CharacterEntries.ShowCashBalance = [this](int32_t n) { calls.emplace_back("cash", n); };
    CharacterEntries.SetHaveItemExtendOpen = [this](int32_t n) { calls.emplace_back("extend", n); };
    CharacterEntries.FKeyChanged = [this](int32_t slot, TKeySlot*) { calls.emplace_back("fkey", slot); };
    CharacterEntries.ShortcutKeyChanged = [this](int32_t slot, TKeySlot*) { calls.emplace_back("shortcut", slot); };
    CharacterEntries.AddBottomRollMsg = [this](const std::string& text, uint16_t) { texts.push_back(text); };
    CharacterEntries.SetAgeCaption = [this](const std::string& text) { texts.push_back("age " + text); };
    CharacterEntries.SetVirtueCaption = [this](const std::string& text) { texts.push_back("virtue " + text); };
    CharacterEntries.SetDesignation = [this](const std::string& text) { texts.push_back("title " + text); };
    CharacterEntries.SetDesignationList = [this](const std::vector<std::string>& lines) { titles = lines; };
    CharacterEntries.SetUserInfo = [this](int32_t id, const std::string& name,
                                          const std::array<uint8_t, 61>& feature, const std::string& guild) {
      calls.emplace_back("user", id);
      texts.push_back(name + "/" + guild);
      userFeature = feature;
    };
    // Comes after the hooks are set. Creation itself must call none of them: the test of the store
    // changes compares the whole of calls without clearing it first.
    window.FormCreate();
  }
  // Destroying the window comes first, while the hooks still exist. The globals changed by the
  // tests are then put back, so the next test starts from a known state. A test may have called
  // FormDestroy already, so a second call has to work too.
  ~FrmAttribTest() override {
    window.FormDestroy();
    CharacterEntries = TCharacterEntries{};
    GameTick = 0;
    HoverKeySlot = -1;
    PendingClick.fill(0);
  }

  void Send(const std::string& body) {
    static TNetMessage msg;
    MsgAssign(msg, body.data(), int32_t(body.size()));
    window.MessageProcess(msg);
  }
  // Calls of one kind, in order.
  std::vector<int32_t> CallsOf(const std::string& what) const {
    std::vector<int32_t> out;
    for (const auto& [w, v] : calls)
      if (w == what) out.push_back(v);
    return out;
  }

  // Members are destroyed in reverse order, so the folder and the capture of sent data outlive the
  // window declared after them. No library files are written here, so the fixture's window works
  // with empty image libraries.
  test_support::ScratchProgramFolder folder{"frm_attrib"};
  test_support::SentDataCapture sent;
  TFrmAttrib window;
  std::vector<std::pair<std::string, int32_t>> calls;
  std::vector<std::string> texts;
  std::vector<std::string> titles;
  std::array<uint8_t, 61> userFeature{};
};

TEST_F(FrmAttribTest, CreationMakesEveryStoreAndDestructionFreesThem) {
  EXPECT_NE(ItemTextClass, nullptr);
  EXPECT_NE(FKeyClass, nullptr);
  EXPECT_NE(ShortcutKeyClass, nullptr);
  EXPECT_NE(MagicClass, nullptr);
  ASSERT_NE(QuestItemClass, nullptr);
  EXPECT_EQ(QuestItemClass->Count(), 30);
  ASSERT_NE(HaveItemClass, nullptr);
  EXPECT_EQ(HaveItemClass->Count(), 60);
  EXPECT_NE(WearItemClass, nullptr);
  EXPECT_NE(UserWearItemClass, nullptr);
  EXPECT_NE(HaveMagicClass, nullptr);
  EXPECT_NE(AttribClass, nullptr);
  EXPECT_NE(FuncImageLib, nullptr);
  EXPECT_NE(window.HintBox, nullptr);
  EXPECT_FALSE(window.Visible());
  // The globals are read again after this call, when the list below is built; it must have set all
  // eleven to null, not just freed them.
  window.FormDestroy();
  for (const void* p : {static_cast<const void*>(ItemTextClass), static_cast<const void*>(FKeyClass),
                        static_cast<const void*>(ShortcutKeyClass), static_cast<const void*>(MagicClass),
                        static_cast<const void*>(QuestItemClass), static_cast<const void*>(HaveItemClass),
                        static_cast<const void*>(WearItemClass), static_cast<const void*>(UserWearItemClass),
                        static_cast<const void*>(HaveMagicClass), static_cast<const void*>(AttribClass),
                        static_cast<const void*>(FuncImageLib)})
    EXPECT_EQ(p, nullptr);
  EXPECT_EQ(window.HintBox, nullptr);
  // A message after the end changes nothing and does not crash.
  Send(Body(SM_money).Int(5));
  EXPECT_EQ(window.CashBalance(), 0);
}

TEST_F(FrmAttribTest, MissingLibrariesStayEmpty) {
  EXPECT_EQ(window.GetViewImage(-1), nullptr);
  EXPECT_EQ(window.GetViewImage(0), nullptr);
  EXPECT_EQ(window.GetWwwImage(0), nullptr);
  EXPECT_EQ(window.GetEnergyImage(0), nullptr);
  EXPECT_EQ(FuncImageLib->Count(), 0);
}

// Each record change uses its own slot, from 1 to 11, so a hook wired to the wrong list would show
// up as a wrong pair. The last three entries carry 0 because the hooks record the current life,
// and here just the maximum was set.
TEST_F(FrmAttribTest, EveryStoreChangeReachesItsWindow) {
  QuestItemClass->SetItem(1, Item("q"));
  WearItemClass->WearList.SetItem(2, Item("w"));
  WearItemClass->FashionList.SetItem(3, Item("f"));
  UserWearItemClass->WearList.SetItem(4, Item("uw"));
  UserWearItemClass->FashionList.SetItem(5, Item("uf"));
  HaveItemClass->SetItem(6, Item("h"));
  HaveMagicClass->MagicList.SetMagic(7, Art("m"));
  HaveMagicClass->BasicList.SetMagic(8, Art("b"));
  HaveMagicClass->RiseList.SetMagic(9, Art("r"));
  HaveMagicClass->MysteryList.SetMagic(10, Art("y"));
  HaveMagicClass->BestList.SetMagic(11, Art("t"));
  AttribClass->SetHeadMax(1);
  AttribClass->SetArmMax(1);
  AttribClass->SetLegMax(1);
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"quest", 1}, {"wear", 2},  {"fashion", 3}, {"userwear", 4}, {"userfashion", 5}, {"have", 6},
      {"magic", 7}, {"basic", 8}, {"rise", 9},    {"mystery", 10}, {"best", 11},       {"head", 0},
      {"arm", 0},   {"leg", 0}};
  EXPECT_EQ(calls, expected);
}

TEST_F(FrmAttribTest, ItemAndArtChangesKeepTheKeyBindingsOfTheirSlot) {
  // The last argument is the slot the key names: 6 in the bag and 7 in the list of arts. Clearing
  // a slot has to release the key that names it, otherwise the key would go on pointing at
  // nothing. Slot 7 never held an art here, so the clear alone does it.
  FKeyClass->SetKey(0, 1, 1, 6);
  ShortcutKeyClass->SetKey(2, 2, 2, 7);
  calls.clear();
  HaveItemClass->SetItem(6, Item("h"));
  HaveItemClass->ClearItem(6);
  EXPECT_EQ(FKeyClass->GetKey(0)->Bound, 0);
  HaveMagicClass->MagicList.ClearMagic(7);
  EXPECT_EQ(ShortcutKeyClass->GetKey(2)->Bound, 0);
}

// The gauge follows arts whose name equals the caption of UseMagic1, on either of the two pages
// sent: sword on page 1 gives 4321 and on page 0 gives 777, while other is passed over.
TEST_F(FrmAttribTest, TheArtInUseMovesTheBarsLevelGauges) {
  TFrmBottom bar;
  bar.FormCreate();
  TFrmBottom* saved = FrmBottom;
  FrmBottom = &bar;
  bar.UseMagic1->SetCaption("sword");
  Send(Body(SM_HAVEMAGIC).Byte(1).Byte(3).Byte(0).Raw(ArtBytes(Art("sword", 5, 4321))));
  Send(Body(SM_HAVEMAGIC).Byte(0).Byte(3).Byte(0).Raw(ArtBytes(Art("other", 6, 99))));
  Send(Body(SM_HAVEMAGIC).Byte(0).Byte(4).Byte(0).Raw(ArtBytes(Art("sword", 5, 777))));
  FrmBottom = saved;
  EXPECT_EQ(CallsOf("skill"), (std::vector<int32_t>{4321, 777}));
}

// The body is the page, the slot, then a flag that is 0 when a record follows and 1 for a clear.
// Pages 6 and 7 fill the same list, but 7 also asks for the points to be shown, so bestpoints is
// expected there alone.
TEST_F(FrmAttribTest, HaveMagicPagesFillTheirLists) {
  struct Case {
    int page;
    TcMagicListClass* list;
    const char* hook;
  };
  const Case cases[] = {{0, &HaveMagicClass->BasicList, "basic"},  {1, &HaveMagicClass->MagicList, "magic"},
                        {4, &HaveMagicClass->RiseList, "rise"},    {5, &HaveMagicClass->MysteryList, "mystery"},
                        {6, &HaveMagicClass->BestList, "best"},    {7, &HaveMagicClass->BestList, "best"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    calls.clear();
    Send(Body(SM_HAVEMAGIC).Byte(uint8_t(c.page)).Byte(2).Byte(0).Raw(ArtBytes(Art("art", 40))));
    TMagicRecord got;
    c.list->GetMagic(2, got);
    EXPECT_EQ(got.Name.Get(), "art");
    EXPECT_EQ(CallsOf(c.hook), std::vector<int32_t>{2});
    EXPECT_EQ(CallsOf("bestpoints"), c.page == 7 ? std::vector<int32_t>{2} : std::vector<int32_t>{});
    calls.clear();
    Send(Body(SM_HAVEMAGIC).Byte(uint8_t(c.page)).Byte(2).Byte(1));
    c.list->GetMagic(2, got);
    EXPECT_EQ(got.Name.Length, 0);
    EXPECT_EQ(CallsOf("bestpoints"), std::vector<int32_t>{});  // a clear shows no detail again
  }
  // Page 2 updates the level of the art with that id on every list.
  HaveMagicClass->MagicList.SetMagic(0, Art("a", 77, 100));
  HaveMagicClass->RiseList.SetMagic(3, Art("b", 77, 100));
  // The slot byte is 0, yet slot 3 of RiseList has to change too: the art is found by its id 77,
  // and 555 is its new level.
  Send(Body(SM_HAVEMAGIC).Byte(2).Byte(0).Byte(0).Int(77).Int(555).Int(9).Int(0));
  EXPECT_EQ(int32_t(HaveMagicClass->MagicList.GetMagicPointer(0)->Level), 555);
  EXPECT_EQ(int32_t(HaveMagicClass->RiseList.GetMagicPointer(3)->Level), 555);
  // Pages 3 and 8 change nothing.
  calls.clear();
  Send(Body(SM_HAVEMAGIC).Byte(3).Byte(1).Byte(0).Raw(ArtBytes(Art("x"))));
  Send(Body(SM_HAVEMAGIC).Byte(8).Byte(1).Byte(0).Raw(ArtBytes(Art("x"))));
  EXPECT_TRUE(calls.empty());
}

// Here the slot comes before the sub. An even sub sets an item and the odd one after it clears the
// same slot: 0 and 1 go to the wear list of WearItemClass, 2 and 3 to its fashion list, and 4 to 7
// to the same two lists of UserWearItemClass. 8 is past the end and does nothing.
TEST_F(FrmAttribTest, WearItemSubsChooseThePageAndTheOwner) {
  struct Case {
    int sub;
    TcItemListClass* list;
  };
  const Case cases[] = {{0, &WearItemClass->WearList}, {2, &WearItemClass->FashionList},
                        {4, &UserWearItemClass->WearList}, {6, &UserWearItemClass->FashionList}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub);
    Send(Body(SM_WEARITEM).Byte(5).Byte(uint8_t(c.sub)).Raw(ItemBytes(Item("robe"))));
    EXPECT_EQ(c.list->GetItemPointer(5)->Name.Get(), "robe");
    Send(Body(SM_WEARITEM).Byte(5).Byte(uint8_t(c.sub + 1)));
    EXPECT_EQ(c.list->GetItemPointer(5)->Name.Length, 0);
  }
  calls.clear();
  Send(Body(SM_WEARITEM).Byte(5).Byte(8).Raw(ItemBytes(Item("robe"))));
  EXPECT_TRUE(calls.empty());
}

TEST_F(FrmAttribTest, KeyCodesBindBothTables) {
  // All 255: the clears alone, eight firings per table, nothing bound.
  Body unbound(SM_keyf5f12);
  // Sixteen codes follow the id: the first eight belong to ShortcutKeyClass, the last eight to
  // FKeyClass.
  for (int i = 0; i < 16; ++i) unbound.Byte(255);
  // Set to something other than -1, so the check below shows that the message itself resets it.
  HoverKeySlot = 70;
  Send(unbound);
  EXPECT_EQ(HoverKeySlot, -1);
  EXPECT_EQ(CallsOf("fkey").size(), 8u);
  EXPECT_EQ(CallsOf("shortcut").size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(FKeyClass->GetKey(i)->Bound, 0);
    EXPECT_EQ(ShortcutKeyClass->GetKey(i)->Bound, 0);
  }
  // Mixed: bar slot 0 names bag slot 3 (code 63), F5 names bag slot 31
  // (code 181), the rest unbound.
  Body mixed(SM_keyf5f12);
  mixed.Byte(63);
  for (int i = 1; i < 8; ++i) mixed.Byte(255);
  mixed.Byte(181);
  for (int i = 1; i < 8; ++i) mixed.Byte(220);
  Send(mixed);
  const TKeySlot* bar = ShortcutKeyClass->GetKey(0);
  EXPECT_EQ(bar->Bound, 1);
  EXPECT_EQ(bar->ListKind, 2);
  EXPECT_EQ(bar->PageType, 1);
  EXPECT_EQ(int32_t(bar->Index), 3);
  const TKeySlot* f5 = FKeyClass->GetKey(0);
  EXPECT_EQ(f5->Bound, 1);
  EXPECT_EQ(f5->ListKind, 1);
  EXPECT_EQ(int32_t(f5->Index), 31);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(FKeyClass->GetKey(i)->Bound, 0);
}

// The body is the list, the slot, the operation, then whatever the operation needs. The first part
// runs the operations in the table on all three lists, from a fresh item with a count of 5; the
// later parts cover what differs between the bag and the wear list, such as the chat line for
// gains and the swap.
TEST_F(FrmAttribTest, ItemUpdateOperationsOnTheThreeLists) {
  struct Case {
    const char* name;
    std::function<Body(int list, int slot)> body;
    std::function<bool(const TItemRecord&)> applied;  // on a slot that held Item("base", 5)
    bool bagOnly = false;
  };
  // This helper and the three after it build the same leading bytes and differ in what follows:
  // nothing, an Int, a single byte or a whole record. list and slot are left open, so one table
  // entry can be sent to several places.
  auto op = [](int code) {
    return [code](int list, int slot) { return std::move(Body(SM_ITEM_UPDATE).Byte(uint8_t(list)).Byte(uint8_t(slot)).Byte(uint8_t(code))); };
  };
  auto opInt = [](int code, int32_t v) {
    return [code, v](int list, int slot) {
      return std::move(Body(SM_ITEM_UPDATE).Byte(uint8_t(list)).Byte(uint8_t(slot)).Byte(uint8_t(code)).Int(v));
    };
  };
  auto opByte = [](int code, uint8_t v) {
    return [code, v](int list, int slot) {
      return std::move(Body(SM_ITEM_UPDATE).Byte(uint8_t(list)).Byte(uint8_t(slot)).Byte(uint8_t(code)).Byte(v));
    };
  };
  auto opItem = [](int code) {
    return [code](int list, int slot) {
      return std::move(Body(SM_ITEM_UPDATE).Byte(uint8_t(list)).Byte(uint8_t(slot)).Byte(uint8_t(code)).Raw(ItemBytes(Item("new", 4))));
    };
  };
  // Two values are wider than the field they go to: 0x12345 must end as 0x2345 in the lock time,
  // and 0x1FF as 0xFF in the colour, the low bits alone. The counts tell the operations apart: 5 +
  // 3 = 8 and 5 - 2 = 3, while the count operation replaces 5 by 42.
  const Case cases[] = {
      {"unlock minutes", opInt(1, 0x12345), [](auto& r) { return r.LockTime == 0x2345; }},
      {"lock state", opByte(2, 2), [](auto& r) { return r.Lock == 2; }},
      {"durability", opInt(3, 77), [](auto& r) { return r.Durability == 77; }},
      {"expired", op(4), [](auto& r) { return r.Name.Length == 0; }},
      {"set", opItem(6), [](auto& r) { return r.Name.Get() == "new"; }},
      {"clear", op(7), [](auto& r) { return r.Name.Length == 0; }},
      {"dye", opInt(8, 0x1FF), [](auto& r) { return r.Colour == 0xFF; }},
      {"add", opInt(10, 3), [](auto& r) { return r.Count == 8; }},
      {"sub", opInt(11, 2), [](auto& r) { return r.Count == 3; }},
      {"attach", opByte(12, 1), [](auto& r) { return r.CanAddAttribute == 1; }},
      {"blueprint", opByte(13, 1), [](auto& r) { return r.IsBlueprint == 1; }},
      {"grade value", opInt(14, 9), [](auto& r) { return r.GradeValue == 9; }},
      {"count", opInt(15, 42), [](auto& r) { return r.Count == 42; }},
      {"set quietly", opItem(16), [](auto& r) { return r.Name.Get() == "new"; }},
  };
  // The position in this array is the list byte of the message: 0 for the bag, 1 for worn items, 2
  // for fashion.
  TcItemListClass* lists[] = {HaveItemClass, &WearItemClass->WearList, &WearItemClass->FashionList};
  for (const Case& c : cases) {
    for (int l = 0; l < 3; ++l) {
      SCOPED_TRACE(std::string(c.name) + " list " + std::to_string(l));
      TcItemListClass& list = *lists[l];
      const int slot = 4;
      list.SetItem(slot, Item("base", 5));
      Send(c.body(l, slot));
      EXPECT_TRUE(c.applied(*list.GetItemPointer(slot)));
    }
    // A slot outside the list: no write anywhere and no line.
    texts.clear();
    calls.clear();
    Send(c.body(1, 15));
    Send(c.body(0, 200));
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(calls.empty());
  }
  // The bag's gains are told in the battle bar's roll; the wear lists' not.
  texts.clear();
  HaveItemClass->SetItem(1, Item("herb", 2));
  WearItemClass->WearList.SetItem(1, Item("herb", 2));
  Send(Body(SM_ITEM_UPDATE).Byte(0).Byte(1).Byte(10).Int(3));
  Send(Body(SM_ITEM_UPDATE).Byte(1).Byte(1).Byte(10).Int(3));
  Send(Body(SM_ITEM_UPDATE).Byte(0).Byte(2).Byte(6).Raw(ItemBytes(Item("pill", 7))));
  Send(Body(SM_ITEM_UPDATE).Byte(0).Byte(3).Byte(16).Raw(ItemBytes(Item("pill", 7))));
  // The line gives the view name and the amount gained: 3 for the herb, though the slot then holds
  // 5. Operation 16 stores the record like 6 but adds no line, so its pill is missing here.
  EXPECT_EQ(texts, (std::vector<std::string>{"herbv 3" + platform::CpText(" 개 획득"),
                                             "pillv 7" + platform::CpText(" 개 획득")}));
  // Swap: the bag only; the wear list is left as it is.
  HaveItemClass->SetItem(1, Item("a"));
  HaveItemClass->SetItem(2, Item("b"));
  Send(Body(SM_ITEM_UPDATE).Byte(0).Byte(1).Byte(9).Byte(2));
  EXPECT_EQ(HaveItemClass->GetItemPointer(1)->Name.Get(), "b");
  EXPECT_EQ(HaveItemClass->GetItemPointer(2)->Name.Get(), "a");
  Send(Body(SM_ITEM_UPDATE).Byte(0).Byte(1).Byte(9).Byte(60));  // no such other slot
  EXPECT_EQ(HaveItemClass->GetItemPointer(1)->Name.Get(), "b");
  WearItemClass->WearList.SetItem(1, Item("a"));
  WearItemClass->WearList.SetItem(2, Item("b"));
  calls.clear();
  Send(Body(SM_ITEM_UPDATE).Byte(1).Byte(1).Byte(9).Byte(2));
  EXPECT_EQ(WearItemClass->WearList.GetItemPointer(1)->Name.Get(), "a");
  EXPECT_TRUE(calls.empty());
  // Unknown operations and lists.
  HaveItemClass->SetItem(1, Item("a", 5));
  calls.clear();
  for (int code : {0, 5, 17, 255}) Send(Body(SM_ITEM_UPDATE).Byte(0).Byte(1).Byte(uint8_t(code)).Int(1));
  Send(Body(SM_ITEM_UPDATE).Byte(3).Byte(1).Byte(7));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(int32_t(HaveItemClass->GetItemPointer(1)->Count), 5);
}

TEST_F(FrmAttribTest, BagListQuestItemsAndTexts) {
  Send(Body(SM_HAVEITEM_list).Byte(7).Byte(0).Raw(ItemBytes(Item("ring"))));
  EXPECT_EQ(HaveItemClass->GetItemPointer(7)->Name.Get(), "ring");
  Send(Body(SM_HAVEITEM_list).Byte(7).Byte(1));
  EXPECT_EQ(HaveItemClass->GetItemPointer(7)->Name.Length, 0);

  const std::string longName(30, 'n');
  // The fields are slot, name, view name, count, quest value and shape. The name of 30 letters is
  // longer than its field and is cut to 20. The kind is not in the body: 133 is filled in on
  // receipt.
  Send(Body(SM_HaveQuestItem).Byte(3).Str(longName).Str("view").Int(4).Int(900).Word(321));
  const TItemRecord* q = QuestItemClass->GetItemPointer(3);
  EXPECT_EQ(q->Name.Get(), std::string(20, 'n'));
  EXPECT_EQ(q->ViewName.Get(), "view");
  EXPECT_EQ(int32_t(q->Count), 4);
  EXPECT_EQ(int32_t(q->QuestValue), 900);
  EXPECT_EQ(q->Shape, 321);
  EXPECT_EQ(q->Kind, 133);
  Send(Body(SM_HaveQuestItem).Byte(3));  // an empty name and nothing after it
  EXPECT_EQ(QuestItemClass->GetItemPointer(3)->Name.Length, 0);

  // The caret marks a line break and is stored as CR LF.
  Send(Body(SM_ItemTextAdd).Str("ring").Str("a^b"));
  EXPECT_EQ(ItemTextClass->GetText("ring"), "a\r\nb");
}

TEST_F(FrmAttribTest, BalanceTitlesViewedPlayerAndExtension) {
  Send(Body(SM_money).Int(1234));
  Send(Body(SM_money).Int(1234));  // handed over twice: the same value twice
  EXPECT_EQ(window.CashBalance(), 1234);
  EXPECT_EQ(CallsOf("cash"), (std::vector<int32_t>{1234, 1234}));

  // Sub 10 carries the whole list, split at the line breaks; 11 carries the one title to show, and
  // 12 changes nothing.
  Send(Body(SM_Designation).Byte(10).WordStr("first\r\nsecond"));
  EXPECT_EQ(titles, (std::vector<std::string>{"first", "second"}));
  Send(Body(SM_Designation).Byte(11).Str("hero"));
  Send(Body(SM_Designation).Byte(12).Str("ignored"));
  EXPECT_EQ(texts, std::vector<std::string>{"title hero"});

  texts.clear();
  const std::string feature(61, '\x07');
  Send(Body(SM_WearUserInfo).Int(99).Str("bob").Str("guild").WordStr(feature));
  EXPECT_EQ(CallsOf("user"), std::vector<int32_t>{99});
  EXPECT_EQ(texts, std::vector<std::string>{"bob/guild"});
  EXPECT_EQ(userFeature[60], 7);
  // A feature block of 62 bytes is not cut to 61: it is dropped and the hook receives zeros, so
  // the 7s from the message before cannot remain.
  Send(Body(SM_WearUserInfo).Int(98).Str("bob").Str("guild").WordStr(feature + "x"));  // too long
  EXPECT_EQ(userFeature, (std::array<uint8_t, 61>{}));

  Send(Body(SM_HaveItemExtend).Byte(10));
  EXPECT_EQ(CallsOf("extend"), std::vector<int32_t>{10});
}

TEST_F(FrmAttribTest, AttributeMessagesFillTheStoreAndTheLabels) {
  Body base(SM_ATTRIBBASE);
  base.Word(2345);
  for (int i = 0; i < 40; ++i) base.Word(0);
  Send(base);
  Body values(SM_ATTRIB_VALUES);
  // Values count from 1: the 11th is the virtue, shown as 5.07, and the 21st goes to Head. The
  // demo data uses index 10 for the same virtue, since its array counts from 0.
  for (int n = 1; n <= 24; ++n) values.Word(uint16_t(n == 11 ? 507 : n == 21 ? 30 : 0));
  Send(values);
  EXPECT_EQ(AttribClass->Virtue, 507);
  EXPECT_EQ(AttribClass->Head, 30);
  EXPECT_EQ(texts, (std::vector<std::string>{"age 23.45", "virtue 5.07"}));
}

// -5 needs its minus sign though the whole part is 0, and INT32_MIN has no positive counterpart in
// 32 bits, so simply negating it would overflow. 5 shows that the second part is padded to two
// digits.
TEST(FormatHundredths, WholeDotTwoDigits) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0.00"}, {5, "0.05"}, {100, "1.00"}, {1234, "12.34"}, {2345, "23.45"}, {-105, "-1.05"}, {-5, "-0.05"},
      {-150, "-1.50"},
      {INT32_MIN, "-21474836.48"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(FormatHundredths(v), text) << v;
}

}  // namespace

namespace {

// Byte 0 is the message id and byte 1 the length of the name. The cast keeps a length above 127
// from turning negative where char is signed.
std::string ItemTextName(const std::string& request) { return request.substr(2, uint8_t(request[1])); }

// Plays the demo server's full set of messages and then compares the stores with its data. The
// arriving records also make the client ask for item texts, so the requests are checked for
// repeated names and for order before the answers are sent.
TEST_F(FrmAttribTest, DemoCharacterStateFillsTheStoresAndAsksEachNameOnce) {
  for (const std::string& body : demo_character::StateBodies()) Send(body);
  const demo_character::Character& demo = demo_character::Demo();
  auto sameItem = [](const TItemRecord& got, const TItemRecord& want) {
    return got.Name.Get() == want.Name.Get() && got.ViewName.Get() == want.ViewName.Get() && got.Count == want.Count &&
           got.Kind == want.Kind && got.Lock == want.Lock && got.IsBlueprint == want.IsBlueprint &&
           got.Grade == want.Grade && got.AppraisalGrade == want.AppraisalGrade &&
           got.AppraisalLines[1].Get() == want.AppraisalLines[1].Get() && got.Durability == want.Durability;
  };
  ASSERT_EQ(demo.bag.size(), 24u);
  for (const auto& it : demo.bag) EXPECT_TRUE(sameItem(*HaveItemClass->GetItemPointer(it.slot), it.record)) << it.slot;
  for (const auto& it : demo.wear)
    EXPECT_TRUE(sameItem(*WearItemClass->WearList.GetItemPointer(it.slot), it.record)) << it.slot;
  for (const auto& a : demo.arts) {
    TcMagicListClass& list = a.page == 0 ? HaveMagicClass->BasicList
                             : a.page == 1 ? HaveMagicClass->MagicList
                                           : HaveMagicClass->RiseList;
    const TMagicRecord* got = list.GetMagicPointer(a.slot);
    EXPECT_EQ(got->Name.Get(), a.record.Name.Get());
    EXPECT_EQ(int32_t(got->Level), int32_t(a.record.Level));
  }
  EXPECT_EQ(AttribClass->Virtue, demo.values[10]);
  EXPECT_EQ(int32_t(ShortcutKeyClass->GetKey(0)->Index), 11);
  EXPECT_EQ(FKeyClass->GetKey(0)->PageType, 2);
  EXPECT_EQ(window.CashBalance(), demo.balance);
  EXPECT_EQ(CallsOf("extend"), std::vector<int32_t>{10});

  // Each name asked once, in the order the server answers them.
  std::vector<std::string> asked;
  for (const std::string& m : sent.Messages())
    if (uint8_t(m[0]) == CM_ITEMTEXT) asked.push_back(ItemTextName(m));
  EXPECT_EQ(asked, demo_character::ItemNames());
  for (const std::string& name : asked) Send(demo_character::ItemTextBody(name));
  EXPECT_EQ(ItemTextClass->Count(), int32_t(asked.size()));
  EXPECT_EQ(ItemTextClass->GetText(asked[0]), demo_character::ItemTextShown(asked[0]));
}

}  // namespace

namespace {

// An operation that changes one field must not leave a record with a value but no name. The
// comparison covers the whole record, so even one changed byte fails.
TEST_F(FrmAttribTest, ValueUpdatesOfAnEmptySlotLeaveItAllZero) {
  const TItemRecord zero = ZeroFilled<TItemRecord>();
  for (int code : {1, 2, 3, 8, 10, 11, 12, 13, 14, 15}) {
    SCOPED_TRACE(code);
    calls.clear();
    texts.clear();
    // One body serves both kinds of operation: those reading a single byte get 1, the others an
    // Int of which no byte is 0, so a write anywhere would show.
    Send(Body(SM_ITEM_UPDATE).Byte(0).Byte(9).Byte(uint8_t(code)).Int(0x01010101));
    EXPECT_EQ(std::memcmp(HaveItemClass->GetItemPointer(9), &zero, sizeof zero), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(texts.empty());
  }
  // A move into the empty slot still swaps.
  HaveItemClass->SetItem(8, Item("moved"));
  Send(Body(SM_ITEM_UPDATE).Byte(0).Byte(9).Byte(9).Byte(8));
  EXPECT_EQ(HaveItemClass->GetItemPointer(9)->Name.Get(), "moved");
  EXPECT_EQ(HaveItemClass->GetItemPointer(8)->Name.Length, 0);
}

}  // namespace

namespace {

TEST_F(FrmAttribTest, ANamelessRecordEmptiesTheSlot) {
  // Only the name is emptied next; the view name and a count of 4 remain. The slots must still end
  // as all zero, so the record cannot simply be stored as it came.
  TItemRecord nameless = Item("x", 4);
  nameless.Name.Set("");
  const TItemRecord zero = ZeroFilled<TItemRecord>();
  HaveItemClass->SetItem(2, Item("old"));
  WearItemClass->WearList.SetItem(2, Item("old"));
  Send(Body(SM_HAVEITEM_list).Byte(2).Byte(0).Raw(ItemBytes(nameless)));
  Send(Body(SM_WEARITEM).Byte(2).Byte(0).Raw(ItemBytes(nameless)));
  EXPECT_EQ(std::memcmp(HaveItemClass->GetItemPointer(2), &zero, sizeof zero), 0);
  EXPECT_EQ(std::memcmp(WearItemClass->WearList.GetItemPointer(2), &zero, sizeof zero), 0);
}

}  // namespace

namespace {

// Makes its own window rather than using the fixture: the files have to be in place before
// FormCreate, which the fixture's constructor would already have called.
TEST(FrmAttribLibraries, TheDemoFoldersLibrariesAreLoaded) {
  test_support::ScratchProgramFolder folder{"frm_attrib_art"};
  ASSERT_TRUE(attrib_art::WriteLooseLibraries(folder.Path().string()));
  TFrmAttrib window;
  window.FormCreate();
  const int32_t count = int32_t(attrib_art::ViewImages().size());
  EXPECT_NE(window.GetViewImage(4), nullptr);
  EXPECT_EQ(window.GetViewImage(4)->Width, attrib_art::ViewImages()[4].Width);
  EXPECT_NE(window.GetViewImage(count - 1), nullptr);
  EXPECT_EQ(window.GetViewImage(count), nullptr);
  EXPECT_EQ(window.GetViewImage(-1), nullptr);
  EXPECT_EQ(FuncImageLib->Count(), 26);
  window.FormDestroy();
}

}  // namespace
