// The image libraries every window and the world draw from: ZimClass holds
// the sprite and effect caches and the item and magic icons, EtcZimClass
// the miscellaneous pictures of the windows. Both are made once by the main
// form's creation and freed with it.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "world/image_lib_file_list.h"

// A library the client cannot start without is missing; what() names it.
class TMissingLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TZimClass {
 public:
  // Raises TMissingLibraryError when "item.zim" or "newmagic.zim" is not in
  // the program folder; "item1000.bmp" (of BmpPgk) may be missing.
  TZimClass();
  virtual ~TZimClass() = default;
  TZimClass(const TZimClass&) = delete;
  TZimClass& operator=(const TZimClass&) = delete;

  TImageLibFileList SpriteCache{".\\sprite\\", "sprite", true};
  TImageLibFileList EffectCache{".\\effect\\", "eft", true};
  TKwImageLib ItemLib;      // "item.zim"
  TKwImageLib Item1000Lib;  // "item1000.bmp" cut into 32 x 32 cells
  TKwImageLib MagicLib;     // "newmagic.zim"

  // Picture `index` of the library; none outside 0 .. count - 1.
  TKwImage* GetItemImage(int32_t index);
  TKwImage* GetMagicImage(int32_t index);
  std::shared_ptr<TKwImageLib> GetSpriteLib(const std::string& name, int32_t tick);
  // Both caches' purges; the frame calls it every frame.
  void PurgeCaches(int32_t tick);
};

class TEtcZimClass {
 public:
  TEtcZimClass();
  virtual ~TEtcZimClass() = default;
  TEtcZimClass(const TEtcZimClass&) = delete;
  TEtcZimClass& operator=(const TEtcZimClass&) = delete;

  TKwImageLib Lib;  // ".\ect\munetc.Zim"; empty when missing
  TKwImage Blank{32, 32};

  // Picture `index`, or the empty 32 x 32 picture outside 0 .. count - 1.
  TKwImage* GetImage(int32_t index);
};

extern TZimClass* ZimClass;
extern TEtcZimClass* EtcZimClass;
