// The battle and event display over the play area (the global PersonBat):
// three scrolling text panes many parts of the client write short lines
// into, a centre box that shows queued server messages one after another, a
// notice strip scrolling across the top of the view, the battle bar of a
// duel or team fight, an event countdown, a boss health bar over one
// character and the revive countdown after death.
//
// The HUD reads nothing of the world itself: the frame hands it, before the
// first call of each frame, the back buffer's picture, the view size and the
// camera (View), and the one call it draws the notice strip with. It takes
// no mouse input. All times are GameTick units (10 ms).
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "net/message_catalogue.h"
#include "platform/entry.h"

class TKwFontClass;
struct TNetMessage;


// What the frame hands the HUD each frame.
struct TPersonBatView {
  TKwImage* Image = nullptr;  // the back buffer's picture (800 x 600)
  int32_t ViewWidth = 800, ViewHeight = 483;
  int32_t CameraX = 0, CameraY = 0;
  // The play area a kind-1 centre message is centred in, in surface pixels:
  // 800 less the attribute window while the equipment window shows, 600
  // less the bottom bar while it shows.
  int32_t PlayWidth = 800, PlayHeight = 600;
  // The back buffer's notice strip: (x, y, text, colour, indent).
  platform::Entry<void(int32_t, int32_t, std::string_view, uint16_t, int32_t)> DrawNoticeLine;
};

// Calls the HUD makes into windows built above it; unset ones are passed
// over.
struct TPersonBatEntries {
  // The bottom bar's quiz line (text, colour, background colour).
  platform::Entry<void(const std::string&, uint16_t, uint16_t)> SetQuizChat;
};
extern TPersonBatEntries PersonBatEntries;

// One line of a pane.
class TRollMsg {
 public:
  TRollMsg();
  uint8_t Sliding = 0;
  int32_t SlideTicks = 10;
  std::string Text;
  uint16_t Colour;
  int32_t StartTick = 0;
  int32_t X = 0, Y = 0;
  int32_t TextWidth = 0, TextHeight = 0;
  std::unique_ptr<TKwImage> Image;

  // Ignored for an empty text. The line starts sliding from below.
  void SetText(const std::string& text, uint16_t colour);
  // Renders the line into Image at its current slide offset.
  void Update(int32_t tick);
  // The vertical offset the text is drawn at for tick (1 once in place).
  int32_t SlideOffset(int32_t tick) const;
};

// One pane of four lines, composed into its own surface.
class TRollMsgFrom {
 public:
  TRollMsgFrom(int32_t paneX, int32_t paneY);
  std::vector<std::unique_ptr<TRollMsg>> Items;  // oldest first
  int32_t LineCount = 4;
  int32_t ScrollInterval = 500;
  int32_t PaneX = 0, PaneY = 0;
  int32_t LineHeight = 16;
  std::unique_ptr<TKwImage> Surface;
  int32_t LastScrollTick = 0;

  // The bottom line's Y inside the surface.
  int32_t BottomLineY() const { return Surface->Height - LineHeight; }
  void Add(const std::string& text, uint16_t colour);
  void Scroll(int32_t tick);
  void Update(int32_t tick);
  void Draw(TKwImage* target) const;
};

// The centre box.
class TBatMsg {
 public:
  // Bytes kept of each message: id, colour, kind and the longest word
  // string the client accepts.
  static constexpr size_t kBlockSize = 4102;
  static constexpr int32_t kShowTicks = 300;

  std::deque<std::vector<uint8_t>> Queue;
  int32_t ShowTick = 0;
  uint16_t Colour = 0;
  uint8_t Kind = 0;
  uint8_t Active = 0;
  int32_t BoxWidth = 0, BoxHeight = 0;
  std::vector<std::string> Lines;  // at most 3
  const TKwImage* LeftImage = nullptr;
  const TKwImage* RightImage = nullptr;

  void SetImages(const TKwImage* left, const TKwImage* right);
  // Queues a copy of the message body (from its id byte); past the queue's
  // cap the oldest queued entry goes (the one showing stays).
  void Add(const uint8_t* body, size_t length);
  void Update(int32_t tick);
  void SetText(const std::string& text);
  void Draw(const TPersonBatView& view);
  void DrawAt(TKwImage* target, int32_t x, int32_t y);
  bool HasKind3() const;

 private:
  bool overflowLogged_ = false;
};

class TPersonBat {
 public:
  static constexpr int32_t kEventPictureCount = 7;

  TPersonBat();
  ~TPersonBat();
  TPersonBat(const TPersonBat&) = delete;
  TPersonBat& operator=(const TPersonBat&) = delete;

  std::unique_ptr<TKwImageLib> BattleImages;
  uint8_t PipCount = 0;
  std::string RightName, LeftName;
  uint8_t RightPips = 0, LeftPips = 0;
  std::unique_ptr<TKwImage> RightGaugeImage, LeftGaugeImage;
  uint8_t RightGauge = 100, LeftGauge = 100;
  uint8_t NoticeActive = 0;
  std::deque<std::pair<std::string, uint16_t>> NoticeQueue;
  std::string NoticeText;
  uint16_t NoticeColour = 0;
  int32_t NoticeStartTick = 0;
  std::string EventText;
  int32_t EventEndTick = 0;
  std::unique_ptr<TKwFontClass> EventFont;
  std::unique_ptr<TKwImage> EventPictures[kEventPictureCount];
  int32_t EventPictureIndex = -1;
  std::unique_ptr<TKwImage> BossHpFrame;
  int32_t BossCharId = 0;
  std::string BossName;
  int32_t BossHpPercent = 0;
  int32_t BossHpEndTick = 0;
  std::unique_ptr<TBatMsg> CentreBox;
  std::unique_ptr<TRollMsgFrom> TopPane, MiddlePane, BottomPane;
  uint8_t BattleBarShown = 0;
  int32_t ReviveMsgTick = 0, ReviveStartTick = 0, ReviveTicks = 0;

  // Set by the frame before the frame's first call.
  TPersonBatView View;

  void MessageProcess(const TNetMessage& msg);
  void Update(int32_t tick);
  void Draw(int32_t tick);
  void AddTopRollMsg(const std::string& text, uint16_t colour) { TopPane->Add(text, colour); }
  void AddMiddleRollMsg(const std::string& text, uint16_t colour) { MiddlePane->Add(text, colour); }
  void AddBottomRollMsg(const std::string& text, uint16_t colour) { BottomPane->Add(text, colour); }
  void AddNotice(const std::string& text, uint16_t colour);
  bool IsCentreBoxShown() const { return CentreBox->HasKind3(); }
  bool HasBossHp(int32_t charId) const;
  void DrawBossHp(int32_t charId, int32_t worldX, int32_t worldY);
  // The bottom bar calls it; nothing is reset.
  void Reset() {}

  void SetBossHp(const std::string& text);
  void SetEventCountdown(const std::string& text);
  void UpdateReviveCountdown(int32_t tick);
  void DrawNotice(int32_t tick);
  void DrawBattleBar();
  void DrawEventCountdown(int32_t tick);

 private:
  bool noticeOverflowLogged_ = false;
};

// Fills gauge with percent of its width from the source's leftmost column,
// row by row, from the left edge or from the right.
void FillGaugeImage(TKwImage& gauge, const TKwImage& source, int32_t percent, bool fromRight);

extern TPersonBat* PersonBat;
