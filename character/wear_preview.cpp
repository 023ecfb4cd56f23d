/*
 * Turns an appearance record into a picture of the standing character. PutWearLayers has to run
 * first for the worn items to show; DrawWearPreview then fetches a sprite library for each part
 * and paints the parts in ascending order, so a higher part covers a lower one.
 */
#include "character/wear_preview.h"

#include "character/item_list.h"
#include "character/item_presentation.h"
#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"
#include "world/char_picture.h"
#include "world/item_dye.h"
#include "world/skin_tone.h"
#include "world/zim_class.h"

std::shared_ptr<TKwImageLib> GetArrImageLib(int32_t part, int32_t tick, const TCharFeature& feature) {
  if (part < 0 || part > 9 || !ZimClass) return nullptr;
  // The same name the scene's characters use for their layers (a letter and
  // decimal digits only), with the standing animation 0.
  return ZimClass->GetSpriteLib(CharLayerLibName(feature, part, 0), tick);
}

void PutWearLayers(TCharFeature& feature, const TcWearitemClass& wear) {
  // The loop starts at 1, so the body in layer 0 keeps its own shape and dye.
  for (int32_t k = 1; k <= 9; ++k) {
    const TItemRecord* r = wear.WearList.GetItemPointer(k);
    const bool filled = r && r->Name.Length != 0;
    feature.Layers[k].Shape = filled ? r->ExtraByte : 0;
    feature.Layers[k].Dye = filled ? r->Colour : 0;
  }
}

void DrawWearPreview(TKwImage& preview, const TCharFeature& feature, int32_t tick, const TPreviewRandom& random) {
  if (preview.Width != kWearPreviewSize || preview.Height != kWearPreviewSize)
    preview.Setsize(kWearPreviewSize, kWearPreviewSize);
  const int32_t v = feature.Lift;
  // A lift of 5 becomes 5 or 4, which puts y0 at 75 or 76; a lift outside 1 .. 31 counts as 0.
  const int32_t lift = v >= 1 && v <= 31 ? v - (random ? random(2) : 0) : 0;
  const int32_t y0 = 80 - lift;
  preview.Clear(0);
  for (int32_t k = 0; k <= 9; ++k) {
    const std::shared_ptr<TKwImageLib> lib = GetArrImageLib(k, tick, feature);
    if (!lib || kWearPreviewFrame >= lib->Count()) continue;
    const TKwImage* frame = lib->Images(kWearPreviewFrame);
    if (!frame) continue;
    const int32_t dye = feature.Layers[k].Dye;
    const int32_t x = frame->Px + 80, y = frame->Py + y0;
    // Only on part 0 does a skin dye mean plain drawing; the same number on another part tints it.
    if (dye == 0 || (k == 0 && IsSkinDye(dye))) {
      preview.DrawImage(frame, x, y, true);
    } else {
      const TItemDyeColor c = GetItemDyeColor(dye);
      preview.DrawImageTinted(frame, x, y, uint16_t(c.Color), c.Brightness);
    }
  }
  // This comes after the loop because it recolours the picture as a whole, worn layers included.
  if (IsSkinDye(feature.Layers[0].Dye)) {
    EnsureSkinColorTable();
    ApplySkinTone(preview, SkinTonePercent(feature.SexFlag));
  }
}
