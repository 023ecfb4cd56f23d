// Action tables: for every character shape, the rows that say which sprite
// frames an action shows in each direction, where each frame sits and how
// long it stays. The 200 tables ("0.zmd" .. "199.zmd", loose files in the
// scrambled text-table form) are read once when the main form is made and
// never change afterwards; a character's frame lookup is then a walk over a
// table's rows with no parsing.
//
// Walking rows are rebuilt while loading into sub-frames of one or two
// ticks whose offsets glide the sprite from the cell it left to offset 0 at
// the cell it reached.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/key_maps.h"
#include "world/world_caps.h"

// Action codes.
namespace action_code {
constexpr int32_t kUnknown = -1;
constexpr int32_t kDie = 1, kStructed = 2, kSeatDown = 3, kStandUp = 4, kHello = 5;
constexpr int32_t kTurn = 10;      // kTurn + 1 .. + 9: "TURN1" .. "TURN9"
constexpr int32_t kMove = 20;      // kMove + 1 .. + 9: "MOVE1" .. "MOVE9"
constexpr int32_t kMove1 = 21, kMove4 = 24, kMove5 = 25, kMove8 = 28, kMove9 = 29;
constexpr int32_t kHit = 30;       // kHit + 1 .. + 9: "HIT1" .. "HIT9"
constexpr int32_t kTurnning = 40;  // kTurnning + 1 .. + 9: "TURNNING1" .. "TURNNING9"
constexpr int32_t kHit10 = 50;
}  // namespace action_code

// One action row: 88 32-bit values, one allocation per row, zero before it
// is read (a walking row's re-timing reads zeros for frames the file did not
// give).
struct TActionRow {
  int32_t Action = 0;  // kUnknown for a row whose action text is unknown
  // 0 .. 7; -1 for a row whose direction text is none of "DR_0" .. "DR_7",
  // which no lookup by direction can match.
  int32_t Direction = 0;
  int32_t FrameCount = 0;  // 0 .. kMaxActionFrames
  int32_t FrameTime = 0;   // GameTick units per frame
  std::array<int32_t, world_caps::kMaxActionFrames> Frame{};  // sprite picture numbers
  std::array<int32_t, world_caps::kMaxActionFrames> Px{};
  std::array<int32_t, world_caps::kMaxActionFrames> Py{};
};
static_assert(sizeof(TActionRow) == 88 * sizeof(int32_t));

// A table's rows in file order, with the rows added while loading.
using TActionTable = std::vector<std::unique_ptr<TActionRow>>;

// The code of an action text (case ignored), kUnknown for any other text.
int32_t ActionCodeOf(std::string_view text);
// 0 .. 7 for "DR_0" .. "DR_7" (case ignored), -1 for any other text.
int32_t DirectionCodeOf(std::string_view text);
// The frame letter of frame i: 'A' + i (frames 26 and 27: '[' and '\').
inline char FrameLetter(int i) { return char('A' + i); }

// Reads the rows of one table from the bytes of its file (the scrambled
// text-table form) into `rows`, re-timing the walking rows.
void ReadActionTable(std::span<const uint8_t> bytes, TActionTable& rows);

// An action table file that cannot be read: creation of the tables, and
// with it the start of the game, stops with this error naming the file.
class TActionTableMissing : public std::runtime_error {
 public:
  explicit TActionTableMissing(const std::string& fileName);
  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;
};

class TAnimater {
 public:
  // Loads "0.zmd" .. "199.zmd" from the program folder. A missing file
  // shows the table loader's missing-file box, then raises
  // TActionTableMissing.
  TAnimater();
  virtual ~TAnimater();
  TAnimater(const TAnimater&) = delete;
  TAnimater& operator=(const TAnimater&) = delete;

  // The rows of the table "<number>.zmd"; for a number without a table,
  // those of table 0; none only after Clear.
  const TActionTable* GetActionTable(int32_t number) const;
  // Frees every row, table and entry.
  void Clear();

  struct TEntry {
    std::string Name;  // the file name, at most 64 characters
    TActionTable Rows;
  };
  int TableCount() const { return int(Tables.size()); }

 private:
  void LoadActionFile(const std::string& name, TActionTable& rows);

  std::vector<std::unique_ptr<TEntry>> Tables;
  TStringKeyClass TableIndex;  // name -> entry
};

extern TAnimater* Animater;
