/*
 * Answers name and tag queries about what a layer plays, with false or an empty name when there is
 * no state.
 */
#include "engine/anim/AnimatorStateInfo.h"

#include "engine/anim/AnimatorController.h"

namespace engine {

bool AnimatorStateInfo::IsName(std::string_view n) const {
  if (!state) return false;
  if (n == state->name) return true;
  if (!layer) return false;
  const std::string& ln = layer->name;
  // The length test comes first, so n[ln.size()] is in range: "Base.Run" is 4 + 1 + 3 characters.
  return n.size() == ln.size() + 1 + state->name.size() && n.substr(0, ln.size()) == ln && n[ln.size()] == '.' &&
         n.substr(ln.size() + 1) == state->name;
}

bool AnimatorStateInfo::IsTag(std::string_view t) const { return state && !state->tag.empty() && state->tag == t; }

const std::string& AnimatorStateInfo::name() const {
  static const std::string kNone;
  return state ? state->name : kNone;
}

}  // namespace engine
