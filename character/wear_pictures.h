// The pictures of the inventory and equipment window: the loader of its
// loose picture files and the small composing steps that make the empty
// slot pictures of the equipment slots out of a common slot frame, a few
// loose pictures and item icons. All pictures are 5-5-5 TKwImages; the
// steps that take two pictures do nothing unless both have the same size.
#pragma once
#include <cstdint>
#include <string>

class TKwImage;

// A loose picture file into image. The program carries no built-in copies
// of these pictures, so a file that is missing or does not load leaves the
// image cleared to colour 0 at the size it had (the window still works).
// True when the file was loaded.
bool LoadUiImage(TKwImage& image, const std::string& fileName);
// A 32 x 32 picture loaded that way.
TKwImage NewUiImage(const std::string& fileName);

// The sum of the absolute differences of the three 5-bit channels.
int ColourDistance(uint16_t a, uint16_t b);

// target := a copy of templ, then every pixel of source that differs from
// the template's by more than 8 is copied on top: the picture's own marks
// on a common frame.
void MergeDifferingPixels(const TKwImage& templ, const TKwImage& source, TKwImage& target);

// The colour the strong edges are marked in (red 3, green 2, blue 8).
inline constexpr uint16_t kStrongEdgeColour = (3 << 10) | (2 << 5) | 8;
// Every pixel of picture that differs from the template's by more than 28
// and lies more than 3 pixels inside every edge takes kStrongEdgeColour.
void MarkStrongEdges(const TKwImage& templ, TKwImage& picture);

// A grey silhouette of an icon drawn centred onto target with the icon's
// transparent colour left out: dark (grey 2 .. 12 by the pixel's
// brightness) or light (a warm light grey, brighter pixels lighter).
void GreyIconDark(TKwImage& target, const TKwImage& icon);
void GreyIconLight(TKwImage& target, const TKwImage& icon);

// target := a copy of source with the look caption "외형" written centred
// on it in the window's caption brown.
void CopyWithLookCaption(const TKwImage& source, TKwImage& target);
inline constexpr uint32_t kLookCaptionColour = 0x4C565C;  // RGB(92, 86, 76) as a system colour
