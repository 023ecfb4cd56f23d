/*
 * Holds the one current host and passes window-list calls on to it, doing nothing while none is
 * set. The pointer is not owned: clearing it deletes nothing.
 */
#include "engine/kw_form_host.h"

namespace {
TKwFormHost* g_host = nullptr;
}

TKwFormHost* KwFormHost() { return g_host; }
void SetKwFormHost(TKwFormHost* host) { g_host = host; }
void ClearKwFormHost(TKwFormHost* host) {
  if (g_host == host) g_host = nullptr;
}

void HostAddKwForm(platform::Form* form, TKwForm* kwForm) {
  if (g_host) g_host->AddKwForm(form, kwForm);
}
void HostRemoveKwForm(platform::Form* form, TKwForm* kwForm) {
  if (g_host) g_host->RemoveKwForm(form, kwForm);
}
void HostBringKwFormToFront(platform::Form* form, TKwForm* kwForm) {
  if (g_host) g_host->BringKwFormToFront(form, kwForm);
}
