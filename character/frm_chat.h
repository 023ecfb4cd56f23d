// The channel chooser: a 52 x 114 column of six picture buttons that opens
// from the chat line's channel label and puts a channel's prefix into the
// line (the bottom bar does the work; the chooser only hides itself).
#pragma once
#include <array>
#include <string>

#include "engine/kw_game_window.h"

class TKwButton;

class TFrmChat : public TKwGameWindow {
 public:
  enum Button { Present, Whisper, Party, Guild, Map, World, kButtons };
  static constexpr int kWidth = 52, kHeight = 114, kButtonHeight = 19;

  TFrmChat();
  ~TFrmChat() override;
  void FormCreate();
  void FormDestroy();
  // The archive name of a button's picture, UTF-8 (the code page cannot
  // hold it): state 0 up, 1 down, 2 hover, 3 disabled.
  static std::string PictureName(int button, int state);

  TKwButton* Button_present_choose = nullptr;
  TKwButton* Button_scrip__choose = nullptr;
  TKwButton* Button_procession_choose = nullptr;
  TKwButton* Button_guild_choose = nullptr;
  TKwButton* Button_Map_choose = nullptr;  // always disabled
  TKwButton* Button_world_choose = nullptr;
  TKwButton* ButtonAt(int button) const;
};
extern TFrmChat* FrmChat;

void CreateFrmChat();
