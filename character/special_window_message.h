// The fixed fields of SM_SHOWSPECIALWINDOW that the server-opened windows
// share: [50][byte kind][i32][i32][i32][string[20] title at byte 14]
// [u16 length at byte 35][text].
#pragma once
#include <cstdint>
#include <string>

#include "net/net_message.h"

inline constexpr int32_t kSpecialWindowTitleAt = 14;
inline constexpr int32_t kSpecialWindowTitleMax = 20;
inline constexpr int32_t kSpecialWindowTextAt = 35;

// The kind byte (0 for an empty body).
int32_t SpecialWindowKind(const TNetMessage& msg);
// The title: at most 20 bytes, whatever its length byte says.
std::string SpecialWindowTitle(const TNetMessage& msg);
// The text after the title, cut where the body ends.
std::string SpecialWindowText(const TNetMessage& msg);
