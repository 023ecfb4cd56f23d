/*
 * Builds the character selection's messages and keeps the account's characters while the client
 * changes them. AppendSelection registers the roster as responder, then queues the list, villages,
 * factions, looks and the window. Each later request goes through Roster::Answer, which checks the
 * body's exact size, finds the character by name and returns either the new list with its looks,
 * an info line or nothing. A successful select stores the chosen name, which Chosen hands to
 * whoever waits for it. One mutex guards the roster's state, as requests and watchers may come
 * from different threads.
 */
#include "tests/support/demo_selection.h"

#include <algorithm>

#include "platform/codepage.h"
#include "tests/support/new_map_message.h"

namespace demo_selection {
namespace {

constexpr uint8_t kSmWindow = 1;
constexpr uint8_t kSmMessage = 2;
constexpr uint8_t kSmEventString = 26;
// Checked only when a character is created; a list handed to the constructor is taken as it is.
constexpr int kMaxCharacters = 5;

// A string[20] field of a client record at `offset`.
std::string ShortField(const std::string& body, size_t offset) {
  // The field is a length byte and up to 20 characters, 21 bytes in all, so fields starting at 1
  // and 22 fill a 44-byte body. The length is capped at 20 and again at the bytes left; a missing
  // field gives an empty string.
  if (body.size() <= offset) return {};
  const size_t n = std::min<size_t>(static_cast<uint8_t>(body[offset]), 20);
  return body.substr(offset + 1, std::min(n, body.size() - offset - 1));
}

std::string Entry(const Character& c) {
  return c.name + ":" + kServerName + ":" + (c.rename ? platform::CpText("이름") : std::string());
}

}  // namespace

std::string CharInfoBody(const std::vector<Character>& characters) {
  std::string list;
  for (const Character& c : characters) list += (list.empty() ? "" : ",") + Entry(c);
  return test_server::Body(kSmCharInfo).WordStr(list);
}

// Each character takes 21 bytes, the sex and 20 look bytes, with no name or id. Only the order
// ties a look to its entry in CharInfoBody, so both must be built from the same list.
std::string CharLookBody(const std::vector<Character>& characters) {
  test_server::Body body(kSmCharLook);
  for (const Character& c : characters) {
    body.Byte(c.sex);
    for (uint8_t b : c.look) body.Byte(b);
  }
  return body;
}

std::string VillageBody() {
  return test_server::Body(kSmVillage).WordStr(platform::CpText("선비촌") + "\r\n" + platform::CpText("협객촌"));
}

std::string FactionInfoBody(int32_t seonbi, int32_t hyeop, uint8_t bonusFaction, int32_t bonus, uint8_t lock) {
  return test_server::Body(kSmFactionInfo).Int(seonbi).Int(hyeop).Byte(bonusFaction).Int(bonus).Byte(lock);
}

std::string InfoBody(const std::string& text) { return test_server::Body(kSmMessage).Word(3).WordStr(text); }

std::vector<Character> DemoCharacters() {
  Character traveller{"Traveller", false, 0, {}, 100001};
  // Body 0, hair 1 dyed 12, clothes 2 dyed 5, shoes 1.
  traveller.look = {0, 0, 1, 12, 2, 5, 1, 0};
  Character wanderer{"Wanderer", true, 1, {}, 100002};
  wanderer.look = {0, 9, 2, 30, 1, 0, 1, 0};
  return {traveller, wanderer};
}

Roster::Roster(std::vector<Character> characters) : characters_(std::move(characters)) {}

std::string Roster::Chosen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return chosen_;
}

std::vector<Character> Roster::Characters() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return characters_;
}

// Takes no lock because Answer calls it with mutex_ already held; locking here, or calling
// Characters(), would lock a std::mutex twice on one thread.
std::vector<std::string> Roster::ListBodies() const {
  return {CharInfoBody(characters_), CharLookBody(characters_)};
}

std::vector<std::string> Roster::Answer(const std::string& body) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (body.empty()) return {};
  auto find = [this](const std::string& name) {
    return std::find_if(characters_.begin(), characters_.end(), [&](const Character& c) { return c.name == name; });
  };
  switch (static_cast<uint8_t>(body[0])) {
    case kCmCreateChar: {
      // 66 bytes: the id, the name field at 1 to 21, the sex at 22 and the village in the last
      // byte, 65.
      if (body.size() != 66) return {};
      const std::string name = ShortField(body, 1);
      if (find(name) != characters_.end()) return {InfoBody(platform::CpText("이미 사용중인 이름입니다."))};
      if (int(characters_.size()) >= kMaxCharacters) return {InfoBody(platform::CpText("캐릭터를 더 만들 수 없습니다."))};
      // The id is drawn only after both refusals, and a deleted character's id is not given out
      // again.
      Character c{name, false, static_cast<uint8_t>(body[22] != 0), {}, nextId_++};
      // A new character wears the village's colours.
      c.look = {0, 0, 1, static_cast<uint8_t>(body[65] == 2 ? 20 : 12), 1, 0, 1, 0};
      characters_.push_back(c);
      return ListBodies();
    }
    case kCmDeleteChar: {
      if (body.size() != 44) return {};
      auto it = find(ShortField(body, 1));
      if (it == characters_.end()) return {};
      characters_.erase(it);
      return ListBodies();
    }
    case kCmRenameChar: {
      if (body.size() != 64) return {};
      auto it = find(ShortField(body, 1));
      const std::string newName = ShortField(body, 43);
      // Only a flagged character can be renamed. Success clears the flag, which opens the way to
      // select it and makes a second rename go unanswered.
      if (it == characters_.end() || !it->rename || newName.empty()) return {};
      if (find(newName) != characters_.end()) return {InfoBody(platform::CpText("이미 사용중인 이름입니다."))};
      it->name = newName;
      it->rename = false;
      return ListBodies();
    }
    case kCmCharPassword:
      if (body.size() != 22) return {};
      return {InfoBody(platform::CpText("캐릭터 암호가 설정되었습니다."))};
    case kCmSelectChar: {
      // The first successful select is final: chosen_ is never cleared, so later ones get no
      // answer.
      if (body.size() != 44 || !chosen_.empty()) return {};
      auto it = find(ShortField(body, 1));
      if (it == characters_.end() || it->rename || ShortField(body, 22) != kServerName) return {};
      chosen_ = it->name;
      // The arrival, then the village's greeting flashed over the play area.
      return {test_server::Body(kSmWindow).Byte(3).Byte(0),
              new_map_message::Body(new_map_message::DemoArrival(it->name, kWorldCharId)),
              test_server::Body(kSmEventString).Byte(3).Raw(std::string(7, '\0'))
                  .WordStr(platform::CpText("데모 마을에 오신 것을 환영합니다"))};
    }
    default:
      return {};
  }
}

void AppendSelection(test_server::Script& script, const std::shared_ptr<Roster>& roster) {
  // One copy feeds both the list and the looks, so they agree; it holds the characters as they are
  // when the script is built.
  const std::vector<Character> characters = roster->Characters();
  script.Respond({kCmCreateChar, kCmDeleteChar, kCmRenameChar, kCmCharPassword, kCmSelectChar},
                 [roster](const std::string& body) { return roster->Answer(body); });
  script.Send(CharInfoBody(characters));
  script.Send(VillageBody());
  script.Send(FactionInfoBody(5230, 4875, 2, 5, 0));
  script.Send(CharLookBody(characters));
  script.Send(test_server::Body(kSmWindow).Byte(3).Byte(1));
}

}  // namespace demo_selection
