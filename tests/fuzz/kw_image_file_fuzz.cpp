// Any bytes as a picture file under each extension the loader tells apart:
// loading never raises, and whatever picture it leaves has a buffer that
// matches its size.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/kw_image.h"
#include "platform/paths.h"
#include "tests/fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (UseFuzzProgramFolder("kw_image_file_fuzz"), true);
  (void)ready;
  if (size == 0) return 0;
  // The first byte picks the extension, so one corpus reaches every reader.
  static const char* kExt[] = {".bmp", ".png", ".jpg", ".jpeg", ".PNG", ".JPG", ".dat", ""};
  const std::string path = platform::ProgramDir() + "/picture" + kExt[data[0] % 8];
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  } else {
    std::abort();
  }
  TKwImage im;
  im.LoadFromFile(path);
  if (!im.IsEmpty() && size_t(im.Width) * size_t(im.Height) != im.Bits.size()) std::abort();
  std::remove(path.c_str());
  return 0;
}
