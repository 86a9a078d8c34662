/*
 * Adds a console command that fills the view with walking humanoids, or clears them again. The
 * command checks its arguments, then has the crowd placed relative to the main camera. All figures
 * hang below one named root, which is how a later call finds and replaces the previous crowd. They
 * share one animator controller and differ only in look, heading and walk phase.
 */
#include "content/dev/FigureCrowd.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "content/humanoid/Humanoid.h"
#include "content/humanoid/HumanoidClips.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"

namespace content {

namespace {

constexpr int kPerRow = 10;
constexpr float kSpacing = 1.2f;   // across a row
constexpr float kRowStep = 1.5f;   // from row to row
constexpr float kFirstRow = 6.0f;  // ahead of the view

// The ground under a point at eye height: the first surface below it on the default layer, else y 0
// (a development scene without colliders has its floor there).
float GroundBelow(const glm::vec3& p) {
  // The ray starts half a metre above the point and is 60 long, so ground more than 59.5 below the
  // point counts as missing.
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(p + glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), hit, 60.0f, 1u << 0))
    return hit.point.y;
  return 0.0f;
}

// Built and compiled on the first call, then shared by every crowd after it.
std::shared_ptr<engine::AnimatorController> WalkInPlace() {
  static std::shared_ptr<engine::AnimatorController> c = [] {
    auto ctl = std::make_shared<engine::AnimatorController>();
    ctl->name = "figures";
    ctl->AddLayer("Base Layer").AddState("Walk", HumanoidClips::Get("Walk"));
    ctl->Compile();
    return ctl;
  }();
  return c;
}

}  // namespace

void FigureCrowd::Register(engine::Engine& e) {
  e.console().Register("figures",
                       "figures N [look]: N walking humanoid figures in rows in front of the camera (the looks in turn, "
                       "or one look by name); figures 0 removes them",
                       engine::Console::Args{1, 2}, [](const std::vector<std::string>& args) { return Command(args); });
}

// All checks come before anything is removed, so a mistyped command leaves the current crowd
// standing. Removing needs an engine but no camera.
engine::Console::Result FigureCrowd::Command(const std::vector<std::string>& args) {
  const std::string usage = "usage: figures N [look], N from 0 to " + std::to_string(kMaxFigures);
  if (args.empty() || args.size() > 2) return {false, usage};
  int count = -1;
  const std::string& n = args[0];
  auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), count);
  // The end check rejects trailing text: "12x" parses as 12 but stops before the x. Empty and
  // overflowing input is caught through ec.
  if (ec != std::errc() || end != n.data() + n.size() || count < 0 || count > kMaxFigures)
    return {false, "figures: '" + n + "' is not a count from 0 to " + std::to_string(kMaxFigures)};
  int look = -1;
  if (args.size() == 2) {
    for (int i = 0; i < HumanoidLooks::kCount; ++i)
      if (HumanoidLooks::Name(static_cast<HumanoidLook>(i)) == args[1]) look = i;
    if (look < 0) {
      std::string names;
      for (int i = 0; i < HumanoidLooks::kCount; ++i)
        names += (i ? ", " : "") + std::string(HumanoidLooks::Name(static_cast<HumanoidLook>(i)));
      return {false, "figures: no look '" + args[1] + "' (" + names + ")"};
    }
  }
  engine::Engine* e = engine::Engine::Current();
  engine::Camera* cam = engine::Camera::main();
  if (!e) return {false, "figures: no engine"};
  if (count > 0 && !cam) return {false, "figures: there is no camera to place them in front of"};
  if (count == 0) {
    Remove(e->scene());
    return {true, "figures removed"};
  }
  Place(e->scene(), *cam->transform(), count, look);
  return {true, "figures " + std::to_string(count)};
}

void FigureCrowd::Remove(engine::Scene& scene) {
  if (engine::SceneObject* old = scene.Find(kRootName)) scene.Destroy(old);
}

// The old crowd goes even when count is 0 or less, and the result is then null. A negative look
// means the looks take turns.
engine::Transform* FigureCrowd::Place(engine::Scene& scene, const engine::Transform& view, int count, int look) {
  Remove(scene);
  if (count <= 0) return nullptr;
  glm::vec3 forward = view.forward();
  forward.y = 0.0f;
  // A view straight up or down has no horizontal direction left to normalise, so +Z stands in.
  forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 right(forward.z, 0.0f, -forward.x);
  const glm::vec3 eye = view.position();
  const float yaw = std::atan2(forward.x, forward.z) * engine::Mathf::Rad2Deg;
  engine::SceneObject* root = scene.CreateObject(kRootName);
  auto controller = WalkInPlace();
  for (int i = 0; i < count; ++i) {
    const int row = i / kPerRow, col = i % kPerRow;
    // Columns are centred on a full row, from -5.4 to 5.4 across, so a shorter last row stays to
    // one side. Row 1 is 7.5 ahead.
    glm::vec3 p = eye + forward * (kFirstRow + kRowStep * static_cast<float>(row)) +
                  right * (kSpacing * (static_cast<float>(col) - 0.5f * (kPerRow - 1)));
    p.y = GroundBelow(p);
    const auto which = static_cast<HumanoidLook>(look >= 0 ? look : i % HumanoidLooks::kCount);
    engine::SceneObject* m = Humanoid::Build(scene, which, root, "Figure " + std::to_string(i));
    // Facing the camera, a little turned each, and out of step with each other.
    m->transform()->SetPositionAndRotation(p, engine::Mathf::Euler(0.0f, yaw + 180.0f + static_cast<float>((i * 37) % 41 - 20), 0.0f));
    auto* a = m->GetComponent<engine::Animator>();
    a->SetController(controller);
    a->applyRootMotion = false;
    // Since 7 and 16 share no factor, 16 figures in a row start at 16 different phases.
    a->Play("Walk", 0, static_cast<float>((i * 7) % 16) / 16.0f);
  }
  return root->transform();
}

}  // namespace content
