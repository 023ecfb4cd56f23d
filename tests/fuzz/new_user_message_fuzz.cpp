// Arbitrary server bodies into the account window's message handler, on a
// shown window attached to a login window without a connection: the answer
// texts, the hand-over and short or damaged bodies. The handler must never
// read outside the body, and a hand-over must leave a state the sequence
// knows.
#include <cstdint>
#include <algorithm>
#include <memory>

#include "engine/text_functions.h"

#include "net/frm_log_on.h"
#include "net/frm_new_user.h"
#include "net/message_catalogue.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::EventLoop loop;
  static auto logOn = std::make_unique<TFrmLogOn>(loop);
  static auto win = [] {
    auto w = std::make_unique<TFrmNewUser>(loop);
    w->AttachLogOn(logOn.get());
    w->FormCreate();
    return w;
  }();
  static auto msg = std::make_unique<TNetMessage>();
  if (size == 0) return 0;
  win->Show();
  // The first byte picks the id among those the window takes; the rest is the body.
  static constexpr uint8_t kIds[] = {SM_MESSAGE, SM_CONNECTTHRU, SM_WINDOW, 0};
  const uint8_t id = kIds[data[0] % 4] ? kIds[data[0] % 4] : data[0];
  MsgClear(*msg);
  MsgAddByte(*msg, id);
  const size_t n = std::min<size_t>(size - 1, kNetMessageCapacity - 1);
  for (size_t i = 0; i < n; ++i) MsgAddByte(*msg, data[1 + i]);
  win->HandleMessage(*msg);
  Check(win->ConnectionState == 1 || win->ConnectionState == 10);
  Check(win->EditText(TFrmNewUser::EditFindResult).size() <= kWordStringMaxRead);
  if (data[0] & 0x80) win->Hide();
  if (!win->Visible()) Check(win->EditText(TFrmNewUser::EditFindResult).empty());
  return 0;
}
