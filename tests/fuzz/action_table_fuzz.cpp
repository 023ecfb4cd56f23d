// Any bytes as an action table: as the scrambled file itself and, since a
// fuzzer cannot find the scramble, as text lines scrambled the way a table
// file holds them; each through the row reader and the walk re-timing. Then
// the same bytes as the effect-position table. Rows keep their numbers to
// the caps, every offset stays inside what the caps allow and every record
// of the positions is found by its own name.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/string_db.h"
#include "platform/message_box.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/data_fixtures.h"
#include "world/animater.h"
#include "world/effect_position.h"
#include "world/world_caps.h"
#include "tests/support/fake_message_box.h"

namespace {

void CheckRows(const TActionTable& rows) {
  // Each file row adds at most one row of its own (MOVE9 or MOVE8).
  Check(rows.size() <= size_t(2 * world_caps::kMaxActionRows));
  // A glide reaches 23/16 of a step of two capped offsets.
  constexpr int64_t kReach = int64_t(2) * world_caps::kMaxActionOffset * 23 / 16 + 1;
  for (const auto& row : rows) {
    Check(row != nullptr);
    Check(row->Direction >= -1 && row->Direction <= 7);
    Check(row->FrameCount >= 0 && row->FrameCount <= world_caps::kMaxActionFrames);
    if (row->Action == action_code::kUnknown) {
      Check(row->FrameCount == 0 && row->Direction == 0);
      continue;
    }
    // Walks are always re-timed, whatever the file said.
    if (row->Action == action_code::kMove || row->Action == action_code::kMove1 || row->Action == action_code::kMove4)
      Check(row->FrameCount == 28);
    if (row->Action == action_code::kMove5) Check(row->FrameCount == 24);
    for (int i = 0; i < world_caps::kMaxActionFrames; ++i) {
      Check(row->Px[size_t(i)] >= -kReach && row->Px[size_t(i)] <= kReach);
      Check(row->Py[size_t(i)] >= -kReach && row->Py[size_t(i)] <= kReach);
      // Nothing past the row's frames.
      if (i >= row->FrameCount) Check(row->Frame[size_t(i)] == 0 && row->Px[size_t(i)] == 0 && row->Py[size_t(i)] == 0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::ScopedMessageBoxRecorder boxes;  // per input, so the record does not grow
  const std::span<const uint8_t> bytes(data, size);
  {
    TActionTable rows;
    ReadActionTable(bytes, rows);
    CheckRows(rows);
  }
  {
    const std::vector<std::string> lines =
        sdb::SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
    TActionTable rows;
    ReadActionTable(fixtures::WriteSdbScrambled(lines), rows);
    CheckRows(rows);
  }
  TEffectPositionClass positions;
  positions.LoadFromText(bytes);
  TStringDb db;
  db.LoadFromStream(bytes);
  Check(positions.Count() <= db.Count());
  for (int i = 0; i < db.Count() && i < 64; ++i) {
    const std::string key = db.GetIndexName(i);
    const TEffectPositionRecord* r = positions.Find(key);
    if (r) Check(r->Name == key.substr(0, size_t(world_caps::kEffectNameLength)));
    TEffectPositionRecord copy;
    positions.Get(key, copy);
    if (!r) Check(copy.Name.empty() && copy.Speed == 0);
  }
  return 0;
}
