// The texts of one martial art: the hover hint by kind, state and training,
// the detail window's three blocks, the recovery percentages and the extra
// effects with their defaults.
#include "character/magic_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"

namespace {

// Expected texts are written in UTF-8 and converted by CpText, so they can be compared byte for
// byte with results in the client's code page.
std::string U(const char* utf8) { return platform::CpText(utf8); }

// Starts from a zero-filled record, so fields a test does not set count as absent. Level is in
// hundredths: the default 5000 prints as 50.00.
TMagicRecord Art(const char* utf8Name, int32_t kind, int32_t level = 5000) {
  TMagicRecord r = ZeroFilled<TMagicRecord>();
  r.Name.Set(U(utf8Name));
  r.Kind = kind;
  r.Level = level;
  return r;
}

bool Has(const std::string& text, const char* utf8) { return text.find(U(utf8)) != std::string::npos; }

// Pins the order of the blocks and their line breaks in one string. The 540 books fit one book per
// 1085138 points, rounded up: 585138000 points are missing to 1085138000, where the kind 50 rows
// further down lose their last book, and that is 539.2 books.
TEST(MagicHint, AnArtWithEveryLine) {
  TMagicRecord r = Art("태극검", 1, 4321);
  r.TrainingValue = 500000000;
  r.Description.Set(U("검"));
  r.EffValues.DamageBody = 10;
  r.EffValues.DamageHead = 5;
  r.EffValues.DamageArm = 4;
  r.EffValues.DamageLeg = 3;
  r.EffValues.ArmorBody = 2;
  r.EffValues.Recovery = 1;
  r.EffValues.Avoid = 2;
  r.EffValues.Accuracy = 3;
  r.EffValues.KeepPosture = 4;
  r.ExtraValuesA[0] = 120;
  r.ExtraValuesA[2] = 5;
  r.ExtraValueB = 350;
  // ExtraShort selects the effect. ExtraValuesC stays zero, so the 5% in the last line is a
  // default and not the 5 in ExtraValuesA[2].
  r.ExtraShort = 2;
  EXPECT_EQ(GetMagicHintText(r),
            U("태극검<$001DF833>(수련중): 43.21 (극까지 무공서적 540권)"
              "\r\n500000000(수련치) \r\n1085138172(극수치)\r\n"
              "\r\n무공설명:검\r\n\r\n"
              "자세보정:1 회피:2\r\n정확도:3 자세유지:4\r\n"
              "파괴력: 10 / 5 / 4 / 3 \r\n"
              "방어력: 2 / 0 / 0 / 0 \r\n"
              "\r\n소모: \r\n원기 / 내공 / 외공 / 무공 / 활력\r\n 120 / 0 / 5 / 0 / 0 \r\n"
              "\r\n극 수련시 원기점수 : 3.50"
              "\r\n극 수련시 추가효과: 흡수 (실피해의 5% 활력회복)"));
}

// At level 0 the recovery divisor is 20: 300 * 100 / 20 = 1500 prints as 15.00%, with the minus
// sign of -300 dropped, and 40 gives 2.00%. The head, arm and leg row repeats the second to fourth
// values.
TEST(MagicHint, ARecoveryArtAwakened) {
  TMagicRecord r = Art("회복술", 8, 0);
  r.Bonus[5] = 2;
  r.ExtraValuesA[0] = 100;
  const int32_t recovery[5] = {-300, 40, 60, 0, 20};
  for (int i = 0; i < 5; ++i) r.ExtraValuesB[5 + i] = recovery[i];
  EXPECT_EQ(GetMagicHintText(r),
            U("회복술<$001DF833>(각성): 0.00 (극까지 무공서적 1000권)"
              "\r\n<$00F7A61E>Tavrune 사용시 최종공격속도 : -11 "
              "\r\n0(수련치) \r\n1085138172(극수치)\r\n"
              "\r\n회복:\r\n원기/내공/외공/무공/활력\r\n15.00%/2.00%/3.00%/0%/1.00%\r\n"
              "머리피/팔피/다리피\r\n2.00%/3.00%/0%\r\n"
              "\r\n극 수련시 원기점수 : 0.00"
              "\r\n극 수련시 추가효과: 정확 (정확 +15, 몸통공격 +30)"));
  // Without any use cost the recovery block is not in the hint, but the
  // detail window's description keeps its own.
  r.ExtraValuesA[0] = 0;
  EXPECT_FALSE(Has(GetMagicHintText(r), "회복:"));
  EXPECT_EQ(GetMagicDescription(r), U("수련레벨: 0.00\r\n\r\n회복\r\n15.00%/2.00%/3.00%/0%/1.00%\r\n2.00%/3.00%/0%"));
}

TEST(MagicHint, KindsWithoutTrainingLines) {
  TMagicRecord r = Art("권법", 250);
  r.TrainingValue = 7;
  r.EffValues.AttackSpeed = 3;
  r.ExtraValueB = 250;
  EXPECT_EQ(GetMagicHintText(r), U("권법\r\n공격속도: 3\r\n\r\n극 수련시 원기점수 : 2.50"))
      << "the bare name, the stat line on a line of its own";
  r.EffValues.AttackSpeed = 0;
  EXPECT_EQ(GetMagicHintText(r), U("권법\r\n극 수련시 원기점수 : 2.50"));
  // Kind 214 words the point line differently and puts its reach directly above it. The two lines
  // are searched for together, so anything slipped between them fails.
  r.Kind = 214;
  r.Reach = 7;
  r.ExtraValuesA[1] = 3;
  const std::string palm = GetMagicHintText(r);
  EXPECT_TRUE(Has(palm, "\r\n장풍사거리 : 7\r\n초식 습득시 원기점수 : 2.50")) << palm;
  EXPECT_EQ(GetMagicDescription(r), U("\r\n장풍사거리 : 7"));
}

TEST(MagicHint, StatusWordAndBooks) {
  struct Case {
    int32_t kind, level, state, training;
    uint8_t noExtra;
    const char* name;
    const char* head;  // the hint up to its first line break
  };
  // Level 9999 is mastered, while 10000 matches no status and leaves the parentheses empty. The
  // training pairs sit on either side of the point where the last book goes: 1085138000 for kind
  // 50, 1085138100 for kind 150. State 1, the noExtra byte and the names 무명검 and 낭인도 also suppress
  // the count. Kinds 300 to 302 show a grade whatever the state; 303 has the ordinary word again
  // but still counts from 100 books, not 1000.
  const Case cases[] = {
      {50, 9999, 0, 0, 0, "검", "검<$001DF833>(극): 99.99"},
      {50, 10000, 0, 0, 0, "검", "검<$001DF833>(): 100.00"},
      {50, 5000, 0, 1085137999, 0, "검", "검<$001DF833>(수련중): 50.00 (극까지 무공서적 1권)"},
      {50, 5000, 0, 1085138000, 0, "검", "검<$001DF833>(수련중): 50.00"},
      {150, 5000, 0, 1085138099, 0, "검", "검<$001DF833>(수련중): 50.00 (극까지 무공서적 1권)"},
      {150, 5000, 0, 1085138100, 0, "검", "검<$001DF833>(수련중): 50.00"},
      {50, 5000, 1, 0, 0, "검", "검<$001DF833>(허식): 50.00"},
      {50, 5000, 2, 0, 0, "검", "검<$001DF833>(각성): 50.00 (극까지 무공서적 1000권)"},
      {50, 5000, 0, 0, 1, "검", "검<$001DF833>(수련중): 50.00"},
      {50, 5000, 0, 0, 0, "무명검", "무명검<$001DF833>(수련중): 50.00"},
      {50, 5000, 0, 0, 0, "낭인도", "낭인도<$001DF833>(수련중): 50.00"},
      {300, 5000, 0, 0, 0, "검", "검<$001DF833>(1급): 50.00 (극까지 무공서적 100권)"},
      {301, 5000, 1, 0, 0, "검", "검<$001DF833>(2급): 50.00"},
      {302, 9999, 2, 0, 0, "검", "검<$001DF833>(3급): 99.99"},
      {303, 5000, 3, 0, 0, "검", "검<$001DF833>(수련중): 50.00 (극까지 무공서적 100권)"},
  };
  for (const Case& c : cases) {
    TMagicRecord r = Art(c.name, c.kind, c.level);
    r.Bonus[5] = c.state;
    r.TrainingValue = c.training;
    r.TrailingByte = c.noExtra;
    const std::string hint = GetMagicHintText(r);
    EXPECT_EQ(hint.substr(0, hint.find("\r\n")), U(c.head)) << c.kind << " " << c.level << " " << c.state;
  }
}

TEST(MagicHint, FinalSpeedLineAndNamedArts) {
  TMagicRecord r = Art("검", 5);
  // A non-zero state brings the speed line in. Its number then depends on the other fields: -11
  // for kind 5, -10 once TrailingByte is set, -5 for kind 10.
  r.Bonus[5] = 1;
  EXPECT_TRUE(Has(GetMagicHintText(r), "\r\n<$00F7A61E>Tavrune 사용시 최종공격속도 : -11 \r\n"));
  r.TrailingByte = 1;
  EXPECT_TRUE(Has(GetMagicHintText(r), "최종공격속도 : -10 \r\n"));
  r.Kind = 10;
  EXPECT_TRUE(Has(GetMagicHintText(r), "최종공격속도 : -5 \r\n"));
  r.Bonus[5] = 0;
  EXPECT_FALSE(Has(GetMagicHintText(r), "최종공격속도"));

  TMagicRecord tav = Art(kTavruneArtName, 2);
  // Art has already passed the constant through U; setting it again unconverted makes the record
  // hold exactly the constant's bytes.
  tav.Name.Set(kTavruneArtName);
  // 250 is used twice: 250 / 100, truncated, is the 2%, and the whole value is the flat part. For
  // 선풍 it gives the percentage alone, taken from the maximum.
  tav.ExtraValuesA[0] = 250;
  EXPECT_TRUE(Has(GetMagicHintText(tav), "\r\n소모: \r\n현재원기의 2% +250\r\n"));
  TMagicRecord wind = Art("선풍", 2);
  wind.ExtraValuesA[0] = 250;
  EXPECT_TRUE(Has(GetMagicHintText(wind), "\r\n소모: \r\n최대원기의 2% \r\n"));
  TMagicRecord timed = Art("호신", 9);
  for (int i = 0; i < 5; ++i) timed.ExtraValuesB[i] = i + 1;
  EXPECT_TRUE(Has(GetMagicHintText(timed), "\r\n5초당소모: \r\n원기 / 내공 / 외공 / 무공 / 활력\r\n 1 / 2 / 3 / 4 / 5 \r\n"));
}

// The recovery divisor falls from 20 at level 0 to 8 at 9999 and is held at 1 beyond that, so 100
// * 100 / 1 prints as 100.00% at level 30000.
TEST(MagicTexts, RecoveryPercentagesAtTheLevelEnds) {
  TMagicRecord r = Art("회복", 108, 9999);
  r.ExtraValuesB[5] = 100;  // divisor 8
  EXPECT_EQ(GetMagicDescription(r), U("수련레벨: 99.99\r\n\r\n회복\r\n12.50%/0%/0%/0%/0%\r\n0%/0%/0%"));
  r.Level = 30000;  // the divisor would be below 1
  EXPECT_EQ(GetMagicDescription(r), U("수련레벨: 300.00\r\n\r\n회복\r\n100.00%/0%/0%/0%/0%\r\n0%/0%/0%"));
  EXPECT_EQ(FormatPercent(1500), "15.00%");
  EXPECT_EQ(FormatPercent(0), "0%");
  // Zero and negative values print as the plain integer instead of being split into hundredths.
  EXPECT_EQ(FormatPercent(-7), "-7%");
}

// Kind 1 lists the attack rows and kind 309 the defence rows, each followed by the description. An
// empty description drops its own block but keeps the rows.
TEST(MagicTexts, PartAndStatDescriptions) {
  TMagicRecord r = Art("혈천마공", 1, 4321);
  r.Description.Set(U("검"));
  EXPECT_EQ(GetMagicPartDescription(r),
            U(" 수련레벨: 43.21\r\n무공설명:검\r\n\r\n"
              "        몸통공격력 검\r\n        머리공격력 검\r\n         팔공격력 검\r\n"
              "        다리공격력 검\r\n        원기공격력 검\r\n\r\n"));
  r.Kind = 309;
  r.Description.Set("");
  EXPECT_EQ(GetMagicPartDescription(r),
            U(" 수련레벨: 43.21\r\n        몸통방어력 \r\n        머리방어력 \r\n         팔방어력 \r\n"
              "        다리방어력 \r\n        원기방어력 \r\n\r\n"));

  r.Kind = 1;
  r.Bonus[5] = 1;
  r.EffValues.AttackSpeed = 2;
  r.EffValues.Recovery = 1;
  // The ten damage and armour values run from 1 to 10, so two swapped fields would show. Value5
  // and Value10 fill a fifth column that the hover hint does not print.
  r.EffValues.DamageBody = 1;
  r.EffValues.DamageHead = 2;
  r.EffValues.DamageArm = 3;
  r.EffValues.DamageLeg = 4;
  r.EffValues.Value5 = 5;
  r.EffValues.ArmorBody = 6;
  r.EffValues.ArmorHead = 7;
  r.EffValues.ArmorArm = 8;
  r.EffValues.ArmorLeg = 9;
  r.EffValues.Value10 = 10;
  EXPECT_EQ(GetMagicStatDescription(r),
            U(" 공격속도: 2 자세보정:1 회피:0\r\n 정확도:0 자세유지:0\r\n 파괴력: 1/2/3/4/5 \r\n"
              " 방어력: 6/7/8/9/10 \r\n 기류봉천(무공제어) 저항: 24%"));
}

TEST(MagicTexts, ResistanceLinesByNameAndState) {
  struct Case {
    const char* name;
    int32_t state;
    const char* line;
  };
  // State 1 adds 4 and state 2 adds 10 to the base of the name, as in 30, 34 and 40. State 3 gives
  // no line.
  const Case cases[] = {
      {"혈천마공", 0, "20%"}, {"혈천마공", 2, "30%"}, {"자하신공", 0, "30%"}, {"자하신공", 1, "34%"},
      {"자하신공", 2, "40%"}, {"북명신공", 0, "34%"}, {"북명신공", 1, "38%"}, {"북명신공", 2, "44%"},
      {"일월신공", 0, "50%"}, {"일월신공", 1, "54%"}, {"일월신공", 2, "60%"}, {"일월신공", 3, nullptr},
      {"검법", 0, nullptr},
  };
  for (const Case& c : cases) {
    TMagicRecord r = Art(c.name, 1);
    r.Bonus[5] = c.state;
    // The resistance line depends on the armour line, so one armour value is needed to see it; the
    // bare record after the loop shows the opposite.
    r.EffValues.ArmorHead = 1;
    const std::string want = U(" 방어력: 0/1/0/0/0 ") +
                             (c.line ? U("\r\n 기류봉천(무공제어) 저항: ") + c.line : std::string());
    EXPECT_EQ(GetMagicStatDescription(r), want) << c.name << " " << c.state;
  }
  TMagicRecord bare = Art("일월신공", 1);
  EXPECT_EQ(GetMagicStatDescription(bare), "") << "no armour, no resistance line";
}

TEST(MagicTexts, ExtraEffectsAndTheirDefaults) {
  struct Case {
    int32_t kind;
    uint16_t number;
    int32_t duration, main, second;
    uint8_t noExtra;
    const char* text;
  };
  // Kind 50 has no effects, number 0 still yields one and 8 yields none. A zero main value becomes
  // the default. A negative one does too for 흡수 and 불태우기, but 회피 and 정확 print it after their plus
  // sign, as +-5. The duration is in milliseconds and truncated: 4500 gives 4 seconds, while 0 and
  // -1 give the default.
  const Case cases[] = {
      {2, 0, 0, 0, 0, 0, "추가효과: 연격 (첫 2타 공격딜레이 감소, 재사용 2초)"},
      {2, 8, 0, 0, 0, 0, ""},
      {2, 1, 0, 0, 0, 1, ""},
      {50, 1, 0, 0, 0, 0, ""},
      {101, 2, 0, -3, 0, 0, "추가효과: 흡수 (실피해의 5% 활력회복)"},
      {302, 3, 0, 0, 0, 0, "추가효과: 파열 (3연속 적중 시 방어 20% 감소, 10초)"},
      {3, 3, 4500, 7, 0, 0, "추가효과: 파열 (3연속 적중 시 방어 7% 감소, 4초)"},
      {4, 4, -1, -1, 0, 0, "추가효과: 불태우기 (3연속 적중 시 회복 50% 감소, 5초)"},
      {0, 5, 0, 0, 0, 0, "추가효과: 회피 (회피 +20, 몸통방어 +50)"},
      {0, 5, 0, -5, -6, 0, "추가효과: 회피 (회피 +-5, 몸통방어 +-6)"},
      {104, 6, 0, 0, 0, 0, "추가효과: 파쇄 (유저를 상대로 대상 변경 후 첫타 방어무시, 재사용 10초)"},
      {1, 7, 0, 0, 0, 0, "추가효과: 치명 (5번째 공격 치명 200%)"},
      {8, 1, 0, -1, -2, 0, "추가효과: 정확 (정확 +-1, 몸통공격 +-2)"},
      {9, 2, 0, 0, 0, 0, "추가효과: 내구 (받는 피해 5% 감소)"},
      {108, 3, 0, 0, 0, 0, "추가효과: 반사 (첫 피격 시 상대 공격력 30% 반사)"},
      {109, 4, 0, 12, 0, 0, "추가효과: 반격 (피격 시 내 방어력의 12% 고정피해)"},
      {8, 5, 0, 0, 0, 0, "추가효과: 구급 (기절직전 최대활력 10% 회복)"},
      {8, 6, 0, 0, 0, 0, "추가효과: 회복 (초당 최대활력 2% 회복)"},
      {8, 7, 0, 0, 0, 0, "추가효과: 신체 (머리/팔/다리/활력 방어 +50)"},
      {8, 8, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    TMagicRecord r = Art("검", c.kind);
    r.ExtraShort = c.number;
    r.ExtraValuesC[0] = c.duration;
    r.ExtraValuesC[1] = c.main;
    r.ExtraValuesC[2] = c.second;
    r.TrailingByte = c.noExtra;
    EXPECT_EQ(GetMagicExtraEffectText(r), U(c.text)) << c.kind << " #" << c.number;
  }
}

}  // namespace
