// The map entry, chat, speech, centre-line, sound, weather, window and exit
// rows of the main form's table.
#include "shell/main_form/main_dispatch.h"
#include "shell/main_form/frm_m.h"

namespace main_dispatch {

void AddWindowRows(Table& table) { (void)table; }

}  // namespace main_dispatch
