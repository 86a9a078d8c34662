/*
 * Collects bone choices by name or role and turns them into per-bone weights once a skeleton is
 * given. Adding does no lookup, so one mask can serve several skeletons.
 */
#include "engine/anim/AvatarMask.h"

#include "engine/anim/Skeleton.h"

namespace engine {

AvatarMask& AvatarMask::Add(std::string_view bone, bool withChildren) {
  entries_.push_back(Entry{std::string(bone), -1, withChildren});
  return *this;
}

AvatarMask& AvatarMask::Add(HumanBone bone, bool withChildren) {
  entries_.push_back(Entry{std::string(HumanBoneName(bone)), static_cast<int>(bone), withChildren});
  return *this;
}

std::vector<float> AvatarMask::Resolve(const Skeleton& sk, std::vector<std::string>* missing) const {
  std::vector<float> w(static_cast<size_t>(sk.boneCount()), 0.0f);
  for (const Entry& e : entries_) {
    int b = e.human >= 0 ? sk.humanBone(static_cast<HumanBone>(e.human)) : -1;
    // A role the skeleton does not map falls back to a bone bearing the role's name.
    if (b < 0) b = sk.FindBone(e.name);
    if (b < 0) {
      if (missing) missing->push_back(e.name);
      continue;
    }
    w[static_cast<size_t>(b)] = 1.0f;
    if (!e.withChildren) continue;
    // Parents come first, so one pass finds every descendant.
    for (int i = b + 1; i < sk.boneCount(); ++i)
      if (sk.IsDescendantOf(i, b)) w[static_cast<size_t>(i)] = 1.0f;
  }
  // A mask without entries gives all zeros.
  return w;
}

}  // namespace engine
