// Signed fixture patches served by the local HTTPS test server: a key pair,
// an archive with its detached signature under a path, and a patch whose
// installer script only records how it was started.
#pragma once
#include <string>
#include <vector>

#include "tests/support/https_server.h"
#include "tests/support/zip_writer.h"

namespace fixtures {

// Records its arguments, one a line, in "../installer_argv.txt" and its
// working folder in "../installer_pwd.txt", then exits 0. Started in the
// staging folder, both files land in the program folder.
extern const char kRecordingInstallerScript[];

// A non-empty game "Client", the recording "PatchApplyHost.sh" and a data file.
std::vector<ZipFixtureEntry> RecordingPatch();

struct PatchSigningKey {
  std::string publicKey, secretKey;  // raw bytes
  bool Make();
  std::string PublicHex() const;
};

// Serves the archive at `path` and, at `path` + ".sig", a signature over it
// for `signedVersion`. Returns the archive's bytes.
std::string ServeSignedPatch(HttpsTestServer& server, const std::string& path,
                             const std::vector<ZipFixtureEntry>& entries, int signedVersion,
                             const std::string& secretKey);

}  // namespace fixtures
