#include "shell/main_form/frm_m.h"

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
#include "platform/input_event.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/type_name.h"
#include "shell/play_names.h"
#include "shell/automation_lists.h"
#include "platform/paths.h"
#include "platform/presenter.h"
#include "platform/text_input.h"
#include "shell/main_form/banners.h"
#include "shell/main_form/frame_back_buffer.h"
#include "shell/main_form/frame_world.h"
#include "shell/sound/sound_manager.h"
#include "shell/window_registry.h"
#include "engine/drag_item.h"
#include "engine/kw_form.h"
#include "engine/paint_label.h"
#include "engine/kw_font.h"
#include "engine/kw_hint.h"
#include "engine/file_pgk.h"
#include "net/frm_log_on.h"
#include "character/energy_graphics.h"
#include "character/frm_attrib.h"
#include "character/frm_wear_item.h"
#include "character/frm_bottom.h"
#include "shell/click_state.h"
#include "pastimes/frm_stage_challenge.h"
#include "engine/kw_label.h"
#include "character/item_list.h"
#include "social/frm_email.h"
#include "world/animater.h"
#include "world/back_screen.h"
#include "world/char_list.h"
#include "world/char_picture.h"
#include "world/effect_position.h"
#include "world/frm_mini_map.h"
#include "world/map.h"
#include "world/object_data_list.h"
#include "world/tile_data_list.h"
#include "shell/main_form/frm_m_dialogs.h"
#include "world/zim_class.h"

// ---- Globals ----------------------------------------------------------------
int CurrentDisplayMode = 0;
uint8_t DisplayScaled = 0;
uint8_t AppActive = 0;
uint8_t SurfaceFirstInit = 1;
TFrmMSlot FrmM;

TFrmMSlot& TFrmMSlot::operator=(TFrmM* form) {
  if (form_ && form_ != form) ClearKwFormHost(form_);
  form_ = form;
  if (form) SetKwFormHost(form);
  return *this;
}

std::string ClassNameOf(const std::type_info& t) { return platform::ReadableTypeName(t); }

namespace {

void DefaultTrace(const std::string& line) {
  platform::LogTrace(line);
  platform::LogDebug(line);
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
  // The table's play-job calls, which tests may replace.
  DispatchEntries.IsSearchReplyText = [](std::string_view text) { return IsSearchReplyText(text); };
  DispatchEntries.IsSameMapOrRegion = [](std::string_view a, std::string_view b) { return IsSameMapOrRegion(a, b); };
  DispatchEntries.LoadLastAttackArt = [this] { LoadLastAttackArt(); };
  DispatchEntries.wg_objListClear = [] {
    if (wg_objList) wg_objList->Clear();
  };
  DispatchEntries.wg_ItemListClear = [] {
    if (wg_ItemList) wg_ItemList->Clear();
  };
  Trace = DefaultTrace;
  // The play area: the routing gives it the mouse wherever no window is.
  PaintLabel = new TPaintLabel(this);
  PaintLabel->Name = "PaintLabel";
  PaintLabel->SetBounds(0, 0, 800, 600);
  BindPlayAreaHandlers();
  Registry.PlayArea = PaintLabel;
  // The routing of the program's main form forgets controls that go away.
  platform::FormsEntries().controlDestroyed = [](platform::Control* c) {
    if (FrmM) FrmM->Registry.ForgetDestroyedControl(c);
  };
}

TFrmM::~TFrmM() {
  if (created_) FormDestroy();
  // What the registry and the play area hold is the form's own, also when
  // FormCreate never ran.
  Registry.Clear();
  delete MapDragItem;
  MapDragItem = nullptr;
  if (FrmM == this) FrmM = nullptr;
  ClearKwFormHost(this);
}

// ---- Form handlers ----------------------------------------------------------

void TFrmM::FormCreate() {
  // Counters and times of this form and the connection's ping.
  PingCounter = 0;
  PingSentTime = 0;
  LastCaptionTick = 0;
  Registry.LastDragMoveTick = 0;
  // The one hover hint of the game windows.
  if (!GameHint) GameHint = new TGameHint();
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
  SetCharacterOutline(CharacterOutlineSetting);
  GameFontName = ClientIni->ReadString("FONT", "FontName", "Arial");
  GameFontName = platform::CpText("고딕");
  if (KwFontClass) KwFontClass->SetFontName(GameFontName);
  // The form's own bold font.
  BoldFont = new TKwFontClass();
  BoldFont->GetFont().Name = platform::CpText("바탕체");
  BoldFont->GetFont().Size = 13;
  BoldFont->GetFont().Bold = true;
  // The sound manager, its volumes and the login music. A broken effect
  // archive does not stop the game: effects then come from loose files.
  if (!DXSound1) DXSound1 = platform::OpenSdlAudioDevice();
  try {
    SoundManager = new TSoundManager(DXSound1.get(), ".\\wav\\wavOrvane.zmw", ".\\wav\\effect.zmw");
  } catch (const TAudioError& e) {
    if (Trace) Trace(std::string(e.what()) + " " + e.Reason);
    SoundManager = new TSoundManager(DXSound1.get(), ".\\wav\\wavOrvane.zmw", "");
  }
  SoundManager->SetBaseVolume(ClientIni->ReadInteger("SOUND", "BASEVOLUME", -1000));
  SoundManager->SetEffectVolume(ClientIni->ReadInteger("SOUND", "EFFECTVOLUME", -2000));
  SoundManager->PlayMusic("logon.mp3", 5);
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
  // The effects' placement values and the action tables.
  if (!EffectPositionClass) EffectPositionClass = new TEffectPositionClass();
  if (!Animater) {
    try {
      Animater = new TAnimater();
    } catch (...) {
      // A missing action table ends the start: what was made so far goes,
      // and no setting is written for a game that never ran.
      created_ = true;
      startFailed_ = true;
      FormDestroy();
      throw;
    }
  }
  // The image libraries. Without the item or magic icons the form cannot be
  // made: what is made so far is freed and the error goes on to start-up.
  try {
    if (!ZimClass) ZimClass = new TZimClass();
  } catch (...) {
    created_ = true;
    startFailed_ = true;
    FormDestroy();
    throw;
  }
  if (!EtcZimClass) EtcZimClass = new TEtcZimClass();
  // The world container last: it draws from ZimClass and goes first.
  CreateCharList(ZimClass);
  CharListEntries.CertificationPoints = []() -> int32_t {
    return FrmBottom ? FrmBottom->SupportPoints + FrmBottom->TicketPoints : 0;
  };
  CharListEntries.ChallengeTargetId = []() -> int32_t { return ChallengeTargetId; };
  // The battle HUD; its quiz lines go to the bottom bar.
  if (!PersonBat) PersonBat = new TPersonBat();
  PersonBatEntries.SetQuizChat = [](const std::string& text, uint16_t colour, uint16_t back) {
    if (FrmBottom) FrmBottom->SetQuizChat(text, colour, back);
  };
  SetPersonBatView();
  // The character pictures read the wear marker of the own slot-9 item: the
  // byte just before the item record's first value block. No reader of the
  // item messages fills it, so it reads 0 until a store does.
  CharPictureEntries.OwnWearSlot9Marker = []() -> uint8_t {
    const TItemRecord* item = WearItemClass ? WearItemClass->WearList.GetItemPointer(9) : nullptr;
    return item ? item->Reserved55[sizeof item->Reserved55 - 1] : 0;
  };
  platform::SetTextInputRectMapper(
      [this](int& x, int& y, int& w, int& h) { SurfaceRectToClient(x, y, w, h); });
  // Fixed to its current outer size until the first display-mode change.
  DXDraw->SetSizeLimits(Width(), Height(), Width(), Height());
  BindShellDialogs(*this);
  created_ = true;
}

void TFrmM::FormDestroy() {
  if (!created_) return;
  created_ = false;
  destroying_ = true;
  UnbindShellDialogs();
  if (ClientIni && !startFailed_) {
    ClientIni->WriteString("FONT", "FontName", GameFontName);
    ClientIni->WriteBool("DISPLAY", "CharacterOutline", CharacterOutlineSetting);
  }
  platform::SetTextInputRectMapper(nullptr);
  delete GameHint;
  GameHint = nullptr;
  FreeCharList();
  CharListEntries.CertificationPoints = nullptr;
  CharListEntries.ChallengeTargetId = nullptr;
  delete ZimClass;
  ZimClass = nullptr;
  delete EtcZimClass;
  EtcZimClass = nullptr;
  delete Animater;
  Animater = nullptr;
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
  delete SoundManager;
  SoundManager = nullptr;
  PersonBatEntries.SetQuizChat = nullptr;
  CharPictureEntries.OwnWearSlot9Marker = nullptr;
  delete PersonBat;
  PersonBat = nullptr;
  DXSound1.reset();
  Registry.Clear();
  delete ClientIni;
  ClientIni = nullptr;
  delete EffectPositionClass;
  EffectPositionClass = nullptr;
  if (DXDraw) DXDraw->Finalize();
}

void TFrmM::FormClose() {
  SetTimer2Enabled(false);
  SaveLastAttackArt();
}

void TFrmM::Close() {
  if (closed_) return;
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose) return;
  FormClose();
  closed_ = true;
  if (OnClosed) OnClosed();
}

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
    if (msg == kCloseFormMessage) Close();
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

void TFrmM::WndProc(const platform::InputEvent& ev) {
  using platform::InputKind;
  // A button's bit in BoxTakenButtons.
  auto boxBit = [](uint8_t button) { return button >= 1 && button <= 32 ? 1u << (button - 1) : 0u; };
  switch (ev.kind) {
    case InputKind::Quit:
      Close();
      return;
    case InputKind::SurfaceLost:
      DXDraw->SurfaceLost();
      InvalidatePresented();
      return;
    case InputKind::DisplayChanged:
      // The desktop's display settings changed.
      InvalidatePresented();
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
    case InputKind::MouseDown:
      // The error box is modal: presses and keys go to it alone while it is
      // shown (moves and releases still reach the windows, so that a press
      // begun before it ends normally).
      if (ErrorBoxVisible()) {
        BoxTakenButtons |= boxBit(ev.button);
        if (ev.button == platform::kButtonLeft) {
          int x = ev.x, y = ev.y;
          ScalePoint(x, y);
          if (x >= kOkLeft && x < kOkLeft + kOkW && y >= kOkTop && y < kOkTop + kOkH)
            CloseErrorBox();
        }
        return;
      }
      AppMessage(ev);
      return;
    case InputKind::KeyDown:
      if (ErrorBoxVisible()) {
        // Return (the main one), Escape and Space close it.
        if ((ev.key == 13 && !ev.secondaryKey) || ev.key == 27 || ev.key == 32) CloseErrorBox();
        return;
      }
      AppMessage(ev);
      return;
    case InputKind::MouseWheel:
    case InputKind::KeyUp:
    case InputKind::TextInput:
    case InputKind::TextEditing:
      if (ErrorBoxVisible()) return;
      AppMessage(ev);
      return;
    case InputKind::MouseUp:
      // The release of a press the box took (the box may be gone by now:
      // its OK button closes it on the press) must not click what lies
      // beneath it.
      if (BoxTakenButtons & boxBit(ev.button)) {
        BoxTakenButtons &= ~boxBit(ev.button);
        return;
      }
      AppMessage(ev);
      return;
    case InputKind::MouseMove:
      AppMessage(ev);
      return;
    default:
      break;
  }
  // The window's own events.
  if (ev.windowId != DXDraw->WindowId()) return;
  // Exposed, shown, restored or resized: what the window shows may be
  // gone, and the next frame puts it back.
  InvalidatePresented();
  switch (ev.kind) {
    case InputKind::Maximised:
      // What a title-bar double click does on this desktop: the
      // full-screen toggle instead of a maximised window.
      if (CurrentDisplayMode != 2) platform::RestoreSystemWindow(ev.windowId);
      PostFormMessage(kFullScreenToggleMessage);
      return;
    case InputKind::FocusGained:
      AppActive = 1;
      if (SoundManager) SoundManager->SetActive(true);
      return;
    case InputKind::FocusLost:
      AppActive = 0;
      if (SoundManager) SoundManager->SetActive(false);
      return;
    case InputKind::Resized:
      SetBounds(Left(), Top(), DXDraw->ClientWidth(), DXDraw->ClientHeight());
      FormResize();
      return;
    case InputKind::MouseLeft:
      // The mouse left the window: nothing of ours is under it. While a
      // button is held the press goes on (the mouse is captured).
      if (!(HeldMouseButtons & (platform::kLeftButton | platform::kRightButton))) {
        Registry.EndHover();
        Registry.SetSurfaceCursor(platform::Cursor::Default);
      }
      return;
    case InputKind::WindowClose:
      Close();
      return;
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
int TFrmM::PlayViewWidth() const { return BackBuffer ? BackBuffer->ViewWidth : 0; }

void TFrmM::SetDisplayMode(int mode) {
  InvalidatePresented();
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
    if (FrmAttrib && FrmAttrib->LbEvent) FrmAttrib->LbEvent->SetCaption(text);
    if (FrmWearItem && FrmWearItem->LbEvent) FrmWearItem->LbEvent->SetCaption(text);
    EventStringStart = GameTick;
  }
}

uint16_t TFrmM::RandomFlashColor() {
  return ColorToKwColor(static_cast<uint32_t>(flashRandom_()) & 0xFFFFFF);
}

void TFrmM::UpdateEventFlash(int32_t t) {
  const bool colourDue = LastFlashColorTick + 2 < t;
  // The event text (on the bar and on the attribute window) flashes for
  // 150 ticks, then goes.
  TKwLabel* const events[] = {FrmBottom ? FrmBottom->LbEvent : nullptr, FrmAttrib ? FrmAttrib->LbEvent : nullptr,
                              FrmWearItem ? FrmWearItem->LbEvent : nullptr};
  if (EventStringStart != 0) {
    const bool over = EventStringStart + 150 < t;
    const bool anyLabel = events[0] || events[1] || events[2];
    const uint16_t colour = over ? uint16_t(0x7FFF) : (colourDue && anyLabel) ? RandomFlashColor() : uint16_t(0);
    for (TKwLabel* event : events) {
      if (!event) continue;
      if (over) {
        event->SetCaption("");
        event->SetFontColor(colour);
      } else if (colourDue) {
        event->SetFontColor(colour);
      }
    }
    if (over) EventStringStart = 0;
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
    // The window system redraws the title bar on every change: only a new
    // text is handed on.
    std::string caption = FormatFrameCaption("", platform::LocalDateTimeText(), CaptionFrameCount, PingLatency);
    if (caption != WindowCaption) {
      WindowCaption = std::move(caption);
      DXDraw->SetTitle(WindowCaption);
    }
    CaptionFrameCount = 0;
  }
  if (energyGraphicsclass) energyGraphicsclass->UpdateAnimation(GameTick);
  CaptionFrameCount += 1;
  // The battle HUD's timers, on this frame's view.
  if (PersonBat) {
    SetPersonBatView();
    PersonBat->Update(GameTick);
  }
  // The stage strip's layout and countdown.
  if (FrmStageChallenge) FrmStageChallenge->UpdateTimerText(GameTick);
  ReselectLastAttackArt();
  Timer2_dx1Timer();
}

void TFrmM::SetPersonBatView() {
  if (!PersonBat || !BackScreen) return;
  TPersonBatView& v = PersonBat->View;
  v.Image = &BackScreen->BackBuffer;
  v.ViewWidth = BackScreen->ViewWidth;
  v.ViewHeight = BackScreen->ViewHeight;
  v.CameraX = BackScreen->CameraX;
  v.CameraY = BackScreen->CameraY;
  // Overlays work in the 800 x 600 surface in every display mode.
  platform::Form* wear = KwFormNeighbours.FrmWearItem;
  platform::Form* attrib = FrameWindows.FrmAttrib;
  platform::Form* bottom = KwFormNeighbours.FrmBottom;
  v.PlayWidth = 800 - (wear && wear->Visible() && attrib ? attrib->Width() : 0);
  v.PlayHeight = 600 - (bottom && bottom->Visible() ? bottom->Height() : 0);
  if (!v.DrawNoticeLine)
    v.DrawNoticeLine = [](int32_t x, int32_t y, std::string_view text, uint16_t colour, int32_t indent) {
      if (BackScreen) BackScreen->DrawNoticeLine(x, y, text, colour, indent);
    };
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
  // A still picture is not shown again: the window keeps what it shows
  // until an event says otherwise (PresentPending).
  if (!PresentPending && !BackBuffer->DiffersFromPresented()) {
    shownKey_ = frameKey_;
    return;
  }
  const bool updated = BackScreen && BackScreen->Draw_Surface(*DXDraw);
  if (!updated && Trace) Trace("DXDRAW BackScreen.Draw_Surface returned false");
  // There is no second canvas to draw on: the surface is the only path.
  DXDraw->Flip();
  // A picture that never reached the window is tried again next frame.
  if (!updated) {
    shownKey_.clear();
    return;
  }
  BackBuffer->MarkPresented();
  shownKey_ = frameKey_;
  PresentPending = false;
}

namespace {

std::string HintLinesKey(const TKwHint& box) {
  std::string all;
  for (const std::string& line : box.Lines) all += line + '\n';
  return all;
}

}  // namespace

bool TFrmM::StillBeforePlay() {
  std::vector<intptr_t>& key = frameKey_;
  key.clear();
  platform::Form* wear = KwFormNeighbours.FrmWearItem;
  platform::Form* arts = KwFormNeighbours.FrmNewMagic;
  key.push_back(BackBuffer->ViewWidth);
  key.push_back(wear && wear->Visible());
  key.push_back(arts && arts->Visible());
  key.push_back(ErrorBoxVisible()
                    ? static_cast<intptr_t>(std::hash<std::string>{}(errorBoxText_) | 1)
                    : 0);
  bool clean = true;
  // A banner or the chooser animates (and times out) on its own.
  if (!LoadingText.empty() || DungeonChoiceOpen) clean = false;
  // The hover hint: a pending one must reach its due tick, a shown one
  // follows the mouse and goes when its time is up.
  if (GameHint) {
    if (GameHint->State() == TGameHint::kPending) clean = false;
    const bool shown = GameHint->State() == TGameHint::kShown && GameHint->BoxVisible();
    key.push_back(shown);
    if (shown)
      key.insert(key.end(), {Registry.MouseSurfaceX, Registry.MouseSurfaceY,
                             static_cast<intptr_t>(std::hash<std::string>{}(GameHint->Text()))});
  }
  // The attribute window's item and art hint, the same way.
  if (TKwHint* box = AttribHintBox()) {
    const bool shown = box->Visible();
    key.push_back(shown);
    if (shown)
      key.insert(key.end(), {Registry.MouseSurfaceX, Registry.MouseSurfaceY, box->OffsetX, box->OffsetY,
                             static_cast<intptr_t>(std::hash<std::string>{}(HintLinesKey(*box)))});
  }
  // The same windows, in the same order, as the painting below.
  for (size_t i = Registry.KwFormList.size(); i-- > 0;) {
    const TKwFormEntry* e = Registry.KwFormList[i];
    const platform::Form* f = e->Form;
    if (!f || !f->Visible() || f == FrameWindows.FrmLittleMap ||
        f == FrameWindows.FrmGameToolsNew)
      continue;
    const TKwForm* k = e->KwForm;
    if (k && (k->Dirty || k->Animating)) clean = false;
    key.insert(key.end(), {reinterpret_cast<intptr_t>(k), f->Left(), f->Top(), f->Width(),
                           f->Height()});
    if (k) key.insert(key.end(), {k->ShowMethod, k->DitherLevel, k->OverlayPercent, k->TransParent});
  }
  return clean && !PresentPending && key == shownKey_;
}

void TFrmM::Timer2_dx1Timer() {
  try {
    RunPeriodicPlayJobs();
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
    FollowPartyLeaderAttack(GameTick);
    ResumeWalkJobs();
    // Nothing can be seen: only the world would be updated. The music
    // still follows the window's activation, or a minimised game would
    // play on.
    // With the window out of sight the whole-map walk still takes its
    // steps: its timer is not the frame's and would be starved.
    if (IsForeignFullScreen() && FrmMiniMap && FrmMiniMap->TimerAutoPathMoveEnabled())
      FrmMiniMap->TimerAutoPathMoveTimer();
    OwnMoveFrameStep();
    SendPendingClick();
    if (IsForeignFullScreen()) {
      if (SoundManager) SoundManager->Update(GameTick);
      frame_world::UpdateOnly(GameTick);
      return;
    }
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
        frame_world::UpdateOnly(GameTick);
        return;
      }
    }
    // The hover caption for the window-name labels.
    if (HoverCaption != ShownWindowName) {
      ShownWindowName = HoverCaption;
      if (FrmAttrib && FrmAttrib->LbWindowName) FrmAttrib->LbWindowName->SetCaption(HoverCaption);
      if (FrmWearItem && FrmWearItem->LbWindowName) FrmWearItem->LbWindowName->SetCaption(HoverCaption);
    }
    if (SoundManager) SoundManager->Update(GameTick);
    frame_world::Update(GameTick);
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
    // One step of a title-area move.
    Registry.UpdateFormDrag(GameTick);
    // Before play the picture is windows on black. When none of them
    // changed, moved, showed or hid since the picture the window shows, the
    // back buffer still holds that picture: nothing is painted or shown.
    frameKey_.clear();
    if (!bottomVisible && StillBeforePlay()) {
      UpdateEventFlash(GameTick);
      return;
    }
    if (!bottomVisible) BackBuffer->Clear();
    // The ground, the area effects' cells, the scene, roofs and labels.
    frame_world::Paint(*this, bottomVisible, GameTick);
    // Over the scene: the battle HUD.
    if (bottomVisible && PersonBat) {
      SetPersonBatView();
      PersonBat->Draw(GameTick);
    }
    // Then the quest guide and the gourd.
    if (bottomVisible) {
      DrawQuestGuide();
      DrawGourd();
      if (ChatOverlayOn) DrawChatOverlay();
    }
    // The own marker of the whole-map window, every 10 ticks while shown.
    if (FrmMiniMap && FrmMiniMap->Visible() && GameTick - LastRadarMarkTick >= 10) {
      FrmMiniMap->UpdateOwnMarker();
      LastRadarMarkTick = GameTick;
    }
    frame_world::Weather();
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
    for (size_t i = Registry.KwFormList.size(); i-- > 0;) {
      TKwFormEntry* e = Registry.KwFormList[i];
      if (!e->Form || !e->Form->Visible()) continue;
      if (e->Form == bottom || e->Form == FrameWindows.FrmLittleMap ||
          e->Form == FrameWindows.FrmGameToolsNew)
        continue;
      BackBuffer->PaintForm(e->KwForm);
    }
    ShellDialogsFrame(*this);
    DrawEquipmentSeam();
    if (GameHint)
      GameHint->Update(GameTick, &BackBuffer->Image, Registry.MouseSurfaceX, Registry.MouseSurfaceY);
    // The item and art hints of every window follow the mouse.
    if (TKwHint* box = AttribHintBox(); box && box->Shown)
      box->Draw(&BackBuffer->Image, Registry.MouseSurfaceX, Registry.MouseSurfaceY);
    // The edge picture left of the docked equipment window.
    if (wear && wear->Visible() && AttribEdgeImage && !AttribEdgeImage->IsEmpty())
      BackBuffer->DrawKeyed(AttribEdgeImage, BackBuffer->ViewWidth, 0);
    frame_world::PurgeCaches(GameTick);
    DrawAutoHuntBanner();
    UpdateEventFlash(GameTick);
    DrawLoadingBanner();
    DrawDungeonChoice();
    DrawErrorBox();
    // Show the frame; a surface in the wrong state ends the frame quietly.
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

