/*
 * Scripts both servers' replies to the account window. A login body is answered by its id: the
 * demo id gets the window, any other the gate's address and number. The gate script then picks a
 * fixed text by the request's first byte.
 */
#include "tests/support/demo_account.h"

#include <vector>

#include "platform/codepage.h"

namespace demo_account {
namespace {
constexpr uint8_t kLogin = 3;            // CM_LOGIN
constexpr uint8_t kNewUser = 55;         // CM_NEWUSER
constexpr uint8_t kUserPassword = 60;    // CM_USERPASSWORD
constexpr uint8_t kFindPassword = 61;    // CM_FINDPASSWORD
constexpr uint8_t kWindow = 1;           // SM_WINDOW
constexpr uint8_t kMessage = 2;          // SM_MESSAGE
constexpr uint8_t kConnectThru = 253;    // SM_CONNECTTHRU

std::string Text(uint16_t sub, const std::string& text) {
  return test_server::Body(kMessage).Word(sub).WordStr(text);
}
}  // namespace

std::string RegisteredText() { return platform::CpText("계정이 등록되었습니다."); }
std::string ChangedText() { return platform::CpText("비밀번호가 변경되었습니다."); }
std::string FoundText() { return "demopass1"; }

// Byte 0 is the message id, byte 1 the text length, and the text follows. A length of 4 needs 6
// bytes in all; a body cut short gives an empty id, which then counts as an ordinary login.
std::string LoginIdOf(const std::string& body) {
  if (body.size() < 2) return {};
  const size_t n = static_cast<uint8_t>(body[1]);
  if (body.size() < 2 + n) return {};
  return body.substr(2, n);
}

void AddBalanceLogins(test_server::Script& s, uint16_t gatePort, int32_t gateYid) {
  // Captured by value, so the handler does not depend on this call's arguments staying alive.
  s.Respond({kLogin}, [gatePort, gateYid](const std::string& body) {
    if (LoginIdOf(body) == kAccountId)
      return std::vector<std::string>{test_server::Body(kWindow).Byte(2).Byte(1)};
    return std::vector<std::string>{
        test_server::Body(kConnectThru).ShortStr("0.0.0.0", 20).Int(gatePort).Int(gateYid)};
  });
}

void AddGateAnswers(test_server::Script& s) {
  s.Respond({kNewUser, kUserPassword, kFindPassword}, [](const std::string& body) {
    const uint8_t id = static_cast<uint8_t>(body[0]);
    if (id == kNewUser) return std::vector<std::string>{Text(2, RegisteredText())};
    if (id == kUserPassword) return std::vector<std::string>{Text(2, ChangedText())};
    // Only kFindPassword is left here, as the handler is registered for three ids.
    return std::vector<std::string>{Text(6, FoundText())};
  });
}

}  // namespace demo_account
