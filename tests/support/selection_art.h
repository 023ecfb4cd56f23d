// Generated pictures of the character selection window for the demo folder
// and the window tests: the 800x600 background "choose.jpg" (a dusk
// landscape with five framed slots, a creation panel with captions beside
// the name edit and the village box, and a strip for the info line), the
// captioned pictures of the selection, delete, create and sex buttons under
// "UI/selchar/", and the rename panel, its buttons and the password button
// for the UI archive.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/kw_image.h"
#include "engine/kw_image_lib.h"

namespace selection_art {

// The slots' frames and the creation panel (Right and Bottom exclusive).
TKwRect SlotRect(int slot);  // 1 .. 5
TKwRect CreationPanelRect();
// The colour the slots' insides are darkened towards (15-bit): a portrait
// area with nothing drawn shows it.
uint16_t SlotFillColor();

// Writes <root>/UI/login/choose.jpg and the pictures under <root>/UI/selchar/.
bool WriteLoosePictures(const std::string& root);
// The UI archive's entries, under their UTF-8 names.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures();

// A body layer's library for the portraits: its image 57 (the portrait pose)
// a w x h block of one colour with its hot spot at (px, py), the images
// before it 1 x 1.
std::unique_ptr<TKwImageLib> PortraitLayerLibrary(uint16_t color, int w, int h, int px, int py);

}  // namespace selection_art
