#include "world/guide_names.h"

#include "platform/ascii_text.h"
#include "platform/codepage.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "world/world_caps.h"

std::string QuestArrowName1, QuestArrowName2;
std::string QuestArrowText1, QuestArrowText2;
std::string BookGuideName1, BookGuideName2;
std::string BookGuideText1, BookGuideText2;
uint8_t GuideNamesActive = 0;

uint8_t BookCoordMarkerOn = 0;
std::string BookCoordMarkerMap;
int32_t BookCoordMarkerX = 0, BookCoordMarkerY = 0;
std::string BookCoordMarkerCaption;

TQuestGateList QuestGateList;

namespace {

std::string Trimmed(std::string_view text) { return std::string(platform::TrimBlanks(text)); }

// Byte offsets of the characters of a code-page text, walked from the start
// so that a trail byte is never taken for an ASCII sign.
template <class Visit>
void ForEachChar(std::string_view text, Visit visit) {
  for (size_t pos = 0; pos < text.size();) {
    const size_t len = platform::CharLenAt(text, pos);
    if (!visit(pos, len)) return;
    pos += len;
  }
}

size_t FirstBar(std::string_view text) {
  size_t found = std::string_view::npos;
  ForEachChar(text, [&](size_t pos, size_t len) {
    if (len == 1 && text[pos] == '|') {
      found = pos;
      return false;
    }
    return true;
  });
  return found;
}

void DropTrailingSlash(std::string& text) {
  size_t last = std::string::npos, lastLen = 0;
  ForEachChar(text, [&](size_t pos, size_t len) {
    last = pos;
    lastLen = len;
    return true;
  });
  if (last != std::string::npos && lastLen == 1 && (text[last] == '/' || text[last] == '\\')) text.erase(last);
}

void FoldTurtleStone(std::string& text) {
  const std::string& stone = platform::CpText("거북이석");
  if (text.compare(0, stone.size(), stone) == 0) text = platform::CpText("거북이석상");
}

// Letter case folded in single-byte characters only.
std::string FoldCase(std::string_view text) {
  std::string out(text);
  ForEachChar(out, [&](size_t pos, size_t len) {
    if (len == 1) out[pos] = platform::AsciiLower(out[pos]);
    return true;
  });
  return out;
}

// The candidate's part after its first '|' (all of it without one),
// trimmed, one trailing slash removed.
std::string AfterBar(std::string_view text) {
  const size_t bar = FirstBar(text);
  std::string out = Trimmed(bar == std::string_view::npos ? text : text.substr(bar + 1));
  DropTrailingSlash(out);
  return out;
}

}  // namespace

void UpdateGuideNamesActive() {
  GuideNamesActive = !QuestArrowName1.empty() || !QuestArrowName2.empty() || !BookGuideName1.empty() ||
                     !BookGuideName2.empty();
}

void ClearBookGuideNames() {
  BookGuideName1.clear();
  BookGuideName2.clear();
  BookGuideText1.clear();
  BookGuideText2.clear();
  UpdateGuideNamesActive();
}

void SetBookGuideNames(std::string_view name1, std::string_view name2, std::string_view text1,
                       std::string_view text2) {
  BookGuideName1 = Trimmed(name1);
  BookGuideName2 = Trimmed(name2);
  BookGuideText1 = Trimmed(text1);
  BookGuideText2 = Trimmed(text2);
  UpdateGuideNamesActive();
}

void ClearBookCoordMarker() {
  BookCoordMarkerOn = 0;
  BookCoordMarkerMap.clear();
  BookCoordMarkerCaption.clear();
  BookCoordMarkerX = BookCoordMarkerY = 0;
}

void SetBookCoordMarker(std::string_view mapName, int32_t x, int32_t y, std::string_view caption) {
  BookCoordMarkerMap = Trimmed(mapName);
  BookCoordMarkerOn = !BookCoordMarkerMap.empty();
  BookCoordMarkerCaption = Trimmed(caption);
  BookCoordMarkerX = x;
  BookCoordMarkerY = y;
}

std::string NormalizeGuideName(std::string_view text) {
  std::string_view t = platform::TrimBlanks(text);
  const size_t bar = FirstBar(t);
  if (bar != std::string_view::npos) t = t.substr(0, bar);
  std::string out = Trimmed(t);
  DropTrailingSlash(out);
  FoldTurtleStone(out);
  return out;
}

std::string GuideMatchKey(std::string_view text) {
  std::string key = Trimmed(NormalizeGuideName(text));
  std::erase(key, ' ');
  return key;
}

bool GuideNameMatches(std::string_view guide, std::string_view candidate) {
  const std::string g = FoldCase(GuideMatchKey(guide));
  if (g.empty()) return false;
  return g == FoldCase(GuideMatchKey(candidate)) || g == FoldCase(GuideMatchKey(AfterBar(candidate)));
}

namespace {
struct GuidePair {
  const std::string* name;
  const std::string* text;
};
constexpr GuidePair kGuides[] = {{&QuestArrowName1, &QuestArrowText1},
                                 {&QuestArrowName2, &QuestArrowText2},
                                 {&BookGuideName1, &BookGuideText1},
                                 {&BookGuideName2, &BookGuideText2}};
}  // namespace

bool IsGuideName(std::string_view name) {
  for (const GuidePair& g : kGuides)
    if (GuideNameMatches(*g.name, name)) return true;
  return false;
}

std::string GuideLabel(std::string_view name) {
  for (const GuidePair& g : kGuides)
    if (GuideNameMatches(*g.name, name)) return Trimmed(*g.text);
  return {};
}

std::string GuideDisplayName(std::string_view text) {
  std::string out = AfterBar(text);
  FoldTurtleStone(out);
  return out;
}

void TQuestGateList::Add(std::string_view name, int32_t x, int32_t y) {
  const std::string trimmed = Trimmed(name);
  if (trimmed.empty()) return;
  const std::string folded = FoldCase(trimmed);
  for (const TQuestGateInfo& g : FItems)
    if (g.X == x && g.Y == y && FoldCase(g.Name) == folded) return;
  if (FItems.size() >= size_t(world_caps::kMaxQuestGates)) {
    // One line for each time the list fills up, not one per refused marker.
    if (!FFullLogged)
      platform::LogToStderr("gate marker list full: the marker at " + std::to_string(x) + "," + std::to_string(y) +
                            " and later ones are not kept");
    FFullLogged = true;
    return;
  }
  FItems.push_back({x, y, trimmed});
}

bool TQuestGateList::IsGateCell(int32_t x, int32_t y) const {
  for (const TQuestGateInfo& g : FItems)
    if (g.X == x && g.Y == y) return true;
  return false;
}

void ClearQuestGateList() { QuestGateList.Clear(); }

const TKwImage* TGuideArrow::Image() {
  if (!FLoaded) {
    FLoaded = true;
    for (const char* ext : {".bmp", ".png", ".jpg", ".jpeg"}) {
      const std::string name = std::string(".\\UI\\stagechallenge_arrow") + ext;
      if (!platform::PathExists(name)) continue;
      TKwImage image;
      if (image.LoadFromFile(name) && !image.IsEmpty()) {
        FImage = std::move(image);
        FImage.TransparentColor = 0;
        FImage.Px = -FImage.Width / 2;
        FImage.Py = -FImage.Height - 40;
        FHave = true;
      }
      break;
    }
  }
  return FHave ? &FImage : nullptr;
}

namespace {
TGuideArrow& ProgramArrow() {
  static TGuideArrow arrow;
  return arrow;
}
}  // namespace

const TKwImage* GuideArrowImage() { return ProgramArrow().Image(); }
void ForgetGuideArrowImage() { ProgramArrow().Forget(); }
