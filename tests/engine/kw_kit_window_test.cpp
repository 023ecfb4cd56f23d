// A real window (under Xvfb): a test window that shows every control of the
// kit, drawn through the main form's presenter. Korean text is typed into its
// edit box through SDL text events (SDL_PushEvent of SDL_TEXTINPUT) after a
// routed click gave the box the focus; the box must hold the code-page
// bytes. The screenshot goes to CLIENT_ARTEFACT_DIR.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/kw_button.h"
#include "engine/kw_check_box.h"
#include "engine/kw_combo_box.h"
#include "engine/kw_edit.h"
#include "engine/kw_font.h"
#include "engine/kw_form.h"
#include "engine/kw_gauge.h"
#include "engine/kw_hint.h"
#include "engine/kw_label.h"
#include "engine/kw_list_box.h"
#include "engine/kw_panel.h"
#include "engine/paint_label.h"
#include "platform/codepage.h"
#include "platform/form_layout.h"
#include "platform/presenter.h"
#include "platform/text_input.h"
#include "shell/main_form/frm_m.h"
#include "shell/window_registry.h"
#include "tests/support/screenshot_png.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/input_events.h"

namespace {

// A picture with a one-pixel frame, for buttons and scroll parts.
std::unique_ptr<TKwImage> Framed(int w, int h, uint16_t fill, uint16_t frame) {
  // The image starts as a solid fill and the two loops then overwrite its outer pixels. Both write
  // the four corners, harmlessly, as they use the same colour. Width and height must be at least
  // 1, or h - 1 and w - 1 fall outside the image.
  auto img = fixtures::SolidImage(w, h, fill);
  for (int x = 0; x < w; ++x) img->SetPixel(x, 0, frame), img->SetPixel(x, h - 1, frame);
  for (int y = 0; y < h; ++y) img->SetPixel(0, y, frame), img->SetPixel(w - 1, y, frame);
  return img;
}

// The sample window with one of each kit control, in layout-table order.
struct TFrmKitSample : platform::Form {
  TKwForm* KwForm = nullptr;
  TKwPanel* Panel = nullptr;
  TKwLabel* LblTitle = nullptr;
  TKwLabel* LblName = nullptr;
  TKwEdit* EdName = nullptr;
  TKwLabel* LblPass = nullptr;
  TKwEdit* EdPass = nullptr;
  TKwButton* BtnOk = nullptr;
  TKwCheckBox* ChkSave = nullptr;
  TKwComboBox* CbServer = nullptr;
  TKwListBox* LstItems = nullptr;
  TKwILabel* Slot1 = nullptr;
  TKwILabel* Slot2 = nullptr;
  TKwGauge* GgHealth = nullptr;
  TKwProgressBar* PbLoad = nullptr;
  // Owns the images whose raw pointers are handed to the controls. When the vector grows it moves
  // only the unique_ptrs, so a pointer taken earlier with get() still refers to the same image.
  std::vector<std::unique_ptr<TKwImage>> pictures;
};

// Works in two passes: the layout first creates and places the controls, then their colours, texts
// and pictures are set through the pointers stored in f.
void BuildFrmKitSample(TFrmKitSample& f) {
  platform::Layout lay(f, "FrmKitSample", 100, 60, 600, 420);
  f.KwForm = lay.Add<TKwForm>("KwForm");
  f.Panel = lay.Add<TKwPanel>("Panel", 10, 30, 280, 140);
  f.LblTitle = lay.Add<TKwLabel>("LblTitle", 10, 8, 300, 14);
  // In() changes the parent for this and the following Add calls, so positions up to ChkSave count
  // from the panel's corner: EdName at 80,10 sits at 90,40 in the window.
  f.LblName = lay.In(f.Panel).Add<TKwLabel>("LblName", 10, 12, 60, 14);
  f.EdName = lay.Add<TKwEdit>("EdName", 80, 10, 180, 16);
  f.LblPass = lay.Add<TKwLabel>("LblPass", 10, 38, 60, 14);
  f.EdPass = lay.Add<TKwEdit>("EdPass", 80, 36, 180, 16);
  f.BtnOk = lay.Add<TKwButton>("BtnOk", 80, 100, 80, 24);
  f.ChkSave = lay.Add<TKwCheckBox>("ChkSave", 10, 70, 14, 14);
  // In(nullptr) goes back to the form as parent, so from here on positions count from the window's
  // own corner.
  f.CbServer = lay.In(nullptr).Add<TKwComboBox>("CbServer", 310, 30, 160, 18);
  f.LstItems = lay.Add<TKwListBox>("LstItems", 310, 70, 200, 150);
  f.Slot1 = lay.Add<TKwILabel>("Slot1", 20, 190, 32, 32);
  f.Slot2 = lay.Add<TKwILabel>("Slot2", 60, 190, 32, 32);
  f.GgHealth = lay.Add<TKwGauge>("GgHealth", 20, 240, 200, 10);
  f.PbLoad = lay.Add<TKwProgressBar>("PbLoad", 20, 260, 200, 12);
  lay.Done();

  TKwForm* kw = f.KwForm;
  kw->Color = KwRGB(3, 4, 7);
  f.Panel->KDXForm = kw;
  f.Panel->Color = 0x402818;
  f.Panel->SetCaption("Panel");
  for (TKwLabel* l : {f.LblTitle, f.LblName, f.LblPass}) l->SetKDXForm(l == f.LblTitle ? kw : kw);
  // Captions are converted from the UTF-8 source literal because the kit's controls hold their
  // text as code-page bytes.
  f.LblTitle->SetCaption(platform::CpText("위젯 견본: 모든 컨트롤"));
  f.LblTitle->SetFontColor(KwRGB(31, 28, 10));
  f.LblName->SetCaption(platform::CpText("이름"));
  f.LblPass->SetCaption(platform::CpText("암호"));
  for (TKwEdit* e : {f.EdName, f.EdPass}) {
    e->SetKDXForm(kw);
    e->TextOffsetY = 2;
  }
  // Counted in bytes, so the box takes twelve ASCII characters or six Hangul syllables.
  f.EdName->SetMaxLength(12);
  f.EdPass->SetPasswordChar('*');
  f.EdPass->SetText("secret");
  // Each picture is pushed just before the calls that use pictures.back(). Another push in between
  // would give the control the wrong image.
  f.pictures.push_back(Framed(80, 24, KwRGB(6, 12, 6), KwRGB(16, 28, 16)));
  f.BtnOk->SetKDXForm(kw);
  f.BtnOk->AssignUpImage(f.pictures.back().get());
  f.BtnOk->SetCaption("OK");
  f.BtnOk->FontColor = 0x7FFF;
  f.ChkSave->SetKDXForm(kw);
  f.pictures.push_back(Framed(14, 14, KwRGB(28, 28, 28), KwRGB(10, 10, 10)));
  f.ChkSave->AssignUncheckedImage(f.pictures.back().get());
  f.pictures.push_back(Framed(14, 14, KwRGB(0, 24, 0), KwRGB(10, 10, 10)));
  f.ChkSave->AssignCheckedImage(f.pictures.back().get());
  f.ChkSave->SetChecked(true);
  f.CbServer->SetKDXForm(kw);
  f.pictures.push_back(Framed(16, 18, KwRGB(8, 8, 16), KwRGB(20, 20, 28)));
  f.CbServer->SetPicture(f.pictures.back().get());
  f.CbServer->Items = {platform::CpText("바람 서버"), platform::CpText("구름 서버"), "Test"};
  f.CbServer->SetItemIndex(0);
  TKwListBox* list = f.LstItems;
  list->SetKDXForm(kw);
  f.pictures.push_back(Framed(200, 150, KwRGB(2, 2, 4), KwRGB(10, 10, 14)));
  list->SetBackImage(f.pictures.back().get());
  f.pictures.push_back(Framed(16, 16, KwRGB(12, 12, 20), KwRGB(24, 24, 31)));
  f.pictures.push_back(Framed(16, 16, KwRGB(20, 20, 28), KwRGB(31, 31, 31)));
  // Counting from the end, size() - 1 is the lighter image just pushed and size() - 2 the darker
  // one before it. All three scroll parts share this pair, so nothing may be pushed until the
  // track images are set.
  list->SetScrollUpImages(f.pictures[f.pictures.size() - 1].get(), f.pictures[f.pictures.size() - 2].get());
  list->SetScrollDownImages(f.pictures[f.pictures.size() - 1].get(), f.pictures[f.pictures.size() - 2].get());
  list->SetScrollTrackImages(f.pictures[f.pictures.size() - 1].get(), f.pictures[f.pictures.size() - 2].get());
  list->Loaded();
  for (int i = 0; i < 30; ++i) list->AddItem(platform::CpText("항목 ") + std::to_string(i + 1));
  list->SetItemColor(2, KwRGB(31, 16, 0), 0);
  list->SetItemIndex(1);
  for (TKwILabel* s : {f.Slot1, f.Slot2}) {
    s->SetKDXForm(kw);
    s->SetBackColor(KwRGB(4, 4, 6));
  }
  // Both slots share this picture and differ only in grade. Centred in a 32-pixel cell it covers 8
  // to 23, clear of the border rings, which reach ring 7 for red and ring 4 for blue. Without a
  // picture a slot would show no ring.
  f.pictures.push_back(fixtures::SolidImage(16, 16, KwRGB(18, 14, 6)));
  f.Slot1->SetImage(f.pictures.back().get());
  f.Slot1->SetGradeColor(KwRGB(31, 0, 0));
  f.Slot2->SetImage(f.pictures.back().get());
  f.Slot2->SetGradeColor(KwRGB(0, 0, 31));
  f.GgHealth->SetKDXForm(kw);
  f.GgHealth->SetForeColor(0x2020E0);
  f.GgHealth->SetBackColor(0x202020);
  f.GgHealth->SetProgress(70);
  f.PbLoad->SetKDXForm(kw);
  f.pictures.push_back(fixtures::SolidImage(200, 12, KwRGB(4, 4, 4)));
  f.PbLoad->SetBackPicture(f.pictures.back().get());
  f.pictures.push_back(fixtures::SolidImage(200, 12, KwRGB(0, 20, 28)));
  f.PbLoad->SetPicture(f.pictures.back().get());
  f.PbLoad->SetValue(40);
}

// Queues a press and a release in main-window pixels. Nothing reacts until pump() runs, and pump()
// ignores mouse events that carry another window's id.
void PushClick(int x, int y, Uint32 windowId) {
  for (bool down : {true, false}) platform::PushInputEvent(input_events::Button(windowId, down, x, y));
}

// Text carries no position: it goes to whichever control has the focus when pump() runs, so the
// click that gives the focus must come first in the queue.
void PushText(const char* utf8, Uint32 windowId) {
  platform::PushInputEvent(input_events::Text(windowId, utf8));
}

}  // namespace

TEST(KitWindow, KoreanTypedThroughSdlTextEventsBecomesCodePageBytes) {
  // The form takes ownership through the unique_ptr. The raw pointer is kept for the presenter
  // calls below and is valid only while frm lives.
  auto* presenter = new platform::SdlPresenter;
  auto frm = std::make_unique<TFrmM>(std::unique_ptr<platform::Presenter>(presenter));
  FrmM = frm.get();
  presenter->Initialize();
  frm->SetDisplayMode(0);
  frm->PaintLabel = new TPaintLabel(frm.get());
  frm->PaintLabel->SetBounds(0, 0, 800, 600);
  presenter->Show();
  TKwFontClass* savedFont = KwFontClass;
  KwFontClass = new TKwFontClass;  // the real raster on the installed Korean faces
  KwFontClass->SetFontName(platform::CpText("굴림"));

  TFrmKitSample win;
  BuildFrmKitSample(win);
  win.Show();
  frm->AddKwForm(&win, win.KwForm);
  frm->BringKwFormToFront(&win, win.KwForm);
  TKwHint hint;
  hint.Style = 1;
  hint.OffsetX = hint.OffsetY = 12;
  // The Korean words name the look to check in the screenshot: red after the decimal colour 255,
  // blue after $FF8000, plain after the unknown tag. Red is therefore the low byte.
  hint.SetHintText(platform::CpText("<B>힌트</B> 상자<br><255>빨강 <$FF8000>파랑 <xyz>보통"));
  hint.Show();

  TKwImage back(800, 600, 0, 0);
  auto frame = [&] {
    back.Clear(KwRGB(6, 8, 6));
    // Drawn from the last entry to the first, so the first entry in the list ends up on top. The
    // hint follows and covers them all.
    for (auto it = frm->Registry.KwFormList.rbegin(); it != frm->Registry.KwFormList.rend(); ++it) (*it)->KwForm->PaintTo(&back);
    hint.Draw(&back, 400, 360);
    presenter->UpdateSurface(back.Bits.data(), back.Width);
    presenter->Flip();
  };
  const Uint32 windowId = presenter->WindowId();
  // The main form's window procedure: mouse to the routing, text to the
  // focused control.
  auto pump = [&] {
    platform::PollInputEvents([&](const platform::InputEvent& e) {
      using platform::InputKind;
      if (e.kind == InputKind::TextInput) {
        platform::DispatchTextInput(e.text);
        return;
      }
      // Unfinished input-method composition, which is kept apart from the committed text handled
      // above.
      if (e.kind == InputKind::TextEditing) {
        platform::DispatchTextEditing(e.text);
        return;
      }
      TSurfaceMouseMessage m;
      if ((e.kind == InputKind::MouseDown || e.kind == InputKind::MouseUp) && e.windowId == windowId) {
        m.kind = e.kind == InputKind::MouseDown ? TSurfaceMouseMessage::LeftDown : TSurfaceMouseMessage::LeftUp;
        m.clientX = e.x;
        m.clientY = e.y;
        if (e.kind == InputKind::MouseDown) m.shift = platform::kLeftButton;
        frm->RouteSurfaceMouse(m);
      }
    });
    frame();
  };
  frame();
  // Drops the events that opening the window has already queued, so that they do not mix with the
  // pushed input.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  // Click the name box (window 100,60; panel 10,30; box 80,10): focus.
  PushClick(100 + 10 + 80 + 20, 60 + 30 + 10 + 8, windowId);
  // The click is at 210,108; the box spans 190 to 369 across and 100 to 115 down.
  pump();
  ASSERT_TRUE(win.EdName->Focused());
  EXPECT_TRUE(SDL_IsTextInputActive());
  PushText("한글", windowId);
  PushText("ab", windowId);
  PushText("😀", windowId);  // the code page cannot hold it: dropped
  pump();
  // The literal is split before "ab" because a and b are hex digits and would otherwise be read as
  // part of the \xDB escape.
  EXPECT_EQ(win.EdName->Text(), std::string("\xC7\xD1\xB1\xDB" "ab"));
  // The limit is 12 bytes: three more two-byte characters fit, the fourth not.
  PushText("가나다라", windowId);
  pump();
  // The first six bytes leave room for six more, which the three syllables fill exactly.
  EXPECT_EQ(win.EdName->Text(), std::string("\xC7\xD1\xB1\xDB" "ab" "\xB0\xA1\xB3\xAA\xB4\xD9"));
  win.EdName->CaretOn = true;
  // The server list dropped down over the list box, its second row lit.
  PushClick(100 + 310 + 20, 60 + 30 + 8, windowId);
  pump();
  ASSERT_TRUE(win.CbServer->DroppedDown());
  win.CbServer->Popup()->Lit = 1;
  // Lit is written directly as a field, so the popup's form is marked as changed here to have its
  // surface rebuilt in the next frame.
  win.CbServer->Popup()->KwForm->Changed();
  frame();
  const std::string dir = test_support::ArtefactDir();
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(presenter->ReadPixels(px, w, h));
  EXPECT_TRUE(test_support::WriteScreenshotPng(dir + "/kit_sample.png", px, w, h));

  win.Hide();
  // The entries refer to win, which is declared after frm and so destroyed before it. Emptying the
  // list here leaves the main form no entry for a window that is gone.
  for (TKwFormEntry* e : frm->Registry.KwFormList) delete e;
  frm->Registry.KwFormList.clear();
  FrmM = nullptr;
  delete KwFontClass;
  KwFontClass = savedFont;
}
