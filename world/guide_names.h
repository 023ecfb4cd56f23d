// What other windows point the player at on the map: up to two NPCs the
// quest window names, up to two guides and one map coordinate the monster
// book names, and the gates the mini-map reports. The world paints an arrow
// and a label at whatever matches; these are the shared states and their
// matching rules.
//
// Names are code-page text. Matching folds every name to a key: the part
// before its first '|', trimmed, one trailing '/' or '\' removed, every
// space removed, letter case ignored, and any name beginning with
// "거북이석" read as "거북이석상". This fold is the guide names' own; the
// whole-map window keeps its own.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kw_image.h"

// ---- Guide names --------------------------------------------------------
// Written by the quest window (quest) and the monster book (book).
extern std::string QuestArrowName1, QuestArrowName2;
extern std::string QuestArrowText1, QuestArrowText2;
extern std::string BookGuideName1, BookGuideName2;
extern std::string BookGuideText1, BookGuideText2;
// 1 while any of the four names is non-empty.
extern uint8_t GuideNamesActive;

// GuideNamesActive from the four names; a window that writes the quest
// names itself calls it afterwards.
void UpdateGuideNamesActive();
void ClearBookGuideNames();
// Each stored trimmed.
void SetBookGuideNames(std::string_view name1, std::string_view name2, std::string_view text1,
                       std::string_view text2);

// ---- Book coordinate marker ---------------------------------------------
extern uint8_t BookCoordMarkerOn;
extern std::string BookCoordMarkerMap;
extern int32_t BookCoordMarkerX, BookCoordMarkerY;  // cell
extern std::string BookCoordMarkerCaption;

void ClearBookCoordMarker();
// On when the trimmed map name is not empty; map name and caption stored
// trimmed, the cell stored either way.
void SetBookCoordMarker(std::string_view mapName, int32_t x, int32_t y, std::string_view caption);

// ---- Matching -----------------------------------------------------------
// The comparison form of a name (spaces kept, case kept).
std::string NormalizeGuideName(std::string_view text);
// NormalizeGuideName trimmed with every space removed.
std::string GuideMatchKey(std::string_view text);
// True when the guide name's key is not empty and equals, letter case
// ignored, the key of the candidate or of the candidate's part after its
// first '|'.
bool GuideNameMatches(std::string_view guide, std::string_view candidate);
// True when the name matches any of the four guide names.
bool IsGuideName(std::string_view name);
// The trimmed label of the first guide name that matches (quest 1, quest 2,
// book 1, book 2); empty when none does.
std::string GuideLabel(std::string_view name);
// How a map object or item label reads: the part after the first '|' (all
// of it without one), trimmed, one trailing '/' or '\' removed, and the
// "거북이석" rule.
std::string GuideDisplayName(std::string_view text);

// ---- Gate markers -------------------------------------------------------
struct TQuestGateInfo {
  int32_t X = 0, Y = 0;
  std::string Name;
};

// The gates of the current map, as the mini-map reports them.
class TQuestGateList {
 public:
  // Ignored for an empty (trimmed) name, for a repeat of a gate already
  // listed on that cell under the same name (letter case ignored), and once
  // the list holds kMaxQuestGates (with one log line until it is cleared).
  void Add(std::string_view name, int32_t x, int32_t y);
  bool IsGateCell(int32_t x, int32_t y) const;
  void Clear() {
    FItems.clear();
    FFullLogged = false;
  }
  const std::vector<TQuestGateInfo>& Items() const { return FItems; }

 private:
  std::vector<TQuestGateInfo> FItems;
  bool FFullLogged = false;
};

extern TQuestGateList QuestGateList;
void ClearQuestGateList();

// ---- Guide arrow --------------------------------------------------------
// The arrow over a matched thing: the first of ".\UI\stagechallenge_arrow"
// + ".bmp", ".png", ".jpg", ".jpeg" in the program folder, black
// transparent, offset so that it stands centred with its bottom 40 pixels
// above the point it is drawn at. Looked for once, on first use.
class TGuideArrow {
 public:
  // None when no such file exists or it cannot be read.
  const TKwImage* Image();
  // The next Image looks for the file again.
  void Forget() { *this = TGuideArrow(); }

 private:
  bool FLoaded = false;
  bool FHave = false;
  TKwImage FImage;
};

// The program's one arrow; Forget... makes its next use look again (a
// test's new program folder).
const TKwImage* GuideArrowImage();
void ForgetGuideArrowImage();
