/*
 * Runs a login form against a test server on this machine, with time moved by a fake clock. The
 * constructor prepares the server list, settings and globals before FormCreate. A test then queues
 * the scripts, calls TypeLogin, and keeps calling Drive to let the exchange proceed. The loop,
 * clock and server are held by reference and must outlive the object.
 */
#include "tests/support/live_gate_login.h"

#include <fstream>
#include <string>
#include <vector>

#include "engine/client_state.h"
#include "engine/game_tick.h"
#include "net/login_controls.h"
#include "net/message_catalogue.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace test_support {

LiveGateLogin::LiveGateLogin(platform::EventLoop& loop, platform::ScopedFakeClock& clock,
                             test_server::TestServer& server)
    : loop_(loop), clock_(clock), server_(server) {
  std::ofstream(platform::ProgramDir() + "/addr.txt", std::ios::binary) << "Main,10.9.8.7,7000,Alpha\r\n";
  if (!ClientIni) {
    ClientIni = new platform::IniFile(".\\ClientIni.ini");
    ownsIni_ = true;
  }
  GameTick = static_cast<int32_t>(platform::NowMs() / 10);
  form_ = std::make_unique<TFrmLogOn>(loop);
  previous_ = FrmLogOn;
  FrmLogOn = form_.get();
  form_->BalanceEndpointHost = "127.0.0.1";
  form_->BalanceEndpointPort = server.BalancePort();
  form_->Login.arguments = [] { return std::vector<std::string>{}; };
  form_->hooks.showModalBox = [](const std::string&, const std::string&) {};
  form_->hooks.closeMainForm = [] {};
  form_->FormCreate();
}

// The form goes first, while FrmLogOn and ClientIni are still set. Since the earlier FrmLogOn is
// put back, nested objects must be destroyed in reverse order.
LiveGateLogin::~LiveGateLogin() {
  form_.reset();
  FrmLogOn = previous_;
  if (ownsIni_) {
    delete ClientIni;
    ClientIni = nullptr;
  }
}

void LiveGateLogin::QueueScripts(int32_t yid, test_server::Script gate) {
  test_server::Script balance;
  balance.Expect(CM_LOGIN);
  balance.Send(test_server::Body(SM_CONNECTTHRU).ShortStr("0.0.0.0", 20).Int(server_.GatePort()).Int(yid));
  server_.Queue(test_server::Port::kBalance, balance);
  server_.Queue(test_server::Port::kGate, std::move(gate));
}

// Returns right after the key press without running the loop again, so the caller must drive it to
// see the login's outcome.
bool LiveGateLogin::TypeLogin() {
  form_->ShowLogin();
  if (!Drive([&] { return form_->LoginState == 300 && !form_->LoginTimerEnabled(); })) return false;
  auto* ctl = static_cast<TLoginControlState*>(form_->Controls());
  ctl->edits[TLoginControls::kEdID].text = "player1";
  ctl->edits[TLoginControls::kEdPass].text = "secret99";
  uint16_t enter = 13;
  form_->EdPassKeyDown(enter);
  return true;
}

// Checks done before each step and once more at the end, so it must be repeatable. With maxMs 25
// up to three steps run, 30 ms in all; with 0 the clock does not move. Each step raises GameTick
// by one.
bool LiveGateLogin::Drive(const std::function<bool()>& done, uint32_t maxMs) {
  for (uint32_t t = 0; t < maxMs && !done(); t += 10) {
    clock_->Advance(10);
    GameTick = static_cast<int32_t>(platform::NowMs() / 10);
    for (int i = 0; i < 2; ++i) loop_.RunOnce(1);
  }
  return done();
}

}  // namespace test_support
