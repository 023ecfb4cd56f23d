// The demo folder's sounds, generated: the effect archive ".\wav\effect.zmw"
// (the login window's click, the chime, and the numbered swishes and thuds
// the server's effects name) and two music loops of about ten seconds. The
// music is RIFF WAVE under the ".mp3" names the game asks for: the player
// recognises the content, whatever the name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demo_sounds {

// Mono 16-bit samples at this rate.
constexpr int kSampleRate = 22050;

// "click.wav", "9209.wav", "1.wav" .. "8.wav", in that order, as WAVE files.
std::vector<std::pair<std::string, std::vector<uint8_t>>> DemoEffects();
// A soft chord progression, and a brisker tune; each loops without a seam.
std::vector<uint8_t> LogonMusic();
std::vector<uint8_t> FieldMusic();

// Writes wav/effect.zmw, wav/logon.mp3 and wav/field.mp3 under `root`.
bool WriteDemoSounds(const std::string& root);

}  // namespace demo_sounds
