/*
 * Runs the sound manager against a recording fake device and a scratch program folder, so results
 * show up as device log lines, as fields of the fake effects, as the manager's public state or as
 * values in the ini file. The order within a test matters: the archive is written first, then the
 * manager is created, because creation builds the archive index, and then sounds are played. The
 * cases go from creation and archive failures through effect replay, volume, lookup and eviction
 * to music, activation timing and panning.
 */
#include "shell/sound/sound_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "shell/sound/sound_caps.h"
#include "tests/support/fake_audio.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/sound_fixtures.h"
#include "tests/support/scratch_folder.h"

namespace {

// Gives each test its own folder, fake device and two-entry archive. Managers are locals of the
// test body, so they are gone before the device and the folder are destroyed.
class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::MakeFolders(folder.File("wav")));
    // The two tones differ in length and pitch, so a comparison of loaded bytes can tell which
    // archive entry was read.
    click = fixtures::WriteToneWav(20, 1500);
    chime = fixtures::WriteToneWav(40, 660);
    Archive({{"click.wav", click}, {"9209.wav", chime}});
  }
  // Replaces the archive written by SetUp. A manager that already exists keeps its old index, so
  // call this before Make. A failed ASSERT here leaves this helper but not the calling test.
  void Archive(const std::vector<fixtures::ZmwEntry>& entries) {
    ASSERT_TRUE(fixtures::WriteBytes(folder.File("wav/effect.zmw"), fixtures::WriteZmw(entries)));
  }
  void Loose(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(fixtures::WriteBytes(folder.File("wav/" + name), bytes));
  }
  // Paths are given in the Windows form, relative to the program folder, which is why the error
  // text and the stored names below contain backslashes.
  std::unique_ptr<TSoundManager> Make() {
    return std::make_unique<TSoundManager>(&device, ".\\wav\\wavOrvane.zmw", ".\\wav\\effect.zmw");
  }
  // The default 12345 is a value no test writes, so a key that was never saved cannot pass for a
  // saved volume.
  int ReadIni(const std::string& key) {
    return platform::IniFile(".\\ClientIni.ini").ReadInteger("SOUND", key, 12345);
  }

  test_support::ScratchProgramFolder folder;
  platform::FakeAudioDevice device;
  std::vector<uint8_t> click, chime;
};

TEST_F(SoundManagerTest, CreationKeepsTheNamesAndDefaults) {
  auto sm = Make();
  EXPECT_EQ(sm->SecondArchiveName, ".\\wav\\wavOrvane.zmw");
  EXPECT_EQ(sm->EffectArchiveName, ".\\wav\\effect.zmw");
  EXPECT_EQ(sm->BaseVolume, -1000);
  EXPECT_EQ(sm->EffectVolume, -1000);
  EXPECT_EQ(sm->WaveFileList->Count(), 2);
  EXPECT_TRUE(sm->MixerChannel);
  // Creation must not touch the device: effects are loaded at their first play.
  EXPECT_TRUE(device.log.empty());
}

// "a.wav" and "A.wav" collide because names are upper-cased for the index. The message is the
// fixed prefix with the archive name joined on directly, while Reason holds the detail with the
// colliding name.
TEST_F(SoundManagerTest, BrokenArchiveFailsCreationWithTheArchiveName) {
  Archive({{"a.wav", click}, {"A.wav", click}});
  try {
    Make();
    // Without this line a creation that throws nothing would pass the test.
    FAIL() << "no failure";
  } catch (const TAudioError& e) {
    EXPECT_EQ(std::string(e.what()), "Audio ERROR.\\wav\\effect.zmw");
    EXPECT_NE(e.Reason.find("A.WAV"), std::string::npos);
  }
  // Without the archive: no index, loose files only.
  std::remove(folder.File("wav/effect.zmw").c_str());
  EXPECT_EQ(Make()->WaveFileList->Count(), 0);
}

TEST_F(SoundManagerTest, ArchiveEffectIsLoadedFromExactlyItsBytesAndPlayed) {
  auto sm = Make();
  sm->SetEffectVolume(-2000);
  sm->PlayEffect("click.wav", 0);
  ASSERT_EQ(device.effects.size(), 1u);
  // Equality with the whole tone shows that the offset and the size from the index are both right:
  // one byte too many or too few would fail.
  EXPECT_EQ(device.effects[0]->data, click);
  EXPECT_EQ(device.Lines("effect 1"),
            (std::vector<std::string>{"effect 1 load " + std::to_string(click.size()), "effect 1 make",
                                      "effect 1 play pan=0 volume=-2000"}));
  EXPECT_EQ(device.PlayingEffectCount(), 1);
}

// The item is stored under the upper-cased name, so both spellings reach the same device effect.
// The second play reuses it with the new pan and loads nothing again.
TEST_F(SoundManagerTest, OneItemPerNameWhateverTheCaseAndAReplayRestarts) {
  auto sm = Make();
  sm->PlayEffect("click.wav", 0);
  sm->PlayEffect("CLICK.WAV", 300);
  ASSERT_EQ(device.effects.size(), 1u);
  EXPECT_EQ(sm->WaveList.size(), 1u);
  EXPECT_EQ(sm->WaveList[0]->Name, "CLICK.WAV");
  // Stopped, then started again: one copy sounds, not two.
  const auto lines = device.Lines("effect 1");
  // The last two lines are enough: the first play put its load, make and play lines before them.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"effect 1 stop", "effect 1 play pan=300 volume=-1000"}));
  EXPECT_EQ(device.effects[0]->plays, 2);
  EXPECT_EQ(device.PlayingEffectCount(), 1);
}

// The limit itself still counts as on. With -4998 as the limit, -4999 stops what is sounding and
// blocks later plays, and -4998 plays again.
TEST_F(SoundManagerTest, EffectsOffJustBelowTheLimit) {
  auto sm = Make();
  sm->PlayEffect("9209.wav", 0);
  sm->SetEffectVolume(sound_caps::kEffectsOffBelow - 1);  // -4999
  EXPECT_EQ(device.Lines("effect 1").back(), "effect 1 stop");
  EXPECT_EQ(device.PlayingEffectCount(), 0);
  device.log.clear();
  sm->PlayEffect("click.wav", 0);
  sm->PlayEffect("9209.wav", 0);
  // An empty log means more than silence: with effects off, "click.wav" is not even loaded. That
  // is why it becomes effect 2 only after the volume is raised.
  EXPECT_TRUE(device.log.empty());
  sm->SetEffectVolume(sound_caps::kEffectsOffBelow);  // -4998: very quiet, but on
  sm->PlayEffect("click.wav", 0);
  EXPECT_EQ(device.log.back(), "effect 2 play pan=0 volume=-4998");
  EXPECT_EQ(ReadIni("EFFECTVOLUME"), -4998);
}

// SetEffectVolume leaves a sounding effect at its old volume while effects stay on. The new value
// is passed along with the next play.
TEST_F(SoundManagerTest, NewVolumeAppliesAtTheNextPlay) {
  auto sm = Make();
  sm->PlayEffect("click.wav", 0);
  sm->SetEffectVolume(-3000);
  EXPECT_EQ(device.effects[0]->volume, -1000);
  sm->PlayEffect("click.wav", 0);
  EXPECT_EQ(device.effects[0]->volume, -3000);
}

// A name missing from the archive is looked up among the loose files in wav, whatever its case:
// "swing.wav" finds "Swing.WAV". A name found nowhere adds no item to WaveList.
TEST_F(SoundManagerTest, LooseFilesAndMissingOnes) {
  Loose("Swing.WAV", click);
  Loose("bad.wav", {1, 2, 3});
  auto sm = Make();
  sm->PlayEffect("nothing.wav", 0);
  EXPECT_TRUE(device.log.empty());
  EXPECT_TRUE(sm->WaveList.empty());
  sm->PlayEffect("swing.wav", -200);
  ASSERT_EQ(device.effects.size(), 1u);
  EXPECT_EQ(device.effects[0]->file, folder.File("wav/Swing.WAV"));
  EXPECT_EQ(device.log.back(), "effect 1 play pan=-200 volume=-1000");
  // A file that is no sound: the item stays, unnamed, and nothing plays.
  sm->PlayEffect("bad.wav", 0);
  ASSERT_EQ(sm->WaveList.size(), 2u);
  EXPECT_EQ(sm->WaveList[1]->Name, "");
  EXPECT_EQ(device.effects[1]->plays, 0);
}

// Names with a path separator, with a drive colon or with no characters must create no device
// effect. The target of "outside.wav" really exists one level above wav, so a lookup that followed
// the path would be noticed.
TEST_F(SoundManagerTest, UnsafeEffectNamesNeverReachTheDisk) {
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("outside.wav"), click));
  auto sm = Make();
  for (const char* name : {"..\\outside.wav", "../outside.wav", "/etc/passwd", "", "a:b.wav"}) {
    SCOPED_TRACE(name);
    sm->PlayEffect(name, 0);
    EXPECT_TRUE(device.effects.empty());
  }
}

// WaveList holds at most 20 items, oldest first, shared by archive and loose sounds. 15 archive
// plus 5 loose items fill it. Loading l5 drops a0, so A1 leads; loading a0 again drops a1, so A2
// leads and A0 is last.
TEST_F(SoundManagerTest, TwentyFirstItemDropsTheOldestArchiveLoadsIncluded) {
  std::vector<fixtures::ZmwEntry> entries;
  for (int i = 0; i < 15; ++i) entries.push_back({"a" + std::to_string(i) + ".wav", click});
  Archive(entries);
  for (int i = 0; i < 10; ++i) Loose("l" + std::to_string(i) + ".wav", click);
  auto sm = Make();
  for (int i = 0; i < 15; ++i) sm->PlayEffect("a" + std::to_string(i) + ".wav", 0);
  for (int i = 0; i < 5; ++i) sm->PlayEffect("l" + std::to_string(i) + ".wav", 0);
  ASSERT_EQ(sm->WaveList.size(), 20u);
  EXPECT_EQ(device.AliveEffects(), 20);
  sm->PlayEffect("a14.wav", 0);  // already loaded: nothing new
  EXPECT_EQ(device.AliveEffects(), 20);
  sm->PlayEffect("l5.wav", 0);  // a loose file
  EXPECT_EQ(sm->WaveList.size(), 20u);
  // Dropping an item must also free its device effect, or AliveEffects would grow past the list.
  EXPECT_FALSE(device.effects[0]->alive);
  EXPECT_EQ(sm->WaveList[0]->Name, "A1.WAV");
  sm->PlayEffect("a0.wav", 0);  // from the archive again
  EXPECT_EQ(sm->WaveList.size(), 20u);
  EXPECT_EQ(sm->WaveList[0]->Name, "A2.WAV");
  EXPECT_EQ(sm->WaveList.back()->Name, "A0.WAV");
}

// The index is held in memory while the bytes are read at play time, so an archive changed in
// between is noticed only here. The item stays in the list with an empty name.
TEST_F(SoundManagerTest, ArchiveEntryThatCannotBeLoadedStaysUnnamed) {
  auto sm = Make();
  // The archive shrinks after it was indexed.
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("wav/effect.zmw"), {'Z', 'M', 'W', '0'}));
  sm->PlayEffect("click.wav", 0);
  ASSERT_EQ(sm->WaveList.size(), 1u);
  EXPECT_EQ(sm->WaveList[0]->Name, "");
  EXPECT_EQ(device.PlayingEffectCount(), 0);
}

TEST_F(SoundManagerTest, MusicStartsLoopingAtTheBaseVolume) {
  Loose("logon.mp3", click);
  auto sm = Make();
  sm->SetBaseVolume(-1500);
  EXPECT_EQ(ReadIni("BASEVOLUME"), -1500);
  // Clears what SetBaseVolume may have logged, so the comparison below covers PlayMusic alone.
  device.log.clear();
  sm->PlayMusic("logon.mp3", 5);
  // The count passed in is kept as 5, yet the device is told "loop 1": it receives a looping flag
  // and not the number.
  EXPECT_EQ(sm->MusicRepeatCount, 5);
  EXPECT_EQ(device.log, (std::vector<std::string>{"music clear", "music file " + folder.File("wav/logon.mp3"),
                                                  "music play", "music volume -1500", "music loop 1"}));
  EXPECT_EQ(device.music.state, platform::FakeAudioDevice::State::Playing);
}

// A name is resolved before the running track is touched, so a rejected one leaves the log empty
// and the repeat count at 5 instead of 1. Even "wav/logon.mp3" is refused, though that file
// exists.
TEST_F(SoundManagerTest, MissingOrUnsafeMusicKeepsTheOldTrack) {
  Loose("logon.mp3", click);
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("field.mp3"), click));  // outside wav/
  auto sm = Make();
  sm->PlayMusic("logon.mp3", 5);
  device.log.clear();
  for (const char* name : {"field.mp3", "..\\field.mp3", "../field.mp3", "", "wav/logon.mp3"}) {
    SCOPED_TRACE(name);
    sm->PlayMusic(name, 1);
  }
  EXPECT_TRUE(device.log.empty());
  EXPECT_EQ(sm->MusicRepeatCount, 5);
  EXPECT_EQ(device.music.file, folder.File("wav/logon.mp3"));
}

// Update applies a changed state when more than 200 ticks have passed since LastActivationTick,
// which then moves to the current tick. In the third case the pause lands at 300, so the resume
// waits through 500 (difference 200) and comes at 501. The last two cases have the same 200 and
// 201 differences across the sign change and the wrap, so the difference must be taken modulo
// 2^32.
TEST_F(SoundManagerTest, ActivationSettlesTable) {
  // Each step: a tick, then an activation change (-1: none) before Update.
  struct Step {
    int32_t tick;
    int active;  // 1, 0 or -1
    const char* want;  // the music log line of this Update, "" for none
  };
  struct Case {
    const char* what;
    int32_t start;  // LastActivationTick at the start
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"off then on within the settle time: only the last state, once",
       0,
       {{150, 0, ""}, {180, 1, ""}, {200, -1, ""}, {201, -1, ""}, {260, -1, ""}}},
      {"off applied after 200 ticks",
       0,
       {{100, 0, ""}, {200, -1, ""}, {201, -1, "music pause"}, {500, -1, ""}}},
      {"a change right after one applied waits",
       0,
       {{300, 0, "music pause"}, {350, 1, ""}, {500, -1, ""}, {501, -1, "music resume"}}},
      {"across the sign of the tick",
       int32_t(0x7FFFFFA0u),
       {{int32_t(0x7FFFFFF0u), 0, ""}, {int32_t(0x80000068u), -1, ""}, {int32_t(0x80000069u), -1, "music pause"}}},
      {"across the tick wrap",
       int32_t(0xFFFFFFA0u),
       {{int32_t(0xFFFFFFF0u), 0, ""}, {0x68, -1, ""}, {0x69, -1, "music pause"}}},
  };
  Loose("logon.mp3", click);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto sm = Make();
    sm->PlayMusic("logon.mp3", 5);
    // Fixes the starting point of the settle time, so the ticks in the table do not depend on when
    // the manager was made.
    sm->LastActivationTick = c.start;
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.tick);
      if (s.active >= 0) sm->SetActive(s.active == 1);
      // Cleared after SetActive, so the expected line must come from Update.
      device.log.clear();
      sm->Update(s.tick);
      EXPECT_EQ(device.log.empty() ? std::string() : device.log.back(), s.want);
    }
  }
}

// The pan is 500 per unit of distance, with the source cut to 16 bits: 120 - 100 gives 10000, -1
// becomes 65535, and 65536 becomes 0. The last row's product does not fit in 32 bits and is
// expected as INT32_MAX.
TEST(SoundManagerPanTest, PanFromTheDistanceToTheListener) {
  struct Case {
    int32_t listener, source, pan;
  };
  for (const Case& c : std::vector<Case>{{100, 120, 10000},
                                         {100, 80, -10000},
                                         {100, 100, 0},
                                         {100, 150, 25000},  // not limited here
                                         {0, -1, 65535 * 500},  // the source as u16
                                         {0, 65536, 0},
                                         {INT32_MIN, 0, INT32_MAX}}) {
    SCOPED_TRACE(std::to_string(c.listener) + "," + std::to_string(c.source));
    EXPECT_EQ(TSoundManager::GetPan(c.listener, c.source), c.pan);
  }
}

// GetPan(100, 150) returns 25000. The limit of 10000 either way is applied on the way to the
// device.
TEST_F(SoundManagerTest, PlayedPanIsLimitedToTheDeviceRange) {
  auto sm = Make();
  sm->PlayEffect("click.wav", TSoundManager::GetPan(100, 150));
  EXPECT_EQ(device.effects[0]->pan, 10000);
  sm->PlayEffect("click.wav", -40000);
  EXPECT_EQ(device.effects[0]->pan, -10000);
}

// A null device is a valid way to run: the calls return quietly and no item is created for the
// effect.
TEST_F(SoundManagerTest, WithoutADeviceNothingPlaysAndNothingFails) {
  Loose("logon.mp3", click);
  TSoundManager sm(nullptr, "", ".\\wav\\effect.zmw");
  sm.PlayMusic("logon.mp3", 5);
  sm.PlayEffect("click.wav", 0);
  sm.SetActive(false);
  sm.Update(1000);
  EXPECT_TRUE(sm.WaveList.empty());
}

}  // namespace
