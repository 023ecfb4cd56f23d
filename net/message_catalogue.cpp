/*
 * Looks up message names by id in 256-entry tables, filled from the catalogue's lists on the first
 * call.
 */
#include "net/message_catalogue.h"

#include <array>

namespace message_catalogue {
namespace {

// Id-indexed views of the tables, built once.
struct Index {
  // Ids without an entry, such as server id 14, stay nullptr.
  std::array<const char*, 256> server{};
  std::array<const char*, 256> client{};
  std::array<bool, 256> traced{};
  Index() {
    for (const Entry& e : kServerMessages) server[e.id] = e.name;
    for (const Entry& e : kClientMessages) client[e.id] = e.name;
    for (uint8_t id : kTraceNameIds) traced[id] = true;
  }
};

const Index& TheIndex() {
  static const Index index;
  return index;
}

}  // namespace

const char* ServerMessageName(int id) {
  if (id < 0 || id > 255) return nullptr;
  return TheIndex().server[id];
}

const char* ClientMessageName(int id) {
  if (id < 0 || id > 255) return nullptr;
  return TheIndex().client[id];
}

std::string TraceName(int id) {
  if (id < 0 || id > 255 || !TheIndex().traced[id]) return kUnknownTraceName;
  // Each id in kTraceNameIds must also be in kServerMessages, or a string would be built from
  // nullptr here.
  return TheIndex().server[id];
}

}  // namespace message_catalogue
