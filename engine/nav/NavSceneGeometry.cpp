/*
 * Walks the scene's colliders, describes each usable box or mesh as a NavStaticCollider, and
 * passes the list with both layer masks to the bake input, whose count is returned.
 */
#include "engine/nav/NavSceneGeometry.h"

#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

namespace engine {

int CollectStaticColliders(const Scene& scene, std::uint32_t walkableMask, std::uint32_t obstacleMask,
                           NavInputGeometry& out) {
  std::vector<NavStaticCollider> list;
  for (Collider* c : scene.FindObjectsOfType<Collider>()) {
    if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
    const Transform* t = c->transform();
    NavStaticCollider n;
    n.layer = c->gameObject()->layer();
    n.rotation = t->rotation();
    n.scale = t->lossyScale();
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      n.shape = NavStaticCollider::Shape::Box;
      // The box centre is a local offset, so it goes through the full transform; mesh vertices are
      // already relative to the transform, whose position is enough.
      n.position = t->TransformPoint(box->center());
      // abs keeps a negative size usable: (-2, 1, 4) becomes (1, 0.5, 2).
      n.halfExtents = glm::abs(box->size()) * 0.5f;  // the scale is applied by the geometry
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
      if (!mesh->mesh() || mesh->mesh()->empty()) continue;
      n.shape = NavStaticCollider::Shape::Mesh;
      n.position = t->position();
      // Only spans are stored, so the mesh must stay alive until AddColliders returns.
      n.vertices = mesh->mesh()->vertices();
      n.indices = mesh->mesh()->indices();
    } else {
      continue;  // round shapes are props, not ground or walls
    }
    list.push_back(n);
  }
  return out.AddColliders(list, walkableMask, obstacleMask);
}

}  // namespace engine
