// Generated pictures the labels over the world use: the guide arrow, the
// five timed status icons, the marker library with the booth sign at
// picture 11, and the user interface's own sale sign.
#pragma once
#include <string>
#include <vector>

#include "engine/kw_image.h"

namespace label_art {

// A yellow arrow pointing down, black around it.
TKwImage GuideArrow();
// Critical, burn, crush, combo and rupture: small round badges.
std::vector<TKwImage> StatusIcons();
// Twelve marker pictures; picture 11 is the booth's sale sign.
std::vector<TKwImage> MarkerLibrary();
// The wooden sale sign.
TKwImage SaleSign();

// "UI\stagechallenge_arrow.bmp", "UI\char_status_icons\<name>.bmp",
// "ect\view.zim" and "UI\etc\sale.bmp" under the program folder.
bool WriteLabelArt(const std::string& programDir);

}  // namespace label_art
