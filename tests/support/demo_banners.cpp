/*
 * Computes the intro cards from sine hills and row bands, writes them as bitmaps, and builds the
 * message bodies that show area effects, chat lines and the dungeon choice. AppendBanners ties the
 * bodies together: it queues the effects around one spot and the chat lines, then installs a
 * handler that answers the player. Saying the dungeon word brings up the choice, and the choice
 * comes back as a chat line.
 */
#include "tests/support/demo_banners.h"

#include <algorithm>
#include <cmath>

#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tests/support/image_fixtures.h"

namespace demo_banners {

namespace {

// Clamps before packing, so a shade that runs past 31 cannot spill into the neighbouring channel.
uint16_t C(int r, int g, int b) {
  return uint16_t((std::clamp(r, 0, 31) << 10) | (std::clamp(g, 0, 31) << 5) | std::clamp(b, 0, 31));
}

}  // namespace

TKwImage MapIntroCard(int32_t id) {
  TKwImage img;
  img.SetExactSize(800, 600);
  // Only the last digit of the id varies the card, so ids 10 apart look the same; the ten cards
  // written below use each digit once.
  const int hue = int(id % 10);
  // Sky fading to the horizon, hills in two layers, a river band.
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      // Stays between rows 275 and 385, and the second crest between 370 and 430, so the fixed
      // bands from 470 down are never cut by a hill.
      const double hill1 = 330 + 40 * std::sin((x + hue * 70) / 90.0) + 15 * std::sin(x / 23.0);
      const double hill2 = 400 + 30 * std::sin((x + hue * 40) / 60.0 + 1.3);
      uint16_t c;
      if (y < hill1) {
        c = C(6 + y / 40 + hue, 10 + y / 30, 20 + y / 50);
      } else if (y < hill2) {
        c = C(6 + hue / 2, 12 + int(hill1) % 3 + (y - int(hill1)) / 12, 8);
      } else if (y < 470) {
        c = C(4 + hue / 3, 16 + (y - int(hill2)) / 10, 6);
      } else if (y < 500) {
        c = C(8, 14 + (x / 7 + y) % 4, 26);  // the river
      } else {
        c = C(3, 6 + (y - 500) / 25, 3);
      }
      img.Row(y)[x] = c;
    }
  }
  // A dark band for the title and the loading text.
  for (int y = 470; y < 560; ++y)
    for (int x = 0; x < 800; ++x) {
      uint16_t& p = img.Row(y)[x];
      // Works on the finished pixels and also covers the river rows: a blue of 26 becomes 8.
      p = C(((p >> 10) & 31) / 3, ((p >> 5) & 31) / 3, (p & 31) / 3);
    }
  return img;
}

bool WriteMapIntroCards(const std::string& root) {
  if (!platform::MakeFolders(root + "/UI")) return false;
  // Stops at the first failure and leaves the cards already written in place.
  for (int32_t id = 201; id <= 210; ++id)
    if (!fixtures::WriteBytes(root + "/UI/mapintro_" + std::to_string(id) + ".bmp",
                              fixtures::WriteBmpOf(MapIntroCard(id))))
      return false;
  return true;
}

std::string AreaEffectBody(uint8_t style, uint8_t shape, uint16_t key, uint16_t cx, uint16_t cy, uint16_t x2,
                           uint16_t y2, uint16_t radius, uint16_t duration) {
  // The order and widths are the message layout: two bytes, then seven words. Fields that a shape
  // does not use are still sent, as 0.
  return test_server::Body(SM_AreaEffect)
      .Byte(style)
      .Byte(shape)
      .Word(key)
      .Word(cx)
      .Word(cy)
      .Word(x2)
      .Word(y2)
      .Word(radius)
      .Word(duration);
}

std::string ChatMessageBody(uint16_t colour, uint16_t background, const std::string& text) {
  return test_server::Body(SM_CHATMESSAGE).Word(colour).Word(background).WordStr(text);
}

std::string DungeonChoiceBody(uint8_t kind) { return test_server::Body(SM_DungeonChoice).Byte(kind); }

void AppendBanners(test_server::Script& script, uint16_t x, uint16_t y, uint16_t timerId) {
  const uint16_t forever = 65535;
  // Each effect has its own key, 1 to 6. Coordinates wrap at 16 bits, so x should be at least 6
  // and y at least 4: x = 5 would turn x - 6 into 65535.
  script.Send(AreaEffectBody(1, 0, 1, uint16_t(x + 4), uint16_t(y - 3), 0, 0, 2, forever));
  script.Send(AreaEffectBody(1, 1, 2, uint16_t(x - 6), uint16_t(y + 3), uint16_t(x - 1), uint16_t(y + 5), 0, forever));
  script.Send(AreaEffectBody(2, 3, 3, uint16_t(x + 7), uint16_t(y + 4), uint16_t(x + 9), uint16_t(y + 6), 0, forever));
  script.Send(AreaEffectBody(1, 2, 4, uint16_t(x - 5), uint16_t(y - 4), 0, 0, 2, forever));
  script.Send(AreaEffectBody(1, 6, 5, x, uint16_t(y + 7), 0, 0, 2, forever));
  // This shape has no place on the map: the fields of the second corner carry the timer's id and
  // 3000 instead.
  script.Send(AreaEffectBody(1, 7, 6, 0, 0, timerId, 3000, 0, forever));
  script.Send(ChatMessageBody(0x7FFF, 0, platform::CpText("촌장: 어서 오게, 나그네.")));
  script.Send(ChatMessageBody(0x03E0, 0, platform::CpText("<길드> 오늘 밤 사냥 모임")));
  script.Send(ChatMessageBody(0x7FFF, 16912, platform::CpText("공지: 던전이 열렸습니다. \"던전\"이라고 말해 보세요.")));
  script.Send(ChatMessageBody(0x7C00, 0, platform::CpText("[외침] 약초 삽니다")));
  script.Send(ChatMessageBody(0x7FFF, 0, platform::CpText("나그네: 안녕하세요")));
  // Converted once, as the search in the handler compares code-page bytes with the body as
  // received.
  const std::string dungeon = platform::CpText("던전");
  script.Respond({CM_SAY, CM_DUNGEONCHOICE}, [dungeon](const std::string& body) {
    std::vector<std::string> out;
    if (body.empty()) return out;
    if (uint8_t(body[0]) == CM_SAY && body.find(dungeon) != std::string::npos) out.push_back(DungeonChoiceBody(1));
    // The exact length makes body[2] valid; a choice other than 1 or 2 is reported as none.
    if (uint8_t(body[0]) == CM_DUNGEONCHOICE && body.size() == 3) {
      const char* what = body[2] == 1 ? "일반던전" : body[2] == 2 ? "경쟁던전" : "선택 없음";
      out.push_back(ChatMessageBody(0x7FE0, 0, platform::CpText("던전 입장: ") + platform::CpText(what)));
    }
    return out;
  });
}

}  // namespace demo_banners
