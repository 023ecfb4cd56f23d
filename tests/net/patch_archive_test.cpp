// The patch archive: the quick ZIP check, the detached signature, and the
// guarded unpacking, on archives the tests write themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "net/net_caps.h"
#include "net/patch_archive.h"
#include "platform/signature.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/zip_writer.h"

namespace {

using fixtures::ZipFile;
using fixtures::ZipFixtureEntry;
using fixtures::ZipFolder;

// Passed to the extraction as the executable's name and used as the entry name in ValidPatch. The
// two must stay equal, or every otherwise good archive fails with "no non-empty game executable".
const std::string kExe = "Client";

// The smallest tree the tests accept as a patch, plus a data folder and file. Refusal rows append
// to it, and two of them rely on "Data/Map.txt" being present to collide with.
std::vector<ZipFixtureEntry> ValidPatch() {
  // The literal is split after \x7f because E is a hex digit and would otherwise join the escape.
  // 0100755 is the Unix mode of a regular file with the execute bits set.
  return {ZipFile(kExe, "\x7f" "ELF new game", 0100755), ZipFile("PatchApplyHost.sh", "exit 0\n"),
          ZipFolder("Data/"), ZipFile("Data/Map.txt", "map")};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // caller reads the file back.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(PatchArchiveTest, ZipCheck) {
  test_support::ScratchProgramFolder dir("zip_check");
  const std::string valid = fixtures::WriteZip(ValidPatch());
  struct Row {
    const char* name;
    std::string bytes;
    bool ok;
  };
  // A ZIP end record is 22 bytes plus a comment of up to 65535, so the search reaches back 65557
  // bytes. With 65557 - 22 bytes appended, the record starts exactly 65557 bytes from the end and
  // is found; one more byte puts it at 65558, out of reach. The bare record is 4 signature bytes
  // and 18 zeros, one byte longer than the refused 21.
  const std::vector<Row> rows = {
      {"valid", valid, true},
      {"21 bytes", std::string("PK") + std::string(19, '\0'), false},
      {"22 bytes, end record only", std::string("PK\x05\x06", 4) + std::string(18, '\0'), true},
      {"no PK at the start", "XX" + valid.substr(2), false},
      {"end record just inside the last 65557 bytes", valid + std::string(65557 - 22, 'x'), true},
      {"end record further back", valid + std::string(65557 - 21, 'x'), false},
      {"no end record", valid.substr(0, valid.size() - 22), false},
  };
  for (const Row& row : rows) {
    WriteBytes(dir.Path() / "patch.zip", row.bytes);
    // The file and the in-memory check get the same bytes and must give the same answer, so a
    // change to one that misses the other fails here.
    EXPECT_EQ(CheckZipArchive((dir.Path() / "patch.zip").string()), row.ok) << row.name;
    EXPECT_EQ(CheckZipBytes({reinterpret_cast<const uint8_t*>(row.bytes.data()), row.bytes.size()}), row.ok)
        << row.name;
  }
  EXPECT_FALSE(CheckZipArchive((dir.Path() / "missing.zip").string()));
}

TEST(PatchArchiveTest, ExtractionRefusesUnsafeArchives) {
  // Appends to a valid patch, so a refusal can only come from the added entry. The vector is taken
  // by value, which lets the loop move from its own copy.
  auto with = [](std::vector<ZipFixtureEntry> extra) {
    std::vector<ZipFixtureEntry> e = ValidPatch();
    for (auto& x : extra) e.push_back(std::move(x));
    return e;
  };
  // The declared size is overridden in both directions: 10 bytes announced as 4, and 4 bytes
  // announced as 10. Either way the header cannot be relied on for what the data unpacks to.
  ZipFixtureEntry longer = ZipFile("Data/long.bin", "0123456789");
  longer.declaredSize = 4;
  ZipFixtureEntry shorter = ZipFile("Data/short.bin", "0123");
  shorter.declaredSize = 10;
  ZipFixtureEntry encrypted = ZipFile("Data/secret.bin", "xxxxxxxxxxxxxxxx");
  encrypted.encrypted = true;
  struct Row {
    const char* name;
    std::vector<ZipFixtureEntry> entries;
    bool ok;
    // An empty text is found at position 0 of any string, so rows that leave this empty check the
    // verdict but not the reason.
    const char* why = "";  // a part of the refusal
  };
  // The octal modes carry the file type: 0120777 is a symbolic link, 0020644 a character device,
  // 0010644 a pipe. "data/map.TXT" clashes with "Data/Map.txt" once case is ignored, and
  // "Data/Map.txt/x" would need that same file to be a folder.
  const std::vector<Row> rows = {
      {"valid", ValidPatch(), true},
      {"no script", {ZipFile(kExe, "game")}, false, "no PatchApplyHost.sh"},
      {"script below the top", {ZipFile(kExe, "game"), ZipFile("sub/PatchApplyHost.sh", "x")}, false, "no PatchApplyHost.sh"},
      {"empty executable", {ZipFile(kExe, ""), ZipFile("PatchApplyHost.sh", "x")}, false, "no non-empty game executable"},
      {"no executable", {ZipFile("PatchApplyHost.sh", "x")}, false, "no non-empty game executable"},
      {"../evil", with({ZipFile("../evil", "x")}), false, "unsafe name"},
      {"/abs", with({ZipFile("/abs", "x")}), false, "unsafe name"},
      {"a/../../b", with({ZipFile("a/../../b", "x")}), false, "unsafe name"},
      {"C:x", with({ZipFile("C:x", "x")}), false, "unsafe name"},
      {"a\\b", with({ZipFile("a\\b", "x")}), false, "unsafe name"},
      {"control byte", with({ZipFile("a\x01" "b", "x")}), false, ""},
      {"a//b", with({ZipFile("a//b", "x")}), false, "unsafe name"},
      {"link", with({ZipFile("Data/link", "/etc/passwd", 0120777)}), false, "link entry"},
      {"device", with({ZipFile("Data/dev", "", 0020644)}), false, "device entry"},
      {"pipe", with({ZipFile("Data/fifo", "", 0010644)}), false, "device entry"},
      {"encrypted", with({encrypted}), false, "encrypted entry"},
      {"names differing in case", with({ZipFile("data/map.TXT", "x")}), false, "duplicate name"},
      {"a file where a folder is", with({ZipFile("Data/Map.txt/x", "x")}), false, "share a name"},
      {"longer than declared", with({longer}), false, "longer than declared"},
      {"shorter than declared", with({shorter}), false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new folder for each row, so that nothing unpacked by one row can satisfy or spoil the
    // checks of the next.
    test_support::ScratchProgramFolder dir("extract");
    // The trailing slash matters, because the paths below are made by plain string concatenation.
    const std::string staging = (dir.Path() / "_update").string() + "/";
    std::filesystem::create_directories(staging);
    ASSERT_TRUE(fixtures::WriteZipFile(staging + "patch.zip", row.entries));
    std::string why;
    EXPECT_EQ(ExtractArchive(staging + "patch.zip", staging, kExe, &why), row.ok) << why;
    EXPECT_NE(why.find(row.why), std::string::npos) << why;
    // Nothing ever lands outside the extract folder.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "evil"));
    EXPECT_FALSE(std::filesystem::exists(dir.Outside() / "b"));
    EXPECT_FALSE(std::filesystem::exists("/abs"));
    if (row.ok) {
      EXPECT_EQ(dir.Read("_update/extract/Data/Map.txt"), "map");
      EXPECT_EQ(dir.Read("_update/extract/PatchApplyHost.sh"), "exit 0\n");
      // The game has to stay startable after unpacking, so the owner's execute bit is tested on
      // the file on disk and not on the archive entry.
      auto perms = std::filesystem::status(staging + "extract/" + kExe).permissions();
      EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
    }
  }
}

TEST(PatchArchiveTest, ExtractionClearsTheTargetFirst) {
  test_support::ScratchProgramFolder dir("extract_clear");
  const std::string staging = (dir.Path() / "_update").string() + "/";
  std::filesystem::create_directories(staging + "extract/old");
  WriteBytes(staging + "extract/old/stale.txt", "stale");
  // A link left in the target is removed, its target kept.
  WriteBytes(dir.Outside() / "keep.txt", "keep");
  // Clearing must delete the link itself. A removal that followed it would empty the folder
  // outside and take keep.txt along.
  std::filesystem::create_symlink(dir.Outside(), staging + "extract/outside");
  ASSERT_TRUE(fixtures::WriteZipFile(staging + "patch.zip", ValidPatch()));
  ASSERT_TRUE(ExtractArchive(staging + "patch.zip", staging, kExe));
  EXPECT_FALSE(std::filesystem::exists(staging + "extract/old"));
  // symlink_status looks at the link and not at what it points to, so even a dangling link would
  // count as still there.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(staging + "extract/outside")));
  EXPECT_TRUE(std::filesystem::exists(dir.Outside() / "keep.txt"));
}

// The caps, each at its boundary, on entry lists alone (the plan decides
// before anything is read).
TEST(PatchArchiveTest, CapsAtTheirBoundaries) {
  // The two required entries at one byte each. Those 2 bytes are what the size case below
  // subtracts from the cap.
  auto base = [] {
    std::vector<platform::ZipEntry> e(2);
    e[0].name = kExe;
    e[0].size = 1;
    e[1].name = kPatchHostScript;
    e[1].size = 1;
    return e;
  };
  std::vector<platform::ZipEntry> entries = base();
  // Fills up to exactly the cap. The index in each name keeps the names distinct, so the duplicate
  // check cannot cause a refusal here.
  while (entries.size() < net_caps::kMaxPatchEntries) {
    platform::ZipEntry e;
    e.name = "f" + std::to_string(entries.size());
    entries.push_back(e);
  }
  EXPECT_TRUE(PlanPatchExtraction(entries, kExe).ok);
  entries.push_back({"one-too-many", 0, 0, false, false, platform::ZipEntryKind::kFile});
  TPatchPlan plan = PlanPatchExtraction(entries, kExe);
  EXPECT_FALSE(plan.ok);
  EXPECT_NE(plan.error.find("too many entries"), std::string::npos);

  entries = base();
  platform::ZipEntry big;
  big.name = "big.bin";
  big.size = net_caps::kMaxPatchUnpackedBytes - 2;
  entries.push_back(big);
  plan = PlanPatchExtraction(entries, kExe);
  EXPECT_TRUE(plan.ok);
  EXPECT_EQ(plan.totalBytes, net_caps::kMaxPatchUnpackedBytes);
  // One byte more takes the total from exactly the cap to just past it, which pins the comparison
  // as inclusive.
  entries.back().size += 1;
  plan = PlanPatchExtraction(entries, kExe);
  EXPECT_FALSE(plan.ok);
  EXPECT_NE(plan.error.find("past the cap"), std::string::npos);
  // Sizes that would wrap a 64-bit sum are refused too.
  entries.back().size = UINT64_MAX;
  // A plain sum would be 1 + 1 + UINT64_MAX, which wraps to 1 and would look far below the cap.
  EXPECT_FALSE(PlanPatchExtraction(entries, kExe).ok);
}

TEST(PatchArchiveTest, ArchiveCapsRefuseBeforeWriting) {
  test_support::ScratchProgramFolder dir("extract_caps");
  const std::string staging = (dir.Path() / "_update").string() + "/";
  std::filesystem::create_directories(staging);
  // One entry more than the entry cap.
  std::vector<ZipFixtureEntry> many = ValidPatch();
  while (many.size() <= net_caps::kMaxPatchEntries) many.push_back(ZipFile("f/" + std::to_string(many.size()), ""));
  // The list now holds kMaxPatchEntries + 1 entries, the first count that is refused.
  ASSERT_TRUE(fixtures::WriteZipFile(staging + "patch.zip", many));
  TPatchExtraction extraction(staging + "patch.zip", staging, kExe);
  EXPECT_EQ(extraction.Begin(), TPatchExtraction::Result::kFailed);
  // is_empty throws on a missing path, so this also requires that Begin leaves the extract folder
  // in place when it refuses.
  EXPECT_TRUE(std::filesystem::is_empty(staging + "extract"));

  // An entry past a lowered unpacked cap.
  TPatchLimits limits;
  // A low limit exercises the cap with a tiny archive. big.bin alone would fit its 100 bytes
  // exactly; the valid entries add 13 + 7 + 3, which makes 123.
  limits.maxUnpackedBytes = 100;
  std::vector<ZipFixtureEntry> big = ValidPatch();
  big.push_back(ZipFile("big.bin", std::string(100, 'x')));
  ASSERT_TRUE(fixtures::WriteZipFile(staging + "patch.zip", big));
  TPatchExtraction capped(staging + "patch.zip", staging, kExe, limits);
  EXPECT_EQ(capped.Begin(), TPatchExtraction::Result::kFailed);
  EXPECT_TRUE(std::filesystem::is_empty(staging + "extract"));
}

TEST(PatchArchiveTest, SafeNames) {
  // A trailing slash is allowed because folder entries are named that way. The last name is a
  // Korean syllable in UTF-8: bytes above 0x7f are accepted, while 0x7f itself is refused below.
  for (const char* good : {"a", "a/b", "Data/", "x.y/z-1_2", "\xea\xb0\x80.txt"}) {
    EXPECT_TRUE(IsSafeArchiveName(good)) << good;
  }
  for (const char* bad : {"", "/", "/a", "..", "a/..", "./a", "a/./b", "a\\b", "c:", "a//b", "a\tb", "a\x7f"}) {
    EXPECT_FALSE(IsSafeArchiveName(bad)) << bad;
  }
  // The letters are harmless, so only the length can cause this refusal.
  EXPECT_FALSE(IsSafeArchiveName(std::string(1025, 'a')));
}

// Gives each test a new key pair and a valid but still unsigned archive. Sign has to be called
// before a verification can succeed, and again after the archive's bytes change.
class PatchSignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::MakeSigningKeyPair(publicKey_, secretKey_));
    zip_ = (dir_.Path() / "patch.zip").string();
    ASSERT_TRUE(fixtures::WriteZipFile(zip_, ValidPatch()));
  }
  // Signs a message made of the version and the hash of the archive as it is on disk now, not the
  // archive bytes themselves. The result goes beside the archive under the same name plus ".sig".
  void Sign(int version) {
    WriteBytes(zip_ + ".sig", platform::SignDetached(PatchSignedMessage(version, platform::Sha256FileHex(zip_)),
                                                     secretKey_));
  }
  std::string PublicHex() const {
    return platform::BytesToHex({reinterpret_cast<const uint8_t*>(publicKey_.data()), publicKey_.size()});
  }
  test_support::ScratchProgramFolder dir_{"signature"};
  std::string publicKey_, secretKey_, zip_;
};

TEST_F(PatchSignatureTest, Rows) {
  std::string why;
  Sign(260702);
  EXPECT_TRUE(VerifyPatchArchive(zip_, 260702, PublicHex(), &why)) << why;
  // The same signature fails for the next version because the number is part of the signed
  // message, so a signed archive cannot be passed off as another release.
  EXPECT_FALSE(VerifyPatchArchive(zip_, 260703, PublicHex(), &why)) << "another version";

  // One flipped archive byte.
  std::string bytes = dir_.Read("patch.zip");
  // The signature file stays as it was, so the archive's new hash no longer fits the signed
  // message.
  bytes[bytes.size() / 2] ^= 1;
  WriteBytes(zip_, bytes);
  EXPECT_FALSE(VerifyPatchArchive(zip_, 260702, PublicHex(), &why));
  EXPECT_EQ(why, "signature does not match");
  // Signing the changed bytes makes them pass again, which shows that the signature alone decided
  // the refusal above.
  Sign(260702);
  EXPECT_TRUE(VerifyPatchArchive(zip_, 260702, PublicHex()));

  EXPECT_FALSE(VerifyPatchArchive(zip_, 260702, "", &why)) << "no key";
  EXPECT_EQ(why, "no public key configured");
  // Dropping two hex digits leaves a key one byte too short.
  EXPECT_FALSE(VerifyPatchArchive(zip_, 260702, PublicHex().substr(2), &why)) << "a short key";

  std::string other, otherSecret;
  ASSERT_TRUE(platform::MakeSigningKeyPair(other, otherSecret));
  EXPECT_FALSE(VerifyPatchArchive(
      zip_, 260702, platform::BytesToHex({reinterpret_cast<const uint8_t*>(other.data()), other.size()})))
      << "another key";

  // Kept from the last Sign call, so it fits the current archive and the next two cases differ
  // from it in length alone.
  const std::string signature = dir_.Read("patch.zip.sig");
  WriteBytes(zip_ + ".sig", signature.substr(0, 63));
  EXPECT_FALSE(VerifyPatchArchive(zip_, 260702, PublicHex(), &why)) << "63 bytes";
  EXPECT_EQ(why, "signature of a wrong length");
  WriteBytes(zip_ + ".sig", signature + "x");
  EXPECT_FALSE(VerifyPatchArchive(zip_, 260702, PublicHex())) << "65 bytes";
  std::filesystem::remove(zip_ + ".sig");
  EXPECT_FALSE(VerifyPatchArchive(zip_, 260702, PublicHex(), &why));
  EXPECT_EQ(why, "no signature");
}

TEST(PatchSignatureMessageTest, Form) {
  // Signer and verifier must build this text identically; a changed separator or order would
  // invalidate signatures already made.
  EXPECT_EQ(PatchSignedMessage(260702, std::string(64, 'a')), "patch|260702|" + std::string(64, 'a'));
  // An array and not a string literal, whose terminating zero would be hashed as a fourth byte.
  // The expected value is the well-known SHA-256 of "abc".
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(platform::Sha256Hex(abc), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
