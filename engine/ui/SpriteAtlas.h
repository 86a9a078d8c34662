#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Sprite.h"
#include "engine/ui/UiTexture.h"

namespace engine {

// Named pictures packed onto one colour page ("Images/ui/uiAll"). Built once; sprites keep their
// addresses for the atlas's life.
class SpriteAtlas {
 public:
  struct Picture {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first, straight alpha
    glm::vec4 border{0.0f};     // left, bottom, right, top in pixels (sliced images)
  };

  // Packs the pictures onto the smallest power-of-two page that holds them (at most 4096 square).
  // A malformed picture (wrong pixel count, no size, a border wider than itself) or a second one
  // of the same name is left out with a line in `problems` and the log; the rest still pack. Null
  // only when they cannot fit at all.
  static std::unique_ptr<SpriteAtlas> Pack(std::string name, const std::vector<Picture>& pictures,
                                           std::vector<std::string>* problems = nullptr);

  const std::string& name() const { return name_; }
  // In the order the pictures were given.
  const std::vector<Sprite>& sprites() const { return sprites_; }
  const Sprite* Find(std::string_view spriteName) const;
  const UiTexture& texture() const { return *texture_; }

 private:
  SpriteAtlas() = default;
  std::string name_;
  std::unique_ptr<UiTexture> texture_;
  std::vector<Sprite> sprites_;
};

}  // namespace engine
