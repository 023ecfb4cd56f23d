// The character stats window: the player's name, guild, age, pools, attack,
// defence and special values, the derived totals, the job title and the
// honorary title, with the list of titles the server offers. It only reads
// the character state; it sends the two title requests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kw_game_window.h"
#include "engine/kw_image.h"
#include "platform/event_loop.h"

class TKwButton;
class TKwLabel;
class TKwListBox;

// The step of the shout level: the four maxima and the age less 33000.
int32_t ShoutLevelStep(int32_t magicMax, int32_t inMax, int32_t outMax, int32_t lifeMax, int32_t age);

class TfrmCharAttrib : public TKwGameWindow {
 public:
  explicit TfrmCharAttrib(platform::EventLoop& loop = platform::EventLoop::Main());
  ~TfrmCharAttrib() override;

  void FormCreate();
  void FormDestroy();

  // Fills the labels from the character state; nothing while the own
  // character is not in the world.
  void RefreshLabels();
  // CM_DESIGNATION: 11 chooses a title, 12 deletes it.
  void SendSelectDesignation(const std::string& title);
  void SendDeleteDesignation(const std::string& title);
  // SM_Designation: sub 10 replaces the titles, sub 11 the current one.
  void SetDesignationList(const std::vector<std::string>& titles);
  void SetDesignation(const std::string& title);

  void KwButton14Click();
  void KwButton_DesignationClick();
  void KwButton_showJObClick();
  // A release on the title list: left chooses, right asks to delete.
  void ListDesignationMouseUp(platform::MouseButton button);
  void Timer1Timer();

  static constexpr int kWidth = 248, kHeight = 318;

  // The value labels, by their names.
  TKwLabel *lbname = nullptr, *lblAge = nullptr, *Lbguildname = nullptr, *lblAttackSpeed = nullptr,
           *lblRecovery = nullptr, *lblAccuracy = nullptr, *lblAvoid = nullptr, *LbAdaptive = nullptr,
           *LbRevival = nullptr, *lblLover = nullptr, *lblDamageBody = nullptr, *lblDamageHead = nullptr,
           *lblDamageArm = nullptr, *lblDamageLeg = nullptr, *lblArmorBody = nullptr, *lblArmorHead = nullptr,
           *lblArmorArm = nullptr, *lblArmorLeg = nullptr, *lblInPower = nullptr, *lblOutPower = nullptr,
           *lblMagic = nullptr, *lblLife = nullptr, *lblDefaultValue = nullptr, *lblAttribTotal = nullptr,
           *lblShoutLevel = nullptr, *lbPrestige = nullptr, *lbEnergy = nullptr, *lbVirtue = nullptr,
           *lbamorenergy = nullptr;
  TKwLabel* KwLabelDesignation = nullptr;
  TKwLabel* KwLabel_Designation_back = nullptr;
  TKwListBox* listDesignation = nullptr;
  TKwButton *KwButton14 = nullptr, *KwButton_Designation = nullptr, *KwButton_showJOb = nullptr;
  platform::TimerId Timer1 = 0;
  static constexpr uint32_t kTimer1Interval = 1000;

 protected:
  void VisibleChanged() override;
  void MouseDown(platform::MouseButton b, platform::ShiftState s, int x, int y) override;

 private:
  void Layout();
  void LoadLook();
  void HookLabelHints();
  platform::EventLoop& loop_;
  TKwImage listBack_;
};

extern TfrmCharAttrib* frmCharAttrib;

void CreateFrmCharAttrib();
void DestroyFrmCharAttrib();
