// What the map entry and text rows of the main form's table share with the
// tests: the new-map sequence, the chat line's block rule and the speech
// colour.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "net/net_message.h"
#include "platform/entry.h"

class TFrmM;

namespace main_dispatch {

// [9][string[20] map][string[20] own name][i32 own id][u16 x][u16 y]
// [string[20] object][string[20] tile][string[20] roof][short string title]
inline constexpr int32_t kNewMapLeastLength = 115;

// Ends the map being played, loads the one the message names and shows it
// with the bottom bar. A load that raises ends the sequence there with the
// map-load lock released; the exception goes on to the caller.
void NewMapSequence(TFrmM& form, const TNetMessage& msg);

// False when a chat line is to be dropped: a "[" or "<" line with a ":"
// whose bracketed sender is blocked and whose body is no search reply.
bool ChatLineShown(const std::string& text, const platform::Entry<bool(std::string_view)>& isSearchReply);

// Grey (120, 120, 120) in 15 bits with bit 15 set, as speech lines have
// always carried it; the glyph painter ignores bit 15.
inline constexpr uint16_t kSpeechColour = 61304;

}  // namespace main_dispatch
