/*
 * Turns battle, notice, event, boss and revive messages into timed overlays drawn on the game
 * view. MessageProcess stores or queues what arrives, Update moves the rolling panes, revive
 * countdown and centre box on by the tick, and Draw paints the current state into View.Image, so
 * View must be filled first. The notice strip and event countdown expire inside their own draw
 * calls, not in Update. The boss bar stands apart from Draw: DrawBossHp is called with a
 * character's id and place, and paints when that id matches the stored boss. Times are measured in
 * game ticks, from the moment a message is handled.
 */
#include "shell/person_bat.h"

#include <algorithm>
#include <cmath>

#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_color.h"
#include "engine/kw_font.h"
#include "engine/text_functions.h"
#include "net/net_message.h"
#include "platform/codepage.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "shell/shell_caps.h"

TPersonBatEntries PersonBatEntries;
TPersonBat* PersonBat = nullptr;

namespace {

// A byte of the message; what lies past its length reads as 0.
uint8_t ByteAt(const TNetMessage& msg, size_t offset) {
  // Both limits are needed: Size is what the message claims and Data is the room there is, so a
  // large Size cannot carry the read past the array.
  return offset < msg.Size && offset < sizeof(msg.Data) ? msg.Data[offset] : 0;
}
// Low byte first: bytes 0x34, 0x12 give 0x1234. A byte past the length counts as 0, so a cut-off
// word keeps its low half.
uint16_t WordAt(const uint8_t* p, size_t length, size_t offset) {
  const uint8_t lo = offset < length ? p[offset] : 0;
  const uint8_t hi = offset + 1 < length ? p[offset + 1] : 0;
  return uint16_t(lo | (hi << 8));
}
// A string[20] field at offset: a length byte, then 20 character bytes; a
// length above 20 reads 20.
std::string ShortStringAt(const TNetMessage& msg, size_t offset) {
  const size_t n = std::min<size_t>(ByteAt(msg, offset), 20);
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char(ByteAt(msg, offset + 1 + i));
  // Bytes missing from a short message are zeros: no text past them.
  const size_t zero = s.find('\0');
  if (zero != std::string::npos) s.resize(zero);
  return s;
}
// The word string at +4 of a centre-message body of length bytes.
std::string CentreText(const uint8_t* body, size_t length) {
  return length > 4 ? GetWordString(body + 4, length - 4) : std::string();
}
// Before a queue at its cap takes one more, its oldest waiting entry goes;
// one trace line a burst (until an entry is taken with room to spare).
template <class Queue>
void MakeRoom(Queue& queue, size_t cap, bool& logged, const char* line) {
  // The cap must be above 0, since a full queue is popped without testing that it holds anything.
  // With a cap of 3 and three waiting, the oldest goes and the caller's push brings the count back
  // to 3.
  if (queue.size() < cap) {
    logged = false;
    return;
  }
  queue.pop_front();
  if (!logged) platform::LogTrace(line);
  logged = true;
}

bool StartsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

const uint16_t kWhite = MakeRGB555(31, 31, 31);

}  // namespace

// ---- Pane lines -------------------------------------------------------------

TRollMsg::TRollMsg() : Colour(ColorToRGB555(0xFFFFFF)), Image(std::make_unique<TKwImage>(32, 32)) {}

void TRollMsg::SetText(const std::string& text, uint16_t colour) {
  // An empty text leaves the line as it was, with its old text and slide.
  if (text.empty()) return;
  Text = text;
  Colour = colour;
  StartTick = GameTick;
  Sliding = 1;
  X = 0;
  Y = 0;
  TextWidth = KwTextWidth(text);
  TextHeight = KwTextHeight(text);
  // The image is made exactly as large as the text, so while the line slides in, whatever lies
  // below its last row is cut off.
  Image->Setsize(TextWidth, TextHeight);
  Image->Clear(0);
  KwTextOut(Image.get(), 0, 0, colour, text);
}

int32_t TRollMsg::SlideOffset(int32_t tick) const {
  if (!Sliding) return 1;
  // Falls from TextHeight + 1 at the start to 1 at the end of the slide: for a height of 16,
  // halfway gives 8 + 1 = 9. The result is the shadow's row; the text itself sits one row higher.
  const double part = double(SlideTicks + StartTick - tick) / double(SlideTicks) * double(TextHeight);
  return int32_t(std::trunc(part)) + 1;
}

void TRollMsg::Update(int32_t tick) {
  // The slide must end before the offset is taken, because past SlideTicks the formula turns
  // negative and would push the text out through the top.
  if (Sliding && tick - StartTick > SlideTicks) Sliding = 0;
  const int32_t b = SlideOffset(tick);
  Image->Clear(0);
  // The dark copy goes first, one pixel right and down, so that the coloured text covers it.
  KwTextOut(Image.get(), 1, b, MakeRGB555(3, 3, 3), Text);
  KwTextOut(Image.get(), 0, b - 1, Colour, Text);
}

// ---- Panes ------------------------------------------------------------------

TRollMsgFrom::TRollMsgFrom(int32_t paneX, int32_t paneY)
    : PaneX(paneX), PaneY(paneY), Surface(std::make_unique<TKwImage>(360, 4 * 16)) {}

void TRollMsgFrom::Add(const std::string& text, uint16_t colour) {
  if (text.empty()) return;
  auto line = std::make_unique<TRollMsg>();
  line->SetText(text, colour);
  line->X = 0;
  line->Y = BottomLineY();
  // The bottom row holds one line. If the newest line is still there, all the older ones move up
  // before the new one is stored, so the new line itself is not moved. If it has already scrolled
  // away, the row is free and nothing moves.
  if (!Items.empty() && Items.back()->Y == BottomLineY()) Scroll(GameTick);
  Items.push_back(std::move(line));
}

void TRollMsgFrom::Scroll(int32_t tick) {
  // Restarting the interval here also counts a scroll forced by Add, so a timed scroll does not
  // follow straight after it.
  LastScrollTick = tick;
  for (auto& line : Items) {
    line->Y -= LineHeight;
    // A line that has left the bottom row shows in full at once, even if its slide was not
    // finished.
    line->Sliding = 0;
  }
}

void TRollMsgFrom::Update(int32_t tick) {
  if (tick - LastScrollTick > ScrollInterval) Scroll(tick);
  while (!Items.empty() && Items.front()->Y < 0) Items.erase(Items.begin());
  Surface->Clear(0);
  for (auto& line : Items) {
    line->Update(tick);
    Surface->DrawImage(line->Image.get(), line->X, line->Y, true);
  }
}

void TRollMsgFrom::Draw(TKwImage* target) const {
  // Surface holds what the last Update painted; a line added since then appears after the next
  // one.
  if (target && !Items.empty()) target->DrawImage(Surface.get(), PaneX, PaneY, true);
}

// ---- Centre box -------------------------------------------------------------

void TBatMsg::SetImages(const TKwImage* left, const TKwImage* right) {
  // The pointers are borrowed, so the images must outlive the box. The height comes from the left
  // half alone, and a missing half counts as zero width.
  LeftImage = left;
  RightImage = right;
  BoxWidth = (left ? left->Width : 0) + (right ? right->Width : 0);
  BoxHeight = left ? left->Height : 0;
}

void TBatMsg::Add(const uint8_t* body, size_t length) {
  // Only the message's own bytes are kept; the rest of the block is zero, so
  // nothing of an earlier, longer message can show through.
  std::vector<uint8_t> block(kBlockSize, 0);
  const size_t n = std::min(length, kBlockSize);
  if (body && n) std::copy(body, body + n, block.begin());
  // At least four bytes are kept, even for a null or empty body, because HasKind3 reads byte 3 of
  // each queued block without a length test.
  block.resize(std::max<size_t>(n, 4));
  MakeRoom(Queue, kMaxCentreQueue, overflowLogged_, "centre messages: queue full, oldest waiting message dropped");
  Queue.push_back(std::move(block));
  Active = 1;
}

void TBatMsg::Update(int32_t tick) {
  // The current message holds the box until its time has fully passed; new arrivals wait in the
  // queue and do not cut it short.
  if (ShowTick + kShowTicks >= tick) return;
  if (Queue.empty()) {
    Active = 0;
    return;
  }
  // This refers into the queue's front entry, so everything must be read from it before the pop
  // below.
  const std::vector<uint8_t>& b = Queue.front();
  SetText(CentreText(b.data(), b.size()));
  Colour = WordAt(b.data(), b.size(), 1);
  Kind = b.size() > 3 ? b[3] : 0;
  ShowTick = tick;
  Queue.pop_front();
}

void TBatMsg::SetText(const std::string& text) {
  Lines.clear();
  std::string a, rest, b, c;
  SplitAtChar(text, a, ',', rest);
  SplitAtChar(rest, b, ',', c);
  // Text after a comma means the sender chose the line breaks: "A,B,C" gives three lines and
  // "A,,C" gives two, as empty pieces are dropped. Such lines are not fitted to the box width.
  if (!b.empty() || !c.empty()) {
    for (const std::string* s : {&a, &b, &c})
      if (!s->empty()) Lines.push_back(*s);
    return;
  }
  std::string left = text;
  // Without chosen breaks the text is cut to the box width less 8 pixels, at most three times;
  // what remains after the third cut is not shown.
  for (int i = 0; i < 3; ++i) {
    std::string head;
    CutTextByWidth(left, BoxWidth - 8, head);
    if (!head.empty()) Lines.push_back(head);
  }
}

void TBatMsg::Draw(const TPersonBatView& view) {
  if (!Active || !view.Image) return;
  // Kind 1 is centred in the play area and kind 3 sits in its top left corner. Other kinds draw
  // nothing here, but still take their turn in the queue.
  if (Kind == 1)
    DrawAt(view.Image, (view.PlayWidth - BoxWidth) / 2, (view.PlayHeight - BoxHeight) / 2);
  else if (Kind == 3)
    DrawAt(view.Image, 0, 0);
}

void TBatMsg::DrawAt(TKwImage* target, int32_t x, int32_t y) {
  if (!target) return;
  // The key-coloured inside of the box halves the scene beneath it.
  target->DrawImageRemap(LeftImage, x, y, 31, HalfBrightTable);
  const int32_t leftW = LeftImage ? LeftImage->Width : 0;
  // The right half overlaps the left by 2 pixels and sits 2 pixels lower.
  target->DrawImageRemap(RightImage, x + leftW - 2, y + 2, 31, HalfBrightTable);
  if (Lines.size() == 1) {
    const std::string& t = Lines.front();
    KwTextOut(target, x + (BoxWidth - KwTextWidth(t)) / 2, y + (BoxHeight - KwTextHeight(t)) / 2, Colour, t);
  } else if (Lines.size() >= 2) {
    // One sample character gives the height used to centre the block. The 2-pixel gaps between
    // lines are left out: three lines of 16 in a box of 60 start at (60 - 48) / 2 = 6.
    const int32_t h = KwTextHeight(platform::CpText("콱"));
    y += (BoxHeight - int32_t(Lines.size()) * h) / 2;
    for (const std::string& line : Lines) {
      KwTextOut(target, x + 10, y, Colour, line);
      y += KwTextHeight(line) + 2;
    }
  }
}

bool TBatMsg::HasKind3() const {
  if (Active && Kind == 3) return true;
  return std::any_of(Queue.begin(), Queue.end(), [](const std::vector<uint8_t>& b) { return b[3] == 3; });
}

// ---- Gauges -----------------------------------------------------------------

void FillGaugeImage(TKwImage& gauge, const TKwImage& source, int32_t percent, bool fromRight) {
  // The product is taken in 64 bits and then clamped, so a percent byte above 100 just fills the
  // gauge. A width of 140 at 55 percent gives 77 columns.
  const int32_t n = std::clamp<int64_t>(int64_t(gauge.Width) * percent / 100, 0, gauge.Width);
  if (n <= 0 || source.IsEmpty()) return;
  const int32_t rows = std::min(source.Height, gauge.Height);
  for (int32_t y = 0; y < rows; ++y) {
    // Each row takes its colour from the source's first pixel, so the source supplies a vertical
    // shading. Columns outside the filled part are not touched, which is why callers clear the
    // gauge first.
    const uint16_t c = source.Row(y)[0];
    uint16_t* row = gauge.Row(y);
    if (fromRight)
      std::fill(row + gauge.Width - n, row + gauge.Width, c);
    else
      std::fill(row, row + n, c);
  }
}

// ---- The HUD ----------------------------------------------------------------

TPersonBat::TPersonBat()
    : BattleImages(std::make_unique<TKwImageLib>()),
      RightGaugeImage(std::make_unique<TKwImage>(140, 8)),
      LeftGaugeImage(std::make_unique<TKwImage>(140, 8)),
      EventFont(std::make_unique<TKwFontClass>()),
      BossHpFrame(std::make_unique<TKwImage>(4, 4)),
      CentreBox(std::make_unique<TBatMsg>()),
      TopPane(std::make_unique<TRollMsgFrom>(20, 139)),
      MiddlePane(std::make_unique<TRollMsgFrom>(20, 322)),
      BottomPane(std::make_unique<TRollMsgFrom>(20, 410)) {
  BattleImages->LoadFromFile(".\\ect\\persw.Zim");
  // The library must be loaded before this, since the box takes its size from the two images now.
  CentreBox->SetImages(BattleImages->Images(8), BattleImages->Images(9));
  EventFont->GetFont().Name = "Arial";
  EventFont->GetFont().Size = 28;
  EventFont->GetFont().Bold = true;
  static const char* const kEventFiles[kEventPictureCount] = {"Ready.bmp",  "Count5.bmp", "Count4.bmp", "Count3.bmp",
                                                              "Count2.bmp", "Count1.bmp", "Start.bmp"};
  const std::string folder = GetAppPath() + "UI/EventCountdown/";
  for (int i = 0; i < kEventPictureCount; ++i) {
    // A 4 by 4 placeholder stands in for a file that does not exist; the drawing code takes a
    // width above 4 as the sign that a picture was loaded. The boss frame below works the same
    // way.
    EventPictures[i] = std::make_unique<TKwImage>(4, 4);
    const std::string path = folder + kEventFiles[i];
    if (platform::PathExists(path)) EventPictures[i]->LoadFromFile(path);
  }
  if (platform::PathExists(".\\UI\\Boss\\BossHPFrame.bmp")) BossHpFrame->LoadFromFile(".\\UI\\Boss\\BossHPFrame.bmp");
}

TPersonBat::~TPersonBat() = default;

void TPersonBat::MessageProcess(const TNetMessage& msg) {
  const size_t size = std::min<size_t>(msg.Size, sizeof(msg.Data));
  if (size == 0) return;
  switch (msg.Data[0]) {
    case SM_SHOWBATTLEBAR:
      PipCount = ByteAt(msg, 1);
      // Each name takes 21 bytes, a length and 20 characters, so the left one covers 2 to 22 and
      // the right one 25 to 45.
      LeftName = ShortStringAt(msg, 2);
      LeftPips = ByteAt(msg, 23);
      LeftGauge = ByteAt(msg, 24);
      RightName = ShortStringAt(msg, 25);
      RightPips = ByteAt(msg, 46);
      RightGauge = ByteAt(msg, 47);
      // A message with both names empty takes the bar off the screen.
      BattleBarShown = !LeftName.empty() || !RightName.empty();
      break;
    case SM_SHOWCENTERMSG: {
      const std::string t = CentreText(msg.Data, size);
      // The tags are tested before the kind byte, so tagged text updates its own display whatever
      // its kind and does not enter the centre queue. The cuts at 8 and 9 are the lengths of the
      // tags.
      if (StartsWith(t, "[BOSSHP]")) {
        SetBossHp(t.substr(8));
        break;
      }
      if (StartsWith(t, "[EVENTUI]")) {
        SetEventCountdown(t.substr(9));
        break;
      }
      const uint16_t colour = WordAt(msg.Data, size, 1);
      switch (ByteAt(msg, 3)) {
        case 1:
        case 3:
          // Twice: the message stays twice as long.
          CentreBox->Add(msg.Data, size);
          CentreBox->Add(msg.Data, size);
          break;
        case 2:
          // A notice goes to the strip and also into the centre box's queue.
          AddNotice(t, colour);
          CentreBox->Add(msg.Data, size);
          break;
        case 4: PersonBatEntries.SetQuizChat(t, colour, 0); break;
        default: CentreBox->Add(msg.Data, size); break;
      }
      break;
    }
    case SM_ReliveTime:
      ReviveStartTick = GameTick;
      // The duration is a low-byte-first word: bytes 0xE8, 0x03 give 1000 ticks from now. A new
      // message replaces a countdown already running.
      ReviveTicks = ByteAt(msg, 1) | (ByteAt(msg, 2) << 8);
      break;
    case SM_SelChar: break;
    default: break;
  }
}

void TPersonBat::UpdateReviveCountdown(int32_t tick) {
  const int32_t end = ReviveStartTick + ReviveTicks;
  if (tick >= end) return;
  const int32_t s = TicksToSeconds(end - tick);
  const uint16_t colour = MakeRGB555(22, 22, 0);
  if (s >= 6) {
    // A line is posted at most once in 500 ticks while 6 seconds or more remain, and at most once
    // in 100 ticks from 4 seconds down. A reading of 5 posts nothing.
    if (tick > ReviveMsgTick + 500) {
      AddTopRollMsg(std::to_string(s) + platform::CpText("초 후 일어납니다"), colour);
      ReviveMsgTick = tick;
    }
  } else if (s <= 4) {
    if (tick > ReviveMsgTick + 100) {
      AddTopRollMsg(std::to_string(s) + platform::CpText("초 후 일어납니다."), colour);
      ReviveMsgTick = tick;
    }
  }
}

void TPersonBat::Update(int32_t tick) {
  UpdateReviveCountdown(tick);
  TopPane->Update(tick);
  MiddlePane->Update(tick);
  BottomPane->Update(tick);
  CentreBox->Update(tick);
}

void TPersonBat::Draw(int32_t tick) {
  // Later calls paint over earlier ones, so the centre box comes out on top of the other overlays.
  TopPane->Draw(View.Image);
  MiddlePane->Draw(View.Image);
  BottomPane->Draw(View.Image);
  if (NoticeActive) DrawNotice(tick);
  if (BattleBarShown) DrawBattleBar();
  if (!EventText.empty()) DrawEventCountdown(tick);
  CentreBox->Draw(View);
}

// ---- Notice strip -----------------------------------------------------------

void TPersonBat::AddNotice(const std::string& text, uint16_t colour) {
  // The strip shows one notice at a time: the first starts at once, and later ones wait until
  // DrawNotice takes them.
  if (NoticeActive) {
    MakeRoom(NoticeQueue, kMaxNoticeQueue, noticeOverflowLogged_, "notices: queue full, oldest waiting notice dropped");
    NoticeQueue.emplace_back(text, colour);
  } else {
    NoticeText = text;
    NoticeColour = colour;
    NoticeStartTick = GameTick;
  }
  NoticeActive = 1;
}

void TPersonBat::DrawNotice(int32_t tick) {
  if (NoticeStartTick + 2000 < GameTick) {
    // The strip turns inactive when nothing waits, so a queued notice is not left behind with the
    // strip switched off.
    if (NoticeQueue.empty()) {
      NoticeActive = 0;  // the old text is drawn this once more
    } else {
      NoticeText = std::move(NoticeQueue.front().first);
      NoticeColour = NoticeQueue.front().second;
      NoticeStartTick = tick;
      NoticeQueue.pop_front();
    }
  }
  const int32_t v = View.ViewWidth;
  // The whole path, from 60 pixels inside the right edge until the text has left on the left. For
  // a view of 800 and a text of 200 it is 940: x starts at 740, is 270 at half time and ends at
  // -200. Every notice takes 2000 ticks, so longer text moves faster.
  const int32_t l = KwTextWidth(NoticeText) + v - 60;
  const int32_t d = int32_t(std::trunc(double(GameTick - NoticeStartTick) / 2000.0 * double(l)));
  View.DrawNoticeLine(30, BattleBarShown ? 50 : 10, NoticeText, NoticeColour, v - d - 60);
}

// ---- Battle bar -------------------------------------------------------------

void TPersonBat::DrawBattleBar() {
  TKwImage* target = View.Image;
  if (!target) return;
  TKwImageLib& lib = *BattleImages;
  auto wP = [&lib](int32_t n) { return lib.Images(n)->Width; };
  // The bar's width plus 20, which the centring below gives back. With widths of 150 and 60 for
  // images 2 and 3, this is 454, and a view of 800 puts c at 183. The right piece then ends at
  // 617, leaving 183 on that side too.
  const int32_t a = wP(2) + std::max(250, wP(3) + 244);
  // The view, else the surface's width: the HUD works in surface pixels in
  // every display mode.
  int32_t v = View.ViewWidth;
  if (v <= 0) v = target->Width;
  if (v <= 0) v = 800;
  const int32_t c = std::max(0, (v + 20 - a) / 2);
  target->DrawImage(lib.Images(4), c + 198, 14, true);
  LeftGaugeImage->Clear(0);
  // The gauge goes down before the frame pieces, so they overlay its edges. This side fills from
  // its left end and the right side from its right end.
  FillGaugeImage(*LeftGaugeImage, *lib.Images(5), LeftGauge, false);
  target->DrawImage(LeftGaugeImage.get(), c + 51, 24, true);
  target->DrawImage(lib.Images(0), c, 10, true);
  target->DrawImage(lib.Images(1), c + wP(0) - 6, 23, true);
  // Pips run outward from the middle on both sides, lit ones first. With PipCount 3 and LeftPips
  // 1, the one at c + 172 uses image 7, and those at c + 156 and c + 140 use image 6.
  for (int32_t i = 0; i < PipCount; ++i)
    target->DrawImage(lib.Images(i < LeftPips ? 7 : 6), c + 172 - 16 * i, 35, true);
  // The left name ends at c + 192, so a longer one grows away from the middle.
  KwTextOut(target, c + 192 - KwTextWidth(LeftName), 6, kWhite, LeftName);
  const int32_t r = c + 230;
  RightGaugeImage->Clear(0);
  FillGaugeImage(*RightGaugeImage, *lib.Images(5), RightGauge, true);
  target->DrawImage(RightGaugeImage.get(), r, 24, true);
  target->DrawImage(lib.Images(2), r, 23, true);
  target->DrawImage(lib.Images(3), r + wP(2) - 6, 10, true);
  for (int32_t i = 0; i < PipCount; ++i)
    target->DrawImage(lib.Images(i < RightPips ? 7 : 6), c + 236 + 16 * i, 35, true);
  KwTextOut(target, r, 6, kWhite, RightName);
}

// ---- Event countdown --------------------------------------------------------

void TPersonBat::SetEventCountdown(const std::string& text) {
  EventText = std::string(TrimBlanks(text));
  // The upper-case copy serves matching alone; the text is drawn as it was sent. " Ready " is
  // trimmed, matches picture 0 and stays for 430 ticks.
  const std::string up = pgk::UpperAscii(EventText);
  static const char* const kIndexed[kEventPictureCount] = {"READY", "5", "4", "3", "2", "1", "START"};
  // Must be reset, or text without a picture of its own would show the previous one.
  EventPictureIndex = -1;
  for (int i = 0; i < kEventPictureCount; ++i)
    if (up == kIndexed[i]) EventPictureIndex = i;
  // Empty text ends the display at once.
  if (EventText.empty()) {
    EventEndTick = 0;
    return;
  }
  int32_t ticks = 110;
  if (up == "READY")
    ticks = 430;
  else if (up == "START")
    ticks = 110;
  else if (StartsWith(up, "FINAL "))
    ticks = 350;
  else if (StartsWith(up, "ROUND "))
    ticks = 220;
  EventEndTick = GameTick + ticks;
}

void TPersonBat::DrawEventCountdown(int32_t tick) {
  // Expiry is tested before the surface, so the text runs out even when there is nothing to draw
  // on. An end tick of 0 means no time limit.
  if (EventEndTick > 0 && EventEndTick < tick) {
    EventText.clear();
    EventEndTick = 0;
    return;
  }
  TKwImage* target = View.Image;
  if (!target) return;
  const int32_t v = View.ViewWidth > 0 ? View.ViewWidth : target->Width;
  const int32_t h = View.ViewHeight > 0 ? View.ViewHeight : target->Height;
  if (EventPictureIndex >= 0 && EventPictureIndex < kEventPictureCount) {
    const TKwImage* pic = EventPictures[EventPictureIndex].get();
    // A picture that was not loaded falls through to the drawn panel, which shows the same text in
    // letters.
    if (pic->Width > 4) {
      target->DrawImage(pic, (v - pic->Width) / 2, (h - pic->Height) / 2 - 42, true);
      return;
    }
  }
  const int32_t w = std::min(v - 40, 360);
  const int32_t x = (v - w) / 2;
  int32_t y = (h - 82) / 2;
  // The panel sits 42 pixels above centre, but its top stays at row 80 or lower. A height of 600
  // gives 259 - 42 = 217; a height of 300 gives 109, which becomes 80.
  y = y > 121 ? y - 42 : 80;
  auto fill = [target](int32_t l, int32_t t, int32_t width, int32_t height, uint16_t colour) {
    // The helper takes a width and height, while TKwRect takes right and bottom edges.
    target->FillRect(TKwRect{l, t, l + width, t + height}, colour);
  };
  fill(x, y, w, 82, MakeRGB555(2, 2, 2));
  const uint16_t outer = MakeRGB555(31, 24, 8), inner = MakeRGB555(21, 15, 4), rule = MakeRGB555(10, 8, 3);
  fill(x, y, w, 1, outer);
  fill(x, y + 81, w, 1, outer);
  fill(x, y, 1, 82, outer);
  fill(x + w - 1, y, 1, 82, outer);
  fill(x, y + 1, w, 1, inner);
  fill(x, y + 80, w, 1, inner);
  fill(x + 12, y + 9, w - 24, 1, rule);
  fill(x + 12, y + 72, w - 24, 1, rule);
  const int32_t tx = x + (w - EventFont->TextWidth(EventText)) / 2;
  const int32_t ty = y + (82 - EventFont->TextHeight(EventText)) / 2;
  EventFont->TextOut(target, tx + 2, ty + 2, MakeRGB555(1, 1, 1), EventText);
  EventFont->TextOut(target, tx, ty, MakeRGB555(31, 25, 8), EventText);
}

// ---- Boss bar ---------------------------------------------------------------

void TPersonBat::SetBossHp(const std::string& text) {
  const size_t p = text.find('|');
  // Text without a bar, or with nothing before it, is ignored and the boss shown so far stays.
  if (p == std::string::npos || p == 0) return;
  const std::string first = text.substr(0, p), after = text.substr(p + 1);
  const size_t q = after.find('|');
  // One bar means name and percent, as in "Drake|75", and the id becomes 0. Two bars put the id
  // first, as in "12|Drake|75".
  if (q == std::string::npos) {
    BossCharId = 0;
    BossName = std::string(TrimBlanks(first));
    BossHpPercent = SafeStrToInt(TrimBlanks(after));
  } else {
    BossCharId = SafeStrToInt(TrimBlanks(first));
    BossName = std::string(TrimBlanks(after.substr(0, q)));
    BossHpPercent = SafeStrToInt(TrimBlanks(after.substr(q + 1)));
  }
  BossHpPercent = std::clamp(BossHpPercent, 0, 100);
  // Each message renews the time; a boss at 0 percent goes sooner, after 200 ticks instead of 300.
  BossHpEndTick = GameTick + (BossHpPercent == 0 ? 200 : 300);
}

bool TPersonBat::HasBossHp(int32_t charId) const {
  // A blank name hides the bar even when the id matches. An end tick of 0 means no limit.
  return charId == BossCharId && !BossName.empty() && (BossHpEndTick == 0 || BossHpEndTick >= GameTick);
}

void TPersonBat::DrawBossHp(int32_t charId, int32_t worldX, int32_t worldY) {
  TKwImage* target = View.Image;
  if (!HasBossHp(charId) || !target) return;
  // The camera's point lies at the centre of the view: with a view width of 800 and CameraX at
  // 1000, a worldX of 1050 lands at 450.
  const int32_t sx = worldX + View.ViewWidth / 2 - View.CameraX;
  const int32_t sy = worldY + View.ViewHeight / 2 - View.CameraY;
  // The division rounds down, so 50 percent fills 41 of the 82 pixels and 1 percent fills none.
  const int32_t f = BossHpPercent * 82 / 100;
  const int32_t left = sx - 41, top = sy - 43;
  target->FillRect(TKwRect{left, top, left + 82, top + 3}, MakeRGB555(10, 1, 1));
  if (f > 0) {
    target->FillRect(TKwRect{left, top, left + f, top + 3}, MakeRGB555(24, 2, 2));
    // The brighter first row is painted over the fill, so it must come second.
    target->FillRect(TKwRect{left, top, left + f, top + 1}, MakeRGB555(31, 6, 5));
  }
  if (BossHpFrame->Width > 4) target->DrawImage(BossHpFrame.get(), sx - 54, sy - 48, true);
}
