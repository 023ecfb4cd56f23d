/*
 * Plays one music track through a single mixer channel and short effects through a bounded list of
 * loaded sounds. An effect is looked for in that list, then in the archive index, then as a loose
 * file, and stays loaded until newer ones push it out. Both volumes are written to the ini file
 * whenever they are set. Activation changes are only noted when they arrive; the per-frame update
 * applies them to the music.
 */
#include "shell/sound/sound_manager.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/file_pgk.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "shell/sound/sound_caps.h"

namespace {

constexpr const char* kIniName = ".\\ClientIni.ini";
constexpr const char* kWaveFolder = ".\\wav\\";

// A name from the server or a table names a file under ".\wav\" only as a
// safe bare name.
bool SafeSoundName(const std::string& name, const char* what) {
  if (platform::IsSafeBareName(name)) return true;
  platform::LogToStderr(std::string("sound: refused ") + what + " name \"" + name + "\"");
  return false;
}

}  // namespace

TSoundManager::TSoundManager(platform::AudioDevice* sound, std::string secondArchiveName,
                             std::string effectArchiveName)
    : SecondArchiveName(std::move(secondArchiveName)),
      EffectArchiveName(std::move(effectArchiveName)),
      DXSound(sound),
      WaveFileList(std::make_unique<TwavefileList>()) {
  if (DXSound) MixerChannel = DXSound->CreateMusicChannel();
  if (EffectArchiveName.empty()) return;
  const std::string path = platform::ResolvePath(EffectArchiveName);
  // A missing archive is no error: the index stays empty and effects come from loose files alone.
  if (!platform::IsRegularFile(path)) return;
  try {
    WaveFileList->LoadFromFile(path);
  } catch (const TWaveArchiveError& e) {
    throw TAudioError("Audio ERROR" + EffectArchiveName, e.what());
  }
}

TSoundManager::~TSoundManager() {
  WaveList.clear();
  if (MixerChannel) MixerChannel->SetFileName("");
  MixerChannel.reset();
}

void TSoundManager::SetBaseVolume(int32_t volume) {
  BaseVolume = volume;
  if (MixerChannel) MixerChannel->SetVolume(volume);
  platform::IniFile(kIniName).WriteInteger("SOUND", "BASEVOLUME", volume);
}

void TSoundManager::SetEffectVolume(int32_t volume) {
  EffectVolume = volume;
  // Uses the same limit as PlayEffect: -4998 still plays, -4999 stops the loaded effects and keeps
  // new ones from starting.
  if (volume < sound_caps::kEffectsOffBelow)
    for (auto& item : WaveList) item->Wave->Stop();
  platform::IniFile(kIniName).WriteInteger("SOUND", "EFFECTVOLUME", volume);
}

void TSoundManager::PlayMusic(const std::string& name, int32_t repeatCount) {
  // Nothing waits here: the frame and the pump go on while the track opens.
  if (!MixerChannel) return;
  // Both checks come before the channel is touched, so a refused or missing track cannot interrupt
  // the one playing.
  if (!SafeSoundName(name, "music")) return;
  const std::string path = platform::ResolvePath(kWaveFolder + name);
  if (!platform::IsRegularFile(path)) return;
  MusicRepeatCount = repeatCount;
  MixerChannel->SetFileName("");
  MixerChannel->SetFileName(path);
  MixerChannel->Play();
  MixerChannel->SetVolume(BaseVolume);
  MixerChannel->SetLooping(true);
}

TSoundManager::TWaveItem* TSoundManager::FindLoaded(const std::string& upperName) const {
  // A blank name marks an item whose load failed, so an empty request must not find one.
  if (upperName.empty()) return nullptr;
  for (const auto& item : WaveList)
    if (item->Name == upperName) return item.get();
  return nullptr;
}

// The reference survives growth of the list because each item has its own heap block; it ends when
// TrimEffects erases the item.
TSoundManager::TWaveItem& TSoundManager::AddItem(const std::string& upperName) {
  auto item = std::make_unique<TWaveItem>();
  item->Name = upperName;
  item->Wave = DXSound ? DXSound->CreateEffect() : nullptr;
  WaveList.push_back(std::move(item));
  return *WaveList.back();
}

// Wave must not be null. PlayEffect ensures this by returning early when there is no device.
void TSoundManager::PlayItem(TWaveItem& item, int32_t pan) {
  platform::AudioEffect& wave = *item.Wave;
  if (!wave.BufferMade()) wave.MakeBuffer();
  // GetPan does not limit its result: a source 30 tiles to the right gives 15000, which becomes
  // 10000 here.
  wave.SetPan(std::clamp(pan, -sound_caps::kMaxPan, sound_caps::kMaxPan));
  wave.SetVolume(EffectVolume);
  wave.Play();
}

bool TSoundManager::ReadArchiveEntry(const TWaveIndexRecord& record, std::vector<uint8_t>& out) const {
  std::FILE* f = std::fopen(platform::ResolvePath(EffectArchiveName).c_str(), "rb");
  if (!f) return false;
  // The size is checked before the buffer is allocated. A zero size, which the index accepts,
  // fails here, as does a short read.
  const int32_t size = record.DataSize();
  bool ok = size > 0 && size <= sound_caps::kMaxWaveEntrySize &&
            fseeko(f, static_cast<off_t>(record.DataOffset), SEEK_SET) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = std::fread(out.data(), 1, out.size(), f) == out.size();
  }
  std::fclose(f);
  return ok;
}

void TSoundManager::PlayEffect(const std::string& name, int32_t pan) {
  if (EffectVolume < sound_caps::kEffectsOffBelow || !DXSound) return;
  const std::string upper = pgk::UpperAscii(name);
  // Played again: cut and started over, never a second copy.
  if (TWaveItem* loaded = FindLoaded(upper)) {
    loaded->Wave->Stop();
    PlayItem(*loaded, pan);
    return;
  }
  // An archive entry takes precedence over a loose file of the same name, and the loose file is
  // not tried even if the entry fails to load.
  if (const TWaveIndexRecord* record = WaveFileList ? WaveFileList->Find(upper) : nullptr) {
    // The item joins the list before its data is read. On failure its name is blanked, so the next
    // request loads afresh instead of finding a sound without data.
    TWaveItem& item = AddItem(upper);
    std::vector<uint8_t> data;
    if (ReadArchiveEntry(*record, data) && item.Wave->LoadFromMemory(data.data(), data.size()))
      PlayItem(item, pan);
    else
      item.Name.clear();
    TrimEffects();
    return;
  }
  // Only from here on does the name become part of a path; the archive lookup above compares it
  // with index names.
  if (!SafeSoundName(name, "effect")) return;
  const std::string path = platform::ResolvePath(kWaveFolder + upper);
  if (platform::IsRegularFile(path)) {
    TWaveItem& item = AddItem(upper);
    if (item.Wave->LoadFromFile(path))
      PlayItem(item, pan);
    else
      item.Name.clear();
  }
  TrimEffects();
}

void TSoundManager::TrimEffects() {
  // Age counts from loading, as a replay does not move an item. The newest item is last and so
  // survives the trim that follows its own start.
  while (WaveList.size() > static_cast<size_t>(sound_caps::kMaxLoadedEffects))
    WaveList.erase(WaveList.begin());
}

int32_t TSoundManager::GetPan(int32_t listenerX, int32_t sourceX) {
  // The 64-bit product cannot overflow before the clamp. Listener 100 and source 103 give 1500;
  // swapped, they give -1500.
  const int64_t pan = (int64_t(static_cast<uint16_t>(sourceX)) - listenerX) * 500;
  return static_cast<int32_t>(std::clamp<int64_t>(pan, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void TSoundManager::SetActive(bool active) {
  Active = active ? 1 : 0;
  ActivationChanged = 1;
}

void TSoundManager::Update(int32_t tick) {
  if (!ActivationChanged) return;
  // The unsigned difference stays right when the tick counter wraps. A change noted too early
  // keeps its flag and is tried again each frame, from 201 ticks after the last applied one.
  if (static_cast<uint32_t>(tick) - static_cast<uint32_t>(LastActivationTick) <=
      sound_caps::kActivationSettleTicks)
    return;
  ActivationChanged = 0;
  LastActivationTick = tick;
  if (!MixerChannel) return;
  const auto state = MixerChannel->GetState();
  // Only the latest activation counts, and the state tests make a quick switch away and back do
  // nothing.
  if (Active) {
    if (state == platform::AudioMusicChannel::State::Paused) MixerChannel->Resume();
  } else if (state == platform::AudioMusicChannel::State::Playing) {
    MixerChannel->Pause();
  }
}
