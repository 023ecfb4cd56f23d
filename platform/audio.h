// The audio device: one music channel streamed from a file, and short
// effects held in memory, each played with a pan and a volume.
//
// Volumes are in hundredths of a decibel, 0 loudest: a volume v plays at
// the gain 10^(v/2000) of full scale, and -10000 or below is silent. A pan p
// (negative left, positive right) takes |p| hundredths of a decibel off the
// far side. Every effect has a mixing channel of its own while there are
// channels to spare, so that restarting one effect cuts only that effect.
//
// The SDL2_mixer device is opened with OpenSdlAudioDevice. When the sound
// hardware cannot be opened the device runs silent: everything answers as
// if it had played. tests/support/fake_audio.h records every call instead.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Mixing channels the SDL device allocates for effects.
constexpr int kAudioEffectChannels = 32;
// The mixer's full gain (SDL2_mixer's MIX_MAX_VOLUME).
constexpr int kAudioMaxGain = 128;
// The quietest volume; this and below is silence.
constexpr int32_t kAudioSilentVolume = -10000;

// The mixer gain 0 .. kAudioMaxGain of a volume. Volumes above 0 play as 0;
// any volume above the silent one gives at least gain 1, so that a very
// quiet sound is still a sound.
int AudioGainOfVolume(int32_t volume);
// The left and right channel levels 0 .. 255 of a pan.
struct AudioSides {
  uint8_t left = 255, right = 255;
};
AudioSides AudioSidesOfPan(int32_t pan);

// The one music channel.
class AudioMusicChannel {
 public:
  enum class State { Stopped, Playing, Paused };
  virtual ~AudioMusicChannel() = default;
  // Opens `diskPath` (a resolved path) as the channel's music, whatever its
  // name says: the format is recognised from the content. An empty path
  // stops and clears the channel. False when the file cannot be played (the
  // channel is then clear).
  virtual bool SetFileName(const std::string& diskPath) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual State GetState() const = 0;
  virtual void SetVolume(int32_t volume) = 0;
  // A looping channel starts its music again when it ends.
  virtual void SetLooping(bool on) = 0;
};

// One sound effect.
class AudioEffect {
 public:
  virtual ~AudioEffect() = default;
  // A complete sound file image, exactly `size` bytes; the bytes are copied
  // or decoded before this returns. False when they are no sound.
  virtual bool LoadFromMemory(const void* data, size_t size) = 0;
  virtual bool LoadFromFile(const std::string& diskPath) = 0;
  // The sound is ready to be mixed; MakeBuffer readies a loaded one.
  virtual bool BufferMade() const = 0;
  virtual bool MakeBuffer() = 0;
  virtual void SetPan(int32_t pan) = 0;
  virtual void SetVolume(int32_t volume) = 0;
  // Starts the sound from its beginning and returns at once; a sound still
  // playing is cut and started over.
  virtual void Play() = 0;
  virtual void Stop() = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // False for a device that runs silent.
  virtual bool Opened() const = 0;
  virtual std::unique_ptr<AudioMusicChannel> CreateMusicChannel() = 0;
  virtual std::unique_ptr<AudioEffect> CreateEffect() = 0;
  // How many effects are sounding now.
  virtual int PlayingEffectCount() const = 0;
};

// The SDL2_mixer device (the audio driver SDL chooses; SDL_AUDIODRIVER
// names one). Without sound hardware: a silent device and one trace line.
// The device must outlive everything it made.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice();

}  // namespace platform
