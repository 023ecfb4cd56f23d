// The bottom bar's gauges, buttons and server messages.
#include <algorithm>
#include <cstdio>

#include "character/character_entries.h"
#include "character/frm_bottom.h"
#include "character/frm_char_attrib.h"
#include "engine/client_state.h"
#include "engine/file_pgk.h"
#include "engine/hundredths.h"
#include "engine/kw_button.h"
#include "engine/kw_color.h"
#include "engine/kw_form.h"
#include "engine/kw_form_host.h"
#include "engine/kw_gauge.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "net/frm_log_on.h"
#include "net/message_catalogue.h"
#include "net/net_message.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "shell/automation_settings.h"
#include "shell/chat_block_list.h"
#include "shell/game_hint.h"
#include "shell/person_bat.h"
#include "world/frm_mini_map.h"
#include "world/map.h"

// Builds the bar's gauges and buttons from tables, words their hover hints, and turns server
// messages into gauge values, chat lines and captions. CreateBarControls fills the control fields
// that the setters, ControlHint and MessageProcess use later. Button clicks and several messages
// pass through BottomBarEntries, a shared table of callbacks read at the moment of the call, so
// entries may be filled in after the buttons exist. Incoming messages go through MessageProcess,
// which picks a case by the first byte and reads the fields in wire order. Head, Arm, Leg, Life,
// SupportPoints and TicketPoints keep the last received or set values for hints and later
// decisions.
TBottomBarEntries BottomBarEntries;

namespace {

using platform::CpText;

constexpr size_t kMaxWordString = 4095;
// Fixed full scale of the head, arm and leg gauges. BodyProgress scales to it and the gauge table
// uses it as their maximum, so the two stay in step.
constexpr int32_t kBodyGaugeMax = 10000;
// KwButton4Click compares against this, but its refusal text spells out "/100" on its own, so a
// change here needs the same change there.
constexpr int32_t kToolsLeastPoints = 100;

// A word string as the bar reads it: at most 4095 bytes, cut at the first
// NUL.
std::string ReadWordString(const TNetMessage& msg, int32_t& pos) {
  // The read moves pos past the string as it stands in the message. The cuts below shorten only
  // the local copy, so fields read afterwards are not affected.
  std::string s = MsgGetWordString(msg, pos);
  if (s.size() > kMaxWordString) s.resize(kMaxWordString);
  const size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
  return s;
}

std::string Crlf() { return "\r\n"; }

// Sets the maximum before the progress, so that a new value meets its new range and not the one
// left from the previous message. A null gauge is skipped.
void SetPool(TKwGauge* g, int32_t current, int32_t maximum) {
  if (!g) return;
  g->SetMaxValue(maximum);
  g->SetProgress(current);
}

// Scales a body part's life to the fixed gauge range: 2500 of 8000 gives 2500 * 10000 / 8000 =
// 3125. The product is formed in 64 bits because value * 10000 passes the 32-bit limit once value
// exceeds 214748. A maximum of zero or less gives an empty gauge instead of a division by zero.
int32_t BodyProgress(int32_t value, int32_t maximum) {
  if (maximum <= 0) return 0;
  return static_cast<int32_t>(int64_t(value) * kBodyGaugeMax / maximum);
}

// The colours of a numbered message's kind (foreground, background).
std::pair<uint16_t, uint16_t> NumberedColours(int32_t kind) {
  // A kind without a case of its own falls to the default pair, so a number from the server always
  // yields usable colours.
  switch (kind) {
    case 1: return {KwRGB(22, 22, 22), KwRGB(0, 0, 24)};
    case 2: return {KwRGB(22, 22, 0), 0};
    case 3: return {KwRGB(31, 31, 31), KwRGB(16, 16, 16)};
    case 10: return {KwRGB(18, 16, 14), KwRGB(2, 4, 5)};
    case 11: return {KwRGB(26, 23, 21), KwRGB(2, 4, 5)};
    case 12: return {KwRGB(31, 29, 27), KwRGB(2, 4, 5)};
    case 13: return {KwRGB(22, 18, 8), KwRGB(1, 4, 11)};
    case 14: return {KwRGB(23, 13, 4), KwRGB(1, 4, 11)};
    case 15: return {KwRGB(31, 29, 21), KwRGB(1, 4, 11)};
    case 20: return {ColorToKwColor(255), 0};
    default: return {KwRGB(22, 22, 22), 0};
  }
}

// The server sends the position in this table, 0 to 25, so entries must not be reordered or
// removed. ShowNumberedMessage repeats the upper limit 25 in its range check, which has to grow
// along with the table.
constexpr const char* kNumberedTexts[26] = {
    "문파비석공격",
    "공격할 수 없습니다.",
    "문파에서 탈퇴 했습니다。",
    "수감된 유저입니다。",
    "사용가능 @수감정보 시간을 조회하세요。",
    "접속해제",
    "가공가능",
    "나중에 다시 하세요。",
    "운영자 캐릭입니다。조회할 수 없습니다",
    "사용중인 무공은 삭제 할 수 없습니다。",
    "하루에 한번만 삭제 할 수 있습니다",
    "실패 했습니다。",
    "니미 시발 뭐라 지껄이는거야.",
    "쪽지를 보낼 수 없습니다",
    "20살부터 쪽지를 보낼 수 있습니다",
    "%s당신은 쪽지 거부 당했습니다。",
    "%s모든사람에 대해 쪽지가 거부됨，쪽지를 수신할 수 없습니다",
    "%s님은 접속중이지 않습니다。",
    "%s쪽지를 보냈습니다。",
    "%s쪽지 거부 중입니다。",
    "쪽지 수신 설정",
    "쪽지 수신 설정했습니다%s님에 대해。",
    "상대방은 접속중이 아닙니다。",
    "쪽지 거부 설정。",
    "%s 문파에 가입 중이십니다。",
    "성공%s 쪽지보내기。",
};

// Blanks at both ends go.
std::string Trimmed(const std::string& s) {
  // Only the space character counts as a blank; tabs stay. "  ab " gives b = 2 and a last position
  // of 3, so two characters are kept. A string of blanks alone must leave early, because substr
  // would throw on a start of npos.
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// ---- Pictures -------------------------------------------------------------
// A button picture: an archive word (UTF-8, states appended), a whole
// archive name (UTF-8) or a loose file (game path, code-page bytes).
struct Pic {
  // A picture left as None makes LoadPic return false, and the button then gets no new picture for
  // that state.
  enum Kind { None, Word, Archive, File } kind = None;
  std::string name;
};
Pic W(const char* utf8) { return {Pic::Word, utf8}; }
Pic A(const char* utf8) { return {Pic::Archive, utf8}; }
Pic F(const char* utf8) { return {Pic::File, CpText(utf8)}; }

// Name endings of archive words, indexed by state. The order must match the up, down, hover,
// disabled order in which SetButtonPictures numbers the states.
constexpr const char* kStates[4] = {"弹起", "按下", "鼠标", "禁止"};

// Only the Word kind uses the state: W("商城") with state 2 asks the archive for "操作界面_商城_鼠标.bmp".
// The other kinds name one exact picture. A missing archive or file gives false and leaves the
// decision to the caller.
bool LoadPic(const Pic& p, int state, TKwImage& img) {
  switch (p.kind) {
    case Pic::Word:
      return BmpPgk &&
             BmpPgk->LoadImageUtf8(std::string("操作界面_") + p.name + "_" + kStates[state] + ".bmp", img);
    case Pic::Archive: return BmpPgk && BmpPgk->LoadImageUtf8(p.name, img);
    case Pic::File: return platform::PathExists(p.name) && img.LoadFromFile(p.name);
    default: return false;
  }
}

// The four states up, down, hover, disabled.
void SetButtonPictures(TKwButton* b, const Pic& up, const Pic& down, const Pic& hover, const Pic& disabled) {
  const Pic* pics[4] = {&up, &down, &hover, &disabled};
  for (int i = 0; i < 4; ++i) {
    TKwImage img;
    // A picture that fails to load is passed over, and the remaining states are still tried. One
    // missing file therefore costs one state, not the whole button.
    if (!LoadPic(*pics[i], i, img)) continue;
    switch (i) {
      case 0: b->AssignUpImage(&img); break;
      case 1: b->AssignDownImage(&img); break;
      case 2: b->AssignMouseImage(&img); break;
      default: b->AssignNotEnabledImage(&img); break;
    }
  }
}
void SetWordPictures(TKwButton* b, const char* word) {
  SetButtonPictures(b, W(word), W(word), W(word), W(word));
}

// The bar's own pictures of the inventory-toggle and page-5 buttons: a
// framed square with a mark, lit when hovered.
void DrawOwnButton(TKwImage& img, bool hover, bool toggleMark) {
  // The whole square is filled with the rim colour first and the darker inside is painted over it,
  // which leaves the frame. The mark comes last so that it lies on top: three stacked bars for
  // toggleMark, otherwise a cross.
  img.Setsize(22, 22);
  const uint16_t rim = hover ? KwRGB(28, 24, 12) : KwRGB(16, 13, 7);
  img.Clear(rim);
  img.FillRect({2, 2, 20, 20}, hover ? KwRGB(8, 6, 3) : KwRGB(4, 3, 2));
  const uint16_t mark = hover ? KwRGB(31, 29, 18) : KwRGB(22, 19, 10);
  if (toggleMark) {
    img.FillRect({5, 6, 17, 8}, mark);
    img.FillRect({5, 10, 17, 12}, mark);
    img.FillRect({5, 14, 17, 16}, mark);
  } else {
    img.FillRect({10, 4, 12, 18}, mark);
    img.FillRect({4, 10, 18, 12}, mark);
  }
}

// One drawing serves as the up, down and disabled picture, so only hovering changes the look of
// these buttons.
void GiveOwnPictures(TKwButton* b, bool toggleMark) {
  TKwImage up, hover;
  DrawOwnButton(up, false, toggleMark);
  DrawOwnButton(hover, true, toggleMark);
  b->AssignUpImage(&up);
  b->AssignDownImage(&up);
  b->AssignMouseImage(&hover);
  b->AssignNotEnabledImage(&up);
}

void BringToTop(platform::Form* form, TKwForm* kwForm) { HostBringKwFormToFront(form, kwForm); }

}  // namespace

// ---- Creation -------------------------------------------------------------

void TFrmBottom::CreateBarControls() {
  struct GaugeRow {
    TKwGauge** field;
    const char* name;
    int x, y, w, h;
    int32_t max;
    uint32_t colour;  // system colour, red in the low byte
  };
  // The maxima of the first six rows are starting values that SetPool replaces when SM_ATTRIBBASE
  // arrives. The body gauges keep their fixed scale, since BodyProgress has already worked out the
  // share. The two skill gauges take the two parts that SetSkillLevel splits off, hence 100 and 9.
  const GaugeRow gauges[] = {
      {&PGEnergy, "PGEnergy", 729, 20, 59, 5, 10000, 0x00D7FF},
      {&PGSheild, "PGSheild", 729, 15, 59, 3, 10000, 0xE0C040},
      {&PGInPower, "PGInPower", 727, 34, 59, 5, 10000, 0xF08020},
      {&PgOutPower, "PgOutPower", 727, 48, 59, 5, 10000, 0x2080F0},
      {&PgMagic, "PgMagic", 730, 61, 60, 6, 10000, 0x40C040},
      {&PgLife, "PgLife", 733, 75, 60, 6, 10000, 0x2020E0},
      {&PgHead, "PgHead", 645, 4, 42, 7, kBodyGaugeMax, 0x3030D0},
      {&PGArm, "PGArm", 697, 4, 43, 7, kBodyGaugeMax, 0x3030D0},
      {&PGLeg, "PGLeg", 750, 4, 43, 7, kBodyGaugeMax, 0x3030D0},
      {&PGSkillLevel1, "PGSkillLevel1", 37, 11, 49, 3, 100, 0x40E0E0},
      {&PGSkillLevel2, "PGSkillLevel2", 36, 16, 49, 3, 9, 0x40A0E0},
  };
  // Each gauge is fully set up before its pointer goes into the form's field. ControlHint finds
  // the hovered control by comparing it with these fields.
  for (const GaugeRow& r : gauges) {
    auto* g = new TKwGauge(this);
    g->Name = r.name;
    g->SetParent(this);
    g->SetBounds(r.x, r.y, r.w, r.h);
    g->SetKDXForm(KwForm);
    g->SetMinValue(0);
    g->SetMaxValue(r.max);
    g->SetProgress(1);
    g->SetForeColor(r.colour);
    g->SetBackColor(0x101010);
    g->OnMouseMove = [this](platform::Control* c, platform::ShiftState, int, int) {
      // The hint is built anew at each mouse move, so it shows the values of that moment.
      if (GameHint) GameHint->SetHint(c, ControlHint(c));
    };
    g->Loaded();
    *r.field = g;
  }

  struct ButtonRow {
    TKwButton** field;
    const char* name;
    int x, y, w, h;
    void (TFrmBottom::*click)();
  };
  // Each row ties a field, a place on the bar and a click method together. A new button needs a
  // row here and, for a hover text, a row in ControlHint as well.
  const ButtonRow buttons[] = {
      {&bitEmporia, "bitEmporia", 167, 1, 25, 26, &TFrmBottom::bitEmporiaClick},
      {&BtnAuction, "BtnAuction", 167 - 25, 1 - 2, 25, 26, &TFrmBottom::BtnAuctionClick},
      {&btnBillboardcharts, "btnBillboardcharts", 195, 1, 25, 26, &TFrmBottom::btnBillboardchartsClick},
      {&btnQuest, "btnQuest", 223, 1, 25, 26, &TFrmBottom::btnQuestClick},
      {&btnGuild, "btnGuild", 539, 1, 25, 26, &TFrmBottom::btnGuildClick},
      {&btnProcession, "btnProcession", 567, 1, 25, 26, &TFrmBottom::btnProcessionClick},
      {&KwButton4, "KwButton4", 595, 0, 23, 25, &TFrmBottom::KwButton4Click},
      {&BtnCommand, "BtnCommand", 619, 0, 23, 25, &TFrmBottom::BtnCommandClick},
      {&BtnMiniGame, "BtnMiniGame", 93, 0, 44, 29, &TFrmBottom::BtnMiniGameClick},
      {&BtnMonsterBook, "BtnMonsterBook", 93, 91, 25, 22, &TFrmBottom::BtnMonsterBookClick},
      {&BtnItemBook, "BtnItemBook", 93 + 27, 91, 25, 22, &TFrmBottom::BtnItemBookClick},
      {&btnCharAttrib, "btnCharAttrib", 642, 57, 22, 22, &TFrmBottom::btnCharAttribClick},
      {&ButtonWear, "ButtonWear", 659, 92, 22, 22, &TFrmBottom::ButtonWearClick},
      {&BtnMagic, "BtnMagic", 682, 92, 22, 22, &TFrmBottom::BtnMagicClick},
      {&KwButton3, "KwButton3", 706, 92, 22, 22, &TFrmBottom::KwButton3Click},
      {&KwButton5, "KwButton5", 730, 92, 22, 22, &TFrmBottom::KwButton5Click},
      {&KwButton1, "KwButton1", 752, 91, 22, 22, &TFrmBottom::KwButton1Click},
      {&BtnExit, "BtnExit", 774, 91, 22, 22, &TFrmBottom::BtnExitClick},
      {&KwButton2, "KwButton2", 613, 88, 22, 22, &TFrmBottom::KwButton2Click},
      {&BtnSelMagic, "BtnSelMagic", 121, 67, 22, 22, &TFrmBottom::BtnSelMagicClick},
      {&sbthailfellow, "sbthailfellow", 728, 94, 24, 21, &TFrmBottom::sbthailfellowClick},
  };
  for (const ButtonRow& r : buttons) {
    auto* b = new TKwButton(this);
    b->Name = r.name;
    b->SetParent(this);
    b->SetBounds(r.x, r.y, r.w, r.h);
    b->SetKDXForm(KwForm);
    b->SetCaption("");
    // The method pointer is copied into the handler. The table is local to this method, so a
    // handler that kept a reference to its row would point at dead memory by the time of a click.
    b->OnClick = [this, click = r.click](platform::Control*) { (this->*click)(); };
    b->OnMouseMove = [this](platform::Control* c, platform::ShiftState, int, int) {
      if (GameHint) GameHint->SetHint(c, ControlHint(c));
    };
    b->Loaded();
    *r.field = b;
  }
  for (TKwButton* b : {BtnMonsterBook, BtnItemBook, BtnAuction, BtnCommand, BtnMiniGame}) {
    b->FontColor = 0xFFFFFF;
    b->FontSelColor = 0x00FFFF;
  }
  // Moving over the bar itself (no control) clears the hint.
  OnMouseMove = [](platform::Control*, platform::ShiftState, int, int) {
    if (GameHint) GameHint->Clear();
  };
  // These two are created and wired like the rest, then hidden. From here on the button fields are
  // used without null checks, so this part must stay after the loop that fills them.
  btnCharAttrib->SetVisible(false);
  BtnSelMagic->SetVisible(false);

  SetWordPictures(bitEmporia, "商城");
  SetButtonPictures(BtnAuction, F(".\\UI\\NEWUI\\auction_btn\\auction_bottom_up.bmp"),
                    F(".\\UI\\NEWUI\\auction_btn\\auction_bottom_down.bmp"),
                    F(".\\UI\\NEWUI\\auction_btn\\auction_bottom_hover.bmp"),
                    F(".\\UI\\NEWUI\\auction_btn\\auction_bottom_disabled.bmp"));
  SetWordPictures(btnBillboardcharts, "排行");
  SetWordPictures(btnQuest, "任务");
  SetWordPictures(btnGuild, "门派管理");
  SetWordPictures(btnProcession, "玩家互动");
  SetButtonPictures(KwButton4, F(".\\UI\\macro\\버튼기본.bmp"), F(".\\UI\\macro\\클릭.bmp"),
                    F(".\\UI\\macro\\버튼마우스.bmp"), F(".\\UI\\macro\\버튼기본.bmp"));
  SetButtonPictures(BtnCommand, F(".\\UI\\help\\help_up.bmp"), F(".\\UI\\help\\help_down.bmp"),
                    F(".\\UI\\help\\help_hover.bmp"), F(".\\UI\\help\\help_up.bmp"));
  SetButtonPictures(BtnMiniGame, F(".\\UI\\minigame_button\\minigame_up.bmp"),
                    F(".\\UI\\minigame_button\\minigame_down.bmp"), F(".\\UI\\minigame_button\\minigame_hover.bmp"),
                    F(".\\UI\\minigame_button\\minigame_up.bmp"));
  for (TKwButton* b : {BtnMonsterBook, BtnItemBook})
    SetButtonPictures(b, F(".\\UI\\macro\\도감_up.bmp"), F(".\\UI\\macro\\도감_down.bmp"),
                      F(".\\UI\\macro\\도감_hover.bmp"), F(".\\UI\\macro\\도감_up.bmp"));
  SetWordPictures(btnCharAttrib, "角色属性");
  // The resting picture is a loose file while the other three states come from the archive, so the
  // two sources can fail independently of each other.
  SetButtonPictures(ButtonWear, F(".\\UI\\magic\\아이템.bmp"), W("物品栏"), W("物品栏"), W("物品栏"));
  SetButtonPictures(BtnMagic, F(".\\UI\\magic\\기본.bmp"), W("武功"), W("武功"), W("武功"));
  SetButtonPictures(KwButton3, F(".\\UI\\magic\\초식.bmp"), F(".\\UI\\magic\\초식.bmp"),
                    F(".\\UI\\magic\\초식up.bmp"), A("操作界面_武功_禁止.bmp"));
  GiveOwnPictures(KwButton5, false);
  SetWordPictures(KwButton1, "玩家互动");
  SetWordPictures(BtnExit, "退出");
  GiveOwnPictures(KwButton2, true);
  SetWordPictures(BtnSelMagic, "游戏设置");
  for (TKwButton* b : {BtnMonsterBook, BtnItemBook, BtnAuction, BtnCommand, BtnMiniGame, KwButton4})
    b->BringToFront();
}

// Finds the hint by comparing control pointers, and gives an empty string for a control it does
// not know. Null is turned away first, since it would otherwise match a field that is still null.
std::string TFrmBottom::ControlHint(const platform::Control* c) const {
  // Pool gauges hold the real values, so their text can be read back from the gauge. The body
  // gauges hold only a share of 10000, which is why their hints use the stored pairs such as Head
  // and HeadMax through the other helper.
  auto pool = [](const char* word, const TKwGauge* g) {
    return CpText(word) + FormatHundredths(g->Progress) + " / " + FormatHundredths(g->MaxValue);
  };
  auto values = [](int32_t v, int32_t m) { return FormatHundredths(v) + " / " + FormatHundredths(m); };
  if (!c) return {};
  if (c == PGEnergy) return pool("원기 ", PGEnergy);
  if (c == PGSheild) return pool("호신강기 ", PGSheild);
  if (c == PGInPower) return pool("내공 ", PGInPower);
  if (c == PgOutPower) return pool("외공 ", PgOutPower);
  if (c == PgMagic) return pool("무공 ", PgMagic);
  if (c == PgLife) return pool("활력 ", PgLife);
  if (c == PgHead)
    return CpText("머리피 ") + values(Head, HeadMax) + Crlf() +
           CpText("머리피 10% 미만 : 공격무공 방어무공 초식무공 변경불가") + Crlf() +
           CpText("머리피  5% 미만 : 약초복용불가");
  if (c == PGArm)
    return CpText("팔피 ") + values(Arm, ArmMax) + Crlf() + CpText("팔피 30% 미만 : 공격력 50% 감소") + Crlf() +
           CpText("팔피 10% 미만 : 공격속도 두배 증가");
  if (c == PGLeg)
    return CpText("다리피 ") + values(Leg, LegMax) + Crlf() + CpText("다리피 50% 미만 : 자세보정 두배 증가") +
           Crlf() + CpText("다리피 5% 미만 : 보법무공사용불가");
  struct Row {
    TKwButton* b;
    const char* hint;
  };
  const Row rows[] = {
      {ButtonWear, " 배  낭\r\nALT+1"},      {BtnMagic, "무공\r\nALT+2"},
      {KwButton3, "장풍 초식\r\nALT+3"},     {KwButton5, "절세 신공\r\nALT+4"},
      {KwButton1, "기술\r\nALT+5"},          {KwButton2, "화면조정\r\nALT+`"},
      {btnQuest, " 임  무\r\nALT+U"},        {btnProcession, " 단  체\r\nALT+H"},
      {btnGuild, " 문  파\r\nALT+G"},        {sbthailfellow, " 친  구\r\nALT+J"},
      {btnBillboardcharts, " 미니맵 \r\nALT+M"}, {bitEmporia, "원보상점\r\nALT+T"},
      {BtnExit, " 종  료\r\nALT+X"},         {BtnSelMagic, " 설 정 \r\nALT+V"},
      {btnCharAttrib, " 속  성\r\nALT+I"},   {KwButton4, "자동공구\r\nHOME"},
      {BtnMonsterBook, "괴물 도감"},         {BtnItemBook, "장비 도감"},
      {BtnAuction, "거래소"},                {BtnCommand, "도움말"},
      {BtnMiniGame, "미니게임"},
  };
  for (const Row& r : rows)
    if (r.b && r.b == c) return CpText(r.hint);
  return {};
}

// ---- Gauges ---------------------------------------------------------------

void TFrmBottom::SetHeadLife(int32_t value, int32_t maximum) {
  // The raw pair is stored even when there is no gauge, because the hover hint prints these
  // numbers and not the scaled progress. SetArmLife and SetLegLife work the same way.
  Head = value;
  HeadMax = maximum;
  if (PgHead) PgHead->SetProgress(BodyProgress(value, maximum));
}

void TFrmBottom::SetArmLife(int32_t value, int32_t maximum) {
  Arm = value;
  ArmMax = maximum;
  if (PGArm) PGArm->SetProgress(BodyProgress(value, maximum));
}

void TFrmBottom::SetLegLife(int32_t value, int32_t maximum) {
  Leg = value;
  LegMax = maximum;
  if (PGLeg) PGLeg->SetProgress(BodyProgress(value, maximum));
}

// Splits one number over two gauges: the lower two digits, then the hundreds digit. 7345 gives 45
// on the first gauge and 3 on the second; the thousands are not shown.
void TFrmBottom::SetSkillLevel(int32_t value) {
  if (PGSkillLevel1) PGSkillLevel1->SetProgress(value % 100);
  if (PGSkillLevel2) PGSkillLevel2->SetProgress(value / 100 % 10);
}

// ---- Numbered texts -------------------------------------------------------

// The argument only ever fills the text's "%s": the server's text is never
// used as a format.
void TFrmBottom::ShowNumberedMessage(int32_t index, int32_t kind, const std::string& argument) {
  const auto [fg, bg] = NumberedColours(kind);
  // An index outside the table is shown as a bare number after an error label, so an unknown code
  // can still be read off the chat and the table is not read out of bounds.
  if (index < 0 || index > 25) {
    AddChat(CpText("错误消息:") + std::to_string(index), fg, bg);
    return;
  }
  std::string text = CpText(kNumberedTexts[index]);
  if (!argument.empty()) {
    const size_t at = text.find("%s");
    // Only the first "%s" is replaced, and the inserted text is not searched again. Index 17 with
    // "abc" gives "abc님은 접속중이지 않습니다。". A text without the mark is shown as it is and the argument
    // is dropped.
    if (at != std::string::npos) text.replace(at, 2, argument);
    AddChat(text, fg, bg);
    return;
  }
  // Without an argument, text 1 rolls along the bottom through PersonBat and stays out of the
  // chat. The background colour has no use there, and without PersonBat the text is dropped.
  if (index == 1) {
    if (PersonBat) PersonBat->AddBottomRollMsg(text, fg);
    return;
  }
  AddChat(text, fg, bg);
}

// ---- Messages -------------------------------------------------------------

void TFrmBottom::MessageProcess(const TNetMessage& msg) {
  // Byte 0 selects the case, so an empty message has to be turned away before it is read. The
  // fields follow from byte 1, and each read moves pos on, so the reads in every case must keep
  // the order of the wire.
  if (msg.Size < 1) return;
  int32_t pos = 1;
  switch (msg.Data[0]) {
    case SM_CHATMESSAGE: {
      const uint16_t fg = uint16_t(MsgGetWord(msg, pos));
      const uint16_t bg = uint16_t(MsgGetWord(msg, pos));
      const std::string text = ReadWordString(msg, pos);
      // Looks for a speaker's name in front of the first colon. "[abc]: hi" is cut to "[abc]",
      // then to "abc", and the line is dropped if that name is blocked. Text without an opening
      // bracket or without a colon is shown with no block check.
      if (!text.empty() && (text[0] == '[' || text[0] == '<')) {
        const size_t colon = text.find(':', 1);
        if (colon != std::string::npos) {
          std::string name = Trimmed(text.substr(0, colon));
          if (name.size() >= 2 && (name[0] == '[' || name[0] == '<')) name.erase(0, 1);
          if (!name.empty() && (name.back() == ']' || name.back() == '>')) name.pop_back();
          if (IsBlockedUser(name)) return;
        }
      }
      AddChat(text, fg, bg);
      return;
    }
    case SM_ATTRIBBASE: {
      // The fields start at byte 3, so the two bytes after the kind are skipped. Energy and its
      // maximum are full integers; the five pools after them are words, in pairs of current and
      // maximum.
      pos = 3;
      const int32_t energy = MsgGetInteger(msg, pos);
      const int32_t energyMax = MsgGetInteger(msg, pos);
      int32_t cur[5], max[5];
      for (int i = 0; i < 5; ++i) {
        cur[i] = MsgGetWord(msg, pos);
        max[i] = MsgGetWord(msg, pos);
      }
      SetPool(PGEnergy, energy, energyMax);
      SetPool(PGInPower, cur[0], max[0]);
      SetPool(PgOutPower, cur[1], max[1]);
      SetPool(PgMagic, cur[2], max[2]);
      SetPool(PgLife, cur[3], max[3]);
      SetPool(PGSheild, cur[4], max[4]);
      // Life is also kept outside the gauge. SM_ATTRIB_LIFE later replaces the current value
      // alone, and the maximum stays as set here.
      Life = cur[3];
      LifeMax = max[3];
      return;
    }
    case SM_SAY: {
      pos = 5;
      const std::string text = ReadWordString(msg, pos);
      // The first colon parts the speaker from the words, and a semicolon ends the name within the
      // speaker part. "abc;x:hi" checks "abc" against the block list and shows "abc;x :hi". If
      // nothing stands before the semicolon, the whole speaker part is checked instead.
      const size_t colon = text.find(':');
      const std::string head = colon == std::string::npos ? text : text.substr(0, colon);
      const std::string rest = colon == std::string::npos ? std::string() : text.substr(colon + 1);
      std::string sender = head.substr(0, head.find(';'));
      if (sender.empty()) sender = head;
      if (IsBlockedUser(sender)) return;
      AddChat(head + " :" + rest, KwRGB(28, 28, 28), 0);
      return;
    }
    case SM_ATTRIB_LIFE:
      Life = MsgGetWord(msg, pos);
      if (PgLife) PgLife->SetProgress(Life);
      return;
    case SM_USEDMAGICSTRING: {
      const int32_t level = MsgGetInteger(msg, pos);
      // The names start at byte 9, so the bytes between the level and that place are skipped.
      pos = 9;
      const std::string text = ReadWordString(msg, pos);
      if (frmCharAttrib && frmCharAttrib->Visible() && frmCharAttrib->KwForm) frmCharAttrib->KwForm->Changed();
      SetSkillLevel(level);
      // All four labels are emptied first, because a list with fewer names would otherwise leave
      // old ones standing.
      for (int i = 0; i < 4; ++i) UseMagicLabel(i)->SetCaption("");
      size_t at = 0;
      // Walks the comma list for at most four names. For "a,b" the second turn finds no comma and
      // sets at to 4, past the size of 3, which ends the loop. An empty name stops it too, so
      // "a,,b" shows only "a".
      for (int i = 0; i < 4 && at <= text.size(); ++i) {
        const size_t comma = text.find(',', at);
        const std::string name =
            text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        at = comma == std::string::npos ? text.size() + 1 : comma + 1;
        if (name.empty()) break;
        UseMagicLabel(i)->SetCaption(name);
        // Seeing the chosen name in the server's list resets the matching marker to 0. The names
        // are compared byte for byte with the settings.
        if (name == AutomationSettings.KwComboBox4) MysteryArtSent = 0;
        if (name == AutomationSettings.KwComboBox3) ArtSelectSent = 0;
      }
      return;
    }
    case SM_SHOWCENTERMSG: {
      const uint16_t colour = uint16_t(MsgGetWord(msg, pos));
      const int32_t kind = MsgGetByte(msg, pos);
      const std::string text = ReadWordString(msg, pos);
      // Texts with these prefixes are dropped whatever their kind, so this test has to come before
      // the quiz branch.
      if (text.starts_with("[EVENTUI]") || text.starts_with("[BOSSHP]")) return;
      if (kind == 4) {
        SetQuizChat(text, colour, 0);
        return;
      }
      if (kind == 2) return;
      // Splits at the first two commas only, and the third part keeps the rest: "a,b,c,d" becomes
      // the lines "a", "b" and "c,d". Missing parts are handed to AddChat as empty strings.
      const size_t c1 = text.find(',');
      const size_t c2 = c1 == std::string::npos ? std::string::npos : text.find(',', c1 + 1);
      const std::string p1 = text.substr(0, c1);
      const std::string p2 =
          c1 == std::string::npos ? std::string() : text.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
      const std::string p3 = c2 == std::string::npos ? std::string() : text.substr(c2 + 1);
      AddChat(p1, colour, 0);
      AddChat(p2, colour, 0);
      AddChat(p3, colour, 0);
      return;
    }
    case SM_SupportPoint:
      // Negative points are stored as zero. KwButton4Click reads this value to decide which slot
      // boxes to show.
      SupportPoints = std::max(0, MsgGetInteger(msg, pos));
      return;
    case SM_NumSay: {
      // Index and kind are read in statements of their own. C++ does not fix the order in which
      // call arguments are evaluated, and each read depends on where the last one left pos.
      const int32_t index = MsgGetByte(msg, pos);
      const int32_t kind = MsgGetByte(msg, pos);
      ShowNumberedMessage(index, kind, MsgGetString(msg, pos));
      return;
    }
    case SM_MSay: {
      const std::string sender = MsgGetString(msg, pos);
      const std::string text = MsgGetString(msg, pos);
      // The block check comes before the partner is remembered, so a blocked sender neither
      // appears in the chat nor becomes the whisper partner.
      if (IsBlockedUser(sender)) return;
      RememberWhisperPartner(sender);
      AddChat(sender + "> " + text, ColorToKwColor(45232), 0);
      return;
    }
    case SM_LeftText: {
      const uint16_t colour = uint16_t(MsgGetWord(msg, pos));
      const int32_t kind = MsgGetByte(msg, pos);
      const std::string text = ReadWordString(msg, pos);
      if (!PersonBat) return;
      // Kinds 3, 4 and 5 choose the top, middle or bottom rolling line. Other kinds show nothing.
      if (kind == 3) PersonBat->AddTopRollMsg(text, colour);
      if (kind == 4) PersonBat->AddMiddleRollMsg(text, colour);
      if (kind == 5) PersonBat->AddBottomRollMsg(text, colour);
      return;
    }
    case SM_AutoTicket: {
      const int32_t points = MsgGetInteger(msg, pos);
      const int32_t minutes = MsgGetInteger(msg, pos);
      // The stored points are held at zero or more, while the caption shows the number as it was
      // sent. Caption 2 belongs to this message; SM_ExpRate uses 1 and SM_DrugTime uses 3.
      TicketPoints = std::max(0, points);
      CallEntry(BottomBarEntries.SetWearTimerCaption, 2,
                CpText("자동권 ") + std::to_string(points) + "  : " + std::to_string(minutes) + CpText("분"));
      return;
    }
    case SM_ExpRate: {
      // Seventeen integers in wire order: v[0] and v[1] are the rate and the minutes for caption
      // 1, and v[2] to v[16] each have a row in the hint table below. The guild value v[4] is also
      // passed on as soon as it is read.
      int32_t v[17];
      for (int i = 0; i < 17; ++i) {
        v[i] = MsgGetInteger(msg, pos);
        if (i == 4) CallEntry(BottomBarEntries.SetGuildExpBonus, v[4]);
      }
      CallEntry(BottomBarEntries.SetWearTimerCaption, 1,
                CpText("경험치배율 ") + std::to_string(v[0]) + "%  : " + std::to_string(v[1]) + CpText("분"));
      // Hint order: ticket, guild, appraisal, blood war, all, then the arts
      // (심법 first).
      struct Line {
        int value;
        const char* title;
      };
      const Line lines[] = {
          {2, "경험치권 : "},   {4, "문파 : "},       {16, "아이템감정 경험치 : "}, {3, "피의전쟁승리 : "},
          {5, "모든경험치 : "}, {8, "심법경험치 : "}, {6, "강신경험치 : "},         {7, "보법경험치 : "},
          {9, "권법경험치 : "}, {10, "검법경험치 : "}, {11, "도법경험치 : "},       {12, "퇴법경험치 : "},
          {13, "창술경험치 : "}, {14, "궁술경험치 : "}, {15, "투법경험치 : "},
      };
      // The hint opens with the fixed base line and adds a line for each bonus above zero. With
      // v[2] = 50 and the other bonuses zero, just the "경험치권 : 50%" line follows it.
      std::string hint = CpText("기본 : 100%") + Crlf();
      for (const Line& l : lines)
        if (v[l.value] > 0) hint += CpText(l.title) + std::to_string(v[l.value]) + "%" + Crlf();
      CallEntry(BottomBarEntries.SetExpRateHint, hint);
      return;
    }
    case SM_DrugTime: {
      std::string name = MsgGetString(msg, pos);
      const int32_t minutes = MsgGetInteger(msg, pos);
      const int32_t seconds = MsgGetInteger(msg, pos);
      // Anything from the first tab on is cut off the name. A name that is empty after the cut
      // clears caption 3 instead of showing a bare time.
      const size_t tab = name.find('\t');
      if (tab != std::string::npos) name.resize(tab);
      CallEntry(BottomBarEntries.SetWearTimerCaption, 3,
                name.empty() ? std::string()
                             : name + " : " + std::to_string(minutes) + CpText("분 ") + std::to_string(seconds) +
                                   CpText("초"));
      CallEntry(BottomBarEntries.UpdateDrugCancelButton);
      return;
    }
    default:
      return;
  }
}

// ---- Buttons --------------------------------------------------------------

// The window buttons: the window's own part, then (for most) the chat line
// takes the keys back.
void TFrmBottom::ButtonWearClick() { ThenFocusChatLine(BottomBarEntries.ButtonWearClick); }
void TFrmBottom::BtnMagicClick() { ThenFocusChatLine(BottomBarEntries.BtnMagicClick); }
void TFrmBottom::KwButton3Click() { ThenFocusChatLine(BottomBarEntries.KwButton3Click); }
void TFrmBottom::KwButton5Click() { ThenFocusChatLine(BottomBarEntries.KwButton5Click); }
void TFrmBottom::KwButton1Click() { ThenFocusChatLine(BottomBarEntries.KwButton1Click); }
void TFrmBottom::KwButton2Click() { ThenFocusChatLine(BottomBarEntries.KwButton2Click); }
void TFrmBottom::BtnMonsterBookClick() { ThenFocusChatLine(BottomBarEntries.BtnMonsterBookClick); }
void TFrmBottom::BtnMiniGameClick() { ThenFocusChatLine(BottomBarEntries.BtnMiniGameClick); }
// This handler and the ones below that use CallEntry directly leave the keyboard focus where the
// callback put it.
void TFrmBottom::btnQuestClick() { CallEntry(BottomBarEntries.btnQuestClick); }
void TFrmBottom::btnProcessionClick() { CallEntry(BottomBarEntries.btnProcessionClick); }
void TFrmBottom::btnGuildClick() { CallEntry(BottomBarEntries.btnGuildClick); }
void TFrmBottom::sbthailfellowClick() { CallEntry(BottomBarEntries.sbthailfellowClick); }
void TFrmBottom::bitEmporiaClick() { CallEntry(BottomBarEntries.bitEmporiaClick); }
void TFrmBottom::BtnSelMagicClick() { CallEntry(BottomBarEntries.BtnSelMagicClick); }
// Toggles the attribute window and raises it only when it has just been shown. The placing
// callback runs on opening and closing alike, and also when there is no such window.
void TFrmBottom::btnCharAttribClick() {
  if (frmCharAttrib) {
    frmCharAttrib->SetVisible(!frmCharAttrib->Visible());
    if (frmCharAttrib->Visible()) BringToTop(frmCharAttrib, frmCharAttrib->KwForm);
  }
  CallEntry(BottomBarEntries.PlaceWearItemAtRight);
}
void TFrmBottom::BtnItemBookClick() { CallEntry(BottomBarEntries.BtnItemBookClick); }

// The focus moves after the action, so a window that takes the keys while opening gives them back
// to the chat line. The other order would undo this.
void TFrmBottom::ThenFocusChatLine(const platform::Entry<void()>& action) {
  CallEntry(action);
  FocusChatLine();
}

void TFrmBottom::btnBillboardchartsClick() {
  // On a map narrower than 50 the click does nothing at all, so it does not close a mini map that
  // is already open either.
  if (!Map || Map->Width < 50 || !FrmMiniMap) return;
  FrmMiniMap->SetVisible(!FrmMiniMap->Visible());
  if (!FrmMiniMap->Visible()) return;
  // Markers are refreshed only when the window opens, before it is raised, so it comes up with
  // current ones.
  FrmMiniMap->RefreshMarkers();
  BringToTop(FrmMiniMap, FrmMiniMap->KwForm);
}

// Does not close the program itself: it sends the exit command as chat text, followed by the
// shortcut keys. Nothing is sent while the bar is hidden.
void TFrmBottom::BtnExitClick() {
  if (!Visible()) return;
  SendSay("@GameExit");
  SendShortcutKeys();
}

// The refusal names the certification points the test is made on.
void TFrmBottom::KwButton4Click() {
  const int32_t points = CertificationPoints();
  if (points < kToolsLeastPoints) {
    AddChat(CpText("인증점수가 부족합니다 인증점수:") + std::to_string(points) + "/100", KwRGB(22, 22, 0), 0);
    return;
  }
  // The boxes are set before the window is toggled, so it opens with the right ones. The limits
  // are strict: 5000 points show none of the four, 45000 show boxes 1 to 3, and box 4 needs more
  // than 50000.
  CallEntry(BottomBarEntries.ToolsSetSlotBoxVisible, 1, SupportPoints > 5000);
  CallEntry(BottomBarEntries.ToolsSetSlotBoxVisible, 2, SupportPoints > 5000);
  CallEntry(BottomBarEntries.ToolsSetSlotBoxVisible, 3, SupportPoints > 40000);
  CallEntry(BottomBarEntries.ToolsSetSlotBoxVisible, 4, SupportPoints > 50000);
  CallEntry(BottomBarEntries.ToolsToggle);
  FocusChatLine();
}

void TFrmBottom::BtnAuctionClick() {
  // The server gets the command as an ordinary chat text in the code page, and the market window
  // is opened at once without waiting for an answer.
  SendSay(CpText("@위탁판매"));
  CallEntry(BottomBarEntries.OpenAuctionMarket);
  FocusChatLine();
}

void TFrmBottom::BtnCommandClick() {
  ShowCommandHelpWindow();
  FocusChatLine();
}
