/*
 * Paints the demo pictures in memory and hands them out in three forms: raw orb images, archive
 * entry names paired with BMP bytes, and loose files under a root folder. The orbs take their
 * colours and motion from the ranges of EnergyFrameRange, and the energy library on disk is built
 * from the same EnergyFrames list that callers can fetch.
 */
#include "tests/support/char_attrib_art.h"

#include <cmath>
#include <filesystem>

#include "character/energy_graphics.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/demo_art.h"
#include "tests/support/image_fixtures.h"

namespace char_attrib_art {

namespace {

using demo_art::Rgb;

constexpr Rgb kFrame{150, 120, 70};
constexpr Rgb kCaption{230, 200, 140};

std::vector<uint8_t> Bmp(const TKwImage& img) { return fixtures::WriteBmpOf(img, 24); }

// The grade whose animation a frame belongs to (the still row counts as 0).
int GradeOfFrame(int frame) {
  // The first range holding the frame wins, and its end is exclusive: FirstFrame 10 with 5 frames
  // would take 10 to 14. A frame outside all 22 ranges falls through to 0.
  for (int g = 1; g <= 22; ++g) {
    const TEnergyFrameRange r = EnergyFrameRange(g);
    if (frame >= r.FirstFrame && frame < r.FirstFrame + r.Frames) return g;
  }
  return 0;
}

// Grade sets the colours, the place within the grade's range sets the highlight. The range needs a
// nonzero Frames, for grade 0 too, since the turn divides by it.
TKwImage Orb(int frame) {
  const int grade = GradeOfFrame(frame);
  const TEnergyFrameRange range = EnergyFrameRange(grade);
  const float t = float(grade) / 22.0f;
  const Rgb core = demo_art::Mix(Rgb{70, 80, 110}, Rgb{255, 210, 80}, t);
  const Rgb rim = demo_art::Mix(Rgb{20, 24, 40}, Rgb{170, 60, 30}, t);
  // Stops one step short of a full circle, so a loop has no doubled picture. With 8 frames the
  // third gets 2/8 of 6.283, about 1.57, which puts the highlight at (22, 30), below the centre.
  const float turn = float(frame - range.FirstFrame) / float(range.Frames) * 6.2831853f;
  const float hx = 22 + 8 * std::cos(turn), hy = 22 + 8 * std::sin(turn);
  TKwImage img(44, 44, 0, 0);
  img.Clear(0);
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 44; ++x) {
      // 21.5 is the middle of pixels 0 to 43 and 20 the radius, so pixel (0, 0) gives about 1.52
      // and keeps the cleared 0.
      const float d = std::hypot(x - 21.5f, y - 21.5f) / 20.0f;
      if (d > 1.0f) continue;
      Rgb c = demo_art::Mix(core, rim, d * d);
      const float h = std::hypot(x - hx, y - hy);
      if (h < 5) c = demo_art::Mix(Rgb{255, 255, 240}, c, h / 5);
      uint16_t v = demo_art::Pack(c);
      img.Row(y)[x] = v ? v : 1;  // never the black of the corners
    }
  return img;
}

// A label's caption in the window's table.
void Caption(TKwImage& img, int x, int y, const char* utf8) {
  demo_art::TextStyle s;
  s.color = kCaption;
  demo_art::DrawText(img, x, y, utf8, s);
}

TKwImage StatsBackground() {
  TKwImage back(248, 318, 0, 0);
  demo_art::DarkFramedBackground(back, kFrame);
  Caption(back, 12, 10, "캐릭터 정보");
  const struct {
    int x, y;
    const char* text;
  } left[] = {{8, 38, "이름"},    {8, 55, "재생"},    {8, 76, "공속"},    {8, 93, "정확"},    {8, 110, "내성"},
              {8, 131, "몸공"},   {8, 148, "머리공"}, {8, 165, "팔공"},   {8, 182, "다리공"}, {8, 203, "내공"},
              {8, 220, "외공"},   {8, 237, "무공"},   {8, 254, "활력"},   {8, 271, "기본값"}, {124, 38, "나이"},
              {124, 55, "문파"},  {124, 76, "자세"},  {124, 93, "회피"},  {124, 110, "유지"}, {124, 131, "몸방"},
              {124, 148, "머리방"}, {124, 165, "팔방"}, {124, 182, "다리방"}, {124, 203, "경험"},
              {124, 220, "원기"}, {124, 237, "총합"}, {124, 254, "단계"}, {124, 271, "직업"}};
  for (const auto& c : left) Caption(back, c.x, c.y, c.text);
  // Two-pixel rules between the label groups: 70 lies between the rows at 55 and 76, and 288 below
  // the last row at 271.
  for (int y : {70, 126, 198, 288}) demo_art::Bevel(back, {8, y, 240, y + 2}, Rgb{90, 70, 40}, Rgb{20, 16, 10});
  return back;
}

TKwImage ViewedBackground() {
  TKwImage back(480, 270, 0, 0);
  demo_art::DarkFramedBackground(back, kFrame);
  demo_art::Field(back, {58, 62, 147, 179}, demo_art::Pack({16, 14, 20}));
  demo_art::Field(back, {264, 62, 353, 179}, demo_art::Pack({16, 14, 20}));
  Caption(back, 200, 250, "장비 보기");
  return back;
}

TKwImage Plain(int w, int h, Rgb c) {
  TKwImage img(w, h, 0, 0);
  img.Clear(demo_art::Pack(c));
  demo_art::Bevel(img, {0, 0, w, h}, Rgb{200, 170, 110}, Rgb{30, 24, 16});
  return img;
}

}  // namespace

std::vector<TKwImage> EnergyFrames() {
  std::vector<TKwImage> frames;
  for (int f = 0; f < 167; ++f) frames.push_back(Orb(f));
  return frames;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchivePictures() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  TKwImage plain(68, 20, 0, 0);
  plain.Clear(demo_art::Pack({12, 10, 8}));
  const char* states[4] = {"弹起", "按下", "鼠标", "禁止"};
  // Painter indexes in the order of the state names above; both lists must change together. For s
  // = 1 the pressed name gets title[kPressed].
  const int painted[4] = {demo_art::kNormal, demo_art::kPressed, demo_art::kMouse, demo_art::kDisabled};
  const auto title = demo_art::ButtonPictures(68, 20, Rgb{150, 110, 40}, "칭호", plain, 0, 0);
  const auto rank = demo_art::ButtonPictures(68, 20, Rgb{60, 100, 150}, "순위", plain, 0, 0);
  for (int s = 0; s < 4; ++s) {
    out.emplace_back(std::string("角色信息_江湖称号_") + states[s] + ".bmp", Bmp(title[size_t(painted[s])]));
    out.emplace_back(std::string("操作界面_排行_") + states[s] + ".bmp", Bmp(rank[size_t(painted[s])]));
  }
  out.emplace_back("任务信息_下拉条底框A.bmp", Bmp(Plain(16, 160, {30, 26, 20})));
  out.emplace_back("角色信息_选择称号底框.bmp", Bmp(Plain(124, 164, {24, 20, 30})));
  out.emplace_back("角色物品_装备底框.bmp", Bmp(Plain(32, 32, {40, 34, 26})));
  return out;
}

bool WriteLoosePictures(const std::string& root) {
  // Folder errors go into ec, which is not read; a folder that could not be made shows up as a
  // failed write. The && chain stops at the first failure, leaving the later files unwritten.
  std::error_code ec;
  std::filesystem::create_directories(root + "/UI/etc", ec);
  std::filesystem::create_directories(root + "/UI/NEWUI", ec);
  std::filesystem::create_directories(root + "/ect", ec);
  return fixtures::WriteBytes(root + "/UI/etc/角色信息窗口.bmp", Bmp(StatsBackground())) &&
         fixtures::WriteBytes(root + "/UI/NEWUI/charattribute.bmp", Bmp(ViewedBackground())) &&
         fixtures::WriteBytes(root + "/ect/energy.zim", fixtures::WriteZim1(EnergyFrames()));
}

}  // namespace char_attrib_art
