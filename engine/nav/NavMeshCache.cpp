/*
 * Turns bake inputs into a 64-bit key and moves a tile set to and from a checksummed binary file.
 * The key names the file and is also stored inside it, so loading can tell a sound file baked from
 * other inputs from a damaged one. Loading reads the whole file into memory, then checks magic,
 * checksum, version, key, mesh parameters and tiles in that order. Save and Load must list the
 * same fields in the same order.
 */
#include "engine/nav/NavMeshCache.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>

#include "engine/core/ByteStream.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'C', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};
// Raise whenever the builder or the file layout changes what a key would produce.
constexpr std::uint32_t kFormatVersion = 2;

// Folds bytes one at a time into h; the multiply after each xor makes the result depend on byte
// order as well as content.
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  template <typename T>
  void Value(const T& v) { Bytes(&v, sizeof(v)); }
};

}  // namespace

// The format version and Detour's own version go in first, so raising either changes every key. A
// bake setting left out of the list below would let a stale file match after that setting changed.
std::uint64_t NavMeshCache::Key(const NavInputGeometry& geometry, const NavMeshSettings& s) {
  Fnv f;
  f.Value(kFormatVersion);
  f.Value(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
  for (float v : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                  s.maxEdgeLength, s.maxSimplificationError, s.minRegionArea, s.mergeRegionArea,
                  s.detailSampleDistance, s.detailMaxError})
    f.Value(v);
  f.Value(s.tileSize);
  // Field by field: the box struct has padding bytes.
  f.Value(static_cast<std::uint64_t>(geometry.boxes.size()));
  for (const NavInputGeometry::Box& b : geometry.boxes) {
    f.Value(b.center);
    f.Value(b.rotation.x);
    f.Value(b.rotation.y);
    f.Value(b.rotation.z);
    f.Value(b.rotation.w);
    f.Value(b.halfExtents);
    f.Value(b.area);
  }
  // Each count precedes its array so the boundary between arrays is hashed too. Without it, one
  // 12-byte vertex more and three 4-byte indices fewer could feed in the same bytes.
  f.Value(static_cast<std::uint64_t>(geometry.vertices.size()));
  if (!geometry.vertices.empty()) f.Bytes(geometry.vertices.data(), geometry.vertices.size() * sizeof(glm::vec3));
  f.Value(static_cast<std::uint64_t>(geometry.indices.size()));
  if (!geometry.indices.empty()) f.Bytes(geometry.indices.data(), geometry.indices.size() * sizeof(int));
  f.Value(static_cast<std::uint64_t>(geometry.areas.size()));
  if (!geometry.areas.empty()) f.Bytes(geometry.areas.data(), geometry.areas.size());
  return f.h;
}

std::filesystem::path NavMeshCache::FilePath(const std::filesystem::path& folder, std::uint64_t key) {
  // The longest name takes 29 bytes: 8 for the prefix, 16 hex digits, 4 for the extension and the
  // terminator. Key 0x2a gives navmesh-000000000000002a.bin.
  char name[40];
  std::snprintf(name, sizeof(name), "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
  return folder / name;
}

NavMeshCache::LoadResult NavMeshCache::Load(const std::filesystem::path& file, std::uint64_t key, NavTileSet& out,
                                            std::string& why, std::uint64_t* fileKey) {
  out = NavTileSet{};
  why.clear();
  std::error_code ec;
  // With an error code, exists() returns false instead of throwing, so a path that cannot be
  // queried also counts as Missing, with `why` left empty.
  if (!std::filesystem::exists(file, ec)) return LoadResult::Missing;

  // Opened at the end so that tellg() gives the file length.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) {
    why = "cannot be opened";
    return LoadResult::Damaged;
  }
  const std::streamoff length = in.tellg();
  if (length < 0) {
    why = "cannot be read";
    return LoadResult::Damaged;
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) {
    why = "cannot be read";
    return LoadResult::Damaged;
  }

  // Drops whatever was already read into `out`, so a failed load never leaves half a tile set.
  const auto damaged = [&](const char* reason) {
    why = reason;
    out = NavTileSet{};
    return LoadResult::Damaged;
  };
  // The size test comes first: it keeps memcmp in bounds and the bodyEnd subtraction from
  // wrapping. The smallest accepted size is 16 bytes, which leaves an empty body.
  if (bytes.size() < sizeof(kMagic) + sizeof(std::uint64_t) || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0)
    return damaged("is not a navigation mesh cache");
  // The checksum covers everything between the magic and itself.
  const std::size_t bodyEnd = bytes.size() - sizeof(std::uint64_t);
  std::uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + bodyEnd, sizeof(stored));
  if (Checksum64(bytes.data() + sizeof(kMagic), bodyEnd - sizeof(kMagic)) != stored)
    return damaged("fails its checksum (cut short or altered)");

  ByteReader r(bytes, sizeof(kMagic), bodyEnd);
  std::uint32_t version = 0, tileCount = 0;
  std::uint64_t written = 0;
  // A file of another format version ends here as Damaged, before its key is read, so `fileKey`
  // stays untouched.
  if (!r.Value(version) || version != kFormatVersion) return damaged("has another format version");
  if (!r.Value(written)) return damaged("has a cut-short header");
  if (fileKey) *fileKey = written;
  if (written != key) {
    // Called only to set `why` and clear `out`; its return value is dropped in favour of OtherKey.
    damaged("was written for other geometry or settings");
    return LoadResult::OtherKey;
  }
  if (!r.Raw(out.origin, sizeof(out.origin)) || !r.Value(out.tileWidth) || !r.Value(out.tileHeight) ||
      !r.Value(out.maxTiles) || !r.Value(out.maxPolys) || !r.Value(tileCount))
    return damaged("has a cut-short header");
  // maxTiles is known to be positive before the unsigned cast. The negated comparisons also reject
  // NaN, which a plain <= 0 test would let through.
  if (out.maxTiles <= 0 || out.maxPolys <= 0 || tileCount > static_cast<std::uint32_t>(out.maxTiles) ||
      !(out.tileWidth > 0.0f) || !(out.tileHeight > 0.0f))
    return damaged("has impossible mesh parameters");

  out.tiles.resize(tileCount);
  for (NavTileSet::Tile& tile : out.tiles) {
    std::uint32_t size = 0;
    // Checking size against the bytes left, before the resize, keeps a bad count from forcing a
    // huge allocation and lets the Raw call below go unchecked. The lower bound keeps the header
    // copy inside the blob.
    if (!r.Value(tile.x) || !r.Value(tile.y) || !r.Value(size) || size > r.Left() || size < sizeof(dtMeshHeader))
      return damaged("has a cut-short tile");
    tile.data.resize(size);
    r.Raw(tile.data.data(), size);
    dtMeshHeader header;
    std::memcpy(&header, tile.data.data(), sizeof(header));
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION)
      return damaged("holds a tile Detour does not recognise");
  }
  if (r.Left() != 0) return damaged("has trailing bytes");
  return LoadResult::Loaded;
}

bool NavMeshCache::Save(const std::filesystem::path& file, std::uint64_t key, const NavTileSet& tiles,
                        std::string& why) {
  why.clear();
  ByteWriter w;
  w.Raw(kMagic, sizeof(kMagic));
  w.Value(kFormatVersion);
  w.Value(key);
  w.Raw(tiles.origin, sizeof(tiles.origin));
  w.Value(tiles.tileWidth);
  w.Value(tiles.tileHeight);
  w.Value(tiles.maxTiles);
  w.Value(tiles.maxPolys);
  w.Value(static_cast<std::uint32_t>(tiles.tiles.size()));
  for (const NavTileSet::Tile& tile : tiles.tiles) {
    w.Value(tile.x);
    w.Value(tile.y);
    w.Value(static_cast<std::uint32_t>(tile.data.size()));
    w.Raw(tile.data.data(), tile.data.size());
  }
  // Computed before it is appended, so it covers neither itself nor the magic, the same range Load
  // checks.
  w.Value(Checksum64(w.bytes.data() + sizeof(kMagic), w.bytes.size() - sizeof(kMagic)));

  return WriteFileReplacing(file, w.bytes, why);
}

}  // namespace engine
