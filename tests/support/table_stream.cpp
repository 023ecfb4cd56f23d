/*
 * Builds the message bodies of a table stream, each starting with the id and a part number: 1 for
 * begin, 2 for a chunk, 3 for the end. StreamBodies strings the three builders together in sending
 * order.
 */
#include "tests/support/table_stream.h"

namespace table_stream {
namespace {
void PutLe(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}  // namespace

std::string BeginBody(uint8_t id, std::string_view fileName, int32_t announcedSize) {
  std::string b(1, static_cast<char>(id));
  b.push_back(1);
  // The name's length travels in one byte, so longer names are cut to 255.
  const size_t n = fileName.size() > 255 ? 255 : fileName.size();
  PutLe(b, static_cast<uint32_t>(n), 1);
  b.append(fileName.substr(0, n));
  PutLe(b, static_cast<uint32_t>(announcedSize), 4);
  return b;
}

std::string ChunkBody(uint8_t id, std::string_view bytes, int announced) {
  std::string b(1, static_cast<char>(id));
  b.push_back(2);
  // Only the first length word can be misstated; the second matches the bytes that follow.
  PutLe(b, static_cast<uint32_t>(announced < 0 ? bytes.size() : announced), 2);
  PutLe(b, static_cast<uint32_t>(bytes.size()), 2);
  b.append(bytes);
  return b;
}

std::string EndBody(uint8_t id) {
  std::string b(1, static_cast<char>(id));
  b.push_back(3);
  return b;
}

std::vector<std::string> StreamBodies(uint8_t id, std::string_view fileName, std::string_view data,
                                      size_t chunkBytes) {
  std::vector<std::string> out;
  out.push_back(BeginBody(id, fileName, static_cast<int32_t>(data.size())));
  // With 9000 bytes and chunks of 4000 this yields 4000, 4000 and 1000. Empty data yields no
  // chunk, and chunkBytes must not be zero or the loop would not advance.
  for (size_t at = 0; at < data.size(); at += chunkBytes) {
    out.push_back(ChunkBody(id, data.substr(at, chunkBytes)));
  }
  out.push_back(EndBody(id));
  return out;
}

}  // namespace table_stream
