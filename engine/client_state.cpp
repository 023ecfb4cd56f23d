#include "engine/client_state.h"

platform::IniFile* ClientIni = nullptr;
std::string GameFontName;
uint16_t HoverNameColor = 0;
uint8_t CloseRequested = 0;
std::string HoverCaption;
int32_t OwnCharX = 0, OwnCharY = 0;
std::string OwnCharName;
uint8_t CameraPinned = 0;
int32_t CameraPinX = 0, CameraPinY = 0;
int32_t CameraPinUntil = 0;
uint8_t CameraOffsetKnown = 0;
int32_t CameraOffsetX = 0, CameraOffsetY = 0;
std::vector<std::string> ChatOverlayLines;
