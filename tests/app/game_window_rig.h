// The game window as the program makes it, for real-window tests that talk
// to the loopback server: the main form on an SDL window bound to the main
// event loop, the login window pointed at the server's balance port, the
// one-line box for its fatal boxes, and the art each reads (the
// dialogs' archive pictures and skins, the login pictures, the icon
// libraries, the action tables) in a scratch program folder. The frames run
// from the loop once Start() has made the surface ready. The window system
// is the test's to end (SDL_Quit) once the rig is gone. The rig frees the
// login window it made, so its tests live in a program of their own: no
// window an in-process start made may still hold the login window.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_font.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/presenter.h"
#include "shell/dialogs/message_boxes.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/frm_m_dialogs.h"
#include "shell/main_form/startup.h"
#include "tests/support/animation_tables.h"
#include "tests/support/dialog_art.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/login_art.h"
#include "tests/support/pgk_packer.h"
#include "tests/support/scene_art.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_server.h"
#include "tests/support/window_main_form.h"

class GameWindowRig {
 public:
  explicit GameWindowRig(const std::string& tag) : folder(tag) {}
  ~GameWindowRig() {
    DestroyFrmLogOn();
    delete FrmcMessageBox;
    FrmcMessageBox = nullptr;
    if (main) {
      main->UnbindFromLoop();
      main->FormClose();
      main->FormDestroy();
    }
    FrmM = nullptr;
    main.reset();
    delete BmpPgk;
    BmpPgk = savedBmp_;
    delete KwFontClass;
    KwFontClass = nullptr;
    GameTick = 0;
  }
  GameWindowRig(const GameWindowRig&) = delete;
  GameWindowRig& operator=(const GameWindowRig&) = delete;

  // Writes the art, makes the windows and readies the surface: the login
  // then connects to 127.0.0.1:balancePort as soon as the loop turns.
  void Start(int balancePort) {
    // Windows an earlier test of the same program made belong to a main form
    // that is gone: this rig makes its own.
    DestroyFrmLogOn();
    delete FrmcMessageBox;
    FrmcMessageBox = nullptr;
    const std::string root = folder.Path().string();
    const std::string stage = root + "/stage";
    for (const auto& [name, bytes] : dialog_art::ArchivePictures())
      ASSERT_TRUE(fixtures::WriteBytes(stage + "/" + name, bytes));
    ASSERT_TRUE(fixtures::PackFolder(stage, root + "/bmp.pgk"));
    ASSERT_TRUE(dialog_art::WriteLoosePictures(root));
    ASSERT_TRUE(login_art::WriteLoginArt(root));
    ASSERT_TRUE(scene_art::WriteIconLibraries(root));
    ASSERT_TRUE(animation_tables::WriteActionTables(root));
    folder.Write("addr.txt", "Local,127.0.0.1,3052,Local test server\r\n");
    KwFontClass = new TKwFontClass();
    savedBmp_ = BmpPgk;
    BmpPgk = new Tfilepgk(".\\bmp.pgk", false);
    SurfaceFirstInit = 1;
    main = test_support::OpenWindowMainForm(presenter);
    presenter->Show();
    BindFrmMToLoop(*main, loop);
    CreateFrmLogOn();
    FrmLogOn->BalanceEndpointHost = "127.0.0.1";
    FrmLogOn->BalanceEndpointPort = balancePort;
    FrmLogOn->Login.arguments = [] { return std::vector<std::string>{}; };
    CreateFrmcMessageBox();
    // The login window's fatal boxes, as the start-up entries set them (the
    // rest of those entries would reach windows an earlier start left).
    FrmLogOn->hooks.showModalBox = &ShowFatalBox;
    // The surface was ready before the login window existed: it shows now,
    // as the first surface-ready event would have shown it.
    FrmLogOn->ShowLogin();
  }

  // The game tick follows real time, as the program's own clock does.
  static void Tick() { GameTick = static_cast<int32_t>(platform::NowMs() / 10); }

  // The presented picture (800 x 600 in display mode 0).
  std::vector<uint32_t> Pixels(int& w, int& h) const {
    std::vector<uint32_t> px;
    presenter->ReadPixels(px, w, h);
    return px;
  }

  test_support::ScratchProgramFolder folder;
  platform::EventLoop& loop = platform::EventLoop::Main();
  std::unique_ptr<TFrmM> main;
  platform::SdlPresenter* presenter = nullptr;

 private:
  Tfilepgk* savedBmp_ = nullptr;
};

// The next balance connection answers a login with a hand-over to the
// server's own gate, and the gate takes the id and password; each waits up
// to deadlineMs for its message.
inline void QueueLoginToTheGate(test_server::TestServer& server, uint32_t deadlineMs) {
  test_server::Script balance;
  balance.Expect(CM_LOGIN, {}, deadlineMs);
  balance.Send(test_server::Body(SM_CONNECTTHRU).ShortStr("0.0.0.0", 20).Int(server.GatePort()).Int(7));
  server.Queue(test_server::Port::kBalance, balance);
  test_server::Script gate;
  gate.Expect(CM_IDPASS, {}, deadlineMs);
  server.Queue(test_server::Port::kGate, gate);
}
