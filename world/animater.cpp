#include "world/animater.h"

#include <algorithm>

#include "engine/string_db.h"
#include "platform/ascii_text.h"
#include "platform/bitmap.h"
#include "platform/paths.h"

TAnimater* Animater = nullptr;

namespace {

// "<stem>", or "<stem>1" .. "<stem>9", as base, base + 1 .. base + 9.
int32_t NumberedCode(std::string_view text, std::string_view stem, int32_t base) {
  if (text.size() < stem.size() || !platform::AsciiSameIgnoringCase(text.substr(0, stem.size()), stem)) return action_code::kUnknown;
  const std::string_view rest = text.substr(stem.size());
  if (rest.empty()) return base;
  if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '9') return base + (rest[0] - '0');
  return action_code::kUnknown;
}

int32_t ClampOffset(int32_t v) {
  return std::clamp(v, -world_caps::kMaxActionOffset, world_caps::kMaxActionOffset);
}

// A walking row rebuilt into `count` sub-frames that glide from the step's
// distance back to offset 0: the step is frame 0's offset less that of
// frame `stepEnd` as read, sub-frame s sits at (count - 1 - s) * step div
// `divisor` (truncated toward zero) and shows the read frame frameOf(s).
template <typename FrameOf>
void Glide(TActionRow& row, const TActionRow& read, int32_t count, int32_t frameTime, int stepEnd, int64_t divisor,
           FrameOf frameOf) {
  const int64_t u = int64_t(read.Px[0]) - read.Px[size_t(stepEnd)];
  const int64_t v = int64_t(read.Py[0]) - read.Py[size_t(stepEnd)];
  row.FrameCount = count;
  row.FrameTime = frameTime;
  for (int32_t s = 0; s < count; ++s) {
    row.Frame[size_t(s)] = read.Frame[size_t(frameOf(s))];
    row.Px[size_t(s)] = int32_t((count - 1 - s) * u / divisor);
    row.Py[size_t(s)] = int32_t((count - 1 - s) * v / divisor);
  }
  for (int32_t s = count; s < world_caps::kMaxActionFrames; ++s) {
    row.Frame[size_t(s)] = 0;
    row.Px[size_t(s)] = 0;
    row.Py[size_t(s)] = 0;
  }
}

}  // namespace

int32_t ActionCodeOf(std::string_view text) {
  struct Plain {
    const char* text;
    int32_t code;
  };
  static constexpr Plain kPlain[] = {{"DIE", action_code::kDie},           {"STRUCTED", action_code::kStructed},
                                     {"SEATDOWN", action_code::kSeatDown}, {"STANDUP", action_code::kStandUp},
                                     {"HELLO", action_code::kHello},       {"HIT10", action_code::kHit10}};
  for (const Plain& p : kPlain)
    if (platform::AsciiSameIgnoringCase(text, p.text)) return p.code;
  // "TURNNING" before "TURN", whose stem it begins with.
  for (auto [stem, base] : {std::pair<std::string_view, int32_t>{"TURNNING", action_code::kTurnning},
                            {"TURN", action_code::kTurn},
                            {"MOVE", action_code::kMove},
                            {"HIT", action_code::kHit}}) {
    const int32_t code = NumberedCode(text, stem, base);
    if (code != action_code::kUnknown) return code;
  }
  return action_code::kUnknown;
}

int32_t DirectionCodeOf(std::string_view text) {
  if (text.size() == 4 && platform::AsciiSameIgnoringCase(text.substr(0, 3), "DR_") && text[3] >= '0' && text[3] <= '7')
    return text[3] - '0';
  return -1;
}

void ReadActionTable(std::span<const uint8_t> bytes, TActionTable& rows) {
  TStringDb db;
  db.LoadFromScrambledStream(bytes);
  for (int32_t k = 1; k <= world_caps::kMaxActionRows; ++k) {
    const std::string key = std::to_string(k);
    if (db.GetFieldValueString(key, "Name").empty()) break;
    rows.push_back(std::make_unique<TActionRow>());
    TActionRow& row = *rows.back();
    row.Action = ActionCodeOf(db.GetFieldValueString(key, "Action"));
    if (row.Action == action_code::kUnknown) continue;
    row.Direction = DirectionCodeOf(db.GetFieldValueString(key, "Direction"));
    // A row with more frames than a row holds keeps the first ones.
    row.FrameCount = std::clamp(db.GetFieldValueInteger(key, "Frame"), 0, world_caps::kMaxActionFrames);
    row.FrameTime = db.GetFieldValueInteger(key, "FrameTime");
    for (int i = 0; i < row.FrameCount; ++i) {
      const std::string letter(1, FrameLetter(i));
      row.Frame[size_t(i)] = db.GetFieldValueInteger(key, letter + "F");
      row.Px[size_t(i)] = ClampOffset(db.GetFieldValueInteger(key, letter + "px"));
      row.Py[size_t(i)] = ClampOffset(db.GetFieldValueInteger(key, letter + "py"));
    }
    const TActionRow read = row;
    switch (row.Action) {
      case action_code::kMove:
        // The row as read stays beside the re-timed one as "MOVE9".
        rows.push_back(std::make_unique<TActionRow>(read));
        rows.back()->Action = action_code::kMove9;
        [[fallthrough]];
      case action_code::kMove1:
      case action_code::kMove4:
        Glide(row, read, world_caps::kMaxActionFrames, row.Action == action_code::kMove4 ? 1 : 2, 6, 27,
              [](int32_t s) { return s / 4; });
        break;
      case action_code::kMove5: {
        auto frame3 = [](int32_t) { return 3; };
        Glide(row, read, 24, 1, 3, 16, frame3);
        rows.push_back(std::make_unique<TActionRow>(read));
        rows.back()->Action = action_code::kMove8;
        Glide(*rows.back(), read, 18, 1, 3, 13, frame3);
        break;
      }
      default:
        break;
    }
  }
}

TActionTableMissing::TActionTableMissing(const std::string& fileName)
    : std::runtime_error("The action table \"" + fileName +
                         "\" is missing from the client folder or cannot be read; the game cannot start without it."),
      FFileName(fileName) {}

TAnimater::TAnimater() {
  try {
    for (int32_t n = 0; n < world_caps::kActionTableCount; ++n) {
      auto entry = std::make_unique<TEntry>();
      entry->Name = std::to_string(n) + ".zmd";
      TableIndex.Insert(entry->Name, entry.get());
      Tables.push_back(std::move(entry));
      LoadActionFile(Tables.back()->Name, Tables.back()->Rows);
    }
  } catch (...) {
    Clear();
    throw;
  }
}

TAnimater::~TAnimater() { Clear(); }

void TAnimater::LoadActionFile(const std::string& name, TActionTable& rows) {
  // The file is read once; only a file that cannot be used is handed to
  // the table loader again, for its own box about it.
  std::vector<uint8_t> bytes;
  const bool read = platform::ReadWholeFile(platform::ResolvePath(name), bytes);
  if (!read || bytes.size() % sdb::kRecordSize != 0) {
    TStringDb box;
    box.LoadFromScrambledFile(name);
    if (!read) throw TActionTableMissing(name);
  }
  // A file of odd size gives the rows of its whole records.
  ReadActionTable(bytes, rows);
}

const TActionTable* TAnimater::GetActionTable(int32_t number) const {
  if (Tables.empty()) return nullptr;
  const auto* entry = static_cast<const TEntry*>(TableIndex.Select(std::to_string(number) + ".zmd"));
  return entry ? &entry->Rows : &Tables.front()->Rows;
}

void TAnimater::Clear() {
  TableIndex.Clear();
  Tables.clear();
}
