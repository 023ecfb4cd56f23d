// The texts a player reads about one martial art: the hover hint, the item
// detail window's description, the two blocks of its best-art view and the
// line of the extra effect an art gains when fully trained. They read a copy
// of the record (its effective values already worked out by the level
// tables) and change nothing.
//
// Fields as the record names them: the art's state is Bonus[5], the
// no-extra flag TrailingByte, the palm range Reach, the use costs
// ExtraValuesA, the timed costs ExtraValuesB[0..4] and the recovery values
// ExtraValuesB[5..9], the energy points ExtraValueB, the extra-effect number
// ExtraShort, its duration, main and second value ExtraValuesC.
#pragma once
#include <cstdint>
#include <string>

#include "net/wire_records.h"

// The art the hint names for its final attack speed and prices in current
// energy; the automation tools offer it as their first art.
inline constexpr const char* kTavruneArtName = "Tavrune";

// The training value of a fully trained art.
inline constexpr int64_t kFullTrainingValue = 1085138172;

std::string GetMagicHintText(TMagicRecord record);
std::string GetMagicDescription(TMagicRecord record);
std::string GetMagicPartDescription(TMagicRecord record);
std::string GetMagicStatDescription(TMagicRecord record);
std::string GetMagicExtraEffectText(TMagicRecord record);

// A value above 0 in hundredths with "%" ("15.00%"); 0 or below as the plain
// number ("0%").
std::string FormatPercent(int32_t value);

// The books of training still needed to train the art fully; 0 when none
// count (kinds 200 .. 299, fully trained, or past the full amount).
int64_t MagicBooksToFull(const TMagicRecord& record);
