// The stage-challenge strip: a small borderless window centred at the top of
// the play area with the challenge button and one countdown line for the
// first running of four server-driven timed events (stage challenge, blood
// war, comfortable hunting, a named event). The server starts and stops
// them; the main form's frame lays the strip out and rewrites the countdown
// once per frame.
//
// End times are GameTick values: end = tick + seconds * 100.
#pragma once
#include <cstdint>
#include <string>

#include "engine/kw_game_window.h"
#include "platform/forms.h"

class TKwForm;
class TKwButton;
class TKwILabel;

// The character a running stage challenge targets; 0 when none.
extern int32_t ChallengeTargetId;

class TFrmStageChallenge : public TKwGameWindow {
 public:
  TFrmStageChallenge();
  ~TFrmStageChallenge() override;

  void FormCreate();
  void FormDestroy();

  // The server's operations (quest messages 21 .. 30).
  void SetChallenge(uint8_t available, const std::string& caption);
  void StartChallengeTimer(int32_t seconds, int32_t targetId);
  void StopChallengeTimer();
  void StartBloodWarTimer(int32_t seconds);
  void StopBloodWarTimer();
  void StartHuntingTimer(int32_t seconds);
  void StopHuntingTimer();
  void StartEventTimer(int32_t seconds, const std::string& name, const std::string& hint);
  void StopEventTimer();

  // Layout, visibility, then the countdown caption for tick t.
  void UpdateTimerText(int32_t tick);
  // The caption of the first running countdown at tick t; empty when none.
  std::string CountdownText(int32_t tick) const;
  void Layout();
  void UpdateVisibility();
  bool AnyCountdownRunning() const;

  // Sends the challenge request unless a challenge runs.
  void BtnChallengeClick(platform::Control* sender);

  TKwILabel* LblChallengeText = nullptr;
  TKwButton* BtnChallenge = nullptr;
  TKwILabel* LblTimer = nullptr;

  uint8_t ChallengeAvailable = 0;
  uint8_t ChallengeRunning = 0;
  int32_t ChallengeEnd = 0;
  std::string ChallengeCaption;
  uint8_t BloodWarRunning = 0;
  int32_t BloodWarEnd = 0;
  uint8_t HuntingRunning = 0;
  int32_t HuntingEnd = 0;
  uint8_t EventRunning = 0;
  int32_t EventEnd = 0;
  std::string EventName;
  std::string EventHint;

 private:
  void ClearTimerCaptionWhenIdle();
  void SetTimerCaption(const std::string& text);
  void LoadButtonImages();
};
extern TFrmStageChallenge* FrmStageChallenge;

void CreateFrmStageChallenge();
