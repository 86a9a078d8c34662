// Bakes the navmesh of the city a start without --seed plays into one file, for the build to ship
// beside the program: a first start then reads it instead of baking on the player's device.
//
//   citybreak_navbake OUT_FILE
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/AppOptions.h"
#include "content/city/CityLayout.h"
#include "content/city/CityNav.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavTileSet.h"

// Exits with 2 for a wrong argument count, 1 when baking or writing fails, and 0 only once the
// file is saved.
int main(int argc, char** argv) {
  if (argc != 2) {
    // argc may be 0, and argv[0] is then null, so a fixed name stands in.
    std::fprintf(stderr, "usage: %s OUT_FILE\n", argc > 0 ? argv[0] : "citybreak_navbake");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const auto t0 = std::chrono::steady_clock::now();
  // Taken from default options, so the baked city follows any change to the default seed.
  const uint32_t seed = app::AppOptions{}.seed;
  const content::city::CityLayout layout = content::city::CityLayout::Generate(seed);
  const engine::NavInputGeometry geometry = content::city::CityNav::Geometry(layout);
  const engine::NavMeshSettings settings = content::city::CityNav::Settings();
  // Must use the same geometry and settings as Build below, or the tiles would be saved under a
  // key that doesn't describe them.
  const std::uint64_t key = engine::NavMeshCache::Key(geometry, settings);

  engine::NavTileSet tiles;
  std::string why;
  if (!engine::NavMeshBuilder::Build(geometry, settings, tiles, why)) {
    std::fprintf(stderr, "citybreak_navbake: the city of seed %u did not bake: %s\n", seed, why.c_str());
    return 1;
  }
  std::error_code ec;
  // A bare name such as nav.bin has no parent path, so ec stays clear; a directory that already
  // exists sets no error either.
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
  // A directory error skips Save and leaves why without a reason, hence the message takes its text
  // from ec first.
  if (ec || !engine::NavMeshCache::Save(out, key, tiles, why)) {
    std::fprintf(stderr, "citybreak_navbake: cannot write %s: %s\n", out.string().c_str(),
                 ec ? ec.message().c_str() : why.c_str());
    return 1;
  }
  // Covers generating the city and saving as well as baking.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("citybreak_navbake: seed %u, key %016llx, %zu tiles in %.2f s on %d threads -> %s\n", seed,
              static_cast<unsigned long long>(key), tiles.tiles.size(), seconds,
              engine::NavMeshBuilder::ThreadCount(settings, tiles.maxTiles), out.string().c_str());
  return 0;
}
