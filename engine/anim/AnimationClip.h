#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RotationKey {
  float time = 0.0f;
  glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct PositionKey {
  float time = 0.0f;
  glm::vec3 value{0.0f};
};

// Keys of one bone (or, for a legacy player, one object below the player found by path).
struct BoneTrack {
  std::string path;
  std::vector<RotationKey> rotation;
  std::vector<PositionKey> position;
};

// A named call a clip makes at a time of its own; the components of the animated object get it.
struct AnimationEvent {
  float time = 0.0f;
  std::string functionName;
  std::string stringParameter;
};

// Root displacement over an interval, in the model's frame at the interval's start.
struct RootDelta {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Keyframed bone rotations (and optional positions), a root curve and named events.
//
// The root curve is where the character is over the clip in model space: its x and z and its
// rotation become root motion (the displacement handed to the game), its y lifts or lowers the hips
// inside the pose (a bob, sitting down, falling over). Keys are interpolated linearly; a looping
// clip should end on the pose it starts with.
class AnimationClip {
 public:
  AnimationClip(std::string name, float length, bool loop);

  std::string name;
  float length;  // seconds, > 0
  bool loop;

  void AddRotationKey(std::string_view path, float time, const glm::quat& value);
  void AddPositionKey(std::string_view path, float time, const glm::vec3& value);
  void AddRootPositionKey(float time, const glm::vec3& value);
  void AddRootRotationKey(float time, const glm::quat& value);
  void AddEvent(float time, std::string functionName, std::string stringParameter = {});

  // Empty when the clip is usable, else what is wrong with it (keys out of order or outside the
  // clip, a non-positive length, an event outside the clip).
  std::string Validate() const;

  const std::vector<BoneTrack>& tracks() const { return tracks_; }
  const BoneTrack* FindTrack(std::string_view path) const;
  const std::vector<AnimationEvent>& events() const { return events_; }
  bool hasRootMotion() const { return !rootPosition_.empty() || !rootRotation_.empty(); }

  // Seconds into the clip for a normalised time: wrapped for a loop, held at the ends otherwise.
  float ClipTime(float normalizedTime) const;

  static glm::quat Sample(const std::vector<RotationKey>& keys, float time);
  static glm::vec3 Sample(const std::vector<PositionKey>& keys, float time);
  glm::vec3 RootPosition(float time) const {
    return rootPosition_.empty() ? glm::vec3(0.0f) : Sample(rootPosition_, time);
  }
  glm::quat RootRotation(float time) const;
  // The hips' lift at a time: the root curve's y.
  float RootHeight(float time) const { return RootPosition(time).y; }

  // Horizontal displacement and turn between two normalised times. Looping clips count whole laps
  // in between; a backwards interval gives the inverse motion.
  RootDelta RootMotion(float fromNormalized, float toNormalized) const;

  // Calls fn(event) for each event passed going from `fromNormalized` to `toNormalized`: times in
  // (from, to], or [from, to] when `includeStart` (the first update of a state). Looping clips fire
  // an event once per lap; an event at the very end of a loop is the start of the next lap.
  template <class F>
  void ForEachEventPassed(float fromNormalized, float toNormalized, bool includeStart, F&& fn) const;

 private:
  BoneTrack& TrackFor(std::string_view path);
  RootDelta Segment(float t0, float t1) const;
  std::vector<BoneTrack> tracks_;
  std::vector<PositionKey> rootPosition_;
  std::vector<RotationKey> rootRotation_;
  std::vector<AnimationEvent> events_;
};

template <class F>
void AnimationClip::ForEachEventPassed(float from, float to, bool includeStart, F&& fn) const {
  if (events_.empty() || length <= 0.0f) return;
  if (from == to && !includeStart) return;
  const bool forward = to >= from;
  const float lo = forward ? from : to;
  const float hi = forward ? to : from;
  auto inRange = [&](float t) {
    if (forward) return (t > lo || (includeStart && t == lo)) && t <= hi;
    return t >= lo && (t < hi || (includeStart && t == hi));
  };
  auto norm = [&](const AnimationEvent& e) {
    float n = e.time / length;
    return (loop && n >= 1.0f) ? 0.0f : n;
  };
  if (!loop) {
    if (forward) {
      for (const AnimationEvent& e : events_)
        if (inRange(norm(e))) fn(e);
    } else {
      for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (inRange(norm(*it))) fn(*it);
    }
    return;
  }
  // A frame can pass many laps (a long stall, a high speed); past a hundred they are not worth firing.
  constexpr float kMaxLaps = 100.0f;
  float first = glm::floor(lo);
  float last = glm::floor(hi);
  if (last - first > kMaxLaps) {
    if (forward)
      first = last - kMaxLaps;
    else
      last = first + kMaxLaps;
  }
  if (forward) {
    for (float lap = first; lap <= last; lap += 1.0f)
      for (const AnimationEvent& e : events_)
        if (inRange(lap + norm(e))) fn(e);
  } else {
    for (float lap = last; lap >= first; lap -= 1.0f)
      for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (inRange(lap + norm(*it))) fn(*it);
  }
}

}  // namespace engine
