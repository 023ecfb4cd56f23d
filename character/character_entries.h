// What the character state calls in windows above it or not built yet: one
// entry per routine, named after it. The window that owns a routine fills
// its entry when the window is created and empties it when it goes. An
// entry nobody filled is passed over; a query then answers "none" (an empty
// text, 0).
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "platform/entry.h"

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
};

extern TCharacterEntries CharacterEntries;

// Runs an entry when it is filled; the default result otherwise.
template <class R, class... Params, class... Args>
R CallEntry(const TCharacterEntry<R(Params...)>& entry, Args&&... args) {
  if (!entry) return R();
  return entry(std::forward<Args>(args)...);
}
