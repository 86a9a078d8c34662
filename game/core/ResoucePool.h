#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/AnimatorStates.h"

namespace game {

// Ready-made inactive copies of every template the game spawns often, so play never waits for an
// object to be built. Users borrow a copy with GetGameObject and hand it back with SetGameObject;
// the pool owns the copies for the rest of the run.
class ResoucePool : public engine::Component {
 public:
  using CopyList = std::vector<engine::Ref<engine::SceneObject>>;

  // Asset folder of every template: the template of key k is "Prefab/" + k.
  static inline const std::string PREFIX_PREFAB = "Prefab/";

  // Pool keys (template paths below PREFIX_PREFAB).
  static inline const std::string gunFire = "effect/gunFire";
  static inline const std::string RPGFire = "effect/RPGFire";
  static inline const std::string bobm = "effect/bobm";
  static inline const std::string Blood = "effect/Blood";  // never loaded, so never available
  static inline const std::string shotgunFire = "effect/shotgunFire";
  static inline const std::string launcherButtle = "bullet/Launcher_projectile";
  static inline const std::string frostbeam = "effect/frostbeam";
  static inline const std::string blaster = "effect/blaster";
  static inline const std::string RPG = "bullet/RPG Ammo";
  static inline const std::string normalHit = "effect/normalHit";
  static inline const std::string blaster_fast = "effect/blaster_fast";
  static inline const std::string redRole = "role/newRole/Rednack_ NPC";
  static inline const std::string blackRole = "role/newRole/Mafia_ NPC";
  static inline const std::string blueRole = "role/newRole/Police_ NPC";
  static inline const std::string grayRole = "role/newRole/Civilian_ NPC";
  static inline const std::string yellowRole = "role/newRole/Yakuza_ NPC";
  static inline const std::string greenRole = "role/newRole/Soldier_ NPC";
  static inline const std::string purpleRole = "role/newRole/Gangst_ NPC";
  static inline const std::string Smoke = "effect/SmokeSFX";
  static inline const std::string bobmCar = "effect/bobmCar";
  static inline const std::string DestroyedCar1 = "car/deadCar/DestroyedCar1";
  static inline const std::string DestroyedFerrari = "car/deadCar/DestroyedFerrari";
  static inline const std::string DestroyedHelicopter = "car/deadCar/DestroyedHelicopter";
  static inline const std::string DestroyedJeep = "car/deadCar/DestroyedJeep";
  static inline const std::string DestroyedLimusine = "car/deadCar/DestroyedLimusine";
  static inline const std::string DestroyedPolice = "car/deadCar/DestroyedPolice";
  static inline const std::string DestroyedTaxi = "car/deadCar/DestroyedTaxi";
  static inline const std::string DestroyedVan = "car/deadCar/DestroyedVan";
  static inline const std::string DestroyedCar30 = "car/deadCar/DestroyedCar30";
  static inline const std::string Healthpack = "newObj/Healthpack";
  static inline const std::string Money = "newObj/Money";
  static inline const std::string Bullets = "newObj/Bullets";
  static inline const std::string UItext = "showText";
  static inline const std::string PoliceCar = "car/roleCar/PoliceCar";
  static inline const std::string Ferrari_Normal = "car/Ferrari";
  static inline const std::string Jeep_Normal = "car/Jeep";
  static inline const std::string PoliceCar_Normal = "car/PoliceCar";
  static inline const std::string StandAsideCar1_Normal = "car/StandAsideCar1";
  static inline const std::string StandAsideCar30_Normal = "car/StandAsideCar30";
  static inline const std::string Taxi_Normal = "car/Taxi";
  static inline const std::string Van_Normal = "car/Van";
  static inline const std::string Limusine_Normal = "car/Limusine";

  // The keys PoolInit loads, in loading order (every key above except Blood).
  static const std::vector<std::string>& StartupKeys();
  // The pedestrian template of a colour group; empty for the player and unknown values.
  static const std::string& RoleTemplateKey(AnimatorStates::RoleType type);

  int CreateCount = 5;
  int AddCount = 3;
  engine::Ref<engine::SceneObject> go;
  std::map<std::string, CopyList> poolList;
  // Template path of each loaded key; empty where the asset was missing.
  std::map<std::string, std::string> prefabList;

  // Loads the templates, then builds CreateCount copies of each. A second call (the pool survives
  // scene changes) finds everything in place and does nothing.
  void PoolInit();
  // An activated copy of the key's template, or null when the key was never loaded or its template
  // cannot be built. Grows the key's list by AddCount when no copy is free.
  engine::SceneObject* GetGameObject(const std::string& key);
  // Back to the pool: at the origin, inactive, under the pool. Nothing once the pool object is gone.
  void SetGameObject(engine::SceneObject* obj);
  void SetGameObject(engine::Transform* obj);
  // A fresh, active copy that is not pooled; null for an empty key or a missing template.
  engine::SceneObject* GetSysObj(const std::string& key);
  // Builds count more copies into the key's list; the number actually built.
  int AddGameObject(int count, const std::string& key);
  // Builds copies of the template at templatePath into list; stops at the first failure.
  int CreateGameObject(int count, const std::string& templatePath, CopyList& list);
  // Takes the first free copy of a list and activates it; null when all are in use.
  engine::SceneObject* SeachObj(CopyList& list);
  // Empties both tables, forgets go and destroys the pool's object now.
  void ClearPool();

  // Changes every time the copy is handed out or returned, so a delayed return can tell whether
  // the loan it was made for is still running. 0 for an object the pool never touched.
  uint64_t LoanOf(const engine::SceneObject* obj) const;

 private:
  void LoadTemplate(const std::string& key);
  void NormalInit();
  void NextLoan(const engine::SceneObject* obj);

  std::vector<std::string> prefabOrder_;
  std::unordered_map<const engine::SceneObject*, uint64_t> loans_;
  uint64_t loanCounter_ = 0;
  bool initialised_ = false;
};

}  // namespace game
