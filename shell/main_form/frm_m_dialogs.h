// The main form's side of the shared dialogs: it fills the dialogs' entry
// table with its window list and with the windows that exist above the
// dialogs, runs their part of the frame, and makes the start-up rows that
// need a neighbour wired (the count dialog's routing, the mail icon).
#pragma once
#include <string>

class TFrmM;

void BindShellDialogs(TFrmM& form);
// Frees the confirmation dialogs that still exist and clears the entries.
void UnbindShellDialogs();
// The frame's step: the notification icons' animation, then the count
// dialogs painted over every listed window.
void ShellDialogsFrame(TFrmM& form);

// A fatal box (the connection is gone, the server ended the session; OK
// only, code-page text). Once the game window runs its frames it is the
// in-game box, drawn by those frames while a nested loop keeps the pump
// going; before that, or while the box is already asking something, it is
// the system box (stderr where none can be shown).
void ShowFatalBox(const std::string& message, const std::string& caption);

// Start-up rows.
void CreateFrmQuantityRow();
void CreateFrmPopMsgRow();
