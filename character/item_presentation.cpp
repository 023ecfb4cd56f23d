/*
 * Turns item records into what the player reads and sees: hint texts, grade colours and the
 * pictures on icon labels. GetItemHintText builds the hint from top to bottom, passing appraisal
 * lines through FormatAppraisalLine and value blocks through GetItemLifeValuesText, and
 * ShowItemHint puts the result into the attribute window's box. Literals are UTF-8 and go through
 * CpText before they are joined to or compared with record text, which is in the game's code page.
 * The text, wear and picture stores are shared globals that may be null, in which case their part
 * is left out or counted as zero.
 */
#include "character/item_presentation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "character/character_caps.h"
#include "character/frm_attrib.h"
#include "character/item_list.h"
#include "character/item_text.h"
#include "character/magic_texts.h"
#include "engine/kw_color.h"
#include "engine/kw_hint.h"
#include "engine/kw_image_lib.h"
#include "engine/kw_label.h"
#include "platform/ascii_text.h"
#include "platform/codepage.h"
#include "world/item_dye.h"
#include "world/zim_class.h"

namespace {

using platform::CpText;

constexpr const char* kCrLf = "\r\n";

// Kinds the hint treats apart.
constexpr uint8_t kEquipmentKind = 6;
// Compared with GradeKind, not with Kind.
constexpr uint8_t kGradedSubKind = 10;
constexpr uint8_t kOrbKind = 39;
constexpr uint8_t kSealedBoxKind = 35;
constexpr uint8_t kQuestPropKind = 133;
// Caps the multiplier of an orb's values. The "/150" in the hint's first line is a separate
// literal, so change both together.
constexpr int32_t kOrbMaxCount = 150;

std::string Dec(int64_t v) { return std::to_string(v); }

// "%.2f" with a point whatever the locale.
std::string Fixed2(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  // A value too long for the buffer makes to_chars fail and is shown as 0.00.
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.00");
}

// The hint after a price or count that is hard to read in full.
std::string LargeNumberSuffix(int32_t n) {
  // Both limits are exclusive: 10000 gets no suffix, 12345 gets "(1.23만)", and 250000000 gets
  // "(2.50억)".
  if (n <= 10000) return "";
  const bool hundredMillions = n > 100000000;
  std::string out = " ";
  out += kHintAmber;
  out += "(";
  out += Fixed2(hundredMillions ? n / 100000000.0 : n / 10000.0);
  out += CpText(hundredMillions ? "억" : "만");
  out += ")";
  return out;
}

struct OptionRow {
  const char* code;
  const char* name;  // UTF-8; converted when used
  int32_t maxByCode;  // 0: the maximum comes from the name
};

// Rows with a maximum of 0 get their limit from kMaxByName, which is searched by display name.
constexpr OptionRow kOptions[] = {
    {"COST", "내외소모 감소", 0},    {"NAT", "원기자연회복", 0},       {"EXP", "경험치 획득량", 0},
    {"NATK", "근거리 공격력", 50},   {"FATK", "원거리 공격력", 100},   {"NDEF", "근거리 방어력", 30},
    {"FDEF", "원거리 방어력", 70},   {"NKEEP", "근거리 자세유지", 100}, {"FKEEP", "원거리 자세유지", 200},
    {"NAVD", "근거리 회피", 7},      {"FAVD", "원거리 회피", 14},      {"NACC", "근거리 정확도", 7},
    {"FACC", "원거리 정확도", 14},   {"NSPD", "근거리 공격속도", 3},    {"FSPD", "원거리 공격속도", 6},
};

struct NameMax {
  const char* name;
  int32_t max;
};

constexpr NameMax kMaxByName[] = {
    {"내외소모 감소", 5},   {"원기자연회복", 5},    {"경험치 획득량", 5},   {"근거리 방어력", 50},
    {"원거리 방어력", 50},  {"근거리 자세유지", 100}, {"원거리 자세유지", 100}, {"근거리 회피", 7},
    {"원거리 회피", 7},     {"근거리 정확도", 7},   {"원거리 정확도", 7},   {"근거리 공격력", 100},
    {"원거리 공격력", 100}, {"근거리 공격속도", 3},  {"원거리 공격속도", 5},
};

struct SpecialRow {
  const char* spellings[4];
  const char* canonical;
};

// Each row lists its canonical name among the spellings, so a name that is already canonical maps
// to itself. Unused places are null and are skipped by the search.
constexpr SpecialRow kSpecials[] = {
    {{"특방", "피격시 피해량 0%", "피격시 절대방어", nullptr}, "피격시 절대방어"},
    {{"특유", "피격시 자세유지 100%", "피격시 절대유지", nullptr}, "피격시 절대유지"},
    {{"특회", "피격시 회피 100%", "피격시 절대회피", nullptr}, "피격시 절대회피"},
    {{"특적", "타격시 정확도 100%", "타격시 절대적중", nullptr}, "타격시 절대적중"},
    {{"특피", "타격시 원거리 피해량 100%", "타격시 근거리 피해량 100%", "타격시 절대피해(100%)"},
     "타격시 절대피해(100%)"},
};

bool StartsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// The value of an appraisal line as a whole number: an optional sign and
// digits, blanks around allowed; anything else (or too large) is 0.
int64_t WholeNumberOr0(std::string_view s) {
  s = platform::TrimBlanks(s);
  // from_chars does not accept a leading plus, so it is removed by hand. The parse must then reach
  // the end of the text, so "+12" gives 12 but "12%" gives 0.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  int32_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() ? v : 0;
}

// A 32-bit value times a count, wrapped as the 32-bit value it is shown as.
int32_t Times(int32_t v, int32_t n) { return int32_t(uint32_t(v) * uint32_t(n)); }

void Line(std::string& out, std::string_view text) {
  out += text;
  out += kCrLf;
}

// A section: its heading line and the text of its values, when that text is
// not empty.
void Section(std::string& out, const std::string& heading, const std::string& body) {
  // The body is built before the heading is written, which is how a block with no values leaves no
  // bare heading in the hint.
  if (body.empty()) return;
  Line(out, heading);
  out += body;
}

}  // namespace

// 0 stands for no overlay, and FuncImage turns it into a null picture.
int32_t LockOverlayNumber(uint8_t lockState) {
  if (lockState == 1) return 24;
  if (lockState == 2) return 25;
  return 0;
}

// The sign of the result selects the colour in SetItemLabel: positive classes go through
// GetItemGradeColor, negative ones become grey, and 0 leaves no grade colour. At upgrade level 9,
// a GradeKind of 10 gives class 2, while other equipment gives class 9.
int32_t GetItemGradeClass(const TItemRecord& item) {
  if (item.Kind != kEquipmentKind) return 0;
  const int32_t up = item.UpgradeLevel;
  if (item.GradeKind == kGradedSubKind) {
    if (up <= 5) return -1;
    if (up <= 8) return 1;
    if (up <= 11) return 2;
    if (up <= 14) return 3;
    if (up <= 17) return 4;
    return 5;
  }
  return up == 0 ? -1 : up;
}

// Channels run from 0 to 31. Classes outside 1 to 5 give 0, so ungraded equipment with an upgrade
// level above 5 gets no colour of its own.
uint16_t GetItemGradeColor(int32_t gradeClass) {
  switch (gradeClass) {
    case 1: return MakeRGB555(0, 31, 0);
    case 2: return MakeRGB555(0, 0, 31);
    case 3: return MakeRGB555(31, 0, 31);
    case 4: return MakeRGB555(31, 24, 0);
    case 5: return MakeRGB555(31, 0, 0);
    default: return 0;
  }
}

std::string GetAppraisalGradeName(int32_t n) {
  switch (n) {
    case 1: return CpText("하급");
    case 2: return CpText("중급");
    case 3: return CpText("상급");
    case 4: return CpText("최상급");
    default: return Dec(n) + CpText("줄");
  }
}

// An unknown code comes back unchanged, so callers can pass a display name as well as a code.
std::string GetItemOptionName(std::string_view code) {
  for (const OptionRow& row : kOptions)
    if (code == row.code) return CpText(row.name);
  return std::string(code);
}

// The limit listed for a code wins, then the special options share a limit of 5, then the display
// name decides. So "NATK" gives 50, while its display name "근거리 공격력" gives 100. An unknown option
// gives 0, meaning no limit is known.
int32_t GetItemOptionMax(std::string_view codeOrName) {
  for (const OptionRow& row : kOptions)
    if (codeOrName == row.code && row.maxByCode > 0) return row.maxByCode;
  const std::string name = GetItemOptionName(codeOrName);
  if (!GetSpecialOptionName(name).empty()) return 5;
  for (const NameMax& row : kMaxByName)
    if (name == CpText(row.name)) return row.max;
  return 0;
}

// An empty result means the text is not a special option; callers use that as their test.
std::string GetSpecialOptionName(std::string_view text) {
  for (const SpecialRow& row : kSpecials)
    for (const char* s : row.spellings)
      if (s && text == CpText(s)) return CpText(row.canonical);
  return "";
}

// Example: "감정:NATK:12" becomes "근거리 공격력: 12". With 50, the limit for that code, it becomes "근거리
// 공격력:50(MAX)" inside bold tags.
std::string FormatAppraisalLine(std::string_view line) {
  std::string text(platform::TrimBlanks(line));
  // The prefix contains a colon itself, so it must go before the colon between code and value is
  // searched for.
  if (StartsWith(text, CpText("감정:"))) text.erase(0, CpText("감정:").size());
  const size_t colon = text.find(':');
  // Without a colon there is no value: a special option is shown with an unknown chance, and other
  // text passes through unchanged.
  if (colon == std::string::npos) {
    const std::string special = GetSpecialOptionName(text);
    return special.empty() ? text : special + CpText(" 확률:?%");
  }
  const std::string code = text.substr(0, colon);
  const std::string value = text.substr(colon + 1);
  // The number serves only the comparison with the limit. The value is printed as it arrived, so
  // text that is not a number still appears but counts as 0.
  const int64_t n = WholeNumberOr0(value);
  const int32_t max = GetItemOptionMax(code);
  const std::string key = GetItemOptionName(code);
  const std::string special = GetSpecialOptionName(key);
  // Unknown options have a limit of 0; without the first test, a value of 0 would already be
  // marked as the maximum.
  const bool full = max > 0 && n >= max;
  if (!special.empty())
    return full ? "<B>" + special + CpText(" 확률:") + value + "%(MAX)</B>" : special + CpText(" 확률:") + value + "%";
  if (key == CpText("경험치 획득량") || key == CpText("내외소모 감소") || key == CpText("원기자연회복"))
    return full ? "<B>" + key + ":" + value + "%(MAX)</B>" : key + ": " + value + "%";
  return full ? "<B>" + key + ":" + value + "(MAX)</B>" : key + ": " + value;
}

// Zero values are left out, and a group whose values are all zero loses its heading too. A record
// of zeros therefore gives an empty text, which Section relies on to drop the whole block.
std::string GetItemLifeValuesText(const std::string& prefix, const TItemLifeValues& v, bool notProcessable) {
  std::string out;
  auto word = [&out](const char* label, int64_t value, const char* tail = "") {
    // The plus sign belongs to the label, so a negative value reads like "+몸통:-3".
    if (value != 0) out += CpText(label) + Dec(value) + tail + " ";
  };
  // The attack and armour lines: the four body parts.
  auto parts = [&](const char* heading, int32_t body, int32_t head, int32_t arm, int32_t leg) {
    if (!body && !head && !arm && !leg) return;
    out += prefix + CpText(heading) + " ";
    word("+몸통:", body);
    word("+머리:", head);
    word("+팔:", arm);
    word("+다리:", leg);
    out += kCrLf;
  };
  parts("【공격】", v.DamageBody, v.DamageHead, v.DamageArm, v.DamageLeg);
  parts("【방어】", v.ArmorBody, v.ArmorHead, v.ArmorArm, v.ArmorLeg);
  if (v.Avoid || v.Recovery || v.Accuracy || v.AttackSpeed || v.KeepPosture || v.ExpGainPercent) {
    out += prefix + CpText("【특수】") + " ";
    word("+회피:", v.Avoid);
    // Recovery and AttackSpeed are shown with the sign turned, so a stored -5 reads as 5. Widening
    // to 64 bits first keeps the negation valid for the lowest 32-bit value.
    word("+자세보정:", -int64_t(v.Recovery));
    word("+정확도:", v.Accuracy);
    word("+속도:", -int64_t(v.AttackSpeed));
    word("+자세유지:", v.KeepPosture);
    word("+경험치획득량:", v.ExpGainPercent, "%");
    out += kCrLf;
  }
  // The notice goes in front only when there are values; otherwise it would make an empty block
  // look filled.
  if (notProcessable && !out.empty()) out = std::string(kHintRed) + CpText("가공불가") + kCrLf + out;
  return out;
}

// The top five bits must be 21 for the rest to be read. Below them lie three fields of 9 bits,
// each with a value in the low 7 bits and a kind in the upper 2. A lowest field of 132 is 1 * 128
// + 4: kind 1 and value 4, shown as "PvP 방어 +20" because that kind has a factor of 5.
std::string GetItemPotentialText(uint32_t w) {
  std::string out;
  int32_t count = 0;
  if ((w >> 27) == 21) {
    static const char* const kKinds[] = {"PvP 공격", "PvP 방어", "PvP 명중", "PvP 회피"};
    static const int32_t kFactor[] = {10, 5, 1, 1};
    for (int i = 0; i < 3; ++i) {
      const uint32_t b = (w >> (9 * i)) & 511;
      const uint32_t value = b & 127;
      // A field with value 0 is unused; it prints no line and stays in the remaining count.
      if (value == 0) continue;
      const uint32_t kind = b >> 7;
      Line(out, std::string(kHintYellow) + CpText("잠재력 ") + Dec(i + 1) + ": " + CpText(kKinds[kind]) + " +" +
                    Dec(int64_t(value) * kFactor[kind]));
      ++count;
    }
  }
  // Added in every case, so a word without the leading mark reads as 3/3 remaining.
  Line(out, std::string(kHintYellow) + CpText("잠재력 남은횟수 (") + Dec(3 - count) + "/3)");
  return out;
}

// Here the whole name must match, in either field. GetItemHintText then shows the amount as
// unlimited instead of the stored count.
bool IsUnlimitedHerb(const TItemRecord& item) {
  const std::string& herb = CpText("생약[귀속]");
  return item.Name.Get() == herb || item.ViewName.Get() == herb;
}

bool IsSkinDye(int32_t dye) { return dye == 9 || dye == 133; }

std::string FormatLocalDateTime(double days) {
  // NaN and infinity must be turned away before the conversion to an integer below, which is
  // undefined for them. The range test on the floating-point seconds guards the same conversion
  // against huge values.
  if (!std::isfinite(days)) return "";
  // Whole seconds from 1899-12-30 00:00:00, rounded to the nearest.
  const double secondsF = std::floor(days * 86400.0 + 0.5);
  if (secondsF < -693593.0 * 86400.0 || secondsF > 2958465.0 * 86400.0) return "";
  const int64_t seconds = int64_t(secondsF);
  // Rounds down for times before the base date too, so the seconds of the day stay between 0 and
  // 86399. One second before the base gives day -1 and second 86399, which is 1899-12-29 23:59:59.
  int64_t day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const int64_t secOfDay = seconds - day * 86400;
  // Civil date of a day count since 1970-01-01 (1899-12-30 is day -25569).
  const int64_t z = day - 25569 + 719468;
  // Works in eras of 400 years, or 146097 days, with years starting on 1 March so that the leap
  // day comes last. For an input of 25569, z is 719468, era 4, doe 135080, yoe 369 and doy 306; mp
  // is then 10, and the date comes out as 1970-01-01.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year before, so they need one year added: 369 +
  // 1600 + 1 = 1970.
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  if (y < 1 || y > 9999) return "";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", int(y), int(m), int(d), int(secOfDay / 3600),
                int(secOfDay / 60 % 60), int(secOfDay % 60));
  return buf;
}

// Appends line by line, so the order of the statements is the order on screen. Most lines appear
// only when their field is set, and an all-zero field normally leaves no trace.
std::string GetItemHintText(const TItemRecord& item) {
  std::string out;
  // The first line: colour, check marks, name, orb count, appraisal grade,
  // upgrade level.
  const int32_t colour = item.Marks == 2 ? 65535 : item.Marks == 3 ? 255 : item.Number;
  // Marks of 2 or 3 override the item's own Number as the colour. Without a positive value no
  // colour tag is written.
  if (colour > 0) {
    out += "<";
    out += Dec(colour);
    out += ">";
  }
  // Fields of the packed record are read by value: std::min and std::max
  // take references, which a packed field cannot give.
  const int32_t marks = item.Marks, count = item.Count;
  for (int32_t i = 0; i < std::min(marks, kMaxItemHintMarks); ++i) out += CpText("√");
  const std::string viewName = item.ViewName.Get();
  if (item.Sex == 1) out += viewName + "(" + CpText("남") + ")";
  else if (item.Sex == 2) out += viewName + "(" + CpText("여") + ")";
  else out += viewName;
  const bool orb = item.Kind == kOrbKind || item.Name.Get() == CpText("피의보주");
  // An orb whose count is 0 or less is still shown as one.
  if (orb) out += " [" + Dec(std::max(count, 1)) + "/150]";
  if (item.AppraisalGrade != 0)
    out += std::string(kHintGold) + CpText("(감정등급:") + GetAppraisalGradeName(item.AppraisalGrade) + ")";
  if (item.UpgradeLevel != 0) out += std::string(kHintGold) + "+" + Dec(item.UpgradeLevel);
  out += kCrLf;

  if (ItemTextClass) {
    const std::string text = ItemTextClass->GetText(item.Name.Get());
    // The line is left out while the store has no text for this name.
    if (!text.empty()) Line(out, text);
  }
  if (item.Grade != 0) Line(out, CpText("품수:") + Dec(item.Grade));
  if (item.BuyPrice > 0) Line(out, CpText("상점구입가격:") + Dec(item.BuyPrice) + LargeNumberSuffix(item.BuyPrice));
  if (item.SellPrice > 0) Line(out, CpText("상점판매가격:") + Dec(item.SellPrice) + LargeNumberSuffix(item.SellPrice));
  if (item.Count > 1)
    Line(out, IsUnlimitedHerb(item) ? CpText("수량:무제한") : CpText("수량:") + Dec(item.Count) + LargeNumberSuffix(item.Count));
  // GradeValue is read in two ways. For equipment whose GradeKind is not 10 its bits are the
  // packed potential word; for everything else it is a number in hundredths.
  if (item.Kind != kEquipmentKind || item.GradeKind == kGradedSubKind) {
    if (item.GradeValue > 0) Line(out, CpText("등급:") + FormatHundredths(item.GradeValue));
  } else {
    out += GetItemPotentialText(uint32_t(item.GradeValue));
  }
  // This kind shows its durability even when the maximum is 0; other items need a maximum above 0.
  if (item.Kind == kSealedBoxKind)
    Line(out, CpText("내구력:") + Dec(item.Durability) + "/" + Dec(item.MaxDurability));
  else if (item.MaxDurability > 0)
    Line(out, CpText("내구:") + Dec(item.Durability) + "/" + Dec(item.MaxDurability));
  if (item.HasMaxProcessing != 0 && item.MaxProcessingGrade != 0)
    Line(out, CpText("최고가공등급:") + Dec(item.MaxProcessingGrade));
  if (item.CanAddAttribute != 0) Line(out, CpText("속성을 붙일 수 있습니다."));

  // The value sections.
  const bool notProcessable = item.HasMaxProcessing == 0;
  // A copy, so that scaling for an orb stack leaves the item's own record alone.
  TItemLifeValues base = item.BaseValues;
  if (orb && item.Count >= 2) {
    // The stack multiplies 13 of the values, but not ExpGainPercent. A count of 200 is cut to 150,
    // so a DamageBody of 3 is shown as 450.
    const int32_t n = std::min(count, kOrbMaxCount);
    using V = int32_t TItemLifeValues::*;
    for (V v : {&TItemLifeValues::DamageBody, &TItemLifeValues::DamageHead, &TItemLifeValues::DamageArm,
                &TItemLifeValues::DamageLeg, &TItemLifeValues::ArmorBody, &TItemLifeValues::ArmorHead,
                &TItemLifeValues::ArmorArm, &TItemLifeValues::ArmorLeg, &TItemLifeValues::AttackSpeed,
                &TItemLifeValues::Avoid, &TItemLifeValues::Recovery, &TItemLifeValues::Accuracy,
                &TItemLifeValues::KeepPosture})
      base.*v = Times(base.*v, n);
  }
  Section(out, CpText("〓기본〓"), GetItemLifeValuesText("", base, notProcessable));
  const std::string green = kHintGreen, sky = kHintSky, grey = kHintGrey;
  Section(out, green + CpText("〓가공등급〓"), GetItemLifeValuesText(green, item.ProcessingValues, notProcessable));
  Section(out, green + CpText("〓감정속성〓"), GetItemLifeValuesText(green, item.AppraisalValues, notProcessable));
  // These values are shown only while the item has no appraisal grade; once it has one, the
  // appraisal lines further down take their place.
  if (item.AppraisalGrade == 0)
    Section(out, sky + CpText("〓감정정보〓"), GetItemLifeValuesText(sky, item.AppraisalInfoValues, notProcessable));
  if (item.SetId > 0) {
    // Counts the pieces on the own character's wear page, not the fashion page. With five or more
    // the set values are green; with fewer they are grey under a heading that says what is needed.
    // Set number 0 is kept out above because empty slots would match it.
    const int32_t worn = WearItemClass ? WearItemClass->WearList.CountSetItems(item.SetId) : 0;
    if (worn >= 5)
      Section(out, green + CpText("〓설정〓"), GetItemLifeValuesText(green, item.SetValues, notProcessable));
    else
      Section(out, grey + CpText("〓설정〓(전체 활성화 착용)"), GetItemLifeValuesText(grey, item.SetValues, notProcessable));
  }
  if (item.AppraisalGrade != 0) {
    Line(out, sky + CpText("〓감정정보〓"));
    for (int k = 1; k <= 4; ++k) {
      const std::string line = item.AppraisalLines[k - 1].Get();
      // The grade limits how many lines are shown: grade 2 shows only the first two, and a grade
      // above 4 still stops at four. Empty lines are skipped without renumbering the others.
      if (item.AppraisalGrade >= k && !line.empty())
        Line(out, sky + CpText("감정(") + Dec(k) + "):" + FormatAppraisalLine(line));
    }
  }

  // Locks, blueprint, restrictions, category, dye, expiry.
  const std::string red = kHintRed;
  if (item.Lock == 1) Line(out, red + CpText("잠금상태"));
  else if (item.Lock == 2) Line(out, red + CpText("잠금해제 시간이 경과:") + Fixed2(item.LockTime / 60.0) + CpText("시간"));
  if (item.IsBlueprint != 0) {
    Line(out, std::string(kHintGold) + CpText("설계도면/주조유형"));
    out += std::string(kHintGold) + CpText("합성재료：");
    for (int k = 0; k < 4; ++k) {
      const std::string name = item.MaterialNames[k].Get();
      if (!name.empty()) out += " " + name + " " + Dec(item.MaterialCounts[k]) + CpText("개");
    }
    out += kCrLf;
  }
  if (item.Kind == kQuestPropKind) Line(out, red + CpText("임무소품"));
  if (item.NoSell) Line(out, red + CpText("판매불가"));
  if (item.NoTrade) Line(out, red + CpText("거래불가"));
  if (item.NoDiscard) Line(out, red + CpText("폐기불가"));
  if (item.NoPouch) Line(out, red + CpText("쌈지불가"));
  // The repair notice needs both fields, so an item without durability does not show it.
  if (item.HasDurability && item.NoRepair) Line(out, red + CpText("수리불가"));
  if (item.Kind == kEquipmentKind) {
    static const char* const kCategories[] = {"일반장비", "생산장비", "명성장비", "합성장비", "획득장비",
                                              "특수소품(임무지도에서 사라집니다)"};
    // The range test protects the table index, as categories count from 1 and the table from 0.
    // Other values print nothing.
    if (item.Category >= 1 && item.Category <= 6) Line(out, red + CpText(kCategories[item.Category - 1]));
  }
  if (item.DyeAllowed != 0) {
    Line(out, sky + CpText("염색허용"));
    Line(out, sky + CpText("색상번호:") + Dec(item.Colour));
  }
  // A date that cannot be formatted comes back empty, so the label then stands alone.
  if (item.HasExpiry != 0) Line(out, red + CpText("유효시간:") + FormatLocalDateTime(item.Expiry));
  return out;
}

// ---- Icon labels and the attribute window's hint box ----------------------

namespace {

const TKwImage* FuncImage(int32_t n) {
  // Number 0 means no picture, even though it would be a valid index. A missing library or a
  // number past its end gives null as well.
  if (n == 0 || !FuncImageLib || n < 0 || n >= FuncImageLib->Count()) return nullptr;
  return FuncImageLib->Images(n);
}

void SetDye(TKwILabel* label, int32_t dye) {
  const TItemDyeColor c = GetItemDyeColor(dye);
  label->DyeColor = c.Color;
  label->DyeBrightness = c.Brightness;
}

// The mouse moves over the same item many times a second: the box is made
// again only when its text changed (Show restarts its time either way).
void PlaceHint(TKwHint* box, const std::string& text) {
  if (text != box->Text || box->Lines.empty()) box->SetHintText(text);
  box->Show();
  box->OffsetX = 12;
  box->OffsetY = 12;
}

// The box with the text of what is hovered; hidden when that has no name.
template <class MakeText>
void ShowOrHideHint(TKwHint* box, bool named, MakeText makeText) {
  // The text is built only when there is a box and the thing hovered has a name, which spares the
  // work for empty slots.
  if (!box) return;
  if (named) PlaceHint(box, makeText());
  else box->Shown = false;
}

}  // namespace

// Sets the whole look of a label that is reused for different items, so anything left from the
// previous item has to be replaced or cleared here. Shape 0 means an empty slot.
void TFrmAttrib::SetItemLabel(TKwILabel* label, int32_t gradeClass, int32_t corner, int32_t overlay, int32_t shape,
                              int32_t dye) {
  if (!label) return;
  SetDye(label, dye);
  // Reset before either branch, because the lines below set a colour only for some classes and an
  // old one would otherwise remain.
  label->SetGradeColor(0);
  if (shape == 0) {
    label->SetCaption("");
    label->Hint.clear();
    label->SetImage(nullptr);
    label->SetOverlayImage(nullptr);
    label->SetCornerImage(nullptr);
    return;
  }
  // Makes a hidden label visible again when it gets an item; the empty branch above clears the
  // label but does not hide it.
  label->SetVisible(true);
  const TKwImage* icon = ZimClass ? ZimClass->GetItemImage(shape) : nullptr;
  // The grade colour depends on the icon, so an item whose picture cannot be found gets none.
  if (icon && gradeClass > 0) label->SetGradeColor(GetItemGradeColor(gradeClass));
  if (icon && gradeClass < 0) label->SetGradeColor(MakeRGB555(12, 12, 12));
  label->SetImage(icon);
  label->SetOverlayImage(FuncImage(overlay));
  label->SetCornerImage(FuncImage(corner));
}

void TFrmAttrib::SetMagicLabel(TKwILabel* label, const std::string& hint, int32_t shape, int32_t dye) {
  if (!label) return;
  label->SetCaption("");
  label->Hint = hint;
  SetDye(label, dye);
  label->SetGradeColor(0);
  // Without the picture store the image is cleared, so the label does not keep the previous one.
  label->SetImage(ZimClass ? ZimClass->GetMagicImage(shape) : nullptr);
}

TKwHint* AttribHintBox() { return FrmAttrib ? FrmAttrib->HintBox : nullptr; }

void TFrmAttrib::ShowItemHint(const TItemRecord& item) {
  // An empty slot has no ViewName, so hovering it hides the box. The lambda may hold a reference
  // to the item because it runs before this call returns.
  ShowOrHideHint(HintBox, item.ViewName.Length != 0, [&item] { return GetItemHintText(item); });
}

void TFrmAttrib::ShowMagicHint(const TMagicRecord& record) {
  ShowOrHideHint(HintBox, record.Name.Length != 0, [&record] { return GetMagicHintText(record); });
}
