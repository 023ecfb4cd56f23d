/*
 * Wraps libsodium for SHA-256 digests and Ed25519 signatures, and converts bytes to and from hex
 * text. File hashing, verifying, key making and signing ask SodiumReady first, and give an empty
 * string or false when the library cannot start. Signatures and keys are raw bytes in these calls,
 * so one held as hex has to pass through HexToBytes first.
 */
#include "platform/signature.h"

#include <sodium.h>

#include <cstdio>
#include <mutex>
#include <vector>

namespace platform {

// The header's literal sizes are tied to the library's here, so a mismatch stops the build.
static_assert(kSignatureBytes == crypto_sign_BYTES);
static_assert(kPublicKeyBytes == crypto_sign_PUBLICKEYBYTES);
static_assert(kSecretKeyBytes == crypto_sign_SECRETKEYBYTES);

static bool SodiumReady() {
  static std::once_flag once;
  static bool ready = false;
  // sodium_init gives 0 the first time, 1 when already done and -1 on failure. The result is kept,
  // so a failed start is not tried again.
  std::call_once(once, [] { ready = sodium_init() >= 0; });
  return ready;
}

std::string BytesToHex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

bool HexToBytes(const std::string& hex, std::string& out) {
  // out is emptied before hex is read, so the two must be different strings. Empty hex succeeds
  // with an empty out.
  out.clear();
  if (hex.size() % 2) return false;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      out.clear();
      return false;
    }
    // "4f" gives 4 * 16 + 15 = 79.
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

std::string Sha256Hex(std::span<const uint8_t> bytes) {
  uint8_t digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, bytes.data(), bytes.size());
  return BytesToHex(digest);
}

std::string Sha256FileHex(const std::string& diskPath) {
  if (!SodiumReady()) return {};
  FILE* f = std::fopen(diskPath.c_str(), "rb");
  if (!f) return {};
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  std::vector<uint8_t> buffer(64 * 1024);
  bool ok = true;
  for (;;) {
    size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
    if (n > 0) crypto_hash_sha256_update(&state, buffer.data(), n);
    // A short read means the end or an error, and ferror tells which while f is still open. A file
    // of exactly 65536 bytes takes a second read, which returns 0.
    if (n < buffer.size()) {
      ok = !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  if (!ok) return {};
  uint8_t digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  return BytesToHex(digest);
}

bool VerifyDetachedSignature(const std::string& signature, const std::string& message,
                             const std::string& publicKey) {
  if (!SodiumReady()) return false;
  // The library reads fixed lengths through these pointers, so the sizes are checked first; a
  // signature given as 128 hex digits fails here.
  if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                     reinterpret_cast<const unsigned char*>(publicKey.data())) == 0;
}

bool MakeSigningKeyPair(std::string& publicKey, std::string& secretKey) {
  if (!SodiumReady()) return false;
  // The library writes full-length keys through the pointers, so the strings get their size
  // beforehand.
  publicKey.assign(crypto_sign_PUBLICKEYBYTES, '\0');
  secretKey.assign(crypto_sign_SECRETKEYBYTES, '\0');
  return crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                             reinterpret_cast<unsigned char*>(secretKey.data())) == 0;
}

std::string SignDetached(const std::string& message, const std::string& secretKey) {
  if (!SodiumReady() || secretKey.size() != crypto_sign_SECRETKEYBYTES) return {};
  std::string signature(crypto_sign_BYTES, '\0');
  if (crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                           reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                           reinterpret_cast<const unsigned char*>(secretKey.data())) != 0) {
    return {};
  }
  return signature;
}

}  // namespace platform
