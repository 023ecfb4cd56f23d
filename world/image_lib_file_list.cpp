#include "world/image_lib_file_list.h"

#include "engine/kw_image_files.h"

#include <algorithm>

#include "engine/console.h"
#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "platform/bitmap.h"
#include "platform/paths.h"
#include "world/world_caps.h"

namespace {

// Placeholder that marks the base picture's pixels while the rings are laid
// around it; no ring colour can be it (each ring is darkened at least once
// per channel from a 5-bit colour, and the placeholder is (20, 20, 20)).
constexpr uint16_t kGlowPlaceholder = 21140;

std::string Stem(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

TImageLibFileList::TImageLibFileList(std::string folder, std::string kind, bool hasKindFolder)
    : HasKindFolder(hasKindFolder), Kind(std::move(kind)), LastPurgeTick(GameTick), Folder(std::move(folder)) {}

TImageFiledata* TImageLibFileList::Find(std::string_view name) {
  auto it = FIndex.find(std::string(name));
  return it == FIndex.end() ? nullptr : it->second;
}

TImageFiledata* TImageLibFileList::Append(const std::string& name, std::shared_ptr<TKwImageLib> lib, int32_t tick) {
  auto entry = std::make_unique<TImageFiledata>();
  entry->FileName = name;
  entry->Lib = std::move(lib);
  entry->LastUse = tick;
  TImageFiledata* raw = entry.get();
  Entries.push_back(std::move(entry));
  // A second entry of a name (Load does not look first) leaves the first
  // one found, as the insertion order would.
  FIndex.emplace(name, raw);
  return raw;
}

bool TImageLibFileList::LoadOverride(const std::string& name, TKwImageLib& lib) const {
  const std::string folder = HasKindFolder ? ".\\override\\" + Kind + "\\" : ".\\override\\";
  const std::string stem = Stem(name);
  for (const char* ext : {".png", ".jpg", ".jpeg"}) {
    const std::string path = folder + stem + ext;
    if (!platform::PathExists(path)) continue;
    platform::Bitmap picture;
    if (!LoadBitmapWithGdiPlus(path, &picture)) return false;
    if (picture.Width() > world_caps::kMaxOverridePictureSide || picture.Height() > world_caps::kMaxOverridePictureSide) {
      ConsoleLog(FrmConsole, 2, "override picture too large: " + path);
      return false;
    }
    TKwImage image;
    image.LoadFromGraphic(picture);
    image.TransparentColor = 0;
    lib.AddImage(&image);
    return true;
  }
  return false;
}

bool TImageLibFileList::Load(const std::string& name) {
  if (!platform::IsSafeBareName(name)) {
    if (FRefused.insert(name).second) ConsoleLog(FrmConsole, 2, Kind + " library name refused: " + name);
    return false;
  }
  auto lib = std::make_shared<TKwImageLib>();
  bool found = LoadOverride(name, *lib);
  if (!found) {
    Tfilepgk* archive = nullptr;
    if (HasKindFolder && Kind == "eft") archive = EftPgk;
    else if (HasKindFolder && Kind == "sprite") archive = SpritePgk;
    else if (HasKindFolder) return false;
    std::vector<uint8_t> bytes;
    if (archive && archive->LoadStream(name, bytes)) {
      lib->LoadFromStream(bytes);
      found = true;
    } else if (platform::PathExists(Folder + name)) {
      lib->LoadFromFile(Folder + name);
      found = true;
    }
  }
  if (!found) return false;
  Append(name, std::move(lib), GameTick);
  return true;
}

TImageFiledata* TImageLibFileList::GetEntry(const std::string& name, int32_t tick) {
  TImageFiledata* entry = Find(name);
  if (!entry && Load(name)) entry = Find(name);
  if (entry) entry->LastUse = tick;
  return entry;
}

std::shared_ptr<TKwImageLib> TImageLibFileList::GetLib(const std::string& name, int32_t tick) {
  TImageFiledata* entry = GetEntry(name, tick);
  return entry ? entry->Lib : nullptr;
}

TImageFiledata* TImageLibFileList::AddEmpty(const std::string& name) {
  return Append(name, std::make_shared<TKwImageLib>(), GameTick);
}

std::string TImageLibFileList::GlowKey(const std::string& baseName, uint16_t colour) {
  return "w5_" + std::to_string(colour) + baseName;
}

uint16_t TImageLibFileList::Darken(uint16_t colour, int32_t f) {
  auto channel = [f](int32_t x) {
    int32_t d = x * f / 6;
    if (d <= 0) d = 1;
    x -= d;
    return x <= 0 ? 0 : x;
  };
  return KwRGB(channel((colour >> 10) & 31), channel((colour >> 5) & 31), channel(colour & 31));
}

void TImageLibFileList::MakeGlowImages(const TKwImage& base, uint16_t colour, TKwImageLib& out) {
  TKwImage drawn(kGlowWork, kGlowWork);
  drawn.DrawImage(&base, base.Px + kGlowWork / 2, base.Py + kGlowWork / 2, false);
  drawn.FillSolid(kGlowPlaceholder);
  for (int32_t v = 0; v < kGlowVariants; ++v) {
    const uint16_t ring = Darken(colour, 3 - v);
    TKwImage work = drawn;
    work.AddOutline(Darken(ring, 1));
    work.AddOutline(Darken(ring, 2));
    work.MakeColorTransparent(kGlowPlaceholder);
    work.CropToContent();
    out.AddImage(&work);
  }
}

std::shared_ptr<TKwImageLib> TImageLibFileList::GetGlowLib(const std::string& baseName, uint16_t colour) {
  const std::string key = GlowKey(baseName, colour);
  if (TImageFiledata* glow = Find(key)) return glow->Lib;
  TImageFiledata* base = Find(baseName);
  if (!base) return nullptr;
  const std::shared_ptr<TKwImageLib> baseLib = base->Lib;
  TImageFiledata* glow = AddEmpty(key);
  std::vector<uint8_t> bytes;
  if (EftWPgk && EftWPgk->LoadStream(key, bytes)) {
    glow->Lib->LoadFromStream(bytes);
    return glow->Lib;
  }
  for (int32_t k = 0; k < baseLib->Count(); ++k) MakeGlowImages(*baseLib->Images(k), colour, *glow->Lib);
  bytes.clear();
  glow->Lib->SaveToStream(bytes);
  // Stored only when the archive is writable and lacks the name.
  if (EftWPgk) EftWPgk->AddFile(key, bytes);
  return glow->Lib;
}

void TImageLibFileList::Purge(int32_t tick) {
  if (int64_t(LastPurgeTick) + kPurgeInterval >= tick) return;
  LastPurgeTick = tick;
  for (size_t i = Entries.size(); i-- > 0;) {
    TImageFiledata* e = Entries[i].get();
    if (int64_t(e->LastUse) + kMaxIdle >= tick) continue;
    auto it = FIndex.find(e->FileName);
    if (it != FIndex.end() && it->second == e) FIndex.erase(it);
    Entries.erase(Entries.begin() + std::ptrdiff_t(i));
  }
  // A name that had two entries keeps the one left.
  for (const auto& e : Entries) FIndex.emplace(e->FileName, e.get());
}

void TImageLibFileList::Clear() {
  Entries.clear();
  FIndex.clear();
}
