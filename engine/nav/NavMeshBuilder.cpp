#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

namespace engine {

namespace {

struct HeightfieldFree { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactFree { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContourFree { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshFree { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailFree { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

int ILog2Ceil(int v) {
  int bits = 0;
  while ((1 << bits) < v) ++bits;
  return bits;
}

// Everything one tile build reads; shared read-only by all threads.
struct BuildJob {
  const NavInputGeometry* geometry = nullptr;
  const NavMeshSettings* settings = nullptr;
  rcConfig base{};
  float origin[3] = {};
  float maxY = 0.0f;
  int tilesX = 0;
  int tilesZ = 0;
  int maxPolysPerTile = 0;
  float cosSlope = 0.0f;
  std::vector<unsigned char> areas;           // per triangle, slope applied
  std::vector<std::vector<int>> binned;       // per tile: triangles touching it (with border)
  std::vector<std::vector<int>> binnedBoxes;  // per tile: boxes touching it (with border)
};

// Fills the columns a solid box covers. A column counts when the box, grown by half a cell
// across, holds its centre: boxes edged on cell lines cover exactly their cells, thin ones never
// fall between centres. The top of each column's span gets the box's area where that face is
// flat enough.
bool RasterizeBox(rcContext& ctx, const BuildJob& job, const NavInputGeometry::Box& box, rcHeightfield& hf) {
  const glm::mat3 r = glm::mat3_cast(box.rotation);
  const float halfCell = 0.5f * hf.cs;
  glm::vec3 h;
  for (int i = 0; i < 3; ++i) h[i] = box.halfExtents[i] + halfCell * (std::fabs(r[i].x) + std::fabs(r[i].z));
  const glm::vec3 reach = glm::abs(r[0]) * h.x + glm::abs(r[1]) * h.y + glm::abs(r[2]) * h.z;

  const int x0 = std::max(0, static_cast<int>(std::floor((box.center.x - reach.x - hf.bmin[0]) / hf.cs)));
  const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((box.center.x + reach.x - hf.bmin[0]) / hf.cs)));
  const int z0 = std::max(0, static_cast<int>(std::floor((box.center.z - reach.z - hf.bmin[2]) / hf.cs)));
  const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((box.center.z + reach.z - hf.bmin[2]) / hf.cs)));
  const auto columnOffset = [&](int x, int z) {
    return glm::vec3(hf.bmin[0] + (x + 0.5f) * hf.cs - box.center.x, -box.center.y,
                     hf.bmin[2] + (z + 0.5f) * hf.cs - box.center.z);
  };
  const auto spanRange = [&](float t0, float t1, int& lo, int& hi) {
    lo = std::clamp(static_cast<int>(std::floor((t0 - hf.bmin[1]) / hf.ch + 1e-4f)), 0, RC_SPAN_MAX_HEIGHT);
    hi = std::clamp(static_cast<int>(std::ceil((t1 - hf.bmin[1]) / hf.ch - 1e-4f)), lo + 1, RC_SPAN_MAX_HEIGHT);
  };

  // Boxes turned only about the vertical (streets, kerbs, buildings, nearly every box of a city)
  // span the same heights in every column, so only their two sideways slabs are tested per
  // column. The arithmetic is the general case's below with its zero terms, so the spans are the
  // same to the bit.
  if (r[1].x == 0.0f && r[1].z == 0.0f && std::fabs(r[1].y) >= 1e-6f && r[0].y == 0.0f && r[2].y == 0.0f) {
    const float q = glm::dot(r[1], columnOffset(x0, z0));
    float t0 = (-h[1] - q) / r[1].y, t1 = (h[1] - q) / r[1].y;
    if (t0 > t1) std::swap(t0, t1);
    if (!(t0 < t1) || t1 < hf.bmin[1] || t0 > hf.bmax[1]) return true;
    unsigned char area = box.area;
    if (area != RC_NULL_AREA && std::fabs(r[1].y) <= job.cosSlope) area = RC_NULL_AREA;
    int lo = 0, hi = 0;
    spanRange(t0, t1, lo, hi);
    const auto inside = [&](int x, int z) {
      const glm::vec3 offset = columnOffset(x, z);
      return std::fabs(glm::dot(r[0], offset)) < h[0] && std::fabs(glm::dot(r[2], offset)) < h[2];
    };
    // Along a row each slab holds one run of columns. Worked out in doubles, the run's inner part
    // (a margin well above the float test's rounding inside both faces) is taken as it is, and
    // only the columns near the faces get the float test itself: the same columns as testing
    // every one, at a fraction of the cost for the wide ground and street boxes.
    const double scale = std::fabs(hf.bmin[0]) + std::fabs(hf.bmin[2]) + std::fabs(box.center.x) +
                         std::fabs(box.center.z) + static_cast<double>(hf.width + hf.height) * hf.cs;
    const double margin = 1e-4 + 1e-5 * scale;
    for (int z = z0; z <= z1; ++z) {
      // Columns x with |a x + c| < h - margin are inside both slabs; beyond h + margin, outside.
      double safeLo = x0, safeHi = x1, nearLo = x0, nearHi = x1;
      bool testAll = false, none = false;
      const double cz = hf.bmin[2] + (z + 0.5) * hf.cs - box.center.z;
      for (int axis : {0, 2}) {
        const double a = static_cast<double>(r[axis].x) * hf.cs;
        const double c = static_cast<double>(r[axis].x) * (hf.bmin[0] + 0.5 * hf.cs - box.center.x) +
                         static_cast<double>(r[axis].z) * cz;
        const double hs = h[axis] - margin, hn = h[axis] + margin;
        if (std::fabs(a) < 1e-12) {
          if (std::fabs(c) >= hn) none = true;
          else if (std::fabs(c) >= hs) testAll = true;
          continue;
        }
        const auto clip = [&](double half, double& from, double& to) {
          double u = (-half - c) / a, v = (half - c) / a;
          if (u > v) std::swap(u, v);
          from = std::max(from, u);
          to = std::min(to, v);
        };
        if (hs > 0.0) clip(hs, safeLo, safeHi);
        else safeLo = x1 + 1.0;
        clip(hn, nearLo, nearHi);
      }
      if (none || nearLo > nearHi) continue;
      const int first = std::max(x0, static_cast<int>(std::floor(nearLo))),
                last = std::min(x1, static_cast<int>(std::ceil(nearHi)));
      const int safeFirst = testAll || safeLo > safeHi ? x1 + 1 : static_cast<int>(std::ceil(safeLo)),
                safeLast = testAll || safeLo > safeHi ? x0 - 1 : static_cast<int>(std::floor(safeHi));
      for (int x = first; x <= last; ++x) {
        if ((x < safeFirst || x > safeLast) && !inside(x, z)) continue;
        if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(lo), static_cast<unsigned short>(hi), area,
                       job.base.walkableClimb))
          return false;
      }
    }
    return true;
  }

  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      // The column's vertical line, (cx, t, cz), clipped by the three slabs of the box.
      const glm::vec3 offset = columnOffset(x, z);
      float t0 = -INFINITY, t1 = INFINITY;
      int top = -1;
      bool inside = true;
      for (int i = 0; i < 3 && inside; ++i) {
        const float q = glm::dot(r[i], offset);
        const float d = r[i].y;
        if (std::fabs(d) < 1e-6f) {
          inside = std::fabs(q) < h[i];
          continue;
        }
        float ta = (-h[i] - q) / d, tb = (h[i] - q) / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        if (tb < t1) {
          t1 = tb;
          top = i;
        }
      }
      if (!inside || top < 0 || !(t0 < t1)) continue;
      if (t1 < hf.bmin[1] || t0 > hf.bmax[1]) continue;
      unsigned char area = box.area;
      if (area != RC_NULL_AREA && std::fabs(r[top].y) <= job.cosSlope) area = RC_NULL_AREA;
      int lo = 0, hi = 0;
      spanRange(t0, t1, lo, hi);
      if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(lo), static_cast<unsigned short>(hi), area,
                     job.base.walkableClimb))
        return false;
    }
  }
  return true;
}

// Scratch a thread reuses between tiles.
struct TileScratch {
  std::vector<int> tris;
  std::vector<unsigned char> areas;
};

// Removes every walkable cell that comes nearer than `radius` (in cells) to a cell nobody can
// stand in, measuring square to square. Recast's own erosion uses a chamfer distance that lets
// convex wall corners in by over half a cell; paths bend exactly there.
//
// Each span keeps the nearest blocked cell found so far; two sweeps pass it on to neighbours.
void ErodeRound(rcCompactHeightfield& chf, float radius) {
  const int w = chf.width, h = chf.height;
  constexpr int kFar = 1 << 30;
  std::vector<int> obstacleX(chf.spanCount, 0), obstacleZ(chf.spanCount, 0), distSq(chf.spanCount, kFar);
  const auto gapSq = [](int x, int z, int ox, int oz) {
    const int dx = std::max(std::abs(ox - x) - 1, 0), dz = std::max(std::abs(oz - z) - 1, 0);
    return dx * dx + dz * dz;
  };

  // Seeds: a missing or blocked side neighbour is itself the nearest blocked cell.
  for (int z = 0; z < h; ++z) {
    for (int x = 0; x < w; ++x) {
      const rcCompactCell& c = chf.cells[x + z * w];
      for (int i = static_cast<int>(c.index), ni = static_cast<int>(c.index + c.count); i < ni; ++i) {
        if (chf.areas[i] == RC_NULL_AREA) {
          distSq[i] = 0;
          obstacleX[i] = x;
          obstacleZ[i] = z;
          continue;
        }
        const rcCompactSpan& s = chf.spans[i];
        for (int dir = 0; dir < 4; ++dir) {
          bool blocked = rcGetCon(s, dir) == RC_NOT_CONNECTED;
          if (!blocked) {
            const int nx = x + rcGetDirOffsetX(dir), nz = z + rcGetDirOffsetY(dir);
            blocked = chf.areas[chf.cells[nx + nz * w].index + rcGetCon(s, dir)] == RC_NULL_AREA;
          }
          if (blocked) {
            distSq[i] = 0;
            obstacleX[i] = x + rcGetDirOffsetX(dir);
            obstacleZ[i] = z + rcGetDirOffsetY(dir);
            break;
          }
        }
      }
    }
  }

  // Takes the neighbour's blocked cell when it is nearer to span i.
  const auto offer = [&](int i, int x, int z, int n) {
    if (distSq[n] == kFar) return;
    const int d = gapSq(x, z, obstacleX[n], obstacleZ[n]);
    if (d < distSq[i]) {
      distSq[i] = d;
      obstacleX[i] = obstacleX[n];
      obstacleZ[i] = obstacleZ[n];
    }
  };
  // The neighbour of span i in `dir`, then optionally that one's neighbour in `dir2`; -1 if none.
  const auto step = [&](int i, int x, int z, int dir, int dir2) {
    const rcCompactSpan& s = chf.spans[i];
    if (rcGetCon(s, dir) == RC_NOT_CONNECTED) return -1;
    const int ax = x + rcGetDirOffsetX(dir), az = z + rcGetDirOffsetY(dir);
    const int a = static_cast<int>(chf.cells[ax + az * w].index) + rcGetCon(s, dir);
    if (dir2 < 0) return a;
    const rcCompactSpan& as = chf.spans[a];
    if (rcGetCon(as, dir2) == RC_NOT_CONNECTED) return -1;
    const int bx = ax + rcGetDirOffsetX(dir2), bz = az + rcGetDirOffsetY(dir2);
    return static_cast<int>(chf.cells[bx + bz * w].index) + rcGetCon(as, dir2);
  };
  // Directions: 0 = -x, 1 = +z, 2 = +x, 3 = -z.
  const auto sweep = [&]<std::size_t N>(int z, int x, const int (&dirs)[N][2]) {
    const rcCompactCell& c = chf.cells[x + z * w];
    for (int i = static_cast<int>(c.index), ni = static_cast<int>(c.index + c.count); i < ni; ++i) {
      if (distSq[i] == 0) continue;
      for (const auto& d : dirs) {
        const int n = step(i, x, z, d[0], d[1]);
        if (n >= 0) offer(i, x, z, n);
      }
    }
  };
  static constexpr int kForward[4][2] = {{0, -1}, {0, 3}, {3, -1}, {3, 2}};   // -x, -x-z, -z, +x-z
  static constexpr int kBackward[4][2] = {{2, -1}, {2, 1}, {1, -1}, {1, 0}};  // +x, +x+z, +z, -x+z
  static constexpr int kPlusX[1][2] = {{2, -1}};
  static constexpr int kMinusX[1][2] = {{0, -1}};
  for (int z = 0; z < h; ++z) {
    for (int x = 0; x < w; ++x) sweep(z, x, kForward);
    for (int x = w - 1; x >= 0; --x) sweep(z, x, kPlusX);
  }
  for (int z = h - 1; z >= 0; --z) {
    for (int x = w - 1; x >= 0; --x) sweep(z, x, kBackward);
    for (int x = 0; x < w; ++x) sweep(z, x, kMinusX);
  }

  const float limit = radius * radius - 1e-3f;
  for (int i = 0; i < chf.spanCount; ++i)
    if (static_cast<float>(distSq[i]) < limit) chf.areas[i] = RC_NULL_AREA;
}

// Builds one tile. Returns false with `error` on a Recast failure; an empty tile is success with
// no data.
// Detour turns each vertex's cell coordinates into metres as origin + cells * cell size. A library
// built to fuse that multiply and add (Debian's arm64 Detour is; its x86-64 one cannot) lands an ulp
// away, 1.5e-8 on a floor at y = 0, and paths then end a hair off their targets. The same sums done
// here, unfused as all our code is, give every processor the same mesh.
void UnfusedVertices(const dtNavMeshCreateParams& params, unsigned char* data) {
  const auto* header = reinterpret_cast<const dtMeshHeader*>(data);
  auto* verts = reinterpret_cast<float*>(data + dtAlign4(static_cast<int>(sizeof(dtMeshHeader))));
  const int count = std::min(header->vertCount, params.vertCount);
  for (int i = 0; i < count; ++i) {
    const unsigned short* cell = &params.verts[i * 3];
    float* v = &verts[i * 3];
    v[0] = params.bmin[0] + static_cast<float>(cell[0]) * params.cs;
    v[1] = params.bmin[1] + static_cast<float>(cell[1]) * params.ch;
    v[2] = params.bmin[2] + static_cast<float>(cell[2]) * params.cs;
  }
}

bool BuildTile(const BuildJob& job, int tx, int tz, TileScratch& scratch, NavTileSet::Tile& out, std::string& error) {
  const std::vector<int>& tris = job.binned[tz * job.tilesX + tx];
  const std::vector<int>& boxes = job.binnedBoxes[tz * job.tilesX + tx];
  out.x = tx;
  out.y = tz;
  out.data.clear();
  if (tris.empty() && boxes.empty()) return true;

  rcConfig cfg = job.base;
  const float tileWorld = cfg.tileSize * cfg.cs;
  const float pad = cfg.borderSize * cfg.cs;
  cfg.bmin[0] = job.origin[0] + tx * tileWorld - pad;
  cfg.bmin[1] = job.origin[1];
  cfg.bmin[2] = job.origin[2] + tz * tileWorld - pad;
  cfg.bmax[0] = job.origin[0] + (tx + 1) * tileWorld + pad;
  cfg.bmax[1] = job.maxY;
  cfg.bmax[2] = job.origin[2] + (tz + 1) * tileWorld + pad;

  const auto fail = [&](const char* step) {
    error = std::string(step) + " failed on tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ")";
    return false;
  };

  rcContext ctx(false);
  std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("heightfield");

  const std::vector<int>& indices = job.geometry->indices;
  scratch.tris.clear();
  scratch.areas.clear();
  for (int t : tris) {
    scratch.tris.insert(scratch.tris.end(), {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]});
    scratch.areas.push_back(job.areas[t]);
  }
  if (!scratch.areas.empty()) {
    const float* verts = &job.geometry->vertices[0].x;
    const int nverts = static_cast<int>(job.geometry->vertices.size());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, scratch.tris.data(), scratch.areas.data(),
                              static_cast<int>(scratch.areas.size()), *solid, cfg.walkableClimb))
      return fail("rasterize");
  }
  for (int b : boxes)
    if (!RasterizeBox(ctx, job, job.geometry->boxes[b], *solid)) return fail("box");

  // Kerbs and steps stay walkable, low ceilings do not. No ledge filter: the erosion below
  // already keeps the radius from drops, and the filter would take one more cell there (and
  // drop slopes near the limit).
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("compact heightfield");
  solid.reset();
  if (chf->spanCount == 0) return true;

  // Pulling the walkable area in by the radius is what keeps path corners off the walls.
  ErodeRound(*chf, job.settings->agentRadius / cfg.cs);
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

  std::unique_ptr<rcContourSet, ContourFree> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return fail("contours");
  if (cset->nconts == 0) return true;

  std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
  if (pmesh->npolys == 0) return true;
  if (pmesh->nverts >= 0xffff) return fail("vertex limit");
  if (pmesh->npolys > job.maxPolysPerTile) return fail("polygon limit (use larger tiles)");

  std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("detail mesh");
  chf.reset();
  cset.reset();

  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] != RC_NULL_AREA ? 1 : 0;

  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = job.settings->agentHeight;
  params.walkableRadius = job.settings->agentRadius;
  params.walkableClimb = job.settings->agentClimb;
  params.tileX = tx;
  params.tileY = tz;
  params.tileLayer = 0;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return fail("detour tile");
  UnfusedVertices(params, data);
  out.data.assign(data, data + size);
  dtFree(data);
  return true;
}

}  // namespace

bool NavMeshBuilder::Build(const NavInputGeometry& geometry, const NavMeshSettings& settings, NavTileSet& out,
                           std::string& error, const std::atomic<bool>* cancel,
                           const std::function<void(float)>& progress) {
  out = NavTileSet{};
  error.clear();
  if (!settings.Validate(error)) return false;
  if (geometry.indices.size() != geometry.areas.size() * 3) {
    error = "geometry has " + std::to_string(geometry.indices.size()) + " indices for " +
            std::to_string(geometry.areas.size()) + " triangle areas";
    return false;
  }
  for (int i : geometry.indices) {
    if (i < 0 || static_cast<std::size_t>(i) >= geometry.vertices.size()) {
      error = "geometry index " + std::to_string(i) + " is out of range";
      return false;
    }
  }
  glm::vec3 bmin, bmax;
  if (!geometry.Bounds(bmin, bmax)) {
    error = "geometry is empty";
    return false;
  }
  if (!std::isfinite(bmin.x + bmin.y + bmin.z + bmax.x + bmax.y + bmax.z)) {
    error = "geometry has non-finite vertices";
    return false;
  }

  BuildJob job;
  job.geometry = &geometry;
  job.settings = &settings;
  rcConfig& cfg = job.base;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = settings.cellSize;
  cfg.ch = settings.cellHeight;
  cfg.walkableSlopeAngle = settings.agentMaxSlope;
  // Cells are whole, so a radius of exactly two cells must not round up to three.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch - 1e-3f));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch + 1e-3f));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs - 1e-3f));
  cfg.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = settings.maxSimplificationError;
  cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(settings.mergeRegionArea / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = settings.tileSize;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.width;
  cfg.detailSampleDist = settings.detailSampleDistance < 0.9f * cfg.cs ? 0.0f : settings.detailSampleDistance;
  cfg.detailSampleMaxError = settings.detailMaxError;

  // Spans are stored in 13 bits of cell height.
  if ((bmax.y - bmin.y) / cfg.ch > RC_SPAN_MAX_HEIGHT - 2 * cfg.walkableHeight) {
    error = "geometry is too tall for the cell height";
    return false;
  }
  job.origin[0] = bmin.x;
  job.origin[1] = bmin.y;
  job.origin[2] = bmin.z;
  job.maxY = bmax.y + cfg.walkableHeight * cfg.ch;  // room to stand on the highest floor

  const float tileWorld = cfg.tileSize * cfg.cs;
  job.tilesX = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / tileWorld)));
  job.tilesZ = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / tileWorld)));
  const long long tileCount = static_cast<long long>(job.tilesX) * job.tilesZ;
  // 32-bit polygon refs: salt needs 10 bits, tile and polygon indices share the other 22.
  const int tileBits = tileCount > (1 << 20) ? 99 : ILog2Ceil(static_cast<int>(tileCount));
  if (tileBits > 14) {
    error = "world of " + std::to_string(job.tilesX) + " x " + std::to_string(job.tilesZ) +
            " tiles is too large; raise tileSize or cellSize";
    return false;
  }
  job.maxPolysPerTile = 1 << std::min(16, 22 - tileBits);

  // Slope decides walkability here once, not per tile.
  const float cosSlope = std::cos(settings.agentMaxSlope * 3.14159265358979f / 180.0f);
  job.cosSlope = cosSlope;
  const int triCount = geometry.TriangleCount();
  job.areas.resize(triCount);
  job.binned.resize(static_cast<std::size_t>(tileCount));
  job.binnedBoxes.resize(static_cast<std::size_t>(tileCount));
  const float pad = cfg.borderSize * cfg.cs;
  const auto bin = [&](std::vector<std::vector<int>>& bins, int item, float minX, float maxX, float minZ, float maxZ) {
    const int x0 = std::clamp(static_cast<int>(std::floor((minX - pad - bmin.x) / tileWorld)), 0, job.tilesX - 1);
    const int x1 = std::clamp(static_cast<int>(std::floor((maxX + pad - bmin.x) / tileWorld)), 0, job.tilesX - 1);
    const int z0 = std::clamp(static_cast<int>(std::floor((minZ - pad - bmin.z) / tileWorld)), 0, job.tilesZ - 1);
    const int z1 = std::clamp(static_cast<int>(std::floor((maxZ + pad - bmin.z) / tileWorld)), 0, job.tilesZ - 1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) bins[z * job.tilesX + x].push_back(item);
  };
  for (int b = 0; b < static_cast<int>(geometry.boxes.size()); ++b) {
    const NavInputGeometry::Box& box = geometry.boxes[b];
    const glm::mat3 r = glm::mat3_cast(box.rotation);
    // Grown by a cell for the half-cell widening in RasterizeBox.
    const glm::vec3 reach = glm::abs(r[0]) * box.halfExtents.x + glm::abs(r[1]) * box.halfExtents.y +
                            glm::abs(r[2]) * box.halfExtents.z + glm::vec3(cfg.cs);
    bin(job.binnedBoxes, b, box.center.x - reach.x, box.center.x + reach.x, box.center.z - reach.z,
        box.center.z + reach.z);
  }
  for (int t = 0; t < triCount; ++t) {
    const glm::vec3& a = geometry.vertices[geometry.indices[3 * t]];
    const glm::vec3& b = geometry.vertices[geometry.indices[3 * t + 1]];
    const glm::vec3& c = geometry.vertices[geometry.indices[3 * t + 2]];
    unsigned char area = geometry.areas[t];
    if (area != RC_NULL_AREA) {
      const glm::vec3 n = glm::cross(b - a, c - a);
      const float len = glm::length(n);
      // Winding is not trusted: physics meshes come either way round.
      if (!(len > 0.0f) || std::fabs(n.y) / len <= cosSlope) area = RC_NULL_AREA;
    }
    job.areas[t] = area;

    bin(job.binned, t, std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}),
        std::max({a.z, b.z, c.z}));
  }

  out.origin[0] = bmin.x;
  out.origin[1] = bmin.y;
  out.origin[2] = bmin.z;
  out.tileWidth = tileWorld;
  out.tileHeight = tileWorld;
  out.maxTiles = static_cast<int>(tileCount);
  out.maxPolys = job.maxPolysPerTile;

  const int threads = ThreadCount(settings, tileCount);

  std::vector<NavTileSet::Tile> results(static_cast<std::size_t>(tileCount));
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::mutex reportMutex;
  int done = 0;
  std::string firstError;

  const auto worker = [&]() {
    TileScratch scratch;
    for (;;) {
      if (failed.load(std::memory_order_relaxed)) return;
      if (cancel && cancel->load(std::memory_order_relaxed)) return;
      const int i = next.fetch_add(1);
      if (i >= tileCount) return;
      std::string tileError;
      if (!BuildTile(job, i % job.tilesX, i / job.tilesX, scratch, results[i], tileError)) {
        std::lock_guard<std::mutex> lock(reportMutex);
        if (!failed.exchange(true)) firstError = tileError;
        return;
      }
      std::lock_guard<std::mutex> lock(reportMutex);
      ++done;
      if (progress) progress(static_cast<float>(done) / static_cast<float>(tileCount));
    }
  };
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();

  if (failed) {
    error = firstError;
    return false;
  }
  if (cancel && cancel->load()) {
    error = "cancelled";
    return false;
  }
  for (NavTileSet::Tile& tile : results)
    if (!tile.data.empty()) out.tiles.push_back(std::move(tile));
  if (out.tiles.empty()) {
    error = "nothing walkable in the geometry";
    return false;
  }
  return true;
}

int NavMeshBuilder::MachineThreads() {
#ifdef __linux__
  // The processors this process may run on: a phone's big and little cores, a container's share,
  // taskset; hardware_concurrency counts every processor online.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  // May answer 0 when it cannot tell.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int NavMeshBuilder::ThreadCount(const NavMeshSettings& settings, long long tiles) {
  // Tiles are independent and the bake is the longest part of a first start, so it takes the
  // whole machine.
  long long threads = settings.bakeThreads > 0 ? settings.bakeThreads : MachineThreads();
  threads = std::min(threads, tiles);
  return static_cast<int>(std::max(1LL, threads));
}

}  // namespace engine
