/*
 * Maps asset paths to sound recipes and hands out finished clips, read from the cache where
 * possible and rendered otherwise. Register builds the mixer and the bank, queues the opening
 * sounds for warm-up and installs the bank as a clip provider, through which asset paths reach
 * Load. Load takes over a sound queued by RenderAhead, or runs Produce itself. Both routes end in
 * Report, which alone updates the cache and render counters, so the worker has no need to touch
 * the bank's members.
 */
#include "content/sound/SoundBank.h"

#include <cmath>
#include <system_error>
#include <utility>

#include "content/sound/FootSounds.h"
#include "content/sound/GameMixer.h"
#include "content/sound/ImpactSounds.h"
#include "content/sound/MusicLoops.h"
#include "content/sound/SoundCache.h"
#include "content/sound/Synth.h"
#include "content/sound/UiSounds.h"
#include "content/sound/VehicleSounds.h"
#include "content/sound/VoiceLines.h"
#include "content/sound/WeaponSounds.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/WarmUp.h"

namespace content {
namespace {

// Lays a quieter crash 0.02 s into the blast. Normalizing comes last because the sum of the two
// has a new peak; −0.5 dBFS puts it at about 0.94 of full scale.
SoundBuffer CarExplosion() {
  SoundBuffer out = ImpactSounds::Explosion(1.5f, 1102);
  out.Mix(ImpactSounds::CarCrash(3, 1103), 0.02f, 0.35f);
  out.NormalizePeak(-0.5f);
  return out;
}

// Builds the table behind Entries. A name is at once the asset path below the prefix, the cache
// file's path and part of its key, so renaming a sound also leaves its old cache file unused.
std::vector<SoundBank::Entry> MakeEntries() {
  using V = VehicleSounds;
  std::vector<SoundBank::Entry> e = {
      // Shots (weaponSound), reload cues (RangedWeaponSound), the melee swing.
      {"attack/m4_shoot", "shot", false, WeaponSounds::Rifle},
      {"attack/ShotgunBoosted5", "shot", false, WeaponSounds::BoostedShotgun},
      {"attack/shotgun", "shot", false, WeaponSounds::Shotgun},
      {"attack/airplane+hellfire", "shot", false, WeaponSounds::AirRocket},
      {"attack/Impact laser sound", "laser", false, WeaponSounds::LaserImpact},
      {"attack/laser-active", "laser", false, WeaponSounds::LaserBeam},
      {"attack/laserShot1", "laser", false, WeaponSounds::Blaster},
      {"attack/plasma", "laser", false, WeaponSounds::Railgun},
      {"attack/Rocket Shot", "shot", false, WeaponSounds::RocketShot},
      {"attack/ShootRopeCut", "shot", false, WeaponSounds::RopeCut},
      {"attack/RTCTankShot", "shot", false, WeaponSounds::TankShot},
      {"attack/choosegun_d1", "reload", false, WeaponSounds::MagazineChange},
      {"attack/Colt45-rld", "reload", false, WeaponSounds::PistolReload},
      {"attack/choosegun", "reload", false, WeaponSounds::WeaponSelect},
      {"attack/emptyhit", "swing", false, WeaponSounds::Swing},
      // Hits on roles (hitSound, a car striking a role).
      {"hit/bullet_hit_body01", "impact", false, ImpactSounds::BulletHitBody},
      {"hit/body_punch_impact_20_lt", "impact", false, ImpactSounds::Punch},
      {"hit/hitblood02", "impact", false, ImpactSounds::KnifeHit},
      {"hit/hitblood05", "impact", false, ImpactSounds::HeavyHit},
      // Car against car by impact level; the third really does live outside "hit/".
      {"hit/car_crash01", "crash", false, [] { return ImpactSounds::CarCrash(0, 1001); }},
      {"hit/car_crash02", "crash", false, [] { return ImpactSounds::CarCrash(1, 1002); }},
      {"vcar_crash03", "crash", false, [] { return ImpactSounds::CarCrash(2, 1003); }},
      {"hit/car_crash04", "crash", false, [] { return ImpactSounds::CarCrash(3, 1004); }},
      // Car against scenery by impact level.
      {"hit/b1", "crash", false, [] { return ImpactSounds::WallHit(0); }},
      {"hit/b2", "crash", false, [] { return ImpactSounds::WallHit(1); }},
      {"hit/b3", "crash", false, [] { return ImpactSounds::WallHit(2); }},
      {"hit/b4", "crash", false, [] { return ImpactSounds::WallHit(3); }},
      // Explosions, named after the effects that carry them.
      {"effect/bobm", "explosion", false, [] { return ImpactSounds::Explosion(1.0f, 1101); }},
      {"effect/bobmCar", "explosion", false, CarExplosion},
      // Vehicles.
      {"car/Skid", "skid", true, V::Skid},
      {"car/car19", "horn", false, [] { return V::Horn(0); }},
      {"car/car20", "horn", false, [] { return V::Horn(1); }},
      {"car/car21", "horn", false, [] { return V::Horn(2); }},
      {"car/Engine", "engine", true, [] { return V::EngineLoop(V::Engine::Sedan); }},
      {"car/EngineSport", "engine", true, [] { return V::EngineLoop(V::Engine::Sport); }},
      {"car/EngineDiesel", "engine", true, [] { return V::EngineLoop(V::Engine::Diesel); }},
      {"car/EngineBike", "engine", true, [] { return V::EngineLoop(V::Engine::Bike); }},
      {"car/EngineHeli", "engine", true, V::HelicopterLoop},
      {"car/Siren", "siren", true, V::Siren},
      {"car/Radio", "music", true, MusicLoops::CarRadio},
      // On foot.
      {"foot/boot1", "foot", false, [] { return FootSounds::Boot(0); }},
      {"foot/boot2", "foot", false, [] { return FootSounds::Boot(1); }},
      {"foot/boot3", "foot", false, [] { return FootSounds::Boot(2); }},
      {"foot/boot4", "foot", false, [] { return FootSounds::Boot(3); }},
      {"foot/Breath", "breath", false, FootSounds::Breath},
      // Interface.
      {"ui/hp", "ui", false, UiSounds::Heal},
      {"ui/buttle", "ui", false, UiSounds::Pickup},
      {"ui/menuChange", "ui", false, UiSounds::MenuChange},
      {"ui/Qwest Complete Sound", "ui", false, UiSounds::MissionAccepted},
      {"ui/win", "ui", false, UiSounds::MissionComplete},
      {"ui/DeadSound", "ui", false, UiSounds::Death},
      // Music.
      {"music/Theme", "music", true, MusicLoops::CityTheme},
      {"music/Menu", "music", true, MusicLoops::MenuTheme},
  };
  // Voice lines get an empty recipe. That is the mark by which RenderAhead skips them and
  // Synthesise turns to VoiceLines.
  for (const VoiceLines::Line& l : VoiceLines::All()) e.push_back({l.name, "voice", false, {}});
  return e;
}

// NaN or silence means a recipe went wrong: such a render is neither played nor kept.
bool CheckRender(const std::string& name, const SoundBuffer& out, std::string& error) {
  // This test has to stand beside the peak test: Peak's std::max passes over a NaN sample, so a
  // buffer with some NaN in it could still show a normal peak.
  if (!out.AllFinite()) {
    error = "sound '" + name + "' rendered to something that is not a number";
    return false;
  }
  // 1e-4 is −80 dBFS, about three steps of a 16-bit sample.
  if (out.frames() == 0 || out.Peak() < 1e-4f) {
    error = "sound '" + name + "' rendered silent";
    return false;
  }
  return true;
}

// Reads the cache file, or renders with `render` and keeps the result when it says so. Touches
// nothing but its arguments, so it runs on any thread.
SoundBank::Made Produce(const std::filesystem::path& file, std::uint64_t key, const std::string& assetPath,
                        const std::function<bool(SoundBuffer&, std::string&, bool&)>& render) {
  // Made carries every outcome back as data instead of logging or counting here, because this may
  // be running on the worker. An empty file path turns off both reading and writing.
  SoundBank::Made made;
  if (!file.empty()) {
    std::string why;
    const SoundCache::ReadResult read = SoundCache::Read(file, key, assetPath, made.clip, why);
    if (read == SoundCache::ReadResult::Loaded) {
      made.fromCache = true;
      return made;
    }
    // A missing file is the normal first run and leaves no message; only a file that was refused
    // gives a reason, and the sound is then rendered as if there were none.
    if (read == SoundCache::ReadResult::Rejected) made.rejected = why;
  }
  SoundBuffer buffer;
  bool keep = false;
  // ToClip runs only after a render that succeeded. On failure the clip is reset, so an empty clip
  // is what tells Report to log the error.
  if (!render(buffer, made.error, keep) || !buffer.ToClip(assetPath, made.clip, made.error)) {
    made.clip.reset();
    return made;
  }
  // A failed write only fills notKept; the clip is still good and is returned.
  if (keep && !file.empty()) SoundCache::Write(file, key, *made.clip, made.notKept);
  return made;
}

}  // namespace

const std::vector<SoundBank::Entry>& SoundBank::Entries() {
  // Built once on first use and never changed afterwards, so pointers from Find stay valid and the
  // worker can read entries through them.
  static const std::vector<Entry> entries = MakeEntries();
  return entries;
}

// A linear scan in table order, so if two entries shared a name the first would win. Null for an
// unknown name.
const SoundBank::Entry* SoundBank::Find(std::string_view name) {
  for (const Entry& e : Entries())
    if (e.name == name) return &e;
  return nullptr;
}

SoundBank::SoundBank(Options options) : options_(std::move(options)) {}

SoundBank::~SoundBank() {
  // Each worker waits for the one before it, so waiting for the newest covers them all, and the
  // gets below return at once.
  if (worker_.valid()) worker_.wait();
  // Renders nobody asked for still say what went wrong with their files.
  for (auto& [name, made] : ahead_) Report(made.get());
}

const std::vector<std::string>& SoundBank::OpeningSounds() {
  static const std::vector<std::string> names = {"music/Theme"};
  return names;
}

// Prepares everything on the calling thread, then gives the worker a list of self-contained jobs.
// Each result travels through a promise whose future sits in ahead_ until Take or the destructor
// collects it.
void SoundBank::RenderAhead(const std::vector<std::string>& names) {
  struct Job {
    const Entry* entry;
    std::filesystem::path file;
    std::uint64_t key;
    std::promise<Made> done;
  };
  auto jobs = std::make_shared<std::vector<Job>>();
  for (const std::string& name : names) {
    const Entry* e = Find(name);
    // The ahead_ test also catches a name listed twice: the first one is in the map by the time
    // the second is looked at. A name that Load has already taken is no longer there and can be
    // queued again.
    if (!e || !e->make || ahead_.count(name)) continue;
    // File and key are worked out here so that the worker needs neither options_ nor any other
    // member.
    Job job{e, CacheFile(name), SoundCache::Key(name, kVersion), {}};
    // The future has to be fetched before the job, with its promise, is moved into the list.
    ahead_.emplace(name, job.done.get_future().share());
    renderedAhead_.push_back(name);
    jobs->push_back(std::move(job));
  }
  if (jobs->empty()) return;
  // One worker for the whole list, after any earlier one: a two-core phone keeps a core for the
  // navmesh bake.
  std::shared_future<void> before = worker_.valid() ? worker_.share() : std::shared_future<void>();
  worker_ = std::async(std::launch::async, [jobs, before] {
    if (before.valid()) before.wait();
    for (Job& job : *jobs) {
      const Entry& e = *job.entry;
      const auto render = [&e](SoundBuffer& out, std::string& error, bool& keep) {
        out = e.make();
        // Only entries with a recipe are queued, so the question of real or synthetic speech does
        // not come up and every good render is kept.
        keep = true;
        return CheckRender(e.name, out, error);
      };
      job.done.set_value(Produce(job.file, job.key, kPrefix + e.name, render));
    }
  });
}

// Turns one Made into log lines and counts. The parts are independent: a refused cache file that
// then renders well adds one to rejected_ and one to rendered_. Call it once per Made, or the
// counts are off.
void SoundBank::Report(const Made& made) {
  if (!made.rejected.empty()) {
    engine::Log::Warning("sound bank: the cache file " + made.rejected + "; rendering it again");
    ++rejected_;
  }
  // An unwritable folder fails for every sound alike: once is enough.
  if (!made.notKept.empty() && !warnedCache_) {
    engine::Log::Warning("sound bank: cannot keep rendered sounds: " + made.notKept);
    warnedCache_ = true;
  }
  if (made.fromCache)
    ++fromCache_;
  else if (made.clip)
    ++rendered_;
  else
    engine::Log::Error("sound bank: " + made.error);
}

engine::AudioClipPtr SoundBank::Take(const std::string& name) {
  auto it = ahead_.find(name);
  if (it == ahead_.end()) return nullptr;
  // Blocks until the worker has delivered this sound. The result is copied because get() returns a
  // reference into the shared state, which the erase below may release.
  const Made made = it->second.get();
  ahead_.erase(it);
  Report(made);
  return made.clip;
}

std::filesystem::path SoundBank::CacheFile(const std::string& name) const {
  if (options_.cacheDir.empty()) return {};
  std::string folder = std::to_string(kVersion);
  folder.insert(folder.begin(), 'v');
  std::filesystem::path p = options_.cacheDir / folder / name;
  // += appends to the last path component, where / would start a new one.
  p += ".wav";
  return p;
}

bool SoundBank::Synthesise(const std::string& name, SoundBuffer& out, std::string& error) {
  const Entry* e = Find(name);
  if (!e) {
    error = "the sound bank has no sound '" + name + "'";
    return false;
  }
  // Cleared on each call for a known name, so that a recipe sound does not inherit the flag from
  // an earlier voice line. Load reads it right after this call to decide whether to keep the
  // result.
  lastSpoken_ = false;
  if (e->make) {
    out = e->make();
  } else {
    const VoiceLines::Line* line = VoiceLines::Find(name);
    bool spoken = false;
    std::string why;
    out = VoiceLines::Render(*line, options_.espeakProgram, spoken, why);
    // Picks the counter by how the line was made: spoken_ for real speech, synthesised_ for the
    // fallback. Recipe sounds touch neither.
    ++(spoken ? spoken_ : synthesised_);
    lastSpoken_ = spoken;
    // The reason is logged for the first fallback line only, not for each one.
    if (!spoken && !warnedSpeech_) {
      engine::Log::Info("sound bank: voices are synthesised without espeak-ng (" + why + ")");
      warnedSpeech_ = true;
    }
  }
  return CheckRender(name, out, error);
}

engine::AudioClipPtr SoundBank::Load(const std::string& assetPath) {
  // The prefix is 7 characters, so "Sounds/foot/boot1" leaves "foot/boot1". A path shorter than
  // the prefix compares unequal and is turned away here too.
  if (assetPath.compare(0, std::char_traits<char>::length(kPrefix), kPrefix) != 0) return nullptr;
  const std::string name = assetPath.substr(std::char_traits<char>::length(kPrefix));
  const Entry* entry = Find(name);
  if (!entry) return nullptr;

  // Has to come before Produce: otherwise this thread and the worker could render the same sound
  // and write the same cache file at once.
  if (ahead_.count(name)) return Take(name);

  const Made made = Produce(CacheFile(name), SoundCache::Key(name, kVersion), assetPath,
                            [this, entry, &name](SoundBuffer& out, std::string& error, bool& keep) {
                              if (!Synthesise(name, out, error)) return false;
                              // A voice made without espeak-ng is not kept, so installing it
                              // later gives real speech.
                              keep = entry->make || lastSpoken_;
                              return true;
                            });
  Report(made);
  return made.clip;
}

// Sounds waiting in ahead_ appear under renderedAhead but not in the counts, since they are
// counted only when Take reports them.
nlohmann::json SoundBank::Dump() const {
  return {{"cacheFolder", options_.cacheDir.string()},
          {"fromCache", fromCache_},
          {"rendered", rendered_},
          {"cacheRejected", rejected_},
          {"renderedAhead", renderedAhead_}};
}

// The load callback holds the bank by shared pointer and so keeps it alive as long as the callback
// exists. The listing callback needs no bank, as the table is static.
void SoundBank::Install(const std::shared_ptr<SoundBank>& bank, engine::AudioClipLibrary& library) {
  library.AddProvider(
      kPrefix, [bank](const std::string& path) { return bank->Load(path); },
      [] {
        std::vector<std::string> paths;
        for (const Entry& e : Entries()) paths.push_back(kPrefix + e.name);
        return paths;
      });
}

// Sets up in order: mixer, options, bank, warm-up, clip provider, dump section. Nothing is
// registered before the check for the audio module.
bool SoundBank::Register(engine::Engine& engine) {
  engine::AudioModule* audio = engine.GetModule<engine::AudioModule>();
  if (!audio) {
    engine::Log::Warning("sound bank: the engine has no audio module; no sounds are registered");
    return false;
  }
  GameMixer::Build(*audio);
  Options options;
  // With no data folder cacheDir stays empty, and the bank then renders without reading or writing
  // files.
  if (!engine.config().dataDir.empty())
    options.cacheDir = std::filesystem::path(engine.config().dataDir) / "cache" / "sounds";
  auto bank = std::make_shared<SoundBank>(std::move(options));
  // Without a cache folder a render nobody asks for would be thrown away.
  if (!bank->options_.cacheDir.empty()) {
    // A weak pointer, so a warm-up step that is still pending does not keep the bank alive; if the
    // bank is gone, the step does nothing.
    std::weak_ptr<SoundBank> ahead = bank;
    engine::WarmUp::Add(engine, [ahead] {
      if (std::shared_ptr<SoundBank> b = ahead.lock()) b->RenderAhead(OpeningSounds());
    });
  }
  Install(bank, audio->clips());
  // Weak for the same reason: once the bank is gone the section dumps null.
  std::weak_ptr<SoundBank> weak = bank;
  engine.RegisterDumpSection("sounds", [weak]() -> nlohmann::json {
    const std::shared_ptr<SoundBank> b = weak.lock();
    return b ? b->Dump() : nlohmann::json();
  });
  return true;
}

}  // namespace content
