#include "tests/support/animation_tables.h"

#include <algorithm>
#include <initializer_list>

#include "tests/support/data_fixtures.h"
#include "tests/support/demo_effects.h"
#include "tests/support/image_fixtures.h"

namespace animation_tables {

namespace {

std::string Join(const std::vector<std::string>& fields) {
  std::string s;
  for (size_t i = 0; i < fields.size(); ++i) s += (i ? "," : "") + fields[i];
  return s;
}

// Cell steps of the eight directions (0 north, clockwise), in pixels.
constexpr int32_t kStepX[8] = {0, 32, 32, 32, 0, -32, -32, -32};
constexpr int32_t kStepY[8] = {-24, -24, 0, 24, 24, 24, 0, -24};

// A still or moving action of `count` frames from picture `first` on.
TRowSpec Still(const std::string& action, int dir, int32_t first, int count, int32_t frameTime) {
  TRowSpec row;
  row.Name = action;
  row.Action = action;
  row.Direction = "DR_" + std::to_string(dir);
  row.FrameTime = frameTime;
  for (int i = 0; i < count; ++i) row.Frames.push_back({first + i, 0, 0});
  return row;
}

// A walk of `count` frames into the cell in direction dir: the offsets
// start one step back from it and reach 0 at the last frame.
TRowSpec Walk(const std::string& action, int dir, int32_t first, int count, int32_t frameTime) {
  TRowSpec row = Still(action, dir, first, count, frameTime);
  for (int i = 0; i < count; ++i) {
    const int32_t back = count - 1 - i;
    row.Frames[size_t(i)].Px = -kStepX[dir] * back / (count - 1);
    row.Frames[size_t(i)].Py = -kStepY[dir] * back / (count - 1);
  }
  return row;
}

}  // namespace

std::vector<std::string> ActionHeader(int columns) {
  std::vector<std::string> h = {"Index", "Name", "Action", "Direction", "Frame", "FrameTime"};
  for (int i = 0; i < columns; ++i) {
    const std::string l(1, char('A' + i));
    h.push_back(l + "F");
    h.push_back(l + "px");
    h.push_back(l + "py");
  }
  return h;
}

std::vector<uint8_t> WriteActionTable(const std::vector<TRowSpec>& rows, int columns) {
  if (columns < 0) {
    columns = 0;
    for (const TRowSpec& r : rows) columns = std::max(columns, int(r.Frames.size()));
  }
  std::vector<std::string> lines = {Join(ActionHeader(columns))};
  for (size_t k = 0; k < rows.size(); ++k) {
    const TRowSpec& r = rows[k];
    std::vector<std::string> f = {std::to_string(k + 1), r.Name, r.Action, r.Direction,
                                  std::to_string(r.FrameCount < 0 ? int32_t(r.Frames.size()) : r.FrameCount),
                                  std::to_string(r.FrameTime)};
    for (size_t i = 0; i < r.Frames.size() && int(i) < columns; ++i) {
      f.push_back(std::to_string(r.Frames[i].Image));
      f.push_back(std::to_string(r.Frames[i].Px));
      f.push_back(std::to_string(r.Frames[i].Py));
    }
    lines.push_back(Join(f));
  }
  return fixtures::WriteSdbScrambled(lines);
}

namespace {

// One action of a demo table: its text, whether it walks, its first
// picture among the direction's pictures, its frames and their time.
struct TActionSpec {
  const char* Action;
  bool Walks;
  int32_t First;
  int Count;
  int32_t FrameTime;
};

// Every action in every direction; a direction's pictures follow the
// previous direction's `perDirection` pictures.
std::vector<TRowSpec> EightDirections(std::initializer_list<TActionSpec> actions, int32_t perDirection) {
  std::vector<TRowSpec> rows;
  for (int d = 0; d < 8; ++d)
    for (const TActionSpec& a : actions)
      rows.push_back((a.Walks ? Walk : Still)(a.Action, d, d * perDirection + a.First, a.Count, a.FrameTime));
  return rows;
}

}  // namespace

std::vector<TRowSpec> DemoPlayerRows() {
  return EightDirections({{"TURN", false, 0, 4, 20},
                          {"TURNNING", false, 4, 4, 10},
                          {"MOVE", true, 8, 7, 6},
                          {"MOVE1", true, 8, 7, 6},
                          {"MOVE4", true, 16, 7, 4},
                          {"MOVE5", true, 16, 4, 4},
                          {"HIT", false, 24, 6, 8},
                          {"HIT1", false, 30, 6, 8},
                          {"STRUCTED", false, 36, 3, 8},
                          {"DIE", false, 40, 5, 12},
                          {"SEATDOWN", false, 46, 3, 10},
                          {"STANDUP", false, 50, 3, 10},
                          {"HELLO", false, 54, 6, 10}},
                         64);
}

std::vector<TRowSpec> DemoMonsterRows() {
  return EightDirections({{"TURN", false, 0, 4, 20},
                          {"TURNNING", false, 4, 4, 10},
                          {"MOVE", true, 8, 7, 8},
                          {"HIT", false, 16, 6, 8},
                          {"STRUCTED", false, 22, 3, 8},
                          {"DIE", false, 26, 5, 12}},
                         32);
}

bool WriteActionTables(const std::string& diskDir) {
  const std::vector<uint8_t> player = WriteActionTable(DemoPlayerRows());
  const std::vector<uint8_t> monster = WriteActionTable(DemoMonsterRows());
  const std::vector<uint8_t> empty = WriteActionTable({}, 7);
  for (int n = 0; n < 200; ++n) {
    const std::vector<uint8_t>& bytes = n == 0 ? player : n == 1 ? monster : empty;
    if (!fixtures::WriteBytes(diskDir + "/" + std::to_string(n) + ".zmd", bytes)) return false;
  }
  return true;
}

std::string DemoEffectPositions() {
  std::vector<std::string> fields = {"Name", "OverValue", "Speed"};
  for (int d = 0; d < 8; ++d) {
    fields.push_back("Dir" + std::to_string(d) + "X");
    fields.push_back("Dir" + std::to_string(d) + "Y");
  }
  std::vector<std::vector<std::string>> rows;
  // The demo effect library and the numbered effects of two kinds: the
  // offsets follow the direction, one cell's distance out.
  const char* names[] = {"sample.eft", "magic_1.eft", "magic_2.eft", "hit_1.eft"};
  for (int n = 0; n < 4; ++n) {
    std::vector<std::string> r = {names[n], std::to_string(n % 2), std::to_string(4 + n)};
    static constexpr int32_t kX[8] = {0, 16, 24, 16, 0, -16, -24, -16};
    static constexpr int32_t kY[8] = {-18, -12, 0, 12, 18, 12, 0, -12};
    for (int d = 0; d < 8; ++d) {
      r.push_back(std::to_string(kX[d] * (n + 1) / 2));
      r.push_back(std::to_string(kY[d] * (n + 1) / 2 - 24));
    }
    rows.push_back(std::move(r));
  }
  // The demo world's hits, heals, marks and explosions.
  for (std::vector<std::string>& r : demo_effects::PositionRows()) rows.push_back(std::move(r));
  return fixtures::WriteSdbText(fields, rows);
}

}  // namespace animation_tables
