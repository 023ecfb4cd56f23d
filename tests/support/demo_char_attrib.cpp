/*
 * Plays the server's side of titles, grades and the viewed neighbour. AppendCharAttrib first
 * queues the title list and the current title, then registers three handlers that check a
 * request's size and sub byte and return nothing when the check fails. Only the grade is
 * remembered between requests: a title is echoed from the request itself, and ViewedBodies
 * rebuilds the neighbour from the demo look and the demo character each time.
 */
#include "tests/support/demo_char_attrib.h"

#include <algorithm>
#include <memory>

#include "net/message_catalogue.h"
#include "net/net_message.h"
#include "net/wire_records.h"
#include "platform/codepage.h"
#include "tests/support/demo_character.h"
#include "tests/support/demo_people.h"
#include "tests/support/wire_record_writer.h"

namespace demo_char_attrib {

namespace {

using namespace message_catalogue;
using test_server::Body;

std::string Raw(const TNetMessage& m) { return std::string(reinterpret_cast<const char*>(m.Data), m.Size); }

std::string ViewedItemBody(int32_t slot, uint8_t sub, const TItemRecord& record) {
  auto m = std::make_unique<TNetMessage>();
  m->Size = 0;
  wire_fixture::WriteItem(*m, record);
  return Body(SM_WEARITEM).Byte(uint8_t(slot)).Byte(sub).Raw(Raw(*m));
}

int32_t I32(const std::string& b, size_t at) {
  // Little-endian, and 0 when fewer than four bytes remain. The bytes are widened as unsigned, so
  // one above 127 cannot spread its sign: 41 0D 03 00 gives 200001.
  if (b.size() < at + 4) return 0;
  return int32_t(uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
                 uint32_t(uint8_t(b[at + 3])) << 24);
}

}  // namespace

std::vector<std::string> Titles() {
  std::vector<std::string> out;
  for (const char* t : {"검성", "협객", "의적", "신궁", "풍운아"}) out.push_back(platform::CpText(t));
  return out;
}

std::string TitleListBody() {
  std::string lines;
  // The break goes in front of each title but the first, so the list does not end in an empty
  // line.
  for (const std::string& t : Titles()) lines += (lines.empty() ? "" : "\r\n") + t;
  return Body(SM_Designation).Byte(10).WordStr(lines);
}

std::string TitleBody(const std::string& title) { return Body(SM_Designation).Byte(11).Str(title); }

std::string GradeName(int32_t grade) {
  static const char* const kNames[] = {"무명",     "초입경",   "조화경",   "현묘경",   "생사경",   "해탈경",
                                       "무위경",   "신화경",   "무념무상", "천인합일", "지존무상", "일념통천",
                                       "공전절후", "태산북두"};
  const int32_t n = int32_t(std::size(kNames));
  // Grades 0 to 13 have a name each, and a negative one takes the first. Past the table the last
  // name gets a number: grade 14 gives 2, and the top grade 22 gives 22 - 14 + 2 = 10.
  if (grade < n) return platform::CpText(kNames[std::max(0, grade)]);
  return platform::CpText(kNames[n - 1]) + " " + std::to_string(grade - n + 2);
}

std::string PowerLevelBody(int32_t grade) {
  return Body(SM_PowerLevel).Byte(3).Byte(uint8_t(grade)).Str(GradeName(grade));
}

std::vector<std::string> ViewedBodies() {
  std::vector<std::string> out;
  // The neighbour's look as the server keeps it: a dressed player.
  demo_people::TLook look = demo_people::OwnLook();
  look.Shapes[2] = 2;
  look.Dyes[2] = 5;
  out.push_back(Body(SM_WearUserInfo)
                    .Int(kViewedId)
                    .Str("Mira")
                    .Str("Wanderers")
                    .Word(61)
                    .Raw(demo_people::FeatureBytes(look)));
  // Two pieces of the demo wear set on the equipment page, one on the
  // fashion page.
  const auto& wear = demo_character::Demo().wear;
  for (size_t i = 0; i < wear.size() && i < 2; ++i) out.push_back(ViewedItemBody(wear[i].slot, 4, wear[i].record));
  // The first piece, the hat in slot 0, goes out a second time for this page.
  if (!wear.empty()) out.push_back(ViewedItemBody(wear.front().slot, 6, wear.front().record));
  // Life values, character values and the pools, as for the own character.
  Body life(SM_LifeDatawearuser);
  // Sixteen different words, 13, 16 and so on up to 58, so a field read from the wrong place shows
  // a wrong number.
  for (int n = 1; n <= 16; ++n) life.Word(uint16_t(10 + n * 3));
  out.push_back(life);
  Body values(SM_ATTRIB_VALUESwear);
  for (uint16_t w : demo_character::Demo().values) values.Word(w);
  out.push_back(values);
  Body base(SM_ATTRIBBASEwear);
  base.Word(3456).Int(0).Int(4200);  // age, energy (not the viewer's), energy maximum
  // Four pairs, the second value twice the first: 1000/2000, 1250/2500, 1500/3000 and 1750/3500.
  for (int i = 0; i < 4; ++i) base.Word(uint16_t(1000 + i * 250)).Word(uint16_t(2000 + i * 500));
  base.Int(0);  // the tail the layout carries unread
  out.push_back(base);
  return out;
}

void AppendCharAttrib(test_server::Script& script) {
  script.Send(TitleListBody());
  script.Send(TitleBody(Titles().front()));
  // Shared with the handler, so it outlives this call and each press counts on from the last one.
  auto grade = std::make_shared<int32_t>(0);
  script.Respond({CM_POWERLEVEL}, [grade](const std::string& body) -> std::vector<std::string> {
    if (body.size() < 2) return {};
    // At either limit the grade stays put, but the press is still answered.
    if (body[1] == 1) *grade = std::min(*grade + 1, kTopGrade);
    else if (body[1] == 2) *grade = std::max(*grade - 1, 0);
    else return {};
    return {PowerLevelBody(*grade)};
  });
  script.Respond({CM_DESIGNATION}, [](const std::string& body) -> std::vector<std::string> {
    if (body.size() < 3 || body[1] != 11) return {};
    // The length byte may claim more than came: 10 with four bytes left takes those four.
    const size_t n = std::min<size_t>(uint8_t(body[2]), body.size() - 3);
    return {TitleBody(body.substr(3, n))};
  });
  script.Respond({CM_WEARITEMUSER}, [](const std::string& body) -> std::vector<std::string> {
    if (body.size() < 6 || body[1] != 1 || I32(body, 2) != kViewedId) return {};
    return ViewedBodies();
  });
}

}  // namespace demo_char_attrib
