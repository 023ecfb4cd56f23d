// Feeds arbitrary bytes as a downloaded patch archive through the quick ZIP
// check, the archive reader and the unpacking plan, without writing
// anything, and checks what the plan promises: every planned path is a safe
// relative name inside the target, no two fold to the same name, the caps
// hold, and the two required files are present.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "net/net_caps.h"
#include "net/patch_archive.h"
#include "platform/zip_reader.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const bool looksLikeZip = CheckZipBytes(bytes);
  if (size < 22) Check(!looksLikeZip);

  platform::ZipReader reader;
  if (!reader.OpenBytes(bytes)) return 0;
  const TPatchPlan plan = PlanPatchExtraction(reader.Entries(), "Client");
  if (plan.ok) {
    Check(plan.entries.size() <= net_caps::kMaxPatchEntries);
    Check(plan.totalBytes <= net_caps::kMaxPatchUnpackedBytes);
    std::set<std::string> folded;
    bool exe = false, script = false;
    uint64_t total = 0;
    for (const TPatchPlanEntry& e : plan.entries) {
      Check(IsSafeArchiveName(e.path));
      Check(e.path.back() != '/');
      std::string f = e.path;
      for (char& c : f) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
      Check(folded.insert(f).second);
      const platform::ZipEntry& z = reader.Entries()[e.index];
      Check(!z.encrypted && z.kind != platform::ZipEntryKind::kLink && z.kind != platform::ZipEntryKind::kSpecial);
      exe = exe || (!e.folder && e.path == "Client" && e.size > 0);
      script = script || (!e.folder && e.path == kPatchHostScript);
      total += e.size;
    }
    Check(exe && script);
    Check(total == plan.totalBytes);
  } else {
    Check(!plan.error.empty());
    Check(plan.entries.empty());
  }
  // Reading entries back, bounded, as the unpacking would.
  std::vector<uint8_t> buffer(4096);
  for (size_t i = 0; i < reader.Entries().size() && i < 8; ++i) {
    platform::ZipEntryStream stream;
    if (!stream.Open(reader, i)) continue;
    uint64_t got = 0;
    for (int64_t n; got < 65536 && (n = stream.Read(buffer)) > 0;) got += uint64_t(n);
  }
  return 0;
}
