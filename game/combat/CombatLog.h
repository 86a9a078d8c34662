#pragma once
#include <cstddef>
#include <deque>
#include <string>

#include <glm/glm.hpp>

namespace game {

class CarControllerBase;
class PlayerInfo;

// What the fights of this run did, for the state dump and the tests: the last hits (who, whom,
// with what, how much, whether it killed) and the last blasts. Shared by every weapon and
// projectile of the scene; Reset empties it so tests in one process start clean.
class CombatLog {
 public:
  struct Hit {
    std::string attacker;  // the attacker's group name, "" for no one
    std::string victim;    // the victim's group name, or "car"
    std::string weapon;    // the weapon's name
    float damage = 0.0f;
    bool killed = false;
  };
  struct Blast {
    std::string weapon;
    glm::vec3 position{0.0f};
  };
  struct Text {
    std::string text;
    glm::vec3 position{0.0f};
  };
  static constexpr size_t kKept = 20;

  // The damage to a role through its own damage operation, noted.
  static void HitRole(PlayerInfo* victim, PlayerInfo* attacker, float damage, const std::string& weapon);
  // The damage to a vehicle through its own damage operation, noted.
  static void HitCar(CarControllerBase* car, PlayerInfo* attacker, float damage, const std::string& weapon);
  static void NoteBlast(const std::string& weapon, const glm::vec3& at);
  // A pickup's floating text, as the HUD was asked to show it.
  static void NoteText(const std::string& text, const glm::vec3& at);

  static const std::deque<Hit>& hits() { return hits_; }
  static const std::deque<Blast>& blasts() { return blasts_; }
  static const std::deque<Text>& texts() { return texts_; }
  static size_t totalHits() { return totalHits_; }
  static size_t totalBlasts() { return totalBlasts_; }
  static void Reset();

  // The name a role goes by in the log.
  static std::string Who(const PlayerInfo* role);

 private:
  static void Keep(Hit h);
  static inline std::deque<Hit> hits_;
  static inline std::deque<Blast> blasts_;
  static inline std::deque<Text> texts_;
  static inline size_t totalHits_ = 0;
  static inline size_t totalBlasts_ = 0;
};

}  // namespace game
