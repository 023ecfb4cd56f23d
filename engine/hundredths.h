// Values kept in hundredths (ages, virtue, art levels) as the windows show
// them: "12.05".
#pragma once
#include <cstdint>
#include <string>

// The whole part, ".", and the two-digit remainder; a negative value keeps
// its sign in front ("-0.05"), never inside the digits.
std::string FormatHundredths(int32_t v);
