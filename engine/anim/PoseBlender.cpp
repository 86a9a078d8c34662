/*
 * Blends clips and poses by keeping running weighted sums per bone and settling them at the end.
 * Begin sizes and clears the sums, so it comes before any AddClip or AddPose; Finish only reads
 * them. Each bone also counts the weight it received, which lets Finish fill the gap up to the
 * total from the bind pose.
 */
#include "engine/anim/PoseBlender.h"

#include <algorithm>

#include "engine/anim/AnimationClip.h"

namespace engine {

void PoseBlender::Begin(int boneCount, int rootBone) {
  rootBone_ = rootBone;
  size_t n = static_cast<size_t>(boneCount);
  rot_.assign(n, glm::vec4(0.0f));
  pos_.assign(n, glm::vec3(0.0f));
  rotW_.assign(n, 0.0f);
  posW_.assign(n, 0.0f);
  hasRef_.assign(n, 0);
  ref_.resize(n);
  total_ = 0.0f;
  rootLift_ = 0.0f;
}

void PoseBlender::AddRotation(size_t b, const glm::quat& q, float w) {
  // Keep every contribution in the first one's hemisphere so q and -q do not cancel.
  glm::quat s = q;
  // The first rotation a bone receives fixes the hemisphere for the later ones, and for the bind
  // rotation in Finish.
  if (!hasRef_[b]) {
    hasRef_[b] = 1;
    ref_[b] = q;
  } else if (glm::dot(ref_[b], q) < 0.0f) {
    s = -q;
  }
  rot_[b] += glm::vec4(s.x, s.y, s.z, s.w) * w;
  rotW_[b] += w;
}

void PoseBlender::AddClip(const AnimationClip& clip, const std::vector<int16_t>& trackBones, float t, float w) {
  if (w <= 0.0f) return;
  total_ += w;
  const auto& tracks = clip.tracks();
  // Tracks without a matching entry in trackBones are ignored.
  size_t n = std::min(tracks.size(), trackBones.size());
  for (size_t i = 0; i < n; ++i) {
    int b = trackBones[i];
    if (b < 0) continue;
    const BoneTrack& tr = tracks[i];
    size_t bi = static_cast<size_t>(b);
    if (!tr.rotation.empty()) AddRotation(bi, AnimationClip::Sample(tr.rotation, t), w);
    if (!tr.position.empty()) {
      pos_[bi] += AnimationClip::Sample(tr.position, t) * w;
      posW_[bi] += w;
    }
  }
  rootLift_ += clip.RootHeight(t) * w;
}

void PoseBlender::AddPose(const std::vector<BoneTransform>& pose, float w) {
  if (w <= 0.0f) return;
  total_ += w;
  size_t n = std::min(pose.size(), rot_.size());
  for (size_t b = 0; b < n; ++b) {
    AddRotation(b, pose[b].rotation, w);
    pos_[b] += pose[b].position * w;
    posW_[b] += w;
  }
}

void PoseBlender::Finish(const std::vector<BoneTransform>& bind, std::vector<BoneTransform>& out) const {
  size_t n = std::min(bind.size(), rot_.size());
  out.resize(bind.size());
  if (total_ <= 0.0f) {
    std::copy(bind.begin(), bind.end(), out.begin());
    return;
  }
  const float inv = 1.0f / total_;
  for (size_t b = 0; b < n; ++b) {
    const BoneTransform& bp = bind[b];
    // Weight from clips without keys for this bone. With a total of 1 and keys only in a clip of
    // weight 0.25, the bind pose gets 0.75.
    float missR = total_ - rotW_[b];
    glm::vec4 r = rot_[b];
    if (missR > 1e-6f) {
      glm::quat s = bp.rotation;
      if (hasRef_[b] && glm::dot(ref_[b], s) < 0.0f) s = -s;
      r += glm::vec4(s.x, s.y, s.z, s.w) * missR;
    }
    float len = glm::length(r);
    // Normalising the sum makes a division by the total needless here. Opposed rotations can
    // cancel to almost nothing, and then the bind rotation stands in.
    out[b].rotation = len > 1e-12f ? glm::quat(r.w / len, r.x / len, r.y / len, r.z / len) : bp.rotation;
    float missP = total_ - posW_[b];
    glm::vec3 p = pos_[b];
    if (missP > 1e-6f) p += bp.position * missP;
    out[b].position = p * inv;
  }
  // The lift is averaged over the total weight too: a clip lifting 0.2 at weight 0.5, blended with
  // a pose at 0.5, raises the root by 0.1.
  if (rootBone_ >= 0 && static_cast<size_t>(rootBone_) < n)
    out[static_cast<size_t>(rootBone_)].position.y += rootLift_ * inv;
}

}  // namespace engine
