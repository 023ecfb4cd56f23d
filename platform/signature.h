// Digests and detached signatures (libsodium): SHA-256 and Ed25519. Keys and
// digests travel as lower-case hex text.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace platform {

inline constexpr size_t kSignatureBytes = 64;
inline constexpr size_t kPublicKeyBytes = 32;
inline constexpr size_t kSecretKeyBytes = 64;

// SHA-256 of a file's bytes as 64 lower-case hex digits; empty when the file
// cannot be read.
std::string Sha256FileHex(const std::string& diskPath);
std::string Sha256Hex(std::span<const uint8_t> bytes);

// Hex text to bytes: an even count of hex digits, any case; false otherwise.
bool HexToBytes(const std::string& hex, std::string& out);
std::string BytesToHex(std::span<const uint8_t> bytes);

// True only for a signature of exactly kSignatureBytes made over message by
// the secret half of publicKey (kPublicKeyBytes raw bytes).
bool VerifyDetachedSignature(const std::string& signature, const std::string& message,
                             const std::string& publicKey);

// Key making and signing, for the signing tool and the tests.
bool MakeSigningKeyPair(std::string& publicKey, std::string& secretKey);
std::string SignDetached(const std::string& message, const std::string& secretKey);

}  // namespace platform
