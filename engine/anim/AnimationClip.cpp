/*
 * Builds, checks and samples one keyframed clip. The Add methods file keys and events in time
 * order as they arrive, and the binary searches in Sample depend on that order. Validate returns
 * the first problem it finds as text. RootMotion cuts an interval into stretches that lie inside
 * single laps, has Segment measure each in its own starting frame and chains them with Compose.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A key goes in after those of equal time, so duplicates keep the order they were added in. With
// two keys at 1 s in the middle of a track, Sample blends towards the first just before 1 s and
// starts from the second at 1 s, which makes a hard step.
template <class Key>
void InsertKey(std::vector<Key>& keys, const Key& k) {
  auto it = std::upper_bound(keys.begin(), keys.end(), k.time, [](float t, const Key& x) { return t < x.time; });
  keys.insert(it, k);
}

template <class Key>
std::string CheckKeys(const std::vector<Key>& keys, float length, const std::string& what) {
  for (size_t i = 0; i < keys.size(); ++i) {
    float t = keys[i].time;
    // The upper limit has a relative slack for rounding: a 10 s clip takes a key up to about
    // 10.0001 s.
    if (!std::isfinite(t) || t < 0.0f || t > length * (1.0f + 1e-5f))
      return what + " has a key at " + std::to_string(t) + " s, outside the clip (0.." + std::to_string(length) + " s)";
    if (i > 0 && t < keys[i - 1].time) return what + " has keys out of time order";
  }
  return {};
}

glm::quat Nlerp(const glm::quat& a, glm::quat b, float t) {
  // q and -q are the same rotation, but blending towards the one with a negative dot would turn
  // the long way round.
  if (glm::dot(a, b) < 0.0f) b = -b;
  glm::quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  return glm::normalize(q);
}

// Motion b follows a and is measured in the frame where a ended, so its offset is turned by a's
// rotation before it is added.
RootDelta Compose(const RootDelta& a, const RootDelta& b) {
  RootDelta r;
  r.position = a.position + a.rotation * b.position;
  r.rotation = glm::normalize(a.rotation * b.rotation);
  return r;
}

RootDelta Inverse(const RootDelta& a) {
  RootDelta r;
  r.rotation = glm::inverse(a.rotation);
  r.position = -(r.rotation * a.position);
  return r;
}

}  // namespace

AnimationClip::AnimationClip(std::string n, float len, bool lp) : name(std::move(n)), length(len), loop(lp) {}

// The reference points into tracks_ and holds only until another track is added, so callers use it
// at once.
BoneTrack& AnimationClip::TrackFor(std::string_view path) {
  for (BoneTrack& t : tracks_)
    if (t.path == path) return t;
  tracks_.push_back(BoneTrack{std::string(path), {}, {}});
  return tracks_.back();
}

const BoneTrack* AnimationClip::FindTrack(std::string_view path) const {
  for (const BoneTrack& t : tracks_)
    if (t.path == path) return &t;
  return nullptr;
}

// Rotations are stored at unit length, which the dot test and the blend in Nlerp count on.
void AnimationClip::AddRotationKey(std::string_view path, float time, const glm::quat& value) {
  InsertKey(TrackFor(path).rotation, RotationKey{time, glm::normalize(value)});
}
void AnimationClip::AddPositionKey(std::string_view path, float time, const glm::vec3& value) {
  InsertKey(TrackFor(path).position, PositionKey{time, value});
}
void AnimationClip::AddRootPositionKey(float time, const glm::vec3& value) {
  InsertKey(rootPosition_, PositionKey{time, value});
}
void AnimationClip::AddRootRotationKey(float time, const glm::quat& value) {
  InsertKey(rootRotation_, RotationKey{time, glm::normalize(value)});
}

void AnimationClip::AddEvent(float time, std::string functionName, std::string stringParameter) {
  AnimationEvent e{time, std::move(functionName), std::move(stringParameter)};
  auto it = std::upper_bound(events_.begin(), events_.end(), time,
                             [](float t, const AnimationEvent& x) { return t < x.time; });
  events_.insert(it, std::move(e));
}

std::string AnimationClip::Validate() const {
  const std::string who = "clip '" + name + "'";
  if (!std::isfinite(length) || length <= 0.0f) return who + " has length " + std::to_string(length) + " s";
  for (const BoneTrack& t : tracks_) {
    if (t.path.empty() && t.rotation.empty() && t.position.empty()) continue;
    std::string e = CheckKeys(t.rotation, length, who + " track '" + t.path + "'");
    if (e.empty()) e = CheckKeys(t.position, length, who + " track '" + t.path + "'");
    if (!e.empty()) return e;
  }
  std::string e = CheckKeys(rootPosition_, length, who + " root curve");
  if (e.empty()) e = CheckKeys(rootRotation_, length, who + " root curve");
  if (!e.empty()) return e;
  for (const AnimationEvent& ev : events_) {
    if (ev.functionName.empty()) return who + " has an event without a name";
    if (!std::isfinite(ev.time) || ev.time < 0.0f || ev.time > length * (1.0f + 1e-5f))
      return who + " has event '" + ev.functionName + "' at " + std::to_string(ev.time) + " s, outside the clip";
  }
  return {};
}

// A loop at 2.25 gives a quarter of the length, and -0.25 gives three quarters because floor goes
// down to -1. At exactly 1.0 a loop is back at 0, while a clip that does not loop is at its full
// length.
float AnimationClip::ClipTime(float normalizedTime) const {
  if (loop) {
    float f = normalizedTime - std::floor(normalizedTime);
    return f * length;
  }
  return std::clamp(normalizedTime, 0.0f, 1.0f) * length;
}

glm::quat AnimationClip::Sample(const std::vector<RotationKey>& keys, float time) {
  if (keys.empty()) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The checks above leave a time strictly between the first and last keys, so both it and it - 1
  // exist. Keys at 1 s and 3 s sampled at 1.5 s give u = 0.25.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const RotationKey& k) { return t < k.time; });
  const RotationKey& b = *it;
  const RotationKey& a = *(it - 1);
  float span = b.time - a.time;
  float u = span > 0.0f ? (time - a.time) / span : 1.0f;
  return Nlerp(a.value, b.value, u);
}

glm::vec3 AnimationClip::Sample(const std::vector<PositionKey>& keys, float time) {
  if (keys.empty()) return glm::vec3(0.0f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const PositionKey& k) { return t < k.time; });
  const PositionKey& b = *it;
  const PositionKey& a = *(it - 1);
  float span = b.time - a.time;
  float u = span > 0.0f ? (time - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * u;
}

glm::quat AnimationClip::RootRotation(float time) const {
  return rootRotation_.empty() ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : Sample(rootRotation_, time);
}

RootDelta AnimationClip::Segment(float t0, float t1) const {
  glm::vec3 p0 = RootPosition(t0), p1 = RootPosition(t1);
  glm::quat inv0 = glm::inverse(RootRotation(t0));
  RootDelta d;
  glm::vec3 step(p1.x - p0.x, 0.0f, p1.z - p0.z);
  d.position = inv0 * step;
  d.rotation = glm::normalize(inv0 * RootRotation(t1));
  return d;
}

RootDelta AnimationClip::RootMotion(float from, float to) const {
  if (!hasRootMotion() || length <= 0.0f || from == to) return RootDelta{};
  // The swapped call runs forwards, so this recurses only once.
  if (to < from) return Inverse(RootMotion(to, from));
  if (!loop) {
    from = std::clamp(from, 0.0f, 1.0f);
    to = std::clamp(to, 0.0f, 1.0f);
    return Segment(from * length, to * length);
  }
  float lapFrom = std::floor(from), lapTo = std::floor(to);
  float f0 = from - lapFrom, f1 = to - lapTo;
  if (lapFrom == lapTo) return Segment(f0 * length, f1 * length);
  // From 0.75 to 2.25 this adds up the last quarter of a lap, one whole lap and the first quarter
  // of another. The end is passed as length itself; wrapped to 0, the first stretch would run
  // backwards.
  RootDelta d = Segment(f0 * length, length);
  // The cap bounds the loop below; laps past a thousand add no motion.
  float whole = std::min(lapTo - lapFrom - 1.0f, 1000.0f);
  if (whole > 0.0f) {
    RootDelta lap = Segment(0.0f, length);
    for (float i = 0.0f; i < whole; i += 1.0f) d = Compose(d, lap);
  }
  return Compose(d, Segment(0.0f, f1 * length));
}

}  // namespace engine
