/*
 * Paints the pictures of the account window's three pages and hands them out as BMP bytes. A page
 * number picks the title and, through the window's own edit table, the fields and captions to
 * paint, so the pictures follow the layout the window declares. The painted pages then serve as
 * backdrops for the buttons that stand on them. The change and find pages go into the returned
 * entries, while page 0 is written to disk as a loose file.
 */
#include "tests/support/account_art.h"

#include "net/frm_new_user.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tests/support/demo_art.h"
#include "tests/support/image_fixtures.h"

namespace account_art {

namespace {

using demo_art::Rgb;

constexpr Rgb kFrame{180, 150, 90};
constexpr Rgb kConfirm{40, 150, 70};
constexpr Rgb kClose{176, 44, 40};
constexpr Rgb kPage{48, 96, 184};

// The captions beside each edit, in the window's edit order.
constexpr const char* kCaptions[TFrmNewUser::kEditCount] = {
    "아이디", "비밀번호", "비밀번호 확인", "이름", "핸드폰", "메일", "보안답변",
    "아이디", "현재 비밀번호", "새 비밀번호", "다시 입력", "메일", "보안답변",
    "아이디", "메일", "보안답변", "찾은 비밀번호"};
constexpr const char* kTitles[3] = {"계정 등록", "비밀번호 변경", "비밀번호 찾기"};

// The page must be 0, 1 or 2, the range of kTitles. Edits of the other pages are passed over, but
// i still counts them, which keeps kCaptions in step with kEdits.
TKwImage Background(uint8_t page) {
  TKwImage img(800, 600, 0, 0);
  demo_art::DarkFramedBackground(img, kFrame);
  demo_art::TextStyle title;
  title.size = 16;
  title.bold = true;
  title.color = {236, 208, 130};
  demo_art::DrawTextCentred(img, {0, 20, 800, 60}, kTitles[page], title);
  demo_art::TextStyle caption;
  for (int i = 0; i < TFrmNewUser::kEditCount; ++i) {
    const TFrmNewUser::EditInfo& e = TFrmNewUser::kEdits[i];
    if (e.page != page) continue;
    demo_art::Field(img, {e.x - 2, e.y - 2, e.x + e.w + 2, e.y + e.h + 2}, FieldColor());
    const int w = demo_art::TextWidth(kCaptions[i], caption);
    // Taking off the text width makes captions of every length end 12 pixels left of the edit:
    // with the edit at x 300 and a caption 50 wide, the text starts at 238.
    demo_art::DrawText(img, e.x - 12 - w, e.y + 4, kCaptions[i], caption);
  }
  return img;
}

// The four pictures of a 65x23 button at (x, y) on `backdrop`, under the
// names "<stem>-按下.bmp" and so on (or the close button's own names).
void AddButton(std::vector<std::pair<std::string, std::vector<uint8_t>>>& out, const std::string& stem,
               Rgb hue, const char* caption, const TKwImage& backdrop, int x, int y, bool close) {
  const auto pics = demo_art::ButtonPictures(65, 23, hue, caption, backdrop, x, y);
  // The close button has fixed names, so stem goes unused here, and it gets no disabled picture.
  if (close) {
    out.emplace_back("关闭-1.bmp", fixtures::WriteBmpOf(pics[demo_art::kPressed]));
    out.emplace_back("关闭-2.bmp", fixtures::WriteBmpOf(pics[demo_art::kNormal]));
    out.emplace_back("关闭-3.bmp", fixtures::WriteBmpOf(pics[demo_art::kMouse]));
    return;
  }
  out.emplace_back(stem + "-按下.bmp", fixtures::WriteBmpOf(pics[demo_art::kPressed]));
  out.emplace_back(stem + "-弹起.bmp", fixtures::WriteBmpOf(pics[demo_art::kNormal]));
  out.emplace_back(stem + "-鼠标.bmp", fixtures::WriteBmpOf(pics[demo_art::kMouse]));
  out.emplace_back(stem + "-灰暗.bmp", fixtures::WriteBmpOf(pics[demo_art::kDisabled]));
}

}  // namespace

uint16_t FieldColor() { return KwRGB(2, 2, 4); }
uint16_t FrameColor() { return demo_art::Pack(kFrame); }

std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  const TKwImage reg = Background(0), change = Background(1), find = Background(2);
  out.emplace_back("密码修改-背景.bmp", fixtures::WriteBmpOf(change));
  out.emplace_back("密码查询-背景.bmp", fixtures::WriteBmpOf(find));
  AddButton(out, "账号注册-确认注册", kConfirm, "등록", reg, 272, 472, false);
  AddButton(out, "密码修改-确认修改", kConfirm, "변경", change, 272, 472, false);
  AddButton(out, "密码查询-确认查询", kConfirm, "찾기", find, 272, 472, false);
  AddButton(out, "", kClose, "닫기", reg, 446, 472, true);
  AddButton(out, "账号注册-密码修改", kPage, "변경", reg, 558, 42, false);
  AddButton(out, "账号注册-密码查询", kPage, "찾기", reg, 652, 42, false);
  AddButton(out, "密码查询-账号注册", kPage, "등록", change, 558, 42, false);
  AddButton(out, "密码修改-密码查询", kPage, "찾기", change, 652, 42, false);
  return out;
}

bool WriteLoosePictures(const std::string& root) {
  bool fromArchive = false;
  const std::string name = TFrmNewUser::PageBackground(0, fromArchive);  // ".\UI\login\<code-page bytes>"
  // No second byte of a CP949 character equals a backslash, so the search cannot stop inside one.
  // Without a backslash, npos + 1 wraps to 0 and the whole name is used.
  const size_t slash = name.rfind('\\');
  const std::string file = platform::ToUtf8(name.substr(slash + 1), platform::CodePage::CP949);
  const std::string dir = root + "/UI/login";
  if (!platform::MakeFolders(dir)) return false;
  return fixtures::WriteBytes(dir + "/" + file, fixtures::WriteBmpOf(Background(0), 24));
}

}  // namespace account_art
