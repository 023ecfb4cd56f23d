// The game clock and the program's own location.
//
// GameTick counts whole 10 ms periods since the clock started. Everything
// timed in the client (send throttles, animation frames, time-outs, cache
// ages) is expressed in these ticks. A background thread refreshes it every
// 10 ms; the frame loop also refreshes it from GetGameTick at the start of
// each frame. Readers on the GUI thread read it without a lock: it is an
// atomic so that the cross-thread write is well defined, and a reader may see
// a value up to one period old.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

// Whole 10 ms periods since StartGameTick; 0 until the clock first runs.
extern std::atomic<std::int32_t> GameTick;

// Millisecond reading of platform::NowMs() taken when the clock started.
extern std::atomic<std::uint32_t> GameTickStartTime;

// (now - start) as an unsigned 32-bit difference, divided by 10. Stays right
// when the millisecond counter wraps during the run. Does not write GameTick.
std::int32_t GetGameTick();

// Runs on each beat of the clock source: stores GetGameTick() in GameTick and
// does nothing else.
void GameTickCallback();

// Takes the start time, sets GameTick to 0 and starts the 10 ms source.
// Called once by the engine's module initialisation; a second call while
// running restarts the count.
void StartGameTick();
// Stops the 10 ms source and waits for it to finish. Safe to call when the
// clock is not running.
void StopGameTick();
// True between StartGameTick and StopGameTick.
bool GameTickRunning();

// ticks / 100 rounded to the nearest whole number, halves to the even
// neighbour (150 -> 2, 250 -> 2, 49 -> 0, -150 -> -2).
std::int32_t TicksToSeconds(std::int32_t ticks);

// Full path of the running executable.
std::string GetExeFileName();

// The program folder, ending with exactly one '/'. It follows
// platform::ProgramDir(), so paths built on it land in the same folder the
// path resolver uses (the executable's folder unless a tool or test chose
// another).
std::string GetAppPath();
