/*
 * Drives the main form through its public calls and window events on a fake presenter, and checks
 * what reaches the screen. A recording back buffer and a logging presenter write into one shared
 * log, so a test can compare the order of clearing, painting, uploading and flipping within a
 * frame. Most tests first make the form ready: FormCreate, then the presenter's Initialize, then
 * DXDrawInitialize, which starts the frame timer. Frames are then run by calling the timer method
 * directly, or through an event loop with a fake clock. Many globals are shared with the game's
 * windows, so the fixtures and tests set them before use and put them back afterwards.
 */
#include "shell/main_form/frm_m.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <stdexcept>

#include "engine/game_tick.h"
#include "platform/event_loop.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/presenter.h"
#include "platform/text_input.h"
#include "shell/main_form/frame_back_buffer.h"
#include "shell/window_registry.h"
#include "engine/drag_item.h"
#include "engine/kw_form.h"
#include "engine/kw_font.h"
#include "tests/support/animation_tables.h"
#include "tests/support/input_events.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scene_art.h"
#include "engine/file_pgk.h"
#include "net/frm_log_on.h"
#include "engine/console.h"
#include "character/frm_bottom.h"
#include "character/item_list.h"
#include "world/char_picture.h"
#include "pastimes/frm_stage_challenge.h"
#include "engine/kw_label.h"
#include "social/frm_email.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/fake_clock.h"
#include "shell/game_hint.h"
#include "world/animater.h"
#include "world/back_screen.h"
#include "world/effect_position.h"
#include "world/map.h"
#include "world/zim_class.h"
#include "shell/main_form/startup.h"
#include "shell/main_form/frm_m_dialogs.h"
#include "platform/message_box.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"
#include "tests/support/fake_message_box.h"

namespace {

// Records the drawing calls in order and can be told to raise.
class RecordingBackBuffer : public TFrameBackBuffer {
 public:
  // The log is borrowed, not owned: the fixture holds it and must outlive both this buffer and the
  // presenter that shares it.
  explicit RecordingBackBuffer(std::vector<std::string>* log) : log_(log) {}
  void Clear() override {
    // The call is logged before it may throw, so a failing frame still shows "clear" in the log.
    // The two flags raise different types because the frame treats an InvalidOperation differently
    // depending on where it comes from.
    log_->push_back("clear");
    if (throwOnClear) throw std::runtime_error("boom");
    if (throwInvalidOnClear) throw platform::InvalidOperation("no surface");
    TFrameBackBuffer::Clear();
  }
  void FillRect(int l, int t, int r, int b, uint16_t c) override {
    log_->push_back("fill");
    lastFill = {l, t, r, b};
    TFrameBackBuffer::FillRect(l, t, r, b, c);
  }
  void PaintForm(TKwForm* f) override {
    // A null form, or one without an owner, is logged as "-". The frame tests rely on this to see
    // the bar's neighbour windows being asked for even when they do not exist.
    log_->push_back("paint " + (f && f->OwnerForm ? f->OwnerForm->Name : std::string("-")));
    TFrameBackBuffer::PaintForm(f);
  }
  // Holds just the latest rectangle, so a test can read the last fill of a frame and nothing
  // before it.
  TKwRect lastFill;
  bool throwOnClear = false;
  bool throwInvalidOnClear = false;

 private:
  std::vector<std::string>* log_;
};

// Logs surface updates and flips into the same log as the back buffer.
class LoggingPresenter : public platform::Presenter {
 public:
  explicit LoggingPresenter(std::vector<std::string>* log) : log_(log) {}
  // Does the real work and keeps the state; the wrapper adds log entries and failures. Tests read
  // sizes, titles and counters through this member.
  platform::FakePresenter f;
  void Initialize() override { log_->push_back("initialize"); f.Initialize(); }
  void Finalize() override { f.Finalize(); }
  bool CanDraw() const override { return f.CanDraw(); }
  bool UpdateSurface(const uint16_t* p, int pitch) override {
    log_->push_back("update");
    if (throwInvalidOnUpdate) throw platform::InvalidOperation("locked");
    if (failUpdate) return false;
    return f.UpdateSurface(p, pitch);
  }
  // Logs the same word as UpdateSurface and obeys the same two flags, so the expected logs hold
  // whichever way the frame hands its pixels over.
  bool LockSurface(platform::SurfaceLock& lock) override {
    log_->push_back("update");
    if (throwInvalidOnUpdate) throw platform::InvalidOperation("locked");
    if (failUpdate) return false;
    return f.LockSurface(lock);
  }
  void UnlockSurface() override { f.UnlockSurface(); }
  void Flip() override { log_->push_back("flip"); f.Flip(); }
  void SetStretch(bool on) override { f.SetStretch(on); }
  bool Stretch() const override { return f.Stretch(); }
  void SetShape(platform::WindowShape s) override { f.SetShape(s); }
  platform::WindowShape Shape() const override { return f.Shape(); }
  void SetClientSize(int w, int h) override { f.SetClientSize(w, h); }
  void SetPosition(int x, int y) override { f.SetPosition(x, y); }
  int ClientWidth() const override { return f.ClientWidth(); }
  int ClientHeight() const override { return f.ClientHeight(); }
  void SetSizeLimits(int a, int b, int c, int d) override { f.SetSizeLimits(a, b, c, d); }
  void SetTitle(const std::string& t) override {
    // Setting the title happens outside the frame's own error guard, so this flag lets a test
    // raise an error there rather than while painting.
    if (throwOnTitle) throw std::runtime_error("no title");
    f.SetTitle(t);
  }
  void Show() override { f.Show(); }
  bool Obscured() const override { return f.Obscured(); }
  // Events sent with id 1 are meant for this window; a test uses id 2 to stand for another window.
  uint32_t WindowId() const override { return 1; }
  void SurfaceLost() override { f.SurfaceLost(); }
  bool throwInvalidOnUpdate = false;
  bool failUpdate = false;
  bool throwOnTitle = false;

 private:
  std::vector<std::string>* log_;
};

// Owns the form, the scratch folder and the shared log. The log and the traces are declared before
// the form, so they are still alive while the form is being destroyed and may still write to them.
class FrmMTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // FormCreate loads the icon libraries and the action tables from the program folder, and fails
    // without them, so both are written before any test creates the form.
    ASSERT_TRUE(scene_art::WriteIconLibraries(dir_.string()));
    animation_tables::WriteActionTables(dir_.string());
    CurrentDisplayMode = 0;
    DisplayScaled = 0;
    AppActive = 0;
    SurfaceFirstInit = 1;
    CloseRequested = 0;
    auto p = std::make_unique<LoggingPresenter>(&log);
    presenter = p.get();
    form = std::make_unique<TFrmM>(std::move(p));
    form->Trace = [this](const std::string& s) { traces.push_back(s); };
  }
  void TearDown() override {
    form.reset();
  }
  // Creates the form with a recording back buffer and a ready surface.
  void CreateReady() {
    // The recorder is handed over as a raw pointer before FormCreate, so the form keeps it as its
    // back buffer. The tests do not delete it. Clearing the log at the end drops the "initialize"
    // entry, so a test's log starts with its first frame.
    back = new RecordingBackBuffer(&log);
    form->BackBuffer = back;
    form->FormCreate();
    presenter->Initialize();
    form->DXDrawInitialize();
    log.clear();
  }
  void WriteIni(const std::string& text) {
    // Written in binary so that the line ends stay exactly as the test spells them.
    std::ofstream(dir_ / "ClientIni.ini", std::ios::binary) << text;
  }

  test_support::ScratchProgramFolder folder_{"frmm"};
  const std::filesystem::path dir_ = folder_.Path();
  std::vector<std::string> log;
  std::vector<std::string> traces;
  LoggingPresenter* presenter = nullptr;
  RecordingBackBuffer* back = nullptr;
  std::unique_ptr<TFrmM> form;
};

TEST_F(FrmMTest, DisplayModesShapeTheWindow) {
  form->FormCreate();
  struct Case {
    int asked, mode;
    platform::WindowShape shape;
    int w, h;
    bool stretch;
    int minW, maxW;
  } cases[] = {
      {1, 1, platform::WindowShape::Window1600, 1600, 1200, true, 800, 0},
      {2, 2, platform::WindowShape::DesktopBorderless, 1920, 1080, true, 0, 0},
      {0, 0, platform::WindowShape::Window800, 800, 600, false, 800, 800},
      {7, 0, platform::WindowShape::Window800, 800, 600, false, 800, 800},
      {-1, 0, platform::WindowShape::Window800, 800, 600, false, 800, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    // Starting from -1, a position of 0 afterwards proves that the mode change moved the window.
    // The borderless desktop mode is left out of this check.
    presenter->f.posX = presenter->f.posY = -1;
    // An unknown mode falls back to 0, both above the range (7) and below it (-1). The row for 0
    // comes after the stretched modes, so it also shows that their size, limits and stretching are
    // undone.
    form->SetDisplayMode(c.asked);
    if (c.mode != 2) {
      EXPECT_EQ(presenter->f.posX, 0) << "the window goes to the desktop's top-left corner";
      EXPECT_EQ(presenter->f.posY, 0);
    }
    EXPECT_EQ(form->GetDisplayMode(), c.mode);
    EXPECT_EQ(form->IsScaledMode(), c.mode != 0);
    EXPECT_EQ(presenter->f.shape, c.shape);
    EXPECT_EQ(presenter->f.clientW, c.w);
    EXPECT_EQ(presenter->f.clientH, c.h);
    EXPECT_EQ(presenter->f.stretch, c.stretch);
    EXPECT_EQ(presenter->f.minW, c.minW);
    EXPECT_EQ(presenter->f.maxW, c.maxW);
    EXPECT_EQ(form->Width(), c.w);
  }
}

TEST_F(FrmMTest, NextDisplayModeOnlyAnswers) {
  // The answer goes round: 0 gives 1, 1 gives 2, and 2 gives 0 again. The mode itself must stay as
  // set, since the caller decides whether to apply the answer.
  const int expected[] = {1, 2, 0};
  for (int m = 0; m < 3; ++m) {
    form->SetDisplayMode(m);
    EXPECT_EQ(form->NextDisplayMode(), expected[m]);
    EXPECT_EQ(form->GetDisplayMode(), m);
  }
}

TEST_F(FrmMTest, TitleBarToggleGoesToFullScreenAndBackToModeZero) {
  const platform::InputEvent ev = input_events::Window(1, platform::InputKind::Maximised);
  const int before[] = {0, 1, 2};
  // Mode 2 is left for mode 0 even if the window was in mode 1 before, because the toggle does not
  // remember where it came from.
  const int after[] = {2, 2, 0};
  for (int i = 0; i < 3; ++i) {
    form->SetDisplayMode(before[i]);
    form->WndProc(ev);
    EXPECT_EQ(form->GetDisplayMode(), before[i]) << "the toggle is posted, not run at once";
    // The toggle waits in the form's own message queue until this call, so the mode is not changed
    // while the window event is still being handled.
    form->ProcessPostedMessages();
    EXPECT_EQ(form->GetDisplayMode(), after[i]) << before[i];
  }
}

TEST_F(FrmMTest, ScalePointMapsClientToSurface) {
  // A coordinate is scaled by surface size over client size, rounded, then clamped to 0..799 and
  // 0..599. With a 1600 wide client, 1599 gives 799.5, which rounds to 800 and is clamped to 799.
  // In mode 2, y 2000 gives about 1111 and ends at 599.
  struct Case {
    int mode, cw, ch, x, y, ex, ey;
  } cases[] = {
      {1, 1600, 1200, 1599, 1199, 799, 599},
      {1, 1600, 1200, 1600, 1200, 799, 599},
      {1, 1600, 1200, 801, 601, 400, 300},  // 400.5 and 300.5 round to even
      {1, 1600, 1200, 803, 603, 402, 302},  // 401.5, 301.5
      {0, 800, 600, 850, -3, 799, 0},
      {0, 800, 600, 400, 300, 400, 300},
      {2, 1920, 1080, 960, 540, 400, 300},
      {2, 1920, 1080, -10, 2000, 0, 599},
      {1, 0, 0, 500, 500, 500, 500},  // no client size: only clamped
  };
  for (const Case& c : cases) {
    form->SetDisplayMode(c.mode);
    // Set after the mode, because SetDisplayMode writes the client size itself and would overwrite
    // the values of the case.
    presenter->f.clientW = c.cw;
    presenter->f.clientH = c.ch;
    int x = c.x, y = c.y;
    form->ScalePoint(x, y);
    EXPECT_EQ(x, c.ex) << c.mode << " " << c.x;
    EXPECT_EQ(y, c.ey) << c.mode << " " << c.y;
  }
}

TEST_F(FrmMTest, InputMethodBoxFollowsTheStretchedSurface) {
  form->FormCreate();
  // This is the opposite direction to ScalePoint: from the surface out to the client. The two axes
  // scale separately. In mode 2 the width factor is 1920/800 = 2.4 and the height factor 1080/600
  // = 1.8, so a 100x20 box at 400,300 becomes 240x36 at 960,540.
  struct Case {
    int mode, cw, ch, x, y, w, h, ex, ey, ew, eh;
  } cases[] = {
      {0, 800, 600, 183, 92, 403, 18, 183, 92, 403, 18},
      {1, 1600, 1200, 183, 92, 403, 18, 366, 184, 806, 36},
      {2, 1920, 1080, 400, 300, 100, 20, 960, 540, 240, 36},
  };
  for (const Case& c : cases) {
    form->SetDisplayMode(c.mode);
    presenter->f.clientW = c.cw;
    presenter->f.clientH = c.ch;
    platform::SetTextInputActive(true, c.x, c.y, c.w, c.h);
    int x, y, w, h;
    platform::LastTextInputRect(x, y, w, h);
    EXPECT_EQ(x, c.ex) << c.mode;
    EXPECT_EQ(y, c.ey) << c.mode;
    EXPECT_EQ(w, c.ew) << c.mode;
    EXPECT_EQ(h, c.eh) << c.mode;
  }
  // The mapping is hooked up for the life of the form, and FormDestroy must take it out again;
  // otherwise a later call would reach a form that is gone. Unmapped, 10, 20, 30 and 40 come back
  // as they went in and add up to 100.
  form->FormDestroy();
  platform::SetTextInputActive(true, 10, 20, 30, 40);
  int x, y, w, h;
  platform::LastTextInputRect(x, y, w, h);
  EXPECT_EQ(x + y + w + h, 100) << "no mapping once the form is gone";
}

TEST_F(FrmMTest, SettingsAreReadClampedAndTheFontIsAlwaysGothic) {
  // X is cut to 733 and Y raised to 0 in memory only. The file keeps 900 after FormDestroy,
  // because the form writes back the font and the outline but not the gourd's position.
  WriteIni("[PRESTIGE_GOURD]\r\nX=900\r\nY=-5\r\n[DISPLAY]\r\nCharacterOutline=0\r\n"
           "[FONT]\r\nFontName=Arial\r\n");
  form->FormCreate();
  EXPECT_EQ(form->GourdX, 733);
  EXPECT_EQ(form->GourdY, 0);
  EXPECT_FALSE(form->CharacterOutlineSetting);
  EXPECT_FALSE(GetCharacterOutline()) << "the character pictures follow the setting";
  EXPECT_EQ(CharPictureEntries.OwnWearSlot9Marker(), 0) << "an empty wear slot carries no marker";
  {
    TcWearitemClass wear;
    TcWearitemClass* saved = WearItemClass;
    // The global is pointed at a local object for this one check and put back before that object
    // goes out of scope.
    WearItemClass = &wear;
    TItemRecord* ring = wear.WearList.GetItemPointer(9);
    ring->Reserved55[sizeof ring->Reserved55 - 1] = 7;  // the byte before the first value block
    EXPECT_EQ(CharPictureEntries.OwnWearSlot9Marker(), 7);
    WearItemClass = saved;
  }
  EXPECT_EQ(GameFontName, platform::CpText("고딕"));
  form->FormDestroy();
  platform::IniFile after(".\\ClientIni.ini");
  EXPECT_EQ(after.ReadString("FONT", "FontName", ""), platform::CpText("고딕"));
  EXPECT_FALSE(after.ReadBool("DISPLAY", "CharacterOutline", true));
  EXPECT_EQ(after.ReadInteger("PRESTIGE_GOURD", "X", 0), 900) << "other keys are left alone";
}

TEST_F(FrmMTest, DefaultsWithoutAnIniFile) {
  // Both are given odd values first, so that the zeros afterwards can only come from FormCreate.
  PingCounter = 7;
  PingSentTime = 1234;
  form->FormCreate();
  EXPECT_EQ(PingCounter, 0);
  EXPECT_EQ(PingSentTime, 0);
  EXPECT_EQ(form->GourdX, 4);
  EXPECT_EQ(form->GourdY, 238);
  EXPECT_TRUE(form->CharacterOutlineSetting);
  EXPECT_TRUE(GetCharacterOutline());
  EXPECT_EQ(presenter->f.minW, form->Width()) << "fixed to its size until a mode is set";
  EXPECT_EQ(presenter->f.maxH, form->Height());
}

// The attribute-edge picture comes from the UI archive, black see-through.
TEST_F(FrmMTest, AttributeEdgePictureIsLoadedFromTheUiArchive) {
  TKwImage edge(8, 4, 0, 0);
  edge.Clear(KwRGB555(31, 0, 0));
  // One black pixel in the corner next to red ones gives the picture both a see-through and a
  // solid colour.
  edge.SetPixel(0, 0, 0);
  const std::vector<uint8_t> pgk =
      fixtures::WritePgk("bmp.pgk", {{"attribleft.bmp", fixtures::WriteBmpOf(edge)}});
  std::ofstream((dir_ / "bmp.pgk").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(pgk.data()), static_cast<std::streamsize>(pgk.size()));
  Tfilepgk* const saved = BmpPgk;
  // The archive global must be set before FormCreate, which reads the picture from it. It is
  // deleted again before the checks, so the form's picture has to hold its own pixels and may not
  // lean on the archive.
  BmpPgk = new Tfilepgk(".\\bmp.pgk", false);
  form->FormCreate();
  delete BmpPgk;
  BmpPgk = saved;
  ASSERT_NE(form->AttribEdgeImage, nullptr);
  EXPECT_EQ(form->AttribEdgeImage->Width, 8);
  EXPECT_EQ(form->AttribEdgeImage->Height, 4);
  EXPECT_EQ(form->AttribEdgeImage->TransparentColor, 0);
  EXPECT_EQ(form->AttribEdgeImage->Row(1)[1], KwRGB555(31, 0, 0));
}

// A damaged edge picture ended start-up with an uncaught loader error: now
// the main form is made, the picture is left empty and a line says why.
TEST_F(FrmMTest, DamagedAttributeEdgePictureDoesNotStopTheMainForm) {
  TKwImage edge(40, 30, 0, 0);
  const std::vector<uint8_t> bmp = fixtures::WriteBmpOf(edge);
  const std::vector<uint8_t> pgk = fixtures::WritePgk(
      "bmp.pgk", {{"attribleft.bmp", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 100)}});
  std::ofstream((dir_ / "bmp.pgk").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(pgk.data()), static_cast<std::streamsize>(pgk.size()));
  Tfilepgk* const saved = BmpPgk;
  BmpPgk = new Tfilepgk(".\\bmp.pgk", false);
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(form->FormCreate());
  const std::string err = testing::internal::GetCapturedStderr();
  delete BmpPgk;
  BmpPgk = saved;
  ASSERT_NE(form->AttribEdgeImage, nullptr);
  // The image object still exists but is empty, so code that uses the pointer has no null to deal
  // with. The reason goes to stderr with the archive and the picture named.
  EXPECT_TRUE(form->AttribEdgeImage->IsEmpty());
  EXPECT_NE(err.find("archive .\\bmp.pgk: picture attribleft.bmp cannot be read: "), std::string::npos) << err;
}

// Before the game window runs its frames a fatal box can only be the
// system box; either way the program then ends as a failure, also when the
// window is closed instead of the box's OK.
TEST_F(FrmMTest, FatalBoxBeforeTheFramesIsTheSystemBoxAndClosingFails) {
  form->FormCreate();
  FrmM = form.get();
  platform::ScopedMessageBoxRecorder boxes;
  // The text goes in as code page bytes, and the recorder hands it back as UTF-8, which is why the
  // expected text below has no conversion.
  ShowFatalBox(platform::CpText("서버 연결이 끊어졌습니다"), "Orvane");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].caption, "Orvane");
  EXPECT_EQ(boxes.boxes()[0].text, "서버 연결이 끊어졌습니다");
  platform::EventLoop loop;
  // Closing has to reach an event loop before there is an exit code to read. The code is 1
  // although the form is closed in the ordinary way, because the fatal box came first.
  BindFrmMToLoop(*form, loop);
  form->Close();
  EXPECT_EQ(loop.QuitCode(), 1);
  FrmM = nullptr;
}

TEST_F(FrmMTest, FirstSurfaceReadyStartsTheFrameTimerOnce) {
  // Counts the switches of the frame timer: on at the first ready surface, off at FormClose, which
  // makes two. The second DXDrawInitialize must add none, because SurfaceFirstInit is already 0
  // and a closed form may not start its frames again.
  int changes = 0;
  form->OnTimerSettingsChanged = [&] { ++changes; };
  form->FormCreate();
  EXPECT_FALSE(form->Timer2_dxEnabled);
  form->DXDrawInitialize();
  EXPECT_TRUE(form->Timer2_dxEnabled);
  EXPECT_EQ(SurfaceFirstInit, 0);
  form->FormClose();
  form->DXDrawInitialize();  // a later re-initialisation
  EXPECT_FALSE(form->Timer2_dxEnabled);
  EXPECT_EQ(changes, 2);
}

TEST_F(FrmMTest, DisplayChangeReinitialisesOnlyWhileActive) {
  CreateReady();
  const platform::InputEvent ev = input_events::Window(0, platform::InputKind::DisplayChanged);
  AppActive = 0;
  form->WndProc(ev);
  // The one call is from CreateReady. An inactive program ignores the display change; the same
  // event with AppActive at 1 brings the count to two.
  EXPECT_EQ(presenter->f.initializeCalls, 1);
  AppActive = 1;
  form->WndProc(ev);
  EXPECT_EQ(presenter->f.initializeCalls, 2);
}

TEST_F(FrmMTest, WindowEventsTrackActivationSurfaceLossAndClose) {
  CreateReady();
  bool closed = false;
  form->OnClosed = [&] { closed = true; };
  auto windowEvent = [&](platform::InputKind what, uint32_t id = 1) {
    form->WndProc(input_events::Window(id, what));
  };
  windowEvent(platform::InputKind::FocusGained);
  EXPECT_EQ(AppActive, 1);
  windowEvent(platform::InputKind::FocusLost, 2);  // another window's event
  EXPECT_EQ(AppActive, 1);
  windowEvent(platform::InputKind::FocusLost);
  EXPECT_EQ(AppActive, 0);

  // Runs twice to show that recovery is not a one-time step: a second loss must be repaired by the
  // next frame just like the first.
  for (int i = 0; i < 2; ++i) {
    form->WndProc(input_events::Window(0, platform::InputKind::SurfaceLost));
    EXPECT_FALSE(presenter->CanDraw());
    form->Timer2_dxTimer();  // the next frame recovers
    EXPECT_TRUE(presenter->CanDraw());
  }

  windowEvent(platform::InputKind::WindowClose);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(form->Timer2_dxEnabled);
}

TEST_F(FrmMTest, FramePaintsThenPresentsInOrder) {
  CreateReady();
  form->Timer2_dxTimer();
  // No game window is registered, so nothing stands between clearing and uploading. The single
  // update shows that the frame uploads its picture once.
  EXPECT_EQ(log, (std::vector<std::string>{"clear", "update", "flip"}));
  EXPECT_EQ(presenter->f.updates, 1);
}

TEST_F(FrmMTest, FirstFrameErrorShowsOneBoxLaterOnesAreIgnored) {
  CreateReady();
  // The error is raised in the painting part, inside the frame's guard. The guard catches it,
  // keeps the text for the box and skips the upload, so a half-painted picture is not shown.
  back->throwOnClear = true;
  form->Timer2_dxTimer();
  ASSERT_TRUE(form->ErrorBoxVisible());
  EXPECT_EQ(form->ErrorBoxText(), "Timer2_dx1Timer error: std::runtime_error: boom");
  EXPECT_EQ(presenter->f.updates, 0) << "the failing frame is not presented";

  back->throwOnClear = false;
  log.clear();
  form->Timer2_dxTimer();  // the timer keeps running; the box is drawn into the frame
  EXPECT_EQ(log, (std::vector<std::string>{"clear", "fill", "fill", "fill", "fill", "update",
                                           "flip"}));
  // Index y * 800 + x, here the pixel at 400,300 in the middle of the surface, which the box
  // covers.
  EXPECT_NE(presenter->f.surface[300 * 800 + 400], 0);

  form->CloseErrorBox();
  back->throwOnClear = true;
  form->Timer2_dxTimer();
  // Closing the box does not clear FrameErrorShown, so a frame that fails again and again cannot
  // put up box after box.
  EXPECT_FALSE(form->ErrorBoxVisible()) << "a second error shows no box";
}

TEST_F(FrmMTest, ErrorBoxShowsItsCaptionAndMessageWhenGlyphsExist) {
  // Text can be drawn only while a font object exists. It is made for this test alone and the
  // global is set back to null at the end, as the other tests run without glyphs.
  KwFontClass = new TKwFontClass();
  CreateReady();
  back->throwOnClear = true;
  form->Timer2_dxTimer();
  back->throwOnClear = false;
  form->Timer2_dxTimer();
  // Counts the pure white pixels inside a rectangle of the back buffer, with right and bottom left
  // out. More than ten is enough to tell drawn text from a bare box without tying the test to the
  // shape of the glyphs.
  auto whiteIn = [&](int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) n += back->Pixel(x, y) == KwRGB555(31, 31, 31);
    return n;
  };
  EXPECT_GT(whiteIn(220, 241, 580, 260), 10) << "caption text in the title strip";
  EXPECT_GT(whiteIn(220, 268, 580, 320), 10) << "the message below it";
  delete KwFontClass;
  KwFontClass = nullptr;
}

TEST_F(FrmMTest, InvalidOperationWhilePresentingIsSilent) {
  CreateReady();
  // An InvalidOperation from the upload is swallowed and leaves FrameErrorShown at 0, so the one
  // error box is still available for the first real frame error.
  presenter->throwInvalidOnUpdate = true;
  form->Timer2_dxTimer();
  EXPECT_FALSE(form->ErrorBoxVisible());
  EXPECT_EQ(form->FrameErrorShown, 0);
  // Raised while painting it is an ordinary frame error.
  presenter->throwInvalidOnUpdate = false;
  back->throwInvalidOnClear = true;
  form->Timer2_dxTimer();
  EXPECT_TRUE(form->ErrorBoxVisible());
}

TEST_F(FrmMTest, LostSurfaceIsRecoveredOrTheFrameEnds) {
  CreateReady();
  presenter->SurfaceLost();
  form->Timer2_dxTimer();
  // The frame notices that it cannot draw, calls Initialize once, and on success carries on in the
  // same frame, so this frame is still presented.
  EXPECT_EQ(traces, (std::vector<std::string>{"DXDRAW CanDraw false before initialize shell=1",
                                              "DXDRAW CanDraw recovered after initialize"}));
  EXPECT_EQ(presenter->f.updates, 1);

  traces.clear();
  presenter->SurfaceLost();
  presenter->f.failInitialize = true;
  form->Timer2_dxTimer();
  // A failed Initialize leaves three lines: the loss, the error with its type, and the exit. The
  // frame ends there without an error box, and the update count stays at the 1 of the frame
  // before.
  ASSERT_EQ(traces.size(), 3u);
  EXPECT_EQ(traces[1], "DXDRAW Initialize error platform::PresenterError:surface unavailable");
  EXPECT_EQ(traces[2], "DXDRAW CanDraw false after initialize exit");
  EXPECT_EQ(presenter->f.updates, 1) << "nothing presented without a surface";
  EXPECT_FALSE(form->ErrorBoxVisible());
}

TEST_F(FrmMTest, HiddenWindowSkipsDrawingAndRecovery) {
  CreateReady();
  // Both states are set together to fix their order: a hidden window is noticed first, so the lost
  // surface is left alone until the window can be seen again.
  presenter->f.obscured = true;
  presenter->SurfaceLost();
  const int calls = presenter->f.initializeCalls;
  form->Timer2_dxTimer();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(presenter->f.initializeCalls, calls);
}

TEST_F(FrmMTest, CaptionEveryHundredTicksWithTheFrameCount) {
  platform::ScopedFakeClock clock(0);
  // A tick is 10 ms, so with a start time of 0 the clock's 1000 ms is tick 100.
  GameTickStartTime = 0;
  CreateReady();
  form->LastCaptionTick = 0;
  for (int i = 0; i < 5; ++i) {
    clock->Advance(10);
    form->Timer2_dxTimer();
  }
  clock->Set(990);  // tick 99: not yet
  form->Timer2_dxTimer();
  EXPECT_TRUE(presenter->f.title.empty());
  clock->Set(1000);  // tick 100
  form->Timer2_dxTimer();
  EXPECT_EQ(presenter->f.title.rfind("Orvane::", 0), 0u);
  // Five frames at ticks 1 to 5 and one at tick 99 make six. The frame at tick 100 writes the
  // caption before counting itself, so it shows 6 and then opens the next period with a count of
  // 1.
  EXPECT_NE(presenter->f.title.find("(6)(0ms)"), std::string::npos) << presenter->f.title;
  EXPECT_EQ(form->CaptionFrameCount, 1);
}

// The window system redraws the title bar for every caption it is given:
// an unchanged text is not sent again.
TEST_F(FrmMTest, CaptionIsSentOnlyWhenItsTextChanges) {
  platform::ScopedFakeClock clock(0);
  GameTickStartTime = 0;
  CreateReady();
  form->LastCaptionTick = 0;
  // One frame in each caption period: "(0)" first, then "(1)" every time.
  for (int i = 1; i <= 6; ++i) {
    // Steps of 1000 ms are 100 ticks, so each of the six frames is due to write a caption. Without
    // the comparison with the last text, six titles would be sent.
    clock->Set(1000 * i);
    form->Timer2_dxTimer();
  }
  EXPECT_NE(presenter->f.title.find("(1)(0ms)"), std::string::npos) << presenter->f.title;
  // Two texts, and a third only if the wall clock's second turned meanwhile.
  EXPECT_GE(presenter->f.titles, 2);
  EXPECT_LE(presenter->f.titles, 3);
}

TEST_F(FrmMTest, CloseRequestFinishesTheFrameThenCloses) {
  CreateReady();
  bool closed = false;
  form->OnClosed = [&] { closed = true; };
  // The request is only a flag that the frame looks at, so closing happens at a known point after
  // the picture was presented and not in the middle of painting.
  CloseRequested = 1;
  form->Timer2_dxTimer();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(form->Timer2_dxEnabled);
  EXPECT_EQ(presenter->f.updates, 1) << "the frame runs to its end";
}

TEST_F(FrmMTest, ModeZeroWindowNeverGrowsPastTheSurface) {
  CreateReady();
  form->SetDisplayMode(0);
  // Stands for a window that has been stretched past the surface in the unscaled mode. The next
  // frame must bring it back to 800x600, since that mode has no larger picture to fill it with.
  presenter->f.clientW = 820;
  presenter->f.clientH = 640;
  form->Timer2_dxTimer();
  EXPECT_EQ(presenter->f.clientW, 800);
  EXPECT_EQ(presenter->f.clientH, 600);
}

TEST_F(FrmMTest, ErrorBoxClosesOnItsButton) {
  CreateReady();
  back->throwOnClear = true;
  form->Timer2_dxTimer();
  ASSERT_TRUE(form->ErrorBoxVisible());
  // The first press lies outside the button and leaves the box open; the second, at 400,340, is on
  // it. The press itself closes the box, without waiting for the release.
  form->WndProc(input_events::Button(0, true, 10, 10));
  EXPECT_TRUE(form->ErrorBoxVisible());
  form->WndProc(input_events::Button(0, true, 400, 340));
  EXPECT_FALSE(form->ErrorBoxVisible());
}

// Return, Escape and Space close it; other keys, the keypad's Enter among
// them, do not.
TEST_F(FrmMTest, ErrorBoxClosesOnReturnEscapeAndSpace) {
  CreateReady();
  struct Row {
    uint16_t key;
    bool secondary;
    bool closes;
  } rows[] = {{13, false, true}, {27, false, true}, {32, false, true},
              {13, true, false}, {'A', false, false}};
  for (const Row& r : rows) {
    // The box appears only for the first error, so the marker is cleared in each round to let the
    // next row raise it again.
    form->FrameErrorShown = 0;
    back->throwOnClear = true;
    form->Timer2_dxTimer();
    back->throwOnClear = false;
    ASSERT_TRUE(form->ErrorBoxVisible());
    // The last argument marks the secondary key of a pair. The keypad's Enter has the same code 13
    // as Return and differs only by this mark.
    form->WndProc(input_events::Key(1, true, r.key, 0, r.secondary));
    EXPECT_EQ(!form->ErrorBoxVisible(), r.closes) << r.key << " " << r.secondary;
    // Closes the box after the rows whose key leaves it open, so that the next row starts without
    // one.
    form->CloseErrorBox();
  }
}

TEST_F(FrmMTest, ErrorBoxTakesPressesAndKeysWhileShown) {
  CreateReady();
  platform::Form win;  // a window under the whole box
  win.SetBounds(0, 0, 800, 600);
  win.Show();
  int downs = 0, ups = 0, clicks = 0, keys = 0, wheels = 0;
  win.OnMouseDown = [&](platform::Control*, platform::MouseButton, platform::ShiftState, int,
                        int) { ++downs; };
  win.OnMouseUp = [&](platform::Control*, platform::MouseButton, platform::ShiftState, int,
                      int) { ++ups; };
  win.OnClick = [&](platform::Control*) { ++clicks; };
  win.OnMouseWheel = [&](platform::Control*, platform::ShiftState, int, int, int, bool&) {
    ++wheels;
  };
  win.OnKeyDown = [&](platform::Control*, uint16_t&, platform::ShiftState) { ++keys; };
  // The window is registered so that the form passes mouse events to it, and activated so that it
  // gets the keys. Its handlers count what gets through.
  form->AddKwForm(&win, nullptr);
  platform::ActivateForm(&win);
  using platform::InputKind;
  // Turns one kind into the matching event. Any button kind other than MouseDown is sent as a
  // release.
  auto send = [&](InputKind kind, int x = 10, int y = 10) {
    if (kind == InputKind::MouseWheel)
      form->WndProc(input_events::Wheel(1, 1, x, y));
    else if (kind == InputKind::KeyDown)
      form->WndProc(input_events::Key(1, true, 'A'));
    else
      form->WndProc(input_events::Button(1, kind == InputKind::MouseDown, x, y));
  };
  send(InputKind::MouseDown);  // pressed before the error
  EXPECT_EQ(downs, 1);
  back->throwOnClear = true;
  form->Timer2_dxTimer();
  ASSERT_TRUE(form->ErrorBoxVisible());
  send(InputKind::MouseUp);
  // The window that took the press must also get its release, or it would stay pressed for as long
  // as the box is open.
  EXPECT_EQ(ups, 1) << "a press begun before the box ends normally";
  for (InputKind t : {InputKind::MouseDown, InputKind::MouseUp, InputKind::MouseWheel, InputKind::KeyDown})
    send(t);
  // The one is the press from before the box. Four more events were sent while it was shown, and
  // none of them reached the window.
  EXPECT_EQ(downs + wheels + keys, 1) << "the box is modal";
  EXPECT_EQ(ups, 1);
  send(InputKind::MouseDown, 400, 340);  // its OK button closes it
  ASSERT_FALSE(form->ErrorBoxVisible());
  send(InputKind::MouseUp, 400, 340);
  EXPECT_EQ(ups, 1) << "the OK button's release clicks nothing beneath it";
  // The click comes from the press and release that began before the error, not from the OK
  // button.
  EXPECT_EQ(clicks, 1);
  for (InputKind t : {InputKind::MouseDown, InputKind::MouseWheel, InputKind::KeyDown}) send(t);
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(wheels, 1);
  EXPECT_EQ(keys, 1);
  // The window is a local object, so it is made inactive and taken out of the form's list before
  // it goes out of scope.
  platform::ActivateForm(nullptr);
  form->RemoveKwForm(&win, nullptr);
}

TEST_F(FrmMTest, PlayAreaDragItemLivesWithTheForm) {
  form->FormCreate();
  ASSERT_NE(form->MapDragItem, nullptr);
  // The play area has a drag object of its own; it must not be the shared global one.
  EXPECT_NE(static_cast<platform::DragObject*>(form->MapDragItem), DragItem);
  form->FormDestroy();
  EXPECT_EQ(form->MapDragItem, nullptr);
}

TEST_F(FrmMTest, WorldLibrariesLiveWithTheForm) {
  // Creating the form also fills the globals the world code works with, and FormDestroy sets them
  // back to null, so a stale pointer cannot be mistaken for a live world. Objects and roofs must
  // be two separate lists.
  form->FormCreate();
  ASSERT_NE(TileDataList, nullptr);
  ASSERT_NE(ObjectDataList, nullptr);
  ASSERT_NE(RoofDataList, nullptr);
  EXPECT_NE(ObjectDataList, RoofDataList);
  ASSERT_NE(Map, nullptr);
  ASSERT_NE(BackScreen, nullptr);
  ASSERT_NE(ZimClass, nullptr);
  ASSERT_NE(EtcZimClass, nullptr);
  EXPECT_EQ(ZimClass->ItemLib.Count(), int32_t(scene_art::ItemIcons().size()));
  ASSERT_NE(EffectPositionClass, nullptr);
  ASSERT_NE(Animater, nullptr);
  EXPECT_EQ(Animater->GetActionTable(0)->size(), 8u * 15u) << "the demo players' table";
  form->FormDestroy();
  EXPECT_EQ(TileDataList, nullptr);
  EXPECT_EQ(ObjectDataList, nullptr);
  EXPECT_EQ(RoofDataList, nullptr);
  EXPECT_EQ(Map, nullptr);
  EXPECT_EQ(BackScreen, nullptr);
  EXPECT_EQ(ZimClass, nullptr);
  EXPECT_EQ(EtcZimClass, nullptr);
}

TEST_F(FrmMTest, FrameAndSceneShareOneBackBufferAndViewWidth) {
  CreateReady();
  ASSERT_NE(BackScreen, nullptr);
  // Compares addresses, not contents. Two buffers that merely looked alike would pass a comparison
  // of values and then drift apart with the next drawing call.
  EXPECT_EQ(&form->BackBuffer->Image, &BackScreen->BackBuffer);
  EXPECT_EQ(&form->BackBuffer->ViewWidth, &BackScreen->ViewWidth);
  // What the frame paints lands in the scene's picture, and that picture
  // is what it presents.
  form->BackBuffer->FillRect(0, 0, 2, 2, KwRGB555(3, 4, 5));
  EXPECT_EQ(BackScreen->BackBuffer.GetPixel(1, 1), KwRGB555(3, 4, 5));
  back->throwOnClear = true;  // a frame error: the next frame shows its box
  form->Timer2_dxTimer();
  back->throwOnClear = false;
  form->Timer2_dxTimer();
  ASSERT_EQ(presenter->f.surface.size(), 800u * 600u);
  EXPECT_NE(BackScreen->BackBuffer.GetPixel(400, 300), 0);
  EXPECT_EQ(presenter->f.surface, BackScreen->BackBuffer.Bits);
}

TEST_F(FrmMTest, MissingIconLibraryFailsCreationNamingTheFileAndFreesWhatWasMade) {
  // The files are removed one after the other and not put back, so the second round runs without
  // either. The error then names item.zim, which shows that this library is asked for before
  // newmagic.zim.
  for (const char* name : {"newmagic.zim", "item.zim"}) {
    std::filesystem::remove(dir_ / name);
    auto f = std::make_unique<TFrmM>(std::make_unique<platform::FakePresenter>());
    try {
      f->FormCreate();
      ADD_FAILURE() << "created without " << name;
    } catch (const TMissingLibraryError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
    // Checked before the form is freed: FormCreate itself has to undo its work when it throws, and
    // may not leave that to the destructor.
    EXPECT_EQ(BackScreen, nullptr);
    EXPECT_EQ(TileDataList, nullptr);
    EXPECT_EQ(ZimClass, nullptr);
    EXPECT_EQ(ClientIni, nullptr);
    f.reset();
  }
  // Start-up turns it into one box naming the file, and gives up.
  platform::ScopedMessageBoxRecorder boxes;
  // The entry makes the form with new and then fails in FormCreate. The start-up code must catch
  // that, free the form, set FrmM back to null and report false.
  static const StartupWindow list[] = {{"TFrmM", "FrmM", [] {
                                          FrmM = new TFrmM(std::make_unique<platform::FakePresenter>());
                                          FrmM->FormCreate();
                                        }}};
  EXPECT_FALSE(CreateStartupWindowsOrReport(list));
  EXPECT_EQ(FrmM, nullptr);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.boxes()[0].text.find("\"item.zim\""), std::string::npos) << boxes.boxes()[0].text;
  EXPECT_EQ(EffectPositionClass, nullptr);
  EXPECT_EQ(Animater, nullptr);
}

TEST_F(FrmMTest, AMissingActionTableStopsTheFormAndFreesWhatItMade) {
  std::filesystem::remove(dir_ / "150.zmd");
  platform::ScopedMessageBoxRecorder boxes;
  // The table loader has already told the player through its own box when it throws, so FormCreate
  // passes the error on and must not show a second one.
  EXPECT_THROW(form->FormCreate(), TActionTableMissing);
  ASSERT_EQ(boxes.boxes().size(), 1u) << "the table loader's own box";
  EXPECT_NE(boxes.boxes()[0].text.find("150.zmd"), std::string::npos);
  EXPECT_EQ(Animater, nullptr);
  EXPECT_EQ(EffectPositionClass, nullptr);
  EXPECT_EQ(TileDataList, nullptr);
  EXPECT_EQ(Map, nullptr);
  EXPECT_EQ(ClientIni, nullptr);
  // The sound manager stores its volumes when it is made; the form's own
  // settings are not written for a game that never ran.
  std::ifstream ini(dir_ / "ClientIni.ini", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("FontName"), std::string::npos) << text;
  EXPECT_EQ(text.find("CharacterOutline"), std::string::npos) << text;
}

// A game window of the given size, registered with the main form.
struct GameWindow {
  // The TKwForm is made on top of the plain form and loaded before the window is shown and
  // registered. The name has to be set as well, since the recorder logs painted windows by it.
  GameWindow(TFrmM& m, const char* name, int l, int t, int w, int h, bool visible) {
    form.Name = name;
    form.SetBounds(l, t, w, h);
    kw = new TKwForm(&form);
    kw->Loaded();
    form.SetVisible(visible);
    m.AddKwForm(&form, kw);
  }
  platform::Form form;
  TKwForm* kw;
};

// An error in the steps before the frame's own guard (here the caption)
// is traced; it neither leaves the loop nor stops the timer.
TEST_F(FrmMTest, ErrorBeforeTheFrameGuardIsTracedAndTheTimerGoesOn) {
  platform::ScopedFakeClock clock(1000);
  platform::EventLoop loop;
  CreateReady();
  // CreateReady has already switched the timer on, before any loop was bound. It is set back to
  // off here so that SetTimer2Enabled is a real change and starts the loop's timer.
  form->Timer2_dxEnabled = false;
  BindFrmMToLoop(*form, loop);
  form->SetTimer2Enabled(true);
  presenter->throwOnTitle = true;
  clock->Advance(15);
  // The caption is due at once with the clock where it is, so the title error is raised in the
  // first frame. It must be caught inside the timer call, or it would end the program's loop.
  ASSERT_NO_THROW(loop.RunOnce(0));
  ASSERT_FALSE(traces.empty());
  EXPECT_EQ(traces.back(), "Timer2_dxTimer error: std::runtime_error: no title");
  EXPECT_FALSE(form->ErrorBoxVisible()) << "only the frame's own errors show the box";
  presenter->throwOnTitle = false;
  const int before = presenter->f.flips;
  clock->Advance(15);
  loop.RunOnce(0);
  EXPECT_EQ(presenter->f.flips, before + 1) << "the next frame runs";
}

TEST_F(FrmMTest, FrameTimerRunsEveryFifteenMsWithoutBacklogAndStopsOnClose) {
  platform::ScopedFakeClock clock(1000);
  platform::EventLoop loop;
  CreateReady();
  form->Timer2_dxEnabled = false;
  BindFrmMToLoop(*form, loop);
  form->SetTimer2Enabled(true);  // the first surface-ready event
  // Every frame that runs presents: the window asks for its picture again
  // before each turn (a still picture is otherwise shown once).
  auto frames = [&] { return presenter->f.flips; };
  // Marks the picture as needing to be shown again and then gives the loop one turn without
  // waiting. The number of flips thereby equals the number of frames that ran.
  auto turn = [&] {
    form->InvalidatePresented();
    loop.RunOnce(0);
  };
  turn();
  EXPECT_EQ(frames(), 0);
  clock->Advance(14);
  turn();
  EXPECT_EQ(frames(), 0);
  clock->Advance(1);
  turn();
  EXPECT_EQ(frames(), 1);
  clock->Advance(200);  // a stall: one frame, not thirteen
  // Two turns follow the stall. The second one adds no frame, which shows that the missed periods
  // are dropped and not caught up later.
  turn();
  turn();
  EXPECT_EQ(frames(), 2);
  clock->Advance(15);
  turn();
  EXPECT_EQ(frames(), 3);

  // The posted toggle runs at the next turn of the loop.
  form->PostFormMessage(kFullScreenToggleMessage);
  loop.RunOnce(0);
  EXPECT_EQ(form->GetDisplayMode(), 2);

  // Closing stops the timer and ends the loop.
  CloseRequested = 1;
  clock->Advance(15);
  turn();
  // The frame that sees the request still presents and then closes, so the frame count is taken
  // after it and must not move again.
  EXPECT_TRUE(loop.QuitRequested());
  EXPECT_FALSE(form->Timer2_dxEnabled);
  const int n = frames();
  clock->Advance(100);
  turn();
  EXPECT_EQ(frames(), n);
}

class FramePaintOrderTest : public FrmMTest {
 protected:
  void TearDown() override {
    // The neighbours are a global that the tests point at their own local windows. Emptying it
    // keeps the next test from finding windows that are gone.
    KwFormNeighbours = TKwFormNeighbours{};
    FrmMTest::TearDown();
  }
};

TEST_F(FramePaintOrderTest, WindowsFromLowestToTopmostOnBlackBeforePlay) {
  CreateReady();
  GameWindow a(*form, "A", 10, 10, 40, 40, true);
  GameWindow b(*form, "B", 20, 20, 40, 40, false);
  GameWindow c(*form, "C", 30, 30, 40, 40, true);
  // The registry runs from the topmost window to the lowest, and new windows join at the low end.
  // A, B, C becomes C, A, B, and painting goes backwards: B is hidden, so A comes first and C
  // lands on top of it.
  form->BringKwFormToFront(&c.form, c.kw);  // registry C, A, B
  log.clear();
  form->Timer2_dxTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"clear", "paint A", "paint C", "update", "flip"}));
}

// The debug console is a registered game window: hidden at start, and once
// the chat command shows it, painted above every other window.
TEST_F(FramePaintOrderTest, ConsoleWindowShowsOnTopWhenOpened) {
  CreateReady();
  FrmM = form.get();
  // The console is a global that another part may have set, so the old pointer is kept and put
  // back after this test's own console is removed from the form and deleted.
  TFrmConsole* const saved = FrmConsole;
  FrmConsole = nullptr;
  CreateFrmConsole();
  GameWindow a(*form, "A", 10, 10, 40, 40, true);
  log.clear();
  form->Timer2_dxTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"clear", "paint A", "update", "flip"}));
  FrmConsole->ShowConsole();
  log.clear();
  form->Timer2_dxTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"clear", "paint A", "paint FrmConsole", "update",
                                           "flip"}));
  form->RemoveKwForm(FrmConsole, FrmConsole->KwForm);
  delete FrmConsole;
  FrmConsole = saved;
  FrmM = nullptr;
}

// A still picture costs nothing after it was shown once: no painting, no
// upload, no present. Each change is shown exactly once.
TEST_F(FramePaintOrderTest, StillPictureIsPresentedOnceAndEachChangeOnce) {
  CreateReady();
  GameWindow a(*form, "A", 10, 10, 40, 40, true);
  const uint16_t red = KwRGB555(31, 0, 0);
  a.kw->Color = red;
  a.kw->Changed();
  // Runs a number of frames on an empty log and returns what they wrote, so a still picture shows
  // up as an empty list.
  auto frames = [&](int n) {
    log.clear();
    for (int i = 0; i < n; ++i) form->Timer2_dxTimer();
    return log;
  };
  using Log = std::vector<std::string>;
  EXPECT_EQ(frames(1), (Log{"clear", "paint A", "update", "flip"}));
  EXPECT_EQ(frames(3), Log{}) << "unchanged: nothing painted or presented";
  // Rebuilt to the same look: painted, found equal, not presented.
  a.kw->Changed();
  // Changed forces the first of the two frames to paint, and the finished picture is compared with
  // the last one shown. It is equal, so the frame stops before the upload, and the second frame
  // does not even paint.
  EXPECT_EQ(frames(2), (Log{"clear", "paint A"}));
  // Moved, recoloured, hidden: each shown once.
  a.form.SetBounds(20, 10, 40, 40);
  EXPECT_EQ(frames(3), (Log{"clear", "paint A", "update", "flip"}));
  // The window moved from x 10 to x 20, so at row 10 its colour starts at column 20 and column 10
  // is black again. Without the clear, the old edge would remain.
  EXPECT_EQ(presenter->f.surface[10 * 800 + 20], red);
  EXPECT_EQ(presenter->f.surface[10 * 800 + 10], 0);
  a.kw->Color = KwRGB555(0, 31, 0);
  a.kw->Changed();
  EXPECT_EQ(frames(3), (Log{"clear", "paint A", "update", "flip"}));
  EXPECT_EQ(presenter->f.surface[10 * 800 + 20], KwRGB555(0, 31, 0));
  a.form.SetVisible(false);
  // No window is left to paint, but the picture has changed, so the cleared surface must still be
  // sent once.
  EXPECT_EQ(frames(3), (Log{"clear", "update", "flip"}));
  EXPECT_EQ(presenter->f.surface[10 * 800 + 20], 0);

  // In play the bar's pictures are painted every frame; an equal result is
  // still not presented.
  GameWindow bar(*form, "FrmBottom", 0, 480, 800, 120, true);
  KwFormNeighbours.FrmBottom = &bar.form;
  bar.kw->Color = KwRGB555(0, 0, 31);
  bar.kw->Changed();
  const Log barFrame = {"paint FrmBottom", "paint -", "paint -"};  // with its two neighbours
  Log shown = barFrame;
  shown.insert(shown.end(), {"update", "flip"});
  // With the bar visible there is no clear, and window A has been hidden, so the bar and its two
  // absent neighbours are the whole of the painting.
  EXPECT_EQ(frames(1), shown);
  Log twice = barFrame;
  twice.insert(twice.end(), barFrame.begin(), barFrame.end());
  EXPECT_EQ(frames(2), twice);
}

// Whatever may have taken the window's picture away, or kept the last one
// from reaching it, makes the next frame present the still picture again,
// once.
TEST_F(FramePaintOrderTest, StillPictureIsPresentedAgainWhenTheWindowMayHaveLostIt) {
  CreateReady();
  GameWindow a(*form, "A", 10, 10, 40, 40, true);
  a.kw->Color = KwRGB555(31, 0, 0);
  a.kw->Changed();
  using platform::InputKind;
  auto windowEvent = [&](InputKind what) { form->WndProc(input_events::Window(1, what)); };
  // Each case is one reason to present again. Setting mode 0 while already in mode 0 counts too,
  // because the call may have touched the window even though the mode is the same.
  struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"exposed", [&] { windowEvent(InputKind::Exposed); }},
      {"restored", [&] { windowEvent(InputKind::Restored); }},
      {"resized", [&] { windowEvent(InputKind::Resized); }},
      {"render targets reset", [&] { windowEvent(InputKind::SurfaceLost); }},
      {"display changed", [&] { windowEvent(InputKind::DisplayChanged); }},
      {"display mode set", [&] { form->SetDisplayMode(0); }},
  };
  form->Timer2_dxTimer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form->Timer2_dxTimer();
    ASSERT_EQ(presenter->f.flips, 1) << "still before the event";
    c.act();
    // Two frames follow each event and only one of them may flip, so the count goes from 1 to 2.
    // It is set back to 1 for the next case.
    form->Timer2_dxTimer();
    form->Timer2_dxTimer();
    EXPECT_EQ(presenter->f.flips, 2);
    presenter->f.flips = 1;
  }
  // An upload the surface refused is tried again next frame until it takes.
  a.form.SetLeft(30);
  // A refused upload must not be remembered as shown. Both frames therefore paint and try again in
  // full, and once the upload succeeds a single frame is enough and the next one is still.
  presenter->failUpdate = true;
  log.clear();
  form->Timer2_dxTimer();
  form->Timer2_dxTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"clear", "paint A", "update", "flip", "clear",
                                           "paint A", "update", "flip"}));
  presenter->failUpdate = false;
  log.clear();
  form->Timer2_dxTimer();
  form->Timer2_dxTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"clear", "paint A", "update", "flip"}));
}

TEST_F(FramePaintOrderTest, BottomBarWindowsFirstThenTheRestAndTheSeam) {
  CreateReady();
  // The order of registration matters: Top comes first and is therefore the highest, so it is
  // painted last. The arts window comes last, so it is the lowest of the remaining ones and is
  // painted before the equipment window.
  GameWindow top(*form, "Top", 0, 0, 40, 40, true);
  GameWindow bar(*form, "FrmBottom", 0, 480, 800, 120, true);
  GameWindow little(*form, "FrmLittleMap", 650, 0, 150, 150, false);
  GameWindow tools(*form, "FrmGameToolsNew", 100, 100, 200, 200, true);
  GameWindow wear(*form, "FrmWearItem", 0, 50, 300, 400, true);
  GameWindow arts(*form, "FrmNewMagic", 100, 200, 50, 50, true);
  KwFormNeighbours.FrmBottom = &bar.form;
  KwFormNeighbours.FrmWearItem = &wear.form;
  KwFormNeighbours.FrmNewMagic = &arts.form;
  // Windows listed in FrameWindows are painted right after the bar, whatever their place in the
  // registry.
  form->FrameWindows.FrmLittleMap = &little.form;
  form->FrameWindows.FrmGameToolsNew = &tools.form;
  log.clear();
  form->Timer2_dxTimer();
  // No clear with the bar shown; the bar's own windows come first (a hidden
  // one is asked and draws nothing), the others lowest first.
  EXPECT_EQ(log, (std::vector<std::string>{"paint FrmBottom", "paint FrmLittleMap",
                                           "paint FrmGameToolsNew", "paint FrmNewMagic",
                                           "paint FrmWearItem", "paint Top", "fill", "update",
                                           "flip"}));
  // Docked at the top right; the world view ends at its left edge.
  EXPECT_EQ(wear.form.Left(), 500);
  EXPECT_EQ(wear.form.Top(), 0);
  EXPECT_EQ(back->ViewWidth, 500);
  // The seam: a two-pixel strip along the martial-arts window's top edge.
  EXPECT_EQ(back->lastFill.Left, 96);
  EXPECT_EQ(back->lastFill.Top, 199);
  EXPECT_EQ(back->lastFill.Right, 154);
  EXPECT_EQ(back->lastFill.Bottom, 201);
  EXPECT_EQ(back->Pixel(96, 199), KwRGB555(1, 1, 1));
}

TEST_F(FramePaintOrderTest, BarTopPictureSitsOnTheBarWithBlackSeeThrough) {
  // A 16x4 picture: left half colour, right half black (transparent).
  TKwImage pic(16, 4);
  // Only the left eight columns are coloured; the others keep the zero of a new image, which is
  // the see-through colour.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) pic.Row(y)[x] = KwRGB555(3, 20, 9);
  std::filesystem::create_directories(dir_ / "UI");
  ASSERT_TRUE(fixtures::WriteBytes((dir_ / "UI" / "upbottommax.bmp").string(),
                                       fixtures::WriteBmpOf(pic)));
  back = new RecordingBackBuffer(&log);
  form->BackBuffer = back;
  form->FormCreate();
  presenter->Initialize();
  form->DXDrawInitialize();
  GameWindow bar(*form, "FrmBottom", 0, 480, 800, 120, true);
  KwFormNeighbours.FrmBottom = &bar.form;
  bar.kw->Color = KwRGB555(0, 0, 31);
  bar.kw->Changed();
  form->Timer2_dxTimer();
  // Bar client height 120, picture height 4: rows 476 .. 479.
  EXPECT_EQ(back->Pixel(0, 476), KwRGB555(3, 20, 9));
  EXPECT_EQ(back->Pixel(7, 479), KwRGB555(3, 20, 9));
  EXPECT_EQ(back->Pixel(0, 475), 0);
  EXPECT_EQ(back->Pixel(10, 477), 0) << "black is not drawn";
  EXPECT_EQ(back->Pixel(0, 480), KwRGB555(0, 0, 31)) << "the bar itself below";
}

TEST_F(FramePaintOrderTest, WideEquipmentWindowKeepsLeftAtLeastOne) {
  CreateReady();
  GameWindow wear(*form, "FrmWearItem", 0, 0, 900, 100, true);
  KwFormNeighbours.FrmWearItem = &wear.form;
  form->Timer2_dxTimer();
  // Docking a 900 wide window at the right would give 800 - 900 = -100. The left edge is held at
  // 1, so the world view keeps a width of at least one pixel.
  EXPECT_EQ(wear.form.Left(), 1);
  EXPECT_EQ(back->ViewWidth, 1);
}


// The frame with the real bar, stage strip and mailbox in their places.
class FrameNeighboursTest : public FramePaintOrderTest {
 protected:
  void SetUp() override {
    FramePaintOrderTest::SetUp();
    // The global and the tick start are set before the real windows are made, and the form is made
    // ready first, so that the windows find a complete main form.
    FrmM = form.get();
    GameTickStartTime = 0;
    CreateReady();
    bar = std::make_unique<TFrmBottom>();
    bar->FormCreate();
    FrmBottom = bar.get();
    strip = std::make_unique<TFrmStageChallenge>();
    strip->FormCreate();
    FrmStageChallenge = strip.get();
    mail = std::make_unique<TFrmEmail>();
    mail->FormCreate();
    // The notice goes into the same log as the drawing calls, which lets a test see where in the
    // frame it falls, and its tick is kept for measuring the gaps.
    mail->ShowMailIcon = [this] {
      log.push_back("mail icon");
      icons.push_back(GameTick);
    };
    FrmEmail = mail.get();
    OwnCharX = OwnCharY = 0;
  }
  void TearDown() override {
    // The globals are cleared first, then the windows are freed in the reverse order of their
    // creation, and all this while the main form still exists; the base class frees the form at
    // the end.
    FrmEmail = nullptr;
    FrmStageChallenge = nullptr;
    FrmBottom = nullptr;
    mail.reset();
    strip.reset();
    bar.reset();
    FrmM = nullptr;
    ChallengeTargetId = 0;
    FramePaintOrderTest::TearDown();
  }
  std::unique_ptr<TFrmBottom> bar;
  std::unique_ptr<TFrmStageChallenge> strip;
  std::unique_ptr<TFrmEmail> mail;
  std::vector<int32_t> icons;
};

TEST_F(FrameNeighboursTest, MailStripAndPositionRunBeforeThePaintSteps) {
  platform::ScopedFakeClock clock(60000);  // tick 6000
  bar->Show();
  mail->AddMail(1, "t", 0, "s");
  mail->NewMailFlag = 1;
  // Started while the frame has not run: the strip is not shown yet.
  GameTick = GetGameTick();
  strip->StartBloodWarTimer(100);
  // Hidden on purpose: the frame has to show the strip again by itself before it paints the
  // windows. The 100 seconds then read as 1:40.
  strip->Hide();
  log.clear();
  form->Timer2_dxTimer();
  // The strip was laid out and shown before the windows were painted (0e),
  // the mail notice came before any painting (4), the bar first of all
  // (then the two bar windows that do not exist here).
  EXPECT_EQ(log, (std::vector<std::string>{"mail icon", "paint FrmBottom", "paint -", "paint -",
                                           "paint FrmStageChallenge", "update", "flip"}));
  EXPECT_EQ(strip->LblTimer->GetCaption(), platform::CpText("피의전쟁 남은시간: 1:40"));
  // The first frame writes the position even at 0:0.
  EXPECT_EQ(bar->LbPos->GetCaption(), "0:0");
  // Written again only when the tile changes.
  bar->LbPos->SetCaption("x");
  clock->Advance(15);
  form->Timer2_dxTimer();
  EXPECT_EQ(bar->LbPos->GetCaption(), "x");
  OwnCharX = 31;
  OwnCharY = 7;
  clock->Advance(15);
  form->Timer2_dxTimer();
  EXPECT_EQ(bar->LbPos->GetCaption(), "31:7");
}

TEST_F(FrameNeighboursTest, MailNoticeEveryMinuteOnTheFrameClock) {
  platform::ScopedFakeClock clock(60000);
  mail->AddMail(1, "t", 0, "s");
  mail->NewMailFlag = 1;
  // Four minutes are 24000 ticks in frames of 15 ms. The first notice comes at once and four more
  // follow about 5950 ticks apart; a sixth would need some 29750 ticks and lies beyond the end.
  for (int ms = 0; ms <= 4 * 60000; ms += 15) {
    form->Timer2_dxTimer();
    clock->Advance(15);
  }
  // Checked every 10 ticks: each notice comes at the first check at least
  // 59.5 s after the one before.
  ASSERT_EQ(icons.size(), 5u);
  EXPECT_EQ(icons[0], 6000);
  for (size_t i = 1; i < icons.size(); ++i) {
    EXPECT_GE(icons[i] - icons[i - 1], 5950) << i;
    // A frame is 1.5 ticks long, so a check meant for every 10 ticks can come up to 11 ticks after
    // the one before. That is the allowance here.
    EXPECT_LE(icons[i] - icons[i - 1], 5950 + 11) << i;
  }
}

TEST_F(FrameNeighboursTest, EventTextAndUsedArtFlashOnTheBarLabels) {
  const uint16_t white = 0x7FFF;
  GameTick = 1000;
  // The second argument chooses the target: 3 puts the text on the event label, while 1 makes the
  // label that already carries the art's name flash. Both start at tick 1000.
  form->ShowEventString("event", 3);
  EXPECT_EQ(bar->LbEvent->GetCaption(), "event");
  bar->UseMagic2->SetCaption("art");
  form->ShowEventString("art", 1);
  bool eventFlashed = false, artFlashed = false;
  // Steps through ticks 1003 to 1150, the last one on which the text may still stand. A single
  // colour other than white at any step counts as flashing, so the test does not depend on the
  // rhythm.
  for (int32_t t = 1003; t <= 1150; t += 3) {
    form->UpdateEventFlash(t);
    eventFlashed = eventFlashed || bar->LbEvent->FontColor != white;
    artFlashed = artFlashed || bar->UseMagic2->FontColor != white;
    EXPECT_EQ(bar->UseMagic1->FontColor, white) << "other arts stay white";
  }
  EXPECT_TRUE(eventFlashed);
  EXPECT_TRUE(artFlashed);
  EXPECT_EQ(bar->LbEvent->GetCaption(), "event");
  // At 151 ticks the time is over: the text is removed, the labels go back to white and both start
  // marks return to 0, which means that nothing is running.
  form->UpdateEventFlash(1151);
  EXPECT_EQ(bar->LbEvent->GetCaption(), "") << "gone after 150 ticks";
  EXPECT_EQ(bar->LbEvent->FontColor, white);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bar->UseMagicLabel(i)->FontColor, white);
  EXPECT_EQ(form->EventStringStart, 0);
  EXPECT_EQ(form->UseMagicStart, 0);
}

}  // namespace

namespace {

TEST_F(FrmMTest, HoverHintBeforePlayOutrunsTheStillScreenRule) {
  platform::ScopedFakeClock clock(5000);
  CreateReady();
  ASSERT_NE(GameHint, nullptr);
  ASSERT_NE(PersonBat, nullptr);
  // Two frames let the picture settle. The third must add no update, which sets the still state
  // that the hint has to break.
  form->Timer2_dxTimer();
  form->Timer2_dxTimer();
  const int still = presenter->f.updates;
  form->Timer2_dxTimer();
  EXPECT_EQ(presenter->f.updates, still);
  // The hint is tied to the address of its owner, so any object that lives long enough will do;
  // its value is not used by the test.
  static const int owner = 0;
  GameHint->SetHint(&owner, "Hint");
  // Ten steps of 20 ms give the hint 200 ms to come up. The screen has no other change in this
  // time, so the extra updates can come only from the hint.
  for (int i = 0; i < 10; ++i) {
    clock->Advance(20);
    form->Timer2_dxTimer();
  }
  EXPECT_EQ(GameHint->State(), TGameHint::kShown);
  EXPECT_GT(presenter->f.updates, still);
  // Once shown and still, the screen is still again; past its 20 s the box
  // goes with one more picture.
  const int shown = presenter->f.updates;
  form->Timer2_dxTimer();
  EXPECT_EQ(presenter->f.updates, shown);
  // One millisecond more than 20 s. The box is taken away in this frame, and that counts as a
  // change, so exactly one more picture is sent.
  clock->Advance(20001);
  form->Timer2_dxTimer();
  EXPECT_EQ(presenter->f.updates, shown + 1);
}

}  // namespace
