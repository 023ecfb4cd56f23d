// The battle HUD's four server messages carry whatever the server sends:
// each input is a run of messages, each one a selector byte (which of the
// four ids), a tick step, a length byte and that many body bytes; after each
// the HUD is updated, and at the end it is drawn and the boss bar is drawn
// over a character.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/game_tick.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "net/net_message.h"
#include "shell/person_bat.h"
#include "shell/shell_caps.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/fake_text_raster.h"

namespace {

void NoBox(const std::string&, const std::string&) {}

// The state of a HUD just made, on one HUD kept across inputs (making one
// costs a glyph cache and the picture look-ups, far more than an input).
void Fresh(TPersonBat& bat) {
  bat.PipCount = bat.LeftPips = bat.RightPips = 0;
  bat.LeftName.clear();
  bat.RightName.clear();
  bat.LeftGauge = bat.RightGauge = 100;
  bat.NoticeActive = 0;
  bat.NoticeQueue.clear();
  bat.NoticeText.clear();
  bat.NoticeColour = 0;
  bat.NoticeStartTick = 0;
  bat.EventText.clear();
  bat.EventEndTick = 0;
  bat.EventPictureIndex = -1;
  bat.BossCharId = bat.BossHpPercent = bat.BossHpEndTick = 0;
  bat.BossName.clear();
  bat.CentreBox = std::make_unique<TBatMsg>();
  bat.CentreBox->SetImages(bat.BattleImages->Images(8), bat.BattleImages->Images(9));
  bat.TopPane = std::make_unique<TRollMsgFrom>(20, 139);
  bat.MiddlePane = std::make_unique<TRollMsgFrom>(20, 322);
  bat.BottomPane = std::make_unique<TRollMsgFrom>(20, 410);
  bat.BattleBarShown = 0;
  bat.ReviveMsgTick = bat.ReviveStartTick = bat.ReviveTicks = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedFakeTextRaster raster;
  static TKwFontClass* font = (KwFontClass = new TKwFontClass);
  static TKwImage screen(800, 600);
  (void)font;
  static TPersonBat& bat = [] () -> TPersonBat& {
    KwImageLibMessageBox = NoBox;
    static TPersonBat made;
    made.View.Image = &screen;
    made.View.DrawNoticeLine = [](int32_t, int32_t, std::string_view, uint16_t, int32_t) {};
    return made;
  }();
  Fresh(bat);
  GameTick = 1000;
  static const uint8_t kIds[4] = {SM_SHOWBATTLEBAR, SM_SHOWCENTERMSG, SM_ReliveTime, SM_SelChar};
  // At most 24 messages an input: each is followed by a full update.
  size_t i = 0;
  for (int count = 0; count < 24 && i + 3 <= size; ++count) {
    TNetMessage msg;
    msg.Data[0] = kIds[data[i] % 4];
    const int32_t step = data[i + 1] * 8;
    size_t n = std::min<size_t>(data[i + 2] * 4, size - i - 3);
    i += 3;
    std::copy(data + i, data + i + n, msg.Data + 1);
    msg.Size = uint16_t(n + 1);
    i += n;
    bat.MessageProcess(msg);
    GameTick += step;
    bat.Update(GameTick);
    Check(bat.CentreBox->Queue.size() <= kMaxCentreQueue);
    Check(bat.NoticeQueue.size() <= kMaxNoticeQueue);
    Check(bat.CentreBox->Lines.size() <= 3);
    Check(bat.TopPane->Items.size() <= 5);
    Check(bat.BossHpPercent >= 0 && bat.BossHpPercent <= 100);
    Check(bat.LeftName.size() <= 20 && bat.RightName.size() <= 20);
  }
  bat.Draw(GameTick);
  bat.DrawBossHp(bat.BossCharId, 400, 300);
  GameTick = 0;
  return 0;
}
