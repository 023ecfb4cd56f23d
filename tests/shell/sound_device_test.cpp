// The sound manager on the real SDL2_mixer device (the dummy audio driver in
// the test run): what the fake cannot show is that the mixer takes the
// archive's bytes and the music's content as sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/audio.h"
#include "platform/paths.h"
#include "shell/sound/sound_manager.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/sound_fixtures.h"
#include "tests/support/scratch_folder.h"

namespace {

using State = platform::AudioMusicChannel::State;

TEST(SoundDeviceTest, ArchiveEffectsAndContentDetectedMusicPlay) {
  test_support::ScratchProgramFolder folder;
  ASSERT_TRUE(platform::MakeFolders(folder.File("wav")));
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("wav/effect.zmw"),
                                   fixtures::WriteZmw({{"click.wav", fixtures::WriteToneWav(2000, 900)},
                                                       {"junk.wav", std::vector<uint8_t>(100, 0x55)}})));
  // A RIFF WAVE under a music file's name.
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("wav/logon.mp3"), fixtures::WriteToneWav(3000, 330)));
  std::unique_ptr<platform::AudioDevice> device = platform::OpenSdlAudioDevice();
  ASSERT_TRUE(device->Opened()) << "SDL_AUDIODRIVER=" << (std::getenv("SDL_AUDIODRIVER") ?: "");
  {
    TSoundManager sm(device.get(), ".\\wav\\wavOrvane.zmw", ".\\wav\\effect.zmw");
    sm.PlayEffect("click.wav", 2000);
    EXPECT_EQ(device->PlayingEffectCount(), 1);
    // A restart cuts the sound on its own channel.
    sm.PlayEffect("CLICK.WAV", -2000);
    EXPECT_EQ(device->PlayingEffectCount(), 1);
    // Bytes that are no sound stay silent.
    sm.PlayEffect("junk.wav", 0);
    EXPECT_EQ(device->PlayingEffectCount(), 1);
    EXPECT_EQ(sm.WaveList.back()->Name, "");

    sm.SetBaseVolume(-1000);
    sm.PlayMusic("logon.mp3", 5);
    EXPECT_EQ(sm.MixerChannel->GetState(), State::Playing);
    sm.SetActive(false);
    sm.Update(1000);
    EXPECT_EQ(sm.MixerChannel->GetState(), State::Paused);
    sm.SetActive(true);
    sm.Update(1201);
    EXPECT_EQ(sm.MixerChannel->GetState(), State::Playing);
  }
  // The manager's sounds went with it.
  EXPECT_EQ(device->PlayingEffectCount(), 0);
}

}  // namespace
