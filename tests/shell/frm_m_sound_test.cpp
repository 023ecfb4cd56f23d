// The main form's sound: the manager it makes at creation with the volumes
// of the settings file and the login music, the activation it hands on, the
// frame's update, its end before the device's, and the login window's click.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/game_tick.h"
#include "net/frm_log_on.h"
#include "net/frm_new_user.h"
#include "platform/event_loop.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/startup.h"
#include "shell/sound/sound_manager.h"
#include "tests/support/fake_audio.h"
#include "tests/support/fake_presenter.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/input_events.h"
#include "tests/support/sound_fixtures.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scene_art.h"
#include "tests/support/animation_tables.h"

namespace {

// Gives each test a scratch program folder with real sound files and a form on fake screen and
// audio devices. The raw `presenter` and `device` pointers only watch: the form owns both objects
// once they are moved in, so they may be used only while the form still holds them.
class FrmMSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::MakeFolders(folder.File("wav")));
    ASSERT_TRUE(scene_art::WriteIconLibraries(folder.Path().string()));
    animation_tables::WriteActionTables(folder.Path().string());
    // The bytes are a WAV tone although the name says mp3. The tests look at the path, volume,
    // looping and play state of the music and not at its samples, so any short tone serves.
    ASSERT_TRUE(fixtures::WriteBytes(folder.File("wav/logon.mp3"), fixtures::WriteToneWav(100, 220)));
    ASSERT_TRUE(fixtures::WriteBytes(folder.File("wav/effect.zmw"),
                                     fixtures::WriteZmw({{"click.wav", fixtures::WriteToneWav(20, 1500)}})));
    // These globals outlive a form, so they are set back before each new one is made; a display
    // mode or an activation left by an earlier test would otherwise leak into this one.
    CurrentDisplayMode = 0;
    DisplayScaled = 0;
    AppActive = 0;
    SurfaceFirstInit = 1;
    auto p = std::make_unique<platform::FakePresenter>();
    presenter = p.get();
    form = std::make_unique<TFrmM>(std::move(p));
    form->Trace = [this](const std::string& s) { traces.push_back(s); };
    auto d = std::make_unique<platform::FakeAudioDevice>();
    device = d.get();
    // The fake device must be in place before FormCreate, because creation makes the sound manager
    // on top of it and starts the music at once.
    form->DXSound1 = std::move(d);
  }
  void TearDown() override {
    // FrmM is cleared before the form is freed, since two tests point it at this same form.
    // GameTick is put back because FrameAt writes it directly.
    FrmM = nullptr;
    form.reset();
    GameTick = 0;
  }
  void Ready() {
    form->FormCreate();
    presenter->Initialize();
    form->DXDrawInitialize();
  }
  // Calls the inner frame step with a tick the test picks, so the time rules can be checked
  // without a clock.
  void FrameAt(int32_t tick) {
    GameTick = tick;
    form->Timer2_dx1Timer();
  }

  test_support::ScratchProgramFolder folder;
  std::vector<std::string> traces;
  platform::FakePresenter* presenter = nullptr;
  platform::FakeAudioDevice* device = nullptr;
  std::unique_ptr<TFrmM> form;
};

TEST_F(FrmMSoundTest, CreationSetsTheStoredVolumesAndStartsTheLoginMusic) {
  // Only the base volume is stored. The effect volume has no key here and comes out as -2000,
  // which shows that the two settings are read independently.
  std::ofstream(folder.File("ClientIni.ini")) << "[SOUND]\nBASEVOLUME=-700\n";
  form->FormCreate();
  TSoundManager* sm = form->SoundManager;
  ASSERT_TRUE(sm);
  EXPECT_EQ(sm->DXSound, device);
  EXPECT_EQ(sm->EffectArchiveName, ".\\wav\\effect.zmw");
  EXPECT_EQ(sm->SecondArchiveName, ".\\wav\\wavOrvane.zmw");
  EXPECT_EQ(sm->WaveFileList->Count(), 1);
  EXPECT_EQ(sm->BaseVolume, -700);
  EXPECT_EQ(sm->EffectVolume, -2000);
  EXPECT_EQ(sm->MusicRepeatCount, 5);
  EXPECT_EQ(device->music.file, folder.File("wav/logon.mp3"));
  EXPECT_EQ(device->music.volume, -700);
  EXPECT_TRUE(device->music.looping);
  // The form's own writes at its end keep the volumes the manager wrote.
  form->FormDestroy();
  platform::IniFile ini(".\\ClientIni.ini");
  EXPECT_EQ(ini.ReadInteger("SOUND", "BASEVOLUME", 0), -700);
  EXPECT_EQ(ini.ReadInteger("SOUND", "EFFECTVOLUME", 0), -2000);
  EXPECT_TRUE(ini.ValueExists("FONT", "FontName"));
}

TEST_F(FrmMSoundTest, ManagerGoesBeforeTheDevice) {
  form->FormCreate();
  form->SoundManager->PlayEffect("click.wav", 0);
  ASSERT_EQ(device->effects.size(), 1u);
  // The effect is copied out first because `device` is gone after FormDestroy. The copy can still
  // tell whether the effect was ended on the way.
  const auto effect = device->effects[0];
  form->FormDestroy();
  EXPECT_EQ(form->SoundManager, nullptr);
  EXPECT_EQ(form->DXSound1, nullptr);
  EXPECT_FALSE(effect->alive);
}

TEST_F(FrmMSoundTest, BrokenEffectArchiveIsTracedAndLooseEffectsStillPlay) {
  // Replaces the good archive from SetUp with eight bytes that do not pass as a wave library. The
  // manager must still be made, with an empty list, so that the click falls back to the single
  // file in the wav folder.
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("wav/effect.zmw"), {'Z', 'M', 'W', '9', 0, 0, 0, 0}));
  ASSERT_TRUE(fixtures::WriteBytes(folder.File("wav/click.wav"), fixtures::WriteToneWav(20, 1500)));
  form->FormCreate();
  ASSERT_TRUE(form->SoundManager);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0], "Audio ERROR.\\wav\\effect.zmw Not a valid Wave Library File");
  EXPECT_EQ(form->SoundManager->WaveFileList->Count(), 0);
  form->SoundManager->PlayEffect("click.wav", 0);
  ASSERT_EQ(device->effects.size(), 1u);
  EXPECT_EQ(device->effects[0]->file, folder.File("wav/click.wav"));
  EXPECT_EQ(device->effects[0]->plays, 1);
}

TEST_F(FrmMSoundTest, FocusPausesTheMusicOnceTheFrameSettlesIt) {
  Ready();
  const uint32_t id = presenter->WindowId();
  form->WndProc(input_events::Window(id, platform::InputKind::FocusGained));
  form->WndProc(input_events::Window(id, platform::InputKind::FocusLost));
  EXPECT_EQ(form->SoundManager->Active, 0);
  // The focus events change the manager's Active at once, but the device follows in a frame: not
  // yet at tick 150, then at 201. The later frames are again 201 ticks apart (402, 603), so each
  // one is late enough to act.
  FrameAt(150);
  EXPECT_EQ(device->music.state, platform::FakeAudioDevice::State::Playing);
  FrameAt(201);
  EXPECT_EQ(device->music.state, platform::FakeAudioDevice::State::Paused);
  // Minimised: the frame draws nothing, yet the music follows.
  form->WndProc(input_events::Window(id, platform::InputKind::FocusGained));
  presenter->obscured = true;
  FrameAt(402);
  EXPECT_EQ(device->music.state, platform::FakeAudioDevice::State::Playing);
  form->WndProc(input_events::Window(id, platform::InputKind::FocusLost));
  FrameAt(603);
  EXPECT_EQ(device->music.state, platform::FakeAudioDevice::State::Paused);
}

TEST_F(FrmMSoundTest, LoginWindowClicksPlayThroughTheManager) {
  form->FormCreate();
  FrmM = form.get();
  platform::EventLoop loop;
  TFrmLogOn logOn(loop);
  // The globals are set before the entries are filled, and cleared again before the local window
  // goes out of scope.
  FrmLogOn = &logOn;
  FillStartupEntries();
  logOn.Login.playEffect("click.wav", 0);
  FrmLogOn = nullptr;
  ASSERT_EQ(device->effects.size(), 1u);
  // No settings file was written, so the click plays at the default effect volume.
  EXPECT_EQ(device->log.back(), "effect 1 play pan=0 volume=-2000");
}

TEST_F(FrmMSoundTest, AccountWindowJoinsTheLoginWindowAndClicksThroughTheSameEntry) {
  form->FormCreate();
  FrmM = form.get();
  platform::EventLoop loop;
  TFrmLogOn logOn(loop);
  TFrmNewUser account(loop);
  FrmLogOn = &logOn;
  FrmNewUser = &account;
  FillStartupEntries();
  ASSERT_TRUE(logOn.Entries.newUserShow && logOn.Entries.newUserVisible);
  logOn.Entries.newUserShow();  // the register page clicks as it comes
  EXPECT_TRUE(logOn.Entries.newUserVisible());
  logOn.Entries.newUserHide();
  FrmNewUser = nullptr;
  FrmLogOn = nullptr;
  // Showing the page gives one click and hiding it adds none, so the device holds exactly one
  // effect.
  ASSERT_EQ(device->effects.size(), 1u);
}

}  // namespace
