// The cache of sprite and effect libraries: each library is loaded on the
// first request for its file name, stamped with the tick of every request,
// and dropped from the cache once it has not been asked for in a while.
//
// A library is shared between the cache and whoever draws from it (a
// character, an object, an effect): dropping it from the cache never frees
// a library a holder still keeps. A holder that wants the cache's copy again
// asks again and gets it reloaded.
//
// Sources, in order: a loose override picture (".\override\<kind>\" with the
// name's extension replaced by ".png", ".jpg" or ".jpeg"), which becomes a
// one-picture library; the kind's archive (SpritePgk or EftPgk); the loose
// file in the cache's folder. A name no source has is tried again on every
// request. Names are bare file names of safe characters; any other name is
// refused (logged once) and treated as missing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"

struct TImageFiledata {
  // The name as requested: the cache key, compared exactly.
  std::string FileName;
  std::shared_ptr<TKwImageLib> Lib;
  // GameTick of the last request that stamped it.
  int32_t LastUse = 0;
};

class TImageLibFileList {
 public:
  // A purge runs at most once in this many ticks and drops what was not
  // used in the last kMaxIdle ticks.
  static constexpr int32_t kPurgeInterval = 30000;
  static constexpr int32_t kMaxIdle = 20000;
  // Glow variants: this many pictures per base picture, each made on a
  // square work picture of kGlowWork pixels with the base's hot spot at the
  // centre.
  static constexpr int32_t kGlowVariants = 4;
  static constexpr int32_t kGlowWork = 160;

  // `folder` is the loose-file folder (".\sprite\"), `kind` "sprite" or
  // "eft". LastPurgeTick starts at the current GameTick.
  TImageLibFileList(std::string folder, std::string kind, bool hasKindFolder);
  virtual ~TImageLibFileList() = default;
  TImageLibFileList(const TImageLibFileList&) = delete;
  TImageLibFileList& operator=(const TImageLibFileList&) = delete;

  bool HasKindFolder = false;
  std::string Kind;
  int32_t LastPurgeTick = 0;
  // In order of insertion.
  std::vector<std::unique_ptr<TImageFiledata>> Entries;
  std::string Folder;

  TImageFiledata* Find(std::string_view name);
  // Tries the sources and appends an entry on success; does not look for an
  // entry already there.
  bool Load(const std::string& name);
  // The library (Find, else Load), stamped with tick; none when no source
  // has it.
  std::shared_ptr<TKwImageLib> GetLib(const std::string& name, int32_t tick);
  TImageFiledata* GetEntry(const std::string& name, int32_t tick);
  // An entry with an empty library, stamped with the current GameTick.
  TImageFiledata* AddEmpty(const std::string& name);
  // The glow variant of a cached library in a colour: four outlined
  // pictures per base picture (picture 4k + v, rings from the darkest at
  // v = 0 to the brightest at v = 3),
  // read from the glow archive EftWPgk when it holds them, else made here
  // and stored there. None when the base library is not in the cache.
  std::shared_ptr<TKwImageLib> GetGlowLib(const std::string& baseName, uint16_t colour);
  // At most once in kPurgeInterval ticks: drops every entry not used for
  // more than kMaxIdle ticks.
  void Purge(int32_t tick);
  void Clear();

  // "w5_" + colour in decimal + the base name.
  static std::string GlowKey(const std::string& baseName, uint16_t colour);
  // Each 5-bit channel less channel * f div 6 (at least 1), floored at 0.
  static uint16_t Darken(uint16_t colour, int32_t f);
  // The four glow pictures of one base picture, appended to out.
  static void MakeGlowImages(const TKwImage& base, uint16_t colour, TKwImageLib& out);

 private:
  TImageFiledata* Append(const std::string& name, std::shared_ptr<TKwImageLib> lib, int32_t tick);
  bool LoadOverride(const std::string& name, TKwImageLib& lib) const;
  std::unordered_map<std::string, TImageFiledata*> FIndex;
  std::unordered_set<std::string> FRefused;
};
