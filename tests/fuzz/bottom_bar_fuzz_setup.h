// The bottom bar and its chat history the bar's fuzz targets share, made
// once per run.
#pragma once

#include "character/frm_bottom.h"
#include "engine/kw_list_box.h"

inline TfrmHistory& FuzzHistory() {
  static TfrmHistory* history = [] {
    auto* h = new TfrmHistory;
    h->FormCreate();
    // Every print redraws the history list and blits it onto the window's
    // surface: at its full 595 x 445 that redraw took nearly all of each
    // run. A list of one short row goes through the same adding, capping and
    // drawing of every line the text holds, so nothing checked is lost.
    h->listHistory->SetBounds(h->listHistory->Left(), h->listHistory->Top(), 48, 20);
    frmHistory = h;
    return h;
  }();
  return *history;
}

inline TFrmBottom& FuzzBottomBar() {
  FuzzHistory();
  static TFrmBottom* bar = [] {
    auto* b = new TFrmBottom;
    b->FormCreate();
    return b;
  }();
  return *bar;
}
