/*
 * Checks settings before a bake and reports the first rule broken. The rules form one else-if
 * chain, so `why` holds at most one reason, and an empty `why` is what counts as success.
 */
#include "engine/nav/NavMeshSettings.h"

#include <cmath>

namespace engine {

namespace {

// isfinite is needed because infinity would pass the comparison alone.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }
bool NonNegative(float v) { return std::isfinite(v) && v >= 0.0f; }

}  // namespace

bool NavMeshSettings::Validate(std::string& why) const {
  why.clear();
  // cellSize is tested first because the radius rule divides by it. That rule limits the radius to
  // a quarter of a tile: with 128 cells of 0.25 m, 32 cells or 8 m. The slope stays below 90
  // degrees.
  if (!Positive(cellSize)) why = "cellSize must be positive";
  else if (!Positive(cellHeight)) why = "cellHeight must be positive";
  else if (!Positive(agentHeight)) why = "agentHeight must be positive";
  else if (!NonNegative(agentRadius)) why = "agentRadius must not be negative";
  else if (!NonNegative(agentClimb)) why = "agentClimb must not be negative";
  else if (!std::isfinite(agentMaxSlope) || agentMaxSlope < 0.0f || agentMaxSlope >= 90.0f)
    why = "agentMaxSlope must be in [0, 90)";
  else if (tileSize < 16 || tileSize > 1024) why = "tileSize must be 16..1024 cells";
  else if (agentRadius / cellSize > tileSize / 4.0f) why = "agentRadius is too large for the tile size";
  else if (!NonNegative(maxEdgeLength)) why = "maxEdgeLength must not be negative";
  else if (!NonNegative(maxSimplificationError)) why = "maxSimplificationError must not be negative";
  else if (!NonNegative(minRegionArea) || !NonNegative(mergeRegionArea)) why = "region areas must not be negative";
  else if (!NonNegative(detailSampleDistance) || !NonNegative(detailMaxError)) why = "detail values must not be negative";
  else if (maxSearchNodes < 1 || maxSearchNodes > 65535) why = "maxSearchNodes must be 1..65535";
  else if (maxPathPolygons < 2) why = "maxPathPolygons must be at least 2";
  else if (!Positive(queryExtents.x) || !Positive(queryExtents.y) || !Positive(queryExtents.z))
    why = "queryExtents must be positive";
  return why.empty();
}

}  // namespace engine
