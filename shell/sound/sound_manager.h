// The sound manager: one music track at a time from ".\wav\", and short
// effects by file name, from the effect archive's index or loose files under
// ".\wav\". It keeps the music and effect volumes in ".\ClientIni.ini",
// pauses the music while the game window is inactive, and gives the pan of
// a sound from its distance to the player.
//
// Volumes are hundredths of a decibel, 0 loudest. Every call comes from the
// GUI thread; the device mixes on its own thread.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "shell/sound/wave_archive.h"

// The creation's failure: "Audio ERROR" followed by the effect archive's
// name; Reason tells what was wrong with the archive.
class TAudioError : public std::runtime_error {
 public:
  TAudioError(const std::string& what, std::string reason)
      : std::runtime_error(what), Reason(std::move(reason)) {}
  std::string Reason;
};

class TSoundManager {
 public:
  // Reads the effect archive's index when that file exists; raises
  // TAudioError when it is broken. `sound` may be null (no sound at all) and
  // must outlive the manager.
  TSoundManager(platform::AudioDevice* sound, std::string secondArchiveName,
                std::string effectArchiveName);
  virtual ~TSoundManager();
  TSoundManager(const TSoundManager&) = delete;
  TSoundManager& operator=(const TSoundManager&) = delete;

  // Stores the volume, gives it to the music and writes SOUND BASEVOLUME.
  void SetBaseVolume(int32_t volume);
  // Stores the volume (taken by each effect when it next plays); below the
  // effects-off volume stops every loaded effect. Writes SOUND EFFECTVOLUME.
  void SetEffectVolume(int32_t volume);
  // Starts ".\wav\" + name as the looping music; a missing file, or a name
  // that is no safe bare name, leaves the old track playing.
  void PlayMusic(const std::string& name, int32_t repeatCount);
  // Plays an effect by file name; pan negative left, positive right.
  void PlayEffect(const std::string& name, int32_t pan);
  // (source x - listener x) * 500, the source x read as an unsigned 16-bit
  // tile coordinate; not limited (PlayEffect limits what it plays).
  static int32_t GetPan(int32_t listenerX, int32_t sourceX);
  // The game window's activation.
  void SetActive(bool active);
  // Every frame: a changed activation pauses or resumes the music once the
  // settle time since the last change applied has passed.
  void Update(int32_t tick);

  // One loaded effect: named by its upper-cased file name (blank when its
  // load failed).
  struct TWaveItem {
    std::string Name;
    std::unique_ptr<platform::AudioEffect> Wave;
  };

  // ---- Fields ------------------------------------------------------------
  std::string SecondArchiveName;  // stored, never read
  std::string EffectArchiveName;
  std::vector<std::unique_ptr<std::vector<uint8_t>>> Buffers;  // owned, never filled
  int32_t BaseVolume = -1000;
  int32_t EffectVolume = -1000;
  platform::AudioDevice* DXSound = nullptr;
  uint8_t Initialised = 1;
  int32_t MusicRepeatCount = 0;
  std::unique_ptr<TwavefileList> WaveFileList;
  std::vector<std::unique_ptr<TWaveItem>> WaveList;  // oldest first
  std::unique_ptr<platform::AudioMusicChannel> MixerChannel;
  uint8_t ActivationChanged = 0;
  uint8_t Active = 0;
  int32_t LastActivationTick = 0;

 private:
  TWaveItem* FindLoaded(const std::string& upperName) const;
  TWaveItem& AddItem(const std::string& upperName);
  void PlayItem(TWaveItem& item, int32_t pan);
  bool ReadArchiveEntry(const TWaveIndexRecord& record, std::vector<uint8_t>& out) const;
  void TrimEffects();
};
