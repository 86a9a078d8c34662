/*
 * Builds materials and numbers them from one shared atomic counter, so threads constructing
 * materials at the same time still draw different ids.
 */
#include "engine/render/Material.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextMaterialId{1};
}

Material::Material() : id_(g_nextMaterialId++) {}

Material::Material(const glm::vec4& c, std::string n) : name(std::move(n)), color(c), id_(g_nextMaterialId++) {}

MaterialPtr Material::Create(const glm::vec4& color, std::string name) {
  return std::make_shared<Material>(color, std::move(name));
}

}  // namespace engine
