// The demo server's side of the stats window, the energy orb and the other
// player's equipment window: five honorary titles and the current one after
// the map entry, a grade up or down for each press on the orb, the chosen
// title confirmed, and a walking neighbour's equipment, look and stats for
// a request to view them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_server.h"

namespace demo_char_attrib {

// The neighbour whose equipment the server describes (the walker).
inline constexpr int32_t kViewedId = 200001;
inline constexpr int32_t kTopGrade = 22;

std::vector<std::string> Titles();  // code-page bytes
// SM_Designation: sub 10 the list (a line each), sub 11 the current title.
std::string TitleListBody();
std::string TitleBody(const std::string& title);
// SM_PowerLevel sub 3 with the grade's name.
std::string GradeName(int32_t grade);
std::string PowerLevelBody(int32_t grade);
// The answer to CM_WEARITEMUSER (1, kViewedId).
std::vector<std::string> ViewedBodies();

void AppendCharAttrib(test_server::Script& script);

}  // namespace demo_char_attrib
