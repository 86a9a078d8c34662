#pragma once
#include <memory>
#include <type_traits>

namespace engine {

class AnimationClip;
class BlendTree;

// What a state plays: one clip or a blend tree of further motions.
class Motion {
 public:
  Motion() = default;
  // NOLINTNEXTLINE: a clip is a motion
  template <class C, std::enable_if_t<std::is_same_v<std::remove_const_t<C>, AnimationClip>, int> = 0>
  Motion(std::shared_ptr<C> clip) : clip_(std::move(clip)) {}
  // NOLINTNEXTLINE: so is a tree
  template <class T, std::enable_if_t<std::is_same_v<std::remove_const_t<T>, BlendTree>, int> = 0>
  Motion(std::shared_ptr<T> tree) : tree_(std::move(tree)) {}

  const std::shared_ptr<const AnimationClip>& clip() const { return clip_; }
  const std::shared_ptr<const BlendTree>& tree() const { return tree_; }
  bool empty() const { return !clip_ && !tree_; }

 private:
  std::shared_ptr<const AnimationClip> clip_;
  std::shared_ptr<const BlendTree> tree_;
};

}  // namespace engine
