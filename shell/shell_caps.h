// Bounds on what the shell keeps for the server, each named and tested at
// its edge.
#pragma once
#include <cstddef>

// Invitations waiting behind one notification icon; a further one is dropped
// with a trace line.
inline constexpr size_t kMaxQueuedRequests = 20;

// Centre messages waiting behind the one showing, and notices waiting behind
// the one scrolling: past the cap the oldest waiting entry goes, with one
// trace line per burst.
inline constexpr size_t kMaxCentreQueue = 32;
inline constexpr size_t kMaxNoticeQueue = 16;

// The automation tools' lists of ground items and characters seen on the
// current map: past the cap the oldest record goes.
inline constexpr size_t kMaxToolGroundItems = 2048;
inline constexpr size_t kMaxToolObjects = 2048;
