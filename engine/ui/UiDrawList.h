#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/UiRect.h"

namespace engine {

class UiTexture;

struct UiVertex {
  glm::vec2 position;  // screen pixels, bottom-left origin
  glm::vec2 uv;
  glm::u8vec4 color;   // straight alpha
};

// Screen rectangle that clips a run of quads (a mask); disabled means the whole screen.
struct UiClip {
  bool enabled = false;
  UiRect rect;
  bool operator==(const UiClip& o) const { return enabled == o.enabled && (!enabled || rect == o.rect); }
};

// A run of quads with one texture and one clip: one draw call.
struct UiDrawCommand {
  const UiTexture* texture = nullptr;
  UiClip clip;
  uint32_t firstQuad = 0;
  uint32_t quadCount = 0;
};

// What the UI draws this frame, with no GL in it: four vertices per quad (lower left, upper left,
// upper right, lower right; any quadrilateral, so rotated pictures and radial fills fit), in
// runs of one texture and clip, one draw call each. A quad joins an earlier run of its texture
// when it overlaps nothing drawn since, so a grid of buttons with labels takes two draws, not
// two per button; what overlaps keeps its order. The GL drawer draws it; tests and benchmarks
// read it.
class UiDrawList {
 public:
  // Quads without a texture use the white block of the texture already bound (or of this one).
  void SetDefaultTexture(const UiTexture* t) { defaultTexture_ = t; }
  void Clear();
  // texture null: a plain colour quad (uvs ignored).
  void AddQuad(const UiTexture* texture, const UiClip& clip, const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4],
               glm::u8vec4 color);
  // An axis-aligned quad from its lower-left and upper-right corners and their uvs.
  void AddRect(const UiTexture* texture, const UiClip& clip, const glm::vec2& lo, const glm::vec2& hi,
               const glm::vec2& uvLo, const glm::vec2& uvHi, glm::u8vec4 color);
  // Lays the runs out one after the other; vertices() and commands() are valid after it.
  void Finish();

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<UiDrawCommand>& commands() const { return commands_; }
  size_t quadCount() const { return quads_; }

  static glm::u8vec4 PackColor(const glm::vec4& c);
  // How many runs back a quad may move to join its texture (bounds the search per quad).
  static constexpr int kMergeLookBack = 8;

 private:
  struct Run {
    const UiTexture* texture;
    UiClip clip;
    UiRect bounds;  // of its quads
    std::vector<UiVertex> vertices;
  };
  std::vector<Run> runs_;
  size_t usedRuns_ = 0;  // runs_ keeps its vectors between frames
  std::vector<UiVertex> vertices_;
  std::vector<UiDrawCommand> commands_;
  size_t quads_ = 0;
  const UiTexture* defaultTexture_ = nullptr;
};

}  // namespace engine
