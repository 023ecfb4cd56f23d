// Generated pictures of the login window for the demo folder and the window
// tests: the 800x600 background with a frame and two dark fields where the
// id and password edits sit, and the four state pictures (65x23) of each of
// the three buttons, one hue per button (login green, account blue, exit
// red): normal light, under the mouse bright, pressed dark, disabled grey.
#pragma once
#include <cstdint>
#include <string>

namespace login_art {

// Colours of the background's regions (15-bit).
uint16_t BackgroundColor();
uint16_t FrameColor();
uint16_t FieldColor();
// The normal picture's colour of a button: "login", "newname" or "exit".
uint16_t NormalColor(const std::string& button);

// Writes the pictures under <root>/UI/login/. False when a file cannot be
// written.
bool WriteLoginArt(const std::string& root);

}  // namespace login_art
