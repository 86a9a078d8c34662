#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "game/facade/GameFacade.h"
#include "game/platform/SDKManager.h"
#include "game/core/WeaponCatalogue.h"

namespace gametest {

// The text a new game is stored as.
inline const std::string kNewGameText = "1~1000~0~100~100~0~0~0~0~0~0~0~0~0~0~100~2~0~0~100~1~~~~~3";

// Every test starts from an empty preference store, an empty catalogue, no cached facade and the
// default log, and leaves them that way.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override {
    engine_.reset();
    ResetAll();
  }
  static void ResetAll() {
    engine::Prefs::Reset();
    engine::Log::Reset();
    game::GameFacade::ResetShared();
    game::SDKManager::ResetShared();
  }

  engine::Engine& E() {
    if (!engine_) {
      engine_ = std::make_unique<engine::Engine>();
      input_ = engine_->AddModule<engine::InputModule>(*engine_);
    }
    return *engine_;
  }
  engine::InputModule& Input() {
    E();
    return *input_;
  }

  // A template whose copies are plain objects named after the path's last part.
  void AddTemplate(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    E().RegisterTemplate(path, [name](engine::Scene& s) { return s.CreateObject(name); });
  }

  // A facade built the way a scene builds it: fields set before its creation step runs.
  game::GameFacade* MakeFacade(const std::function<void(game::GameFacade&, engine::Scene&)>& configure = {}) {
    engine::Scene& s = E().scene();
    game::GameFacade* f = nullptr;
    {
      engine::Scene::BuildScope scope(s);
      f = s.CreateObject("GameFacade")->AddComponent<game::GameFacade>();
      if (configure) configure(*f, s);
    }
    return f;
  }

  std::unique_ptr<engine::Engine> engine_;
  engine::InputModule* input_ = nullptr;
};

}  // namespace gametest
