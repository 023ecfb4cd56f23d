#include "world/library_records.h"

#include "engine/console.h"

namespace library_records {

bool MagicIs(std::span<const uint8_t> b, const char (&magic)[9]) {
  if (b.size() < 8) return false;
  for (size_t i = 0; i < 8; ++i) {
    uint8_t c = b[i];
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
    if (c != uint8_t(magic[i])) return false;
  }
  return true;
}

void DecodePixels(const std::vector<uint8_t>& bytes, std::vector<uint16_t>& pixels) {
  pixels.resize(bytes.size() / 2);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

void LogRefusedName(const char* what, const std::string& name) {
  ConsoleLog(FrmConsole, 2, std::string(what) + " name refused: " + name);
}

}  // namespace library_records
