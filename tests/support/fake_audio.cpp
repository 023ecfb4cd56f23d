/*
 * Imitates an audio device by bookkeeping alone. The device creates music channels and effects
 * that write their calls to its log and their state to records it owns or shares, so a test drives
 * the audio code and then reads the device. Channels and effects hold a plain reference to the
 * device, which must outlive them. Time plays no part: a sound goes on until something stops it.
 */
#include "tests/support/fake_audio.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

// What the fake takes for a sound: a RIFF WAVE image.
bool LooksLikeWave(const std::vector<uint8_t>& d) {
  // The size is tested first so that both compares stay inside the data. Bytes 4 to 7, the RIFF
  // length, are not looked at.
  return d.size() >= 12 && std::memcmp(d.data(), "RIFF", 4) == 0 && std::memcmp(d.data() + 8, "WAVE", 4) == 0;
}

class FakeMusic final : public AudioMusicChannel {
 public:
  explicit FakeMusic(FakeAudioDevice& d) : d_(d) {}
  bool SetFileName(const std::string& diskPath) override {
    d_.music.file = diskPath;
    // A new name stops the music, so Play is needed again. The file is never opened, and a missing
    // one is accepted too.
    d_.music.state = State::Stopped;
    d_.log.push_back(diskPath.empty() ? "music clear" : "music file " + diskPath);
    return true;
  }
  void Play() override {
    d_.log.push_back("music play");
    if (!d_.music.file.empty()) d_.music.state = State::Playing;
  }
  void Pause() override {
    d_.log.push_back("music pause");
    // Pause acts only on playing music and Resume only on paused music; a call in another state is
    // logged but changes nothing.
    if (d_.music.state == State::Playing) d_.music.state = State::Paused;
  }
  void Resume() override {
    d_.log.push_back("music resume");
    if (d_.music.state == State::Paused) d_.music.state = State::Playing;
  }
  State GetState() const override { return d_.music.state; }
  void SetVolume(int32_t v) override {
    d_.music.volume = v;
    d_.log.push_back("music volume " + std::to_string(v));
  }
  void SetLooping(bool on) override {
    d_.music.looping = on;
    d_.log.push_back(std::string("music loop ") + (on ? "1" : "0"));
  }

 private:
  FakeAudioDevice& d_;
};

class FakeEffect final : public AudioEffect {
 public:
  FakeEffect(FakeAudioDevice& d, std::shared_ptr<FakeAudioDevice::Effect> e) : d_(d), e_(std::move(e)) {}
  // The record itself stays in the device's `effects`, so a test can still read it after the
  // effect is gone.
  ~FakeEffect() override {
    e_->alive = false;
    e_->sounding = 0;
    Log("free");
  }
  bool LoadFromMemory(const void* data, size_t size) override {
    const auto* p = static_cast<const uint8_t*>(data);
    e_->data.assign(p, p + size);
    Log("load " + std::to_string(size));
    return e_->loaded = LooksLikeWave(e_->data);
  }
  bool LoadFromFile(const std::string& diskPath) override {
    e_->file = diskPath;
    std::ifstream in(diskPath, std::ios::binary);
    // A file that cannot be opened yields no bytes, so the load fails the wave check and returns
    // false.
    e_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Log("file " + diskPath);
    return e_->loaded = LooksLikeWave(e_->data);
  }
  bool BufferMade() const override { return e_->made; }
  bool MakeBuffer() override {
    Log("make");
    return e_->made = e_->loaded;
  }
  void SetPan(int32_t pan) override { e_->pan = pan; }
  void SetVolume(int32_t volume) override { e_->volume = volume; }
  void Play() override {
    Log("play pan=" + std::to_string(e_->pan) + " volume=" + std::to_string(e_->volume));
    // Without a buffer the call is logged but not counted. With one, `sounding` grows by one a
    // play until Stop or the destructor resets it.
    if (!e_->made) return;
    e_->sounding += 1;
    e_->plays += 1;
  }
  void Stop() override {
    Log("stop");
    e_->sounding = 0;
  }

 private:
  void Log(const std::string& what) { d_.log.push_back("effect " + std::to_string(e_->id) + " " + what); }
  FakeAudioDevice& d_;
  std::shared_ptr<FakeAudioDevice::Effect> e_;
};

}  // namespace

std::unique_ptr<AudioMusicChannel> FakeAudioDevice::CreateMusicChannel() {
  return std::make_unique<FakeMusic>(*this);
}

std::unique_ptr<AudioEffect> FakeAudioDevice::CreateEffect() {
  auto e = std::make_shared<Effect>();
  // The id is taken before the record is added, so effect N is effects[N - 1].
  e->id = static_cast<int>(effects.size()) + 1;
  effects.push_back(e);
  return std::make_unique<FakeEffect>(*this, e);
}

int FakeAudioDevice::PlayingEffectCount() const {
  int n = 0;
  for (const auto& e : effects) n += e->sounding;
  return n;
}

int FakeAudioDevice::AliveEffects() const {
  int n = 0;
  for (const auto& e : effects) n += e->alive ? 1 : 0;
  return n;
}

std::vector<std::string> FakeAudioDevice::Lines(const std::string& prefix) const {
  std::vector<std::string> out;
  // rfind at position 0 can match only at the start of the line. The prefix "effect 1" also picks
  // up effect 10; "effect 1 " with the space does not.
  for (const std::string& l : log)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

}  // namespace platform
