/*
 * Drives sources, listeners and mixer groups through a headless engine whose backend records
 * events and voice states instead of making sound. A test sets a source's public fields, calls
 * Play, which reaches the recorder at once, and then runs frames of 1/30 s, in which playing time
 * advances and changed fields, positions and mixer levels are carried to the voice. Results are
 * read from the source, from the recorder's event list or from its current voices. The last tests
 * leave the fixture to cover an engine without an audio module, the dump of playing sounds and the
 * fallback when no device opens.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "TestClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using Kind = RecordingAudioBackend::EventKind;

// A headless engine with the recorder, a game-like mixer and a listener at the origin.
class AudioSourceTest : public ::testing::Test {
 protected:
  // The module comes before the listener and the sources that play through it; without one,
  // sources stay quiet, as AudioSourceNoModuleTest shows. The groups start at 0 dB, so until a
  // test changes a level the gain is the source volume times the distance gain.
  AudioSourceTest() {
    audio = e.AddModule<AudioModule>();
    rec = audio->recording();
    mixer = audio->AddMixer("Game");
    music = mixer->AddGroup("music");
    sound = mixer->AddGroup("sound");
    mixer->ExposeParameter("main", mixer->master());
    mixer->ExposeParameter("music", music);
    mixer->ExposeParameter("sound", sound);
    listener = e.scene().CreateObject("Main Camera")->AddComponent<AudioListener>();
    shot = testclips::Sine("Sounds/attack/shot", 440.0f, 0.1f);  // 3 frames at 30 fps
    tone = testclips::Sine("Sounds/ui/tone", 880.0f, 1.0f);
  }

  // The source has no clip yet when it is added, so play-on-awake starts nothing and the event
  // list stays empty until the test's own Play.
  AudioSource* MakeSource(const std::string& name, glm::vec3 at = glm::vec3(0.0f)) {
    SceneObject* o = e.scene().CreateObject(name);
    o->transform()->SetPosition(at);
    AudioSource* s = o->AddComponent<AudioSource>();
    s->outputAudioMixerGroup = sound;
    return s;
  }
  // The recorder's current state of a source's voice.
  const RecordingAudioBackend::VoiceState* VoiceOf(const AudioSource* s) {
    for (auto* v : rec->Playing())
      if (v->info.sourceId == s->id()) return v;
    // Null means that no voice of this source is playing. Tests fetch the state again after each
    // frame rather than keep the pointer.
    return nullptr;
  }

  // The raw pointers below point into this engine and its module and are not deleted here.
  Engine e;
  AudioModule* audio;
  RecordingAudioBackend* rec;
  AudioMixer* mixer;
  AudioMixerGroup* music;
  AudioMixerGroup* sound;
  AudioListener* listener;
  AudioClipPtr shot, tone;
};

TEST_F(AudioSourceTest, RecordsWhatPlayedOnWhichSourceAtWhichVolumeAndLoop) {
  AudioSource* a = MakeSource("hero");
  AudioSource* b = MakeSource("car");
  a->clip = shot;
  a->volume = 0.4f;
  a->Play();
  b->clip = tone;
  b->volume = 0.8f;
  b->loop = true;
  b->outputAudioMixerGroup = music;
  b->Play();
  ASSERT_EQ(rec->events().size(), 2u);
  const auto& ea = rec->events()[0];
  EXPECT_EQ(ea.kind, Kind::Play);
  EXPECT_EQ(ea.info.sourceId, a->id());
  EXPECT_EQ(ea.info.object, "hero");
  EXPECT_EQ(ea.info.group, "sound");
  EXPECT_EQ(ea.clip, "Sounds/attack/shot");
  EXPECT_FLOAT_EQ(ea.info.volume, 0.4f);
  // With the groups at 0 dB and no distance loss, the gain sent to the backend equals the source
  // volume.
  EXPECT_FLOAT_EQ(ea.params.gain, 0.4f);
  EXPECT_FALSE(ea.params.loop);
  const auto& eb = rec->events()[1];
  EXPECT_EQ(eb.info.object, "car");
  EXPECT_EQ(eb.info.group, "music");
  EXPECT_TRUE(eb.params.loop);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
  EXPECT_EQ(audio->playingCount(), 2u);
}

TEST_F(AudioSourceTest, AClipEndsAfterItsLengthAtItsPitchAndALoopGoesOn) {
  AudioSource* once = MakeSource("once");
  AudioSource* fast = MakeSource("fast");
  AudioSource* loop = MakeSource("loop");
  for (AudioSource* s : {once, fast, loop}) s->clip = shot;
  fast->pitch = 2.0f;
  loop->loop = true;
  for (AudioSource* s : {once, fast, loop}) s->Play();
  e.RunFrames(2);  // 0.067 s: the double-speed one is past its 0.05 s
  EXPECT_TRUE(once->isPlaying());
  EXPECT_FALSE(fast->isPlaying());
  e.RunFrames(1);  // 0.1 s
  EXPECT_FALSE(once->isPlaying());
  e.RunFrames(30);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_GE(loop->time(), 0.0f);
  EXPECT_LT(loop->time(), shot->length());
  EXPECT_EQ(once->time(), 0.0f) << "a finished source reports no position";
  // A clip that runs out is logged as End, not Stop, and the loop adds none, which leaves the two
  // one-shot sources.
  int ends = 0;
  for (auto& ev : rec->events()) ends += ev.kind == Kind::End;
  EXPECT_EQ(ends, 2);
}

TEST_F(AudioSourceTest, ANewPlayCutsOffTheOldOne) {
  AudioSource* ui = MakeSource("ui");
  ui->clip = tone;
  ui->Play();
  e.RunFrames(3);
  ui->clip = shot;
  ui->Play();
  // The list is the tone's Play, its Stop and the new Play: the cut is reported before the new
  // sound starts.
  ASSERT_EQ(rec->events().size(), 3u);
  EXPECT_EQ(rec->events()[1].kind, Kind::Stop);
  EXPECT_EQ(rec->events()[1].clip, "Sounds/ui/tone");
  EXPECT_EQ(rec->events()[2].kind, Kind::Play);
  EXPECT_EQ(rec->Playing().size(), 1u);
  EXPECT_EQ(rec->Playing()[0]->clip, shot);
  EXPECT_EQ(rec->Playing()[0]->position, 0.0) << "starts from the beginning";
}

TEST_F(AudioSourceTest, InactiveDisabledOrDestroyedSourcesFallSilent) {
  AudioSource* s = MakeSource("npc");
  s->clip = tone;
  s->loop = true;
  s->gameObject()->SetActive(false);
  s->Play();
  EXPECT_FALSE(s->isPlaying()) << "an inactive object plays nothing";
  EXPECT_TRUE(rec->events().empty());

  // Otherwise switching the object on would start the clip by itself and hide what the explicit
  // Play below does.
  s->playOnAwake = false;
  s->gameObject()->SetActive(true);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(rec->events().back().kind, Kind::Stop);

  s->SetEnabled(true);
  s->Play();
  e.scene().Destroy(s->gameObject());
  // Silence comes with Destroy itself; a frame is run before the source is expected to be gone
  // from the module's count.
  EXPECT_TRUE(rec->Playing().empty());
  e.RunFrames(1);
  EXPECT_EQ(audio->sourceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysAtEveryEnable) {
  SceneObject* o = e.scene().CreateObject("effect");
  // The object is switched off first so that the clip is in place before the source is first
  // enabled; playOnAwake is on by default.
  o->SetActive(false);
  AudioSource* s = o->AddComponent<AudioSource>();
  s->clip = shot;
  o->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_EQ(rec->CountPlays("Sounds/attack/shot"), 2);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldSoundAndNullOnlyStops) {
  AudioSource* s = MakeSource("s");
  s->clip = tone;
  s->Play();
  s->clip = shot;
  // The frame notices the changed clip and stops the tone without starting the new one; that takes
  // a Play.
  e.RunFrames(1);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  s->clip = nullptr;
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(rec->CountPlays("Sounds/attack/shot"), 1);
}

TEST_F(AudioSourceTest, GainFollowsDistanceMixerAndMuteEveryFrame) {
  AudioSource* s = MakeSource("car", {0, 0, 11});
  s->clip = tone;
  s->loop = true;
  s->spatialBlend = 1.0f;
  s->rolloffMode = AudioRolloffMode::Linear;
  s->minDistance = 1.0f;
  s->maxDistance = 21.0f;
  s->volume = 0.8f;
  s->Play();
  // Linear rolloff at 11 gives (21 - 11) / (21 - 1) = 0.5, times the volume 0.8.
  EXPECT_NEAR(VoiceOf(s)->params.gain, 0.4f, 1e-5f) << "halfway between min and max distance";

  struct Step {
    const char* what;
    std::function<void()> change;
    float gain;
  };
  // The steps build on one another, since nothing is reset between them. At the fourth, 0.8 volume
  // times 0.5 sound times 0.5 main gives 0.2 with no distance loss. At the last, the volume counts
  // as 1, sound is back at 0 dB and main is still at -6 dB, which gives 0.5.
  const Step steps[] = {
      {"sound at -6 dB", [&] { mixer->SetFloat("sound", -6.0206f); }, 0.2f},
      {"main at -6 dB too", [&] { mixer->SetFloat("main", -6.0206f); }, 0.1f},
      {"music does not touch it", [&] { mixer->SetFloat("music", -80.0f); }, 0.1f},
      {"closer than min", [&] { s->transform()->SetPosition({0, 0, 0.5f}); }, 0.2f},
      {"beyond max", [&] { s->transform()->SetPosition({0, 0, 30}); }, 0.0f},
      {"back and muted", [&] { s->transform()->SetPosition({0, 0, 1}); s->mute = true; }, 0.0f},
      {"unmuted", [&] { s->mute = false; }, 0.2f},
      {"sound at the bottom", [&] { mixer->SetFloat("sound", -80.0f); }, 0.0f},
      {"volume above 1 is 1", [&] { mixer->SetFloat("sound", 0.0f); s->volume = 1.5f; }, 0.5f},
  };
  for (const Step& st : steps) {
    st.change();
    e.RunFrames(1);
    // The voice has to live on at zero gain, so that the source is heard again once it is unmuted
    // or comes closer.
    ASSERT_NE(VoiceOf(s), nullptr) << st.what;
    EXPECT_NEAR(VoiceOf(s)->params.gain, st.gain, 1e-4f) << st.what;
  }
}

TEST_F(AudioSourceTest, TheLastEnabledListenerHearsAndPansFollowIt) {
  AudioSource* s = MakeSource("right", {5, 0, 0});
  s->clip = tone;
  s->loop = true;
  s->spatialBlend = 1.0f;
  s->Play();
  EXPECT_NEAR(VoiceOf(s)->params.direction.x, 1.0f, 1e-5f);

  SceneObject* cam2 = e.scene().CreateObject("Car Camera");
  // The source at x = 5 lies 10 units along +Z from here, so a listener facing −Z has it behind.
  cam2->transform()->SetPosition({5, 0, -10});
  cam2->transform()->SetEulerAngles({0, 180, 0});  // facing −Z, away from the source
  AudioListener* second = cam2->AddComponent<AudioListener>();
  EXPECT_EQ(audio->activeListener(), second);
  e.RunFrames(1);
  EXPECT_NEAR(VoiceOf(s)->params.direction.z, -1.0f, 1e-4f) << "the source is behind the new listener";

  // Disabling the newest listener hands hearing back to the one enabled before it.
  second->SetEnabled(false);
  EXPECT_EQ(audio->activeListener(), listener);
  e.RunFrames(1);
  EXPECT_NEAR(VoiceOf(s)->params.direction.x, 1.0f, 1e-5f);
}

TEST_F(AudioSourceTest, MotionGivesDopplerButATeleportDoesNot) {
  AudioSource* s = MakeSource("siren", {0, 0, 100});
  s->clip = tone;
  s->loop = true;
  s->spatialBlend = 1.0f;
  s->Play();
  const float step = 30.0f / 30.0f;  // 30 m/s towards the listener
  // A first frame at rest, so that the moves after it are measured from a known position.
  e.RunFrames(1);
  for (int i = 0; i < 3; ++i) {
    s->transform()->SetPosition(s->transform()->position() - glm::vec3(0, 0, step));
    e.RunFrames(1);
  }
  EXPECT_NEAR(VoiceOf(s)->params.pitch, 343.0f / (343.0f - 30.0f), 2e-3f);
  s->transform()->SetPosition({0, 0, 40});  // 57 m in one frame: a pooled object placed anew
  e.RunFrames(1);
  // From 97 to 40 in 1/30 s would be 1710 m/s, so the jump is left out of the velocity instead of
  // raising the pitch.
  EXPECT_NEAR(VoiceOf(s)->params.pitch, 1.0f, 1e-5f);
  s->transform()->SetPosition({0, 0, 40});
  e.time().timeScale = 0.0f;
  e.RunFrames(1);
  EXPECT_NEAR(VoiceOf(s)->params.pitch, 1.0f, 1e-5f);
  EXPECT_TRUE(s->isPlaying()) << "a paused game still plays its sounds";
}

TEST_F(AudioSourceTest, TimeScaleZeroDoesNotHoldSoundsBack) {
  AudioSource* s = MakeSource("ui");
  s->clip = shot;
  e.time().timeScale = 0.0f;
  s->Play();
  // 0.133 s of real time, which is past the clip's 0.1 s.
  e.RunFrames(4);
  EXPECT_FALSE(s->isPlaying()) << "sounds run on real time, so a paused menu still hears its clicks end";
}

// Who holds a playing loop, and whether it stands still: its own Pause holds it whatever the
// listener does; the listener's pause holds every source but those that ignore it.
TEST_F(AudioSourceTest, APauseHoldsTheSoundWhereItIsAndResumeGoesOnFromThere) {
  struct Case {
    const char* name;
    bool ownPause, listenerPause, ignoresListener;
    bool held, reportsPlaying;
  };
  // Either hold makes isPaused true, but isPlaying turns false only for the source's own pause; a
  // source held by the listener still counts as playing.
  const Case cases[] = {
      {"own pause", true, false, false, true, false},
      {"listener pause", false, true, false, true, true},
      {"listener pause, ignored", false, true, true, false, true},
      {"own pause under an ignored listener pause", true, true, true, true, false},
      {"nobody", false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource* s = MakeSource(c.name);
    s->clip = tone;
    s->ignoreListenerPause = c.ignoresListener;
    s->Play();
    e.RunFrames(6);  // 0.2 s in
    const float before = s->time();
    ASSERT_NEAR(before, 0.2f, 1e-3f);
    // Clears this source's Play, so that the first event left is the Pause and any Play counted
    // later would be a restart.
    rec->ClearEvents();
    if (c.ownPause) s->Pause();
    if (c.listenerPause) AudioListener::SetPause(true);
    // Checked before any frame runs: both kinds of hold take effect at the call.
    EXPECT_EQ(s->isPaused(), c.held);
    EXPECT_EQ(s->isPlaying(), c.reportsPlaying);
    e.RunFrames(45);  // 1.5 s: longer than the rest of the clip, which must not end while held
    if (c.held) {
      EXPECT_FLOAT_EQ(s->time(), before) << "a held sound does not advance";
      ASSERT_FALSE(rec->events().empty());
      EXPECT_EQ(rec->events()[0].kind, Kind::Pause);
      EXPECT_EQ(rec->CountPlays("Sounds/ui/tone"), 0) << "nothing restarts";
    } else {
      EXPECT_FALSE(s->isPlaying()) << "it ran on and ended";
    }
    // Lift both holds: a held sound goes on from where it stood.
    if (c.ownPause) s->UnPause();
    if (c.listenerPause) AudioListener::SetPause(false);
    if (c.held) {
      EXPECT_FALSE(s->isPaused());
      EXPECT_TRUE(s->isPlaying());
      e.RunFrames(3);
      EXPECT_NEAR(s->time(), before + 0.1f, 1e-3f);
      EXPECT_EQ(rec->events().back().kind, Kind::Resume);
    }
    // A source left over from a held case has about 0.7 s of tone to go and would add its events
    // to the next case's list.
    s->Stop();
    AudioListener::SetPause(false);
  }
}

TEST_F(AudioSourceTest, ASoundStartedUnderTheListenersPauseWaitsAtItsStart) {
  AudioListener::SetPause(true);
  EXPECT_TRUE(AudioListener::pause());
  AudioSource* world = MakeSource("world");
  AudioSource* click = MakeSource("click");
  world->clip = shot;  // 0.1 s: over within the pause if it ran
  click->clip = shot;
  click->ignoreListenerPause = true;
  world->Play();
  click->Play();
  EXPECT_TRUE(world->isPaused());
  EXPECT_FALSE(click->isPaused());
  e.RunFrames(10);
  EXPECT_TRUE(world->isPlaying()) << "held at its start, not ended";
  EXPECT_EQ(world->time(), 0.0f);
  EXPECT_FALSE(click->isPlaying()) << "the menu's click played and ended";
  EXPECT_EQ(audio->pausedCount(), 1u);

  AudioListener::SetPause(false);
  e.RunFrames(2);
  EXPECT_TRUE(world->isPlaying());
  // Counted from the lift of the pause: two frames, with none of the ten held ones.
  EXPECT_NEAR(world->time(), 2.0f / 30.0f, 1e-3f);
  // Four frames since the lift make 0.133 s, more than the clip's 0.1 s.
  e.RunFrames(2);
  EXPECT_FALSE(world->isPlaying()) << "then it ends after its own length";
}

TEST_F(AudioSourceTest, PlayAndStopLiftAPauseAndPausingNothingDoesNothing) {
  AudioSource* s = MakeSource("radio");
  s->clip = tone;
  s->Pause();  // nothing playing
  EXPECT_FALSE(s->isPaused());
  s->Play();
  e.RunFrames(3);
  s->Pause();
  s->Pause();  // a second pause changes nothing
  int pauses = 0;
  for (auto& ev : rec->events()) pauses += ev.kind == Kind::Pause;
  EXPECT_EQ(pauses, 1);
  s->Play();
  EXPECT_FALSE(s->isPaused()) << "Play starts afresh";
  EXPECT_EQ(s->time(), 0.0f);
  e.RunFrames(3);
  EXPECT_GT(s->time(), 0.0f);
  s->Pause();
  s->Stop();
  EXPECT_FALSE(s->isPaused());
  EXPECT_FALSE(s->isPlaying());
  s->UnPause();
  EXPECT_FALSE(s->isPlaying()) << "a stopped source has nothing to go on with";
}

TEST_F(AudioSourceTest, IgnoringTheListenersPauseLaterLetsAHeldSoundGoOn) {
  AudioSource* s = MakeSource("bgm");
  s->clip = tone;
  s->loop = true;
  s->Play();
  AudioListener::SetPause(true);
  e.RunFrames(3);
  const float held = s->time();
  s->ignoreListenerPause = true;
  // The field is read again while the sound is held. The tolerance is far below one frame's 0.033
  // s, so all three frames have to advance the sound, the first included.
  e.RunFrames(3);
  EXPECT_FALSE(s->isPaused());
  EXPECT_NEAR(s->time(), held + 0.1f, 1e-3f);
  AudioListener::SetPause(false);
}

TEST(AudioSourceNoModuleTest, WithoutAnAudioModuleSourcesAreQuiet) {
  Engine e;
  AudioSource* s = e.scene().CreateObject("x")->AddComponent<AudioSource>();
  s->clip = testclips::Sine("c", 440.0f, 0.1f);
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  e.RunFrames(2);
  // Without the module there is no clip library to ask either, so the lookup gives an empty clip.
  EXPECT_FALSE(AudioClip::Load("Sounds/anything"));
}

TEST(AudioModuleTest, DumpListsWhatIsPlaying) {
  Engine e;
  AudioModule* audio = e.AddModule<AudioModule>(e);
  AudioSource* s = e.scene().CreateObject("radio")->AddComponent<AudioSource>();
  s->clip = testclips::Sine("Sounds/music/x", 440.0f, 2.0f);
  s->loop = true;
  s->Play();
  e.RunFrames(1);
  const auto dump = e.DumpSections();
  ASSERT_TRUE(dump.contains("audio")) << dump.dump();
  EXPECT_EQ(dump["audio"]["backend"], "recording");
  ASSERT_EQ(dump["audio"]["playing"].size(), 1u);
  EXPECT_EQ(dump["audio"]["playing"][0]["clip"], "Sounds/music/x");
  EXPECT_EQ(dump["audio"]["playing"][0]["object"], "radio");
  EXPECT_EQ(dump["audio"]["plays"], 1);
  EXPECT_EQ(dump["audio"]["playing"][0]["paused"], false);
  EXPECT_EQ(dump["audio"]["listenerPaused"], false);

  // A held sound is still listed, marked, with its place in the clip standing still.
  audio->SetListenerPause(true);
  // One frame ran before the hold, so the time stays at 1/30 s through these five.
  e.RunFrames(5);
  const auto held = e.DumpSections()["audio"];
  EXPECT_EQ(held["listenerPaused"], true);
  ASSERT_EQ(held["playing"].size(), 1u);
  EXPECT_EQ(held["playing"][0]["paused"], true);
  EXPECT_NEAR(held["playing"][0]["time"].get<float>(), 1.0f / 30.0f, 1e-3f);
}

TEST(AudioModuleTest, HeadlessUsesTheRecorderAndAMissingDeviceCostsOneLogLine) {
  Log::Reset();
  Log::StartCapture();
  auto headless = AudioModule::CreateBackend(true);
  EXPECT_STREQ(headless->name(), "recording");
  EXPECT_TRUE(Log::CapturedLines().empty());

  // A device that cannot be opened yields the recorder, marked silent, instead of null, so the
  // engine can be set up with it as usual.
  auto missing = AudioModule::CreateBackend(false, "no such sound card");
  EXPECT_STREQ(missing->name(), "recording");
  EXPECT_TRUE(missing->silent());
  const auto lines = Log::CapturedLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Warning);
  EXPECT_NE(lines[0].message.find("runs without sound"), std::string::npos) << lines[0].message;
  Log::Reset();

  // The game goes on with it: sources play into the recorder.
  Engine e;
  e.AddModule<AudioModule>(std::move(missing));
  AudioSource* s = e.scene().CreateObject("x")->AddComponent<AudioSource>();
  s->clip = testclips::Sine("c", 440.0f, 0.5f);
  s->Play();
  e.RunFrames(3);
  EXPECT_TRUE(s->isPlaying());
}

}  // namespace
}  // namespace engine
