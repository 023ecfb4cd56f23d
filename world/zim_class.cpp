/*
 * Loads the icon libraries at construction and answers picture requests by index, with sprite
 * lookups and purges passed on to the caches. Required libraries raise an error when missing; the
 * optional ones are skipped.
 */
#include "world/zim_class.h"

#include <vector>

#include "engine/file_pgk.h"
#include "platform/paths.h"

TZimClass* ZimClass = nullptr;
TEtcZimClass* EtcZimClass = nullptr;

namespace {

void LoadRequiredLibrary(TKwImageLib& lib, const char* name) {
  if (!platform::PathExists(name)) throw TMissingLibraryError(std::string("Cannot open file \"") + name + "\"");
  lib.LoadFromFile(name);
}

// Out of range gives null, which callers of the item and magic getters must expect.
TKwImage* ImageOrNone(TKwImageLib& lib, int32_t index) {
  return index >= 0 && index < lib.Count() ? lib.Images(index) : nullptr;
}

}  // namespace

TZimClass::TZimClass() {
  LoadRequiredLibrary(ItemLib, "item.zim");
  std::vector<uint8_t> sheet;
  // With no archive or no such entry, Item1000Lib is left unloaded and construction goes on.
  if (BmpPgk && BmpPgk->LoadStream("item1000.bmp", sheet)) Item1000Lib.LoadFromSheet(sheet);
  LoadRequiredLibrary(MagicLib, "newmagic.zim");
}

TKwImage* TZimClass::GetItemImage(int32_t index) { return ImageOrNone(ItemLib, index); }

TKwImage* TZimClass::GetMagicImage(int32_t index) { return ImageOrNone(MagicLib, index); }

std::shared_ptr<TKwImageLib> TZimClass::GetSpriteLib(const std::string& name, int32_t tick) {
  return SpriteCache.GetLib(name, tick);
}

void TZimClass::PurgeCaches(int32_t tick) {
  SpriteCache.Purge(tick);
  EffectCache.Purge(tick);
}

TEtcZimClass::TEtcZimClass() {
  if (platform::PathExists(".\\ect\\munetc.Zim")) Lib.LoadFromFile(".\\ect\\munetc.Zim");
}

// Gives Blank rather than null out of range, which covers every index when the library is empty.
TKwImage* TEtcZimClass::GetImage(int32_t index) {
  return index >= 0 && index < Lib.Count() ? Lib.Images(index) : &Blank;
}
