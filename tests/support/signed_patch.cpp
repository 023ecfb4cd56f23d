/*
 * Builds a small patch archive for tests and serves it with a detached signature. A
 * PatchSigningKey must be filled by Make before use: its secret half goes to ServeSignedPatch, and
 * PublicHex gives the matching half as text. ServeSignedPatch hashes the finished archive bytes
 * and signs that digest together with a version.
 */
#include "tests/support/signed_patch.h"

#include <cstdint>

#include "net/patch_archive.h"
#include "platform/signature.h"

namespace fixtures {

const char kRecordingInstallerScript[] =
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$PWD/../installer_argv.txt\"\n"
    "pwd > \"$PWD/../installer_pwd.txt\"\n"
    "exit 0\n";

std::vector<ZipFixtureEntry> RecordingPatch() {
  // The mode is octal for a regular file with rwxr-xr-x, so the entry is marked executable.
  return {ZipFile("Client", "new game build", 0100755), ZipFile("PatchApplyHost.sh", kRecordingInstallerScript),
          ZipFile("Data/notes.txt", "notes")};
}

bool PatchSigningKey::Make() { return platform::MakeSigningKeyPair(publicKey, secretKey); }

std::string PatchSigningKey::PublicHex() const {
  return platform::BytesToHex({reinterpret_cast<const uint8_t*>(publicKey.data()), publicKey.size()});
}

std::string ServeSignedPatch(HttpsTestServer& server, const std::string& path,
                             const std::vector<ZipFixtureEntry>& entries, int signedVersion,
                             const std::string& secretKey) {
  const std::string zip = WriteZip(entries);
  const std::string digest = platform::Sha256Hex({reinterpret_cast<const uint8_t*>(zip.data()), zip.size()});
  HttpsAnswer a;
  a.body = zip;
  server.Route(path, a);
  // The signed message joins the version and the digest, so a signature does not carry over to
  // another version.
  a.body = platform::SignDetached(PatchSignedMessage(signedVersion, digest), secretKey);
  server.Route(path + ".sig", a);
  return zip;
}

}  // namespace fixtures
