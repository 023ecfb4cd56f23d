/*
 * Builds the display texts for a martial-art record: descriptions, a stat block, the extra-effect
 * line and the full hint. Each public text function takes its own copy of the record and appends
 * small blocks from the helpers, which return an empty string when their values are all zero. Line
 * breaks are part of the contract between blocks: some end with one, others start with one, so
 * moving a block can join or split lines. The stats come from EffValues, which must already be
 * worked out, as nothing here computes them.
 */
#include "character/magic_texts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "engine/hundredths.h"
#include "character/item_presentation.h"
#include "platform/ascii_text.h"
#include "platform/codepage.h"

namespace {

using platform::CpText;

constexpr const char* kCrLf = "\r\n";
// Levels are shown as hundredths; this is the level at which an art counts as fully trained.
constexpr int32_t kFullLevel = 9999;

std::string Dec(int64_t v) { return std::to_string(v); }

// One of our own texts with its "%d" fields filled in order and "%%" as "%".
std::string Fill(const char* utf8, std::initializer_list<int64_t> numbers) {
  // Filling "%d%%" with 5 gives "5%". A field without a number left becomes empty, surplus numbers
  // are dropped, and a lone "%" is copied as it is.
  const std::string& text = CpText(utf8);
  std::string out;
  auto next = numbers.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd') {
      out += next != numbers.end() ? Dec(*next++) : "";
      ++i;
    } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Joined(std::initializer_list<int32_t> values, const char* sep) {
  std::string out;
  for (int32_t v : values) {
    // An empty result marks the first value. That works because Dec never returns an empty string.
    if (!out.empty()) out += sep;
    out += Dec(v);
  }
  return out;
}

// Keeps a reference, so the record must outlive the view. The callers here view their own by-value
// parameter, which lasts for the whole call.
struct View {
  explicit View(const TMagicRecord& r) : r(r) {}
  const TMagicRecord& r;
  std::string name() const { return r.Name.Get(); }
  std::string desc() const { return r.Description.Get(); }
  int32_t kind() const { return r.Kind; }
  // The same Bonus[5] that makes CalcMagicStats compute at level 9999 when it is 1. The hint turns
  // it into a status word or a grade.
  int32_t state() const { return r.Bonus[5]; }
  bool recoveryArt() const { return r.Kind == 8 || r.Kind == 108; }
  const TItemLifeValues& eff() const { return r.EffValues; }
};

// Any nonzero part counts, negative ones too. Value5 is not tested, and neither is Value10 in
// AnyArmour, so neither can bring up a line by itself.
bool AnyDamage(const TItemLifeValues& e) { return e.DamageBody || e.DamageHead || e.DamageArm || e.DamageLeg; }
bool AnyArmour(const TItemLifeValues& e) { return e.ArmorBody || e.ArmorHead || e.ArmorArm || e.ArmorLeg; }
bool AnyPosture(const TItemLifeValues& e) { return e.Recovery || e.Avoid || e.Accuracy || e.KeepPosture; }

std::string SpeedLine(const TItemLifeValues& e) {
  return e.AttackSpeed ? CpText("공격속도: ") + Dec(e.AttackSpeed) + kCrLf : "";
}

// The caller passes the accuracy label because GetMagicStatDescription indents it by a space and
// the other texts do not.
std::string PostureLines(const TItemLifeValues& e, const char* accuracyHead) {
  if (!AnyPosture(e)) return "";
  return CpText("자세보정:") + Dec(e.Recovery) + CpText(" 회피:") + Dec(e.Avoid) + kCrLf + CpText(accuracyHead) +
         Dec(e.Accuracy) + CpText(" 자세유지:") + Dec(e.KeepPosture) + kCrLf;
}

std::string DamageLine(const TItemLifeValues& e) {
  if (!AnyDamage(e)) return "";
  return CpText("파괴력: ") + Joined({e.DamageBody, e.DamageHead, e.DamageArm, e.DamageLeg}, " / ") + " " + kCrLf;
}

// What follows supplies the break: RecoveryBlock and RangeLine begin with one, and the hint adds
// its own.
std::string ArmourLine(const TItemLifeValues& e) {
  if (!AnyArmour(e)) return "";
  return CpText("방어력: ") + Joined({e.ArmorBody, e.ArmorHead, e.ArmorArm, e.ArmorLeg}, " / ") + " ";
}

// The four shared stat lines; the armour line ends without a break.
std::string StatLines(const TItemLifeValues& e) {
  return SpeedLine(e) + PostureLines(e, "정확도:") + DamageLine(e) + ArmourLine(e);
}

// The recovery values as percentages of what the art's level gives back.
// The divisor runs from 20 at level 0 to 8 at level 9999; levels far above
// that would take it to 0 and below, so it stays at 1 or more there.
struct RecoveryRows {
  std::string five, three;
};

RecoveryRows Recovery(const TMagicRecord& r) {
  // At level 6000 this is 6000 * 14 / 12000 + 6 = 13. The subtraction is done in 64 bits so that
  // an extreme level cannot overflow.
  const int64_t d = std::max<int64_t>((12000 - int64_t(r.Level)) * 14 / 12000 + 6, 1);
  int32_t p[5];
  for (int i = 0; i < 5; ++i) {
    // Entries 5 to 9 of the array hold the recovery values. A value of 400 at level 9999 gives 400
    // * 100 / 8 = 5000, which FormatPercent reads as hundredths of a percent. The sign is dropped,
    // and the result is capped to fit 32 bits.
    const int64_t v = std::llabs(int64_t(r.ExtraValuesB[5 + i]) * 100 / d);
    p[i] = int32_t(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
  }
  RecoveryRows rows;
  for (int i = 0; i < 5; ++i) {
    if (i > 0) rows.five += "/";
    rows.five += FormatPercent(p[i]);
  }
  // The second row repeats the three middle values of the first, under the head, arm and leg
  // heading in the hint.
  for (int i = 1; i < 4; ++i) {
    if (i > 1) rows.three += "/";
    rows.three += FormatPercent(p[i]);
  }
  return rows;
}

std::string RecoveryBlock(const TMagicRecord& r) {
  const RecoveryRows rows = Recovery(r);
  return kCrLf + CpText("회복") + kCrLf + rows.five + kCrLf + rows.three;
}

std::string RangeLine(const TMagicRecord& r) { return kCrLf + CpText("장풍사거리 : ") + Dec(r.Reach); }

std::string DescriptionBlock(const std::string& desc) {
  return desc.empty() ? "" : CpText("무공설명:") + desc + kCrLf + kCrLf;
}

// A text shorter than the head compares as different, so no length check is needed.
bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// The first place of needle in text, ASCII letters compared without case.
size_t FindIgnoringCase(const std::string& text, const std::string& needle) {
  if (needle.empty() || needle.size() > text.size()) return std::string::npos;
  for (size_t i = 0; i + needle.size() <= text.size(); ++i)
    if (platform::AsciiSameIgnoringCase(std::string_view(text).substr(i, needle.size()), needle)) return i;
  return std::string::npos;
}

// The first column is the art's name, and the next three are the lines for states 0, 1 and 2.
// GetMagicStatDescription picks column 1 + state and so must keep the state within that range.
const char* const kResistance[][4] = {
    {"혈천마공", " 기류봉천(무공제어) 저항: 20%", " 기류봉천(무공제어) 저항: 24%", " 기류봉천(무공제어) 저항: 30%"},
    {"자하신공", " 기류봉천(무공제어) 저항: 30%", " 기류봉천(무공제어) 저항: 34%", " 기류봉천(무공제어) 저항: 40%"},
    {"북명신공", " 기류봉천(무공제어) 저항: 34%", " 기류봉천(무공제어) 저항: 38%", " 기류봉천(무공제어) 저항: 44%"},
    {"일월신공", " 기류봉천(무공제어) 저항: 50%", " 기류봉천(무공제어) 저항: 54%", " 기류봉천(무공제어) 저항: 60%"},
};

// Each group covers the same arts in several kind ranges a hundred apart. Together the two groups
// decide which list of extra effects an index refers to.
bool InAttackGroup(int32_t k) { return (k >= 0 && k <= 4) || (k >= 100 && k <= 104) || (k >= 300 && k <= 304); }
bool InDefenceGroup(int32_t k) { return k == 8 || k == 9 || k == 108 || k == 109; }

}  // namespace

std::string FormatPercent(int32_t value) {
  // Zero and negative values skip the hundredths format, so 0 reads "0%".
  return value > 0 ? FormatHundredths(value) + "%" : Dec(value) + "%";
}

// How many training books an art still needs; 0 when it is full or its kind takes none, which is
// the case for kinds 200 to 299.
int64_t MagicBooksToFull(const TMagicRecord& r) {
  int64_t perBook = 0;
  if (r.Kind < 100) perBook = 1085138;
  else if (r.Kind < 200 || r.Kind >= 300) perBook = 10851381;
  if (perBook == 0 || r.Level >= kFullLevel) return 0;
  // The target is cut down to a whole number of books, so a remainder smaller than one book does
  // not ask for another.
  const int64_t full = kFullTrainingValue / perBook * perBook;
  const int64_t training = r.TrainingValue;
  if (training >= full) return 0;
  // Rounds up: one point short of the target needs one book, and one point more than a full book
  // short needs two.
  return (full - training + perBook - 1) / perBook;
}

std::string GetMagicExtraEffectText(TMagicRecord record) {
  // A TrailingByte of 1 suppresses the effect altogether. The hint also leaves out the book count
  // for such a record.
  if (record.TrailingByte == 1) return "";
  // ExtraShort counts from 1, but 0 is taken as the first effect too: 0 and 1 give index 0, and 2
  // gives index 1.
  const int32_t index = record.ExtraShort == 0 ? 0 : int32_t(record.ExtraShort) - 1;
  const int32_t duration = record.ExtraValuesC[0], main = record.ExtraValuesC[1], second = record.ExtraValuesC[2];
  // Percentages and durations fall back to their default at zero or below, while the flat bonuses
  // use orIfZero and keep a negative value. Kind 0 with ExtraShort 3, main 0 and duration 7500
  // therefore reads as 20 percent for 7 seconds, the part below a second being cut off.
  auto orIfNotPositive = [](int32_t v, int32_t d) { return v <= 0 ? d : v; };
  auto orIfZero = [](int32_t v, int32_t d) { return v == 0 ? d : v; };
  auto seconds = [](int32_t ms) { return int64_t(ms) / 1000; };
  if (InAttackGroup(record.Kind)) {
    switch (index) {
      case 0: return CpText("추가효과: 연격 (첫 2타 공격딜레이 감소, 재사용 2초)");
      case 1: return Fill("추가효과: 흡수 (실피해의 %d%% 활력회복)", {orIfNotPositive(main, 5)});
      case 2:
        return Fill("추가효과: 파열 (3연속 적중 시 방어 %d%% 감소, %d초)",
                    {orIfNotPositive(main, 20), seconds(orIfNotPositive(duration, 10000))});
      case 3:
        return Fill("추가효과: 불태우기 (3연속 적중 시 회복 %d%% 감소, %d초)",
                    {orIfNotPositive(main, 50), seconds(orIfNotPositive(duration, 5000))});
      case 4: return Fill("추가효과: 회피 (회피 +%d, 몸통방어 +%d)", {orIfZero(main, 20), orIfZero(second, 50)});
      case 5: return CpText("추가효과: 파쇄 (유저를 상대로 대상 변경 후 첫타 방어무시, 재사용 10초)");
      case 6: return Fill("추가효과: 치명 (5번째 공격 치명 %d%%)", {orIfNotPositive(main, 200)});
      default: return "";
    }
  }
  if (InDefenceGroup(record.Kind)) {
    switch (index) {
      case 0: return Fill("추가효과: 정확 (정확 +%d, 몸통공격 +%d)", {orIfZero(main, 15), orIfZero(second, 30)});
      case 1: return Fill("추가효과: 내구 (받는 피해 %d%% 감소)", {orIfNotPositive(main, 5)});
      case 2: return Fill("추가효과: 반사 (첫 피격 시 상대 공격력 %d%% 반사)", {orIfNotPositive(main, 30)});
      case 3: return Fill("추가효과: 반격 (피격 시 내 방어력의 %d%% 고정피해)", {orIfNotPositive(main, 10)});
      case 4: return CpText("추가효과: 구급 (기절직전 최대활력 10% 회복)");
      case 5: return Fill("추가효과: 회복 (초당 최대활력 %d%% 회복)", {orIfNotPositive(main, 2)});
      case 6: return Fill("추가효과: 신체 (머리/팔/다리/활력 방어 +%d)", {orIfNotPositive(main, 50)});
      default: return "";
    }
  }
  return "";
}

std::string GetMagicDescription(TMagicRecord record) {
  const View a(record);
  std::string out;
  // Kinds from 200 up get no training level line here.
  if (a.kind() < 200) out += CpText("수련레벨: ") + FormatHundredths(record.Level) + kCrLf;
  out += DescriptionBlock(a.desc());
  out += StatLines(a.eff());
  if (a.recoveryArt()) out += RecoveryBlock(record);
  if (a.kind() == 214) out += RangeLine(record);
  return out;
}

std::string GetMagicPartDescription(TMagicRecord record) {
  const View a(record);
  std::string out = CpText(" 수련레벨: ") + FormatHundredths(record.Level) + kCrLf;
  const std::string desc = a.desc();
  out += DescriptionBlock(desc);
  static const char* const kAttack[] = {"        몸통공격력 ", "        머리공격력 ", "         팔공격력 ",
                                        "        다리공격력 ", "        원기공격력 "};
  static const char* const kArmour[] = {"        몸통방어력 ", "        머리방어력 ", "         팔방어력 ",
                                        "        다리방어력 ", "        원기방어력 "};
  const char* const* labels = a.kind() < 309 ? kAttack : kArmour;
  for (int i = 0; i < 5; ++i) out += CpText(labels[i]) + desc + kCrLf;
  out += kCrLf;
  return out;
}

// Unlike StatLines, the damage and armour rows here carry five values, with Value5 and Value10 at
// the end.
std::string GetMagicStatDescription(TMagicRecord record) {
  const View a(record);
  const TItemLifeValues& e = a.eff();
  std::string out;
  if (e.AttackSpeed) out += CpText(" 공격속도: ") + Dec(e.AttackSpeed) + " ";
  out += PostureLines(e, " 정확도:");
  if (AnyDamage(e))
    out += CpText(" 파괴력: ") + Joined({e.DamageBody, e.DamageHead, e.DamageArm, e.DamageLeg, e.Value5}, "/") +
           " " + kCrLf;
  if (AnyArmour(e)) {
    out += CpText(" 방어력: ") + Joined({e.ArmorBody, e.ArmorHead, e.ArmorArm, e.ArmorLeg, e.Value10}, "/") + " ";
    const std::string name = a.name();
    const int32_t state = a.state();
    // The table's names go through CpText before the comparison so that both sides are in the same
    // encoding. The resistance line appears only along with an armour row.
    for (const auto& row : kResistance)
      if (name == CpText(row[0]) && state >= 0 && state <= 2) out += kCrLf + CpText(row[1 + state]);
  }
  if (a.recoveryArt()) out += RecoveryBlock(record);
  if (a.kind() == 214) out += RangeLine(record);
  return out;
}

std::string GetMagicHintText(TMagicRecord record) {
  const View a(record);
  const int32_t kind = a.kind(), state = a.state(), level = record.Level;
  const std::string name = a.name();
  // Kinds 200 to 299 have no training, so status, level, book count and training value are all
  // left out for them.
  const bool levelled = kind < 200 || kind >= 300;
  std::string out = name;

  const int64_t books = MagicBooksToFull(record);
  std::string status = level < kFullLevel ? CpText("수련중") : level == kFullLevel ? CpText("극") : "";
  // Later tests override earlier ones. Kind 3 at level 5000 with state 1 shows the state word in
  // place of the training word, and kind 301 with the same values shows grade 2, since grades are
  // state + 1.
  if (state == 1) status = CpText("허식");
  else if (state == 2) status = CpText("각성");
  if (kind >= 300 && state >= 0 && state <= 2) status = Dec(state + 1) + CpText("급");
  if (levelled) out += std::string(kHintGreen) + "(" + status + ")";

  if (levelled) {
    out += ": " + FormatHundredths(level);
    // The book count is also withheld in state 1 and for names that begin with one of these two
    // words.
    if (state != 1 && books > 0 && record.TrailingByte == 0 && !StartsWith(name, CpText("무명")) &&
        !StartsWith(name, CpText("낭인")))
      out += CpText(" (극까지 무공서적 ") + Dec(books) + CpText("권)");
  }
  if (state > 0 && kind < 200) {
    // The figure is a fixed text chosen by kind and TrailingByte, not worked out from the record's
    // AttackSpeed. Kind 3 shows -10 with a TrailingByte of 1 and -11 otherwise.
    const char* speed = kind >= 10 ? "-5 " : record.TrailingByte == 1 ? "-10 " : "-11 ";
    out += kCrLf + std::string(kHintSky) + kTavruneArtName + CpText(" 사용시 최종공격속도 : ") + speed;
  }
  if (levelled)
    out += kCrLf + Dec(record.TrainingValue) + CpText("(수련치) ") + kCrLf + Dec(kFullTrainingValue) +
           CpText("(극수치)") + kCrLf;
  const std::string desc = a.desc();
  if (!desc.empty()) out += kCrLf + DescriptionBlock(desc);

  const TItemLifeValues& e = a.eff();
  // Put together apart from the hint, so that the test below can tell whether there are any stats
  // before it adds a break.
  std::string stats = SpeedLine(e) + PostureLines(e, "정확도:") + DamageLine(e);
  if (AnyArmour(e)) stats += ArmourLine(e) + kCrLf;
  // An art of kinds 200 .. 299 has no training lines after its name: its
  // first stat line starts a line of its own instead of running on from
  // the name.
  if (!levelled && desc.empty() && !stats.empty()) out += kCrLf;
  out += stats;

  const std::string columns = CpText("원기 / 내공 / 외공 / 무공 / 활력");
  // Copies: the packed record's arrays are not aligned for pointers.
  int32_t timed[5], use[5];
  std::memcpy(timed, record.ExtraValuesB, sizeof timed);
  std::memcpy(use, record.ExtraValuesA, sizeof use);
  // These kinds show a running cost per five seconds, taken from the first five entries of
  // ExtraValuesB; Recovery reads the five after them.
  if (kind == 9 || kind == 109 || kind == 215)
    out += kCrLf + CpText("5초당소모: ") + kCrLf + columns + kCrLf + " " +
           Joined({timed[0], timed[1], timed[2], timed[3], timed[4]}, " / ") + " " + kCrLf;

  // With all five use costs at zero the whole block is skipped, the recovery rows and the range
  // line included.
  if (use[0] || use[1] || use[2] || use[3] || use[4]) {
    // A recovery art shows its recovery rows further down in place of the plain cost line.
    if (!a.recoveryArt())
      out += kCrLf + CpText("소모: ") + kCrLf + columns + kCrLf + " " +
             Joined({use[0], use[1], use[2], use[3], use[4]}, " / ") + " " + kCrLf;
    if (name == kTavruneArtName)
      out += kCrLf + CpText("소모: ") + kCrLf + CpText("현재원기의 ") + Dec(use[0] / 100) + "% +" + Dec(use[0]) + kCrLf;
    if (name == CpText("선풍"))
      out += kCrLf + CpText("소모: ") + kCrLf + CpText("최대원기의 ") + Dec(use[0] / 100) + "% " + kCrLf;
    if (a.recoveryArt()) {
      const RecoveryRows rows = Recovery(record);
      out += kCrLf + CpText("회복:") + kCrLf + CpText("원기/내공/외공/무공/활력") + kCrLf + rows.five + kCrLf +
             CpText("머리피/팔피/다리피") + kCrLf + rows.three + kCrLf;
    }
    if (kind == 214) out += RangeLine(record);
  }

  const bool comboArt = kind == 201 || kind == 213 || kind == 214;
  out += kCrLf + CpText(comboArt ? "초식 습득시 원기점수 : " : "극 수련시 원기점수 : ") + FormatHundredths(record.ExtraValueB);

  std::string extra = GetMagicExtraEffectText(record);
  if (!extra.empty()) {
    const std::string& head = CpText("추가효과: ");
    // The effect text brings its own heading, which is cut out here because the hint puts a longer
    // one in front; otherwise the heading would appear twice.
    const size_t at = FindIgnoringCase(extra, head);
    if (at != std::string::npos) extra.erase(at, head.size());
    out += kCrLf + CpText("극 수련시 추가효과: ") + extra;
  }
  return out;
}
