#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"
#include "game/character/CarControllerBase.h"
#include "game/core/AnimatorStates.h"
#include "game/core/IUpdate.h"

namespace engine {
class Collider;
}

namespace game {

class PlayerInfo;

// One action button of the touch screen. Its skillType says what a press, a release and every
// frame do: the hero's jump, sprint, kick, attack and flight, getting into and out of vehicles,
// and the vehicle's throttle, brake, climb, descent and guns. The vehicle buttons do not hold a
// vehicle themselves: they use their partner (teamButton), the get-in button, whose upCar is the
// vehicle the hero got into and whose nowCar the nearest vehicle of its last search.
//
// Buttons sit in groups (on foot, driving, the aircraft, the hero's own flight) that ShowHidden
// swaps; the get-in button also brings the on-foot group back on its own once the vehicle it
// seated the hero in no longer carries the hero, however the hero left it.
class SkillButton : public engine::Component,
                    public IUpdate,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
 public:
  using SkillList = AnimatorStates::SkillList;

  SkillList skillType = SkillList::Jump;
  engine::Ref<SkillButton> teamButton;   // the get-in button, for the vehicle buttons
  engine::Ref<engine::Image> coolButton;  // cool-down overlay (filled image)
  float coolTime = 0.0f;                  // seconds; 0 for none
  engine::Ref<engine::SceneObject> skillICO;  // the icon; on the get-in button: a vehicle in reach
  engine::Ref<engine::SceneObject> hiddenUis, Show1Uis, Show2Uis;
  float enemyDic = 0.0f;
  engine::Ref<PlayerInfo> hero;
  float coolt = 0.0f;
  float coolValue = 0.0f;
  bool buttonOff = true;  // ready: presses are taken only while true
  float frequencyTime = 0.0f;
  bool UpF = false, DownF = false;  // the flying hero's climb and descent held
  bool UpP = false, DownP = false;  // the aircraft's, kept on the partner
  std::vector<engine::Collider*> cel;
  engine::Ref<CarControllerBase> cc;
  engine::Ref<CarControllerBase> nowCar;
  engine::Ref<CarControllerBase> upCar;
  // distance → vehicle, as a flat list kept between searches: a search allocates nothing
  std::vector<std::pair<float, engine::Ref<CarControllerBase>>> carPosDic;
  std::vector<float> carDicList;
  float searchCarDistance = 7.0f;

  // ---- pointer and keys ----
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  // What a press and a release do; the pointer handlers, the desktop keys and the gamepad call them.
  void Press();
  void Release();
  // Held down now (pressed and not yet released).
  bool pressed() const { return pressed_; }
  // Cooling down: presses are ignored until it is ready again.
  bool cooling() const { return !buttonOff; }

  void OnUpdate() override;
  // The nearest vehicle within searchCarDistance into nowCar; false (nowCar kept) when none.
  bool SearchCar();
  // The groups swapped: the partner let go first, then the aircraft group (when upCar is an
  // aircraft) or Show1Uis shown and hiddenUis hidden.
  void ShowHidden();
  void OnDownCar();
  PlayerInfo* GetHero();

  void Start() override;
  // A button hidden while held lets go, so nothing it holds (a throttle) stays on.
  void OnDisable() override;

 private:
  SkillButton* Partner() const { return teamButton.get(); }
  void SetScale(float s);
  void SetFill(float v);
  // The get-in button: the on-foot group back once the hero is out of the vehicle it entered.
  void WatchSeat();

  bool pressed_ = false;
  bool seated_ = false;  // the driving group is shown for upCar
  bool scratchSized_ = false;
};

}  // namespace game
