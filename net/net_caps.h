// Bounds on what the connection and patch code accepts from the network or a
// downloaded file. Each is checked before the data is used.
#pragma once
#include <cstdint>

namespace net_caps {

// Bytes a patch archive download may take; the transfer stops at the first
// byte past it, and at once when the announced length is larger.
inline constexpr int64_t kMaxPatchArchiveBytes = 1ll << 30;  // 1 GiB
// Bytes the detached signature download may take (the signature is 64).
inline constexpr int64_t kMaxPatchSignatureBytes = 4096;
// Entries a patch archive may hold, folders included.
inline constexpr uint64_t kMaxPatchEntries = 20000;
// Declared unpacked bytes of all entries of a patch archive together.
inline constexpr uint64_t kMaxPatchUnpackedBytes = 4ull << 30;  // 4 GiB

}  // namespace net_caps
