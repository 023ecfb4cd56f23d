/*
 * Builds the command help window and the bar's routines that open it, including the notice at
 * start-up. The bar creates the window on first demand and keeps it; creation has to come before
 * placing or filling it. One set of line labels serves all pages: choosing a page rewrites their
 * captions, and both this and the wheel end in the scroll update, which places and hides the rows.
 * A date in the client's ini file links the cancel area to the start-up notice, which stays away
 * while that date is today.
 */
#include "character/command_help.h"

#include <algorithm>
#include <ctime>

#include "build_settings.h"
#include "character/frm_bottom.h"
#include "engine/client_state.h"
#include "engine/kw_color.h"
#include "engine/kw_form.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "platform/codepage.h"
#include "platform/form_layout.h"
#include "platform/ini_file.h"
#include "shell/dialogs/help_window.h"
#include "shell/window_registry.h"

TFrmCommandHelp* FrmCommandHelp = nullptr;

namespace {

constexpr const char* kTabCaptions[TFrmCommandHelp::kTabs] = {"명령어 모음", "최신 업데이트", "자유게시판",
                                                             "홍보게시판"};

// The first page puts one entry in each line label without a bounds check, so this list must not
// grow beyond kLines.
constexpr const char* kKeyList[] = {
    "[게임 조작]",
    "F2 : 행동 취소",
    "F3 : 앉기 / 일어나기",
    "F4 : 경례",
    "F5~F12 : 단축키 사용, 무공/아이템 위에서 등록",
    "Shift+더블클릭 : 사람이 아닌 대상 공격",
    "Ctrl+더블클릭 : 사람 대상 공격",
    "Alt+C : 지난 대화 보기",
    "Alt+M : 지도 보기",
    "Alt+H : 파티 상태창",
    "[구입] NPC 물건을 더블클릭하거나 아이템창으로 드래그",
    "수량 입력 후 거래, PageUp 최대 / PageDown 최소",
    "[채팅] 입력 후 Enter, ~ 파티, ! 전체, !! 문파",
    "[쪽지] @쪽지 이름 내용",
    "@쪽지거부 / @쪽지수신",
    "@쪽지거부 이름 / @쪽지수신 이름",
    "[탐색] @탐색 캐릭이름",
    "[기본 명령]",
    "/누구 : 접속자, 접속 문파원 확인",
    "/어디 : 현재 맵 이름 확인",
    "@비번설정 숫자 : 아이템창 비밀번호 설정",
    "@비번해제 : 아이템창 비밀번호 해제",
    "@개인쌈지 : 최대 80칸 보관함 열기",
    "@단체설정 번호 / @단체해제",
    "@교환창거부 / @교환창설정 / @교환창확인",
    "[추가 명령]",
    "@판매준비 : 개인상점 열기",
    "@심법설정 : 심법 자동종료 방지",
    "@초대거부 / @초대수락 : 파티, 친구 초대 설정",
    "@경험치표시 : 경험치 표시 설정",
    "@후원확인 / @인증점수 : 후원, 인증점수 확인",
    "@미접속등록 : 오프라인 수련보상 활성화",
    "등록 중 수련치 획득 불가, 사냥 재화 획득 가능",
    "@접속등록 : 경험치 획득 정상화, 교환지전 수령",
    "@계열공격설정 : 같은 계열 PK 허용",
    "@계열공격해제 : 같은 계열 PK 해제",
};

// Titles and texts are indexed by page - 1, because page 0 is the key list.
constexpr const char* kBoardTitles[3] = {"[최신 업데이트]", "[자유게시판]", "[홍보게시판]"};
constexpr const char* kBoardTexts[3] = {"탭을 클릭하면 홈페이지 공지사항을 엽니다.",
                                        "탭을 클릭하면 홈페이지 자유게시판을 엽니다.",
                                        "탭을 클릭하면 홈페이지 홍보게시판을 엽니다."};

const uint16_t kTabShown = ColorToKwColor(4868682);
const uint16_t kTabOther = ColorToKwColor(2631720);
const uint16_t kGold = ColorToKwColor(59647);

}  // namespace

// Gives the local date as eight digits, year first. It is only compared for equality with the
// stored text, so writer and reader must use the same format.
std::string LocalDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
  return buf;
}

TFrmCommandHelp::TFrmCommandHelp() : TodayText(&LocalDateText) {}

TFrmCommandHelp::~TFrmCommandHelp() {
  // The form leaves the window registry before its components are destroyed.
  FormDestroy();
  DestroyComponents();
}

void TFrmCommandHelp::FormCreate() {
  if (!BeginCreate()) return;
  platform::Layout lay(*this, "FrmCommandHelp", 0, 0, kWidth, kHeight);
  KwForm = lay.Add<TKwForm>("KwForm");
  TitleLabel = lay.Add<TKwLabel>("TitleLabel", 18, 8, 170, 18);
  // The tabs start at 18, 102, 186 and 270, which leaves 4 pixels between them.
  for (int i = 0; i < kTabs; ++i)
    Tabs[size_t(i)] = lay.Add<TKwLabel>("HelpTab" + std::to_string(i), 18 + 84 * i, 45, 80, 22);
  for (int i = 0; i < kLines; ++i)
    Lines[size_t(i)] = lay.Add<TKwLabel>("HelpLine" + std::to_string(i), 24, 81 + 20 * i, 320, 18);
  FooterLabel = lay.Add<TKwLabel>("FooterLabel", 62, 276, 248, 18);
  CancelTodayArea = lay.Add<TKwLabel>("CancelTodayArea", 16, 303, 42, 24);
  OkArea = lay.Add<TKwLabel>("OkArea", 313, 303, 42, 24);
  lay.Done();
  KwForm->Color = 0;
  KwForm->BackImage = std::make_unique<TKwImage>();
  // Without its picture the panel stays black.
  KwForm->HasBackImage = KwForm->BackImage->LoadFromFile(".\\UI\\help\\help_notice_bg.bmp");
  // Runs once all labels exist, so that each gets the form, the white font and the drag handlers.
  // The title and footer colours are set after it because this loop would overwrite them.
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* l = dynamic_cast<TKwLabel*>(Components(i));
    if (!l) continue;
    l->SetKDXForm(KwForm);
    l->SetFontColor(ColorToKwColor(16777215));
    // Every part of the panel drags it, except the tabs and the two
    // click areas, which take their clicks.
    l->OnMouseDown = [this, l](platform::Control*, platform::MouseButton b, platform::ShiftState, int x, int y) {
      if (b != platform::MouseButton::Left) return;
      for (TKwLabel* t : Tabs)
        if (t == l) return;
      if (l == CancelTodayArea || l == OkArea) return;
      int ox = 0, oy = 0;
      // The mouse position is relative to the label. Adding the label's origin and the window's
      // position gives a point that does not shift when the window moves under the pointer.
      l->OriginInForm(ox, oy);
      HelpDragMouseDown(Left() + ox + x, Top() + oy + y);
    };
    l->OnMouseMove = [this, l](platform::Control*, platform::ShiftState, int x, int y) {
      int ox = 0, oy = 0;
      l->OriginInForm(ox, oy);
      HelpDragMouseMove(Left() + ox + x, Top() + oy + y);
    };
    l->OnMouseUp = [this](platform::Control*, platform::MouseButton, platform::ShiftState, int, int) {
      HelpDragMouseUp();
    };
  }
  TitleLabel->SetCaption(platform::CpText("공지사항"));
  TitleLabel->SetFontColor(kGold);
  TitleLabel->Bold = true;
  for (int i = 0; i < kTabs; ++i) {
    TKwLabel* t = Tabs[size_t(i)];
    t->Tag = i;
    t->alignment = platform::Alignment::Center;
    t->SetCaption(platform::CpText(kTabCaptions[i]));
    t->OnClick = [this, i](platform::Control*) { HelpTabClick(i); };
  }
  FooterLabel->SetCaption(platform::CpText("[취소]버튼 : 오늘 하루 접속시 공지 숨김"));
  FooterLabel->alignment = platform::Alignment::Center;
  FooterLabel->SetFontColor(ColorToKwColor(65535));
  for (TKwLabel* area : {CancelTodayArea, OkArea}) {
    area->SetCaption(" ");
    area->cursor = platform::Cursor::HandPoint;
  }
  CancelTodayArea->OnClick = [this](platform::Control*) { HelpCancelTodayClick(); };
  OkArea->OnClick = [this](platform::Control*) { HelpOkClick(); };
  // The window starts hidden with page 0 already filled in.
  Register();
  Hide();
  ShowCommandHelpPage(0);
}

void TFrmCommandHelp::FormDestroy() {
  if (!BeginDestroy()) return;
  Unregister();
}

void TFrmCommandHelp::PlaceAboveBar() {
  int room = 600;
  // Centres the window in the space above a visible bar, or in the full height of 600 without one.
  // A window taller than that space starts at 0.
  if (FrmBottom && FrmBottom->Visible() && FrmBottom->Top() > 0) room = FrmBottom->Top();
  const int left = std::max(0, (800 - kWidth) / 2);
  const int top = std::max(0, (room - kHeight) / 2);
  SetBounds(left, top, kWidth, kHeight);
}

// Also scrolls back to the top. The captions are cleared first because a board page fills only
// three lines and would otherwise leave key list rows below them. A page outside 0 to 3 shows no
// text and highlights no tab.
void TFrmCommandHelp::ShowCommandHelpPage(int page) {
  Page = page;
  ScrollOffset = 0;
  for (int i = 0; i < kTabs; ++i) {
    TKwLabel* t = Tabs[size_t(i)];
    t->SetBackColor(i == page ? kTabShown : kTabOther);
    t->SetFontColor(i == page ? ColorToKwColor(16777215) : ColorToKwColor(13684944));
  }
  for (TKwLabel* l : Lines) l->SetCaption("");
  if (page == 0) {
    for (size_t i = 0; i < std::size(kKeyList); ++i) Lines[i]->SetCaption(platform::CpText(kKeyList[i]));
  } else if (page >= 1 && page <= 3) {
    Lines[0]->SetCaption(platform::CpText(kBoardTitles[page - 1]));
    Lines[1]->SetCaption(platform::CpText(kBoardTexts[page - 1]));
    Lines[2]->SetCaption(platform::CpText("주소: ") + build_settings::kHomePage);
  }
  Lines[0]->SetFontColor(kGold);
  Lines[0]->Bold = true;
  UpdateCommandHelpScroll();
}

// How far the content reaches beyond the window, or 0 when it fits.
int TFrmCommandHelp::ScrollMaximum() const { return std::max(0, kContentHeight - Height()); }

void TFrmCommandHelp::UpdateCommandHelpScroll() {
  // Callers may change the offset freely; it is brought back into range here.
  ScrollOffset = std::clamp(ScrollOffset, 0, ScrollMaximum());
  for (int i = 0; i < kLines; ++i) {
    TKwLabel* l = Lines[size_t(i)];
    const int top = 20 * i + 81 - ScrollOffset;
    l->SetBounds(l->Left(), top, Width() - 48, l->Height());
    // Rows are shown or hidden whole, which keeps them clear of the tabs above and the footer
    // below. At offset 20, row 0 would be at 61 and is hidden, while row 1 moves to 81 and is
    // shown. Empty rows are hidden too.
    l->SetVisible(top >= 75 && top <= Height() - 78 && !l->GetCaption().empty());
  }
  if (KwForm) KwForm->Changed();
}

// Turning the wheel down (a negative delta) moves further into the list. The result tells the
// caller whether the wheel was used; it is true even when the list is already at its end.
bool TFrmCommandHelp::HandleCommandHelpWheel(int16_t delta) {
  if (!Visible() || Page != 0) return false;
  ScrollOffset += delta < 0 ? kWheelStep : -kWheelStep;
  UpdateCommandHelpScroll();
  return true;
}

// The kind is the tab number: 2 and 3 have their own boards, and any other value gives the notice
// board.
std::string TFrmCommandHelp::BoardAddress(int kind) {
  const char* board = kind == 2 ? "board.php?kind=freeboard" : kind == 3 ? "board.php?kind=promotion"
                                                                          : "board.php?kind=notice";
  return std::string(build_settings::kBoardPage) + board;
}

// The board opens in the system browser (there is no embedded one), so the
// help window's caption and place have nothing to act on.
void TFrmCommandHelp::OpenCommandHelpUrl(int kind) {
  if (!frmHelp) return;
  frmHelp->SetCaption(platform::CpText("도움말"));
  frmHelp->Silent = true;
  frmHelp->Navigate(BoardAddress(kind));
  frmHelp->Show();
}

void TFrmCommandHelp::HelpTabClick(int tab) {
  ShowCommandHelpPage(tab);
  if (tab != 0) OpenCommandHelpUrl(tab);
}

void TFrmCommandHelp::HelpCancelTodayClick() {
  // TryShowCommandHelpNotice compares this date with today's, so the notice returns the next day.
  // Without an ini file the window is just hidden.
  if (ClientIni) ClientIni->WriteString("NOTICE", "CommandHelpHideDate", TodayText());
  Hide();
}

void TFrmCommandHelp::HelpDragMouseDown(int x, int y) {
  // Keeps the distance from the window's corner to the pointer. With the window at (200, 100), a
  // press at (250, 120) stores 50 and 20, and a move to (260, 130) puts the corner at (210, 110).
  Dragging = true;
  GrabX = x - Left();
  GrabY = y - Top();
}

void TFrmCommandHelp::HelpDragMouseMove(int x, int y) {
  if (!Dragging) return;
  // Keeps the window inside the 800 by 600 area; one larger than the area is held at 0.
  const int left = std::clamp(x - GrabX, 0, std::max(0, 800 - Width()));
  const int top = std::clamp(y - GrabY, 0, std::max(0, 600 - Height()));
  SetBounds(left, top, Width(), Height());
}

// ---- The bar's side --------------------------------------------------

void TFrmBottom::ShowCommandHelpWindow() {
  if (!FrmCommandHelp) {
    FrmCommandHelp = new TFrmCommandHelp();
    FrmCommandHelp->FormCreate();
  }
  FrmCommandHelp->PlaceAboveBar();
  // Reopens on the page shown last, scrolled to its top.
  FrmCommandHelp->ShowCommandHelpPage(FrmCommandHelp->Page);
  FrmCommandHelp->Show();
  HostBringKwFormToFront(FrmCommandHelp, FrmCommandHelp->KwForm);
}

void TFrmBottom::TryShowCommandHelpNotice() {
  // The flag is set only once the ini file exists, so a call made too early leaves the notice for
  // a later one. After that it is decided once.
  if (CommandHelpNoticeDone || !ClientIni) return;
  CommandHelpNoticeDone = true;
  const std::string hidden = ClientIni->ReadString("NOTICE", "CommandHelpHideDate", "");
  // The window may not have been created yet; LocalDateText is also what its TodayText starts
  // with. A missing ini entry reads as empty, which never equals a date, so the notice is shown.
  const std::string today = FrmCommandHelp ? FrmCommandHelp->TodayText() : LocalDateText();
  if (hidden != today) ShowCommandHelpWindow();
}

bool TFrmBottom::HandleCommandHelpWheel(int16_t delta) {
  // False as well when the window was never opened, which leaves the wheel to the caller.
  return FrmCommandHelp && FrmCommandHelp->HandleCommandHelpWheel(delta);
}
