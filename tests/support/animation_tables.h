// Writers of the animation data: action tables ("<n>.zmd", the scrambled
// text-table form) and the effect-position table ("ZimPosXY.sdb", plain
// text), for tests, benchmarks, fuzz seeds and the demo-folder builder.
// Every test or benchmark that makes the main form writes the 200 action
// tables with WriteActionTables.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace animation_tables {

struct TFrameSpec {
  int32_t Image = 0;
  int32_t Px = 0, Py = 0;
};

struct TRowSpec {
  std::string Name = "row";
  std::string Action;     // "TURN", "MOVE", ...
  std::string Direction;  // "DR_0" .. "DR_7"
  int32_t FrameTime = 10;
  std::vector<TFrameSpec> Frames;
  // The "Frame" field; -1 writes the number of Frames.
  int32_t FrameCount = -1;
};

// The header fields: the row-number key, Name, Action, Direction, Frame,
// FrameTime, then "<L>F", "<L>px", "<L>py" for frame letters 0 .. columns-1.
std::vector<std::string> ActionHeader(int columns);
// One table: its rows keyed 1, 2, ...; columns -1 gives as many frame
// columns as the longest row has frames. Lines past 254 bytes are cut by
// the scrambled form, so a header holds at most about 19 frames' columns.
std::vector<uint8_t> WriteActionTable(const std::vector<TRowSpec>& rows, int columns = -1);

// Table 0, the players': stand, turn, walk (plain, and the posture walks
// MOVE1, MOVE4, MOVE5), hit (HIT, HIT1), struck, die, sit down, stand up and
// greet in all eight directions. Table 1, the monsters': stand, turn, walk,
// hit, struck and die in all eight directions.
std::vector<TRowSpec> DemoPlayerRows();
std::vector<TRowSpec> DemoMonsterRows();

// "0.zmd" .. "199.zmd" into the folder `diskDir`: tables 0 and 1 as above,
// the others with a header and no rows. False when a file cannot be written.
bool WriteActionTables(const std::string& diskDir);

// The effect-position table of the demo effects (plain text form).
std::string DemoEffectPositions();

}  // namespace animation_tables
