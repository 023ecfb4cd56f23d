// The attribute window's image libraries for the demo folder: the view
// library (ect/view.zim, the scroll pictures 4 .. 9 among its images), the
// function images (ect/funcimg.zim: the F5 .. F12 key marks 10 .. 17, the
// padlocks 24 and 25) and the notification icons ("www.zim" in ect.pgk).
#pragma once
#include <string>
#include <vector>

#include "engine/kw_image.h"
#include "tests/support/data_fixtures.h"

namespace attrib_art {

// Every view image in number order; other windows' pictures take their
// numbers in this one generator.
std::vector<TKwImage> ViewImages();
std::vector<TKwImage> FuncImages();
std::vector<TKwImage> WwwImages();

// ect/view.zim and ect/funcimg.zim under the program folder.
bool WriteLooseLibraries(const std::string& programDir);
// The entries for ect.pgk.
std::vector<fixtures::PgkEntry> EctArchiveEntries();

}  // namespace attrib_art
