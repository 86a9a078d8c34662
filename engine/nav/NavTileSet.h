#pragma once

#include <vector>

namespace engine {

// Baked Detour tiles plus what a dtNavMesh needs to hold them: the hand-off between the
// builder, the disk cache and the live mesh.
struct NavTileSet {
  struct Tile {
    int x = 0;
    int y = 0;
    std::vector<unsigned char> data;  // Detour tile blob (dtCreateNavMeshData layout)
  };

  float origin[3] = {0.0f, 0.0f, 0.0f};
  float tileWidth = 0.0f;
  float tileHeight = 0.0f;
  int maxTiles = 0;
  int maxPolys = 0;  // per tile
  std::vector<Tile> tiles;
};

}  // namespace engine
