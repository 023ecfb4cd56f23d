// The main form's stage of the message chain: one row per message id, each
// with the least body length its layout needs and the routine that takes it.
// The rows are filled by two groups (the world and play-state rows, and the
// map entry, text and window rows), each in its own file, so that a table
// over all 256 ids is the one place a message is routed from.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/net_message.h"
#include "platform/entry.h"

class TFrmM;

namespace main_dispatch {

// A handler reads its message with the bounded field readers of
// net_message.h (a field past Size reads as 0 or empty); the row's least
// length has already been checked when it runs.
using RowHandler = void (*)(TFrmM& form, const TNetMessage& msg);

struct Row {
  int32_t LeastLength = 0;  // Size below this: dropped with one log line
  RowHandler Handler = nullptr;
};

// Receivers above the main form's layer or not built yet: one entry per
// routine, named after it; an unset entry is passed over. Windows that are
// built bind theirs at start-up.
struct Entries {
  // ---- World and play-state rows -----------------------------------------
  // The party window's list of players nearby: a player that appears is
  // added (id, name text, 0), one that leaves is taken off.
  platform::Entry<void(int32_t id, const std::string& nameText, int32_t kind)> TCharListNAME_Add;
  platform::Entry<void(int32_t id)> TCharListNAME_Delete;

  // ---- Map entry, text and window rows -----------------------------------
  using Message = void(const TNetMessage&);
  template <class S>
  using E = platform::Entry<S>;

  // The play jobs' text rules and the map change's calls into them.
  E<bool(std::string_view text)> IsSearchReplyText;
  E<bool(std::string_view a, std::string_view b)> IsSameMapOrRegion;
  E<void()> LoadLastAttackArt;
  E<void()> wg_objListClear;   // Twg_objList.Clear
  E<void()> wg_ItemListClear;  // Twg_ItemList.Clear

  // Social windows.
  E<Message> FrmExchangeMessageProcess;  // TFrmExchange.MessageProcess
  E<void()> FrmExchangeHide;
  E<Message> frmNPCTradeMessageProcess;  // TfrmNPCTrade.MessageProcess
  E<Message> FrmbatListMessageProcess;   // TFrmbatList.MessageProcess
  E<void()> FrmbatListHide;
  E<Message> HailFellowclassMessageProcess;      // THailFellowclass.MessageProcess
  E<Message> frmGuildMessageProcess;             // TfrmGuild.MessageProcess
  E<Message> FrmEmailMessageProcess;             // TFrmEmail.MessageProcess
  E<Message> frmProcessionMessageProcess;        // TfrmProcession.MessageProcess
  E<Message> frmBillboardchartsMessageProcess;   // TfrmBillboardcharts.MessageProcess
  E<Message> FrmBoothMessageProcess;             // TFrmBooth.MessageProcess
  E<void()> CharListNAMEClear;                   // TCharListNAME.Clear (the nearby list)

  // Market windows.
  E<Message> frmEmporiaMessageProcess;      // TfrmEmporia.MessageProcess
  E<Message> frmAuctionMessageProcess;      // TfrmAuction.MessageProcess
  E<Message> FrmMonsterBookMessageProcess;  // TFrmMonsterBook.MessageProcess
  E<Message> FrmItemBookMessageProcess;     // TFrmItemBook.MessageProcess
  E<void()> FrmMonsterBookKeepRoute;        // sets the book's keep-route flag

  // Pastime windows.
  E<Message> FrmMuMagicOfferShowOffer;      // TFrmMuMagicOffer.ShowOffer
  E<void()> FrmMuMagicOfferHide;
  E<Message> frmItemHelpShowServerItem;     // TfrmItemHelp.ShowServerItem
  E<Message> frmQuestMessageProcess;        // TfrmQuest.MessageProcess
  E<Message> frmSkillMessageProcess;        // TfrmSkill.MessageProcess
  E<Message> FrmMiniGameMessageProcess;     // TFrmMiniGame.MessageProcess
};

class Table {
 public:
  void Set(uint8_t id, int32_t leastLength, RowHandler handler) { rows_[id] = {leastLength, handler}; }
  const Row& At(uint8_t id) const { return rows_[id]; }
  bool Has(uint8_t id) const { return rows_[id].Handler != nullptr; }

 private:
  std::array<Row, 256> rows_{};
};

// The world, movement, object and play-state rows.
void AddWorldRows(Table& table);
// The map entry, chat, speech, centre-line, sound, weather, window and exit rows.
void AddWindowRows(Table& table);

// The table both groups fill, built once on first use.
const Table& MainTable();

// Runs one message through the table: unknown ids are ignored silently, a
// body shorter than its row is dropped with one log line.
void Dispatch(TFrmM& form, const TNetMessage& msg);

}  // namespace main_dispatch
