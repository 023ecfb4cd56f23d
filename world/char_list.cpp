/*
 * Holds the characters, ground items, map objects and flying magics of the current map and answers
 * questions about them. Each kind lives in a vector of owned objects with a cap, and characters
 * alone also have an index by id. Update moves the contents forward, the cell queries share one
 * notion of what blocks, and HitTest writes what it finds into the Hover globals. CreateCharList
 * hooks the global instance into the back buffer and the path grid; FreeCharList unhooks it before
 * deletion.
 */
#include "world/char_list.h"

#include <algorithm>
#include <cstdlib>

#include "engine/client_state.h"
#include "engine/file_pgk.h"
#include "engine/kw_color.h"
#include "platform/ascii_text.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "shell/automation_settings.h"
#include "world/back_screen.h"
#include "world/grid_geometry.h"
#include "world/guide_names.h"
#include "world/zim_class.h"

TCharListEntries CharListEntries;
TCharList* CharList = nullptr;

namespace {

constexpr int32_t kGateShapes[] = {8, 69, 572, 794, 795, 796, 1833, 1883, 1972};

// Logs once that a list is full, until it has room again.
bool RefuseWhenFull(size_t count, int32_t cap, bool& logged, const char* what, int32_t id) {
  if (int64_t(count) < cap) {
    logged = false;
    return false;
  }
  if (!logged)
    platform::LogToStderr(std::string("world ") + what + " list full: " + std::to_string(id) +
                          " and later ones are not kept");
  logged = true;
  return true;
}

template <class List>
auto FindById(const List& list, int32_t id) -> decltype(list.begin()) {
  return std::find_if(list.begin(), list.end(), [id](const auto& p) { return p->Id == id; });
}

}  // namespace

// ---------------------------------------------------------------- store

TCharClass* TCharDataListclass::Add(std::unique_ptr<TCharClass> c) {
  TCharClass* raw = c.get();
  list.push_back(std::move(c));
  byId.Insert(raw->Id, raw);  // refused for an id already held: the first stays
  return raw;
}

void TCharDataListclass::Remove(int32_t id) {
  auto it = FindById(list, id);
  if (it == list.end()) return;
  // The index goes with the id even when it held a later repeat of it.
  byId.Delete(id);
  // This destroys the character, so its index entry, a bare pointer, must already be gone.
  list.erase(it);
}

void TCharDataListclass::Clear() {
  byId.Clear();
  list.clear();
}

// ---------------------------------------------------------------- container

TCharList::TCharList(TZimClass* zim) : Zim(zim) { LoadSaleSigns(); }

TCharList::~TCharList() {
  hoverAreas.Clear();
  markerLib.Clear();
  // Flying magics were built with a pointer to this list, so they go while characters, items and
  // objects still exist.
  magics.clear();
  items.clear();
  objects.clear();
  chars.Clear();
}

void TCharList::LoadSaleSigns() {
  // Without the archive entry the loose sale.bmp is ignored too; with it, the loose file is loaded
  // second into the same image and so takes its place.
  if (BmpPgk && BmpPgk->IsExist(kSaleSignEntry)) {
    BmpPgk->LoadImage(kSaleSignEntry, saleSignFile);
    if (platform::PathExists(".\\UI\\etc\\sale.bmp")) saleSignFile.LoadFromFile(".\\UI\\etc\\sale.bmp");
    saleSignFile.MakeColorTransparent(0);
    saleSignFile.CropToContent();
  }
  const char* viewLib = platform::PathExists(".\\etc\\view.zim") ? ".\\etc\\view.zim" : ".\\ect\\view.zim";
  if (platform::PathExists(viewLib)) markerLib.LoadFromFile(viewLib);
  // Index 11 needs at least 12 pictures in the library; with fewer, saleSign is null and
  // SaleSignImage falls back to saleSignFile.
  saleSign = markerLib.Count() > kSaleSignImage ? markerLib.Images(kSaleSignImage) : nullptr;
}

void TCharList::Clear() {
  items.clear();
  chars.Clear();
  magics.clear();
  objects.clear();
}

TCharClass* TCharList::AddChar(std::string_view nameText, int32_t id, int32_t direction, int32_t x, int32_t y,
                               const TCharFeature& feature) {
  if (RefuseWhenFull(chars.list.size(), kMaxChars, FCharsFullLogged, "character", id)) return nullptr;
  auto c = std::make_unique<TCharClass>();
  // Must run before chars.Add, which reads the Id to build the index entry.
  c->Initialize(nameText, id, direction, x, y, feature);
  return chars.Add(std::move(c));
}

void TCharList::GetCharPixelPos(int32_t id, int32_t& x, int32_t& y) const {
  if (const TCharClass* c = GetChar(id)) {
    x = c->PixelX;
    y = c->PixelY;
  }
}

// Does not look for an item already holding the id: a repeat is appended, and GetItem and
// RemoveItem then reach the earlier one.
TItemClass* TCharList::AddItem(const std::string& name, uint8_t kind, int32_t id, int32_t x, int32_t y,
                               int32_t shape, int32_t dye) {
  if (RefuseWhenFull(items.size(), kMaxItems, FItemsFullLogged, "item", id)) return nullptr;
  auto item = std::make_unique<TItemClass>(Zim);
  item->Set(name, kind, id, x, y, shape, dye);
  items.push_back(std::move(item));
  return items.back().get();
}

TItemClass* TCharList::GetItem(int32_t id) const {
  auto it = FindById(items, id);
  return it == items.end() ? nullptr : it->get();
}

void TCharList::SetItemGateTimer(int32_t id, bool open, int32_t firstSecs, int32_t openSecs, int32_t cycleSecs) {
  if (TItemClass* item = GetItem(id)) item->SetGateTimer(open, firstSecs, openSecs, cycleSecs);
}

void TCharList::RemoveItem(int32_t id) {
  auto it = FindById(items, id);
  if (it != items.end()) items.erase(it);
}

TDynamicObject* TCharList::SetDynamicObject(const std::string& name, int32_t id, int32_t x, int32_t y,
                                            int32_t shape, uint16_t startFrame, uint16_t endFrame, uint8_t mode,
                                            const TDynamicObjectCells& cells) {
  TDynamicObject* o = GetDynamicObject(id);
  if (!o) {
    // Only a new id is checked against the cap, so objects already listed can still be changed
    // while the list is full.
    if (RefuseWhenFull(objects.size(), kMaxObjects, FObjectsFullLogged, "map object", id)) return nullptr;
    objects.push_back(std::make_unique<TDynamicObject>(Zim));
    o = objects.back().get();
  }
  o->Set(name, id, x, y, shape, startFrame, endFrame, mode, cells);
  return o;
}

void TCharList::SetDynamicObjectAnim(int32_t id, uint8_t mode, uint16_t startFrame, uint16_t endFrame) {
  if (TDynamicObject* o = GetDynamicObject(id)) o->SetAnim(mode, startFrame, endFrame);
}

TDynamicObject* TCharList::GetDynamicObject(int32_t id) const {
  auto it = FindById(objects, id);
  return it == objects.end() ? nullptr : it->get();
}

void TCharList::RemoveDynamicObject(int32_t id) {
  auto it = FindById(objects, id);
  if (it != objects.end()) objects.erase(it);
}

TMovingMagicClass* TCharList::AddMovingMagic(const TMovingMagicParams& params) {
  if (RefuseWhenFull(magics.size(), kMaxMagics, FMagicsFullLogged, "flying magic", params.SourceId)) return nullptr;
  auto m = std::make_unique<TMovingMagicClass>(this);
  m->Start(params);
  magics.push_back(std::move(m));
  return magics.back().get();
}

TMovingMagicClass* TCharList::AddMovingMagic(int32_t sourceId, int32_t targetId, int32_t speed, int32_t sourceX,
                                             int32_t sourceY, int32_t targetX, int32_t targetY, int32_t shape,
                                             int32_t explosion, int32_t tick, int32_t kind) {
  TMovingMagicParams p;
  p.SourceId = sourceId;
  p.TargetId = targetId;
  p.Heading = GetAngle(sourceX, sourceY, targetX, targetY);
  p.Speed = speed;
  p.SourceX = sourceX;
  p.SourceY = sourceY;
  p.TargetX = targetX;
  p.TargetY = targetY;
  p.Shape = shape;
  p.Explosion = explosion;
  p.Tick = tick;
  p.Kind = kind;
  return AddMovingMagic(p);
}

// ---------------------------------------------------------------- rules

bool TCharList::IsSceneObjectId(int32_t id) {
  // 64-bit: id - 10000 must not wrap for ids near the bottom of the range.
  return (int64_t(id) - 10000) % 10 == 5;
}

bool TCharList::IsGateName(std::string_view name) {
  const std::string s = platform::AsciiLowerCopy(platform::TrimBlanks(name));
  return s.find("gate") != std::string::npos || s.find("portal") != std::string::npos ||
         s.find("warp") != std::string::npos;
}

bool TCharList::IsGateShape(int32_t shape) {
  return std::find(std::begin(kGateShapes), std::end(kGateShapes), shape) != std::end(kGateShapes);
}

bool TCharList::IsGateLike(std::string_view name, int32_t shape, int32_t x, int32_t y) {
  return IsGateName(name) || IsGateShape(shape) || QuestGateList.IsGateCell(x, y);
}

// Id 10015 passes the id rule since 15 % 10 is 5, while 9995 fails it since -5 % 10 is -5 in C++.
// A gate-like object never blocks, so its cells stay free as far as that object goes.
bool TCharList::IsBlockingObject(const TDynamicObject& o) {
  return o.Visible && IsSceneObjectId(o.Id) && !IsGateLike(o.Name, o.Shape, o.X, o.Y);
}

// ---------------------------------------------------------------- cells

bool TCharList::IsCellFree(int32_t x, int32_t y) const {
  // Only display mode 0 blocks, so hidden and refracted characters leave their cell free. The
  // tests here must match those in OccupiedCells, or the path search would plan through cells this
  // refuses.
  for (const auto& c : chars.list)
    if (c->Feature.DisplayMode == 0 && c->X == x && c->Y == y) return false;
  for (const auto& item : items)
    if (item->Kind == 6 && item->X == x && item->Y == y) return false;
  for (const auto& o : objects) {
    if (!IsBlockingObject(*o)) continue;
    if (o->X == x && o->Y == y) return false;
    // Extra cells are offsets from the object's own cell: at (10, 20) an offset of (1, -1) also
    // takes (11, 19).
    for (int32_t i = 0; i < o->ExtraCells.Count; ++i)
      if (o->X + o->ExtraCells.Dx[size_t(i)] == x && o->Y + o->ExtraCells.Dy[size_t(i)] == y) return false;
  }
  return true;
}

void TCharList::OccupiedCells(std::vector<TGridCell>& cells) const {
  for (const auto& c : chars.list)
    if (c->Feature.DisplayMode == 0) cells.push_back({c->X, c->Y});
  for (const auto& item : items)
    if (item->Kind == 6) cells.push_back({item->X, item->Y});
  for (const auto& o : objects) {
    if (!IsBlockingObject(*o)) continue;
    cells.push_back({o->X, o->Y});
    for (int32_t i = 0; i < o->ExtraCells.Count; ++i)
      cells.push_back({o->X + o->ExtraCells.Dx[size_t(i)], o->Y + o->ExtraCells.Dy[size_t(i)]});
  }
}

// ---------------------------------------------------------------- hit test

namespace {

// A non-zero pixel of the picture placed with its offset at (x, y) lies
// under the point.
bool OpaqueAt(const TKwImage* image, int32_t x, int32_t y, int32_t px, int32_t py) {
  if (!image || image->IsEmpty()) return false;
  // The point is turned into picture coordinates: with x = 100 and Px = -5 the picture starts at
  // 95, so px = 97 gives column 2.
  const int32_t lx = px - (x + image->Px), ly = py - (y + image->Py);
  if (lx < 0 || ly < 0 || lx >= image->Width || ly >= image->Height) return false;
  return image->GetPixel(lx, ly) != 0;
}

}  // namespace

bool TCharList::HitsCharacter(const TCharClass& c, int32_t px, int32_t py) const {
  const int32_t cx = c.PixelX, cy = c.PixelY;
  // The booth sign counts as part of the character, whatever its race or posture, and is tried
  // first.
  if (c.BoothOpen && OpaqueAt(SaleSignImage(), cx, cy, px, py)) return true;
  const uint8_t race = c.Feature.Race;
  if ((race == 3 || race == 4) && c.Feature.Humanoid == 0)
    return OpaqueAt(CharacterSpriteImage(c), cx, cy, px, py);
  const TKwImage* frame = CharacterFrameImage(c);
  // The layered frame is 160 x 160 and centred on the character, hence the 80. For a character at
  // (400, 300), a cropped picture with offsets (50, 30) has its corner at (370, 250).
  const bool opaque = OpaqueAt(frame, cx - 80, cy - 80, px, py);
  if (c.Feature.Posture == 3 && AutomationSettings.checkwfsdie) {
    if (!(px > cx - 80 && px < cx + 80 && py > cy - 80 && py < cy + 80)) return false;
    if (opaque) return true;
    return !(std::abs(px - cx) <= 40 && std::abs(py - cy) <= 40);
  }
  if (c.Feature.Posture != 3 && (AutomationSettings.Checkskin || AutomationSettings.Checkallskin)) {
    // With either skin option on, opaque pixels more than 40 to the right or 45 below are dropped,
    // and a fixed box around the character counts even where the picture is transparent: for cx =
    // 100 that is px 81 to 119.
    if (opaque && px <= cx + 40 && py <= cy + 45) return true;
    return px > cx - 20 && px < cx + 20 && py > cy - 40 && py < cy + 40;
  }
  return opaque;
}

void TCharList::HitTest(int32_t px, int32_t py) {
  // Cleared on each call so that a miss leaves 0 rather than the previous find. The four ids are
  // independent, so one point can set several.
  HoverObjectId = 0;
  HoverItemId = 0;
  HoverVirtualObjectId = 0;
  HoverVirtualObjectId = hoverAreas.HitTest(px, py);
  for (const auto& o : objects)
    if (o->Visible && o->HitTest(px, py)) {
      HoverObjectId = o->Id;
      break;
    }
  for (const auto& item : items)
    if (item->HitTest(px, py)) {
      HoverItemId = item->Id;
      break;
    }
  // Unlike the loops above, this one has no break: of several characters under the point the last
  // listed wins. Refracted characters can be hit although they do not block a cell; only mode 1 is
  // skipped.
  HoverCharId = 0;
  for (const auto& c : chars.list)
    if (c->Feature.DisplayMode != 1 && HitsCharacter(*c, px, py)) HoverCharId = c->Id;
}

// ---------------------------------------------------------------- frame

void TCharList::Update(int32_t tick) {
  for (const auto& c : chars.list) c->Update(tick);
  for (const auto& o : objects)
    if (o->Visible) o->Update(tick);
  // Newest first; a scatter's children are appended behind the walk and
  // first step on the next frame.
  for (size_t i = magics.size(); i-- > 0;) {
    magics[i]->Step(tick);
    if (magics[i]->Finished()) magics.erase(magics.begin() + ptrdiff_t(i));
  }
}

void TCharList::UpdateEffects(int32_t tick) {
  for (const auto& c : chars.list) {
    c->BodyEffect.Tick(tick);
    c->EffectList.Tick(tick);
    c->SecondEffect.Tick(tick);
    c->ThirdEffect.Tick(tick);
    c->MagicEffect.Tick(tick);
  }
}

// ---------------------------------------------------------------- radar

void TCharList::PaintRadarDots(TKwImage& radar, int32_t w, int32_t h) const {
  if (w <= 0 || h <= 0) return;
  for (const auto& c : chars.list) {
    // The own character gets a dot even while hidden; others need display mode 0.
    const bool own = c->IsOwn();
    if (!own && c->Feature.DisplayMode != 0) continue;
    uint32_t colour = 0;
    if (own)
      colour = 0xFF0000;
    else if (c->Feature.Race == 1)
      colour = 0x00FFFF;
    else if (c->Feature.Race == 3)
      colour = 0x0000FF;
    else if (c->Feature.Race == 4)
      colour = 0x00FF00;
    else
      continue;
    // Maps tiles to radar pixels with the own character in the middle. With w = 40, own X 100 and
    // a radar 80 wide, X 110 gives (110 + 20 - 100) / 40 * 80 = 60. Dividing in double keeps the
    // fraction until the final cast.
    const int32_t rx = int32_t(double(int64_t(c->X) + w / 2 - OwnCharX) / w * radar.Width);
    const int32_t ry = int32_t(double(int64_t(c->Y) + h / 2 - OwnCharY) / h * radar.Height);
    radar.FillRect({rx - 2, ry - 2, rx + 2, ry + 2}, ColorToRGB555(colour));
  }
}

// ---------------------------------------------------------------- picture

// The picture draws on the global back buffer, the one the scene paints.
void PaintCharacter(TBackScreen& screen, TCharClass& c, int32_t tick) {
  if (&screen == BackScreen) c.Paint(tick);
}

const TKwImage* CharacterFrameImage(const TCharClass& c) {
  return c.Picture.Composed.IsEmpty() ? nullptr : &c.Picture.Composed;
}

const TKwImage* CharacterSpriteImage(const TCharClass& c) { return c.Picture.MonsterImage; }

// ---------------------------------------------------------------- life

void CreateCharList(TZimClass* zim) {
  if (CharList) return;
  CharList = new TCharList(zim);
  // The callbacks read the global CharList instead of capturing a pointer; this one yields no
  // posture when the own character is unknown or not listed.
  BackScreenEntries.OwnCharPosture = []() -> std::optional<uint8_t> {
    const TCharClass* own = CharList && OwnCharId != 0 ? CharList->GetChar(OwnCharId) : nullptr;
    if (!own) return std::nullopt;
    return own->Feature.Posture;
  };
  if (cMaper)
    cMaper->OccupiedCells = [](std::vector<TGridCell>& cells) {
      if (CharList) CharList->OccupiedCells(cells);
    };
}

void FreeCharList() {
  if (!CharList) return;
  // Both callbacks are dropped before the delete, so neither can look into a list being destroyed.
  BackScreenEntries.OwnCharPosture = nullptr;
  if (cMaper) cMaper->OccupiedCells = nullptr;
  delete CharList;
  CharList = nullptr;
}
