#include "shell/main_form/sel_char_entries.h"

#include <cstring>

#include "character/wear_preview.h"
#include "net/frm_log_on.h"
#include "net/frm_sel_char.h"
#include "shell/dialogs/message_boxes.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/map_resource_step.h"
#include "shell/map_resources.h"
#include "shell/sound/sound_manager.h"
#include "world/item_dye.h"
#include "world/object_data_list.h"
#include "world/skin_tone.h"
#include "world/tile_data_list.h"

void FillSelCharEntries(TFrmSelChar& window) {
  if (FrmLogOn) window.AttachLogOn(FrmLogOn);
  TFrmSelChar::Entries& e = window.entries;
  e.playEffect = [](const std::string& name, int pan) {
    if (FrmM && FrmM->SoundManager) FrmM->SoundManager->PlayEffect(name, pan);
  };
  // The delete question: the one-line box, modal.
  e.askModal = [](const std::string& caption, const std::string& text) {
    return FrmcMessageBox && FrmcMessageBox->AskModal(caption, text);
  };
  // The portraits' layers come from the same sprite libraries as the
  // equipment window's preview; the cache keeps each library alive.
  e.layerLibrary = [](int layer, int32_t tick, const TFrmSelChar::Feature& bytes) -> TKwImageLib* {
    TCharFeature feature{};
    static_assert(sizeof(feature) == std::tuple_size_v<TFrmSelChar::Feature>);
    std::memcpy(&feature, bytes.data(), sizeof(feature));
    return GetArrImageLib(layer, tick, feature).get();
  };
  e.dyeColor = [](int32_t dye, int32_t& tint, int32_t& strength) {
    const TItemDyeColor c = GetItemDyeColor(dye);
    tint = c.Color;
    strength = c.Brightness;
  };
  e.applySkinTone = [](TKwImage& image, bool sexFlag) {
    EnsureSkinColorTable();
    ApplySkinTone(image, SkinTonePercent(sexFlag ? 1 : 0));
  };
  e.lastMapRecord = [](std::string& object, std::string& tile, std::string& roof) {
    const std::optional<TLastMapResources> record = ReadLastMapResources();
    if (!record) return false;
    object = record->ObjectFile;
    tile = record->TileFile;
    roof = record->RoofFile;
    return true;
  };
  e.acceptLibraryName = [](const std::string& name) { return AcceptMapResourceName("IdleWarmLastMap", name); };
  // Each load is remembered as it is made: a preloading cut short by the
  // player's choice leaves no list holding a library other than the one the
  // next map compares with.
  e.loadObjectLibrary = [](const std::string& name) {
    LoadedObjectFile.clear();
    if (ObjectDataList) ObjectDataList->LoadFrom(name);
    LoadedObjectFile = RememberedMapResourceName(name);
  };
  e.loadTileLibrary = [](const std::string& name) {
    LoadedTileFile.clear();
    if (TileDataList) TileDataList->LoadFrom(name);
    LoadedTileFile = RememberedMapResourceName(name);
  };
  e.loadRoofLibrary = [](const std::string& name) {
    LoadedRoofFile.clear();
    if (RoofDataList) RoofDataList->LoadFrom(name);
    LoadedRoofFile = RememberedMapResourceName(name);
  };
  e.setLastMapResources = [](const std::string& object, const std::string& tile, const std::string& roof) {
    SetLastMapResources(object, tile, roof);
  };
  e.closeMainForm = [] {
    if (FrmM) FrmM->Close();
  };
}
