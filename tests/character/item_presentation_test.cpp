// How an item is shown: grade classes and colours, option words, appraisal
// lines, potential words, whole hover texts against texts written out here,
// icon labels and the attribute window's hint box.
#include "character/item_presentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "character/frm_attrib.h"
#include "character/item_list.h"
#include "character/item_text.h"
#include "engine/kw_color.h"
#include "engine/kw_hint.h"
#include "engine/kw_image_lib.h"
#include "engine/kw_label.h"
#include "platform/codepage.h"
#include "tests/support/attrib_art.h"
#include "tests/support/item_fixtures.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "world/item_dye.h"
#include "world/zim_class.h"

namespace {

// Checks the texts and pictures that stand for an item by filling records by hand and comparing
// the results with fixed values. Records come from Named or from the full-weapon fixture, and
// expected Korean text goes through U first, because the formatting functions return code-page
// bytes and not UTF-8. The plain cases set up no global state. The two fixtures create the global
// stores and image libraries that hints and labels read, and put those pointers back to null
// afterwards. The label cases end with the attribute window, which shows or hides its hint box
// depending on the record's name.
std::string U(const char* utf8) { return platform::CpText(utf8); }

// Starts from a zeroed record, so a hint holds just the lines a case asks for. Two fields must not
// stay 0: a Count of 1 gives no count line, and HasMaxProcessing = 1 keeps the "가공불가" note out of
// the value sections.
TItemRecord Named(const char* utf8Name, uint8_t kind = 1) {
  TItemRecord r = ZeroFilled<TItemRecord>();
  r.Name.Set(U(utf8Name));
  r.ViewName.Set(U(utf8Name));
  r.Kind = kind;
  r.Count = 1;
  r.HasMaxProcessing = 1;
  return r;
}

TEST(ItemGrade, ClassesAndColours) {
  struct Case {
    uint8_t kind, subKind;
    uint16_t upgrade;
    int32_t cls;
  };
  // The rows sit on the edges of the classes. With kind 6 and sub-kind 10, level 5 is still -1 and
  // 6 starts class 1, 8 is the last level of class 1 and 9 starts class 2, and 17 gives 4 where 18
  // and above give 5. Sub-kind 3 has its own result, 7 at level 7. Kinds 1 and 2 give 0 whatever
  // the level.
  const Case cases[] = {{6, 10, 0, -1}, {6, 10, 5, -1}, {6, 10, 6, 1},  {6, 10, 8, 1},  {6, 10, 9, 2},
                        {6, 10, 14, 3}, {6, 10, 17, 4}, {6, 10, 18, 5}, {6, 10, 30, 5}, {6, 3, 0, -1},
                        {6, 3, 7, 7},   {1, 10, 18, 0}, {2, 0, 5, 0}};
  for (const Case& c : cases) {
    TItemRecord r = Named("검", c.kind);
    r.GradeKind = c.subKind;
    r.UpgradeLevel = c.upgrade;
    EXPECT_EQ(GetItemGradeClass(r), c.cls) << int(c.kind) << "/" << int(c.subKind) << "/" << c.upgrade;
  }
  EXPECT_EQ(GetItemGradeColor(1), MakeRGB555(0, 31, 0));
  EXPECT_EQ(GetItemGradeColor(2), MakeRGB555(0, 0, 31));
  EXPECT_EQ(GetItemGradeColor(3), MakeRGB555(31, 0, 31));
  EXPECT_EQ(GetItemGradeColor(4), MakeRGB555(31, 24, 0));
  EXPECT_EQ(GetItemGradeColor(5), MakeRGB555(31, 0, 0));
  // Classes without a colour give 0, which the label code also uses for "no grade colour". Class 7
  // is a real result of GetItemGradeClass, so it has to be handled here too.
  for (int32_t cls : {-1, 0, 6, 7}) EXPECT_EQ(GetItemGradeColor(cls), 0) << cls;
  // These numbers are indexes into the function image library and go to SetItemLabel as the
  // overlay. The 0 for an unknown lock state means no overlay there.
  EXPECT_EQ(LockOverlayNumber(1), 24);
  EXPECT_EQ(LockOverlayNumber(2), 25);
  EXPECT_EQ(LockOverlayNumber(3), 0);
}

TEST(ItemOptions, NamesMaximaAndSpecials) {
  EXPECT_EQ(GetItemOptionName("NDEF"), U("근거리 방어력"));
  EXPECT_EQ(GetItemOptionName("ndef"), "ndef") << "codes are compared exactly";
  // A code and its Korean name can have different maxima: "NDEF" ends at 30, but "근거리 방어력" at 50.
  // The look-up must therefore use the text as it arrived, before the code is turned into a name.
  // An empty or unknown text gives 0.
  const std::pair<std::string, int32_t> maxima[] = {
      {"NDEF", 30}, {U("근거리 방어력"), 50}, {"FSPD", 6}, {U("원거리 공격속도"), 5}, {"NATK", 50},
      {U("근거리 공격력"), 100}, {"COST", 5}, {"EXP", 5}, {U("특피"), 5}, {U("피격시 절대회피"), 5},
      {"FKEEP", 200}, {U("원거리 자세유지"), 100}, {"", 0}, {U("돌"), 0}};
  for (const auto& [text, max] : maxima) EXPECT_EQ(GetItemOptionMax(text), max) << text;
  EXPECT_EQ(GetSpecialOptionName(U("특피")), U("타격시 절대피해(100%)"));
  EXPECT_EQ(GetSpecialOptionName(U("타격시 근거리 피해량 100%")), U("타격시 절대피해(100%)"));
  EXPECT_EQ(GetSpecialOptionName(U("피격시 자세유지 100%")), U("피격시 절대유지"));
  // The first character of a special option is not enough for a match; an unknown text gives an
  // empty name.
  EXPECT_EQ(GetSpecialOptionName(U("특")), "");
  EXPECT_EQ(GetAppraisalGradeName(1), U("하급"));
  EXPECT_EQ(GetAppraisalGradeName(4), U("최상급"));
  // Outside the named grades the number itself is shown with "줄", so 5 and 0 still give readable
  // text.
  EXPECT_EQ(GetAppraisalGradeName(5), U("5줄"));
  EXPECT_EQ(GetAppraisalGradeName(0), U("0줄"));
}

TEST(ItemOptions, AppraisalLines) {
  // A value equal to the maximum of the text before the colon makes the line bold with "(MAX)".
  // "NATK:50" reaches its maximum of 50, while "근거리 공격력:50" does not, as that name goes up to 100.
  // Outer spaces and a leading "감정:" are dropped. A special option without a value shows "?", a
  // value that is not a number is kept as text, and "돌:7" stays plain because its maximum is 0.
  const std::pair<const char*, const char*> cases[] = {
      {"NDEF:30", "<B>근거리 방어력:30(MAX)</B>"},
      {"NDEF:29", "근거리 방어력: 29"},
      {"감정:EXP:5", "<B>경험치 획득량:5%(MAX)</B>"},
      {" 감정:EXP:3 ", "경험치 획득량: 3%"},
      {"NATK:50", "<B>근거리 공격력:50(MAX)</B>"},
      {"근거리 공격력:50", "근거리 공격력: 50"},
      {"특방:5", "<B>피격시 절대방어 확률:5%(MAX)</B>"},
      {"특방:3", "피격시 절대방어 확률:3%"},
      {"특회", "피격시 절대회피 확률:?%"},
      {"  빛나는 돌  ", "빛나는 돌"},
      {"FSPD:빠름", "원거리 공격속도: 빠름"},
      {"돌:7", "돌: 7"},
  };
  for (const auto& [line, shown] : cases) EXPECT_EQ(FormatAppraisalLine(U(line)), U(shown)) << line;
}

TEST(ItemOptions, PotentialWords) {
  // The top five bits must hold 21 for the rest of the word to count. Below them lie three 9-bit
  // slots at bits 0, 9 and 18, each with a value in its low 7 bits and a type in the upper 2. Type
  // 0 (attack) counts by 10, type 1 (defence) by 5, types 2 and 3 by 1. So 4 in the first slot
  // reads +40, and 1u << 7 | 127 reads +635. An empty slot prints no line but keeps its number,
  // and the last line counts the empty slots.
  const uint32_t top = 21u << 27;
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "<$00A0FFFF>잠재력 남은횟수 (3/3)\r\n"},
      {(20u << 27) | 5, "<$00A0FFFF>잠재력 남은횟수 (3/3)\r\n"},
      {top | 4, "<$00A0FFFF>잠재력 1: PvP 공격 +40\r\n<$00A0FFFF>잠재력 남은횟수 (2/3)\r\n"},
      {top | (1u << 7 | 6) | ((3u << 7 | 2) << 18),
       "<$00A0FFFF>잠재력 1: PvP 방어 +30\r\n<$00A0FFFF>잠재력 3: PvP 회피 +2\r\n<$00A0FFFF>잠재력 남은횟수 (1/3)\r\n"},
      {top | (2u << 7 | 9) | (1u << 9) | ((1u << 7 | 127) << 18),
       "<$00A0FFFF>잠재력 1: PvP 명중 +9\r\n<$00A0FFFF>잠재력 2: PvP 공격 +10\r\n<$00A0FFFF>잠재력 3: PvP 방어 +635\r\n"
       "<$00A0FFFF>잠재력 남은횟수 (0/3)\r\n"},
  };
  for (const auto& [w, text] : cases) EXPECT_EQ(GetItemPotentialText(w), U(text)) << std::hex << w;
}

TEST(ItemOptions, ValueBlockLines) {
  TItemLifeValues v{};
  EXPECT_EQ(GetItemLifeValuesText("", v, true), "") << "nothing to show, no note either";
  v.Value5 = 9;
  v.Value10 = 9;
  v.Value14 = 9;
  EXPECT_EQ(GetItemLifeValuesText("", v), "") << "the fifth, tenth and fourteenth values are never shown";
  // Zero values are skipped and the rest fall into the attack, defence and special lines, each of
  // which starts with the given prefix. Recovery and attack speed are shown with their sign turned
  // round: 4 becomes -4 and -1 becomes +1.
  v.DamageArm = 3;
  v.ArmorLeg = -2;
  v.Recovery = 4;
  v.AttackSpeed = -1;
  v.ExpGainPercent = 5;
  EXPECT_EQ(GetItemLifeValuesText("<1>", v),
            U("<1>【공격】 +팔:3 \r\n<1>【방어】 +다리:-2 \r\n<1>【특수】 +자세보정:-4 +속도:1 +경험치획득량:5% \r\n"));
}

TEST(ItemHint, PricesCountsAndTheLargeNumberHint) {
  // The rounded amount appears only above a limit, not at it. 10000 has no suffix and 10001 reads
  // 1.00만; 100000000 is still 10000.00만 and one more switches to 억. Two decimals are kept, so
  // 123456789 / 100000000 reads 1.23억.
  const std::pair<int32_t, const char*> cases[] = {
      {10000, ""}, {10001, " <$000080FF>(1.00만)"}, {100000000, " <$000080FF>(10000.00만)"},
      {100000001, " <$000080FF>(1.00억)"}, {123456789, " <$000080FF>(1.23억)"}};
  for (const auto& [price, suffix] : cases) {
    TItemRecord r = Named("돌");
    r.BuyPrice = price;
    EXPECT_EQ(GetItemHintText(r), U("돌\r\n상점구입가격:") + std::to_string(price) + U(suffix) + "\r\n") << price;
    // A price of 0 drops its line, so clearing the purchase price leaves only the selling price.
    // The count then takes the same number, because it uses the same suffix rule.
    r.BuyPrice = 0;
    r.SellPrice = price;
    r.Count = price;
    EXPECT_EQ(GetItemHintText(r), U("돌\r\n상점판매가격:") + std::to_string(price) + U(suffix) + U("\r\n수량:") +
                                      std::to_string(price) + U(suffix) + "\r\n")
        << price;
  }
  TItemRecord herb = Named("생약[귀속]");
  herb.Count = 30;
  EXPECT_EQ(GetItemHintText(herb), U("생약[귀속]\r\n수량:무제한\r\n"));
  // Only Name changes here. ViewName is still "생약[귀속]", and that alone keeps the count unlimited.
  herb.Name.Set(U("약초"));
  EXPECT_TRUE(IsUnlimitedHerb(herb)) << "the shown name is enough";
  EXPECT_TRUE(IsSkinDye(9));
  EXPECT_TRUE(IsSkinDye(133));
  EXPECT_FALSE(IsSkinDye(10));
}

// Supplies the two global stores that whole hover texts draw on: item texts by name, and the worn
// items that decide whether a set is active. Both are new for each case, so no text or worn piece
// carries over.
class ItemHintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ItemTextClass = new TcItemTextClass();
    WearItemClass = new TcWearitemClass();
  }
  void TearDown() override {
    delete ItemTextClass;
    ItemTextClass = nullptr;
    delete WearItemClass;
    WearItemClass = nullptr;
  }
  // Fills worn slots 0 to n - 1 with pieces of set 7. A second call with a larger n overwrites the
  // earlier slots and adds the rest, so going from 4 to 5 adds one piece.
  void WearSetPieces(int n) {
    for (int i = 0; i < n; ++i) {
      TItemRecord piece = Named("조각", 2);
      piece.SetId = 7;
      WearItemClass->WearList.SetItem(i, piece);
    }
  }

  static TItemRecord Weapon() { return item_fixtures::FullWeapon(); }

  // Everything before the set section. Head and Tail hold the parts that stay the same in both
  // weapon texts, so a case writes out only the set section and the lock line.
  static std::string Head() {
    return U("<65535>√√천룡검(남)<$0023A4FA>(감정등급:상급)<$0023A4FA>+12\r\n"
             "용의 검\r\n무겁다\r\n"
             "품수:7\r\n"
             "상점구입가격:250000 <$000080FF>(25.00만)\r\n"
             "등급:12.34\r\n"
             "내구:150/200\r\n"
             "최고가공등급:5\r\n"
             "속성을 붙일 수 있습니다.\r\n"
             "〓기본〓\r\n【공격】 +몸통:40 +머리:20 \r\n【특수】 +회피:2 +속도:3 \r\n"
             "<$001DF833>〓가공등급〓\r\n<$001DF833>【방어】 +몸통:5 \r\n"
             "<$001DF833>〓감정속성〓\r\n<$001DF833>【특수】 +정확도:3 \r\n");
  }
  // Everything after the set section. The lock line is passed in because it sits in the middle,
  // between the appraisal lines and the material lines.
  static std::string Tail(const char* lockLine) {
    return U("<$00F7A61E>〓감정정보〓\r\n"
             "<$00F7A61E>감정(1):<B>근거리 방어력:30(MAX)</B>\r\n"
             "<$00F7A61E>감정(2):피격시 절대방어 확률:?%\r\n"
             "<$00F7A61E>감정(3):근거리 공격력: 12\r\n") +
           U(lockLine) +
           U("<$0023A4FA>설계도면/주조유형\r\n<$0023A4FA>합성재료： 철광석 3개 목재 2개\r\n"
             "<$001A4DFB>판매불가\r\n<$001A4DFB>거래불가\r\n<$001A4DFB>폐기불가\r\n<$001A4DFB>쌈지불가\r\n"
             "<$001A4DFB>수리불가\r\n"
             "<$001A4DFB>생산장비\r\n"
             "<$00F7A61E>염색허용\r\n<$00F7A61E>색상번호:5\r\n"
             "<$001A4DFB>유효시간:2027-03-04 05:06:07\r\n");
  }
};

TEST_F(ItemHintTest, AWeaponWithEverySection) {
  // The expiry is a calendar date and time as it stands: no zone moves it.
  const char* oldTz = std::getenv("TZ");
  // The value is copied because setenv may change the memory that getenv returned. After this,
  // oldTz only tells whether the variable was set at all.
  const std::string savedTz = oldTz ? oldTz : "";
  // This zone is 14 hours ahead of UTC. A conversion from UTC to local time would turn the
  // expected 05:06:07 into 19:06:07.
  setenv("TZ", "Pacific/Kiritimati", 1);
  tzset();
  ItemTextClass->AddText(U("천룡검"), U(item_fixtures::kFullWeaponText));
  const TItemRecord weapon = Weapon();
  // Four pieces leave the set section grey, with the note on wearing the whole set. The fifth
  // piece below gives the section its active colour and removes the note.
  WearSetPieces(4);
  EXPECT_EQ(GetItemHintText(weapon),
            Head() + U("<$007B7B7B>〓설정〓(전체 활성화 착용)\r\n<$007B7B7B>【특수】 +자세유지:10 \r\n") +
                Tail("<$001A4DFB>잠금해제 시간이 경과:1.50시간\r\n"));
  WearSetPieces(5);
  TItemRecord locked = weapon;
  // A set Lock replaces the line about the elapsed unlock time, although the copied record still
  // carries that time.
  locked.Lock = 1;
  EXPECT_EQ(GetItemHintText(locked), Head() + U("<$001DF833>〓설정〓\r\n<$001DF833>【특수】 +자세유지:10 \r\n") +
                                         Tail("<$001A4DFB>잠금상태\r\n"));
  // A variable that was not set is removed rather than set to an empty text, and tzset makes the C
  // library read the restored value.
  if (oldTz) setenv("TZ", savedTz.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST_F(ItemHintTest, AnOrbCountsItsValuesAndANotProcessableItemSaysSoInEachSection) {
  // The base values of an orb are multiplied by its count, but by no more than 150: 2 * 150 = 300,
  // and -1 * 150 shows as +150 after the sign change. The count line still reads 200. The
  // processing and appraisal values are not multiplied.
  TItemRecord orb = Named("혈옥", 39);
  orb.HasMaxProcessing = 0;
  orb.Count = 200;
  orb.BaseValues.DamageBody = 2;
  orb.BaseValues.Recovery = -1;
  orb.ProcessingValues.ArmorHead = 4;
  orb.AppraisalInfoValues.Avoid = 1;
  EXPECT_EQ(GetItemHintText(orb),
            U("혈옥 [200/150]\r\n수량:200\r\n"
              "〓기본〓\r\n<$001A4DFB>가공불가\r\n【공격】 +몸통:300 \r\n【특수】 +자세보정:150 \r\n"
              "<$001DF833>〓가공등급〓\r\n<$001A4DFB>가공불가\r\n<$001DF833>【방어】 +머리:4 \r\n"
              "<$00F7A61E>〓감정정보〓\r\n<$001A4DFB>가공불가\r\n<$00F7A61E>【특수】 +회피:1 \r\n"));
  orb.Count = 0;
  EXPECT_EQ(GetItemHintText(orb).substr(0, U("혈옥 [1/150]\r\n").size()), U("혈옥 [1/150]\r\n"))
      << "below 1 the count reads 1, and one orb is not multiplied";
  EXPECT_NE(GetItemHintText(orb).find(U("+몸통:2 ")), std::string::npos);
}

TEST_F(ItemHintTest, FirstLineColourMarksSexAndPotential) {
  TItemRecord r = Named("갑옷", 6);
  r.Number = 255 * 256;
  r.Sex = 2;
  r.GradeKind = 3;
  // With GradeKind 3 this field is read as a potential word, not as a grade. The shifted marker
  // sets the sign bit, so the cast stores the same 32 bits as a negative number.
  r.GradeValue = int32_t((21u << 27) | 4);
  EXPECT_EQ(GetItemHintText(r), U("<65280>갑옷(여)\r\n<$00A0FFFF>잠재력 1: PvP 공격 +40\r\n"
                                  "<$00A0FFFF>잠재력 남은횟수 (2/3)\r\n"));
  r.Marks = 3;
  r.Sex = 0;
  r.GradeValue = 0;
  r.Category = 6;
  EXPECT_EQ(GetItemHintText(r), U("<255>√√√갑옷\r\n<$00A0FFFF>잠재력 남은횟수 (3/3)\r\n"
                                  "<$001A4DFB>특수소품(임무지도에서 사라집니다)\r\n"));
  // Each mark is two bytes in the code page, so writing them all out would take about 4 GB.
  r.Marks = 2000000000;
  EXPECT_LT(GetItemHintText(r).size(), 300u) << "a server's mark count does not fill memory";
  TItemRecord box = Named("상자", 35);
  // Without GradeKind 3 the same GradeValue is a grade in hundredths, so 250 reads 2.50. One
  // non-zero durability value is enough for the line to appear, hence 3/0.
  box.MaxDurability = 0;
  box.Durability = 3;
  box.GradeValue = 250;
  EXPECT_EQ(GetItemHintText(box), U("상자\r\n등급:2.50\r\n내구력:3/0\r\n"));
  TItemRecord prop = Named("편지", 133);
  EXPECT_EQ(GetItemHintText(prop), U("편지\r\n<$001A4DFB>임무소품\r\n"));
}

// The whole part counts days from 1899-12-30 and the fraction is the time of day, so 2.75 is two
// days and 18 hours later. Seconds are rounded before the date is split: 86399.6 becomes 86400 and
// carries into the next day. Values that fit no date, NaN included, give an empty text.
TEST(ItemHint, LocalDateTimeText) {
  EXPECT_EQ(FormatLocalDateTime(0), "1899-12-30 00:00:00");
  EXPECT_EQ(FormatLocalDateTime(2.75), "1900-01-01 18:00:00");
  EXPECT_EQ(FormatLocalDateTime(36526 + 0.25), "2000-01-01 06:00:00");
  EXPECT_EQ(FormatLocalDateTime(46450 + 86399.6 / 86400), "2027-03-05 00:00:00");
  EXPECT_EQ(FormatLocalDateTime(1e300), "");
  EXPECT_EQ(FormatLocalDateTime(std::nan("")), "");
}

// ---- Labels and the hint box ---------------------------------------------

class ItemLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
    zim = std::make_unique<TZimClass>();
    ZimClass = zim.get();
    FuncImageLib = new TKwImageLib();
    for (const TKwImage& im : attrib_art::FuncImages()) FuncImageLib->AddImage(&im);
    label.SetBounds(0, 0, 32, 32);
  }
  // ZimClass only borrows the object that the zim member owns, so it is cleared before that member
  // is destroyed. FuncImageLib is owned by the global pointer and has to be deleted here.
  void TearDown() override {
    ZimClass = nullptr;
    delete FuncImageLib;
    FuncImageLib = nullptr;
  }
  test_support::ScratchProgramFolder folder{"item_label"};
  std::unique_ptr<TZimClass> zim;
  TKwILabel label{nullptr};
};

TEST_F(ItemLabelTest, IconGradeOverlayAndCorner) {
  // The numbers are, in order, grade class, corner image, overlay image, shape and dye. Class 3
  // gives the purple of GetItemGradeColor, and 10 and 24 are indexes into the function images.
  TFrmAttrib::SetItemLabel(&label, 3, 10, 24, 60, 5);
  ASSERT_TRUE(label.Image);
  EXPECT_EQ(label.Image->Bits, ZimClass->GetItemImage(60)->Bits);
  EXPECT_EQ(label.GradeColor, MakeRGB555(31, 0, 31));
  ASSERT_TRUE(label.OverlayImage);
  EXPECT_EQ(label.OverlayImage->Bits, FuncImageLib->Images(24)->Bits);
  ASSERT_TRUE(label.CornerImage);
  EXPECT_EQ(label.CornerImage->Bits, FuncImageLib->Images(10)->Bits);
  EXPECT_EQ(label.DyeColor, GetItemDyeColor(5).Color);
  EXPECT_EQ(label.DyeBrightness, GetItemDyeColor(5).Brightness);
  EXPECT_TRUE(label.Visible());

  // A negative class greys the icon; a class without a colour leaves none;
  // overlay and corner 0 clear theirs.
  TFrmAttrib::SetItemLabel(&label, -1, 0, 0, 61, 0);
  EXPECT_EQ(label.GradeColor, MakeRGB555(12, 12, 12));
  EXPECT_FALSE(label.OverlayImage);
  EXPECT_FALSE(label.CornerImage);
  TFrmAttrib::SetItemLabel(&label, 7, 0, 0, 61, 0);
  EXPECT_EQ(label.GradeColor, 0);

  // A shape without an icon: no image and no grey either.
  TFrmAttrib::SetItemLabel(&label, -1, 0, 25, scene_art::kItemIconCount, 0);
  EXPECT_FALSE(label.Image);
  EXPECT_EQ(label.GradeColor, 0);
  EXPECT_TRUE(label.OverlayImage) << "the overlay does not need the icon";
}

TEST_F(ItemLabelTest, ShapeZeroEmptiesTheLabelWhateverTheOverlay) {
  // The label is filled first, and caption and hint are set afterwards, so the second call has
  // something to clear in each field. Shape 0 means an empty slot, and the class, corner and
  // overlay passed with it are ignored.
  TFrmAttrib::SetItemLabel(&label, 2, 11, 24, 467, 0);
  label.SetCaption("3");
  label.Hint = "hint";
  TFrmAttrib::SetItemLabel(&label, 2, 11, 24, 0, 0);
  EXPECT_FALSE(label.Image);
  EXPECT_FALSE(label.OverlayImage);
  EXPECT_FALSE(label.CornerImage);
  EXPECT_EQ(label.GetCaption(), "");
  EXPECT_EQ(label.Hint, "");
  EXPECT_EQ(label.GradeColor, 0);
}

TEST_F(ItemLabelTest, ArtLabelAndTheHintBox) {
  label.SetCaption("x");
  TFrmAttrib::SetMagicLabel(&label, "art hint", 7, 0);
  EXPECT_EQ(label.GetCaption(), "");
  EXPECT_EQ(label.Hint, "art hint");
  ASSERT_TRUE(label.Image);
  EXPECT_EQ(label.Image->Bits, ZimClass->GetMagicImage(7)->Bits);

  TFrmAttrib window;
  // The case creates the hint box itself, so it also deletes it and clears the pointer before the
  // window goes out of scope.
  window.HintBox = new TKwHint();
  TItemRecord sword = Named("검", 6);
  window.ShowItemHint(sword);
  EXPECT_TRUE(window.HintBox->Shown);
  EXPECT_EQ(window.HintBox->OffsetX, 12);
  EXPECT_EQ(window.HintBox->OffsetY, 12);
  ASSERT_FALSE(window.HintBox->Lines.empty());
  EXPECT_EQ(window.HintBox->Lines[0], U("검"));
  // The name shown decides: with an empty ViewName the box is hidden, even though Name still holds
  // a text. For a martial art it is Name that decides.
  sword.ViewName.Set("");
  window.ShowItemHint(sword);
  EXPECT_FALSE(window.HintBox->Shown);
  TMagicRecord art = ZeroFilled<TMagicRecord>();
  art.Name.Set(U("태극검"));
  art.Kind = 250;
  window.ShowMagicHint(art);
  EXPECT_TRUE(window.HintBox->Shown);
  EXPECT_EQ(window.HintBox->Lines[0], U("태극검"));
  art.Name.Set("");
  window.ShowMagicHint(art);
  EXPECT_FALSE(window.HintBox->Shown);
  delete window.HintBox;
  window.HintBox = nullptr;
}

}  // namespace

namespace {

// The symbols of the hint texts all exist in the code page: none is dropped
// on the way from the source text.
TEST(ItemHint, TheHintSymbolsConvert) {
  for (const char* text : {"√", "【공격】", "【방어】", "【특수】", "〓기본〓", "〓설정〓(전체 활성화 착용)", "합성재료：",
                           "잠재력 남은횟수", "특수소품(임무지도에서 사라집니다)", "타격시 절대피해(100%)", "억", "만",
                           "기류봉천(무공제어) 저항", "머리피/팔피/다리피", "극 수련시 추가효과: "}) {
    // Starts as false, so the check passes only if the conversion reports success itself.
    bool lossless = false;
    const std::string bytes = platform::FromUtf8(text, platform::CodePage::CP949, &lossless);
    EXPECT_TRUE(lossless) << text;
    EXPECT_EQ(platform::ToUtf8(bytes), text);
  }
}

}  // namespace
