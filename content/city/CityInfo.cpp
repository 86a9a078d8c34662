/*
 * Finds a scene's city by object name, then by component; if either is missing, the result is
 * null.
 */
#include "content/city/CityInfo.h"

#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"

namespace content::city {

CityInfo::~CityInfo() = default;

CityInfo* CityInfo::Find(engine::Scene& scene) {
  engine::SceneObject* o = scene.Find("City");
  return o ? o->GetComponent<CityInfo>() : nullptr;
}

}  // namespace content::city
