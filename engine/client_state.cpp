/*
 * Gives the client's shared globals their storage and their start values of zero, null or empty,
 * so nothing counts as pinned, pending or in play until an owner writes it. Other code uses the
 * variables directly; the gourd also has a setter that keeps its fill in range.
 */
#include "engine/client_state.h"

#include <algorithm>

platform::IniFile* ClientIni = nullptr;
std::string GameFontName;
uint16_t HoverNameColor = 0;
uint8_t CloseRequested = 0;
std::string HoverCaption;
int32_t OwnCharX = 0, OwnCharY = 0;
int32_t OwnCharId = 0;
std::string OwnCharName;
int32_t MouseTileX = 0, MouseTileY = 0;
int32_t PlayMouseX = 0, PlayMouseY = 0;
int32_t HoverCharId = 0, HoverItemId = 0, HoverObjectId = 0, HoverVirtualObjectId = 0;
int32_t CommandLockUntil = 0;
uint8_t CameraSnapPending = 0;
uint8_t CameraPinned = 0;
int32_t CameraPinX = 0, CameraPinY = 0;
int32_t CameraPinUntil = 0;
uint8_t CameraOffsetKnown = 0;
int32_t CameraOffsetX = 0, CameraOffsetY = 0;
std::string ToolsSettingsChar;
uint8_t BookRouteResume = 0;
int32_t BookRouteRetryTick = 0, BookRouteRetries = 0;
uint8_t AutoPathResume = 0;
int32_t AutoPathResumeX = 0, AutoPathResumeY = 0;
int32_t AutoPathRetryTick = 0, AutoPathRetries = 0;
std::vector<TChatOverlayLine> ChatOverlayLines;
uint8_t ChatOverlayOn = 0;

uint8_t GourdVisible = 0;
int32_t GourdValue = 0;

void SetPrestigeGourd(uint8_t visible, int32_t value) {
  GourdVisible = visible;
  // A reported 12000 is stored as 10000 and -5 as 0, also while the gourd is hidden.
  GourdValue = std::clamp(value, 0, 10000);
}

uint8_t MysteryArtSent = 0, ArtSelectSent = 0, ToolUseSent = 0;
