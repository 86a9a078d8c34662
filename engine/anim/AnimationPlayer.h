#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class Transform;
class AnimModule;

// The legacy animation player: named clips that move this object and objects below it (doors,
// rotors). A track's path names the object: "" is this one, "Door/Hinge" a path through children.
// Clips play one at a time; a clip that does not loop stops on its last pose.
class AnimationPlayer : public Component {
 public:
  ~AnimationPlayer() override;

  // The clip Play() plays when given no name; the first clip added when unset.
  std::string defaultClip;
  bool playAutomatically = false;
  float speed = 1.0f;

  // Under `name`, or the clip's own name. A clip of the same name is replaced.
  void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
  void RemoveClip(std::string_view name);
  int clipCount() const { return static_cast<int>(entries_.size()); }
  const AnimationClip* GetClip(std::string_view name) const;

  // False (and nothing changes) when there is no such clip.
  bool Play();
  bool Play(std::string_view name);
  // Stops and rewinds; the objects keep the pose they have.
  void Stop();
  void Stop(std::string_view name);
  bool isPlaying() const { return playing_ >= 0; }
  bool IsPlaying(std::string_view name) const;
  float time() const { return time_; }
  // Puts the objects in the pose of the playing (or last played) clip at the current time.
  void Sample();

  // Called by AnimModule once per frame while enabled.
  void Advance(float dt);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Entry {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    std::vector<Transform*> targets;  // per track; null when the path finds nothing
    bool bound = false;
  };
  int Find(std::string_view name) const;
  void BindTargets(Entry& e);
  void Apply(Entry& e, float seconds);

  std::vector<Entry> entries_;
  int playing_ = -1;
  int last_ = -1;
  float time_ = 0.0f;
  bool fresh_ = false;
  AnimModule* module_ = nullptr;
};

}  // namespace engine
