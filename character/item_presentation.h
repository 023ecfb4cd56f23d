// How every window shows an item: its grade class and glow colour, the
// words of appraisal lines and item options, and the marked-up hover text
// the hint box draws ("<B>", "</B>", colour tags "<$00BBGGRR>", lines ended
// by CR LF). Icon labels and the attribute window's hint box are set by
// TFrmAttrib (character/frm_attrib.h) with these.
//
// Every text is code-page bytes. Server texts (names, appraisal lines, item
// descriptions) are only ever arguments: nothing they hold is read as a
// format.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/hundredths.h"
#include "net/wire_records.h"

// Colour tags of the hint sections.
inline constexpr const char* kHintGold = "<$0023A4FA>";      // appraisal grade, upgrade, blueprint
inline constexpr const char* kHintAmber = "<$000080FF>";     // the large-number hints
inline constexpr const char* kHintGreen = "<$001DF833>";     // processing, appraisal values, active set
inline constexpr const char* kHintSky = "<$00F7A61E>";       // appraisal information, lines, dye
inline constexpr const char* kHintGrey = "<$007B7B7B>";      // inactive set
inline constexpr const char* kHintRed = "<$001A4DFB>";       // locks, restrictions, category, expiry
inline constexpr const char* kHintYellow = "<$00A0FFFF>";    // potential

// The lock state's overlay number in the function images: 1 the lock,
// 2 the pending unlock, otherwise none.
int32_t LockOverlayNumber(uint8_t lockState);

// 0 no grade, -1 a grey icon, 1 .. 5 a glow colour (ungraded equipment
// keeps its upgrade level, which may lie above 5 and then has no colour).
int32_t GetItemGradeClass(const TItemRecord& item);
// Green, blue, purple, orange, red for 1 .. 5; 0 for any other class.
uint16_t GetItemGradeColor(int32_t gradeClass);

// "하급", "중급", "상급", "최상급" for 1 .. 4, otherwise n and "줄".
std::string GetAppraisalGradeName(int32_t n);
// The display name of an option code ("NDEF" -> "근거리 방어력"); any other
// text comes back unchanged.
std::string GetItemOptionName(std::string_view code);
// The option's highest value: by code first, then by display name (the two
// tables differ for some options; both apply). 0 when the text names none.
int32_t GetItemOptionMax(std::string_view codeOrName);
// The canonical text of a special option from any of its spellings; empty
// when the text names none.
std::string GetSpecialOptionName(std::string_view text);
// One appraisal line as shown: option words, percent signs, and the bold
// "(MAX)" form at or above the option's highest value.
std::string FormatAppraisalLine(std::string_view line);

// The attack, armour and special lines of a value block, each line started
// with prefix; empty when every shown value is 0. With notProcessable a
// non-empty text gets the not-processable note in front.
std::string GetItemLifeValuesText(const std::string& prefix, const TItemLifeValues& v,
                                  bool notProcessable = false);
// The up to three potential lines of a word whose top five bits are 21, then
// the line of the tries left.
std::string GetItemPotentialText(uint32_t w);
// The whole hover text of an item.
std::string GetItemHintText(const TItemRecord& item);

// The bound herb whose count is not shown.
bool IsUnlimitedHerb(const TItemRecord& item);
// The dyes that tint skin (9 and 133).
bool IsSkinDye(int32_t dye);

// A date and time kept as days since 1899-12-30 (the fraction the time of
// day), as "yyyy-mm-dd hh:nn:ss". The value already is local date and time:
// nothing is shifted by a time zone. Values outside the years 1 .. 9999 give
// the empty text.
std::string FormatLocalDateTime(double days);
