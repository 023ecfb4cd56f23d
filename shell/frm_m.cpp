#include "shell/frm_m.h"

#include <SDL.h>
#include <cxxabi.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <typeinfo>

#include "engine/console.h"
#include "engine/game_tick.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/presenter.h"
#include "platform/text_input.h"
#include "shell/frame_back_buffer.h"
#include "shell/window_registry.h"
#include "engine/drag_item.h"
#include "engine/kw_form.h"
#include "engine/paint_label.h"
#include "engine/kw_font.h"
#include "engine/file_pgk.h"
#include "net/frm_log_on.h"
#include "character/energy_graphics.h"
#include "character/frm_bottom.h"
#include "pastimes/frm_stage_challenge.h"
#include "engine/kw_label.h"
#include "social/frm_email.h"
#include "world/back_screen.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"
#include "world/zim_class.h"

// ---- Globals ----------------------------------------------------------------
int CurrentDisplayMode = 0;
uint8_t DisplayScaled = 0;
uint8_t AppActive = 0;
uint8_t SurfaceFirstInit = 1;
platform::IniFile* ClientIni = nullptr;
std::string GameFontName;
uint16_t HoverNameColor = 0;
TGameHint* GameHint = nullptr;
TPersonBat* PersonBat = nullptr;
uint8_t CloseRequested = 0;
std::string HoverCaption;
int32_t OwnCharX = 0, OwnCharY = 0;
uint8_t CameraPinned = 0;
int32_t CameraPinX = 0, CameraPinY = 0;
int32_t CameraPinUntil = 0;
uint8_t CameraOffsetKnown = 0;
int32_t CameraOffsetX = 0, CameraOffsetY = 0;
TFrmM* FrmM = nullptr;

std::string ClassNameOf(const std::type_info& t) {
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : t.name();
  std::free(d);
  return out;
}

namespace {

void DefaultTrace(const std::string& line) {
  WriteLoginTrace(line);
  const char* env = std::getenv("CLIENT_CONSOLE_STDERR");
  if (env && std::strcmp(env, "1") == 0) std::fprintf(stderr, "%s\n", line.c_str());
}

// The in-frame error box: a fixed panel centred on the surface with an OK
// button along its bottom edge.
constexpr int kBoxW = 360, kBoxH = 120;
constexpr int kBoxLeft = (800 - kBoxW) / 2, kBoxTop = (600 - kBoxH) / 2;
constexpr int kOkW = 80, kOkH = 24;
constexpr int kOkLeft = kBoxLeft + (kBoxW - kOkW) / 2, kOkTop = kBoxTop + kBoxH - kOkH - 10;

}  // namespace

std::string FormatFrameCaption(const std::string& ownName, const std::string& dateTime,
                               int frames, int ping) {
  return "Orvane:" + ownName + ":" + dateTime + "(" + std::to_string(frames) + ")(" +
         std::to_string(ping) + "ms)";
}

TFrmM::TFrmM(std::unique_ptr<platform::Presenter> presenter) : DXDraw(std::move(presenter)) {
  Name = "FrmM";
  SetCaption("FrmM");
  SetBounds(0, 0, 801, 600);
  Trace = DefaultTrace;
  // The play area: the routing gives it the mouse wherever no window is.
  PaintLabel = new TPaintLabel(this);
  PaintLabel->Name = "PaintLabel";
  PaintLabel->SetBounds(0, 0, 800, 600);
  PaintLabel->OnDblClick = [this](platform::Control*) { PaintLabelDblClick(); };
}

TFrmM::~TFrmM() {
  if (created_) FormDestroy();
  // What the registry and the play area hold is the form's own, also when
  // FormCreate never ran.
  for (TKwFormEntry* e : KwFormList) delete e;
  KwFormList.clear();
  delete MapDragItem;
  MapDragItem = nullptr;
  if (FrmM == this) FrmM = nullptr;
}

// ---- Form handlers ----------------------------------------------------------

void TFrmM::FormCreate() {
  // Counters and times of this form and the connection's ping.
  PingCounter = 0;
  PingSentTime = 0;
  LastCaptionTick = 0;
  LastDragMoveTick = 0;
  // The 15-bit form of pure green.
  HoverNameColor = KwRGB555(0, 31, 0);
  // Every relative name below is under the program folder.
  const std::string dir = platform::ProgramDir();
  if (::chdir(dir.c_str()) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot change to " + dir);
  // Settings.
  ClientIni = new platform::IniFile(".\\ClientIni.ini");
  GourdX = std::clamp(ClientIni->ReadInteger("PRESTIGE_GOURD", "X", 4), 0, 733);
  GourdY = std::clamp(ClientIni->ReadInteger("PRESTIGE_GOURD", "Y", 238), 0, 336);
  // Outline and font: whatever face the file names, the game draws with "고딕".
  CharacterOutlineSetting = ClientIni->ReadBool("DISPLAY", "CharacterOutline", true);
  GameFontName = ClientIni->ReadString("FONT", "FontName", "Arial");
  GameFontName = platform::CpText("고딕");
  if (KwFontClass) KwFontClass->SetFontName(GameFontName);
  // The form's own bold font.
  BoldFont = new TKwFontClass();
  BoldFont->GetFont().Name = platform::CpText("바탕체");
  BoldFont->GetFont().Size = 13;
  BoldFont->GetFont().Bold = true;
  // Pictures of the form: the bar top, the map intro, the gourds.
  BarTopImage = new TKwImage();
  BarTopImage->LoadFromFile(".\\UI\\upbottommax.bmp");
  BarTopImage->TransparentColor = 0;
  MapIntroImage = new TKwImage();
  for (int i = 0; i < 5; ++i) {
    const std::string name = ".\\UI\\prestige_gourd\\gourd_" + std::to_string(i) + ".bmp";
    if (!platform::PathExists(name)) continue;
    GourdImages[i] = new TKwImage();
    GourdImages[i]->LoadFromFile(name);
  }
  AttribEdgeImage = new TKwImage();
  if (BmpPgk) BmpPgk->LoadImage("attribleft.bmp", *AttribEdgeImage);
  AttribEdgeImage->TransparentColor = 0;
  // The back buffer the scene and the frame paint into.
  if (!BackScreen) BackScreen = new TBackScreen();
  if (!BackBuffer) BackBuffer = new TFrameBackBuffer(*BackScreen);
  // The play area's own drag object.
  if (!MapDragItem) MapDragItem = new TDragItem();
  // The world's libraries and map window, filled by each new map.
  if (!TileDataList) TileDataList = new TTileDataList();
  if (!ObjectDataList) ObjectDataList = new TObjectDataList();
  if (!RoofDataList) RoofDataList = new TObjectDataList();
  if (!Map) Map = new TMap();
  // The image libraries. Without the item or magic icons the form cannot be
  // made: what is made so far is freed and the error goes on to start-up.
  try {
    if (!ZimClass) ZimClass = new TZimClass();
  } catch (...) {
    created_ = true;
    FormDestroy();
    throw;
  }
  if (!EtcZimClass) EtcZimClass = new TEtcZimClass();
  platform::SetTextInputRectMapper(
      [this](int& x, int& y, int& w, int& h) { SurfaceRectToClient(x, y, w, h); });
  // Fixed to its current outer size until the first display-mode change.
  DXDraw->SetSizeLimits(Width(), Height(), Width(), Height());
  created_ = true;
}

void TFrmM::FormDestroy() {
  if (!created_) return;
  created_ = false;
  destroying_ = true;
  if (ClientIni) {
    ClientIni->WriteString("FONT", "FontName", GameFontName);
    ClientIni->WriteBool("DISPLAY", "CharacterOutline", CharacterOutlineSetting);
  }
  platform::SetTextInputRectMapper(nullptr);
  delete ZimClass;
  ZimClass = nullptr;
  delete EtcZimClass;
  EtcZimClass = nullptr;
  delete Map;
  Map = nullptr;
  delete TileDataList;
  TileDataList = nullptr;
  delete ObjectDataList;
  ObjectDataList = nullptr;
  delete RoofDataList;
  RoofDataList = nullptr;
  delete MapDragItem;
  MapDragItem = nullptr;
  // The frame's seam first: it draws into the back buffer's picture.
  delete BackBuffer;
  BackBuffer = nullptr;
  delete BackScreen;
  BackScreen = nullptr;
  delete BoldFont;
  BoldFont = nullptr;
  delete MapIntroImage;
  MapIntroImage = nullptr;
  for (TKwImage*& g : GourdImages) {
    delete g;
    g = nullptr;
  }
  delete AttribEdgeImage;
  AttribEdgeImage = nullptr;
  delete BarTopImage;
  BarTopImage = nullptr;
  for (TKwFormEntry* e : KwFormList) delete e;
  KwFormList.clear();
  delete ClientIni;
  ClientIni = nullptr;
  if (DXDraw) DXDraw->Finalize();
}

void TFrmM::FormClose() { SetTimer2Enabled(false); }

void TFrmM::Close() {
  if (closed_) return;
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose) return;
  FormClose();
  closed_ = true;
  if (OnClosed) OnClosed();
}

void TFrmM::PaintLabelDblClick() {}

void TFrmM::FormResize() {
  if (!DisplayScaled || destroying_ || !DXDraw) return;
  // The surface follows the client area by itself (the presenter stretches
  // to the window's drawable size); nothing else sits on the form.
}

void TFrmM::DXDrawInitialize() {
  if (!SurfaceFirstInit) return;
  SurfaceFirstInit = 0;
  SetTimer2Enabled(true);
  if (FrmLogOn) FrmLogOn->ShowLogin();
}

void TFrmM::PostFormMessage(uint32_t msg) {
  postedMessages_.push_back(msg);
  if (OnMessagePosted) OnMessagePosted();
}

void TFrmM::ProcessPostedMessages() {
  while (!postedMessages_.empty()) {
    const uint32_t msg = postedMessages_.front();
    postedMessages_.pop_front();
    if (msg == kFullScreenToggleMessage) ToggleFullScreen();
  }
}

void TFrmM::ToggleFullScreen() { SetDisplayMode(CurrentDisplayMode != 2 ? 2 : 0); }

void TFrmM::SetTimer2Enabled(bool on) {
  if (Timer2_dxEnabled == on) return;
  Timer2_dxEnabled = on;
  if (OnTimerSettingsChanged) OnTimerSettingsChanged();
}

void TFrmM::SetTimer2Interval(uint32_t ms) {
  if (Timer2_dxInterval == ms) return;
  Timer2_dxInterval = ms;
  if (OnTimerSettingsChanged) OnTimerSettingsChanged();
}

void TFrmM::WndProc(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT:
      Close();
      return;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET:
      DXDraw->SurfaceLost();
      return;
    case SDL_DISPLAYEVENT:
      // The desktop's display settings changed.
      if (AppActive) {
        try {
          DXDraw->Initialize();
          ReapplyDisplayMode();
        } catch (const std::exception& e) {
          if (Trace) Trace(std::string("DXDRAW Initialize error ") + ClassNameOf(typeid(e)) + ":" +
                           e.what());
        }
      }
      return;
    case SDL_MOUSEBUTTONDOWN:
      // The error box is modal: presses and keys go to it alone while it is
      // shown (moves and releases still reach the windows, so that a press
      // begun before it ends normally).
      if (ErrorBoxVisible()) {
        if (ev.button.button >= 1 && ev.button.button <= 32)
          BoxTakenButtons |= SDL_BUTTON(ev.button.button);
        if (ev.button.button == SDL_BUTTON_LEFT) {
          int x = ev.button.x, y = ev.button.y;
          ScalePoint(x, y);
          if (x >= kOkLeft && x < kOkLeft + kOkW && y >= kOkTop && y < kOkTop + kOkH)
            CloseErrorBox();
        }
        return;
      }
      AppMessage(ev);
      return;
    case SDL_KEYDOWN:
      if (ErrorBoxVisible()) {
        if (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_ESCAPE ||
            ev.key.keysym.sym == SDLK_SPACE)
          CloseErrorBox();
        return;
      }
      AppMessage(ev);
      return;
    case SDL_MOUSEWHEEL:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      if (ErrorBoxVisible()) return;
      AppMessage(ev);
      return;
    case SDL_MOUSEBUTTONUP:
      // The release of a press the box took (the box may be gone by now:
      // its OK button closes it on the press) must not click what lies
      // beneath it.
      if (ev.button.button >= 1 && ev.button.button <= 32 &&
          (BoxTakenButtons & SDL_BUTTON(ev.button.button))) {
        BoxTakenButtons &= ~SDL_BUTTON(ev.button.button);
        return;
      }
      AppMessage(ev);
      return;
    case SDL_MOUSEMOTION:
      AppMessage(ev);
      return;
    case SDL_WINDOWEVENT:
      if (ev.window.windowID != DXDraw->WindowId()) return;
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_MAXIMIZED:
          // What a title-bar double click does on this desktop: the
          // full-screen toggle instead of a maximised window.
          if (CurrentDisplayMode != 2) {
            SDL_Window* w = SDL_GetWindowFromID(ev.window.windowID);
            if (w) SDL_RestoreWindow(w);
          }
          PostFormMessage(kFullScreenToggleMessage);
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          AppActive = 1;
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          AppActive = 0;
          return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          SetBounds(Left(), Top(), DXDraw->ClientWidth(), DXDraw->ClientHeight());
          FormResize();
          return;
        case SDL_WINDOWEVENT_LEAVE:
          // The mouse left the window: nothing of ours is under it. While a
          // button is held the press goes on (the mouse is captured).
          if (!(HeldMouseButtons & (platform::kLeftButton | platform::kRightButton))) {
            EndHover();
            SetSurfaceCursor(platform::Cursor::Default);
          }
          return;
        case SDL_WINDOWEVENT_CLOSE:
          Close();
          return;
        default:
          return;
      }
    default:
      return;
  }
}

// ---- Display modes ----------------------------------------------------------

bool TFrmM::IsScaledMode() const { return DisplayScaled != 0; }
int TFrmM::GetDisplayMode() const { return CurrentDisplayMode; }
int TFrmM::NextDisplayMode() const { return CurrentDisplayMode + 1 > 2 ? 0 : CurrentDisplayMode + 1; }
void TFrmM::ReapplyDisplayMode() { SetDisplayMode(CurrentDisplayMode); }
int TFrmM::ClientW() const { return DXDraw->ClientWidth(); }
int TFrmM::ClientH() const { return DXDraw->ClientHeight(); }

void TFrmM::SetDisplayMode(int mode) {
  DXDraw->SetSizeLimits(0, 0, 0, 0);
  if (mode < 0 || mode > 2) mode = 0;
  CurrentDisplayMode = mode;
  DisplayScaled = (mode == 1 || mode == 2) ? 1 : 0;
  if (mode == 2) {
    DXDraw->SetShape(platform::WindowShape::DesktopBorderless);
  } else {
    const int w = mode == 0 ? 800 : 1600, h = mode == 0 ? 600 : 1200;
    DXDraw->SetShape(mode == 0 ? platform::WindowShape::Window800
                               : platform::WindowShape::Window1600);
    DXDraw->SetPosition(0, 0);
    DXDraw->SetClientSize(w, h);
  }
  DXDraw->Show();
  SetBounds(0, 0, DXDraw->ClientWidth(), DXDraw->ClientHeight());
  if (DisplayScaled) {
    DXDraw->SetStretch(true);
    if (mode == 1) DXDraw->SetSizeLimits(800, 600, 0, 0);
  } else {
    DXDraw->SetStretch(false);
    DXDraw->SetSizeLimits(Width(), Height(), Width(), Height());
  }
}

void TFrmM::ScalePoint(int& x, int& y) const {
  if (DisplayScaled) {
    const int cw = ClientW(), ch = ClientH();
    // Round half to even, as the rest of the client's rounding does.
    if (cw > 0) x = static_cast<int>(std::nearbyint(static_cast<double>(x) * 800.0 / cw));
    if (ch > 0) y = static_cast<int>(std::nearbyint(static_cast<double>(y) * 600.0 / ch));
  }
  x = std::clamp(x, 0, 799);
  y = std::clamp(y, 0, 599);
}

void TFrmM::SurfaceRectToClient(int& x, int& y, int& w, int& h) const {
  if (!DisplayScaled) return;
  const int cw = ClientW(), ch = ClientH();
  if (cw <= 0 || ch <= 0) return;
  const int right = (x + w) * cw / 800, bottom = (y + h) * ch / 600;
  x = x * cw / 800;
  y = y * ch / 600;
  w = right - x;
  h = bottom - y;
}

// ---- Frame ------------------------------------------------------------------

bool TFrmM::IsForeignFullScreen() const {
  // Nothing of the game can be seen: the window is minimised or hidden.
  return DXDraw->Obscured();
}

bool TFrmM::IsShellForeground() const {
  // Recovery is worth trying whenever the window can be seen.
  return !DXDraw->Obscured();
}

void TFrmM::ShowEventString(const std::string& text, int kind) {
  if (kind == 1) {
    FlashMagicName = text;
    UseMagicStart = GameTick;
  } else if (kind == 3) {
    if (FrmBottom && FrmBottom->LbEvent) FrmBottom->LbEvent->SetCaption(text);
    EventStringStart = GameTick;
  }
}

uint16_t TFrmM::RandomFlashColor() {
  return ColorToKwColor(static_cast<uint32_t>(flashRandom_()) & 0xFFFFFF);
}

void TFrmM::UpdateEventFlash(int32_t t) {
  const bool colourDue = LastFlashColorTick + 2 < t;
  TKwLabel* event = FrmBottom ? FrmBottom->LbEvent : nullptr;
  // The event text flashes for 150 ticks, then goes.
  if (EventStringStart != 0) {
    if (EventStringStart + 150 < t) {
      if (event) {
        event->SetCaption("");
        event->SetFontColor(0x7FFF);
      }
      EventStringStart = 0;
    } else if (colourDue && event) {
      event->SetFontColor(RandomFlashColor());
    }
  }
  // The used-art labels naming the flashed art flash likewise.
  if (UseMagicStart != 0) {
    if (UseMagicStart + 150 < t) {
      if (FrmBottom)
        for (int i = 0; i < 4; ++i)
          if (TKwLabel* l = FrmBottom->UseMagicLabel(i)) l->SetFontColor(0x7FFF);
      UseMagicStart = 0;
    } else if (colourDue && FrmBottom) {
      for (int i = 0; i < 4; ++i) {
        TKwLabel* l = FrmBottom->UseMagicLabel(i);
        if (!l) continue;
        l->SetFontColor(l->GetCaption() == FlashMagicName
                            ? static_cast<uint16_t>(flashRandom_() & 0x7FFF)
                            : uint16_t(0x7FFF));
      }
    }
  }
  // The colours change again three ticks on.
  if (colourDue) LastFlashColorTick = t;
}

void TFrmM::Timer2_dxTimer() {
  GameTick = GetGameTick();
  if (GameTick - LastCaptionTick > 99) {
    SetTimer2Interval(15);
    LastCaptionTick = GameTick;
    WindowCaption = FormatFrameCaption("", ConsoleDateTimeText(), CaptionFrameCount, PingLatency);
    DXDraw->SetTitle(WindowCaption);
    CaptionFrameCount = 0;
  }
  if (energyGraphicsclass) energyGraphicsclass->UpdateAnimation(GameTick);
  CaptionFrameCount += 1;
  // The stage strip's layout and countdown.
  if (FrmStageChallenge) FrmStageChallenge->UpdateTimerText(GameTick);
  Timer2_dx1Timer();
}

TKwForm* TFrmM::KwFormOf(platform::Form* form) const {
  if (!form) return nullptr;
  for (TKwFormEntry* e : KwFormList)
    if (e->Form == form) return e->KwForm;
  return nullptr;
}

void TFrmM::DrawEquipmentSeam() {
  platform::Form* wear = KwFormNeighbours.FrmWearItem;
  platform::Form* arts = KwFormNeighbours.FrmNewMagic;
  if (!wear || !arts || !wear->Visible() || !arts->Visible()) return;
  BackBuffer->FillRect(arts->Left() - 4, arts->Top() - 1, arts->Left() + arts->Width() + 4,
                       arts->Top() + 1, KwRGB555(1, 1, 1));
}

void TFrmM::ShowFrameError(const std::string& text) {
  if (FrameErrorShown) return;
  FrameErrorShown = 1;
  errorBoxText_ = text;
  if (Trace) Trace("Client Error: " + text);
}

void TFrmM::DrawErrorBox() {
  if (!ErrorBoxVisible() || !BackBuffer) return;
  TFrameBackBuffer& b = *BackBuffer;
  b.FillRect(kBoxLeft - 1, kBoxTop - 1, kBoxLeft + kBoxW + 1, kBoxTop + kBoxH + 1,
             KwRGB555(31, 31, 31));
  b.FillRect(kBoxLeft, kBoxTop, kBoxLeft + kBoxW, kBoxTop + kBoxH, KwRGB555(12, 12, 12));
  b.FillRect(kBoxLeft, kBoxTop, kBoxLeft + kBoxW, kBoxTop + 20, KwRGB555(16, 2, 2));
  b.FillRect(kOkLeft, kOkTop, kOkLeft + kOkW, kOkTop + kOkH, KwRGB555(20, 20, 20));
  if (!KwFontClass) return;
  const uint16_t white = KwRGB555(31, 31, 31);
  KwTextOut(&b.Image, kBoxLeft + 6, kBoxTop + 4, white, "Client Error");
  // The message, broken to the box's width, as many lines as fit.
  std::string rest = errorBoxText_;
  int y = kBoxTop + 28;
  const int lineH = std::max(12, KwTextHeight("A") + 2);
  while (!rest.empty() && y + lineH <= kOkTop - 2) {
    std::string head;
    CutTextByWidth(rest, kBoxW - 12, head);
    if (head.empty()) break;
    KwTextOut(&b.Image, kBoxLeft + 6, y, white, head);
    y += lineH;
  }
  const int okW = KwTextWidth("OK");
  KwTextOut(&b.Image, kOkLeft + (kOkW - okW) / 2, kOkTop + 5, KwRGB555(0, 0, 0), "OK");
}

void TFrmM::PresentFrame() {
  if (!BackScreen || !BackScreen->Draw_Surface(*DXDraw)) {
    if (Trace) Trace("DXDRAW BackScreen.Draw_Surface returned false");
    // There is no second canvas to draw on: the surface is the only path.
  }
  DXDraw->Flip();
}

void TFrmM::Timer2_dx1Timer() {
  try {
    // A fixed window never grows past the surface.
    if (CurrentDisplayMode == 0 && (ClientW() > 800 || ClientH() > 600))
      DXDraw->SetClientSize(std::min(ClientW(), 800), std::min(ClientH(), 600));
    // The new-mail notice, every 10 ticks.
    if (GameTick - LastMailCheckTick >= 10) {
      if (FrmEmail) FrmEmail->CheckNewMailNotice(GameTick);
      LastMailCheckTick = GameTick;
    }
    // The own tile on the bar's position label, when it moved.
    if ((OwnCharX != ShownPosX || OwnCharY != ShownPosY) && FrmBottom && FrmBottom->LbPos) {
      FrmBottom->LbPos->SetCaption(std::to_string(OwnCharX) + ":" + std::to_string(OwnCharY));
      ShownPosX = OwnCharX;
      ShownPosY = OwnCharY;
    }
    // A close asked for elsewhere; the frame still runs to its end.
    if (CloseRequested) Close();
    // Nothing can be seen: only the world would be updated.
    if (IsForeignFullScreen()) return;
    // Surface check and recovery.
    if (!DXDraw->CanDraw()) {
      const bool shell = IsShellForeground();
      if (Trace) Trace(std::string("DXDRAW CanDraw false before initialize shell=") +
                       (shell ? "1" : "0"));
      if (shell) {
        try {
          DXDraw->Initialize();
          ReapplyDisplayMode();
        } catch (const std::exception& e) {
          if (Trace) Trace(std::string("DXDRAW Initialize error ") + ClassNameOf(typeid(e)) +
                           ":" + e.what());
        }
      }
      if (DXDraw->CanDraw()) {
        if (Trace) Trace("DXDRAW CanDraw recovered after initialize");
      } else {
        if (Trace) Trace("DXDRAW CanDraw false after initialize exit");
        return;
      }
    }
    // The hover caption for the window-name labels.
    if (HoverCaption != ShownWindowName) ShownWindowName = HoverCaption;
    // The equipment window docks at the top right and narrows the view.
    platform::Form* wear = KwFormNeighbours.FrmWearItem;
    if (wear && wear->Visible()) {
      const int left = std::max(1, 800 - wear->Width());
      if (wear->Left() != left) wear->SetLeft(left);
      if (wear->Top() != 0) wear->SetTop(0);
      BackBuffer->ViewWidth = left;
    } else {
      BackBuffer->ViewWidth = 800;
    }
    // Before play (no bottom bar) the world is not shown.
    platform::Form* bottom = KwFormNeighbours.FrmBottom;
    const bool bottomVisible = bottom && bottom->Visible();
    if (!bottomVisible) BackBuffer->Clear();
    // One step of a title-area move.
    UpdateFormDrag(GameTick);
    // The bar and the windows that sit on it.
    if (bottomVisible) {
      if (BarTopImage && !BarTopImage->IsEmpty())
        BackBuffer->DrawKeyed(BarTopImage, 0, 600 - bottom->ClientHeight() - BarTopImage->Height);
      BackBuffer->PaintForm(KwFormOf(bottom));
      if (energyGraphicsclass) energyGraphicsclass->Draw(&BackBuffer->Image);
      BackBuffer->PaintForm(KwFormOf(FrameWindows.FrmLittleMap));
      BackBuffer->PaintForm(KwFormOf(FrameWindows.FrmGameToolsNew));
    }
    // Every other window, from the lowest to the topmost.
    for (size_t i = KwFormList.size(); i-- > 0;) {
      TKwFormEntry* e = KwFormList[i];
      if (!e->Form || !e->Form->Visible()) continue;
      if (e->Form == bottom || e->Form == FrameWindows.FrmLittleMap ||
          e->Form == FrameWindows.FrmGameToolsNew)
        continue;
      BackBuffer->PaintForm(e->KwForm);
    }
    DrawEquipmentSeam();
    // The edge picture left of the docked equipment window.
    if (wear && wear->Visible() && AttribEdgeImage && !AttribEdgeImage->IsEmpty())
      BackBuffer->DrawKeyed(AttribEdgeImage, BackBuffer->ViewWidth, 0);
    UpdateEventFlash(GameTick);
    DrawErrorBox();
    // 35-37. Present; a surface in the wrong state ends the frame quietly.
    try {
      PresentFrame();
    } catch (const platform::InvalidOperation&) {
      return;
    }
  } catch (const std::exception& e) {
    ShowFrameError(std::string("Timer2_dx1Timer error: ") + ClassNameOf(typeid(e)) + ": " +
                   e.what());
  } catch (...) {
    ShowFrameError("Timer2_dx1Timer error: unknown: ");
  }
}

