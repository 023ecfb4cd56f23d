// Numbered picture libraries: the sprite, effect and sheet pictures read
// into one sequence of TKwImage.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/kw_image.h"

// A numbered sequence of pictures read from ZIM0, ZIM1 or effect (EFD0,
// EFD1, EFD2) libraries. Out-of-range numbers give the blank 32 x 32 default.
class TKwImageLib {
 public:
  TKwImageLib();
  virtual ~TKwImageLib() = default;
  TKwImageLib(const TKwImageLib&) = delete;
  TKwImageLib& operator=(const TKwImageLib&) = delete;

  int32_t Count() const { return int32_t(FImages.size()); }
  // 0 for an absent library too.
  static int32_t CountOf(const TKwImageLib* lib) { return lib ? lib->Count() : 0; }
  // The picture at index, or the default picture outside 0 .. Count - 1.
  TKwImage* Images(int32_t index);
  const TKwImage* Images(int32_t index) const;
  void Clear();
  // Appends a copy; returns its index.
  int32_t AddImage(const TKwImage* image);

  // Missing file: the "File Not Found : " box, content kept. A file that is
  // no library or is broken: empty (or partial) library, never an error.
  // Each gives true when the whole library was read.
  bool LoadFromFile(const std::string& path);
  bool LoadFromStream(std::span<const uint8_t> bytes);
  // Appends the ZIM1 form.
  void SaveToStream(std::vector<uint8_t>& out) const;
  // One BMP cut into 32 x 32 cells, row by row; false (empty library) when
  // the bytes are no BMP of at least one cell.
  bool LoadFromSheet(std::span<const uint8_t> bytes);

  uint16_t TransparentColor() const { return FTransparentColor; }
  const TKwImage& DefaultImage() const { return FDefault; }

 private:
  void ReadZim(std::span<const uint8_t> bytes);
  void ReadEffect(std::span<const uint8_t> bytes);

  TKwImage FDefault;
  std::vector<std::unique_ptr<TKwImage>> FImages;
  uint16_t FTransparentColor = 0;
};

// How TKwImageLib::LoadFromFile reports a missing file (text, caption in
// code-page bytes). Defaults to platform::ShowMessageBox (an OK box without
// owner); tests may record it there or replace this hook.
using KwMessageBoxFn = void (*)(const std::string& text, const std::string& caption);
extern KwMessageBoxFn KwImageLibMessageBox;
