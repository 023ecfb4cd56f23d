// Generated pictures of the login window for the demo folder and the window
// tests, drawn where the login window places its parts: an 800x600 dusk
// landscape with the game's name on a banner, a framed panel holding the
// info line, captions for the id and password fields beside their sunken
// fields, and the four state pictures (65x23) of each of the three buttons
// with their captions, one hue per button (login green, account blue, exit
// red): normal, under the mouse brighter, pressed dark, disabled grey.
#pragma once
#include <cstdint>
#include <string>

#include "engine/kw_image.h"

namespace login_art {

// The panel's outer frame line and the fields' flat inside (15-bit).
uint16_t FrameColor();
uint16_t FieldColor();
// Where the art puts its parts (Right and Bottom exclusive).
TKwRect PanelRect();
TKwRect BannerRect();
TKwRect IdCaptionRect();
TKwRect PasswordCaptionRect();

// Writes the pictures under <root>/UI/login/. False when a file cannot be
// written.
bool WriteLoginArt(const std::string& root);

}  // namespace login_art
