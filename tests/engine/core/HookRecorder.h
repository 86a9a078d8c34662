#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace testutil {

// Writes "<tag>:<hook>" for every hook it gets, so a test can compare the exact order.
struct HookLog {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
  void Clear() { lines.clear(); }
};

class Recorder : public engine::Component {
 public:
  Recorder(HookLog* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  void Awake() override { log_->Add(tag_ + ":awake"); }
  void OnEnable() override { log_->Add(tag_ + ":enable"); }
  void OnDisable() override { log_->Add(tag_ + ":disable"); }
  void Start() override { log_->Add(tag_ + ":start"); }
  void Update() override {
    log_->Add(tag_ + ":update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { log_->Add(tag_ + ":late"); }
  void FixedUpdate() override { log_->Add(tag_ + ":fixed"); }
  void OnDestroy() override { log_->Add(tag_ + ":destroy"); }
  std::function<void()> onUpdate;

 private:
  HookLog* log_;
  std::string tag_;
};

// Overrides nothing: must never land in a per-frame list.
class Idle : public engine::Component {};

}  // namespace testutil
