// Start-up: fills the bottom bar's entries that the main form and the tools
// window answer, and binds the bar into the message chain and the hook.
#pragma once

void FillBottomBarEntries();
