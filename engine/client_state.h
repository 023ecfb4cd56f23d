// State the main form owns and windows of every layer read and write: the
// settings file, the deferred close request, the hover caption, the own
// tile, the camera pin after a new map and the chat overlay's lines. Plain
// data, so that the connection and the game windows below the main form
// reach it without calling upward.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class IniFile;
}

extern platform::IniFile* ClientIni;  // ".\ClientIni.ini"
extern std::string GameFontName;
extern uint16_t HoverNameColor;

// Read by the frame; written by their owners (connection, play input, world).
extern uint8_t CloseRequested;
extern std::string HoverCaption;
// The own character's tile, written by its per-tick update.
extern int32_t OwnCharX, OwnCharY;
// The own character, set by each new map: 0 and empty until the first one
// (0 means not in play).
extern int32_t OwnCharId;
extern std::string OwnCharName;
// The tile under the mouse, computed by the play area's drag-over handler.
extern int32_t MouseTileX, MouseTileY;
// The last mouse position over the play area, in surface pixels.
extern int32_t PlayMouseX, PlayMouseY;
// What lies under the mouse in the world (0 = nothing), set by the world
// container's hit test.
extern int32_t HoverCharId, HoverItemId, HoverObjectId, HoverVirtualObjectId;
// GameTick until which the own character takes no new command (set from
// the server's lock message); 0 at start.
extern int32_t CommandLockUntil;
// Set once a new map is centred: the own character's next update moves the
// camera and the map centre onto it at once, then clears it.
extern uint8_t CameraSnapPending;

// Camera pin after a new map (written by the new-map handling).
extern uint8_t CameraPinned;
extern int32_t CameraPinX, CameraPinY;  // tile
extern int32_t CameraPinUntil;          // tick
extern uint8_t CameraOffsetKnown;
extern int32_t CameraOffsetX, CameraOffsetY;  // pixels

// The character whose automation settings were loaded last (empty at
// start): a new map of the same character does not load them again.
extern std::string ToolsSettingsChar;
// Walks to resume once a new map is entered: the monster book's route and
// the whole-map window's plain walk, each with its next try and its count.
extern uint8_t BookRouteResume;
extern int32_t BookRouteRetryTick, BookRouteRetries;
extern uint8_t AutoPathResume;
extern int32_t AutoPathResumeX, AutoPathResumeY;
extern int32_t AutoPathRetryTick, AutoPathRetries;

// The prestige gourd on the play area: shown and filled (0 .. 10000) as
// the quest window reports it; the main form draws it and runs its widget.
extern uint8_t GourdVisible;
extern int32_t GourdValue;
void SetPrestigeGourd(uint8_t visible, int32_t value);

// The chat overlay: at most twelve recent lines painted above the bottom
// bar while the player has it switched on (the bar's chat rows toggle it).
struct TChatOverlayLine {
  std::string Text;
  uint32_t Object;  // (background shl 16) or colour, both 15-bit; background 0 = none
};
extern std::vector<TChatOverlayLine> ChatOverlayLines;
// While 1 the frame draws the chat overlay; a press on a chat row of the
// bottom bar switches it.
extern uint8_t ChatOverlayOn;

// The play jobs' latches: set once a job's art or use request went out,
// cleared by the reports that show it took effect (the bottom bar's used-art
// labels, the own character's feature change). They have no expiry: a
// resend could switch off an art the server did switch on.
extern uint8_t MysteryArtSent, ArtSelectSent, ToolUseSent;
