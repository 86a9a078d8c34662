#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/HumanBone.h"

namespace content {

// Joint angles of some bones, in degrees (pitch x, yaw y, roll z).
using PoseKeys = std::initializer_list<std::pair<engine::HumanBone, glm::vec3>>;

// Writes a humanoid clip from joint angles in degrees. A bone keyed at some times and not at
// others holds between its own keys; a bone never keyed stays in the bind pose.
class ClipBuilder {
 public:
  ClipBuilder(std::string name, float length, bool loop);

  ClipBuilder& Key(float t, engine::HumanBone bone, glm::vec3 degrees);
  ClipBuilder& Pose(float t, PoseKeys bones);
  // Where the character is at time t: x and z become root motion, y lifts the hips.
  ClipBuilder& Root(float t, glm::vec3 position);
  ClipBuilder& RootYaw(float t, float degrees);
  ClipBuilder& Event(float t, std::string functionName, std::string parameter = {});
  // n + 1 evenly spaced key times over the clip; fn gets the phase (0..1) and the time.
  ClipBuilder& Sampled(int n, const std::function<void(float phase, float t)>& fn);
  // At Build, sets the height of every root key so the lowest sole touches the ground, plus
  // lift(t) (a run's flight) when given. The joint angles decide; hand-tuned heights would drift.
  ClipBuilder& PlantFeet(std::function<float(float t)> lift = {});

  float length() const { return clip_->length; }
  std::shared_ptr<engine::AnimationClip> Build();

  // Height of the lowest sole point (heel or toe of either foot) at time t with the hips at their
  // bind height: what a clip's keys put under the character.
  static float LowestSole(const engine::AnimationClip& clip, float t);

 private:
  std::shared_ptr<engine::AnimationClip> clip_;
  std::vector<std::pair<float, glm::vec3>> root_;
  bool plant_ = false;
  std::function<float(float)> lift_;
};

}  // namespace content
