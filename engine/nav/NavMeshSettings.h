#pragma once

#include <string>

#include <glm/vec3.hpp>

namespace engine {

// What a bake needs to know about the agents and the voxel grid. Every bake field goes into the
// cache key, so changing one rebakes; the query fields do not.
struct NavMeshSettings {
  // Agent (metres, degrees).
  float agentRadius = 0.5f;   // walkable area is pulled in from walls by this much
  float agentHeight = 2.0f;   // minimum clearance under ceilings
  float agentClimb = 0.4f;    // highest step walked up
  float agentMaxSlope = 45.0f;

  // Voxel grid. Radius, height and climb are rounded to whole cells, so keep the radius a
  // multiple of cellSize if corners must sit exactly at the radius.
  float cellSize = 0.25f;
  float cellHeight = 0.1f;
  int tileSize = 128;  // cells along one side of a tile

  // Polygon shaping.
  float maxEdgeLength = 12.0f;          // long boundary edges are split beyond this (metres)
  float maxSimplificationError = 0.5f;  // contour deviation allowed (cells); paths hug it, so small
  float minRegionArea = 4.0f;           // islands smaller than this vanish (square metres)
  float mergeRegionArea = 25.0f;        // regions smaller than this merge into neighbours
  float detailSampleDistance = 1.5f;    // height detail sampling (metres; 0 = no detail)
  float detailMaxError = 0.1f;          // height detail deviation allowed (metres)

  // Not part of the bake result.
  int bakeThreads = 0;                        // 0: every core of the machine
  int maxSearchNodes = 16384;                 // A* node pool of the query object
  int maxPathPolygons = 4096;                 // longest polygon corridor of one path
  glm::vec3 queryExtents{0.5f, 3.0f, 0.5f};   // how far path and edge queries snap onto the mesh

  // False with a reason when a value cannot bake (negative radius, zero cells, ...).
  bool Validate(std::string& why) const;
};

}  // namespace engine
