// The floating hint box: a short marked-up text made once into a rounded,
// framed box picture (HintImage), drawn into the back buffer near a point
// every frame while Shown. A shown hint hides itself 20 seconds after it was
// last shown or given a text (platform clock, milliseconds).
//
// Markup: "<br>" (lower case) breaks the line, as do CR LF and LF. Inside a
// line a tag is the text between "<" and ">", compared without regard to
// case: "B" starts fake bold (each run drawn twice, one pixel apart), "/B"
// ends it, "BR" is ignored, and a number, decimal or "$" hexadecimal, is a
// system colour ($00BBGGRR) for the rest of the line; any other tag is dropped
// and changes nothing. Lines are measured without their tags.
//
// Styles: 0 plain (colour 0 transparent), 1 darkening (the box is not
// painted: what lies beneath is darkened by 4 per channel under it, text,
// shadow and frame are copied), 2 overlay blend at BlendPercent.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kw_image.h"

// A line without its tags.
std::string HintStripTags(std::string_view line);
// A colour tag's number: decimal (optional sign) or "$" and hex digits.
bool ParseHintColorTag(std::string_view tag, uint32_t& color);
// The box shape: rows and columns 0 .. w-2, h-2 (the last ones stay 0),
// corners cut by ellipses of 9 x 9, filled with fill and outlined in border.
void DrawRoundedBox(TKwImage& image, uint16_t fill, uint16_t border);

class TKwHint {
 public:
  TKwHint();
  ~TKwHint();
  TKwHint(const TKwHint&) = delete;
  TKwHint& operator=(const TKwHint&) = delete;

  void SetHintText(const std::string& text);
  void Show();
  void Draw(TKwImage* target, int x, int y);
  // Shown and its 20 seconds not yet over: Draw would paint the box.
  bool Visible() const;
  void Rebuild();

  bool Shown = false;
  int32_t OffsetX = 0, OffsetY = 0;
  std::unique_ptr<TKwImage> HintImage;
  uint32_t BackColor = 4744040;
  uint32_t TextColor = 16777215;
  uint32_t BorderColor = 4715002;
  uint8_t Style = 0;
  int32_t BlendPercent = 20;
  std::vector<std::string> Lines;
  // The text last given to SetHintText, as given.
  std::string Text;
  uint32_t ShownAt = 0;

 private:
  void DrawLine(TKwImage& img, int x, int y, const std::string& line);
  void DrawSegment(TKwImage& img, int& x, int y, const std::string& run, uint16_t color, bool bold);
};
