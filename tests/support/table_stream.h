// Message bodies of a streamed data table, as the server sends them: begin
// (file name, announced size), chunks (a word length, then the bytes as a
// u16-length buffer), end. Faulty forms are built by giving the chunk a
// length word of its own.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace table_stream {

std::string BeginBody(uint8_t id, std::string_view fileName, int32_t announcedSize);
// `announced` < 0: the word length equals the buffer's length.
std::string ChunkBody(uint8_t id, std::string_view bytes, int announced = -1);
std::string EndBody(uint8_t id);
// A whole stream: begin, the data in chunks of at most chunkBytes, end.
std::vector<std::string> StreamBodies(uint8_t id, std::string_view fileName, std::string_view data,
                                      size_t chunkBytes = 4000);

}  // namespace table_stream
