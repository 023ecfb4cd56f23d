// What the pouch and workshop window tests share: a program folder with the
// windows' pictures, the archive opened as BmpPgk, a captured connection, an
// inventory of its own, the bottom bar (its chat view shows the warnings),
// the game hint and the drag item.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/frm_bottom.h"
#include "character/item_list.h"
#include "engine/drag_item.h"
#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "net/net_message.h"
#include "shell/game_hint.h"
#include "shell/window_registry.h"
#include "tests/support/fake_form_host.h"
#include "tests/support/fake_wire.h"
#include "tests/support/pgk_packer.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_server.h"
#include "tests/support/wire_record_writer.h"
#include "tests/support/workshop_art.h"

class WorkshopFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    GameTick = 100000;
    TcItemListClass::ForgetItemTextRequests();
    const std::string root = folder.Path().string();
    ASSERT_TRUE(fixtures::PackEntries(workshop_art::ArchivePictures(), folder.Outside().string() + "/stage",
                                      root + "/bmp.pgk"));
    ASSERT_TRUE(workshop_art::WriteLoosePictures(root));
    savedBmp_ = BmpPgk;
    BmpPgk = new Tfilepgk(".\\bmp.pgk", false);
    savedHave_ = HaveItemClass;
    HaveItemClass = new TcItemListClass(kHaveItemSlots);
    history.FormCreate();
    frmHistory = &history;
    bar.FormCreate();
    FrmBottom = &bar;
    savedHint_ = GameHint;
    GameHint = &hint;
    if (!DragItem) CreateDragItem();
    wear.SetBounds(620, 0, 180, 483);
    wear.SetVisible(false);
    KwFormNeighbours.FrmWearItem = &wear;
  }
  void TearDown() override {
    KwFormNeighbours = TKwFormNeighbours{};
    GameHint = savedHint_;
    FrmBottom = nullptr;
    frmHistory = nullptr;
    delete HaveItemClass;
    HaveItemClass = savedHave_;
    delete BmpPgk;
    BmpPgk = savedBmp_;
    GameTick = 0;
  }

  static TItemRecord Item(const std::string& name, int32_t count = 1, uint8_t kind = 6, uint16_t shape = 3) {
    TItemRecord r = ZeroFilled<TItemRecord>();
    r.Name.Set(name);
    r.ViewName.Set(name + "v");
    r.Count = count;
    r.Kind = kind;
    r.Shape = shape;
    return r;
  }
  static std::string ItemBytes(const TItemRecord& r) {
    static TNetMessage m;
    m.Size = 0;
    wire_fixture::WriteItem(m, r);
    return std::string(reinterpret_cast<const char*>(m.Data), m.Size);
  }
  static const TNetMessage& Msg(const std::string& body) {
    static TNetMessage msg;
    MsgAssign(msg, body.data(), int32_t(body.size()));
    return msg;
  }
  // What the client sent with this id, in order (the item-text requests
  // the stores send on their own are left out by asking for one id).
  std::vector<std::string> Sent(uint8_t id) const {
    std::vector<std::string> out;
    for (const std::string& m : sent.Messages())
      if (!m.empty() && uint8_t(m[0]) == id) out.push_back(m);
    return out;
  }
  std::vector<std::string> ChatTexts() const {
    std::vector<std::string> out;
    for (const TChatLine& l : bar.LbChat) out.push_back(l.Text);
    return out;
  }
  void DragFromBag(int32_t slot) {
    DragItem->SourceSlot = slot;
    DragItem->SourceWindow = 1;
    DragItem->SourceId = 0;
  }

  test_support::ScratchProgramFolder folder{"workshop"};
  test_support::SentDataCapture sent;
  ScopedFakeFormHost host;
  TfrmHistory history;
  TFrmBottom bar;
  TGameHint hint;
  platform::Form wear;

 private:
  Tfilepgk* savedBmp_ = nullptr;
  TcItemListClass* savedHave_ = nullptr;
  TGameHint* savedHint_ = nullptr;
};
