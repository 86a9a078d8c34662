#pragma once
#include "content/sound/SoundBuffer.h"

namespace content {

// Shots, beams and the mechanical noises of guns.
class WeaponSounds {
 public:
  static SoundBuffer Rifle();           // every bullet gun: pistols, SMG, rifles, machine guns
  static SoundBuffer Shotgun();         // the pump gun: blast, then the pump
  static SoundBuffer BoostedShotgun();  // short-barrel and SPAS shotguns, grenade launcher
  static SoundBuffer RocketShot();      // bazooka and flare gun
  static SoundBuffer AirRocket();       // rockets from the aircraft
  static SoundBuffer TankShot();
  static SoundBuffer RopeCut();
  static SoundBuffer Blaster();         // a short laser "pew"
  static SoundBuffer LaserBeam();       // the humming beam of the laser gun
  static SoundBuffer LaserImpact();
  static SoundBuffer Railgun();         // charge, crack and a ringing tail
  static SoundBuffer Swing();           // melee swing, kick and fist
  static SoundBuffer MagazineChange();  // empty cue of SMG and rifles
  static SoundBuffer PistolReload();    // empty cue of pistols and most other guns
  static SoundBuffer WeaponSelect();
};

}  // namespace content
