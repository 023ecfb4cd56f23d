// What the main form paints over the play area besides the windows: the
// loading banner with its map-intro picture, the auto-hunt banner, the
// ten-second dungeon chooser and the area effects' ground cells (the chat
// overlay and the drawing itself are TFrmM's, frm_m_banners.cpp).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class TKwImage;
class TBackScreen;

// Loading banner and map intro. The end tick is on the 32-bit millisecond
// clock (platform::NowMs); 0 = no banner.
extern std::string LoadingText;
extern uint32_t LoadingEndTick;
extern int32_t IntroId;
extern std::string IntroName, IntroDesc;
extern uint8_t IntroLoaded;

// "Loading" for a blank text.
void SetLoadingText(const std::string& text, uint32_t durationMs);
void ClearLoadingText();
// ".\UI\mapintro_<id>.bmp" into the image, drawn unkeyed; ids 201..209 have
// a title and a description.
void LoadMapIntro(TKwImage* image, int32_t id);
int32_t PickMapIntroId();
std::string MapIntroName(int32_t id);
std::string MapIntroDescription(int32_t id);

// Dungeon chooser: open with a kind 1..7 until its end tick (ms clock).
extern uint8_t DungeonChoiceOpen, DungeonChoiceKind;
extern uint32_t DungeonChoiceEndTick;
extern int32_t DungeonChoiceHover;  // 0 none, 1 normal, 2 competitive (play-area mouse)
std::string DungeonChoiceTitle(int32_t kind);

// Area effects: the phase of this drawing pass, and the painter of one
// ground cell. Tints by shape: red (0, 1, 3, 4, 6), violet twinkling (2),
// blue (5), pale blue sparkling (8).
enum class AreaTint { Red, Violet, Blue, PaleBlue };
extern int32_t AreaPhase;
using AreaCellPainter = std::function<void(int32_t x, int32_t y, AreaTint tint, uint8_t style, bool flame)>;
// Expires the entries whose end has come and hands every cell to paint
// that can touch the back buffer's picture. Cells are walked only over the
// part of an entry's box that lies in view (plus one ring), so a hostile
// radius or far end costs no more than an effect covering the view.
void WalkAreaEffects(const TBackScreen& screen, const AreaCellPainter& paint);
void DrawAreaEffectTile(TBackScreen& screen, int32_t x, int32_t y, AreaTint tint, uint8_t style, bool flame);
// Moves the pixel a quarter (w 1), half (2) or three quarters (3) of the
// way to the 5-bit target; outside the picture nothing happens.
void BlendPixel(TKwImage& image, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t w);
