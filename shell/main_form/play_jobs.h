// The small jobs the main form's frame runs for the player: the last attack
// art restored after a map change, the arts the tools window chooses, the
// auto-hunt's target, the walk back to the return point and the resumed walk
// after a map change. They act only through art double clicks and the
// whole-map window's walks. The job latches are in engine/client_state.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/entry.h"

class TCharClass;

struct TPlayJobState {
  // The last attack art: the character whose setting was loaded, and the
  // art still to be selected again.
  std::string LastArtCharName;
  uint8_t LastArtLoaded = 0;
  std::string LastArtName;
  uint8_t LastArtPending = 0;
  int64_t LastArtNextTry = 0;  // tool clock ms; 0: at once
  // Where the hunt last set the follow walk to go.
  int32_t FollowTargetX = 0, FollowTargetY = 0;
};
extern TPlayJobState PlayJobs;

// The party as the party window knows it.
struct TPartyView {
  bool OwnIsMember = false;
  std::string LeaderName;       // empty: no leader
  bool LeaderHasRecord = false;  // the leader's member record exists
  int32_t LeaderPoints = 0;      // its certification points
};

// What the jobs ask of windows above the main form or not built yet; unset
// means no party, and following only raises the main form's flag.
struct TPlayJobEntries {
  platform::Entry<std::optional<TPartyView>()> Party;
  // The play input's following: towards a tile, and its end.
  platform::Entry<void(int32_t x, int32_t y)> StartFollow;
  platform::Entry<void()> StopFollow;
};
extern TPlayJobEntries PlayJobEntries;

// An art of an attack kind.
bool IsAttackArtKind(int32_t kind);
// Both exist, the other is a player and either carries the protection bit.
bool IsProtectedPair(const TCharClass* own, const TCharClass* other);
// The art found first in the basic, martial-art, rise, mystery and best
// lists, when it is an attack art: its window code and slot.
bool FindAttackArt(std::string_view name, uint8_t& window, int32_t& slot);
// Tries a resume gets before it gives up.
inline constexpr int32_t kResumeTries = 20;
// A return point farther than this on either axis switches the return off.
inline constexpr int32_t kReturnReachCells = 120;
