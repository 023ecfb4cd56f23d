/*
 * Plays music and sound effects through SDL_mixer, or stands in with silent objects when no sound
 * device opens. OpenSdlAudioDevice picks one of the two, so callers get a working AudioDevice
 * either way. Volumes and pans arrive in hundredths of a decibel and are turned into mixer gains
 * at the moment they are applied. Effects draw channels from a pool inside the device, so they
 * must be destroyed before it. Music has no such pool: the mixer has a single music stream, which
 * every SdlMusic drives.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/log.h"

namespace platform {

// Turns hundredths of a decibel into a linear gain: -2000 is 20 dB down and gives a tenth of
// kAudioMaxGain.
int AudioGainOfVolume(int32_t volume) {
  if (volume <= kAudioSilentVolume) return 0;
  if (volume >= 0) return kAudioMaxGain;
  const double gain = std::pow(10.0, static_cast<double>(volume) / 2000.0) * kAudioMaxGain;
  // The lower bound of 1 keeps a very quiet sound from rounding to silence, which is left to
  // kAudioSilentVolume and below.
  return std::clamp(static_cast<int>(std::lround(gain)), 1, kAudioMaxGain);
}

// Lowers only the side away from the pan; the other keeps its AudioSides default. A pan of 1000
// gives left 81 of 255. The cut is widened to 64 bits because negating the lowest int32_t would
// overflow.
AudioSides AudioSidesOfPan(int32_t pan) {
  AudioSides sides;
  if (pan == 0) return sides;
  // |pan| hundredths of a decibel off the far side; the whole range down to
  // silence, as with volumes.
  const int64_t cut = pan < 0 ? -static_cast<int64_t>(pan) : pan;
  // Stays 0, full silence on that side, when the cut reaches the silent range.
  uint8_t far = 0;
  if (cut < -kAudioSilentVolume)
    far = static_cast<uint8_t>(std::clamp(
        std::lround(std::pow(10.0, -static_cast<double>(cut) / 2000.0) * 255.0), 0L, 255L));
  if (pan > 0)
    sides.left = far;
  else
    sides.right = far;
  return sides;
}

namespace {

// ---- Silent: no sound hardware ---------------------------------------------

class SilentMusic final : public AudioMusicChannel {
 public:
  // The file is not looked at; any non-empty path counts as loaded.
  bool SetFileName(const std::string& diskPath) override {
    hasFile_ = !diskPath.empty();
    state_ = State::Stopped;
    return true;
  }
  // Only the state moves, and no end is ever reached: even music that does not loop stays Playing
  // until another file is set.
  void Play() override {
    if (hasFile_) state_ = State::Playing;
  }
  void Pause() override {
    if (state_ == State::Playing) state_ = State::Paused;
  }
  void Resume() override {
    if (state_ == State::Paused) state_ = State::Playing;
  }
  State GetState() const override { return state_; }
  void SetVolume(int32_t) override {}
  void SetLooping(bool) override {}

 private:
  bool hasFile_ = false;
  State state_ = State::Stopped;
};

class SilentEffect final : public AudioEffect {
 public:
  bool LoadFromMemory(const void*, size_t size) override { return made_ = size > 0; }
  // Succeeds without touching the disk, so a missing file goes unnoticed here.
  bool LoadFromFile(const std::string&) override { return made_ = true; }
  bool BufferMade() const override { return made_; }
  bool MakeBuffer() override { return made_; }
  void SetPan(int32_t) override {}
  void SetVolume(int32_t) override {}
  void Play() override {}
  void Stop() override {}

 private:
  bool made_ = false;
};

class SilentDevice final : public AudioDevice {
 public:
  // The way to tell this device from a real one, since its objects otherwise report success.
  bool Opened() const override { return false; }
  std::unique_ptr<AudioMusicChannel> CreateMusicChannel() override {
    return std::make_unique<SilentMusic>();
  }
  std::unique_ptr<AudioEffect> CreateEffect() override { return std::make_unique<SilentEffect>(); }
  int PlayingEffectCount() const override { return 0; }
};

// ---- SDL2_mixer -------------------------------------------------------------

class SdlMusic final : public AudioMusicChannel {
 public:
  ~SdlMusic() override { Clear(); }

  // The old music is dropped first, so a failed load leaves none. An empty path just unloads and
  // counts as success.
  bool SetFileName(const std::string& diskPath) override {
    Clear();
    if (diskPath.empty()) return true;
    SDL_RWops* rw = SDL_RWFromFile(diskPath.c_str(), "rb");
    // The type comes from the content, not the name: the stream is handed
    // over and read while the music plays.
    if (rw) music_ = Mix_LoadMUS_RW(rw, SDL_TRUE);
    if (!music_) {
      LogDebug(std::string("audio: cannot play the music ") + diskPath + ": " + Mix_GetError());
      return false;
    }
    return true;
  }

  void Play() override {
    if (!music_) return;
    // The volume is set before the start so the first samples already have it. Volumes given while
    // no music was loaded take effect here.
    Mix_VolumeMusic(AudioGainOfVolume(volume_));
    Mix_PlayMusic(music_, looping_ ? -1 : 0);
  }
  void Pause() override {
    if (music_) Mix_PauseMusic();
  }
  void Resume() override {
    if (music_) Mix_ResumeMusic();
  }
  State GetState() const override {
    // The mixer reports paused music as playing too, so the pause is asked about second.
    if (!music_ || !Mix_PlayingMusic()) return State::Stopped;
    return Mix_PausedMusic() ? State::Paused : State::Playing;
  }
  void SetVolume(int32_t volume) override {
    volume_ = volume;
    if (music_) Mix_VolumeMusic(AudioGainOfVolume(volume));
  }
  void SetLooping(bool on) override {
    if (on == looping_) return;
    looping_ = on;
    // The mixer takes the repeat with the start: music already running is
    // started again with it, where it was.
    const State state = GetState();
    if (state == State::Stopped) return;
    // The position must be read before the restart loses it. Where the format cannot tell, the
    // result is negative and the music begins again from the start.
    const double at = Mix_GetMusicPosition(music_);
    Mix_PlayMusic(music_, looping_ ? -1 : 0);
    if (at > 0) Mix_SetMusicPosition(at);
    // The restart set the music going, so a paused one is paused again.
    if (state == State::Paused) Mix_PauseMusic();
  }

 private:
  // Volume and looping survive, so they apply to the next file as well.
  void Clear() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }

  Mix_Music* music_ = nullptr;
  int32_t volume_ = 0;
  bool looping_ = false;
};

// Which of the allocated channels belong to an effect.
struct ChannelPool {
  std::vector<bool> taken = std::vector<bool>(kAudioEffectChannels, false);
  // Hands out the lowest free channel, or -1 when all are taken; the effect then borrows one at
  // each Play.
  int Take() {
    for (int i = 0; i < kAudioEffectChannels; ++i)
      if (!taken[i]) {
        taken[i] = true;
        return i;
      }
    return -1;
  }
  // Ignores the -1 of an effect that never got a channel.
  void Give(int channel) {
    if (channel >= 0 && channel < kAudioEffectChannels) taken[channel] = false;
  }
};

class SdlEffect final : public AudioEffect {
 public:
  // The channel is held for the effect's whole life, not just while it sounds.
  explicit SdlEffect(ChannelPool& pool) : pool_(pool), channel_(pool.Take()) {}
  ~SdlEffect() override {
    // The sound is halted before its channel goes back to the pool.
    Free();
    pool_.Give(channel_);
  }

  bool LoadFromMemory(const void* data, size_t size) override {
    Free();
    // SDL takes the size as an int, so larger blocks are refused. The previous sound is already
    // gone by then.
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The data is decoded here in full and the stream closed, so the caller's memory is not needed
    // afterwards.
    if (rw) chunk_ = Mix_LoadWAV_RW(rw, SDL_TRUE);
    return chunk_ != nullptr;
  }
  bool LoadFromFile(const std::string& diskPath) override {
    Free();
    chunk_ = Mix_LoadWAV(diskPath.c_str());
    return chunk_ != nullptr;
  }
  // The mixer decodes on load: a loaded sound is ready.
  bool BufferMade() const override { return chunk_ != nullptr; }
  bool MakeBuffer() override { return chunk_ != nullptr; }
  // Pan and volume are only stored; a sound already playing keeps its own until the next Play.
  void SetPan(int32_t pan) override { pan_ = pan; }
  void SetVolume(int32_t volume) override { volume_ = volume; }

  // With a channel of its own, a new start cuts off the effect's earlier one, so it never overlaps
  // itself.
  void Play() override {
    if (!chunk_) return;
    int want = channel_;
    // Without a channel of its own: the one it last played on, while it
    // still plays there.
    if (want < 0 && SoundingOn(last_)) want = last_;
    if (want >= 0) Mix_Volume(want, 0);
    // With -1 the mixer picks an idle channel; if none is idle the start is dropped.
    const int ch = Mix_PlayChannel(want, chunk_, 0);
    if (ch < 0) return;
    last_ = ch;
    // A start drops the channel's panning: it is set again, the channel
    // held silent until it is.
    if (want < 0) Mix_Volume(ch, 0);
    const AudioSides sides = AudioSidesOfPan(pan_);
    Mix_SetPanning(ch, sides.left, sides.right);
    Mix_Volume(ch, AudioGainOfVolume(volume_));
  }
  void Stop() override {
    if (SoundingOn(last_)) Mix_HaltChannel(last_);
  }

 private:
  // Comparing the chunk matters because another effect may have started on that channel since.
  bool SoundingOn(int ch) const {
    return ch >= 0 && chunk_ && Mix_GetChunk(ch) == chunk_ && Mix_Playing(ch);
  }
  void Free() {
    if (!chunk_) return;
    Stop();
    Mix_FreeChunk(chunk_);  // halts every channel still on it
    chunk_ = nullptr;
    last_ = -1;
  }

  ChannelPool& pool_;
  const int channel_;
  int last_ = -1;
  Mix_Chunk* chunk_ = nullptr;
  int32_t pan_ = 0;
  int32_t volume_ = 0;
};

class SdlDevice final : public AudioDevice {
 public:
  // Everything is halted before the mixer closes, and the SDL subsystem goes last because the
  // mixer runs on it.
  ~SdlDevice() override {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  bool Opened() const override { return true; }
  std::unique_ptr<AudioMusicChannel> CreateMusicChannel() override {
    return std::make_unique<SdlMusic>();
  }
  std::unique_ptr<AudioEffect> CreateEffect() override { return std::make_unique<SdlEffect>(pool_); }
  // Counts channels, so music is not included.
  int PlayingEffectCount() const override { return Mix_Playing(-1); }

 private:
  ChannelPool pool_;
};

}  // namespace

// Never returns null: each failure is logged and yields the silent device.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogTrace(std::string("audio: no sound device (") + SDL_GetError() + "): running silent");
    return std::make_unique<SilentDevice>();
  }
  // Stereo at 44100 Hz; 1024 frames a buffer is about 23 ms.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    LogTrace(std::string("audio: cannot open the sound device (") + Mix_GetError() +
             "): running silent");
    // Undoes the SDL start here, since SilentDevice does not do so when destroyed.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<SilentDevice>();
  }
  // Must match the pool's size, or Take could hand out a channel the mixer does not have.
  Mix_AllocateChannels(kAudioEffectChannels);
  return std::make_unique<SdlDevice>();
}

}  // namespace platform
