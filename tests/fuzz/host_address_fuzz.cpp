// Feeds arbitrary bytes as a server list file and a command line, and checks
// what the login promises about both: the lists and their indexes agree, no
// entry exceeds its length caps, and a password switch in the "=" form is
// written with its value masked.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/frm_log_on.h"
#include "net/host_address.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  THostAddressClass list;
  list.LoadFromText(text);
  const std::vector<std::string> heads = SplitNameList(list.HeadNames());
  Check(heads.size() == list.Heads().size());
  for (size_t h = 0; h < list.Heads().size(); ++h) {
    const THostAddressSub& sub = *list.Heads()[h];
    Check(!sub.Head.empty());
    Check(list.IndexOfHead(sub.Head) == static_cast<int>(h));  // heads are unique
    Check(heads[h] == sub.Head);
    for (size_t i = 0; i < sub.Records.size(); ++i) {
      const THostAddressRecord& r = sub.Records[i];
      Check(!r.Name.empty() && !r.Address.empty());
      Check(r.Name.size() <= THostAddressClass::kMaxName);
      Check(r.Address.size() <= THostAddressClass::kMaxAddress);
      Check(list.HasServer(sub.Head, static_cast<int>(i)));
    }
    Check(!list.HasServer(sub.Head, -1));
  }

  // The same bytes as arguments split at NUL bytes.
  const std::vector<std::string> args = SplitAtNul(data, size);
  MaskedCommandLine(args);
  for (const std::string& a : args) {
    for (const char* sw : {"-webpass=", "-webpw=", "-pw=", "-pass="}) {
      const std::string p = sw;
      if (a.size() < p.size() || a.compare(0, p.size(), p) != 0) continue;
      Check(MaskedCommandLine({a}) == p + "********");
    }
  }
  return 0;
}
