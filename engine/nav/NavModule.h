#pragma once
#include <memory>

#include "engine/core/EngineModule.h"
#include "engine/nav/NavMesh.h"

namespace engine {

// Holds the current scene's navigation mesh, so path followers and debug views find it. A scene
// bakes its own mesh (usually as a load job) and hands it over when it is built.
class NavModule : public EngineModule {
 public:
  NavModule() : mesh_(std::make_shared<NavMesh>()) {}
  NavMesh& mesh() { return *mesh_; }
  const std::shared_ptr<NavMesh>& shared() const { return mesh_; }
  void SetMesh(std::shared_ptr<NavMesh> m) { mesh_ = m ? std::move(m) : std::make_shared<NavMesh>(); }
  // A new scene starts without the old one's mesh.
  void SceneChanging() override { mesh_ = std::make_shared<NavMesh>(); }

 private:
  std::shared_ptr<NavMesh> mesh_;
};

}  // namespace engine
