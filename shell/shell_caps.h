// Bounds on what the shell keeps for the server, each named and tested at
// its edge.
#pragma once
#include <cstddef>

// Invitations waiting behind one notification icon; a further one is dropped
// with a trace line.
inline constexpr size_t kMaxQueuedRequests = 20;
