// The demo server's side of the account window: the balance server opens
// the window for the demo's account id and hands every other login over to
// the gate; the gate answers the three account requests with fixed texts.
#pragma once
#include <cstdint>
#include <string>

#include "tests/support/test_server.h"

namespace demo_account {

// The login id whose login opens the account window.
inline constexpr const char* kAccountId = "newuser";

// The answers (code-page text).
std::string RegisteredText();
std::string ChangedText();
std::string FoundText();

// The id of a CM_LOGIN body (empty when the body is too short).
std::string LoginIdOf(const std::string& body);

// Balance side: each login by kAccountId is answered with SM_WINDOW (2, 1),
// every other one with the hand-over to the gate ("0.0.0.0": the same host).
void AddBalanceLogins(test_server::Script& s, uint16_t gatePort, int32_t gateYid);
// Gate side: CM_NEWUSER and CM_USERPASSWORD get SM_MESSAGE sub 2 texts,
// CM_FINDPASSWORD gets sub 6 with FoundText().
void AddGateAnswers(test_server::Script& s);

}  // namespace demo_account
