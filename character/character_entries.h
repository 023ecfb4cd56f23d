// What the character state calls in windows above it or not built yet: one
// entry per routine, named after it. The window that owns a routine fills
// its entry when the window is created and empties it when it goes. An
// entry nobody filled is passed over; a query then answers "none" (an empty
// text, 0).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "net/wire_records.h"
#include "platform/entry.h"

struct TKeySlot;
class TKwImage;
class TDragItem;
namespace platform {
class Control;
}

template <class Signature>
using TCharacterEntry = platform::Entry<Signature>;

struct TCharacterEntries {
  // TFrmM.ShowEventString: (text, kind) kind 1 the used-art flash, 3 the
  // event labels.
  TCharacterEntry<void(const std::string&, int)> ShowEventString;
  // The guild window's guild name and level (TfrmGuild.GuildName, GuildLevel).
  TCharacterEntry<std::string()> GuildName;
  TCharacterEntry<int32_t()> GuildLevel;
  // The caption of the guild window's experience-bonus label
  // (KwLabel_num_multi).
  TCharacterEntry<void(const std::string&)> SetGuildExpBonusCaption;
  // TFrmWearItem.UpdateGuildExpBonus: (experience percent before, after).
  TCharacterEntry<void(int32_t, int32_t)> UpdateGuildExpBonus;
  // The martial-arts window's AddableStatePoint label caption.
  TCharacterEntry<void(const std::string&)> AddableStatePoint;
  // TfrmWearItemUser.Refresh: the other player's window redraws its stats.
  TCharacterEntry<void()> RefreshUserWear;

  // ---- Receivers of the character-state stores (the attribute window
  // forwards each store's change with the slot and a copy of the record).
  using ItemSlotEntry = TCharacterEntry<void(int32_t slot, const TItemRecord&)>;
  using MagicSlotEntry = TCharacterEntry<void(int32_t slot, const TMagicRecord&)>;
  // TFrmWearItem.OnQuestItemChanged, OnWearItemChanged, OnFashionItemChanged,
  // OnHaveItemChanged.
  ItemSlotEntry OnQuestItemChanged, OnWearItemChanged, OnFashionItemChanged, OnHaveItemChanged;
  // TfrmWearItemUser.OnWearItemChanged, OnFashionItemChanged.
  ItemSlotEntry OnUserWearItemChanged, OnUserFashionItemChanged;
  // TFrmNewMagic.SetMagicSlot, SetBasicMagicSlot, SetRiseMagicSlot,
  // SetMysteryMagicSlot, SetBestMagicSlot.
  MagicSlotEntry SetMagicSlot, SetBasicMagicSlot, SetRiseMagicSlot, SetMysteryMagicSlot, SetBestMagicSlot;
  // TFrmBottom.SetHeadLife, SetArmLife, SetLegLife: (current, maximum).
  TCharacterEntry<void(int32_t, int32_t)> SetHeadLife, SetArmLife, SetLegLife;
  // TFrmBottom.SetSkillLevel: the art-in-use gauges (level in hundredths).
  TCharacterEntry<void(int32_t)> SetSkillLevel;
  // TFrmWearItem.OnHonourGained (amount), ShowCashBalance (balance),
  // SetHaveItemExtendOpen (opened extension slots).
  TCharacterEntry<void(int32_t)> OnHonourGained, ShowCashBalance, SetHaveItemExtendOpen;
  // The inventory window's age and virtue labels (LbAge, LbVirtue; the
  // virtue label takes the game font).
  TCharacterEntry<void(const std::string&)> SetAgeCaption, SetVirtueCaption;
  // TfrmItemHelp.ShowBestMagicPoints: the detail window shows the best-page
  // art of that slot again.
  TCharacterEntry<void(int32_t slot)> ShowBestMagicPoints;
  // The stats window: its title list (one title a line, redrawn) and its
  // current-title label KwLabelDesignation.
  TCharacterEntry<void(const std::vector<std::string>&)> SetDesignationList;
  TCharacterEntry<void(const std::string&)> SetDesignation;
  // The job window's Job: 1 alchemist, 2 elixir maker, 3 tailor, 4
  // craftsman, 0 none.
  TCharacterEntry<int32_t()> Job;
  // The rankings window: shown when hidden (then brought to the front and
  // placed by kind 5), else hidden.
  TCharacterEntry<void()> ToggleRankingsWindow;
  // TfrmWearItemUser.SetUserInfo: (character id, name, the 61-byte
  // appearance record, guild name).
  TCharacterEntry<void(int32_t, const std::string&, const std::array<uint8_t, 61>&, const std::string&)>
      SetUserInfo;
  // Told of every line the attribute window puts in the battle bar's lower
  // roll (the bar itself, TPersonBat, is reached directly).
  TCharacterEntry<void(const std::string&, uint16_t colour)> AddBottomRollMsg;
  // The F-key marks and the shortcut icons follow their key tables.
  TCharacterEntry<void(int32_t slot, TKeySlot*)> FKeyChanged, ShortcutKeyChanged;
  // TFrmWearItem.SetKeyMark: the F-key mark of a bag slot (none clears it).
  TCharacterEntry<void(int32_t bagSlot, const TKwImage* mark)> SetKeyMark;
  // The chat line takes the focus (FocusChatLine).
  TCharacterEntry<void()> FocusChatLine;

  // ---- What the chat line asks of windows above it.
  // The game keys that pass through the chat line's key handlers
  // (TFrmBottom.HandleGameKey and its key-up side).
  TCharacterEntry<void(uint16_t& key, uint32_t shift)> HandleGameKey, HandleGameKeyUp;
  // The party window: its member count (TfrmProcession's member list) and
  // its chat sender (SendPartyChat, the whole line with its "~").
  TCharacterEntry<int32_t()> PartyMemberCount;
  TCharacterEntry<void(const std::string&)> SendPartyChat;
  // The guild window's member count.
  TCharacterEntry<int32_t()> GuildMemberCount;
  // The tools window's "Tab uses an item" box (KwCheckBox_usetapkey).
  TCharacterEntry<bool()> TabKeyUsesItem;
  // While the guild creation window, the monster book or the item book
  // shows, the chat line leaves the keys where they are.
  TCharacterEntry<bool()> ChatLineHeldAway;
  // The bar's timer gives the keys back to the chat line only while the
  // main window is active and none of the windows that take typed input
  // (rankings, web help, stall, NPC dialogue, job, server input, password
  // prompt, mail compose, guild art design, friends, tools, guild creation
  // and browser, premium shop, exchange market, the books) shows.
  TCharacterEntry<bool()> MainWindowActive;
  TCharacterEntry<bool()> TypedInputWindowShown;
  // The main form's surface drag: set while a slot drag runs in a scaled
  // display mode (the main form finishes it).
  TCharacterEntry<void()> StartSurfaceDrag;

  // ---- What the inventory and equipment window and its slot actions ask
  // of windows above it or not built yet.
  // The NPC shop in its selling mode, and its drop of an inventory slot
  // (TfrmNPCTrade.listContentDragDrop: label, drag).
  TCharacterEntry<bool()> NpcSellShopOpen;
  TCharacterEntry<void(platform::Control*, TDragItem*)> NpcSellDrop;
  // The refine window: its gem intake (true when it took the slot's item)
  // and its CancelProcess.
  TCharacterEntry<bool(int32_t slot)> RefineUseAsGem;
  TCharacterEntry<void()> RefineCancelProcess;
  // The job window: shown, and its first input label's drop
  // (KwILabeItemInput0DragDrop) of a drag; its bag-change refresh
  // (TfrmSkill.RefreshOnBagChange).
  TCharacterEntry<bool()> JobWindowVisible;
  TCharacterEntry<void(TDragItem*)> JobWindowDrop;
  ItemSlotEntry JobRefreshOnBagChange;
  // The quest window's bag and quest-bag changes (OnBagItemChanged,
  // OnQuestBagItemChanged).
  TCharacterEntry<void(const TItemRecord&)> QuestBagItemChanged, QuestQuestBagItemChanged;
  // The item detail window (TfrmItemHelp.ShowInventoryItem, ShowWearItem).
  TCharacterEntry<void(int32_t slot)> ItemHelpShowInventoryItem, ItemHelpShowWearItem;
  // The pouch window: shown, hide, the record of a pouch slot (false for
  // none) and its take-out count dialog (pouch slot, bag slot, view name,
  // maximum, first count).
  TCharacterEntry<bool()> PouchVisible;
  TCharacterEntry<void()> PouchHide;
  TCharacterEntry<bool(int32_t slot, TItemRecord& out)> PouchGetItem;
  TCharacterEntry<void(int32_t, int32_t, const std::string&, int32_t, int32_t)> PouchShowTakeOutCount;
  // The options window: shown or hidden (brought to the top when shown).
  TCharacterEntry<void()> ToggleOptionsWindow;
  // TFrmM.SetDisplayMode (0 window, 1 scaled, 2 full screen) and the
  // application's minimise.
  TCharacterEntry<void(int32_t mode)> SetDisplayMode;
  TCharacterEntry<void()> MinimizeApplication;
};

extern TCharacterEntries CharacterEntries;

// Runs an entry when it is filled; the default result otherwise.
template <class R, class... Params, class... Args>
R CallEntry(const TCharacterEntry<R(Params...)>& entry, Args&&... args) {
  if (!entry) return R();
  return entry(std::forward<Args>(args)...);
}
