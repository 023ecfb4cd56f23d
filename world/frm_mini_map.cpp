/*
 * Shows the picture of the current map with markers on it and walks the own character to a cell
 * clicked there. SM_NEWMAP stores the map's title and size; RefreshMarkers then loads the picture,
 * empties the marker lists and sends a request, and SM_MapObject messages add markers through
 * AddServerMarker. A click on the picture or a marker ends in StartAutoMove, which searches a path
 * into the global pathlist and starts a timer that walks it point by point. TargetX and TargetY,
 * the mode flags and pathlist are shared by the ways of starting a walk, so a new walk replaces
 * the one before it.
 */
#include "world/frm_mini_map.h"

#include <cmath>
#include <cstdio>

#include "engine/client_state.h"
#include "engine/file_pgk.h"
#include "engine/kw_color.h"
#include "engine/kw_form.h"
#include "engine/kw_label.h"
#include "engine/text_functions.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "net/net_message.h"
#include "platform/ascii_text.h"
#include "platform/codepage.h"
#include "platform/form_layout.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "shell/game_hint.h"
#include "shell/person_bat.h"
#include "world/grid_geometry.h"
#include "world/guide_names.h"
#include "world/map.h"
#include "world/path_finder.h"
#include "world/world_caps.h"
#include "world/world_random.h"

using platform::CpText;

TMiniMapEntries MiniMapEntries;
TFrmMiniMap* FrmMiniMap = nullptr;

namespace {

constexpr uint16_t kNavy = 0x0010;  // 15-bit (0, 0, 16)

std::string Trimmed(std::string_view s) { return std::string(TrimBlanks(s)); }

// "%d" of the C library; the game's "%D" reads the same.
std::string Format2(const char* utf8Pattern, int32_t a, int32_t b) {
  // The pattern is converted before it is filled in, and it must hold exactly two %d. The result
  // is cut at 255 bytes.
  const std::string& pattern = CpText(utf8Pattern);
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern.c_str(), a, b);
  return buf;
}

// The colour has red in its low byte, so the callers' 255 gives red for failures and stops, and
// 65280 green for a walk that starts.
void TopMessage(const std::string& text, uint32_t color) {
  if (PersonBat) PersonBat->AddTopRollMsg(text, ColorToRGB555(color));
}

std::unique_ptr<TKwImage> Dot(int32_t w, int32_t h, uint16_t color) {
  auto img = std::make_unique<TKwImage>(w, h, 0, 0);
  img->SetExactSize(w, h);
  img->Clear(color);
  return img;
}

}  // namespace

// ---------------------------------------------------------------- names

std::string NameKey(std::string_view name) {
  // Builds the key that names are compared by: the part before the bar, or the part after it if
  // nothing but blanks stands before, then cut at the first bracket and stripped of spaces. "Old
  // Man|Smith" gives "OldMan" and "|Guard (Lv 5)" gives "Guard". A name that begins with a bracket
  // gives an empty key.
  std::string s = Trimmed(name);
  const size_t bar = s.find('|');
  if (bar != std::string::npos) {
    std::string before = s.substr(0, bar);
    s = Trimmed(before).empty() ? s.substr(bar + 1) : before;
  }
  const size_t cut = s.find_first_of("([<");
  if (cut != std::string::npos) s.resize(cut);
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// The counterpart of NameKey: it prefers the part after the bar and falls back to the part before
// it, so "Old Man|Smith/" is shown as "Smith". One trailing slash or backslash is dropped, and a
// name with the turtle stone prefix is replaced as a whole by one fixed name.
std::string DisplayName(std::string_view name) {
  std::string s(name);
  const size_t bar = s.find('|');
  if (bar != std::string::npos) {
    std::string after = s.substr(bar + 1);
    s = Trimmed(after).empty() ? s.substr(0, bar) : after;
  }
  s = Trimmed(s);
  if (!s.empty() && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  const std::string& turtle = CpText("거북이석");
  if (s.compare(0, turtle.size(), turtle) == 0) s = CpText("거북이석상");
  return s;
}

// Compares without regard to ASCII case, and tries both halves of the candidate, since NameKey
// takes the part before the bar and DisplayName the part after it. "Smith" therefore matches "Old
// Man|Smith" through the second test. For the wanted name only its own NameKey counts.
bool MarkerNameMatches(std::string_view wanted, std::string_view name) {
  const std::string key = LowerAscii(NameKey(wanted));
  // An unset guide name has an empty key; without this test it would match every candidate whose
  // key is empty too.
  if (key.empty()) return false;
  return LowerAscii(NameKey(name)) == key || LowerAscii(NameKey(DisplayName(name))) == key;
}

bool IsHighlightedName(std::string_view name) {
  for (const std::string* wanted : {&QuestArrowName1, &QuestArrowName2, &BookGuideName1, &BookGuideName2})
    if (MarkerNameMatches(*wanted, name)) return true;
  return false;
}

std::string MapRegionName(std::string_view name) {
  struct Region {
    const char* part;
    const char* region;
  };
  // Whole names are looked up, not prefixes, so a new part of a region needs its own row. A name
  // without a row stands for itself.
  static const Region kRegions[] = {
      {"장성이남", "장성이남"},       {"장성이남북서", "장성이남"}, {"장성이남북동", "장성이남"},
      {"장성이남남서", "장성이남"},   {"장성이남남동", "장성이남"}, {"여우굴일반", "여우굴"},
      {"왕릉1층일반", "왕릉1층"},     {"태극검문일반", "태극검문"}, {"극락사일반", "극락사"},
      {"북해설원일반", "북해설원"},   {"동해늪지대일반", "동해늪지대"}, {"황금사막일반", "황금사막"},
  };
  const std::string s = Trimmed(name);
  for (const Region& r : kRegions)
    if (s == CpText(r.part)) return CpText(r.region);
  return s;
}

// Compares regions rather than single maps: "장성이남북서" and "장성이남남동" both become "장성이남" and count as
// the same.
bool SameMapName(std::string_view a, std::string_view b) {
  return LowerAscii(MapRegionName(a)) == LowerAscii(MapRegionName(b));
}

// ---------------------------------------------------------------- marker lists

TTKwILabelList::TTKwILabelList(TKwForm* form, TFrmMiniMap* owner, int32_t dotW, int32_t dotH,
                               uint16_t dotColor)
    : Form(form), Owner(owner), DotImage(Dot(dotW, dotH, dotColor)) {}

// Runs before the members are destroyed, so the labels go while DotImage, which they all point at,
// still exists.
TTKwILabelList::~TTKwILabelList() { Clear(); }

// Takes the centre in picture pixels and the cell the marker stands for; the cell is kept as text
// for the hint and the click. Returns null without an owner or once the list is full, and then
// nothing is added.
TKwILabel* TTKwILabelList::AddMarker(int32_t x, int32_t y, const std::string& hint, const std::string& caption,
                                     int32_t height, int32_t width, int32_t tileX, int32_t tileY) {
  if (!Owner || Count() >= world_caps::kMaxMapMarkers) return nullptr;
  auto* l = new TKwILabel(Owner);
  // The handlers below capture this index by value. It stays right because markers are not removed
  // singly: Clear drops them all, and the next one starts again at 0.
  const int32_t index = Count();
  l->Name = "Marker" + std::to_string(index);
  l->SetParent(Owner);
  l->SetKDXForm(Form);
  l->Transparent = true;
  l->Tag = index;
  // Loaded first: it would round the width up to the kit's 4.
  l->Loaded();
  // Centres the label on the point: at x = 100 a marker 9 wide starts at 96 and one 4 wide at 98.
  l->SetBounds(x - width / 2, y - height / 2, width, height);
  l->SetImage(DotImage.get());
  l->SetCaption(caption);
  l->Hint = hint;
  l->OnMouseMove = [this, index](platform::Control*, platform::ShiftState, int, int) { MarkerMouseMove(index); };
  l->OnMouseLeave = [this](platform::Control*) { MarkerMouseLeave(); };
  l->OnMouseDown = [this, index](platform::Control*, platform::MouseButton b, platform::ShiftState, int, int) {
    if (b == platform::MouseButton::Left) MarkerMouseDown(index);
  };
  // Labels, CoordLines and HintLines grow together, as the mouse handlers use one index for all
  // three.
  Labels.push_back(l);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d,%d", tileX, tileY);
  CoordLines.emplace_back(buf);
  HintLines.push_back(Format2("좌표[%d,%d]", tileX, tileY));
  return l;
}

void TTKwILabelList::Clear() {
  // The hint may still point at a marker about to go.
  if (GameHint && !Labels.empty()) {
    // A hint that belongs to another control is left alone.
    for (TKwILabel* l : Labels)
      if (GameHint->Owner() == l) GameHint->Clear();
  }
  // The list deletes its labels itself although the window is their owner, so it has to be emptied
  // while the window still exists.
  for (TKwILabel* l : Labels) delete l;
  Labels.clear();
  HintLines.clear();
  CoordLines.clear();
  if (Form) Form->Changed();
}

void TTKwILabelList::MarkerMouseMove(int32_t index) {
  if (index < 0 || index >= Count() || !GameHint) return;
  GameHint->SetHint(Labels[size_t(index)], Labels[size_t(index)]->Hint + "\r\n" + HintLines[size_t(index)]);
}

void TTKwILabelList::MarkerMouseLeave() {
  if (GameHint) GameHint->Clear();
}

// Walks to the cell stored with the marker instead of converting the mouse position back, which
// would lose cells to rounding on a picture smaller than the map.
void TTKwILabelList::MarkerMouseDown(int32_t index) {
  if (index < 0 || index >= Count()) return;
  std::string x, y;
  SplitAtChar(CoordLines[size_t(index)], x, ',', y);
  OnCoordClick(SafeStrToInt(TrimBlanks(x)), SafeStrToInt(TrimBlanks(y)));
}

// ---------------------------------------------------------------- window

TFrmMiniMap::TFrmMiniMap(platform::EventLoop& loop) : loop_(loop) {}

TFrmMiniMap::~TFrmMiniMap() {
  // Removes the timers and marker lists first; DestroyComponents then takes the controls that are
  // left.
  FormDestroy();
  DestroyComponents();
  if (FrmMiniMap == this) FrmMiniMap = nullptr;
}

void TFrmMiniMap::Layout() {
  platform::Layout lay(*this, "FrmMiniMap", 0, 0, kDefaultPicW, kDefaultPicH);
  KwForm = lay.Add<TKwForm>("KwForm");
  KwILabel_b = lay.Add<TKwILabel>("KwILabel_b", 0, 0, kDefaultPicW, kDefaultPicH);
  CenterIDLabel = lay.Add<TKwILabel>("CenterIDLabel", 0, 0, 8, 8);
  KwILabel1 = lay.Add<TKwILabel>("KwILabel1", 32, 24, 76, 19);
  lay.Done();
  KwForm->Color = 31;
  KwForm->ShowMethod = FSM_NONE;
  for (TKwILabel* l : {KwILabel_b, CenterIDLabel, KwILabel1}) l->SetKDXForm(KwForm);
  CenterIDLabel->SetBackColor(ColorToKwColor(0x808000));  // teal
  KwILabel1->SetBackColor(kNavy);
  KwILabel1->FontColor = 0xFFFFFF;
}

void TFrmMiniMap::FormCreate() {
  if (!BeginCreate()) return;
  Layout();
  Register();
  SetBounds(0, 0, Width(), Height());
  TimerAutoPathMove = loop_.AddTimer(kTimerInterval, [this] { TimerAutoPathMoveTimer(); });
  // Stays off until a walk has a path; from then on SetTimerAutoPathMove switches it.
  loop_.SetTimerEnabled(TimerAutoPathMove, false);
  TimerMove = loop_.AddTimer(kTimerInterval, [this] { TimerMoveTimer(); });
  // The own dot keeps the raw 15-bit value 255 (the other dots are system
  // colours converted).
  OwnDot = Dot(4, 4, 255);
  CenterIDLabel->SetImage(OwnDot.get());
  // These colours have red in the low byte, like the teal in Layout: 255 is red for NPCs, 65535
  // yellow for highlights, 700682 (0x0AB10A) a green for gates and 8388608 (0x800000) navy for
  // players.
  NpcMarkers = std::make_unique<TTKwILabelList>(KwForm, this, 4, 4, ColorToRGB555(255));
  HighlightMarkers = std::make_unique<TTKwILabelList>(KwForm, this, 9, 9, ColorToRGB555(65535));
  GateMarkers = std::make_unique<TTKwILabelList>(KwForm, this, 4, 4, ColorToRGB555(700682));
  UserMarkers = std::make_unique<TTKwILabelList>(KwForm, this, 4, 4, ColorToRGB555(8388608));
  for (TTKwILabelList* list : {NpcMarkers.get(), HighlightMarkers.get(), GateMarkers.get(), UserMarkers.get()})
    list->OnCoordClick = [this](int32_t x, int32_t y) { StartAutoMove(x, y); };
  KwILabel1->FontColor = 0x008080;  // olive
  KwILabel1->SetCaption(std::string());
  KwILabel_b->OnMouseDown = [this](platform::Control*, platform::MouseButton b, platform::ShiftState, int x, int y) {
    KwILabel_bMouseDown(b, x, y);
  };
  KwILabel_b->OnMouseMove = [this](platform::Control*, platform::ShiftState, int x, int y) {
    KwILabel_bMouseMove(x, y);
  };
  KwILabel1->OnClick = [this](platform::Control*) { KwILabel1Click(); };

  CloseImage = std::make_unique<TKwImage>(18, 18, 0, 0);
  // If the picture can't be loaded, the label is left without one but still gets its click and
  // hint below.
  if (!BmpPgk || !BmpPgk->LoadImageUtf8("通用X关闭按钮_弹起.bmp", *CloseImage)) CloseImage.reset();
  CloseLabel = new TKwILabel(this);
  CloseLabel->Name = "CloseLabel";
  CloseLabel->SetParent(this);
  CloseLabel->SetKDXForm(KwForm);
  CloseLabel->Transparent = true;
  CloseLabel->FontColor = 0xFFFFFF;
  CloseLabel->Loaded();
  // 22 is the button's 18 pixels plus a margin of 4 at the right edge. LoadMapPicture repeats the
  // sum when the picture's width changes.
  CloseLabel->SetBounds(ClientWidth() - 22, 4, 18, 18);
  if (CloseImage) CloseLabel->SetImage(CloseImage.get());
  CloseLabel->OnClick = [this](platform::Control*) { SetVisible(false); };
  CloseLabel->OnMouseMove = [this](platform::Control*, platform::ShiftState, int, int) {
    if (GameHint) GameHint->SetHint(CloseLabel, CpText("닫기"));
  };
  SetVisible(false);
  KwForm->Changed();
}

void TFrmMiniMap::FormDestroy() {
  if (!BeginDestroy()) return;
  // The timers go first because their callbacks use this window and its controls.
  if (TimerAutoPathMove) loop_.RemoveTimer(TimerAutoPathMove);
  if (TimerMove) loop_.RemoveTimer(TimerMove);
  TimerAutoPathMove = TimerMove = 0;
  autoPathEnabled_ = false;
  // Each list deletes its labels here, ahead of DestroyComponents, so that the labels are not left
  // to both owners.
  for (auto* list : {&NpcMarkers, &HighlightMarkers, &GateMarkers, &UserMarkers}) list->reset();
  if (GameHint) GameHint->Clear();
  Unregister();
}

// Changes the flag together with the timer. StopAutoMove decides by the flag whether a walk is
// running, so switching the timer alone would mislead it.
void TFrmMiniMap::SetTimerAutoPathMove(bool on) {
  autoPathEnabled_ = on;
  if (TimerAutoPathMove) loop_.SetTimerEnabled(TimerAutoPathMove, on);
}

// The caption doubles as the stored name of the current map; RefreshMarkers and MessageProcess
// compare it with the book marker's map.
const std::string& TFrmMiniMap::Title() const {
  static const std::string empty;
  return KwILabel1 ? KwILabel1->GetCaption() : empty;
}

// Looks in the picture archive first and on disk only if the archive lacks the name or the name is
// start.bmp. A picture that is in the archive but fails to load is not tried on disk. On failure
// MapPicture stays null and the window keeps its size.
bool TFrmMiniMap::LoadMapPicture(const std::string& name) {
  MapPicture.reset();
  auto pic = std::make_unique<TKwImage>();
  const std::string bare = LowerAscii(pgk::BareName(name));
  bool loaded = false;
  if (BmpPgk && BmpPgk->IsExist(name) && bare != "start.bmp") {
    loaded = BmpPgk->LoadImage(name, *pic);
  } else if (platform::PathExists(name)) {
    loaded = pic->LoadFromFile(name);
  }
  if (!loaded) return false;
  MapPicture = std::move(pic);
  // A picture without a size falls back to the default, as PixelToCell divides by PicW and PicH.
  PicW = MapPicture->Width > 0 ? MapPicture->Width : kDefaultPicW;
  PicH = MapPicture->Height > 0 ? MapPicture->Height : kDefaultPicH;
  SetBounds(Left(), Top(), PicW, PicH);
  KwILabel_b->SetBounds(0, 0, PicW, PicH);
  if (CloseLabel) CloseLabel->SetBounds(PicW - 22, 4, 18, 18);
  if (TKwFormHost* host = KwFormHost()) host->PlaceForm(this, 5);
  KwILabel_b->SetImage(MapPicture.get());
  KwForm->Changed();
  return true;
}

// Scales by the map size stored at SM_NEWMAP and rounds halves to the even number: on a map 400
// cells wide with a picture of 100 pixels, cell 50 gives 12.5 and so 12, cell 150 gives 37.5 and
// so 38. An unknown map size gives 0.
void TFrmMiniMap::CellToPixel(int32_t x, int32_t y, int32_t& px, int32_t& py) const {
  px = MapWidth > 0 ? RoundHalfEven(double(x) / MapWidth * PicW) : 0;
  py = MapHeight > 0 ? RoundHalfEven(double(y) / MapHeight * PicH) : 0;
}

// The reverse of CellToPixel except for rounding, but with the size of the live Map: with 400
// cells on 100 pixels, pixel 12 gives cell 48, not the 50 it may have come from. Without a map the
// result is 0, 0.
void TFrmMiniMap::PixelToCell(int32_t px, int32_t py, int32_t& x, int32_t& y) const {
  const int32_t w = Map ? Map->Width : 0, h = Map ? Map->Height : 0;
  x = RoundHalfEven(double(px) / PicW * w);
  y = RoundHalfEven(double(py) / PicH * h);
}

void TFrmMiniMap::RefreshMarkers() {
  std::string stem = pgk::BareName(Map ? Map->GetFileName() : std::string());
  // Cuts at the first dot, so "town.map" leads to "town.bmp" and "a.b.map" to "a.bmp".
  const size_t dot = stem.find('.');
  if (dot != std::string::npos) stem.resize(dot);
  // A map without a picture closes the window, and the server is not asked for its objects.
  if (!LoadMapPicture(stem + ".bmp")) {
    SetVisible(false);
    return;
  }
  for (TTKwILabelList* list : {NpcMarkers.get(), HighlightMarkers.get(), GateMarkers.get(), UserMarkers.get()})
    list->Clear();
  const bool sized = MapWidth > 0 && MapHeight > 0;
  int32_t px = 0, py = 0;
  // The book's marker appears on any map of the same region, not just on the one it was set for.
  if (BookCoordMarkerOn && SameMapName(Title(), BookCoordMarkerMap) && sized) {
    CellToPixel(BookCoordMarkerX, BookCoordMarkerY, px, py);
    HighlightMarkers->AddMarker(px, py, CpText("도감좌표"), std::string(), 9, 9, BookCoordMarkerX,
                                BookCoordMarkerY);
  }
  if (sized) {
    std::vector<TMiniMapObject> objects;
    // These objects are already known to the client, so they are marked at once, but only living
    // ones that a quest or the book looks for.
    MiniMapEntries.DynamicObjects(objects);
    for (const TMiniMapObject& o : objects) {
      if (!o.Alive || !IsHighlightedName(o.Name)) continue;
      CellToPixel(o.X, o.Y, px, py);
      HighlightMarkers->AddMarker(px, py, CpText("오브젝트:") + DisplayName(o.Name), std::string(), 9, 9, o.X,
                                  o.Y);
    }
  }
  // Emptied before the request goes out, because AddServerMarker adds each gate again.
  ClearQuestGateList();
  const uint8_t ask[5] = {CM_MAPOBJECT, 2, 0, 0, 0};
  if (FrmLogOn) FrmLogOn->SendData(5, ask);
}

void TFrmMiniMap::MessageProcess(const TNetMessage& msg) {
  int32_t pos = 0;
  const int32_t id = MsgGetByte(msg, pos);
  if (id == SM_NEWMAP) {
    // The title stands at a fixed offset; the bytes before it are not read here.
    pos = 114;
    KwILabel1->SetCaption(MsgGetString(msg, pos));
    // Map must hold the new map by now: its size is copied here and scales the markers until the
    // next SM_NEWMAP.
    MapWidth = Map ? Map->Width : 0;
    MapHeight = Map ? Map->Height : 0;
    if (BookCoordMarkerOn && !SameMapName(Title(), BookCoordMarkerMap)) ClearBookCoordMarker();
    ClearQuestGateList();
    MiniMapEntries.MapChanged();
  } else if (id == SM_MapObject) {
    // Each read moves pos on, so the fields must be read in this order.
    const int32_t x = MsgGetWord(msg, pos);
    const int32_t y = MsgGetWord(msg, pos);
    const int32_t kind = MsgGetWord(msg, pos);
    const std::string name = MsgGetWordString(msg, pos);
    if (kind < 1 || kind > 6) return;
    AddServerMarker(kind, x, y, name);
    CenterIDLabel->SendToBack();
  }
}

// Kinds 2 and 5 are marked only when highlighted, kind 6 goes to the highlights regardless, and
// kind 4 keeps its name as received, without the DisplayName treatment.
void TFrmMiniMap::AddServerMarker(int32_t kind, int32_t x, int32_t y, const std::string& name) {
  // Without a map size the scaling has nothing to divide by.
  const bool sized = MapWidth > 0 && MapHeight > 0;
  int32_t px = 0, py = 0;
  CellToPixel(x, y, px, py);
  const bool lit = IsHighlightedName(name);
  const std::string shown = DisplayName(name);
  // Only the marker depends on the map size; a gate is still reported and listed when nothing can
  // be drawn.
  auto mark = [&](TTKwILabelList& list, int32_t side, const std::string& hint) {
    if (sized) list.AddMarker(px, py, hint, std::string(), side, side, x, y);
  };
  switch (kind) {
    case 1:
      if (lit)
        mark(*HighlightMarkers, 9, CpText("NPC:") + shown);
      else
        mark(*NpcMarkers, 4, CpText("NPC:") + shown);
      break;
    case 2:
      if (lit) mark(*HighlightMarkers, 9, CpText("채집:") + shown);
      break;
    case 3:
      if (lit) {
        mark(*HighlightMarkers, 9, CpText("게이트:") + shown);
        MiniMapEntries.GateFound(name, x, y);
      } else {
        mark(*GateMarkers, 4, CpText("게이트:") + shown);
      }
      // Lists each gate under its raw name, highlighted or not.
      QuestGateList.Add(name, x, y);
      break;
    case 4:
      mark(*UserMarkers, 4, CpText("유저:") + name);
      break;
    case 5:
      if (lit) mark(*HighlightMarkers, 9, CpText("오브젝트:") + shown);
      break;
    case 6:
      mark(*HighlightMarkers, 9, CpText("문파출정:") + shown);
      break;
    default:
      break;
  }
}

// Centres the own dot on the character's cell. While the map size is unknown CellToPixel gives 0,
// 0 and the dot sits in the top left corner.
void TFrmMiniMap::UpdateOwnMarker() {
  int32_t px = 0, py = 0;
  CellToPixel(OwnCharX, OwnCharY, px, py);
  CenterIDLabel->SetBounds(px - CenterIDLabel->Width() / 2, py - CenterIDLabel->Height() / 2,
                           CenterIDLabel->Width(), CenterIDLabel->Height());
  CenterIDLabel->Hint = OwnCharName;
  KwForm->Changed();
}

// ---------------------------------------------------------------- walking

bool TFrmMiniMap::NudgeTarget(int32_t& x, int32_t& y) {
  if (!cMaper) return false;
  // Allows six tries, with i running from 3 to 8 and bounding the random shift. The shifts add up,
  // so the cell found is where the drift ended, not the nearest open one. x and y stay changed
  // even if the result is false, which is why the callers' messages name the shifted cell.
  int32_t i = 2;
  while (!cMaper->IsMovable(x, y) && i < 8) {
    ++i;
    x += Random(i);
    y += Random(i);
  }
  return cMaper->IsMovable(x, y);
}

bool TFrmMiniMap::PathTo(int32_t x, int32_t y) {
  if (!cSearchPathClass) return false;
  int32_t rx = 0, ry = 0;
  // A search that succeeds but ends on another cell counts as a failure.
  return cSearchPathClass->FindPath(OwnCharX, OwnCharY, x, y, rx, ry) && rx == x && ry == y;
}

void TFrmMiniMap::StartAutoMove(int32_t x, int32_t y) {
  // The request flag is read and cleared in one go, so it counts for a single walk. It is set by a
  // click on the picture, not by a click on a marker.
  const bool user = UserRequested;
  UserRequested = false;
  HuntMode = ReturnMode = PatrolMode = false;
  // With the book present, a walk asked for by the user gives up the hunt target, while another
  // one keeps it and only resets the arrival note.
  if (BookExists()) {
    if (user)
      MiniMapEntries.ClearHuntTarget();
    else
      MiniMapEntries.SetArrivalNotified(false);
  }
  if (user) {
    if (MiniMapEntries.AutoHuntTargetId() != 0) MiniMapEntries.StopAutoAttack();
    MiniMapEntries.UncheckTarget3();
  }
  // The old points have to go before PathTo searches, or the timer could follow the previous walk.
  if (pathlist) pathlist->Clear();
  TargetX = x;
  TargetY = y;
  const bool open = NudgeTarget(TargetX, TargetY);
  if (!open) {
    TopMessage(Format2("좌표[%d,%d]는 막혀 있어 이동할 수 없습니다.", TargetX, TargetY), 255);
    MiniMapEntries.ClearReturnWalk();
    return;
  }
  if (PathTo(TargetX, TargetY)) {
    SetTimerAutoPathMove(true);
    TopMessage(Format2("좌표[%d,%d]로 자동이동을 시작합니다.", TargetX, TargetY), 65280);
  } else {
    MiniMapEntries.ClearReturnWalk();
    TopMessage(Format2("좌표[%d,%d] 경로를 찾지 못했습니다.", TargetX, TargetY), 255);
  }
}

// Fails without a message, unlike StartAutoMove, and refuses the own cell or an empty path, since
// there would be nothing to walk. PatrolMode is taken back on failure.
void TFrmMiniMap::StartPatrolMove(int32_t x, int32_t y) {
  PatrolMode = true;
  HuntMode = ReturnMode = false;
  if (pathlist) pathlist->Clear();
  TargetX = x;
  TargetY = y;
  const bool open = NudgeTarget(TargetX, TargetY);
  const bool own = TargetX == OwnCharX && TargetY == OwnCharY;
  if (open && !own && PathTo(TargetX, TargetY) && pathlist && pathlist->Count() > 0) {
    SetTimerAutoPathMove(true);
    TopMessage(Format2("좌표[%d,%d]로 자동이동을 시작합니다.", TargetX, TargetY), 65280);
    return;
  }
  if (pathlist) pathlist->Clear();
  PatrolMode = false;
}

// The silent start shared by return and hunt walks. It leaves the mode flags to its callers, which
// set them first; on failure it drops the path and stops the timer.
bool TFrmMiniMap::StartQuietWalk(int32_t x, int32_t y) {
  if (pathlist) pathlist->Clear();
  TargetX = x;
  TargetY = y;
  if (NudgeTarget(TargetX, TargetY) && PathTo(TargetX, TargetY)) {
    SetTimerAutoPathMove(true);
    return true;
  }
  if (pathlist) pathlist->Clear();
  SetTimerAutoPathMove(false);
  return false;
}

void TFrmMiniMap::StartReturnMove(int32_t x, int32_t y) {
  // Set before the search and taken back if it fails, together with the pending return and walk to
  // the target.
  ReturnMode = true;
  HuntMode = PatrolMode = UserRequested = false;
  if (StartQuietWalk(x, y)) return;
  ReturnMode = false;
  MiniMapEntries.ClearReturnWalk();
  MiniMapEntries.ClearWalkToTarget();
}

void TFrmMiniMap::StartHuntMove(int32_t x, int32_t y) {
  HuntMode = true;
  ReturnMode = PatrolMode = false;
  if (StartQuietWalk(x, y)) return;
  MiniMapEntries.ClearReturnWalk();
}

void TFrmMiniMap::StopAutoMove() {
  // With no walk running there is nothing to undo, but SilentStop is still used up so that it
  // can't mute a later stop.
  if (!autoPathEnabled_) {
    SilentStop = false;
    return;
  }
  // Only the end of a plain walk is announced; mode walks, return walks and silent stops pass
  // without a message. The modes must therefore be cleared after this test.
  if (!SilentStop && !AnyMode() && !MiniMapEntries.ReturnWalk())
    TopMessage(CpText("자동이동을 중지합니다."), 255);
  if (!PatrolMode && BookExists()) {
    // An arrival or a silent stop keeps the hunt target and resets the note; an interrupted walk
    // loses the target.
    if (SilentStop || MiniMapEntries.ArrivalNotified())
      MiniMapEntries.SetArrivalNotified(false);
    else
      MiniMapEntries.ClearHuntTarget();
  }
  SilentStop = false;
  if (pathlist) pathlist->Clear();
  MiniMapEntries.ClearReturnWalk();
  MiniMapEntries.ClearWalkToTarget();
  HuntMode = ReturnMode = PatrolMode = false;
  SetTimerAutoPathMove(false);
}

void TFrmMiniMap::TimerAutoPathMoveTimer() {
  int32_t mx = 0, my = 0;
  // Waits while the step sent earlier is still under way. Once the character stands on its cell
  // the step is marked done, and the second query lets the same tick go on if nothing else is
  // pending.
  if (MiniMapEntries.PendingMapMove(mx, my)) {
    if (OwnCharX == mx && OwnCharY == my) MiniMapEntries.ClearMapMoveActive();
    if (MiniMapEntries.PendingMapMove(mx, my)) return;
  }
  const bool book = BookExists();
  // The distance counts per axis: the target is near only if both differences are at most
  // kArrivalCells.
  const bool far = std::abs(OwnCharX - TargetX) > kArrivalCells || std::abs(OwnCharY - TargetY) > kArrivalCells;
  // With the book present and no mode set, the walk may end near the target; otherwise it goes on
  // until the points are used up.
  const bool go = AnyMode() || !book || far;
  const bool points = pathlist && pathlist->Count() > 0;
  if (go && points) {
    // The path is walked from the end of the list. One tick sends the last point, a later one
    // removes it once the character stands there, and the next point is sent on the tick after
    // that.
    const TPathPoint* p = pathlist->Last();
    if (p->X == OwnCharX && p->Y == OwnCharY)
      pathlist->DeleteLast();
    else
      MiniMapEntries.SetMapMoveTarget(p->X, p->Y);
    return;
  }
  if (go && (AnyMode() || !book)) {
    StopAutoMove();
    return;
  }
  // Reached only with the book present and no mode set, when the target is near or the points are
  // used up. The note must be set before StopAutoMove, which otherwise clears the hunt target; the
  // nearest target is picked after the stop has reset the walk.
  MiniMapEntries.SetArrivalNotified(true);
  StopAutoMove();
  MiniMapEntries.TargetNearestHunt();
}

void TFrmMiniMap::TimerMoveTimer() {
  if (CenterIDLabel && OwnDot) CenterIDLabel->SetImage(OwnDot.get());
}

void TFrmMiniMap::KwILabel_bMouseDown(platform::MouseButton button, int32_t x, int32_t y) {
  // Any button brings the window forward; only the left one starts a walk.
  HostBringKwFormToFront(this, KwForm);
  if (button != platform::MouseButton::Left) return;
  int32_t cx = 0, cy = 0;
  PixelToCell(x, y, cx, cy);
  if (MiniMapEntries.AutoHuntTargetId() != 0) MiniMapEntries.StopAutoAttack();
  if (MiniMapEntries.Target3Checked()) MiniMapEntries.UncheckTarget3();
  TargetX = cx;
  TargetY = cy;
  // Must be set before StartAutoMove, which reads and clears it.
  UserRequested = true;
  StartAutoMove(cx, cy);
}

void TFrmMiniMap::KwILabel_bMouseMove(int32_t x, int32_t y) {
  int32_t cx = 0, cy = 0;
  PixelToCell(x, y, cx, cy);
  // Uses the same conversion as the click, so the hint names the cell a click would aim for before
  // any shift to an open one.
  if (GameHint) GameHint->SetHint(KwILabel_b, Format2("좌표[%d,%d]", cx, cy));
}

void TFrmMiniMap::KwILabel1Click() { CenterIDLabel->SendToBack(); }

// ---------------------------------------------------------------- start-up

namespace {
std::unique_ptr<TFrmMiniMap>& Holder() {
  // The loop is made first so that it outlives the window's timers.
  platform::EventLoop::Main();
  static std::unique_ptr<TFrmMiniMap> holder;
  return holder;
}
}  // namespace

void CreateFrmMiniMap() {
  // The old window goes first, as its destructor clears FrmMiniMap, which is set anew below and
  // before FormCreate runs.
  DestroyFrmMiniMap();
  Holder() = std::make_unique<TFrmMiniMap>(platform::EventLoop::Main());
  FrmMiniMap = Holder().get();
  FrmMiniMap->FormCreate();
}

void DestroyFrmMiniMap() {
  Holder().reset();
  FrmMiniMap = nullptr;
}
