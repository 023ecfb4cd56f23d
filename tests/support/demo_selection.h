// The demo server's side of the character selection: the account's
// characters, their looks, the villages and the factions' strengths sent
// after the gate login, and the answers to the selection window's requests
// (create, delete, rename, the character password, select), built
// byte-exact as the client reads them.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/test_server.h"

namespace demo_selection {

inline constexpr uint8_t kSmCharInfo = 3;
inline constexpr uint8_t kSmVillage = 100;
inline constexpr uint8_t kSmCharLook = 122;
inline constexpr uint8_t kSmFactionInfo = 200;
inline constexpr uint8_t kCmCharPassword = 43;
inline constexpr uint8_t kCmCreateChar = 44;
inline constexpr uint8_t kCmDeleteChar = 45;
inline constexpr uint8_t kCmSelectChar = 46;
inline constexpr uint8_t kCmRenameChar = 65;

// The demo's server name, the second part of every character entry.
inline constexpr const char* kServerName = "Demo";

struct Character {
  std::string name;
  bool rename = false;  // flagged "이름": a new name is needed first
  uint8_t sex = 0;
  std::array<uint8_t, 20> look{};  // feature bytes 7 .. 26
  int32_t id = 0;
};

// The bodies the selection reads.
std::string CharInfoBody(const std::vector<Character>& characters);
std::string CharLookBody(const std::vector<Character>& characters);
std::string VillageBody();
std::string FactionInfoBody(int32_t seonbi, int32_t hyeop, uint8_t bonusFaction, int32_t bonus, uint8_t lock);
// SM_MESSAGE sub 3: the selection window's info line.
std::string InfoBody(const std::string& text);
// The id the demo world gives the character entered, whichever was chosen,
// so that the world's scripts can name the own character before the choice.
inline constexpr int32_t kWorldCharId = 100001;

// The two demo characters: "Traveller", and "Wanderer" flagged for a new name.
std::vector<Character> DemoCharacters();

// The account's characters on the server, changed by the requests. Shared
// between the script's responder and whoever watches it (a test).
class Roster {
 public:
  explicit Roster(std::vector<Character> characters = DemoCharacters());
  // The answers to one selection request (its id first): create adds the
  // character (a used name, a full list or a cut message get an info line),
  // delete and rename change the list (each answered by the new list and
  // looks), the password is acknowledged; select brings SM_WINDOW (3, 0) and
  // the demo map's entry under the chosen name. Other ids: none.
  std::vector<std::string> Answer(const std::string& body);
  // The name the player entered the world with, empty before.
  std::string Chosen() const;
  std::vector<Character> Characters() const;

 private:
  std::vector<std::string> ListBodies() const;
  mutable std::mutex mutex_;
  std::vector<Character> characters_;
  std::string chosen_;
  int32_t nextId_ = 100101;
};

// After the gate login: SM_CHARINFO, SM_Village, SM_FACTIONINFO,
// SM_CharLook and SM_WINDOW (3, 1), and from then on the roster answers the
// requests. The caller waits for Roster::Chosen before the world goes on.
void AppendSelection(test_server::Script& script, const std::shared_ptr<Roster>& roster);

}  // namespace demo_selection
