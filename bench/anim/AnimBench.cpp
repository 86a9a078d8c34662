// Cost of a crowd's animation: 200 humanoids, each with a locomotion blend tree on the base layer
// and an upper-body aiming layer, through the whole animation phase (state machines, sampling,
// layer blending, root motion, bone objects), against the baseline of sampling one clip on the
// same skeletons. `ratio` is the time per character of the full phase over the baseline's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "content/humanoid/Humanoid.h"
#include "content/humanoid/HumanoidClips.h"
#include "content/humanoid/HumanoidSkeleton.h"
#include "engine/anim/AnimModule.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PoseBlender.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace {

constexpr int kCharacters = 200;
constexpr float kDt = 1.0f / 30.0f;

std::shared_ptr<engine::AnimatorController> CrowdController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "crowd";
  c->AddParameter("Forward", engine::AnimatorParameterType::Float);
  c->AddLayer("Base Layer")
      .AddState("Grounded",
                engine::Motion(std::shared_ptr<const engine::BlendTree>(content::HumanoidClips::LocomotionBlend())));
  auto& upper = c->AddLayer("Upper", 1.0f);
  upper.mask = content::HumanoidSkeleton::UpperBodyMask();
  upper.AddState("Aim", content::HumanoidClips::Get("AimRifle"));
  c->Compile();
  return c;
}

struct Crowd {
  engine::Engine engine;
  engine::AnimModule* module = engine.AddModule<engine::AnimModule>();
  std::vector<engine::Animator*> animators;

  explicit Crowd(bool writeBones) {
    auto ctl = CrowdController();
    for (int i = 0; i < kCharacters; ++i) {
      engine::SceneObject* o = content::Humanoid::Build(engine.scene(), content::HumanoidLook::Civilians);
      o->transform()->SetPosition(
          glm::vec3(static_cast<float>(i % 20) * 2.0f, 0.0f, static_cast<float>(i / 20) * 2.0f));
      auto* a = o->GetComponent<engine::Animator>();
      a->SetController(ctl);
      a->writeBoneTransforms = writeBones;
      // Between walking and running, so two clips blend; phases spread over the cycle.
      a->SetFloat("Forward", 0.5f + 0.3f * static_cast<float>(i % 7) / 6.0f);
      a->Play("Grounded", 0, static_cast<float>(i) / kCharacters);
      animators.push_back(a);
    }
    module->Animate(kDt);
  }
  void Step() { module->Animate(kDt); }
};

struct OneClip {
  std::shared_ptr<const engine::AnimationClip> clip = content::HumanoidClips::Get("Run");
  std::shared_ptr<const engine::Skeleton> skeleton = content::HumanoidSkeleton::Get();
  std::vector<int16_t> bones;
  std::vector<engine::BoneTransform> bind = skeleton->BindPose();
  std::vector<std::vector<engine::BoneTransform>> poses;
  std::vector<float> times;
  engine::PoseBlender blender;

  OneClip() {
    for (const engine::BoneTrack& t : clip->tracks()) bones.push_back(static_cast<int16_t>(skeleton->FindBone(t.path)));
    poses.assign(kCharacters, bind);
    for (int i = 0; i < kCharacters; ++i) times.push_back(static_cast<float>(i) / kCharacters);
  }
  void Step() {
    for (int i = 0; i < kCharacters; ++i) {
      times[static_cast<size_t>(i)] += kDt / clip->length;
      blender.Begin(skeleton->boneCount(), 0);
      blender.AddClip(*clip, bones, clip->ClipTime(times[static_cast<size_t>(i)]), 1.0f);
      blender.Finish(bind, poses[static_cast<size_t>(i)]);
    }
    benchmark::DoNotOptimize(poses.data());
  }
};

// Characters per second; the time per character is its inverse.
void PerCharacter(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kCharacters); }

void BM_SampleOneClip(benchmark::State& state) {
  OneClip f;
  for (auto _ : state) f.Step();
  PerCharacter(state);
}
BENCHMARK(BM_SampleOneClip)->Unit(benchmark::kMicrosecond);

void BM_CrowdAnimate(benchmark::State& state) {
  Crowd f(state.range(0) != 0);
  for (auto _ : state) f.Step();
  PerCharacter(state);
}
BENCHMARK(BM_CrowdAnimate)->Arg(1)->Arg(0)->ArgName("bone_objects")->Unit(benchmark::kMicrosecond);

// Both in one run, alternating batches so drift in machine load hits both alike.
void BM_CrowdRatio(benchmark::State& state) {
  Crowd crowd(state.range(0) != 0);
  OneClip base;
  using Clock = std::chrono::steady_clock;
  Clock::duration full{}, one{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    crowd.Step();
    const auto t1 = Clock::now();
    base.Step();
    const auto t2 = Clock::now();
    full += t1 - t0;
    one += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations()) * kCharacters;
  const double fullUs = std::chrono::duration<double, std::micro>(full).count() / n;
  const double oneUs = std::chrono::duration<double, std::micro>(one).count() / n;
  state.counters["full_us_per_char"] = fullUs;
  state.counters["one_clip_us_per_char"] = oneUs;
  state.counters["ratio"] = fullUs / oneUs;
}
BENCHMARK(BM_CrowdRatio)->Arg(1)->Arg(0)->ArgName("bone_objects")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
