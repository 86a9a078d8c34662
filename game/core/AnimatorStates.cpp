/*
 * Turns the game's enumerations into text and into layer bitmasks. Each Name overload indexes a
 * constant table through Pick, and TryParse searches the weapon table in the other direction. The
 * mask functions build on GroupLayer, which maps a role group to its layer number, and on Bit,
 * which turns that number into a mask bit. Apart from the weapon catalogue map, everything here is
 * constant and needs no set-up before use.
 */
#include "game/core/AnimatorStates.h"

#include <array>


namespace game {

// Starts empty, so a lookup before the fill finds nothing, and operator[] would insert a default
// row.
std::map<AnimatorStates::WeaponType, AnimatorStates::WeaponDetail> AnimatorStates::weaponSearch;

namespace {

// Uses the enumerator's value as the table index. The signed 64-bit copy lets a negative value be
// rejected before the cast to size_t, so weapon 28 or -1 gives an empty view. The views point at
// string literals and stay valid for the whole run.
template <size_t N, class E>
std::string_view Pick(const std::array<std::string_view, N>& names, E v) {
  auto i = static_cast<int64_t>(v);
  return i >= 0 && i < static_cast<int64_t>(N) ? names[static_cast<size_t>(i)] : std::string_view{};
}

// Entries stand in enumerator order. The size is written out, so an extra name fails to compile,
// but a forgotten one leaves an empty view at the end.
constexpr std::array<std::string_view, 28> kWeaponNames = {
    "格洛克手枪", "马格南手枪", "沙漠之鹰", "UZI微冲", "爆能手枪", "AK47", "M4A1步枪",
    "霰弹猎枪", "短射猎枪", "SPAS战斗霰弹枪", "PKM", "榴弹发射器", "镭射枪", "磁轨炮",
    "RPG火箭发射器", "闪光枪", "加特林机枪", "接力棒", "球棒", "小刀", "撬棍",
    "高尔夫球棒", "刀", "斧", "脚", "飞机火箭弹", "飞机机枪", "拳头"};
constexpr std::array<std::string_view, 5> kMoreDamageNames = {"单一模式", "散弹枪模式", "炮弹爆破模式",
                                                              "激光射线模式", "穿透模式"};
constexpr std::array<std::string_view, 17> kSkillNames = {
    "Jump",  "Sprint",  "Ability", "UpCar",     "DownCar",   "fly",        "upFly",      "DownFly", "Attack",
    "Gas",   "Brake",   "plane",   "planeUp",   "planeDown", "planeFire",  "planeFire2", "flying"};
constexpr std::array<std::string_view, 4> kDownCarNames = {"Normal", "FoceOut", "DeadInCar", "JumpOut"};
constexpr std::array<std::string_view, 8> kRoleNames = {"主角",     "红色_乡下人", "蓝色_警察", "黄色_歹徒",
                                                        "绿色_军人", "灰色_平民",  "紫色_匪徒", "黑色_黑手党"};
constexpr std::array<std::string_view, 18> kCarDeadNames = {
    "DestroyedCar1",     "DestroyedCar30",      "DestroyedCar40",         "DestroyedCar60",
    "DestroyedFerrari",  "DestroyedHelicopter", "DestroyedHummer",        "DestroyedJeep",
    "DestroyedLimusine", "DestroyedMotocrosser", "DestroyedPolice",       "DestroyedPoliceJeep",
    "DestroyedRateSpace", "DestroyedShadowFighter", "DestroyedTank",      "DestroyedTaxi",
    "DestroyedUniversal", "DestroyedVan"};
constexpr std::array<std::string_view, 15> kCarNames = {
    "Ferrari",         "Hummer", "Jeep",      "PoliceCar", "PoliceJeep", "StandAsideCar", "StandAsideCar1",
    "StandAsideCar30", "StandAsideCar32", "Taxi", "Universal", "Van", "Limusine", "plane", "moto"};
constexpr std::array<std::string_view, 19> kPropNames = {
    "钱",       "加血包",   "格洛克子弹", "马格南子弹", "沙漠之鹰子弹", "UZI微冲子弹", "爆能子弹",
    "AK47子弹", "M4A1子弹", "霰弹",       "短射子弹",   "SPAS子弹",     "PKM子弹",     "榴弹",
    "镭射子弹", "磁轨炮子弹", "RPG火箭弹", "闪光枪子弹", "加特林子弹"};
constexpr std::array<std::string_view, 5> kTaskTypeNames = {"目标点移动", "杀敌数量", "犯罪星级", "驾车到指定点",
                                                            "限时击杀掉道具"};
constexpr std::array<std::string_view, 2> kTaskPropNames = {"证据", "手机"};

// The layer must be 0 to 31; shifting by GroupLayer's -1 would be undefined, so callers test the
// group first.
constexpr uint32_t Bit(int layer) { return 1u << layer; }

// The seven colour layers, red (9) to black (15).
constexpr uint32_t kColours = Bit(9) | Bit(10) | Bit(11) | Bit(12) | Bit(13) | Bit(14) | Bit(15);

bool IsColour(AnimatorStates::RoleType t) {
  auto v = static_cast<int32_t>(t);
  return v >= 1 && v <= 7;
}

}  // namespace

std::string_view AnimatorStates::Name(WeaponType v) { return Pick(kWeaponNames, v); }
std::string_view AnimatorStates::Name(MoreDamageType v) { return Pick(kMoreDamageNames, v); }
std::string_view AnimatorStates::Name(SkillList v) { return Pick(kSkillNames, v); }
std::string_view AnimatorStates::Name(DownCarState v) { return Pick(kDownCarNames, v); }
std::string_view AnimatorStates::Name(RoleType v) { return Pick(kRoleNames, v); }
std::string_view AnimatorStates::Name(CarDeadIndex v) { return Pick(kCarDeadNames, v); }
std::string_view AnimatorStates::Name(CarIndex v) { return Pick(kCarNames, v); }
std::string_view AnimatorStates::Name(PropType v) { return Pick(kPropNames, v); }
std::string_view AnimatorStates::Name(TaskType v) { return Pick(kTaskTypeNames, v); }
std::string_view AnimatorStates::Name(TaskProp v) { return Pick(kTaskPropNames, v); }

// Compares exact bytes, and leaves out untouched when no name matches.
bool AnimatorStates::TryParse(std::string_view name, WeaponType& out) {
  for (size_t i = 0; i < kWeaponNames.size(); ++i)
    if (kWeaponNames[i] == name) {
      out = static_cast<WeaponType>(i);
      return true;
    }
  return false;
}

// Blue, value 2, gives 8 + 2 = layer 10. The -1 for an unknown group is no usable layer.
int AnimatorStates::GroupLayer(RoleType type) {
  if (type == RoleType::主角) return player_layer;
  if (IsColour(type)) return npc_layer + static_cast<int32_t>(type);
  return -1;
}

// A colour group's own bit is removed so its members don't target each other: blue gets 0xFE00
// without bit 10, plus player bit 6, which is 0xFA40.
uint32_t AnimatorStates::GetEnemy_layer(RoleType type) {
  if (type == RoleType::主角) return Bit(npc_layer) | kColours;
  if (IsColour(type)) return Bit(player_layer) | (kColours & ~Bit(GroupLayer(type)));
  return Bit(npc_layer);
}

uint32_t AnimatorStates::GetObjLayer(const RoleType* type) {
  const uint32_t everything =
      Bit(default_layer) | Bit(transparentFX) | Bit(player_layer) | Bit(car_layer) | Bit(npc_layer) | kColours;
  if (!type) return everything;
  switch (*type) {
    case RoleType::主角:
      return Bit(default_layer) | Bit(transparentFX) | Bit(car_layer) | kColours;
    case RoleType::红色_乡下人:
    case RoleType::绿色_军人:
    case RoleType::灰色_平民:
    case RoleType::紫色_匪徒:
      return Bit(default_layer) | Bit(transparentFX) | Bit(player_layer) | Bit(car_layer) |
             (kColours & ~Bit(GroupLayer(*type)));
    // These three groups differ from the four above only by the added water bit.
    case RoleType::蓝色_警察:
    case RoleType::黄色_歹徒:
    case RoleType::黑色_黑手党:
      return Bit(default_layer) | Bit(transparentFX) | Bit(water_layer) | Bit(player_layer) | Bit(car_layer) |
             (kColours & ~Bit(GroupLayer(*type)));
  }
  // Reached only by a value outside the enumeration, which is treated like no role.
  return everything;
}

uint32_t AnimatorStates::GetCrosshair() {
  return Bit(default_layer) | Bit(transparentFX) | Bit(water_layer) | Bit(car_layer) | Bit(npc_layer) | kColours;
}

uint32_t AnimatorStates::GetAround() {
  return Bit(default_layer) | Bit(transparentFX) | Bit(player_layer) | Bit(npc_layer) | kColours;
}

// Returns the mask 1, not the layer number 0, which as a mask would select nothing.
uint32_t AnimatorStates::Getdefault_layer() { return Bit(default_layer); }

}  // namespace game
