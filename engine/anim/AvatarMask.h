#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/HumanBone.h"

namespace engine {

class Skeleton;

// Which bones a layer may move. Bones are named (or given by humanoid role); a bone added with
// its children covers the whole limb.
class AvatarMask {
 public:
  AvatarMask& Add(std::string_view bone, bool withChildren = true);
  AvatarMask& Add(HumanBone bone, bool withChildren = true);

  // One 0/1 weight per bone of the skeleton; names it lacks are listed in `missing` if given.
  std::vector<float> Resolve(const Skeleton& skeleton, std::vector<std::string>* missing = nullptr) const;

 private:
  struct Entry {
    std::string name;
    int human = -1;
    bool withChildren = true;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
