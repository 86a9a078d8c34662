/*
 * Checks what the audio service makes of each play request: which source, clip, loop flag, volume
 * and gain it ends in. The engine runs with a recording backend, so tests read voices and events
 * instead of listening. The fixture adds the audio module and the sound bank, and the facade then
 * creates the shared sources and starts the music. From there tests follow one order: clear the
 * record, make the request, run a frame, read the result. The last tests hold the service's name
 * tables against the bank and the weapon catalogue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "content/sound/GameMixer.h"
#include "content/sound/SoundBank.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Transform.h"
#include "game/core/AudioManager.h"
#include "game/facade/GameFacade.h"
#include "game/core/WeaponCatalogue.h"

using engine::AudioSource;
using engine::RecordingAudioBackend;
using game::AudioManager;
using game::GameFacade;

namespace {

// A game scene with the engine's audio on the recorder and the real sound bank behind "Sounds/".
class AudioMng : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    audio = E().AddModule<engine::AudioModule>(E());
    // Registering the bank also brings the game mixer. The test that builds an engine without this
    // step finds no mixer there.
    ASSERT_TRUE(content::SoundBank::Register(E()));
    // The helpers use rec without checking it, so a failure has to stop here. A fatal failure in
    // SetUp keeps the test body from running.
    rec = audio->recording();
    ASSERT_NE(rec, nullptr);
  }

  // The facade as a scene sets it up, one frame run, and the record cleared of the music start.
  AudioManager& SetUpGame() {
    MakeFacade();
    E().RunFrames(1);
    // Only the events are dropped. The music's voice goes on and still appears in Playing(), which
    // later checks rely on.
    rec->ClearEvents();
    return *GameFacade::audioMng;
  }

  // The mixer is dereferenced unchecked, so this may be called only while the bank is registered.
  // The test without a game mixer reads the source's group instead.
  engine::AudioMixer& Mixer() { return *audio->GetMixer(content::GameMixer::kName); }

  // An object with a role's source, at a position.
  AudioSource* RoleSource(const std::string& name, const glm::vec3& at = glm::vec3(0.0f)) {
    engine::SceneObject* o = E().scene().CreateObject(name);
    o->transform()->SetPosition(at);
    // SetRoleSound adds a source when the object has none and returns the existing one otherwise.
    // The object is new here, so the result is a source with the role settings.
    return AudioManager::SetRoleSound(o);
  }

  // Voices are matched by source id, so one source's voices can be told from the music that runs
  // alongside. The result holds pointers to the recorder's states, so tests call this again after
  // each frame instead of keeping them.
  std::vector<const RecordingAudioBackend::VoiceState*> PlayingOn(const AudioSource* s) const {
    std::vector<const RecordingAudioBackend::VoiceState*> out;
    for (const auto* v : rec->Playing())
      if (v->info.sourceId == s->id()) out.push_back(v);
    return out;
  }
  // Play events since the last clear, in order, as "<source id>:<clip>".
  std::vector<std::string> Plays() const {
    // Stop events are left out, so the size of the result is the number of starts. Source 7
    // starting Sounds/ui/hp gives the entry "7:Sounds/ui/hp".
    std::vector<std::string> out;
    for (const auto& ev : rec->events())
      if (ev.kind == RecordingAudioBackend::EventKind::Play) out.push_back(std::to_string(ev.info.sourceId) + ":" + std::string(ev.clip));
    return out;
  }
  // Builds the same text as Plays() for an expected start, adding the "Sounds/" prefix that the
  // table names leave out.
  static std::string On(const AudioSource* s, const std::string& sound) {
    return std::to_string(s->id()) + ":Sounds/" + sound;
  }

  // Both pointers are borrowed from the engine's audio module. A test that replaces the engine
  // must fetch them again before using any helper.
  engine::AudioModule* audio = nullptr;
  RecordingAudioBackend* rec = nullptr;
};

// ---- set-up ----

TEST_F(AudioMng, SetUpGivesEachSharedSourceItsOwnSourceRoutedThroughTheGameMixer) {
  EXPECT_STREQ(AudioManager::MixerName, content::GameMixer::kName) << "the content's mixer is not the one looked up";
  AudioManager& m = SetUpGame();
  engine::SceneObject* host = GameFacade::audioSourceGO.get();
  ASSERT_TRUE(host);

  // The four sources are the music, normal, hero and UI ones, all on one host object.
  const std::vector<AudioSource*> onHost = host->GetComponents<AudioSource>();
  ASSERT_EQ(onHost.size(), 4u);
  // The order matters below: index 0 is the music source, indices 1 to 3 play effects, and index 3
  // is the UI source compared after the second OnInit.
  const std::vector<AudioSource*> shared = {AudioManager::bgAudioSource.get(), m.normalAudioSource.get(),
                                            AudioManager::heroSource.get(), AudioManager::uiSource.get()};
  // Comparing sets also proves that no two roles share a source. If two of the four pointers were
  // equal, this set would hold three entries against the host's four.
  EXPECT_EQ(std::set<AudioSource*>(shared.begin(), shared.end()), std::set<AudioSource*>(onHost.begin(), onHost.end()));

  engine::AudioMixerGroup* music = Mixer().FindMatchingGroups("music").at(0);
  engine::AudioMixerGroup* sound = Mixer().FindMatchingGroups("sound").at(0);
  EXPECT_EQ(shared[0]->outputAudioMixerGroup, music);
  // Starts at 1 because the music source belongs to the other group.
  for (size_t i = 1; i < shared.size(); ++i) EXPECT_EQ(shared[i]->outputAudioMixerGroup, sound) << "shared source " << i;

  // The city theme loops on the music source from the first frame.
  auto music0 = PlayingOn(shared[0]);
  ASSERT_EQ(music0.size(), 1u);
  EXPECT_EQ(music0[0]->clip->name(), "Sounds/" + AudioManager::Music_Sound);
  EXPECT_TRUE(music0[0]->params.loop);
  EXPECT_EQ(music0[0]->info.group, "music");

  // A second initialisation finds every source there: nothing is added, the music runs on.
  m.OnInit();
  E().RunFrames(1);
  EXPECT_EQ(host->GetComponents<AudioSource>().size(), 4u);
  EXPECT_EQ(AudioManager::uiSource.get(), shared[3]);
  // The record was cleared in SetUpGame, so a restart of the music by the second OnInit would show
  // up here as a Play event.
  EXPECT_TRUE(Plays().empty());
}

TEST_F(AudioMng, WithoutTheSharedObjectInitialisationOnlySaysSo) {
  // Capture has to start before OnInit, because the warning is written during that call.
  engine::Log::StartCapture();
  // The service is built by hand, without MakeFacade, so the scene has no shared object for it to
  // find.
  AudioManager m;
  m.OnInit();
  EXPECT_TRUE(engine::Log::CapturedContains("no \"AudioSource\" object", engine::LogLevel::Warning));
  // The reference is a static member which other tests in the same process fill, so this also
  // shows that nothing of theirs is left in it.
  EXPECT_FALSE(AudioManager::uiSource);
  m.PlayUiSound(AudioManager::hp_Sound);  // no UI source: nothing, no crash
  E().RunFrames(1);
  EXPECT_TRUE(rec->Playing().empty());
}

// ---- UI sounds ----

TEST_F(AudioMng, UiSoundsPlayOnceOnTheUiSourceAndSomeNamesMeanNone) {
  AudioManager& m = SetUpGame();
  // A value other than full volume, so the check below can tell that the service's setting reached
  // the voice.
  m.normalSoundVolume = 0.5f;
  // Started after set-up and left running through all the cases, so that the count at the end
  // covers both requests for the unknown name.
  engine::Log::StartCapture();
  GameFacade* f = GameFacade::Instance();
  AudioSource* ui = AudioManager::uiSource.get();
  ui->loop = true;  // a UI sound never loops, whatever the source held
  // Even were there sounds under these names, "0" and "" still mean none.
  engine::AudioClipPtr click;
  std::string error;
  // 800 mono samples at 8000 Hz make a clip of 0.1 s at a constant half level.
  ASSERT_TRUE(engine::AudioClip::FromFloat("click", 8000, 1, std::vector<float>(800, 0.5f), click, error)) << error;
  // With real clips behind both names, silence can only come from the service refusing the name,
  // not from a failed lookup.
  audio->clips().Register("Sounds/0", click);
  audio->clips().Register("Sounds/", click);

  struct Case {
    std::string name;
    bool plays;
  };
  const std::vector<Case> cases = {
      {"0", false}, {"", false}, {"ui/no such sound", false}, {AudioManager::hp_Sound, true}, {AudioManager::taskOver_Sound, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.name + "'");
    rec->ClearEvents();
    // Asks through the facade, so its forwarding to the service is covered as well.
    f->PlayUiSound(c.name);
    E().RunFrames(1);
    if (!c.plays) {
      EXPECT_TRUE(Plays().empty());
      continue;
    }
    EXPECT_EQ(Plays(), std::vector<std::string>{On(ui, c.name)});
    auto v = PlayingOn(ui);
    // This holds for the second audible name too: its request replaces the voice of the one before
    // instead of adding to it.
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FLOAT_EQ(v[0]->info.volume, 0.5f);
    EXPECT_FALSE(v[0]->params.loop);
  }
  // An unknown name is reported once, not at every request.
  f->PlayUiSound("ui/no such sound");
  // The name was asked for twice, once as a case in the loop and once just above. One line in
  // total means the second request stayed quiet.
  int lines = 0;
  for (const auto& l : engine::Log::CapturedLines()) lines += l.message.find("ui/no such sound") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(AudioMng, ASecondUiSoundCutsOffTheFirstAndNothingElse) {
  AudioManager& m = SetUpGame();
  AudioSource* ui = AudioManager::uiSource.get();
  AudioSource* role = RoleSource("Role");
  // The shout starts before both UI sounds, so it can serve as the bystander that must outlive the
  // cut-off.
  m.PlaySelfSound(role, AudioManager::speak_Police[0]);
  m.PlayUiSound(AudioManager::taskOver_Sound);
  E().RunFrames(1);
  auto first = PlayingOn(ui);
  ASSERT_EQ(first.size(), 1u);
  // The voice number is copied out because the state it comes from may not outlast the next frame.
  // It is needed later to find the matching Stop event.
  const auto firstVoice = first[0]->voice;
  // 3/30 is 0.1 s, a margin over the single frame run between the two requests. A shorter clip
  // could end by itself and the test would prove nothing about cutting off.
  ASSERT_GT(first[0]->clip->length(), 3.0f / 30.0f) << "the first sound must still be playing when the second comes";

  m.PlayUiSound(AudioManager::buttle_Sound);
  E().RunFrames(1);
  auto now = PlayingOn(ui);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0]->clip->name(), "Sounds/" + AudioManager::buttle_Sound);
  // One voice left on the source does not say what became of the other. The Stop event with the
  // first voice's number does.
  const bool firstStopped = std::any_of(rec->events().begin(), rec->events().end(), [&](const auto& ev) {
    return ev.kind == RecordingAudioBackend::EventKind::Stop && ev.voice == firstVoice;
  });
  EXPECT_TRUE(firstStopped);
  // The music and the role's shout are on sources of their own.
  auto music = PlayingOn(AudioManager::bgAudioSource.get());
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0]->clip->name(), "Sounds/" + AudioManager::Music_Sound);
  EXPECT_EQ(PlayingOn(role).size(), 1u);
}

// ---- play requests ----

TEST_F(AudioMng, WithSoundOffNoRequestPlaysOnAnySource) {
  AudioManager& m = SetUpGame();
  AudioSource* role = RoleSource("Role");
  engine::AudioClipPtr boot = m.LoadSound(AudioManager::leg_Sound[0]);
  ASSERT_TRUE(boot);
  // The requests are kept as closures so that the same list can be run under both settings. They
  // capture local variables by reference and must not outlive this test. Each aims at a different
  // source: UI, role, normal, hero and music.
  const std::vector<std::function<void()>> requests = {
      [&] { m.PlayUiSound(AudioManager::hp_Sound); },
      [&] { m.PlaySelfSound(role, AudioManager::speak_Sound2[0]); },
      [&] { m.PlaySelfSound(m.normalAudioSource.get(), boot); },
      [&] { m.PlaySound(AudioManager::heroSource.get(), boot, 1.0f, false); },
      [&] { m.PlaySound(AudioManager::bgAudioSource.get(), m.LoadSound("music/Menu"), 1.0f, true); },
  };

  // The flag works the other way round from how its name reads: false silences every request and
  // true lets them play.
  m.soundOff = false;
  for (auto& r : requests) r();
  E().RunFrames(1);
  EXPECT_TRUE(Plays().empty());

  // The same requests with sound on: each is heard, each on its own source.
  m.soundOff = true;
  for (auto& r : requests) r();
  E().RunFrames(1);
  // The music source was already playing the theme, and its request still counts as a start. Five
  // requests give five Play events.
  EXPECT_EQ(Plays().size(), requests.size());
  // Five starts could still pile up on fewer sources. Five different source ids rule that out.
  std::set<uint64_t> sources;
  for (const auto& ev : rec->events())
    if (ev.kind == RecordingAudioBackend::EventKind::Play) sources.insert(ev.info.sourceId);
  EXPECT_EQ(sources.size(), requests.size());
}

TEST_F(AudioMng, RequestsNeedASourceOnAnActiveObjectAndAClip) {
  AudioManager& m = SetUpGame();
  // Differs from the 0.3 of the direct request, so each expected volume shows which path set it.
  m.normalSoundVolume = 0.8f;
  AudioSource* role = RoleSource("Role");
  AudioSource* parked = RoleSource("Parked");
  // The source itself stays as it was made. Only its object is inactive, and that alone must be
  // enough to refuse a request.
  parked->gameObject()->SetActive(false);
  AudioSource* looping = RoleSource("Siren");
  looping->loop = true;
  engine::AudioClipPtr horn = m.LoadSound(AudioManager::Sound_Carbugle[0]);
  ASSERT_TRUE(horn);

  // One request with its expected outcome. A null source means silence, and loop and volume are
  // then not looked at.
  struct Case {
    const char* what;
    std::function<void()> request;
    AudioSource* source;  // where it should play, or null for nowhere
    bool loop;
    float volume;
  };
  const std::vector<Case> cases = {
      {"no source, by name", [&] { m.PlaySelfSound(nullptr, AudioManager::Breath_Sound); }, nullptr, false, 0},
      {"no source, by clip", [&] { m.PlaySelfSound(nullptr, horn); }, nullptr, false, 0},
      {"no clip", [&] { m.PlaySelfSound(role, engine::AudioClipPtr()); }, nullptr, false, 0},
      {"empty name", [&] { m.PlaySelfSound(role, std::string()); }, nullptr, false, 0},
      {"unknown name", [&] { m.PlaySelfSound(role, "foot/no such step"); }, nullptr, false, 0},
      {"inactive object", [&] { m.PlaySelfSound(parked, AudioManager::Breath_Sound); }, nullptr, false, 0},
      {"inactive object, by clip", [&] { m.PlaySelfSound(parked, horn); }, nullptr, false, 0},
      {"by name: once, at the service volume", [&] { m.PlaySelfSound(looping, AudioManager::brakeSound); }, looping,
       false, 0.8f},
      {"by clip: keeps the source's loop", [&] { m.PlaySelfSound(looping, horn); }, looping, true, 0.8f},
      {"direct: as asked", [&] { m.PlaySound(role, horn, 0.3f, true); }, role, true, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The by-name request plays without looping. Setting the flag again for each case makes sure
    // the by-clip case that follows starts from a looping source.
    looping->loop = true;
    // Stops what the case before started, so that one voice means this case's voice. It comes
    // before ClearEvents so that the Stop events are dropped too. The parked source is not in the
    // list because none of its requests should play.
    for (AudioSource* s : {role, looping}) s->Stop();
    rec->ClearEvents();
    c.request();
    E().RunFrames(1);
    if (!c.source) {
      EXPECT_TRUE(Plays().empty());
      // Nothing is left behind on the source either, to play when its object wakes up.
      EXPECT_FALSE(parked->clip);
      continue;
    }
    ASSERT_EQ(Plays().size(), 1u);
    auto v = PlayingOn(c.source);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]->params.loop, c.loop);
    EXPECT_FLOAT_EQ(v[0]->info.volume, c.volume);
  }
}

// ---- role sources ----

TEST_F(AudioMng, RoleSourcesArePositionalAndMadeOnce) {
  SetUpGame();
  // A null object is answered with a null source, so a caller has to check the result before using
  // it.
  EXPECT_EQ(AudioManager::SetRoleSound(nullptr), nullptr);

  AudioSource* s = RoleSource("Role");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->outputAudioMixerGroup, Mixer().FindMatchingGroups("sound").at(0));
  EXPECT_FALSE(s->playOnAwake);
  // This and the linear rolloff between 1 and 50 are the settings on which the gains at the end of
  // the test depend.
  EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);
  EXPECT_FLOAT_EQ(s->dopplerLevel, 1.0f);
  EXPECT_EQ(s->rolloffMode, engine::AudioRolloffMode::Linear);
  EXPECT_FLOAT_EQ(s->spread, 360.0f);
  EXPECT_FLOAT_EQ(s->minDistance, 1.0f);
  EXPECT_FLOAT_EQ(s->maxDistance, 50.0f);
  EXPECT_FALSE(s->loop);
  // The voice and the footsteps of a role are one source.
  EXPECT_EQ(AudioManager::SetRoleSound(s->gameObject()), s);
  EXPECT_EQ(s->gameObject()->GetComponents<AudioSource>().size(), 1u);

  // Heard fading out linearly: half way between 1 m and 50 m at half gain, past 50 m not at all.
  AudioManager& m = *GameFacade::audioMng;
  // The expected gain falls linearly with distance: (50 - 25.5) / (50 - 1) = 24.5 / 49 = 0.5. The
  // far object at 60 is beyond the maximum distance, so its gain is 0.
  AudioSource* mid = RoleSource("Mid", {0.0f, 0.0f, 25.5f});
  AudioSource* far = RoleSource("Far", {0.0f, 0.0f, 60.0f});
  m.PlaySelfSound(mid, AudioManager::Sound_CarHitRole);
  m.PlaySelfSound(far, AudioManager::Sound_CarHitRole);
  E().RunFrames(1);
  ASSERT_EQ(PlayingOn(mid).size(), 1u);
  // Being out of range does not refuse the request. The voice exists and only its gain is zero.
  ASSERT_EQ(PlayingOn(far).size(), 1u);
  EXPECT_NEAR(PlayingOn(mid)[0]->params.gain, 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(PlayingOn(far)[0]->params.gain, 0.0f);
}

TEST_F(AudioMng, AnObjectsOwnSourceComesBackUntouched) {
  SetUpGame();
  engine::SceneObject* car = E().scene().CreateObject("Car");
  // The values set below all differ from those SetRoleSound gives a new source, such as a spread
  // of 10 against 360, so any overwriting would show.
  AudioSource* own = car->AddComponent<AudioSource>();
  engine::AudioMixerGroup* music = Mixer().FindMatchingGroups("music").at(0);
  own->outputAudioMixerGroup = music;
  own->volume = 0.3f;
  own->loop = true;
  own->playOnAwake = true;
  own->spatialBlend = 0.25f;
  own->dopplerLevel = 0.0f;
  own->spread = 10.0f;
  own->minDistance = 3.0f;
  own->maxDistance = 7.0f;

  // Asked twice, because a later call for the same object must leave the source alone just as the
  // first does.
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    EXPECT_EQ(AudioManager::SetRoleSound(car), own);
    EXPECT_EQ(car->GetComponents<AudioSource>().size(), 1u);
    EXPECT_EQ(own->outputAudioMixerGroup, music);
    EXPECT_FLOAT_EQ(own->volume, 0.3f);
    EXPECT_TRUE(own->loop);
    EXPECT_TRUE(own->playOnAwake);
    EXPECT_FLOAT_EQ(own->spatialBlend, 0.25f);
    EXPECT_FLOAT_EQ(own->dopplerLevel, 0.0f);
    // The rolloff mode is not set above, so this is the component's own default. A role source
    // would have Linear here.
    EXPECT_EQ(own->rolloffMode, engine::AudioRolloffMode::Logarithmic);
    EXPECT_FLOAT_EQ(own->spread, 10.0f);
    EXPECT_FLOAT_EQ(own->minDistance, 3.0f);
    EXPECT_FLOAT_EQ(own->maxDistance, 7.0f);
  }
}

// ---- mixer ----

TEST_F(AudioMng, TheSettingsLevelsReachMusicAndEffectsApart) {
  AudioManager& m = SetUpGame();
  AudioSource* role = RoleSource("Role");
  m.PlayUiSound(AudioManager::taskOver_Sound);
  m.PlaySelfSound(role, AudioManager::speak_Sound1[0]);
  E().RunFrames(1);
  // Gives -1 unless exactly one voice plays on the source. That value fails the checks for
  // near-full gain as well as those for zero, so a missing voice cannot pass as a muted one.
  auto gainOf = [&](AudioSource* s) {
    auto v = PlayingOn(s);
    return v.size() == 1 ? v[0]->params.gain : -1.0f;
  };
  AudioSource* bg = AudioManager::bgAudioSource.get();
  AudioSource* ui = AudioManager::uiSource.get();
  // All three must start near full gain, or the zeros further down would not show that the mixer
  // caused them.
  ASSERT_GT(gainOf(bg), 0.9f);
  ASSERT_GT(gainOf(ui), 0.9f);
  ASSERT_GT(gainOf(role), 0.9f);

  ASSERT_TRUE(Mixer().SetFloat("sound", engine::AudioMixer::kMinDb));
  // The voices are already playing. The frame gives the new mixer level the chance to reach their
  // gain.
  E().RunFrames(1);
  EXPECT_FLOAT_EQ(gainOf(ui), 0.0f);
  EXPECT_FLOAT_EQ(gainOf(role), 0.0f);
  EXPECT_GT(gainOf(bg), 0.9f);

  // 0 dB is a factor of one, so effects are back at full while music goes down. Together with the
  // step above this shows that neither level reaches the other group.
  ASSERT_TRUE(Mixer().SetFloat("sound", 0.0f));
  ASSERT_TRUE(Mixer().SetFloat("music", engine::AudioMixer::kMinDb));
  E().RunFrames(1);
  EXPECT_FLOAT_EQ(gainOf(bg), 0.0f);
  EXPECT_GT(gainOf(ui), 0.9f);
}

TEST_F(AudioMng, WithoutTheGameMixerSoundsStillPlayAndTheGapIsReported) {
  // An engine whose audio has no game mixer (a bank-less tool run): the sources go straight out.
  engine_.reset();
  // The shared references are static and still belong to the engine just dropped, so they are
  // cleared before a new facade fills them.
  GameFacade::ResetShared();
  engine::Log::Reset();
  engine::Log::StartCapture();
  // Both pointers came from the old engine and are fetched afresh. The bank is deliberately not
  // registered this time, so no game mixer exists.
  audio = E().AddModule<engine::AudioModule>(E());
  rec = audio->recording();
  engine::AudioClipPtr clip;
  std::string error;
  ASSERT_TRUE(engine::AudioClip::FromFloat("Sounds/ui/hp", 8000, 1, std::vector<float>(800, 0.5f), clip, error))
      << error;
  // Takes the place of the bank for this one sound. The key is the prefix plus the name in
  // hp_Sound, so the UI request below finds it.
  audio->clips().Register("Sounds/ui/hp", clip);

  AudioManager& m = SetUpGame();
  EXPECT_TRUE(engine::Log::CapturedContains("GameMixer", engine::LogLevel::Warning));
  // A null group means the source is routed through no mixer, and the request below must be heard
  // all the same.
  EXPECT_EQ(AudioManager::uiSource->outputAudioMixerGroup, nullptr);
  m.PlayUiSound(AudioManager::hp_Sound);
  E().RunFrames(1);
  EXPECT_EQ(PlayingOn(AudioManager::uiSource.get()).size(), 1u);
}

// ---- tables ----

TEST_F(AudioMng, EveryTableAndNamedSoundLoadsAsTheKindItsCallersExpect) {
  AudioManager& m = SetUpGame();
  // Starts after set-up, so the check for an empty log at the end covers only the loading of the
  // tables.
  engine::Log::StartCapture();
  struct Group {
    const char* what;
    std::vector<std::string> names;
    std::set<std::string> kinds;  // the bank's kinds a caller of this table may get
  };
  using A = AudioManager;
  // Each row ties a table to the kinds its callers can use. Most allow one kind, while the shots
  // table mixes firearms, lasers and explosions.
  const std::vector<Group> groups = {
      {"regeneration breath", {A::Breath_Sound}, {"breath"}},
      {"interface",
       {A::hp_Sound, A::buttle_Sound, A::menuChange_Sound, A::task_Sound, A::taskOver_Sound},
       {"ui"}},
      {"a car striking a role", {A::Sound_CarHitRole}, {"impact"}},
      {"braking", {A::brakeSound}, {"skid"}},
      {"music", {A::Music_Sound}, {"music"}},
      {"melee swing", {A::nearAttack}, {"swing"}},
      {"car against car", A::Sound_CarHit, {"crash"}},
      {"car against scenery", A::Sound_HitWall, {"crash"}},
      {"horns", A::Sound_Carbugle, {"horn"}},
      {"shots", A::Weapon_Sound, {"shot", "laser", "explosion"}},
      {"empty magazine", A::RangedWeapon_Sound, {"reload"}},
      {"footsteps", A::leg_Sound, {"foot"}},
      {"calls for help", A::speak_Sound1, {"voice"}},
      {"red and gray shouts", A::speak_Sound2, {"voice"}},
      {"police shouts", A::speak_Police, {"voice"}},
  };
  for (const Group& g : groups) {
    SCOPED_TRACE(g.what);
    // An empty table would pass the loop below without a single check.
    EXPECT_FALSE(g.names.empty());
    for (const std::string& n : g.names) {
      SCOPED_TRACE(n);
      engine::AudioClipPtr clip = m.LoadSound(n);
      ASSERT_TRUE(clip);
      EXPECT_EQ(clip->name(), A::Sound_Prefix + n);
      // Rules out clips that load but are too short or too quiet to be heard.
      EXPECT_GT(clip->length(), 0.1f);
      EXPECT_GT(clip->Peak(), 0.1f);
      // The bank is searched by the bare name, while the clip's own name carries the prefix.
      const content::SoundBank::Entry* entry = content::SoundBank::Find(n);
      ASSERT_NE(entry, nullptr);
      EXPECT_TRUE(g.kinds.count(entry->kind)) << "the bank calls it '" << entry->kind << "'";
      // Only the music loops; one-shots are what every other caller asks for.
      EXPECT_EQ(entry->loop, n == A::Music_Sound || n == A::brakeSound);
    }
  }
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(engine::Log::CapturedLines().empty()) << engine::Log::Format(engine::Log::CapturedLines().front());
}

TEST_F(AudioMng, ImpactTablesGrowLouderWithTheImpactLevel) {
  // Callers index these by impact level 0…3, so entry k must be a harder knock than entry k−1.
  AudioManager& m = SetUpGame();
  // Sums the squared samples, scaled to -1..1, and divides by channels and rate, so clips of
  // different formats compare. 800 mono samples of 0.5 at 8000 Hz give 800 * 0.25 / 8000 = 0.025.
  // The result grows with length as well as loudness. A clip that does not load gives -1, below
  // silence.
  auto energy = [&](const std::string& n) {
    engine::AudioClipPtr c = m.LoadSound(n);
    double e = 0.0;
    if (c)
      for (int16_t s : c->data()) e += (s / 32768.0) * (s / 32768.0);
    return c ? e / c->channels() / c->frequency() : -1.0;
  };
  for (const auto* table : {&AudioManager::Sound_CarHit, &AudioManager::Sound_HitWall}) {
    // Callers use the levels 0 to 3 as indices, so each table needs exactly four entries.
    ASSERT_EQ(table->size(), 4u);
    for (size_t level = 1; level < table->size(); ++level)
      EXPECT_GT(energy((*table)[level]), energy((*table)[level - 1])) << (*table)[level];
  }
}

TEST_F(AudioMng, TheCataloguesSoundsAreTableEntriesAndLoad) {
  AudioManager& m = SetUpGame();
  // Also keeps the loop below from passing on an empty catalogue.
  ASSERT_EQ(game::AnimatorStates::weaponSearch.size(), 28u);
  using A = AudioManager;
  auto in = [](const std::vector<std::string>& t, const std::string& n) {
    return std::find(t.begin(), t.end(), n) != t.end();
  };
  for (const auto& [type, row] : game::AnimatorStates::weaponSearch) {
    SCOPED_TRACE(row.weaponName);
    // Melee rows share one swing sound and have no cue for an empty magazine. The other rows must
    // take both sounds from the tables.
    if (row.nearAttack) {
      EXPECT_EQ(row.weaponSound, A::nearAttack);
      EXPECT_TRUE(row.RangedWeaponSound.empty());
    } else {
      EXPECT_TRUE(in(A::Weapon_Sound, row.weaponSound)) << row.weaponSound;
      EXPECT_TRUE(in(A::RangedWeapon_Sound, row.RangedWeaponSound)) << row.RangedWeaponSound;
    }
    for (const std::string& n : {row.weaponSound, row.RangedWeaponSound, row.hitSound}) {
      // A row may leave a sound empty, and that is allowed. Any name it does give has to load.
      if (!n.empty()) {
        EXPECT_TRUE(m.LoadSound(n)) << n;
      }
    }
  }
  // The catalogue names some rows by their table index.
  struct Pick {
    int type;
    size_t shot;
    size_t cue;
  };
  // The row {4, 6, 1} says that weapon type 4 fires with Weapon_Sound[6] and cues with
  // RangedWeapon_Sound[1]. Reordering either table changes these weapons' sounds and fails here.
  for (const Pick& p : std::vector<Pick>{{0, 0, 1}, {3, 0, 0}, {4, 6, 1}, {7, 2, 0}, {8, 1, 1}, {12, 5, 1}, {13, 7, 1}, {14, 8, 1}}) {
    const auto& row = game::AnimatorStates::weaponSearch.at(static_cast<game::AnimatorStates::WeaponType>(p.type));
    // at() throws when the index is past the end, so a table that lost entries fails the test
    // instead of being read out of range.
    EXPECT_EQ(row.weaponSound, A::Weapon_Sound.at(p.shot)) << "type " << p.type;
    EXPECT_EQ(row.RangedWeaponSound, A::RangedWeapon_Sound.at(p.cue)) << "type " << p.type;
  }
}

}  // namespace
