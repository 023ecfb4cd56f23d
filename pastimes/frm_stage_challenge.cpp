/*
 * Keeps the end ticks and running flags of four timed events and shows the first running one as a
 * countdown, beside a button that asks for a challenge. The Start, Stop and SetChallenge calls
 * change the flags, and Layout and UpdateVisibility then derive every position and visibility from
 * them. UpdateTimerText does both and writes the caption last, so calling it repeatedly moves the
 * countdown on. Reaching zero does not end an event: its flag stays set until it is stopped.
 * Control writes are skipped when nothing changed, because the kit redraws on each one.
 */
#include "pastimes/frm_stage_challenge.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "character/frm_bottom.h"
#include "engine/game_tick.h"
#include "engine/kw_button.h"
#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "net/frm_log_on.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/form_layout.h"
#include "platform/paths.h"
#include "engine/kw_form_host.h"

int32_t ChallengeTargetId = 0;
// Null until CreateFrmStageChallenge has run.
TFrmStageChallenge* FrmStageChallenge = nullptr;

namespace {

// Five bits a channel, as KwRGB(31, 31, 0) is for the button; the labels take 0xFFFFFF instead.
constexpr uint16_t kWhite = 0x7FFF;
// Pixel height of the labels' glyph font (9 points on a 96 dpi screen).
constexpr int kLabelFontHeight = 12;

// Adds in unsigned arithmetic so that a tick counter near its limit wraps instead of overflowing.
// At tick 5000, 90 seconds end at 14000.
int32_t EndTick(int32_t seconds) {
  return static_cast<int32_t>(static_cast<uint32_t>(GameTick.load()) +
                              static_cast<uint32_t>(seconds) * 100u);
}

// Whole seconds left until end at tick t; 0 once passed.
int32_t SecondsLeft(int32_t end, int32_t t) {
  // The wrapped difference keeps the result right when end lies past the counter's wrap. Division
  // drops the fraction: 199 ticks left show as 1, and 99 as 0.
  const int32_t left = platform::WrappedDiff(end, t);
  return left <= 0 ? 0 : left / 100;
}

// The format is known only at run time, so it must hold exactly one int conversion. Text beyond
// 255 bytes is cut off.
std::string Format(const std::string& fmt, int a) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt.c_str(), a);
  return buf;
}

// As above, with exactly two int conversions.
std::string Format(const std::string& fmt, int a, int b) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt.c_str(), a, b);
  return buf;
}

// Writes a visibility only when it changes; true when it did.
// Moves a control only when its rectangle changes (the kit redraws on a move).
void PlaceWhenChanged(platform::Control* c, int l, int t, int w, int h) {
  if (c->Left() != l || c->Top() != t || c->Width() != w || c->Height() != h)
    c->SetBounds(l, t, w, h);
}

template <class C>
bool SetVisibleWhenChanged(C* c, bool v) {
  // A null control counts as unchanged, so it never causes a redraw.
  if (!c || c->Visible() == v) return false;
  c->SetVisible(v);
  return true;
}

}  // namespace

TFrmStageChallenge::TFrmStageChallenge() = default;

// The form is unregistered before its components go.
TFrmStageChallenge::~TFrmStageChallenge() {
  FormDestroy();
  DestroyComponents();
}

// Makes the controls, then clears the state, then lays out. The first UpdateVisibility hides the
// strip, since no challenge is offered and nothing counts yet.
void TFrmStageChallenge::FormCreate() {
  if (!BeginCreate()) return;
  platform::Layout lay(*this, "FrmStageChallenge", 0, 8, 200, 48);
  KwForm = lay.Add<TKwForm>("KwForm");
  // The caption label lies over the button: made after it, drawn after it.
  BtnChallenge = lay.Add<TKwButton>("BtnChallenge", 60, 0, 80, 22);
  LblChallengeText = lay.Add<TKwILabel>("LblChallengeText", 60, 0, 80, 16);
  LblTimer = lay.Add<TKwILabel>("LblTimer", 0, 32, 200, 16);
  lay.Done();
  KwForm->TransParent = true;
  Register();

  BtnChallenge->SetKDXForm(KwForm);
  BtnChallenge->SetCaption("");
  BtnChallenge->FontColor = kWhite;
  BtnChallenge->FontSelColor = KwRGB(31, 31, 0);
  BtnChallenge->Transparent = true;
  BtnChallenge->OnClick = [this](platform::Control* s) { BtnChallengeClick(s); };

  LblChallengeText->SetKDXForm(KwForm);
  LblChallengeText->FontColor = 0xFFFFFF;
  LblChallengeText->Transparent = true;
  LblChallengeText->alignment = platform::Alignment::Center;
  LblChallengeText->SetCaption("");
  LblChallengeText->SetGradeColor(KwRGB(1, 1, 1));

  LblTimer->SetKDXForm(KwForm);
  LblTimer->FontColor = 0xFFFFFF;
  LblTimer->Transparent = true;
  LblTimer->alignment = platform::Alignment::Center;
  LblTimer->SetCaption("");

  LoadButtonImages();

  ChallengeAvailable = ChallengeRunning = BloodWarRunning = HuntingRunning = EventRunning = 0;
  ChallengeEnd = BloodWarEnd = HuntingEnd = EventEnd = 0;
  ChallengeCaption.clear();
  EventName.clear();
  EventHint.clear();
  ChallengeTargetId = 0;
  Layout();
  UpdateVisibility();
}

void TFrmStageChallenge::FormDestroy() {
  if (!BeginDestroy()) return;
  Unregister();
}

// "UI\stagechallenge_btn_" + state, the first of .png, .jpg, .jpeg, .bmp
// that exists; the other states are looked for only when "up" exists.
void TFrmStageChallenge::LoadButtonImages() {
  // Gives the resolved path, or an empty string when no file exists. With both a .png and a .bmp
  // present, the .png wins.
  auto find = [&](const char* state) -> std::string {
    for (const char* ext : {".png", ".jpg", ".jpeg", ".bmp"}) {
      const std::string name = std::string("UI\\stagechallenge_btn_") + state + ext;
      if (platform::PathExists(name)) return platform::ResolvePath(name);
    }
    return {};
  };
  // An empty path leaves that state's image as the button had it, so hover, down and disabled are
  // optional.
  auto load = [&](const std::string& path, void (TKwButton::*assign)(const TKwImage*)) {
    if (path.empty()) return;
    TKwImage img;
    img.LoadFromFile(path);
    img.TransparentColor = 0;
    (BtnChallenge->*assign)(&img);
  };
  const std::string up = find("up");
  if (up.empty()) return;
  load(up, &TKwButton::AssignUpImage);
  load(find("hover"), &TKwButton::AssignMouseImage);
  load(find("down"), &TKwButton::AssignDownImage);
  load(find("disabled"), &TKwButton::AssignNotEnabledImage);
}

bool TFrmStageChallenge::AnyCountdownRunning() const {
  return ChallengeRunning || BloodWarRunning || HuntingRunning || EventRunning;
}

// The offer is kept even while a countdown hides the button; the button then appears once that
// countdown is stopped. An empty caption falls back to the built-in one.
void TFrmStageChallenge::SetChallenge(uint8_t available, const std::string& caption) {
  ChallengeAvailable = available;
  ChallengeCaption = caption.empty() ? platform::CpText("도전") : caption;
  if (LblChallengeText && LblChallengeText->GetCaption() != ChallengeCaption)
    LblChallengeText->SetCaption(ChallengeCaption);
  Layout();
  UpdateVisibility();
}

// The flag is set before UpdateTimerText, which needs it to show the line and pick the text. A
// count of zero or less still runs, showing 0.
void TFrmStageChallenge::StartChallengeTimer(int32_t seconds, int32_t targetId) {
  ChallengeRunning = 1;
  ChallengeEnd = EndTick(seconds);
  ChallengeTargetId = targetId;
  UpdateTimerText(GameTick);
}

void TFrmStageChallenge::StopChallengeTimer() {
  ChallengeRunning = 0;
  ChallengeEnd = 0;
  ChallengeTargetId = 0;
  if (LblTimer && !LblTimer->GetCaption().empty()) LblTimer->SetCaption("");
  Layout();
  UpdateVisibility();
}

// A negative count becomes 0: the war still counts as running and shows 0:00 until
// StopBloodWarTimer.
void TFrmStageChallenge::StartBloodWarTimer(int32_t seconds) {
  BloodWarRunning = 1;
  BloodWarEnd = EndTick(std::max(0, seconds));
  UpdateTimerText(GameTick);
}

void TFrmStageChallenge::StopBloodWarTimer() {
  BloodWarRunning = 0;
  BloodWarEnd = 0;
  ClearTimerCaptionWhenIdle();
  Layout();
  UpdateVisibility();
}

// Unlike the other starts, a count of zero or less turns this countdown off.
void TFrmStageChallenge::StartHuntingTimer(int32_t seconds) {
  if (seconds < 0) seconds = 0;
  HuntingRunning = seconds > 0 ? 1 : 0;
  HuntingEnd = EndTick(seconds);
  UpdateTimerText(GameTick);
}

void TFrmStageChallenge::StopHuntingTimer() {
  HuntingRunning = 0;
  HuntingEnd = 0;
  ClearTimerCaptionWhenIdle();
  Layout();
  UpdateVisibility();
}

// Starting again replaces the end, name and hint of the event already shown.
void TFrmStageChallenge::StartEventTimer(int32_t seconds, const std::string& name,
                                         const std::string& hint) {
  EventRunning = 1;
  EventEnd = EndTick(std::max(0, seconds));
  EventName = name.empty() ? platform::CpText("이벤트 남은시간") : name;
  EventHint = hint;
  UpdateTimerText(GameTick);
}

void TFrmStageChallenge::StopEventTimer() {
  EventRunning = 0;
  EventEnd = 0;
  EventName.clear();
  EventHint.clear();
  ClearTimerCaptionWhenIdle();
  Layout();
  UpdateVisibility();
}

// Leaves the caption alone while another countdown runs, because the next UpdateTimerText replaces
// it with that one's text.
void TFrmStageChallenge::ClearTimerCaptionWhenIdle() {
  if (!AnyCountdownRunning() && LblTimer && !LblTimer->GetCaption().empty())
    LblTimer->SetCaption("");
}

// The order of the tests is the priority: challenge, blood war, hunting, event. A lower one keeps
// its end tick and shows with the right time once those above it stop.
std::string TFrmStageChallenge::CountdownText(int32_t t) const {
  if (ChallengeRunning)
    return Format(platform::CpText("남은시간: %d초"), SecondsLeft(ChallengeEnd, t));
  if (BloodWarRunning) {
    const int s = SecondsLeft(BloodWarEnd, t);
    // Minutes and two-digit seconds: 125 seconds give 2:05.
    return Format(platform::CpText("피의전쟁 남은시간: %d:%2.2d"), s / 60, s % 60);
  }
  if (HuntingRunning) {
    const int s = SecondsLeft(HuntingEnd, t);
    return Format(platform::CpText("안락한사냥 남은시간 %d:%2.2d"), s / 60, s % 60);
  }
  if (EventRunning) {
    const int s = SecondsLeft(EventEnd, t);
    // The name is joined outside the format, so a percent sign in it is not taken for a
    // conversion.
    return EventName + Format(": %d:%2.2d", s / 60, s % 60);
  }
  return {};
}

void TFrmStageChallenge::SetTimerCaption(const std::string& text) {
  // The kit redraws on every write: write only a change.
  if (LblTimer && LblTimer->GetCaption() != text) LblTimer->SetCaption(text);
}

// Layout and visibility run even when nothing counts, so the strip follows the bottom bar and the
// view width.
void TFrmStageChallenge::UpdateTimerText(int32_t tick) {
  Layout();
  UpdateVisibility();
  if (AnyCountdownRunning()) SetTimerCaption(CountdownText(tick));
}

// Works from the controls' present sizes, so repeated calls settle on the same result. An 80 by 22
// button in a 200-wide strip lands at left 60.
void TFrmStageChallenge::Layout() {
  if (!BtnChallenge || !LblTimer || !LblChallengeText) return;
  const int h = std::max(LblTimer->Height(), 20);
  const int clientW = std::max(BtnChallenge->Width(), 200);
  const int btnW = BtnChallenge->Width(), btnH = BtnChallenge->Height();
  PlaceWhenChanged(BtnChallenge, (clientW - btnW) / 2, 0, btnW, btnH);
  // With a 22-high button the text is 16 high and sits 3 pixels down, which centres it on the
  // button.
  const int textH = std::min(btnH, kLabelFontHeight >= 12 ? kLabelFontHeight + 4 : 16);
  PlaceWhenChanged(LblChallengeText, BtnChallenge->Left(),
                   BtnChallenge->Top() + (btnH - textH) / 2, btnW, textH);
  PlaceWhenChanged(LblTimer, 0, btnH + 10, clientW, h);
  const int clientH = LblTimer->Top() + LblTimer->Height();
  TKwFormHost* host = KwFormHost();
  // Takes the play view's width, else the host's client width, else 800. At 800 a 200-wide strip
  // starts at left 300.
  int viewW = host ? host->PlayViewWidth() : 0;
  if (viewW <= 0 && host) viewW = host->ClientW();
  if (viewW <= 0) viewW = 800;
  const int left = (viewW - clientW) / 2;
  // A running countdown moves the strip down: with a 20-high line the top goes from 8 to 32.
  const int top = AnyCountdownRunning() ? h + 12 : 8;
  if (Left() != left || Top() != top || Width() != clientW || Height() != clientH) {
    const bool resized = Width() != clientW || Height() != clientH;
    SetBounds(left, top, clientW, clientH);
    // The surface takes the new size at its next rebuild.
    if (resized && KwForm) KwForm->Changed();
  }
}

void TFrmStageChallenge::UpdateVisibility() {
  const bool bar = FrmBottom && FrmBottom->Visible();
  // Hunting is left out on purpose of the test: the button stays on offer above a hunting
  // countdown.
  const bool offered = ChallengeAvailable && !ChallengeRunning && !BloodWarRunning && !EventRunning;
  const bool counting = AnyCountdownRunning();
  // The |= form evaluates every call, so an early change does not skip the later controls. The
  // form is then told once for all of them.
  bool changed = false;
  changed |= SetVisibleWhenChanged(this, bar && (offered || counting));
  changed |= SetVisibleWhenChanged(BtnChallenge, bar && offered);
  changed |= SetVisibleWhenChanged(LblChallengeText, bar && offered);
  changed |= SetVisibleWhenChanged(LblTimer, bar && counting);
  if (changed && KwForm) KwForm->Changed();
}

void TFrmStageChallenge::BtnChallengeClick(platform::Control*) {
  if (ChallengeRunning) return;
  if (!FrmLogOn) return;
  // The request names no target; the target id arrives with StartChallengeTimer.
  const uint8_t msg[2] = {23, 20};
  FrmLogOn->SendData(2, msg);
}

// A second call keeps the existing window and its state.
void CreateFrmStageChallenge() {
  if (FrmStageChallenge) return;
  FrmStageChallenge = new TFrmStageChallenge();
  FrmStageChallenge->FormCreate();
}
