/*
 * Keeps a page's pixels in main memory, zeroed at first except for the white corner block, and
 * bumps a version with each write.
 */
#include "engine/ui/UiTexture.h"

#include <atomic>
#include <cassert>
#include <cstring>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextId{1};
}

UiTexture::UiTexture(int width, int height, Format format)
    : width_(width), height_(height), format_(format), id_(g_nextId++) {
  assert(width >= 4 && height >= 4);
  pixels_.assign(static_cast<size_t>(width) * height * bytesPerPixel(), 0);
  for (int y = 0; y < 4; ++y) std::memset(Row(y), 0xFF, static_cast<size_t>(4 * bytesPerPixel()));
  // The middle of the block, so bilinear filtering never reaches a neighbour.
  whiteUv_ = {2.0f / static_cast<float>(width), 2.0f / static_cast<float>(height)};
}

// srcStride counts bytes, not pixels, so a block can be cut from a wider image. A block laid over
// the first 4x4 pixels would overwrite the white corner.
void UiTexture::Write(int x, int y, int w, int h, const uint8_t* src, int srcStride) {
  assert(x >= 0 && y >= 0 && x + w <= width_ && y + h <= height_);
  const size_t rowBytes = static_cast<size_t>(w) * bytesPerPixel();
  for (int r = 0; r < h; ++r)
    std::memcpy(Row(y + r) + static_cast<size_t>(x) * bytesPerPixel(), src + static_cast<size_t>(r) * srcStride, rowBytes);
  ++version_;
}

}  // namespace engine
