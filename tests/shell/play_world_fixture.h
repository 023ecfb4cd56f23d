// A main form in play on a small open map: the real path finder over the
// same grid, the own character and others placed by the test, the bottom
// bar (certification points and the art in use), the art lists, the
// whole-map window, and every client message captured. GameTick is virtual.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "character/frm_bottom.h"
#include "character/magic_list.h"
#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "engine/kw_label.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "net/net_message.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "shell/automation_settings.h"
#include "shell/click_state.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/map_window_entries.h"
#include "shell/person_bat.h"
#include "tests/support/animation_tables.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/fake_text_raster.h"
#include "tests/support/fake_wire.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "world/char_class.h"
#include "world/char_list.h"
#include "world/frm_mini_map.h"
#include "world/map.h"
#include "world/path_finder.h"

namespace play_world {

// Each value is narrowed to one byte, and zero bytes are kept because the string grows by
// push_back, not from a C string.
inline std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(char(v));
  return s;
}
// Low byte first: W16(300) gives the bytes 44 and 1.
inline std::string W16(int v) { return Bytes({v & 255, (v >> 8) & 255}); }
// Copies the host's own byte order, which agrees with W16 only on a little-endian machine.
inline std::string W32(int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}
inline std::string Turn(int dir) { return Bytes({CM_TURN}) + W16(dir); }
// Fifteen bytes: one for the code, three words, then two 32-bit values. The tick therefore starts
// at offset 7, where the live walk test reads it back.
inline std::string Move(int dir, int x, int y, int32_t tick) {
  return Bytes({CM_MOVE}) + W16(dir) + W16(x) + W16(y) + W32(tick) + W32(16);
}
inline std::string Hit(int dir, int32_t id) { return Bytes({CM_HIT}) + W16(dir) + W32(id); }
// The surface point at the centre of a tile, with the camera at rest.
inline int PointX(int tx) { return tx * 32 + 16; }
inline int PointY(int ty) { return ty * 24 + 12; }

// SetUp builds the forms, lends them to the program through its global pointers and opens an empty
// 20 by 20 map; TearDown takes the globals back. In between a test places characters and arts,
// moves GameTick by hand, calls a step of the form and compares TakeSent with the expected bytes.
class PlayWorld : public ::testing::Test {
 protected:
  static constexpr int kSide = 20;
  static constexpr int32_t kOwnId = 77;

  void SetUp() override {
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder_.Path().string()));
    animation_tables::WriteActionTables(folder_.Path().string());
    frm = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
    FrmM = frm.get();
    frm->FormCreate();
    wire = std::make_unique<test_support::SentDataCapture>();
    mini.FormCreate();
    FrmMiniMap = &mini;
    FillMapWindowEntries();
    bar = std::make_unique<TFrmBottom>();
    bar->FormCreate();
    FrmBottom = bar.get();
    HaveMagicClass = &arts;
    CreatePathFinderObjects();
    Map->Width = Map->Height = kSide;
    Map->OriginX = Map->OriginY = 0;
    // The map's cells are laid out kWindowCells to a row, whatever Width says, while the path
    // finder's flags below use kSide to a row.
    Map->Cells.assign(size_t(TMap::kWindowCells) * TMap::kWindowCells, TMapCell{});
    cMaper->Width = cMaper->Height = kSide;
    cMaper->Flags.assign(size_t(kSide) * kSide, 0);
    cSearchPathClass->SetMaper(cMaper);
    mini.MapWidth = mini.MapHeight = kSide;
    // Options, pending click and shift state are globals, so they are cleared both here and in
    // TearDown to keep one test from steering the next.
    AutomationSettings = TAutomationSettings{};
    PendingClick.fill(0);
    KeyShiftState = 0;
    // The tick stands still until a test moves it, which is why the expected steps carry 1000.
    GameTick = 1000;
  }
  // FrmBottom and HaveMagicClass are nulled before the objects behind them go away.
  // MinSendInterval is not restored here; a test that changes it sets it back itself.
  void TearDown() override {
    MiniMapEntries = TMiniMapEntries{};
    FrmMiniMap = nullptr;
    FrmBottom = nullptr;
    bar.reset();
    HaveMagicClass = nullptr;
    if (pathlist) pathlist->Clear();
    wire.reset();
    frm->FormClose();
    frm.reset();
    FrmM = nullptr;
    OwnCharId = 0;
    OwnCharName.clear();
    OwnCharX = OwnCharY = 0;
    HoverCharId = HoverItemId = HoverObjectId = HoverVirtualObjectId = 0;
    MouseTileX = MouseTileY = PlayMouseX = PlayMouseY = 0;
    AutomationSettings = TAutomationSettings{};
    PendingClick.fill(0);
    KeyShiftState = 0;
    GameTick = 0;
  }

  // Both grids must agree, or the path finder and the map would disagree about the cell. Block(6,
  // 5) sets flag 5 * 20 + 6 = 106 in the path grid, but cell 5 * kWindowCells + 6 in the map. The
  // coordinates are not checked.
  void Block(int x, int y) {
    Map->Cells[size_t(y) * TMap::kWindowCells + size_t(x)].Flags = 1;
    cMaper->Flags[size_t(y) * kSide + size_t(x)] = 1;
  }
  // Everything in the feature but the race starts at zero; tests set posture, status bits and the
  // like through the returned pointer.
  TCharClass* Add(int32_t id, uint8_t race, int x, int y, int dir = 0, const std::string& name = "someone") {
    TCharFeature f{};
    f.Race = race;
    return CharList->AddChar(name, id, dir, x, y, f);
  }
  // The own character exists twice, as globals and as a list entry, and both are set here to the
  // same id, name and tile.
  TCharClass* AddOwn(int x, int y, int dir) {
    OwnCharId = kOwnId;
    OwnCharName = "me";
    OwnCharX = x;
    OwnCharY = y;
    return Add(kOwnId, 1, x, y, dir, "me");
  }
  TCharClass* Own() const { return CharList->GetChar(kOwnId); }
  // The step's walking row ended: the character takes commands again.
  void Ready() {
    // Needs AddOwn first, as the pointer is used unchecked. Only row and state change; tile and
    // direction stay.
    TCharClass* own = Own();
    own->Row.reset();
    own->State = char_state::kStanding;
  }
  // Puts an art into a list slot (written in place, no level tables).
  TMagicRecord& PutArt(TcMagicListClass& list, int32_t slot, const std::string& name, int32_t kind,
                       int32_t readyTime = 0, int32_t reach = 0) {
    TMagicRecord& r = *list.GetMagicPointer(slot);
    // Wipes the whole record first, so a slot filled a second time keeps nothing of the earlier
    // art.
    r = ZeroFilled<TMagicRecord>();
    r.Name.Set(name);
    r.Kind = kind;
    r.ReadyTime = readyTime;
    r.Reach = reach;
    r.Id = slot + 1;
    return r;
  }
  // The art in use is known by its caption alone, so the name must equal the one given to PutArt;
  // an empty name means no art.
  void UseArt(const std::string& name) { bar->UseMagic1->SetCaption(name); }
  std::vector<std::string> Sent() const { return wire->Messages(); }
  std::vector<std::string> TakeSent() {
    std::vector<std::string> s = wire->Messages();
    // Drops what earlier calls already returned: after two taken messages and a third sent, only
    // the third comes back. Sent ignores this count and still shows all three. The min keeps the
    // erase within the list.
    s.erase(s.begin(), s.begin() + std::ptrdiff_t(std::min(s.size(), taken_)));
    taken_ = wire->Messages().size();
    return s;
  }
  std::string LastTopLine() const {
    return PersonBat && !PersonBat->TopPane->Items.empty() ? PersonBat->TopPane->Items.back()->Text : "";
  }
  size_t TopLines() const { return PersonBat ? PersonBat->TopPane->Items.size() : 0; }

  platform::ScopedFakeTextRaster raster_;
  test_support::ScratchProgramFolder folder_{"play_world"};
  // Declared before mini, which takes the loop in its constructor, and so also destroyed after it.
  platform::EventLoop loop_;
  std::unique_ptr<TFrmM> frm;
  std::unique_ptr<test_support::SentDataCapture> wire;
  TFrmMiniMap mini{loop_};
  std::unique_ptr<TFrmBottom> bar;
  TcHaveMagicClass arts;

 private:
  size_t taken_ = 0;
};

}  // namespace play_world
