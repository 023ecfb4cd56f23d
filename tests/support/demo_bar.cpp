/*
 * Answers the bottom bar's client messages and builds the state the bar starts from. AddBarAnswers
 * registers one handler for three ids: a key set is stored in the shared KeySet and gets no reply,
 * while the two chat ids go on to EchoChat, which turns one body into at most one reply.
 * AppendBarState queues the bodies of BarStateBodies in list order.
 */
#include "tests/support/demo_bar.h"

#include "net/message_catalogue.h"
#include "platform/codepage.h"

namespace demo_bar {

using platform::CpText;
using test_server::Body;

namespace {

// An 8-bit-length string at pos; false when the body is too short.
bool Take(const std::string& body, size_t& pos, std::string& out) {
  // pos moves only on success. A length byte of 0 succeeds with an empty string.
  if (pos >= body.size()) return false;
  const size_t n = uint8_t(body[pos]);
  if (pos + 1 + n > body.size()) return false;
  out = body.substr(pos + 1, n);
  pos += 1 + n;
  return true;
}

}  // namespace

std::vector<std::string> EchoChat(const std::string& body, const std::string& ownName) {
  if (body.empty()) return {};
  const uint8_t id = uint8_t(body[0]);
  if (id == CM_SAY && body.size() >= 3) {
    // Low byte first. The length must account for the whole rest of the body, so a cut say is not
    // echoed.
    const size_t n = uint8_t(body[1]) | size_t(uint8_t(body[2])) << 8;
    if (body.size() != n + 3) return {};
    return {Body(SM_SAY).Int(0).WordStr(ownName + ":" + body.substr(3)).Bytes()};
  }
  if (id == CM_MSAY) {
    size_t pos = 1;
    std::string target, text;
    if (!Take(body, pos, target) || !Take(body, pos, text)) return {};
    return {Body(SM_MSay).Str(target).Str(text).Bytes()};
  }
  return {};
}

std::vector<std::string> BarStateBodies() {
  Body rate(SM_ExpRate);
  for (int32_t v : {150, 90, 20, 0, 10, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 30}) rate.Int(v);
  return {
      Body(SM_USEDMAGICSTRING).Int(1234).Int(0).WordStr(CpText("검법,보법,심법")).Bytes(),
      Body(SM_AutoTicket).Int(kDemoTicketPoints).Int(120).Bytes(),
      rate.Bytes(),
      Body(SM_DrugTime).Str(CpText("인삼")).Int(12).Int(30).Bytes(),
      Body(SM_CHATMESSAGE).Word(0x7FE0).Word(0).WordStr(CpText("[외침] 홍길동 : 사냥 같이 하실 분")).Bytes(),
      Body(SM_CHATMESSAGE).Word(0x03FF).Word(0).WordStr(CpText("<문파> 이순신 : 모두 모이세요")).Bytes(),
      Body(SM_SHOWCENTERMSG).Word(0x7FFF).Byte(1).WordStr(CpText("공지,서버 점검은 내일입니다")).Bytes(),
      Body(SM_NumSay).Byte(17).Byte(2).Str(CpText("김철수")).Bytes(),
  };
}

void AddBarAnswers(test_server::Script& script, std::shared_ptr<KeySet> keys,
                   std::function<std::string()> ownName) {
  script.Respond({CM_SAY, CM_MSAY, CM_KEYF5F12}, [keys, ownName](const std::string& body) {
    if (!body.empty() && uint8_t(body[0]) == CM_KEYF5F12) {
      // One id byte and sixteen more; a body of another size leaves the last set in place.
      if (body.size() == 17) keys->last = body;
      return std::vector<std::string>{};
    }
    // The name is asked for at each message, so one that becomes known later is used. Without a
    // function the echo starts with a bare colon.
    return EchoChat(body, ownName ? ownName() : std::string());
  });
}

void AppendBarState(test_server::Script& script) {
  for (const std::string& b : BarStateBodies()) script.Send(b);
}

}  // namespace demo_bar
