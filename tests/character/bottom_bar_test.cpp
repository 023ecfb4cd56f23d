// The bottom bar's server messages, gauges, buttons, game keys, shortcut
// slots, the F5-F12 keys and the Print Screen capture.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "character/character_entries.h"
#include "character/frm_attrib.h"
#include "character/frm_bottom.h"
#include "character/item_list.h"
#include "character/key_table.h"
#include "character/magic_list.h"
#include "engine/client_state.h"
#include "engine/drag_item.h"
#include "engine/game_tick.h"
#include "engine/kw_button.h"
#include "engine/kw_color.h"
#include "engine/kw_edit.h"
#include "engine/kw_gauge.h"
#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "net/message_catalogue.h"
#include "net/net_message.h"
#include "platform/codepage.h"
#include "shell/automation_settings.h"
#include "shell/chat_block_list.h"
#include "shell/click_state.h"
#include "shell/person_bat.h"
#include "shell/window_registry.h"
#include "world/back_screen.h"
#include "world/char_list.h"
#include "tests/support/bottom_bar_art.h"
#include "tests/support/demo_bar.h"
#include "tests/support/fake_glyph_font.h"
#include "tests/support/fake_wire.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "world/zim_class.h"

namespace {

using platform::CpText;

// ---- Message builders -------------------------------------------------------
struct Body {
  // The raw message, id byte first. Each appender returns the same object so that fields can be
  // chained in wire order.
  std::string b;
  // Keeps the low eight bits, so a negative number comes out in two's complement: U16(-12) appends
  // F4 FF.
  Body& U8(int v) { b += char(v & 0xFF); return *this; }
  Body& U16(int v) { return U8(v).U8(v >> 8); }
  // Low word first. The cast to unsigned keeps the shift free of sign bits for negative values.
  Body& I32(int32_t v) { return U16(v & 0xFFFF).U16((uint32_t(v) >> 16) & 0xFFFF); }
  // The length takes one byte, so s may hold at most 255 bytes; WStr takes longer texts.
  Body& Str(const std::string& s) { U8(int(s.size())); b += s; return *this; }
  Body& WStr(const std::string& s) { U16(int(s.size())); b += s; return *this; }
};
Body Id(int id) { return Body().U8(id); }

// Turns the key array into the string form that the capture of sent messages uses, so that the two
// can be compared directly.
std::string KeyBytes(const std::array<uint8_t, 17>& a) { return std::string(a.begin(), a.end()); }

// Virtual key codes. F5 is key slot 0, so a function key's slot is its code minus 116.
constexpr uint16_t kF1 = 112, kF5 = 116, kF6 = 117, kF7 = 118;

// Connects a bar to its own bag, arts, keys and drag item through the globals, and replaces the
// calls to other windows with recorders. Tests drive it with messages or keys and move GameTick by
// hand.
class BottomBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameTick = 1000;
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
    zim = std::make_unique<TZimClass>();
    ZimClass = zim.get();
    history.FormCreate();
    frmHistory = &history;
    bar.FormCreate();
    FrmBottom = &bar;
    FKeyClass = &fkeys;
    ShortcutKeyClass = &shortcuts;
    HaveItemClass = &bag;
    HaveMagicClass = &arts;
    DragItem = &drag;
    // Built anew for each test, so messages rolled by an earlier test cannot appear in a pane.
    PersonBat = &bat.emplace();
    AutomationSettings = TAutomationSettings{};
    TBottomBarEntries& e = BottomBarEntries;
    e.UseHaveItem = [this](int32_t slot) { calls.push_back("use " + std::to_string(slot)); };
    e.ToolsToggle = [this] { calls.push_back("tools"); };
    // The box number indexes an array of five; an index past it would write outside the array.
    e.ToolsSetSlotBoxVisible = [this](int box, bool v) { boxes[size_t(box)] = v; };
    e.ToolsShowModel = [this] { ++modelShown; };
    e.StopAutoAttack = [this] { calls.push_back("stop"); };
    e.SwitchDisplayMode = [this] { calls.push_back("mode"); };
    // Keeps the last caption of each label: 1 is the experience multiplier, 2 the ticket and 3 the
    // drug.
    e.SetWearTimerCaption = [this](int label, const std::string& s) { timers[size_t(label)] = s; };
    e.SetExpRateHint = [this](const std::string& s) { expHint = s; };
    e.MagicWindowVisible = [this] { return magicShown; };
    e.HotKeysLocked = [this] { return locked; };
    // Bag marks and art-page marks arrive through different entries. Both go into one list, bag
    // marks as page 1, so that the order of clearing and setting can be checked.
    CharacterEntries.SetKeyMark = [this](int32_t slot, const TKwImage* m) { marks.push_back({1, slot, m}); };
    e.SetMagicSlotCorner = [this](int page, int32_t i, const TKwImage* m) { marks.push_back({page, i, m}); };
    CharacterEntries.FKeyChanged = [](int32_t k, TKeySlot* s) { FrmAttrib->OnFKeyChanged(k, s); };
    CharacterEntries.ShortcutKeyChanged = [](int32_t k, TKeySlot* s) { FrmAttrib->OnShortcutKeyChanged(k, s); };
    // A changed key goes from the table to the entry and from there to FrmAttrib, which updates
    // marks and icons. FrmAttrib is looked up at the call, so it only has to be set before the
    // first SetKey.
    fkeys.OnChange = [](int32_t k, TKeySlot* s) { CallEntry(CharacterEntries.FKeyChanged, k, s); };
    shortcuts.OnChange = [](int32_t k, TKeySlot* s) { CallEntry(CharacterEntries.ShortcutKeyChanged, k, s); };
    FrmAttrib = &attrib;
    FuncImageLib = &funcImages;
    // Each image gets its own colour and place. The mark for F-key slot k is image 10 + k, so F5
    // uses 10 and F7 uses 12.
    for (int i = 0; i < 26; ++i) {
      TKwImage img(4, 4);
      img.Clear(uint16_t(i + 1));
      funcImages.AddImage(&img);
    }
    // -1 means that no slot is under the mouse; slot codes start at 0.
    HoverKeySlot = -1;
    PendingClick.fill(0);
    // A hidden bar takes no keys and sends nothing, so the tests need it shown.
    bar.SetVisible(true);
  }
  void TearDown() override {
    // Hidden while its globals still point at live objects; they are cleared next because the
    // members die after this.
    bar.SetVisible(false);
    FrmBottom = nullptr;
    frmHistory = nullptr;
    FKeyClass = ShortcutKeyClass = nullptr;
    HaveItemClass = nullptr;
    HaveMagicClass = nullptr;
    DragItem = nullptr;
    PersonBat = nullptr;
    FrmAttrib = nullptr;
    FuncImageLib = nullptr;
    ZimClass = nullptr;
    BottomBarEntries = TBottomBarEntries{};
    CharacterEntries = TCharacterEntries{};
    AutomationSettings = TAutomationSettings{};
    KwFormNeighbours = TKwFormNeighbours{};
    // These ticks and latches are globals. Left over, they would make the next test measure its
    // key spacing or mode switch from this test's time.
    AutoAttackKeyLatch = 0;
    LastModeSwitchTick = 0;
    HoverKeySlot = -1;
    HoverCharId = 0;
    PendingClick.fill(0);
    GameTick = 0;
  }
  void Receive(const Body& body) {
    static TNetMessage msg;
    MsgAssign(msg, body.b.data(), int32_t(body.b.size()));
    bar.MessageProcess(msg);
  }
  // The messages sent with that id (adding items also asks for their texts).
  std::vector<std::string> SentOf(uint8_t id) const {
    std::vector<std::string> out;
    for (const std::string& m : sent.Messages())
      if (!m.empty() && uint8_t(m[0]) == id) out.push_back(m);
    return out;
  }
  std::vector<std::string> Chat() const {
    std::vector<std::string> out;
    for (size_t i = 1; i < bar.LbChat.size(); ++i) out.push_back(bar.LbChat[i].Text);  // past the welcome
    return out;
  }
  std::vector<std::string> Roll(const TRollMsgFrom& pane) const {
    std::vector<std::string> out;
    for (const auto& m : pane.Items) out.push_back(m->Text);
    return out;
  }
  // Uses the current GameTick, so a test sets the tick first when the spacing between keys
  // matters.
  void Down(uint16_t key, platform::ShiftState s = 0) { bar.HandleGameKey(key, s); }
  void Up(uint16_t key, platform::ShiftState s = 0) { bar.HandleGameKeyUp(key, s); }
  void PutItem(int32_t slot, const std::string& name) {
    TItemRecord r{};
    r.Name.Set(name);
    r.ViewName.Set(name);
    r.Shape = 3;
    bag.SetItem(slot, r);
  }
  // The list is a parameter because each art page has its own; MysteryList, for example, is page
  // 5.
  void PutArt(TcMagicListClass& list, int32_t slot, const std::string& name) {
    TMagicRecord r{};
    r.Name.Set(name);
    r.Shape = 2;
    list.SetMagic(slot, r);
  }

  // One call to set or clear a key's mark on a slot. A null image means the mark was removed, and
  // images compare by pointer, so the exact library image is checked.
  struct Mark {
    int page;
    int32_t index;
    const TKwImage* image;
    bool operator==(const Mark&) const = default;
  };

  test_support::ScratchProgramFolder folder{"bottom_bar"};
  test_support::ScopedFakeGlyphFont font;
  test_support::SentDataCapture sent;
  // Held by pointer because it is created in SetUp after the icon libraries are written; a plain
  // member would be built before them.
  std::unique_ptr<TZimClass> zim;
  TfrmHistory history;
  TFrmBottom bar;
  TFrmAttrib attrib;  // its routines only: never created
  TKeyClass fkeys, shortcuts;
  // Slots 0 to 59; the tests use 60 as the first index outside.
  TcItemListClass bag{60};
  TcHaveMagicClass arts;
  TDragItem drag;
  TKwImageLib funcImages;
  // Optional so that SetUp decides when it is built, after the globals above it are in place.
  std::optional<TPersonBat> bat;
  std::vector<std::string> calls;
  std::array<bool, 5> boxes{};
  std::array<std::string, 4> timers;
  std::string expHint;
  int modelShown = 0;
  bool magicShown = false, locked = false;
  std::vector<Mark> marks;
};

// ---- Messages -------------------------------------------------------------

TEST_F(BottomBarTest, ChatMessagesAndTheirSenders) {
  // The blocked name is used below as a bracketed sender, a speaker and a whisperer.
  ASSERT_TRUE(ChatBlockList.Add("pest"));
  struct Case {
    const char* what;
    Body msg;
    std::vector<std::string> chat;
  } cases[] = {
      {"a line not starting with a bracket", Id(SM_CHATMESSAGE).U16(1).U16(0).WStr("hello: all"), {"hello: all"}},
      {"a bracketed sender", Id(SM_CHATMESSAGE).U16(1).U16(0).WStr("[kim] :hi"), {"[kim] :hi"}},
      {"a blocked bracketed sender", Id(SM_CHATMESSAGE).U16(1).U16(0).WStr("[pest] :hi"), {}},
      {"a blocked guild sender", Id(SM_CHATMESSAGE).U16(1).U16(0).WStr(" <pest> :hi"), {" <pest> :hi"}},
      {"a bracket with no colon after it", Id(SM_CHATMESSAGE).U16(1).U16(0).WStr("[pest]"), {"[pest]"}},
      {"say with a colon", Id(SM_SAY).I32(7).WStr("kim:hello"), {"kim :hello"}},
      {"say without a colon", Id(SM_SAY).I32(7).WStr("kim hello"), {"kim hello :"}},
      {"say of a blocked sender", Id(SM_SAY).I32(7).WStr("pest;x:hello"), {}},
      {"a whisper", Id(SM_MSay).Str("kim").Str("psst"), {"kim> psst"}},
      {"a whisper of a blocked sender", Id(SM_MSay).Str("pest").Str("psst"), {}},
      {"text past a NUL is cut", Id(SM_SAY).I32(0).WStr(std::string("a:b\0c", 5)), {"a :b"}},
  };
  for (const Case& c : cases) {
    // Keeps the welcome line and drops the previous row's output, so each row sees only its own
    // lines.
    bar.LbChat.resize(1);
    // Only a line that begins with a bracket is checked for a blocked sender, so " <pest>" passes.
    // A say is split at its colon: "kim:hello" becomes "kim :hello", and for "pest;x:hello" the
    // name that counts ends at the semicolon.
    Receive(c.msg);
    EXPECT_EQ(Chat(), c.chat) << c.what;
  }
  ASSERT_FALSE(bar.WhisperPartners.empty());
  // The blocked whisper came after kim's, so kim still being last shows that a blocked sender is
  // not remembered as a partner.
  EXPECT_EQ(bar.WhisperPartners.back(), "kim");
  // The block list is global and TearDown does not touch it.
  ChatBlockList.Reset();
}

TEST_F(BottomBarTest, CentreMessagesAreCutAtTheirFirstTwoCommas) {
  struct Case {
    const char* what;
    int kind;
    std::string text;
    std::vector<std::string> chat;
    std::string quiz;
  } cases[] = {
      {"one comma: the empty third part adds nothing", 1, "a,b", {"a", "b"}, ""},
      {"three commas: the rest keeps its comma", 1, "a,b,c,d", {"a", "b", "c,d"}, ""},
      {"an empty first part ends nothing else", 0, ",b", {"b"}, ""},
      {"the battle display's event line", 1, "[EVENTUI]x,y", {}, ""},
      {"the boss line", 1, "[BOSSHP]x", {}, ""},
      {"kind 2 is not for the bar", 2, "a,b", {}, ""},
      {"kind 4 pins the quiz line", 4, "  quiz  ", {}, "quiz"},
  };
  for (const Case& c : cases) {
    bar.LbChat.resize(1);
    // Unpins the quiz line, which would otherwise stay from an earlier row.
    bar.SetQuizChat("", 0, 0);
    // The text is cut into at most three parts and empty parts add no line: "a,b,c,d" gives "a",
    // "b" and "c,d", while ",b" gives only "b". Kind 4 skips the chat and trims the spaces around
    // its text.
    Receive(Id(SM_SHOWCENTERMSG).U16(99).U8(c.kind).WStr(c.text));
    EXPECT_EQ(Chat(), c.chat) << c.what;
    EXPECT_EQ(bar.QuizText, c.quiz) << c.what;
  }
}

TEST_F(BottomBarTest, NumberedTextsFillOnlyTheirPlaceholder) {
  struct Case {
    const char* what;
    int index, kind;
    std::string argument;
    std::vector<std::string> chat, roll;
    uint16_t fg, bg;
  } cases[] = {
      {"17 names the player", 17, 1, "kim", {"kim" + CpText("님은 접속중이지 않습니다。")}, {},
       KwRGB(22, 22, 22), KwRGB(0, 0, 24)},
      {"1 without argument rolls at the bottom", 1, 2, "", {}, {CpText("공격할 수 없습니다.")}, KwRGB(22, 22, 0), 0},
      {"1 with an argument goes to the chat", 1, 3, "x", {CpText("공격할 수 없습니다.")}, {}, KwRGB(31, 31, 31),
       KwRGB(16, 16, 16)},
      {"a server %d in the argument stays text", 18, 20, "%d%n%s", {"%d%n%s" + CpText("쪽지를 보냈습니다。")}, {},
       ColorToKwColor(255), 0},
      {"26 is outside the table", 26, 7, "", {CpText("错误消息:26")}, {}, KwRGB(22, 22, 22), 0},
      {"the last entry", 25, 10, "kim", {CpText("성공") + "kim" + CpText(" 쪽지보내기。")}, {}, KwRGB(18, 16, 14),
       KwRGB(2, 4, 5)},
  };
  // The index picks the text and the kind picks the place and colours. Text 1 has no placeholder,
  // so its argument "x" disappears; text 18 takes "%d%n%s" as plain characters. The table ends at
  // 25, and 26 prints the number itself.
  for (const Case& c : cases) {
    bar.LbChat.resize(1);
    // Cleared for each row, because a message of kind 2 goes to this pane instead of the chat.
    PersonBat->BottomPane->Items.clear();
    Receive(Id(SM_NumSay).U8(c.index).U8(c.kind).Str(c.argument));
    EXPECT_EQ(Chat(), c.chat) << c.what;
    EXPECT_EQ(Roll(*PersonBat->BottomPane), c.roll) << c.what;
    // A row that only rolls adds no chat line, so there are no colours to compare.
    if (!c.chat.empty()) {
      EXPECT_EQ(bar.LbChat.back().Fg, c.fg) << c.what;
      EXPECT_EQ(bar.LbChat.back().Bg, c.bg) << c.what;
    }
  }
}

TEST_F(BottomBarTest, PointsTimersAndTheMultiplierHint) {
  // A negative total is stored as 0.
  Receive(Id(SM_SupportPoint).I32(-5));
  EXPECT_EQ(bar.SupportPoints, 0);
  Receive(Id(SM_SupportPoint).I32(60000));
  EXPECT_EQ(bar.SupportPoints, 60000);
  Receive(Id(SM_AutoTicket).I32(-3).I32(20));
  EXPECT_EQ(bar.TicketPoints, 0);
  // The stored points are limited to 0, but the caption still shows the -3 that the server sent.
  EXPECT_EQ(timers[2], CpText("자동권 -3  : 20분"));

  Body rate = Id(SM_ExpRate).I32(150).I32(30);
  // The message holds 17 integers: the multiplier, its minutes and 15 bonus sources.
  for (int i = 0; i < 15; ++i) rate.I32(0);
  Receive(rate);
  EXPECT_EQ(timers[1], CpText("경험치배율 150%  : 30분"));
  // A source of 0 gets no line, so only the fixed base line is left.
  EXPECT_EQ(expHint, CpText("기본 : 100%") + "\r\n");

  // ticket 10, blood war 20, guild 30, all 0, 강신 5, 보법 0, 심법 7, ..., appraisal 9
  Body full = Id(SM_ExpRate).I32(200).I32(1).I32(10).I32(20).I32(30).I32(0).I32(5).I32(0).I32(7);
  // These fill integers 10 to 16, which puts the 9 in the last place, the appraisal bonus.
  for (int i = 0; i < 7; ++i) full.I32(0);
  full.I32(9);
  Receive(full);
  // The hint has its own order, not the message's: the guild's 30 comes before the blood war's 20
  // although it is sent after it.
  EXPECT_EQ(expHint, CpText("기본 : 100%\r\n경험치권 : 10%\r\n문파 : 30%\r\n아이템감정 경험치 : 9%\r\n"
                            "피의전쟁승리 : 20%\r\n심법경험치 : 7%\r\n강신경험치 : 5%\r\n"));

  // The name ends at the tab and the rest is dropped. With nothing before the tab, as in the next
  // message, the whole caption is empty.
  Receive(Id(SM_DrugTime).Str("herb\tleft over").I32(5).I32(7));
  EXPECT_EQ(timers[3], "herb" + CpText(" : 5분 7초"));
  Receive(Id(SM_DrugTime).Str("\tonly after").I32(5).I32(7));
  EXPECT_EQ(timers[3], "");
}

TEST_F(BottomBarTest, PoolGaugesLifeAndArtsInUse) {
  Body base = Id(SM_ATTRIBBASE).U16(0).I32(300).I32(1000);
  // Pairs of current and maximum for inner, outer, magic, life and shield. Life gets a maximum of
  // 0 on purpose, to reach the empty gauge case.
  for (int v : {10, 100, 20, 200, 30, 300, 40, 0, 50, 500}) base.U16(v);
  Receive(base);
  EXPECT_EQ(bar.PGEnergy->MaxValue, 1000);
  EXPECT_EQ(bar.PGEnergy->Progress, 300);
  EXPECT_EQ(bar.PGInPower->Progress, 10);
  EXPECT_EQ(bar.PgOutPower->MaxValue, 200);
  EXPECT_EQ(bar.PgMagic->Progress, 30);
  EXPECT_EQ(bar.PGSheild->MaxValue, 500);
  EXPECT_EQ(bar.LifeMax, 0);
  EXPECT_EQ(bar.PgLife->FilledWidth(), 1) << "a maximum of 0 leaves the gauge empty";
  // Pools are shown in hundredths: 300 reads 3.00 and 1000 reads 10.00.
  EXPECT_EQ(bar.ControlHint(bar.PGEnergy), CpText("원기 3.00 / 10.00"));
  // Carries only the current life.
  Receive(Id(SM_ATTRIB_LIFE).U16(77));
  EXPECT_EQ(bar.Life, 77);
  EXPECT_EQ(bar.PgLife->Progress, 77);

  // Both latches are set as if a request were waiting. The list below contains the arts named in
  // the two combo boxes, which must release them.
  MysteryArtSent = ArtSelectSent = 1;
  AutomationSettings.KwComboBox4 = "wind";
  AutomationSettings.KwComboBox3 = "fire";
  Receive(Id(SM_USEDMAGICSTRING).I32(1234).I32(0).WStr("fire,wind,,stone"));
  EXPECT_EQ(bar.UseMagic1->GetCaption(), "fire");
  EXPECT_EQ(bar.UseMagic2->GetCaption(), "wind");
  EXPECT_EQ(bar.UseMagic3->GetCaption(), "") << "the first empty name ends the list";
  EXPECT_EQ(bar.UseMagic4->GetCaption(), "");
  // 1234 shows as 34 on this gauge and as 2 on the other.
  EXPECT_EQ(bar.PGSkillLevel1->Progress, 34);
  EXPECT_EQ(bar.PGSkillLevel2->Progress, 2);
  EXPECT_EQ(MysteryArtSent, 0) << "the server reports the fourth box's art in use";
  EXPECT_EQ(ArtSelectSent, 0);
  MysteryArtSent = ArtSelectSent = 1;
  // Contains neither combo box's art, so both latches must stay set.
  Receive(Id(SM_USEDMAGICSTRING).I32(0).I32(0).WStr("stone"));
  EXPECT_EQ(MysteryArtSent, 1) << "another art leaves the latches";
  EXPECT_EQ(ArtSelectSent, 1);
  // Globals that TearDown does not reset.
  MysteryArtSent = ArtSelectSent = 0;

  Receive(Id(200).U8(1));  // not the bar's
  Receive(Id(SM_ATTRIB_LIFE));  // too short: the reader gives 0
  EXPECT_EQ(bar.Life, 0);
}

TEST_F(BottomBarTest, BodyPartGaugesScaleToTenThousand) {
  // A maximum of 0 must give 0 and not a division by zero.
  bar.SetHeadLife(5, 0);
  EXPECT_EQ(bar.PgHead->Progress, 0);
  // 250 * 10000 / 1000 = 2500.
  bar.SetArmLife(250, 1000);
  EXPECT_EQ(bar.PGArm->Progress, 2500);
  // 2000000 * 10000 does not fit in 32 bits, so the product needs a wider type. The result 6666.6
  // is cut down to 6666.
  bar.SetLegLife(2000000, 3000000);
  EXPECT_EQ(bar.PGLeg->Progress, 6666) << "no overflow on large values";
  EXPECT_TRUE(bar.ControlHint(bar.PgHead).starts_with(CpText("머리피 0.05 / 0.00\r\n")));
}

// ---- Buttons --------------------------------------------------------------

TEST_F(BottomBarTest, ToolsButtonNeedsOneHundredCertificationPoints) {
  // Support and ticket points count together: 60 + 39 = 99 is one short, and 40 ticket points make
  // exactly 100.
  bar.SupportPoints = 60;
  bar.TicketPoints = 39;
  bar.KwButton4Click();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Chat().back(), CpText("인증점수가 부족합니다 인증점수:99/100"));
  bar.TicketPoints = 40;
  bar.KwButton4Click();
  EXPECT_EQ(calls, std::vector<std::string>{"tools"});
  // The click opens the tools but 60 support points unlock none of the extra boxes.
  EXPECT_EQ(boxes, (std::array<bool, 5>{false, false, false, false, false}));
  struct Case {
    int32_t support;
    std::array<bool, 5> shown;
  } cases[] = {{5000, {false, false, false, false, false}},
               {5001, {false, true, true, false, false}},
               {40001, {false, true, true, true, false}},
               {50001, {false, true, true, true, true}}};
  // The limits are passed, not reached: 5000 shows nothing, 5001 shows boxes 1 and 2. The ticket
  // points stay at 40 and do not help the first row over its limit.
  for (const Case& c : cases) {
    bar.SupportPoints = c.support;
    bar.KwButton4Click();
    EXPECT_EQ(boxes, c.shown) << c.support;
  }
  // Home is the same button.
  calls.clear();
  // 36 is the virtual key code of Home.
  Down(36);
  EXPECT_EQ(calls, std::vector<std::string>{"tools"});
}

TEST_F(BottomBarTest, ExitSaysGameExitThenSendsTheKeys) {
  // A binding that differs from the default, so the key message has something to carry.
  fkeys.SetKey(0, 2, 1, 29);
  bar.BtnExitClick();
  const std::vector<std::string> m = sent.Messages();
  ASSERT_EQ(m.size(), 2u);
  // The order matters: the exit text goes first and the key bindings follow it.
  EXPECT_EQ(m[0], Id(CM_SAY).WStr("@GameExit").b);
  EXPECT_EQ(m[1], KeyBytes(BuildKeyF5F12()));
  bar.SetVisible(false);
  bar.BtnExitClick();
  EXPECT_EQ(sent.Messages().size(), 2u) << "a hidden bar sends nothing";
}

// ---- Key codes ------------------------------------------------------------

TEST_F(BottomBarTest, KeyCodesOfEveryBinding) {
  // Each binding becomes one code, and 255 means none. Bag slots 0 to 29 give 60 + index, so 29 is
  // 89; from 30 on they give 150 + index, so 30 is 180. Page 6 also starts at 150, page 2 at 30,
  // page 3 at 0, page 4 at 90 and page 5 at 120.
  shortcuts.SetKey(0, 1, 1, 29);
  shortcuts.SetKey(1, 1, 1, 30);
  shortcuts.SetKey(2, 1, 6, 29);
  shortcuts.SetKey(3, 1, 2, 4);
  shortcuts.SetKey(4, 1, 3, 0);
  shortcuts.SetKey(5, 1, 4, 1);
  shortcuts.SetKey(6, 1, 5, 2);
  fkeys.SetKey(0, 2, 1, 60);  // no such bag slot
  fkeys.SetKey(1, 2, 9, 1);   // no such page
  // The last F-key lands in the last byte: bag slot 0 is code 60.
  fkeys.SetKey(7, 2, 1, 0);
  const std::array<uint8_t, 17> k = BuildKeyF5F12();
  // The id, then the eight shortcut slots, then the eight F-keys, 17 bytes.
  const std::array<uint8_t, 17> want = {CM_KEYF5F12, 89,  180, 179, 34,  0,   91,  122, 255,
                                        255,         255, 255, 255, 255, 255, 255, 60};
  EXPECT_EQ(k, want);
}

// ---- Game keys on virtual time -------------------------------------------

TEST_F(BottomBarTest, AnItemKeyRepeatsWhileHeldAnArtKeyOncePerPress) {
  fkeys.SetKey(0, 2, 1, 7);  // F5: bag slot 7
  fkeys.SetKey(1, 2, 2, 3);  // F6: art slot 3
  const int32_t t0 = 2000;
  // A use needs at least 25 ticks since the last one: 0 fires, 10 and 24 are too early, 25 fires,
  // 40 is 15 later and 50 fires.
  for (int32_t dt : {0, 10, 24, 25, 40, 50}) {
    GameTick = t0 + dt;
    Down(kF5);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"use 7", "use 7", "use 7"})) << "at 0, 25 and 50";
  Up(kF5);
  // Each step is 30 ticks, past the spacing, so only the held key can stop a repeat.
  for (int32_t dt : {100, 130, 160}) {
    GameTick = t0 + dt;
    Down(kF6);
  }
  EXPECT_EQ(PendingClick[0], CM_DBLCLICK);
  // Emptied so that a second double click would be noticed.
  PendingClick.fill(0);
  GameTick = t0 + 200;
  Down(kF6);
  EXPECT_EQ(PendingClick[0], 0) << "still held: no second cast";
  // The release clears the latch; without it the press below would do nothing.
  Up(kF6);
  GameTick = t0 + 230;
  Down(kF6);
  EXPECT_EQ(PendingClick[0], CM_DBLCLICK);
}

TEST_F(BottomBarTest, ASecondKeyWithinTheSpacingStaysLatched) {
  fkeys.SetKey(1, 2, 1, 1);  // F6 and F7: page 1 would repeat; use art pages
  fkeys.SetKey(1, 2, 3, 1);
  fkeys.SetKey(2, 2, 3, 2);
  GameTick = 5000;
  Down(kF6);
  // An art key does not act at once but leaves a double click in PendingClick.
  EXPECT_EQ(PendingClick[0], CM_DBLCLICK);
  PendingClick.fill(0);
  GameTick = 5010;
  // Refused for coming 10 ticks after F6, yet the press still latches the key. That is why waiting
  // until 5100 is not enough.
  Down(kF7);
  EXPECT_EQ(PendingClick[0], 0) << "within 25 ticks";
  GameTick = 5100;
  Down(kF7);
  EXPECT_EQ(PendingClick[0], 0) << "latched until released";
  Up(kF7);
  // Same tick as the refused press: the release alone makes the difference.
  Down(kF7);
  EXPECT_EQ(PendingClick[0], CM_DBLCLICK);
  EXPECT_FALSE(bar.LatchGameKey(300, 0)) << "keys past 255 never latch";
}

TEST_F(BottomBarTest, F1FlipsTheAutoAttackOncePerPressAndFunctionKeysSendTheirCode) {
  GameTick = 3000;
  // F1 is handled by the bar itself and is not sent; the single message counted below is F2's.
  Down(kF1);
  EXPECT_TRUE(AutomationSettings.KwCheckBox_target3);
  EXPECT_EQ(Chat().back(), CpText("자동공격을 시작합니다."));
  Up(kF1);
  // Past the key spacing, so the second press is judged on its own.
  GameTick = 3100;
  Down(kF1);
  EXPECT_FALSE(AutomationSettings.KwCheckBox_target3);
  EXPECT_EQ(calls, std::vector<std::string>{"stop"});
  EXPECT_EQ(Chat().back(), CpText("자동공격이 종료됐습니다."));
  // A direct call while F1 is still down: the latch set by the press keeps it from flipping the
  // option back.
  bar.ToggleAutoAttack();
  EXPECT_FALSE(AutomationSettings.KwCheckBox_target3) << "the press has toggled already";
  GameTick = 3200;
  // F2 goes to the server as its key code in a word.
  Down(113);
  const std::vector<std::string> m = sent.Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0], Id(CM_KEYDOWN).U16(113).b);
  bar.SetVisible(false);
  GameTick = 3300;
  Down(114);
  EXPECT_EQ(sent.Messages().size(), 1u) << "a hidden bar takes no key";
}

TEST_F(BottomBarTest, AltEnterSwitchesTheModeAtMostOnceInTwoSeconds) {
  GameTick = 10000;
  // The switch happens on the release of Enter, not on the press.
  Up(VK_RETURN, platform::kAlt);
  EXPECT_EQ(calls, std::vector<std::string>{"mode"});
  // 199 ticks after the switch, one short of the 200 that make two seconds. The refusal does not
  // restart the wait, since 10200 is accepted.
  GameTick = 10199;
  Up(VK_RETURN, platform::kAlt);
  EXPECT_EQ(calls, std::vector<std::string>{"mode"});
  EXPECT_EQ(Chat().back(), CpText("윈도우/전체화면전환을 위해 2초가 필요합니다."));
  GameTick = 10200;
  Up(VK_RETURN, platform::kAlt);
  EXPECT_EQ(calls, (std::vector<std::string>{"mode", "mode"}));
}

TEST_F(BottomBarTest, AltAndCtrlTables) {
  std::string last;
  // Makes a hook that records its name. The text pointer is copied because the parameter is gone
  // when the hook runs, while last outlives the hooks' use here.
  auto note = [&](const char* what) { return [&last, what] { last = what; }; };
  TBottomBarEntries& e = BottomBarEntries;
  e.ButtonWearClick = note("inventory");
  e.BtnMagicClick = note("arts");
  e.KwButton3Click = note("page 4");
  e.KwButton5Click = note("page 5");
  e.KwButton1Click = note("job");
  e.KwButton2Click = note("inventory toggle");
  e.PlaceWearItemAtRight = note("stats");
  e.btnQuestClick = note("quest");
  e.btnProcessionClick = note("party");
  e.btnGuildClick = note("guild");
  e.sbthailfellowClick = note("friends");
  CharacterEntries.ToggleRankingsWindow = note("ranking");
  e.bitEmporiaClick = note("shop");
  e.BtnSelMagicClick = note("options");
  e.ToolsAutoHitClick = note("auto hit");
  e.ToolsTarget4Click = note("target 4");
  e.ToolsTarget2Click = note("target 2");
  e.ToolsSaveNow = note("save");
  // Replaces the fixture's recorder, so uses of an item show up in last and not in calls.
  e.UseHaveItem = [&](int32_t slot) { last = "slot item " + std::to_string(slot); };
  // Shortcut i holds bag slot 10 + i. The slots follow Q W E R A S D F, so Alt+R is slot 3, item
  // 13, and Alt+F is slot 7, item 17.
  for (int i = 0; i < 8; ++i) shortcuts.SetKey(i, 1, 1, 10 + i);
  struct Case {
    uint16_t key;
    platform::ShiftState shift;
    const char* effect;
  } cases[] = {
      {'1', platform::kAlt, "inventory"},   {'2', platform::kAlt, "arts"},
      {'3', platform::kAlt, "page 4"},      {'4', platform::kAlt, "page 5"},
      {'5', platform::kAlt, "job"},         {192, platform::kAlt, "inventory toggle"},
      {'Q', platform::kAlt, "slot item 10"}, {'w', platform::kAlt, "slot item 11"},
      {'R', platform::kAlt, "slot item 13"}, {'s', platform::kAlt, "slot item 15"},
      {'F', platform::kAlt, "slot item 17"}, {'I', platform::kAlt, "stats"},
      {'u', platform::kAlt, "quest"},       {'H', platform::kAlt, "party"},
      {'G', platform::kAlt, "guild"},       {'J', platform::kAlt, "friends"},
      {'Y', platform::kAlt, "ranking"},     {'T', platform::kAlt, "shop"},
      {'V', platform::kAlt, "options"},     {'E', platform::kCtrl, "auto hit"},
      {'r', platform::kCtrl, "target 4"},   {'W', platform::kCtrl, "target 2"},
      {192, platform::kCtrl, "save"},       {'Z', platform::kAlt, ""},
      {'1', 0, ""},
  };
  for (const Case& c : cases) {
    // Cleared so that an empty effect proves the key ran nothing, as for Alt+Z and a plain 1.
    last.clear();
    Up(c.key, c.shift);
    EXPECT_EQ(last, c.effect) << c.key << " shift " << c.shift;
  }
  // The flips print their state.
  Up('A', platform::kCtrl);
  EXPECT_TRUE(AutomationSettings.KwCheckBox_Hit_not_Ctrl);
  EXPECT_EQ(Chat().back(), CpText("사람을 대상에 포함합니다"));
  Up('q', platform::kCtrl);
  // Only the release was sent here, and this flip belongs to the press, so the option is
  // unchanged.
  EXPECT_FALSE(AutomationSettings.KwCheckBox_Hit_not_Shift) << "the key-down took Ctrl+Q";
  Up('S', platform::kCtrl);
  EXPECT_TRUE(AutomationSettings.KwCheckBox_allowmoveatt);
  Up(VK_TAB, platform::kCtrl);
  EXPECT_TRUE(AutomationSettings.checkwfsdie);
  Up(VK_TAB, platform::kShift);
  EXPECT_TRUE(AutomationSettings.Checkallskin);
  // Four options were flipped above, by Ctrl+A, Ctrl+S, Ctrl+Tab and Shift+Tab.
  EXPECT_GE(modelShown, 4) << "the tools window shows every flip";
  // Alt+C shows the history.
  Up('C', platform::kAlt);
  EXPECT_TRUE(history.Visible());
  // Ctrl+Q and Ctrl+1 .. 8 on key-down.
  std::vector<int> slots;
  e.ToolsLoadSettingsSlot = [&](int slot) { slots.push_back(slot); };
  int32_t t = 20000;
  for (uint16_t k : {'1', '4', '5', 'Q'}) {
    // 50 ticks between presses keeps each one clear of the 25-tick spacing.
    GameTick = t += 50;
    Down(k, platform::kCtrl);
    Up(k, platform::kCtrl);
  }
  // The 5 is missing because it runs a shortcut instead: slot 4 holds bag slot 10 + 4 = 14.
  EXPECT_EQ(slots, (std::vector<int>{1, 4}));
  EXPECT_EQ(last, "slot item 14") << "Ctrl+5 runs slot 4";
  // Ctrl+Q had both a press and a release; a flip on each would have left the option off.
  EXPECT_TRUE(AutomationSettings.KwCheckBox_Hit_not_Shift) << "one press, one flip";
  EXPECT_EQ(Chat().back(), CpText("몬스터를 대상에 포함합니다"));
}

// ---- Using an item on the hovered character ------------------------------

class OnTargetTest : public BottomBarTest {
 protected:
  void SetUp() override {
    // The base comes first, because PutItem and the settings below rely on the fresh state it
    // makes.
    BottomBarTest::SetUp();
    CharList = &chars;
    BackScreen = &screen;
    OwnCharId = 1;
    TCharFeature f{};
    // Character 1 is the player's own, through OwnCharId; character 2 is the one under the mouse.
    chars.AddChar("me", 1, 0, 10, 10, f);
    chars.AddChar("them", 2, 0, 11, 10, f);
    HoverCharId = 2;
    PutItem(4, "herb");
    // The Tab option and its combo box must both be set for Tab to use an item.
    AutomationSettings.KwCheckBox_usetapkey = true;
    AutomationSettings.KwComboBox1 = "herb";
  }
  void TearDown() override {
    CharList = nullptr;
    BackScreen = nullptr;
    OwnCharId = 0;
    BottomBarTest::TearDown();
  }
  TCharList chars{nullptr};
  TBackScreen screen;
};

TEST_F(OnTargetTest, TabUsesTheNamedItemOnTheHoveredCharacter) {
  // View 800 x 483, camera (10, 20), mouse (5, 7): x = (5 - 400 + 10) / 32
  // = -385 / 32 = -12 (toward zero), y = (7 - 241 + 20) / 24 = -214 / 24 = -8.
  screen.SetCamera(10, 20);
  // The mouse position inside the play view, used in the calculation above.
  BottomBarEntries.PlayMouse = [] { return std::pair<int32_t, int32_t>{5, 7}; };
  GameTick = 50000;
  Up(VK_TAB);
  std::vector<std::string> m = SentOf(CM_DRAGDROP);
  ASSERT_EQ(m.size(), 1u);
  // A drop from window 1, bag slot 4, on character 2 at cell offset (-12, -8). The fields add up
  // to 3 * 1 + 2 * 4 + 6 * 2 = 23 bytes.
  std::string want = Id(CM_DRAGDROP).U8(1).U8(3).I32(0).I32(2).U16(0).U16(0).U16(-12).U16(-8).U16(4).U16(0).b;
  want.resize(23, '\0');
  EXPECT_EQ(m[0], want);

  struct Case {
    const char* what;
    std::string combo;
    int32_t hover;
    uint8_t posture;
  } refused[] = {{"no bag item of that name", "stone", 2, 0},
                 {"an empty combo", "", 2, 0},
                 {"nobody under the mouse", "herb", 0, 0},
                 {"the own character is dead", "herb", 2, 3}};
  // Each row breaks one condition and keeps the others, so the count must stay at the one message
  // sent before.
  for (const Case& c : refused) {
    AutomationSettings.KwComboBox1 = c.combo;
    HoverCharId = c.hover;
    // Posture 3 is the dead one; the other rows set it to 0.
    chars.GetChar(1)->Feature.Posture = c.posture;
    // Far enough ahead that the key spacing cannot be what refuses the key.
    GameTick = GameTick + 100;
    Up(VK_TAB);
    EXPECT_EQ(SentOf(CM_DRAGDROP).size(), 1u) << c.what;
  }
  // Shift's release uses the second combo's item when its option is set.
  chars.GetChar(1)->Feature.Posture = 0;
  HoverCharId = 2;
  AutomationSettings.KwCheckBox_usewheelkey = true;
  AutomationSettings.KwComboBox2 = "herb";
  GameTick = GameTick + 100;
  // 16 is the code of Shift. The count rises to two, which also shows that the refusals above left
  // nothing blocked.
  Up(16);
  EXPECT_EQ(SentOf(CM_DRAGDROP).size(), 2u);
}

// ---- Shortcut slots and the F-keys ---------------------------------------

TEST_F(BottomBarTest, HotKeysBindMoveAndUse) {
  // Basic slots can take a key only while the arts window is shown.
  magicShown = true;
  const TKwImage* f7 = funcImages.Images(12);
  // F7 over basic slot 4 binds page 3 index 4.
  HoverKeySlot = 4;
  GameTick = GameTick + 100;
  // The argument is the F-key slot counted from F5, so 2 is F7.
  attrib.HotKeyPress(2);
  // The unary plus turns the small field into an int, which prints as a number if the check fails.
  EXPECT_EQ(+fkeys.GetKey(2)->PageType, 3);
  EXPECT_EQ(+fkeys.GetKey(2)->Index, 4);
  EXPECT_EQ(marks.back(), (Mark{3, 4, f7}));
  EXPECT_EQ(SentOf(CM_KEYF5F12).size(), 1u);
  // Again over basic slot 6: the old slot loses the mark first.
  marks.clear();
  HoverKeySlot = 6;
  GameTick = GameTick + 100;
  attrib.HotKeyPress(2);
  // The old slot is cleared before the new one is marked, so the key's mark does not show in two
  // places.
  EXPECT_EQ(marks, (std::vector<Mark>{{3, 4, nullptr}, {3, 6, f7}}));
  EXPECT_EQ(SentOf(CM_KEYF5F12).size(), 2u);
  // Over a bag slot (code 60 + 5) with the inventory window shown.
  magicShown = false;
  BottomBarEntries.WearItemVisible = [] { return true; };
  HoverKeySlot = 65;
  GameTick = GameTick + 100;
  attrib.HotKeyPress(0);
  // Code 65 is 60 + 5, bag slot 5 on page 1, and F5's mark is image 10.
  EXPECT_EQ(marks.back(), (Mark{1, 5, funcImages.Images(10)}));
  // A code that names no slot only sends the keys.
  HoverKeySlot = 220;
  GameTick = GameTick + 100;
  attrib.HotKeyPress(1);
  EXPECT_FALSE(fkeys.GetKey(1)->Bound);
  // The count went from three to four although nothing was bound.
  EXPECT_EQ(SentOf(CM_KEYF5F12).size(), 4u);
  // Neither window shown: nothing at all.
  BottomBarEntries.WearItemVisible = nullptr;
  HoverKeySlot = 7;
  GameTick = GameTick + 100;
  attrib.HotKeyPress(3);
  EXPECT_FALSE(fkeys.GetKey(3)->Bound);
  EXPECT_EQ(SentOf(CM_KEYF5F12).size(), 4u);
  // The lock on: the key over a slot uses its binding.
  locked = true;
  magicShown = true;
  HoverKeySlot = 9;
  GameTick = GameTick + 100;
  attrib.HotKeyPress(0);
  // The locked key ignores slot 9 under the mouse and uses what it was bound to earlier, bag slot
  // 5.
  EXPECT_EQ(calls, std::vector<std::string>{"use 5"});
  EXPECT_EQ(+fkeys.GetKey(0)->Index, 5);
  // A key bound to page 6 slot 3 double-clicks that slot.
  locked = false;
  // With no slot under the mouse the key acts on its binding instead of making a new one.
  HoverKeySlot = -1;
  fkeys.SetKey(4, 2, 6, 3);
  GameTick = GameTick + 100;
  attrib.HotKeyPress(4);
  EXPECT_EQ(PendingClick[0], CM_DBLCLICK);
  // Page 6 answers to window code 49.
  EXPECT_EQ(PendingClick[1], 49);
  // Marks outside the pages' slots draw nothing.
  marks.clear();
  // The bag ends at index 59 and an art page at 29, so both of these are the first index outside.
  fkeys.SetKey(5, 2, 1, 60);
  fkeys.SetKey(6, 2, 2, 30);
  EXPECT_TRUE(marks.empty());
}

TEST_F(BottomBarTest, ShortcutSlotsBindSwapRefuseAndShowTheirIcon) {
  // The bag item and the art must exist before the steps, since the icons and hints below are
  // taken from them.
  PutItem(45, "sword");
  PutArt(arts.MysteryList, 2, "palm");
  struct Step {
    const char* what;
    int32_t window, sourceSlot, slot;
    bool accepted;
    int32_t page, index;  // the target slot afterwards
  } steps[] = {
      {"an art of page 5 on slot 3", 48, 2, 3, true, 5, 2},
      {"a bag item on slot 0", 1, 45, 0, true, 1, 45},
      {"slot 3 onto slot 0 swaps them", 28, 3, 0, true, 5, 2},
      {"the depository is refused", 7, 1, 1, false, 0, 0},
  };
  // Window codes stand for pages: 1 is the bag, page 1; 48 is page 5; 28 is the shortcut row
  // itself. Step three swaps: slot 0 held (1, 45) and slot 3 held (5, 2), and afterwards each has
  // the other's binding.
  for (const Step& s : steps) {
    drag.SourceWindow = s.window;
    drag.SourceSlot = s.sourceSlot;
    // The question while dragging and the drop itself must agree, so a slot does not accept what
    // the drop then refuses.
    EXPECT_EQ(bar.lblShortcut0DragOver(s.slot), s.accepted) << s.what;
    EXPECT_EQ(bar.lblShortcut0DragDrop(s.slot), s.accepted) << s.what;
    const TKeySlot* k = shortcuts.GetKey(s.slot);
    EXPECT_EQ(+k->PageType, s.page) << s.what;
    EXPECT_EQ(+k->Index, s.index) << s.what;
  }
  // The loop looks only at the target slot, so the source of the swap is checked here.
  EXPECT_EQ(+shortcuts.GetKey(3)->PageType, 1) << "the swap's other half";
  EXPECT_EQ(+shortcuts.GetKey(3)->Index, 45);
  EXPECT_TRUE(SentOf(CM_KEYF5F12).empty()) << "bindings go with the next key send";
  // Icons and hints follow the bindings.
  EXPECT_NE(bar.ShortcutLabel(0)->Image, nullptr);
  // The hint ends with the slot's own key, which belongs to the place and not to the binding:
  // after the swap slot 0 still says Q.
  EXPECT_TRUE(bar.ShortcutHint(0).ends_with("\r\n\r\nAlt + Q"));
  EXPECT_TRUE(bar.ShortcutHint(3).ends_with("\r\n\r\nAlt + R"));
  drag.SourceWindow = 1;
  drag.SourceSlot = 20;  // empty bag slot
  // A slot without an item leaves neither an icon nor a hint behind.
  bar.lblShortcut0DragDrop(5);
  EXPECT_TRUE(!bar.ShortcutLabel(5)->Image || bar.ShortcutLabel(5)->Image->IsEmpty());
  EXPECT_EQ(bar.ShortcutHint(5), "");
  EXPECT_EQ(bar.ShortcutHint(6), "") << "not bound";
  // Running the slots.
  bar.lblShortcut0Click2(3);
  EXPECT_EQ(calls, std::vector<std::string>{"use 45"});
  // This form finds the slot from the label. Slot 0 now holds an art of page 5, so it leaves a
  // double click on window 48 instead of using an item.
  bar.lblShortcut0Click(bar.ShortcutLabel(0));
  EXPECT_EQ(PendingClick[0], CM_DBLCLICK);
  EXPECT_EQ(PendingClick[1], 48);
  // Dragging from a slot.
  bar.lblShortcut0StartDrag(6);
  // The same window code that marks a swap in the steps above.
  EXPECT_EQ(drag.SourceWindow, 28);
  EXPECT_EQ(drag.SourceSlot, 6);
}

// ---- The demo server -------------------------------------------------------

TEST_F(BottomBarTest, DemoServerStateAndEchoesFillTheBar) {
  // The demo server's bodies are complete messages, id included, so they go in as they are.
  for (const std::string& b : demo_bar::BarStateBodies()) Receive(Body{b});
  EXPECT_EQ(bar.UseMagic3->GetCaption(), CpText("심법"));
  EXPECT_EQ(bar.TicketPoints, demo_bar::kDemoTicketPoints);
  EXPECT_EQ(timers[1], CpText("경험치배율 150%  : 90분"));
  EXPECT_EQ(timers[3], CpText("인삼 : 12분 30초"));
  std::vector<std::string> lines;  // the history keeps every line the view let through
  for (int i = 0; i < history.listHistory->Count(); ++i) lines.push_back(history.listHistory->GetItem(i));
  EXPECT_EQ(lines, (std::vector<std::string>{CpText("[외침] 홍길동 : 사냥 같이 하실 분"),
                                             CpText("<문파> 이순신 : 모두 모이세요"), CpText("공지"),
                                              CpText("서버 점검은 내일입니다"),
                                              CpText("김철수님은 접속중이지 않습니다。")}));
  bar.SendSay("hello");
  bar.SendWhisper("kim", "psst");
  // Passes each sent message to the demo server and its answers back to the bar. Messages that get
  // no echo add nothing.
  for (const std::string& m : sent.Messages())
    for (const std::string& echo : demo_bar::EchoChat(m, "me")) Receive(Body{echo});
  EXPECT_EQ(Chat().back(), "kim> psst");
  EXPECT_EQ(Chat()[Chat().size() - 2], "me :hello");
  // After the id there is one byte where a two-byte length should be, so the demo server gives no
  // echo.
  EXPECT_TRUE(demo_bar::EchoChat(std::string(1, char(CM_SAY)) + "\x05", "me").empty()) << "a cut say";
}

TEST_F(BottomBarTest, ButtonsTakeTheDemoFoldersLoosePictures) {
  ASSERT_TRUE(bottom_bar_art::WriteLoosePictures(folder.Path().string()));
  // A second bar, because the fixture's own was created in SetUp before the pictures existed and
  // serves below as the case without them.
  TFrmBottom other;
  other.FormCreate();
  for (TKwButton* b : {other.KwButton4, other.BtnCommand, other.BtnMiniGame, other.BtnMonsterBook,
                       other.BtnAuction, other.ButtonWear, other.KwButton3}) {
    ASSERT_TRUE(b->UpKwImage) << b->Name;
    // The button takes its width from the picture, not from its default size.
    EXPECT_EQ(b->UpKwImage->Width, b->Width()) << b->Name;
  }
  EXPECT_EQ(other.BtnMiniGame->Width(), 44);
  EXPECT_FALSE(bar.KwButton4->UpKwImage) << "no pictures: the button keeps its place and size";
  EXPECT_EQ(bar.KwButton4->Width(), 23);
  EXPECT_TRUE(other.KwButton2->UpKwImage) << "the bar draws its own";
}

// ---- Capture --------------------------------------------------------------

TEST_F(BottomBarTest, CaptureSavesTheBackBufferAtMostOncePerSecond) {
  TBackScreen screen;
  // Points at a local, so it is cleared at the end of the test.
  BackScreen = &screen;
  screen.BackBuffer.Setsize(800, 600);
  screen.BackBuffer.Clear(KwRGB(3, 9, 27));
  // A rectangle off centre on a plain colour, so a flipped or shifted picture would not match.
  screen.BackBuffer.FillRect({10, 10, 30, 40}, KwRGB(31, 0, 0));
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so this is 2 January 2026.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  t.tm_sec = 5;
  // Captures t by reference: changing the seconds below gives the next capture another file name.
  bar.CaptureClock = [&] { return t; };
  GameTick = 500;
  bar.CaptureScreen();
  const std::string name = FormatCaptureTime(t);
  EXPECT_EQ(platform::ToUtf8(name), "2026년01월02일03시04분05초");
  // The file name on disk is UTF-8, while the message on screen keeps the code page text.
  const std::string file = folder.File("capture/" + platform::ToUtf8(name) + ".bmp");
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> want;
  screen.BackBuffer.SaveToStream(want);
  // The file must hold exactly the bytes the surface writes itself, header included.
  EXPECT_EQ(bytes, want);
  EXPECT_EQ(Roll(*PersonBat->BottomPane).back(), CpText("캡쳐(") + name + ")");
  // Within 100 ticks nothing more is saved.
  t.tm_sec = 6;
  // 99 ticks after the capture at 500, one short of a second. The new seconds value means a
  // wrongly saved file would have its own name and be found.
  GameTick = 599;
  bar.CaptureScreen();
  EXPECT_FALSE(std::filesystem::exists(folder.File("capture/" + platform::ToUtf8(FormatCaptureTime(t)) + ".bmp")));
  // Exactly 100 ticks are enough, and the refused try at 599 has not moved the start of the wait.
  GameTick = 600;
  bar.CaptureScreen();
  EXPECT_TRUE(std::filesystem::exists(folder.File("capture/" + platform::ToUtf8(FormatCaptureTime(t)) + ".bmp")));
  BackScreen = nullptr;
}

}  // namespace
