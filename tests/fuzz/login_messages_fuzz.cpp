// Any body as one of the login-phase messages (window switch, server text
// with its update notice, gate hand-over, close), dispatched through the
// login window with every upward entry a no-op. The promises: nothing reads
// past the body, and a hand-over that is taken names a port in 1..65535 and
// a usable gate address.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "net/net_message.h"
#include "platform/event_loop.h"
#include "platform/paths.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

struct Login {
  Login() {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string dir = std::string(base) + "/login_messages_fuzz_" + std::to_string(getpid());
    platform::MakeFolders(dir + "/Log");
    platform::SetProgramDir(dir);
    // The run's folder goes when the run ends (the login itself lives on).
    static const struct Remove {
      std::string dir;
      ~Remove() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
      }
    } remove{dir};
    form = std::make_unique<TFrmLogOn>(loop);
    form->Entries.startProgram = [](const std::vector<std::string>&) { return false; };
    form->Entries.endProgram = [] {};
    form->Entries.startLoginTimer = [] {};
    form->Entries.newUserVisible = [] { return false; };
    form->hooks.showModalBox = [](const std::string&, const std::string&) {};
    form->hooks.openHomePage = [](const std::string&) {};
    form->hooks.closeMainForm = [] {};
    form->hooks.setInfoText = [](const std::string&) {};
    form->sckConnect.Host = "127.0.0.1";
  }
  platform::EventLoop loop;
  std::unique_ptr<TFrmLogOn> form;
  TNetMessage msg;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Login* login = new Login();  // lives for the whole run
  if (size == 0) return 0;
  static constexpr uint8_t kIds[] = {SM_WINDOW, SM_MESSAGE, SM_CONNECTTHRU, SM_CLOSE};
  std::string body(reinterpret_cast<const char*>(data), size);
  body[0] = static_cast<char>(kIds[data[0] % 4]);
  if (body.size() > static_cast<size_t>(kNetMessageCapacity)) body.resize(kNetMessageCapacity);
  TFrmLogOn& form = *login->form;
  form.LoginState = 5;
  form.GatePort = 0;
  MsgAssign(login->msg, body.data(), static_cast<int32_t>(body.size()));
  const bool goOn = form.MessageProcess(login->msg);
  if (body[0] == static_cast<char>(SM_CONNECTTHRU) && !goOn) {
    Check(form.LoginState == 10);
    Check(form.GatePort >= 1 && form.GatePort <= 65535);
    Check(IsGateAddress(form.GateHost));
  }
  return 0;
}
