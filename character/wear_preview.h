// The own character as the equipment window shows it: its appearance
// record with the worn items' looks put in, drawn layer by layer from the
// character sprite libraries into a 160 x 160 picture.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "world/char_feature.h"

class TKwImage;
class TKwImageLib;
class TcWearitemClass;

// The sprite library of one body part (0 .. 9) of an appearance: the
// part's letter ('a' on, or 'n' on for the second sex) and its shape
// number, "c50.zim" for part 2 of shape 5. Loaded by the sprite cache on
// first use; none for a part outside 0 .. 9, a missing library or no cache.
std::shared_ptr<TKwImageLib> GetArrImageLib(int32_t part, int32_t tick, const TCharFeature& feature);

// Layers 1 .. 9 of the feature take the worn look and dye of wear slots
// 1 .. 9; an empty slot removes its layer (0 and 0).
void PutWearLayers(TCharFeature& feature, const TcWearitemClass& wear);

inline constexpr int32_t kWearPreviewSize = 160;
inline constexpr int32_t kWearPreviewFrame = 57;  // the standing frame drawn

// The source of the preview's one-pixel bob; Random(2) gives 0 or 1.
using TPreviewRandom = std::function<int32_t(int32_t range)>;

// Clears the preview and draws frame 57 of every part that has a library,
// tinted by its dye (a skin dye on the body stays plain and warms the whole
// picture instead), lifted by the feature's lift less the bob.
void DrawWearPreview(TKwImage& preview, const TCharFeature& feature, int32_t tick, const TPreviewRandom& random);
