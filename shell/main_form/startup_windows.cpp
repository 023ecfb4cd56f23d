// The windows the program creates at start-up, in the order they are
// created. The order matters where one window uses what another makes: the
// main form comes first because it makes the world objects, the sound manager
// and the settings file every later window uses, and the attribute window
// stands ahead of the bottom bar because it makes the character-state stores
// the bar and the windows after it read. Every window lives until the
// program ends. A window joins by giving its factory here when it is built;
// until then its row holds nullptr and is skipped. Windows made on demand
// (the confirmation dialog, pop-up lists, the guild windows) are not here.
#include "shell/main_form/startup.h"

#include "character/character_entries.h"
#include "character/energy_graphics.h"
#include "character/frm_attrib.h"
#include "character/frm_bottom.h"
#include "character/frm_char_attrib.h"
#include "character/frm_wear_item_user.h"
#include "character/frm_chat.h"
#include "character/frm_depository.h"
#include "character/frm_update_item_level.h"
#include "character/frm_wear_item.h"
#include "market/frm_monster_book.h"
#include "net/frm_log_on.h"
#include "net/frm_new_user.h"
#include "net/frm_sel_char.h"
#include "pastimes/frm_stage_challenge.h"
#include "shell/dialogs/help_window.h"
#include "shell/dialogs/message_boxes.h"
#include "platform/presenter.h"
#include "shell/main_form/bottom_bar_entries.h"
#include "shell/main_form/frm_m.h"
#include "shell/chat_block_list.h"
#include "shell/main_form/frm_game_tools_new.h"
#include "shell/main_form/frm_m_dialogs.h"
#include "shell/sound/sound_manager.h"
#include "shell/main_form/map_resource_step.h"
#include "shell/main_form/map_window_entries.h"
#include "shell/main_form/sel_char_entries.h"
#include "social/frm_email.h"
#include "world/frm_little_map.h"
#include "world/frm_mini_map.h"

namespace {

constexpr StartupWindow kStartupWindows[] = {
    {"TFrmM", "FrmM", &CreateFrmM},
    {"TFrmNewUser", "FrmNewUser", &CreateFrmNewUser},
    {"TFrmSelChar", "FrmSelChar", &CreateFrmSelChar},
    {"TFrmAttrib", "FrmAttrib", &CreateFrmAttrib},
    {"TFrmBottom", "FrmBottom", &CreateFrmBottom},
    {"TFrmStageChallenge", "FrmStageChallenge", &CreateFrmStageChallenge},
    {"TFrmExchange", "FrmExchange", nullptr},
    {"TFrmSearch", "FrmSearch", &CreateFrmSearch},
    {"TFrmQuantity", "FrmQuantity", &CreateFrmQuantityRow},
    {"TFrmSound", "FrmSound", nullptr},
    {"TFrmDepository", "FrmDepository", &CreateFrmDepository},
    {"TFrmMiniMap", "FrmMiniMap", &CreateFrmMiniMap},
    {"TFrmcMessageBox", "FrmcMessageBox", &CreateFrmcMessageBox},
    {"TFrmbatList", "FrmbatList", nullptr},
    {"TFrmMuMagicOffer", "FrmMuMagicOffer", nullptr},
    {"TfrmWearItemUser", "frmWearItemUser", &CreateFrmWearItemUser},
    {"TfrmQuest", "frmQuest", nullptr},
    {"TFrmMonsterBook", "FrmMonsterBook", nullptr},
    {"TFrmItemBook", "FrmItemBook", nullptr},
    {"TfrmProcession", "frmProcession", nullptr},
    {"TfrmBillboardcharts", "frmBillboardcharts", nullptr},
    {"TFrmUPdateItemLevel", "FrmUPdateItemLevel", &CreateFrmUPdateItemLevel},
    {"TfrmEmporia", "frmEmporia", nullptr},
    {"TFrmNewMagic", "FrmNewMagic", nullptr},
    {"TFrmLittleMap", "FrmLittleMap", &CreateFrmLittleMap},
    {"TFrmGameToolsNew", "FrmGameToolsNew", &CreateFrmGameToolsNew},
    {"TFrmHailFellow", "FrmHailFellow", nullptr},
    {"TfrmEmailRead", "frmEmailRead", nullptr},
    {"TfrmNPCTrade", "frmNPCTrade", nullptr},
    {"TfrmCharAttrib", "frmCharAttrib", &CreateFrmCharAttrib},
    {"TfrmItemHelp", "frmItemHelp", nullptr},
    {"TfrmHistory", "frmHistory", &CreateFrmHistory},
    {"TFrmPassEtc", "FrmPassEtc", &CreateFrmPassEtc},
    {"TfrmGuild", "frmGuild", nullptr},
    {"TFrmWearItem", "FrmWearItem", &CreateFrmWearItem},
    {"TFrmNEWEmail", "FrmNEWEmail", nullptr},
    {"TFrmEmail", "FrmEmail", &CreateFrmEmail},
    {"TfrmAuction", "frmAuction", nullptr},
    {"TfrmAuctionBuy", "frmAuctionBuy", nullptr},
    {"TfrmItemTreeView", "frmItemTreeView", nullptr},
    {"TfrmPopMsg", "frmPopMsg", &CreateFrmPopMsgRow},
    {"TfrmHelp", "frmHelp", &CreateFrmHelp},
    {"TFrmChat", "FrmChat", &CreateFrmChat},
    {"TfrmMsgBoxTemp", "frmMsgBoxTemp", &CreateFrmMsgBoxTemp},
    {"TFrmBooth", "FrmBooth", nullptr},
    {"TFrmConsole", "FrmConsole", &CreateFrmConsole},
    {"TFrmLogOn", "FrmLogOn", &CreateFrmLogOn},
    {"TfrmSkill", "frmSkill", nullptr},
    {"TFrmMiniGame", "FrmMiniGame", nullptr},
};

}  // namespace

std::span<const StartupWindow> StartupWindows() { return kStartupWindows; }

void FillStartupEntries() {
  // The login window's button clicks.
  if (FrmLogOn)
    FrmLogOn->Login.playEffect = [](const std::string& name, int pan) {
      if (FrmM && FrmM->SoundManager) FrmM->SoundManager->PlayEffect(name, pan);
    };
  // Fatal boxes once the game window exists are drawn in it.
  if (FrmLogOn) FrmLogOn->hooks.showModalBox = &ShowFatalBox;
  // The account window works on the login window's connection and plays
  // its clicks through the same sound entry.
  if (FrmNewUser && FrmLogOn) FrmNewUser->AttachLogOn(FrmLogOn);
  // The selection window: the login's connection and the libraries above it.
  if (FrmSelChar) FillSelCharEntries(*FrmSelChar);
  // Every message the login stage passes on reaches the main form first.
  if (FrmLogOn && FrmM)
    FrmLogOn->Entries.mainMessageProcess = [](TNetMessage& msg) {
      if (FrmM) FrmM->MessageProcess(msg);
    };
  // A message the chain failed on is shown in the game window's error box.
  if (FrmLogOn && FrmM)
    FrmLogOn->Entries.reportHandlerError = [](const std::string& line) {
      if (FrmM) FrmM->ShowClientError(line);
    };
  // The energy indicator, made with the bar: its hot spot over the play
  // area and its frames from the attribute window's energy library.
  if (energyGraphicsclass) {
    if (FrmM) energyGraphicsclass->AttachMainForm(FrmM);
    energyGraphicsclass->GetEnergyImage = [](int32_t i) -> TKwImage* {
      return FrmAttrib ? FrmAttrib->GetEnergyImage(i) : nullptr;
    };
    energyGraphicsclass->BringToFront();
  }
  // The character-state messages end the chain at the attribute window.
  if (FrmLogOn && FrmAttrib)
    FrmLogOn->Entries.attribMessageProcess = [](TNetMessage& msg) {
      if (FrmAttrib) FrmAttrib->MessageProcess(msg);
    };
  // The message hook's wheel goes to the bar's command help first; the
  // bar's timer returns the keys to the chat line only while the game is
  // the active window.
  if (FrmM && FrmBottom)
    FrmM->BottomBarCalls.HandleCommandHelpWheel = [](int16_t delta) {
      return FrmBottom && FrmBottom->HandleCommandHelpWheel(delta);
    };
  CharacterEntries.MainWindowActive = [] { return AppActive != 0; };
  // A slot drag in a scaled display mode is finished by the main form.
  CharacterEntries.StartSurfaceDrag = [] {
    if (FrmM) FrmM->Registry.SurfaceDragActive = 1;
  };
  // The inventory window's pouch and workshop calls.
  CharacterEntries.PouchVisible = [] { return FrmDepository && FrmDepository->Visible(); };
  CharacterEntries.PouchHide = [] {
    if (FrmDepository) FrmDepository->Hide();
  };
  CharacterEntries.PouchGetItem = [](int32_t slot, TItemRecord& out) {
    if (!FrmDepository) return false;
    FrmDepository->GetItem(slot, out);
    return out.Name.Length != 0;
  };
  CharacterEntries.PouchShowTakeOutCount = [](int32_t pouchSlot, int32_t bagSlot, const std::string& name,
                                              int32_t max, int32_t first) {
    if (FrmDepository) FrmDepository->ShowTakeOutCount(pouchSlot, bagSlot, name, max, first);
  };
  CharacterEntries.RefineUseAsGem = [](int32_t slot) { return FrmUPdateItemLevel && FrmUPdateItemLevel->UseAsGem(slot); };
  CharacterEntries.RefineCancelProcess = [] {
    if (FrmUPdateItemLevel) FrmUPdateItemLevel->CancelProcess();
  };
  // The equipment window's display-mode menu.
  CharacterEntries.SetDisplayMode = [](int32_t mode) {
    if (FrmM) FrmM->SetDisplayMode(mode);
  };
  CharacterEntries.MinimizeApplication = [] {
    if (FrmM && FrmM->DXDraw) FrmM->DXDraw->Minimize();
  };
  // The selection's hide prepares the monster book's base table, when that
  // window was made.
  if (FrmLogOn && FrmMonsterBook)
    FrmLogOn->Entries.monsterBookPrepareBase = [] {
      if (FrmMonsterBook) FrmMonsterBook->PrepareBase();
    };
  // The whole-map window's walk and the radar's place on the bar.
  FillMapWindowEntries();
  // The bottom bar's messages, keys, buttons and capture.
  FillBottomBarEntries();
  // The chat view drops the lines of blocked senders.
  if (FrmBottom)
    FrmBottom->IsChatFromBlockedUser = [](const std::string& line) { return IsChatFromBlockedUser(line); };
  // The last map's libraries are warmed before the message loop starts.
  StartupWarmUpHook = StartupPrewarmLastMap;
}
