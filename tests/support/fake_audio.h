// The audio device's stand-in for tests: no sound, every call recorded in
// one log in order, and the state of each effect and of the music kept for
// the test to read.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace platform {

class FakeAudioDevice final : public AudioDevice {
 public:
  struct Effect {
    int id = 0;                 // creation order, from 1
    bool alive = true;          // the manager still holds it
    std::vector<uint8_t> data;  // the bytes it was loaded from
    std::string file;           // or the file
    bool loaded = false, made = false;
    int32_t pan = 0, volume = 0;
    int sounding = 0;           // copies playing now (a play over a playing one adds one)
    int plays = 0;
  };
  using State = AudioMusicChannel::State;
  struct Music {
    std::string file;
    State state = State::Stopped;
    int32_t volume = 0;
    bool looping = false;
  };

  bool Opened() const override { return true; }
  std::unique_ptr<AudioMusicChannel> CreateMusicChannel() override;
  std::unique_ptr<AudioEffect> CreateEffect() override;
  int PlayingEffectCount() const override;

  // "effect N load 1234", "effect N file <path>", "effect N make",
  // "effect N play pan=P volume=V", "effect N stop", "effect N free",
  // "music file <path>", "music clear", "music play", "music pause",
  // "music resume", "music volume V", "music loop 1".
  std::vector<std::string> log;
  std::vector<std::shared_ptr<Effect>> effects;
  Music music;
  // How many effects the manager holds now.
  int AliveEffects() const;
  // The log lines starting with `prefix`.
  std::vector<std::string> Lines(const std::string& prefix) const;
};

}  // namespace platform
