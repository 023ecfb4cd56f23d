// The main form's side of the shared dialogs: it fills the dialogs' entry
// table with its window list and with the windows that exist above the
// dialogs, runs their part of the frame, and makes the start-up rows that
// need a neighbour wired (the count dialog's routing, the mail icon).
#pragma once

class TFrmM;

void BindShellDialogs(TFrmM& form);
// Frees the confirmation dialogs that still exist and clears the entries.
void UnbindShellDialogs();
// The frame's step: the notification icons' animation, then the count
// dialogs painted over every listed window.
void ShellDialogsFrame(TFrmM& form);

// Start-up rows.
void CreateFrmQuantityRow();
void CreateFrmPopMsgRow();
