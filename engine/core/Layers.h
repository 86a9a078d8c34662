#pragma once
#include <string>
#include <string_view>

namespace engine {

// Names of the 32 object layers. Shared by the whole process; Reset() for tests.
class Layers {
 public:
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static const std::string& LayerToName(int layer);
  static void SetName(int layer, std::string name);
  static unsigned Mask(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
  static void Reset();
};

}  // namespace engine
