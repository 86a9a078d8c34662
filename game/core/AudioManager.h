#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class AudioMixer;
class AudioMixerGroup;
}  // namespace engine

namespace game {

// The game's sound service, made by the facade at set-up and reached as FacadeServices::audioMng. It
// owns the four shared sources on the facade's "AudioSource" object, hands every role, vehicle
// and weapon a positional source of its own, and holds the name tables callers pick sounds from.
// Clips are asked of the engine at every play request; the clip library keeps them.
class AudioManager {
 public:
  // Sound names are asset paths below this folder.
  static inline const std::string Sound_Prefix = "Sounds/";
  // The mixer the content builds, with the groups "music" and "sound" (the settings sliders set
  // their levels); found on the engine's audio module by this name.
  static constexpr const char* MixerName = "GameMixer";

  // ---- named sounds ----
  static inline const std::string Breath_Sound = "foot/Breath";
  static inline const std::string hp_Sound = "ui/hp";
  static inline const std::string buttle_Sound = "ui/buttle";
  static inline const std::string menuChange_Sound = "ui/menuChange";
  static inline const std::string task_Sound = "ui/Qwest Complete Sound";
  static inline const std::string taskOver_Sound = "ui/win";
  static inline const std::string Sound_CarHitRole = "hit/body_punch_impact_20_lt";
  static inline const std::string brakeSound = "car/Skid";
  // The loop on the music source, started at OnInit: a music source and a music slider with
  // nothing ever playing through them would leave the city silent apart from effects.
  static inline const std::string Music_Sound = "music/Theme";
  // The swing of every melee weapon, the kick and the fist.
  static inline const std::string nearAttack = "attack/emptyhit";

  // ---- tables: callers pick by index, so the order is part of the contract ----
  // Car against car by impact level 0…3. The third lives outside "hit/" in the bank, as named.
  static inline const std::vector<std::string> Sound_CarHit = {"hit/car_crash01", "hit/car_crash02", "vcar_crash03",
                                                               "hit/car_crash04"};
  // Car against scenery by impact level 0…3.
  static inline const std::vector<std::string> Sound_HitWall = {"hit/b1", "hit/b2", "hit/b3", "hit/b4"};
  // Horns of blocked computer-driven cars.
  static inline const std::vector<std::string> Sound_Carbugle = {"car/car19", "car/car20", "car/car21"};
  // Shots; the weapon catalogue's weaponSound texts are entries of this table.
  static inline const std::vector<std::string> Weapon_Sound = {
      "attack/m4_shoot",     "attack/ShotgunBoosted5", "attack/shotgun",      "attack/airplane+hellfire",
      "attack/Impact laser sound", "attack/laser-active", "attack/laserShot1", "attack/plasma",
      "attack/Rocket Shot",  "attack/ShootRopeCut",    "attack/RTCTankShot"};
  // Empty-magazine cues (the catalogue's RangedWeaponSound).
  static inline const std::vector<std::string> RangedWeapon_Sound = {"attack/choosegun_d1", "attack/Colt45-rld",
                                                                     "attack/choosegun"};
  // Footsteps, picked at random.
  static inline const std::vector<std::string> leg_Sound = {"foot/boot1", "foot/boot2", "foot/boot3", "foot/boot4"};
  // Shouts: the other groups calling for help, the red and gray groups, the police.
  static inline const std::vector<std::string> speak_Sound1 = {"speak/Ei1", "speak/Ei2", "speak/Ei3"};
  static inline const std::vector<std::string> speak_Sound2 = {"speak/Hey you", "speak/Runaway", "speak/Look out"};
  static inline const std::vector<std::string> speak_Police = {"speak/Hands up", "speak/Hold on write there",
                                                               "speak/Freeze punk"};

  // ---- shared sources, on the facade's "AudioSource" object ----
  static engine::Ref<engine::AudioSource> bgAudioSource;  // music
  static engine::Ref<engine::AudioSource> heroSource;     // the hero's voice
  static engine::Ref<engine::AudioSource> uiSource;       // interface sounds

  // ---- fields ----
  float normalSoundVolume = 1.0f;  // volume of every effect played here
  engine::Ref<engine::AudioSource> normalAudioSource;  // ambient effects
  // Sound effects enabled, despite the name: false silences every play request.
  bool soundOff = true;

  AudioManager();

  // Gives each shared source that is missing its own source on FacadeServices::audioSourceGO, routes
  // music to the mixer's "music" group and the rest to "sound", and starts the music loop when the
  // music source is idle. Without the facade's object it only logs.
  void OnInit();

  // The object's audio source; one is added when it has none: positional, linear roll-off from 1 m
  // to 50 m, routed to "sound", silent until asked. An existing source comes back untouched, so a
  // role asking twice (voice, then footsteps) gets the same one. Null for a null object.
  static engine::AudioSource* SetRoleSound(engine::SceneObject* go);
  // The clip "Sounds/" + name; empty when the engine knows no such sound.
  engine::AudioClipPtr LoadSound(const std::string& soundsName);
  // Starts clip on source (cutting off what it played) when sound is on, the clip exists and the
  // source's object is active.
  void PlaySound(engine::AudioSource* source, const engine::AudioClipPtr& clip, float volume, bool loop);
  // A named sound on a role's, vehicle's or weapon's own source, once; nothing for an empty name.
  void PlaySelfSound(engine::AudioSource* source, const std::string& soundName);
  // A loaded clip on a source, keeping the source's loop setting; nothing without a clip.
  void PlaySelfSound(engine::AudioSource* source, const engine::AudioClipPtr& clip);
  // An interface sound on uiSource, once; "" and "0" mean no sound.
  void PlayUiSound(const std::string& soundName);

  // The game's mixer on the current engine, or null; and its first group matching a path.
  static engine::AudioMixer* Mixer();
  static engine::AudioMixerGroup* FirstGroup(const char* subPath);

  // Forgets the shared sources (tests in one process start clean).
  static void ResetShared();

 private:
  engine::AudioSource* SharedSource(engine::SceneObject& host, engine::Ref<engine::AudioSource>& slot);

  std::set<std::string> reportedMissing_;  // each unknown sound name is logged once
  // The asset path of the sound asked for, built here so a play request reuses its capacity.
  std::string path_;
};

}  // namespace game
