// Generators of the demo folder's pictures, shared by every window's demo
// art: painted backgrounds (a dusk landscape, a dark framed gradient),
// framed panels, sunken fields, a name banner, text drawn with the client's
// own glyph cache and text raster, and the four state pictures of a button
// with its caption. Colours are given in 8-bit channels and stored 15-bit;
// gradients are dithered so that 5 bits per channel show no bands.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/kw_image.h"

namespace demo_art {

struct Rgb {
  float r = 0, g = 0, b = 0;  // 0 .. 255
};

Rgb Mix(Rgb a, Rgb b, float t);  // t = 0: a, t = 1: b
uint16_t Pack(Rgb c);            // the nearest 15-bit colour
Rgb Unpack(uint16_t c);

// Vertical gradient over `r` (Right and Bottom exclusive), dithered.
void Gradient(TKwImage& img, const TKwRect& r, Rgb top, Rgb bottom);
// One-pixel lines along the edges of `r`: `light` on top and left, `dark`
// on bottom and right (swap them for a sunken look).
void Bevel(TKwImage& img, const TKwRect& r, Rgb light, Rgb dark);

// The whole picture as a dusk landscape: sky, stars, a moon, two mountain
// ranges and a lake that mirrors the sky. `seed` varies stars and ridges.
void Landscape(TKwImage& img, uint32_t seed);
// The whole picture as a dark gradient with a double frame around it (a
// patcher or loading screen).
void DarkFramedBackground(TKwImage& img, Rgb frame);
// A panel over what is already drawn: the picture darkened and tinted
// inside, a frame of `frame` with a dark inner line, brighter corners.
void Panel(TKwImage& img, const TKwRect& r, Rgb frame);
// A sunken input field: flat `fill` inside, shaded edges.
void Field(TKwImage& img, const TKwRect& r, uint16_t fill);

struct TextStyle {
  int size = 9;          // points, as the game's fonts
  bool bold = false;
  Rgb color{240, 236, 220};
  bool shadow = true;    // a dark copy one pixel down and right
  bool outline = false;  // a dark ring all round (for large titles)
  const char* face = "고딕";  // UTF-8 face name
};
// Width and height in pixels of `utf8` in that style.
int TextWidth(std::string_view utf8, const TextStyle& style);
int TextHeight(const TextStyle& style);
// Draws `utf8` with its cell's top left at (x, y).
void DrawText(TKwImage& img, int x, int y, std::string_view utf8, const TextStyle& style);
// Centred in `r`.
void DrawTextCentred(TKwImage& img, const TKwRect& r, std::string_view utf8, const TextStyle& style);

// A ribbon plate across `r` with `name` drawn large in `gold`.
void Banner(TKwImage& img, const TKwRect& r, std::string_view name, Rgb gold);

enum ButtonState { kNormal = 0, kMouse = 1, kPressed = 2, kDisabled = 3 };
// The four pictures of a w x h button of the given hue with its caption.
// The stored width is rounded up to 4; the columns past w show `backdrop`
// as it is at (x + column, y + row), so that the button looks w wide.
std::array<TKwImage, 4> ButtonPictures(int w, int h, Rgb hue, std::string_view caption,
                                       const TKwImage& backdrop, int x, int y);

}  // namespace demo_art
