/*
 * Builds the channel buttons and hands each click on to the bottom bar. FormCreate stacks the
 * buttons, takes their pictures from the BmpPgk archive under names made by PictureName, and binds
 * each click to FrmBottom with the button's index. The Button enum ties it together: the word
 * table, ButtonAt and the index sent to ChooseChannel all follow its order.
 */
#include "character/frm_chat.h"

#include "character/frm_bottom.h"
#include "engine/file_pgk.h"
#include "engine/kw_button.h"
#include "engine/kw_form.h"
#include "platform/form_layout.h"

TFrmChat* FrmChat = nullptr;

namespace {

// Indexed by the Button enum, so the words must keep its order: Present, Whisper, Party, Guild,
// Map, World.
constexpr const char* kChannelWords[TFrmChat::kButtons] = {"当前", "纸条", "队伍", "门派", "地图", "世界"};
constexpr const char* kStateWords[4] = {"弹起", "按下", "鼠标", "禁止"};

}  // namespace

TFrmChat::TFrmChat() = default;

TFrmChat::~TFrmChat() {
  FormDestroy();
  DestroyComponents();
}

// Button 2 with state 1 gives "操作界面_队伍频道_按下.bmp". An index out of range gives an empty name.
std::string TFrmChat::PictureName(int button, int state) {
  if (button < 0 || button >= kButtons || state < 0 || state > 3) return {};
  return std::string("操作界面_") + kChannelWords[button] + "频道_" + kStateWords[state] + ".bmp";
}

TKwButton* TFrmChat::ButtonAt(int button) const {
  switch (button) {
    case Present: return Button_present_choose;
    case Whisper: return Button_scrip__choose;
    case Party: return Button_procession_choose;
    case Guild: return Button_guild_choose;
    case Map: return Button_Map_choose;
    case World: return Button_world_choose;
    default: return nullptr;
  }
}

void TFrmChat::FormCreate() {
  if (!BeginCreate()) return;
  platform::Layout lay(*this, "FrmChat", 148, 453, kWidth, kHeight);
  KwForm = lay.Add<TKwForm>("KwForm");
  // The tops advance by the button height, so six buttons of 19 pixels fill the 114 of kHeight
  // exactly.
  Button_present_choose = lay.Add<TKwButton>("Button_present_choose", 0, 0, kWidth, kButtonHeight);
  Button_scrip__choose = lay.Add<TKwButton>("Button_scrip__choose", 0, 19, kWidth, kButtonHeight);
  Button_procession_choose = lay.Add<TKwButton>("Button_procession_choose", 0, 38, kWidth, kButtonHeight);
  Button_guild_choose = lay.Add<TKwButton>("Button_guild_choose", 0, 57, kWidth, kButtonHeight);
  Button_Map_choose = lay.Add<TKwButton>("Button_Map_choose", 0, 76, kWidth, kButtonHeight);
  Button_world_choose = lay.Add<TKwButton>("Button_world_choose", 0, 95, kWidth, kButtonHeight);
  lay.Done();
  for (int b = 0; b < kButtons; ++b) {
    TKwButton* button = ButtonAt(b);
    button->SetKDXForm(KwForm);
    // Without the archive the buttons still work, only without these pictures. A state whose
    // picture fails to load is passed as null.
    if (BmpPgk) {
      TKwImage pic;
      auto load = [&](int state) { return BmpPgk->LoadImageUtf8(PictureName(b, state), pic) ? &pic : nullptr; };
      button->AssignUpImage(load(0));
      button->AssignDownImage(load(1));
      button->AssignMouseImage(load(2));
      button->AssignNotEnabledImage(load(3));
    }
    // The index is captured by value, since the loop variable is gone when the click comes.
    button->OnClick = [b](platform::Control*) {
      if (FrmBottom) FrmBottom->ChooseChannel(b);
    };
  }
  // The map channel is never offered.
  Button_Map_choose->SetEnabled(false);
  KwForm->Color = 0;
  SetBounds(148, 453, kWidth, kHeight);
  Register();
  Hide();
}

void TFrmChat::FormDestroy() {
  if (!BeginDestroy()) return;
  Unregister();
}

void CreateFrmChat() {
  if (FrmChat) return;
  FrmChat = new TFrmChat();
  FrmChat->FormCreate();
}
