// The selection window's entries (net/frm_sel_char.h), filled at start-up
// from the libraries above it: the login connection, the click sound, the
// in-game question box, the dye table, the last map's record and libraries,
// and the main form's close. The layer libraries and the skin tone of the
// portraits stay unfilled until their owners exist.
#pragma once

class TFrmSelChar;

void FillSelCharEntries(TFrmSelChar& window);
