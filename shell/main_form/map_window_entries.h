// What the whole-map window and the radar need of the main form, filled
// once both exist.
#pragma once

void FillMapWindowEntries();
