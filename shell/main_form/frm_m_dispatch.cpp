// The main form's message table and the one routine that runs it.
#include "shell/main_form/main_dispatch.h"

#include "net/frm_log_on.h"
#include "net/packet_log.h"
#include "platform/log.h"
#include "shell/main_form/frm_m.h"

namespace main_dispatch {

// The table is built once, on the first call, and every later message shares it.
const Table& MainTable() {
  static const Table table = [] {
    Table t;
    AddWorldRows(t);
    AddWindowRows(t);
    return t;
  }();
  return table;
}

void Dispatch(TFrmM& form, const TNetMessage& msg) {
  const uint8_t id = msg.Data[0];
  const Row& row = MainTable().At(id);
  if (!row.Handler) return;
  // An id without a handler is ignored silently. A message shorter than its row's LeastLength is
  // logged and dropped here, so a handler can rely on that many bytes being present.
  if (msg.Size < row.LeastLength) {
    platform::LogDebug(LogFormat("main: short message dropped: id=%d name=%s size=%d least=%d", id,
                                 TFrmLogOn::GetMessageName(id).c_str(), msg.Size, row.LeastLength));
    return;
  }
  row.Handler(form, msg);
}

}  // namespace main_dispatch

void TFrmM::MessageProcess(TNetMessage& msg) { main_dispatch::Dispatch(*this, msg); }
