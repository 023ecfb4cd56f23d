// The world, movement, object and play-state rows of the main form's table.
#include "shell/main_form/main_dispatch.h"
#include "shell/main_form/frm_m.h"

namespace main_dispatch {

void AddWorldRows(Table& table) { (void)table; }

}  // namespace main_dispatch
