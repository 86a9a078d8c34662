#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace game {

// The game's shared vocabulary: enumerations, animator names, layers and the masks that decide who
// fights whom. Several member names are Chinese; they are also what the player reads (weapon names,
// pickup names) and the keys the saved weapon list uses, so Name() gives them back exactly.
class AnimatorStates {
 public:
  // Every weapon, the bare hands and the aircraft guns; the keys of the weapon catalogue.
  enum class WeaponType : int32_t {
    格洛克手枪 = 0,
    马格南手枪 = 1,
    沙漠之鹰 = 2,
    UZI微冲 = 3,
    爆能手枪 = 4,
    AK47 = 5,
    M4A1步枪 = 6,
    霰弹猎枪 = 7,
    短射猎枪 = 8,
    SPAS战斗霰弹枪 = 9,
    PKM = 10,
    榴弹发射器 = 11,
    镭射枪 = 12,
    磁轨炮 = 13,
    RPG火箭发射器 = 14,
    闪光枪 = 15,
    加特林机枪 = 16,
    接力棒 = 17,
    球棒 = 18,
    小刀 = 19,
    撬棍 = 20,
    高尔夫球棒 = 21,
    刀 = 22,
    斧 = 23,
    脚 = 24,
    飞机火箭弹 = 25,
    飞机机枪 = 26,
    拳头 = 27,
  };

  // How a weapon's hit is applied.
  enum class MoreDamageType : int32_t {
    单一模式 = 0,
    散弹枪模式 = 1,
    炮弹爆破模式 = 2,
    激光射线模式 = 3,
    穿透模式 = 4,
  };

  // One weapon type's row of the balance sheet. Each weapon keeps its own copy, so a role's owned
  // flag and ammunition never reach the catalogue. Text fields that have no value stay empty.
  struct WeaponDetail {
    bool nearAttack = false;
    bool use = false;
    int attackType = 0;
    int weaponRechargeType = 0;
    std::string weaponName;
    std::string skillDraw;
    std::string weaponSound;
    std::string RangedWeaponSound;
    int maxButtle = 0;
    int maxMagazineClip = 0;
    float attack = 0.0f;
    float attackDistance = 0.0f;
    float searchDistance = 0.0f;
    float attackSpeed = 0.0f;
    MoreDamageType moreDamage = MoreDamageType::单一模式;
    float damageRange = 0.0f;
    int weaponPrice = 0;
    int initButtle = 0;
    int buyButtle = 0;
    int buttlePrice = 0;
    float weaponVelocity = 0.0f;
    std::string powerEffect;
    std::string buttleObj;
    std::string buttleEffect;
    std::string hitSound;

    bool operator==(const WeaponDetail&) const = default;
  };

  enum class SkillList : int32_t {
    Jump = 0,
    Sprint = 1,
    Ability = 2,
    UpCar = 3,
    DownCar = 4,
    fly = 5,
    upFly = 6,
    DownFly = 7,
    Attack = 8,
    Gas = 9,
    Brake = 10,
    plane = 11,
    planeUp = 12,
    planeDown = 13,
    planeFire = 14,
    planeFire2 = 15,
    flying = 16,
  };

  enum class DownCarState : int32_t { Normal = 0, FoceOut = 1, DeadInCar = 2, JumpOut = 3 };

  enum class RoleType : int32_t {
    主角 = 0,
    红色_乡下人 = 1,
    蓝色_警察 = 2,
    黄色_歹徒 = 3,
    绿色_军人 = 4,
    灰色_平民 = 5,
    紫色_匪徒 = 6,
    黑色_黑手党 = 7,
  };

  enum class CarDeadIndex : int32_t {
    DestroyedCar1 = 0,
    DestroyedCar30 = 1,
    DestroyedCar40 = 2,
    DestroyedCar60 = 3,
    DestroyedFerrari = 4,
    DestroyedHelicopter = 5,
    DestroyedHummer = 6,
    DestroyedJeep = 7,
    DestroyedLimusine = 8,
    DestroyedMotocrosser = 9,
    DestroyedPolice = 10,
    DestroyedPoliceJeep = 11,
    DestroyedRateSpace = 12,
    DestroyedShadowFighter = 13,
    DestroyedTank = 14,
    DestroyedTaxi = 15,
    DestroyedUniversal = 16,
    DestroyedVan = 17,
  };

  enum class CarIndex : int32_t {
    Ferrari = 0,
    Hummer = 1,
    Jeep = 2,
    PoliceCar = 3,
    PoliceJeep = 4,
    StandAsideCar = 5,
    StandAsideCar1 = 6,
    StandAsideCar30 = 7,
    StandAsideCar32 = 8,
    Taxi = 9,
    Universal = 10,
    Van = 11,
    Limusine = 12,
    plane = 13,
    moto = 14,
  };

  // Pickups; value k from 2 to 18 refills weapon type k - 2.
  enum class PropType : int32_t {
    钱 = 0,
    加血包 = 1,
    格洛克子弹 = 2,
    马格南子弹 = 3,
    沙漠之鹰子弹 = 4,
    UZI微冲子弹 = 5,
    爆能子弹 = 6,
    AK47子弹 = 7,
    M4A1子弹 = 8,
    霰弹 = 9,
    短射子弹 = 10,
    SPAS子弹 = 11,
    PKM子弹 = 12,
    榴弹 = 13,
    镭射子弹 = 14,
    磁轨炮子弹 = 15,
    RPG火箭弹 = 16,
    闪光枪子弹 = 17,
    加特林子弹 = 18,
  };

  enum class TaskType : int32_t {
    目标点移动 = 0,
    杀敌数量 = 1,
    犯罪星级 = 2,
    驾车到指定点 = 3,
    限时击杀掉道具 = 4,
  };

  enum class TaskProp : int32_t { 证据 = 0, 手机 = 1 };

  // Counts of each enumeration (values run from 0 without gaps).
  static constexpr int kWeaponTypeCount = 28;
  static constexpr int kMoreDamageTypeCount = 5;
  static constexpr int kSkillListCount = 17;
  static constexpr int kDownCarStateCount = 4;
  static constexpr int kRoleTypeCount = 8;
  static constexpr int kCarDeadIndexCount = 18;
  static constexpr int kCarIndexCount = 15;
  static constexpr int kPropTypeCount = 19;
  static constexpr int kTaskTypeCount = 5;
  static constexpr int kTaskPropCount = 2;

  // The member's name, which is also its display text; empty for a value outside the enumeration.
  static std::string_view Name(WeaponType v);
  static std::string_view Name(MoreDamageType v);
  static std::string_view Name(SkillList v);
  static std::string_view Name(DownCarState v);
  static std::string_view Name(RoleType v);
  static std::string_view Name(CarDeadIndex v);
  static std::string_view Name(CarIndex v);
  static std::string_view Name(PropType v);
  static std::string_view Name(TaskType v);
  static std::string_view Name(TaskProp v);
  // The weapon whose member name is `name`; false when none is.
  static bool TryParse(std::string_view name, WeaponType& out);

  // Animator parameter and state names.
  static inline const std::string Grounded = "Grounded";
  static inline const std::string Aimed = "Aimed";
  static inline const std::string OnGround = "OnGround";
  static inline const std::string Strafe = "Strafe";
  static inline const std::string StrafeDir = "StrafeDir";
  static inline const std::string Jump = "Jump";
  static inline const std::string Forward = "Forward";
  static inline const std::string Turn = "Turn";
  static inline const std::string near_Index = "nearAttack";
  static inline const std::string DoAbility = "DoAbility";
  static inline const std::string CarType = "CarType";
  static inline const std::string GetIn = "GetIn";
  static inline const std::string GetOut = "GetOut";
  static inline const std::string JumpOut = "JumpOut";
  static inline const std::string ForceGet = "ForceGet";
  static inline const std::string DeadInCar = "DeadInCar";
  static inline const std::string Die = "Die";
  static inline const std::string Flying = "Flying";
  static inline const std::string AttackType = "AttackType";
  static inline const std::string ShootSpeed = "ShootSpeed";
  static inline const std::string NotBullet = "NotBullet";
  static inline const std::string notBulletAndNull = "notBulletAndNull";

  // Physics layers. 2, 5 and 16 and above are not used by the game.
  static constexpr int default_layer = 0;
  static constexpr int transparentFX = 1;
  static constexpr int pup_layer = 3;
  static constexpr int water_layer = 4;
  static constexpr int player_layer = 6;
  static constexpr int car_layer = 7;
  static constexpr int npc_layer = 8;
  static constexpr int red = 9;
  static constexpr int blue = 10;
  static constexpr int yellow = 11;
  static constexpr int green = 12;
  static constexpr int gray = 13;
  static constexpr int purple = 14;
  static constexpr int black = 15;

  // Each skill point raises its attribute by 20 % of the base.
  static constexpr float addSp = 0.2f;
  static constexpr int enemyExp = 100;
  static constexpr int carExp = 200;

  // The weapon catalogue, filled once at the first game-scene set-up (WeaponCatalogue::Fill).
  static std::map<WeaponType, WeaponDetail> weaponSearch;

  // The layer a role of this group stands on: player_layer for the player, 8 + k for colour k.
  static int GroupLayer(RoleType type);

  // Layers a role of the given group treats as enemies; the player also hunts npc_layer.
  static uint32_t GetEnemy_layer(RoleType type);
  // The same for a role (a PlayerInfo); no role at all is treated like a role of no known group.
  // Templates, so the vocabulary needs no knowledge of the role class above it.
  template <class Role>
  static uint32_t GetEnemy_layer(const Role* player) {
    return player ? GetEnemy_layer(player->roleType) : (1u << npc_layer);
  }
  // Layers a role's attacks can hit; no role (null) hits everything listed, npc_layer included.
  static uint32_t GetObjLayer(const RoleType* type);
  template <class Role>
  static uint32_t GetObjLayer(const Role* player) {
    return GetObjLayer(player ? &player->roleType : static_cast<const RoleType*>(nullptr));
  }
  // What the player's aim ray from the camera can hit (never the player).
  static uint32_t GetCrosshair();
  // Obstacles in front of a walking computer-controlled role (no cars, no water).
  static uint32_t GetAround();
  static uint32_t Getdefault_layer();
  // A role that is there and not dying.
  template <class Role>
  static bool CanAttack(const Role* enemyPlayer) {
    return enemyPlayer && !enemyPlayer->DeaDying;
  }
  static bool CanAttack(std::nullptr_t) { return false; }
};

using WeaponType = AnimatorStates::WeaponType;
using MoreDamageType = AnimatorStates::MoreDamageType;
using WeaponDetail = AnimatorStates::WeaponDetail;
using RoleType = AnimatorStates::RoleType;
using SkillList = AnimatorStates::SkillList;
using DownCarState = AnimatorStates::DownCarState;
using CarDeadIndex = AnimatorStates::CarDeadIndex;
using CarIndex = AnimatorStates::CarIndex;
using PropType = AnimatorStates::PropType;
using TaskType = AnimatorStates::TaskType;
using TaskProp = AnimatorStates::TaskProp;

}  // namespace game
