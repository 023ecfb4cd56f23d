// The login window on a real connection to the loopback test server, for
// the end-to-end tests of what follows the login: made the global FrmLogOn
// for as long as it lives, the balance hand-over to the gate queued, and
// the player's login typed. The test drives the loop on a fake clock,
// keeping GameTick with it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "net/frm_log_on.h"
#include "platform/event_loop.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_server.h"

namespace test_support {

class LiveGateLogin {
 public:
  // `server` is started; the program folder gets the server list, and the
  // settings file is opened as ClientIni unless one is (then freed again by
  // the destructor).
  LiveGateLogin(platform::EventLoop& loop, platform::ScopedFakeClock& clock, test_server::TestServer& server);
  ~LiveGateLogin();
  LiveGateLogin(const LiveGateLogin&) = delete;
  LiveGateLogin& operator=(const LiveGateLogin&) = delete;

  TFrmLogOn& Form() { return *form_; }
  // The balance side: the client's login is handed over to the gate with
  // `yid`; `gate` is queued for the gate connection (it begins by expecting
  // CM_IDPASS).
  void QueueScripts(int32_t yid, test_server::Script gate);
  // Shows the login window, waits until it takes input, types the account
  // and presses Enter; false when it never took input.
  bool TypeLogin();
  // Runs the loop in 10 ms steps of the clock until done() or maxMs.
  bool Drive(const std::function<bool()>& done, uint32_t maxMs = 30000);

 private:
  platform::EventLoop& loop_;
  platform::ScopedFakeClock& clock_;
  test_server::TestServer& server_;
  std::unique_ptr<TFrmLogOn> form_;
  TFrmLogOn* previous_ = nullptr;
  bool ownsIni_ = false;
};

}  // namespace test_support
