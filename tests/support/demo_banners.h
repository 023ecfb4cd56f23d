// The demo world's banners and ground markers: the map-intro title cards of
// the demo folder (".\UI\mapintro_201.bmp" .. "_210.bmp", 800 x 600 with a
// painted landscape band), the area-effect markers near the start tile, the
// dungeon chooser on "던전" and the chat lines the overlay shows. Bodies are
// built byte by byte as the server writes them. Plain library code.
#pragma once
#include <cstdint>
#include <string>

#include "engine/kw_image.h"
#include "tests/support/test_server.h"

namespace demo_banners {

TKwImage MapIntroCard(int32_t id);
bool WriteMapIntroCards(const std::string& root);

// SM_AreaEffect: style, shape, key, centre, second point, radius, duration (ticks).
std::string AreaEffectBody(uint8_t style, uint8_t shape, uint16_t key, uint16_t cx, uint16_t cy, uint16_t x2,
                           uint16_t y2, uint16_t radius, uint16_t duration);
// SM_CHATMESSAGE: colour, background, text.
std::string ChatMessageBody(uint16_t colour, uint16_t background, const std::string& text);
// SM_DungeonChoice.
std::string DungeonChoiceBody(uint8_t kind);

// Markers around (x, y): a red disc, a line, a cross, a twinkling violet
// disc, a chequer with flames and a countdown on the character `timerId`,
// each for the longest duration a message carries (about eleven minutes);
// a few chat lines for the overlay. From then on a CM_SAY holding "던전"
// opens the chooser, and each CM_DUNGEONCHOICE is answered by a chat line.
void AppendBanners(test_server::Script& script, uint16_t x, uint16_t y, uint16_t timerId);

}  // namespace demo_banners
