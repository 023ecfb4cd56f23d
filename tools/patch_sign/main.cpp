// Signs patch archives for the patcher.
//
//   patch_sign keygen DIR                      makes DIR/patch_sign.pub and DIR/patch_sign.key
//                                              (hex) and prints the public key
//   patch_sign sign KEYFILE ARCHIVE VERSION    writes ARCHIVE.sig ("patch.zip.sig"): the
//                                              signature over "patch|VERSION|" + SHA-256
//   patch_sign verify PUBHEX ARCHIVE VERSION   checks ARCHIVE against ARCHIVE.sig
//
// The secret key never leaves the key file; keep it out of the client's folder.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "net/patch_archive.h"
#include "platform/signature.h"

namespace {

// Picks keygen, sign or verify from the first argument and the argument count; whatever fits none
// of them ends in Usage with status 2. Keys are stored as hex text and signatures as raw bytes:
// KeyGen writes both keys through Hex, and Sign gets the secret back through ReadText and
// HexToBytes. Work that fails returns 1, so a script can tell it from a bad command line.
int Usage() {
  std::fprintf(stderr,
               "usage: patch_sign keygen DIR\n"
               "       patch_sign sign KEYFILE ARCHIVE VERSION\n"
               "       patch_sign verify PUBHEX ARCHIVE VERSION\n");
  return 2;
}

// Text left over after the number is refused: "12a" stops the parse at the 'a'. version is written
// only on success and stays within plus or minus 2147483647.
bool ParseVersion(const char* text, int& version) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || v < -2147483647L || v > 2147483647L) return false;
  version = int(v);
  return true;
}

std::string Hex(const std::string& bytes) {
  return platform::BytesToHex({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

// A file that cannot be opened reads as an empty string, which Sign's length check then turns
// down. The trim drops the newline KeyGen puts after the hex.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string s = ss.str();
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

int KeyGen(const std::string& dir) {
  std::string pub, secret;
  if (!platform::MakeSigningKeyPair(pub, secret)) {
    std::fprintf(stderr, "patch_sign: cannot make a key pair\n");
    return 1;
  }
  const std::string keyFile = dir + "/patch_sign.key";
  {
    // Truncating replaces a key already in the folder; archives signed with the old one then fail
    // against the new public key. The folder must exist, as ofstream creates no directories.
    std::ofstream key(keyFile, std::ios::trunc);
    key << Hex(secret) << "\n";
    if (!key) {
      std::fprintf(stderr, "patch_sign: cannot write %s\n", keyFile.c_str());
      return 1;
    }
  }
  ::chmod(keyFile.c_str(), 0600);
  std::ofstream(dir + "/patch_sign.pub", std::ios::trunc) << Hex(pub) << "\n";
  std::printf("%s\n", Hex(pub).c_str());
  return 0;
}

int Sign(const std::string& keyFile, const std::string& archive, int version) {
  std::string secret;
  if (!platform::HexToBytes(ReadText(keyFile), secret) || secret.size() != platform::kSecretKeyBytes) {
    std::fprintf(stderr, "patch_sign: %s holds no secret key\n", keyFile.c_str());
    return 1;
  }
  const std::string digest = platform::Sha256FileHex(archive);
  if (digest.empty()) {
    std::fprintf(stderr, "patch_sign: cannot read %s\n", archive.c_str());
    return 1;
  }
  // The version is part of the signed message, so an archive signed as 12 does not verify as 13.
  const std::string signature = platform::SignDetached(PatchSignedMessage(version, digest), secret);
  std::ofstream out(archive + ".sig", std::ios::binary | std::ios::trunc);
  out.write(signature.data(), std::streamsize(signature.size()));
  // A signature of the wrong length is reported here too, with the same message as a failed write.
  if (signature.size() != platform::kSignatureBytes || !out) {
    std::fprintf(stderr, "patch_sign: cannot write %s.sig\n", archive.c_str());
    return 1;
  }
  std::printf("%s.sig: version %d sha256 %s\n", archive.c_str(), version, digest.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  int version = 0;
  if (command == "keygen" && argc == 3) return KeyGen(argv[2]);
  if (command == "sign" && argc == 5 && ParseVersion(argv[4], version)) return Sign(argv[2], argv[3], version);
  if (command == "verify" && argc == 5 && ParseVersion(argv[4], version)) {
    std::string why;
    // argv[2] is the public key's hex itself, not the path of a key file.
    if (VerifyPatchArchive(argv[3], version, argv[2], &why)) {
      std::printf("ok\n");
      return 0;
    }
    std::printf("refused: %s\n", why.c_str());
    return 1;
  }
  return Usage();
}
