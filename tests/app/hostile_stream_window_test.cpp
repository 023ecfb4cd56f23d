// A server that sends 10 MB of random bytes instead of packets, met by the
// game window on a real X server: the client writes one line for the first
// header it cannot frame and closes that connection at once (the stream
// cannot be read past it), sends nothing more into it, keeps drawing, and
// the next login goes through a fresh connection to the gate. The screenshot
// goes to CLIENT_ARTEFACT_DIR.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/message_catalogue.h"
#include "platform/codepage.h"
#include "tests/app/game_window_rig.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/test_server.h"

namespace {

using test_server::Body;
using test_server::Chunks;

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(HostileStreamWindow, RandomBytesCloseTheConnectionWithOneLineAndTheNextLoginWorks) {
  struct QuitWindowSystem {
    ~QuitWindowSystem() { SDL_Quit(); }
  } quitAfterTheRig;
  GameWindowRig rig("hostile_stream_window");
  test_server::TestServer server;
  ASSERT_TRUE(server.Start());
  // The first connection gets the noise, in chunks of up to 64 KiB.
  test_server::Script noise;
  noise.QuietOnClientClose().SendRandom(10 << 20, 56691, Chunks::Random(65536, 7)).Pause(60000);
  server.Queue(test_server::Port::kBalance, noise);
  // The next is an ordinary balance server, then the gate.
  QueueLoginToTheGate(server, 90000);

  rig.Start(server.BalancePort());
  platform::EventLoop& loop = rig.loop;
  using Clock = std::chrono::steady_clock;
  Clock::time_point connectedAt{}, closedAt{};
  bool pressed = false, loggedIn = false;
  int ticks = 0, framesAfterClose = 0;
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  const platform::TimerId probe = loop.AddTimer(20, [&] {
    GameWindowRig::Tick();
    if (++ticks > 6000) FrmM->Close();  // two minutes of frames at most, however loaded the machine
    if (connectedAt == Clock::time_point{} && server.Connections() >= 1) connectedAt = Clock::now();
    if (closedAt == Clock::time_point{} && server.Connections() >= 1 && server.ClientClosed(0))
      closedAt = Clock::now();
    if (closedAt != Clock::time_point{} && rig.main->Timer2_dxEnabled) ++framesAfterClose;
    // The login window connects again by itself; once it is ready the player
    // logs in.
    if (!pressed && server.Connections() >= 2 && FrmLogOn->LoginState == TFrmLogOn::kBalanceReady &&
        !FrmLogOn->LoginTimerEnabled()) {
      FrmLogOn->Controls()->SetEditText(TLoginControls::kEdID, "player1");
      FrmLogOn->Controls()->SetEditText(TLoginControls::kEdPass, "secret99");
      FrmLogOn->BtnLogInClick();
      pressed = true;
    }
    if (!loggedIn && FrmLogOn->LoginState == TFrmLogOn::kGateLoggedIn) {
      loggedIn = true;
      px = rig.Pixels(w, h);
      FrmM->Close();
    }
  });
  const int code = loop.Run();
  loop.RemoveTimer(probe);
  loop.ClearQuit();

  EXPECT_EQ(code, 0);
  ASSERT_NE(closedAt, Clock::time_point{}) << "the client closed the noisy connection";
  EXPECT_GT(framesAfterClose, 10) << "the frames went on";
  EXPECT_TRUE(loggedIn) << "the next login reached the gate";
  // Nothing but pings went into the dead stream: no login.
  for (const test_server::ClientMessage& m : server.Received(0)) EXPECT_NE(m.Id(), CM_LOGIN);
  int logins = 0;
  for (const test_server::ClientMessage& m : server.Received(1)) logins += m.Id() == CM_LOGIN;
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  // One line for the stream: the first header that did not hold.
  const std::string log = rig.folder.Read("Log/FrmLogOnTFrmLogOn.Log");
  EXPECT_EQ(CountOf(log, "PacketReceiver "), 1) << log;
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);
  EXPECT_TRUE(test_support::WriteScreenshotPng(test_support::ArtefactDir() + "/hostile_stream.png", px, w, h));
  // The login window still covers the window (its painted background).
  int lit = 0;
  for (int y = 0; y < 600; y += 10)
    for (int x = 0; x < 800; x += 10) lit += (px[size_t(y) * 800 + x] & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 4000);
  server.Stop();
}

}  // namespace
