/*
 * Checks baking a NavMesh: on the calling thread, on a worker, with different thread counts, and
 * from files. The level builders make the geometry, a bake turns it into a mesh, and path and
 * position queries plus LastBake tell what came of it. The file tests compare a loaded or rebuilt
 * mesh with one baked from the same geometry, after swapping or damaging the file between bakes.
 * They count captured warnings, so each capture has to start just before the bake it judges.
 * Asynchronous tests use a gate to hold the worker, so that they do not depend on timing.
 */
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sched.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavTestLevels.h"

using engine::Log;
using engine::NavInputGeometry;
using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshSettings;
using engine::NavPath;
using engine::NavPathStatus;
namespace fs = std::filesystem;

namespace {

// The processors this process may run on (taskset and containers allow fewer than are online).
int ProcessorsWeMayUse() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
  // hardware_concurrency may return 0 when the count is unknown, so at least one is assumed.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// A street grid big enough to need many tiles.
NavInputGeometry Blocks(int n, float pitch = 20.0f) {
  // With n 4 and pitch 20 the floor is 80 by 80. Each cell holds a solid set in by 4 on every
  // side, at 4 to 16, 24 to 36 and so on, which leaves streets 8 wide between blocks and 4 wide
  // along the rim. Query points such as (2, 2) and (78, 62) lie in those streets.
  NavInputGeometry g;
  navtest::AddFloor(g, {0, 0, n * pitch, n * pitch});
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      navtest::AddSolid(g, {i * pitch + 4, j * pitch + 4, i * pitch + pitch - 4, j * pitch + pitch - 4}, 8.0f);
  return g;
}

NavInputGeometry SmallLevel() {
  NavInputGeometry g;
  navtest::AddFloor(g, {0, 0, 20, 20});
  // The wall stops 2 short of the floor's edge at both ends, so the two halves stay joined.
  navtest::AddSolid(g, {10, 2, 11, 18}, 3.0f);
  return g;
}

NavMeshSettings SmallTiles() { return navtest::SmallTiles(); }

// The key is taken with the SmallTiles settings, so this names the right file only for bakes made
// with them.
fs::path NavMeshCacheFile(const fs::path& folder, const NavInputGeometry& g) {
  return engine::NavMeshCache::FilePath(folder, engine::NavMeshCache::Key(g, SmallTiles()));
}

class TempFolder {
public:
  TempFolder() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("citybreak-nav-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    // The error_code form does not throw. A folder that cannot be removed is left behind and does
    // not end the test run from a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

// Holds a worker-thread bake at its first progress report until released.
class BakeGate {
public:
  std::function<void(float)> Hook() {
    return [this](float) {
      // Only the first report stops; later ones, from whichever thread, return at once. Without
      // this a second report would set the promise again and throw.
      if (entered_.exchange(true)) return;
      reached_.set_value();
      // A Release that came earlier is remembered by the promise, so the wait then ends at once.
      release_.get_future().wait();
    };
  }
  void WaitUntilHeld() { reached_.get_future().wait(); }
  void Release() { release_.set_value(); }

private:
  std::atomic<bool> entered_{false};
  std::promise<void> reached_;
  std::promise<void> release_;
};

TEST(NavMeshBake, QueriesDuringAnAsyncBakeFailThenWorkOnceItIsDone) {
  NavMesh mesh;
  // A finished mesh comes first, so that the failures below show it was dropped and not merely
  // that none had been baked.
  ASSERT_TRUE(mesh.Bake(SmallLevel(), SmallTiles()));
  ASSERT_TRUE(mesh.IsReady());

  BakeGate gate;
  mesh.BakeAsync(Blocks(4), SmallTiles(), {}, gate.Hook());
  // From here the worker is known to be inside the bake, so the checks below cannot run too early
  // or too late.
  gate.WaitUntilHeld();

  // The old mesh went when the bake began; nothing answers until the new one is in.
  EXPECT_TRUE(mesh.IsBaking());
  EXPECT_FALSE(mesh.IsReady());
  EXPECT_LT(mesh.Progress(), 1.0f);
  NavPath path;
  NavMeshHit hit;
  EXPECT_FALSE(mesh.CalculatePath({2, 0, 2}, {78, 0, 62}, path));
  EXPECT_EQ(path.status, NavPathStatus::Invalid);
  EXPECT_FALSE(mesh.SamplePosition({2, 0, 2}, 5, hit));
  EXPECT_FALSE(mesh.FindClosestEdge({2, 0, 2}, hit));
  // With no mesh a ray counts as blocked, so this returns true where the other queries return
  // false. A caller asking whether the way is free gets no for an answer.
  EXPECT_TRUE(mesh.Raycast({2, 0, 2}, {2, 0, 70}, hit));
  EXPECT_TRUE(mesh.DebugEdges().empty());
  EXPECT_EQ(mesh.DetourMesh(), nullptr);

  gate.Release();
  ASSERT_TRUE(mesh.Wait());
  EXPECT_FALSE(mesh.IsBaking());
  EXPECT_EQ(mesh.Progress(), 1.0f);
  EXPECT_TRUE(mesh.LastBake().ok);
  ASSERT_TRUE(mesh.CalculatePath({2, 0, 2}, {78, 0, 62}, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
}

TEST(NavMeshBake, AsyncProgressRisesToOneAndIsAdoptedByPolling) {
  NavMesh mesh;
  // The hook runs off this thread, so the list is locked both while it fills and while it is read.
  std::mutex mutex;
  std::vector<float> seen;
  mesh.BakeAsync(Blocks(4), SmallTiles(), {}, [&](float p) {
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back(p);
  });
  // A load screen polls; it never has to call Wait.
  while (!mesh.IsReady()) {
    const float p = mesh.Progress();
    ASSERT_GE(p, 0.0f);
    ASSERT_LE(p, 1.0f);
    std::this_thread::yield();
    // A failed bake never becomes ready. Leaving once baking stops keeps the loop from running
    // forever, and the check after it prints the error.
    if (!mesh.IsBaking()) break;
  }
  ASSERT_TRUE(mesh.IsReady()) << mesh.LastBake().error;
  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_FALSE(seen.empty());
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
  EXPECT_EQ(seen.back(), 1.0f);
  EXPECT_GT(mesh.LastBake().tiles, 1);
}

TEST(NavMeshBake, ANewerBakeOrTheDestructorStopsARunningOne) {
  NavMesh mesh;
  BakeGate gate;
  mesh.BakeAsync(Blocks(4), SmallTiles(), {}, gate.Hook());
  gate.WaitUntilHeld();
  // The worker is let go before the newer bake starts. Held in the hook it could not stop, and a
  // call that waits for it would never return.
  gate.Release();
  mesh.BakeAsync(SmallLevel(), SmallTiles());
  ASSERT_TRUE(mesh.Wait());
  NavMeshHit hit;
  // This point is a street of the first level but lies far outside the second one's 20 by 20
  // floor, so a hit could only come from the first mesh.
  EXPECT_FALSE(mesh.SamplePosition({78, 0, 62}, 1, hit)) << "the first bake's mesh must not win";
  EXPECT_TRUE(mesh.SamplePosition({5, 0, 5}, 1, hit));

  {
    NavMesh leaving;
    leaving.BakeAsync(Blocks(6), SmallTiles());
  }  // must join, not hang or leak

  mesh.BakeAsync(Blocks(4), SmallTiles());
  // Clear comes right after the start with no Wait between, so it has to deal with a bake still
  // under way. Neither a running bake nor a mesh may remain.
  mesh.Clear();
  EXPECT_FALSE(mesh.IsReady());
  EXPECT_FALSE(mesh.IsBaking());
}

TEST(NavMeshBake, BadSettingsOrGeometryFailWithAReason) {
  struct Case {
    const char* name;
    std::function<void(NavMeshSettings&)> change;
    bool emptyGeometry;
  };
  // Each row spoils one thing in otherwise default settings or takes the geometry away. In the
  // last row a tile is 16 cells of 0.03, or 0.48 wide, so the 80 wide level would need about 167
  // tiles along each side.
  const Case cases[] = {
      {"zero cell size", [](NavMeshSettings& s) { s.cellSize = 0; }, false},
      {"negative radius", [](NavMeshSettings& s) { s.agentRadius = -1; }, false},
      {"vertical slope", [](NavMeshSettings& s) { s.agentMaxSlope = 90; }, false},
      {"tiny tiles", [](NavMeshSettings& s) { s.tileSize = 4; }, false},
      {"no geometry", [](NavMeshSettings&) {}, true},
      {"world too large", [](NavMeshSettings& s) { s.tileSize = 16; s.cellSize = 0.03f; s.agentRadius = 0.1f; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshSettings s;
    c.change(s);
    NavInputGeometry g = c.emptyGeometry ? NavInputGeometry{} : Blocks(4);
    NavMesh mesh;
    EXPECT_FALSE(mesh.Bake(g, s));
    EXPECT_FALSE(mesh.IsReady());
    EXPECT_FALSE(mesh.LastBake().ok);
    EXPECT_FALSE(mesh.LastBake().error.empty());
  }

  NavInputGeometry solidOnly;
  // There is geometry here but no ground to stand on. The reason has to say so, which sets it
  // apart from empty input.
  navtest::AddSolid(solidOnly, {0, 0, 10, 10}, 0.2f);
  NavMesh mesh;
  EXPECT_FALSE(mesh.Bake(solidOnly));
  EXPECT_NE(mesh.LastBake().error.find("walkable"), std::string::npos) << mesh.LastBake().error;
}

TEST(NavMeshBake, ThreadCountDoesNotChangeTheAnswer) {
  const NavInputGeometry g = Blocks(4);
  NavMeshSettings one = SmallTiles();
  // One thread gives the reference that the other counts must match exactly, corner by corner and
  // with no tolerance.
  one.bakeThreads = 1;
  NavMesh reference;
  ASSERT_TRUE(reference.Bake(g, one));
  EXPECT_EQ(reference.LastBake().threads, 1);
  NavPath expected;
  ASSERT_TRUE(reference.CalculatePath({2, 0, 2}, {78, 0, 62}, expected));

  const int cores = ProcessorsWeMayUse();
  struct Case {
    int asked;
    int expectedThreads;
  };
  // 0 takes every core (the bake is most of a first start), 2 is the smallest phone.
  for (const Case& c : {Case{2, 2}, Case{4, 4}, Case{0, cores}}) {
    SCOPED_TRACE("bakeThreads " + std::to_string(c.asked));
    NavMeshSettings s = SmallTiles();
    s.bakeThreads = c.asked;
    NavMesh mesh;
    ASSERT_TRUE(mesh.Bake(g, s));
    // A tile is the unit of work, so no more threads are used than there are tiles, however many
    // are asked for.
    EXPECT_EQ(mesh.LastBake().threads, std::min(c.expectedThreads, mesh.LastBake().tiles));
    EXPECT_EQ(mesh.LastBake().polygons, reference.LastBake().polygons);
    // A cache written with one thread count must serve a device that uses another, so the count
    // may not enter the key.
    EXPECT_EQ(mesh.LastBake().key, reference.LastBake().key) << "threads are not part of the bake result";
    NavPath path;
    ASSERT_TRUE(mesh.CalculatePath({2, 0, 2}, {78, 0, 62}, path));
    ASSERT_EQ(path.corners.size(), expected.corners.size());
    for (std::size_t i = 0; i < path.corners.size(); ++i) EXPECT_EQ(path.corners[i], expected.corners[i]);
  }
}

// The same file as the first cache format wrote it: version 1 in the header and FNV-1a taken a
// byte at a time over everything between the magic and the checksum, so only the version tells.
std::vector<char> AsFirstFormat(std::vector<char> bytes) {
  // The bytes come in as a copy, so the caller's good file stays intact for its other cases.
  const std::uint32_t version = 1;
  // The version follows the 8 bytes of magic. It has to be written before the loop, because the
  // checksum covers it.
  std::memcpy(bytes.data() + 8, &version, sizeof(version));
  std::uint64_t h = 1469598103934665603ull;
  // The last 8 bytes hold the checksum itself and are left out. Adding 8 to i, where subtracting
  // from the unsigned size could wrap, keeps the bound right for short input.
  for (std::size_t i = 8; i + 8 < bytes.size(); ++i) {
    h ^= static_cast<unsigned char>(bytes[i]);
    h *= 1099511628211ull;
  }
  std::memcpy(bytes.data() + bytes.size() - 8, &h, sizeof(h));
  return bytes;
}

class NavMeshCacheTest : public ::testing::Test {
protected:
  void SetUp() override { Log::StartCapture(); }
  void TearDown() override { Log::Reset(); }

  // Counts lines at warning level or above since the capture last started, so a test with several
  // cases restarts it for each.
  int Warnings() {
    int n = 0;
    for (const Log::Line& line : Log::CapturedLines())
      if (line.level >= engine::LogLevel::Warning) ++n;
    return n;
  }

  TempFolder folder_;
};

TEST_F(NavMeshCacheTest, SecondBakeLoadsTheCacheAndAnswersTheSame) {
  const NavInputGeometry g = Blocks(4);
  NavMesh first;
  ASSERT_TRUE(first.Bake(g, SmallTiles(), folder_.path()));
  EXPECT_FALSE(first.LastBake().fromCache);
  ASSERT_TRUE(fs::exists(first.LastBake().cacheFile));
  EXPECT_EQ(first.LastBake().cacheFile.parent_path(), folder_.path());

  NavMesh second;
  // The first bake ran on this thread and the second runs on a worker, so both ways of baking have
  // to agree on the file's name and contents.
  second.BakeAsync(g, SmallTiles(), folder_.path());
  ASSERT_TRUE(second.Wait());
  EXPECT_TRUE(second.LastBake().fromCache);
  EXPECT_FALSE(second.LastBake().cacheDamaged);
  EXPECT_EQ(second.LastBake().polygons, first.LastBake().polygons);
  EXPECT_EQ(second.LastBake().tiles, first.LastBake().tiles);

  NavPath a, b;
  ASSERT_TRUE(first.CalculatePath({2, 0, 2}, {78, 0, 62}, a));
  ASSERT_TRUE(second.CalculatePath({2, 0, 2}, {78, 0, 62}, b));
  ASSERT_EQ(a.corners.size(), b.corners.size());
  for (std::size_t i = 0; i < a.corners.size(); ++i) EXPECT_EQ(a.corners[i], b.corners[i]);
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(NavMeshCacheTest, OtherGeometryOrSettingsBakeAfresh) {
  const NavInputGeometry g = Blocks(3);
  NavMesh mesh;
  ASSERT_TRUE(mesh.Bake(g, SmallTiles(), folder_.path()));
  const fs::path firstFile = mesh.LastBake().cacheFile;

  NavMeshSettings wider = SmallTiles();
  // The radius decides how far the mesh stays from walls, so it belongs to the key and leads to
  // another file.
  wider.agentRadius = 0.75f;
  ASSERT_TRUE(mesh.Bake(g, wider, folder_.path()));
  EXPECT_FALSE(mesh.LastBake().fromCache);
  EXPECT_NE(mesh.LastBake().cacheFile, firstFile);

  NavInputGeometry moved = g;
  // Half a metre on a single box is enough to change the key; an old file would let agents walk
  // into the moved block.
  moved.boxes.back().center.x += 0.5f;
  ASSERT_TRUE(mesh.Bake(moved, SmallTiles(), folder_.path()));
  EXPECT_FALSE(mesh.LastBake().fromCache);

  NavMeshSettings queriesOnly = SmallTiles();
  queriesOnly.queryExtents = {1, 1, 1};
  queriesOnly.bakeThreads = 1;
  // The file from the first bake is still in the folder and matches again, since neither changed
  // setting is part of the key.
  ASSERT_TRUE(mesh.Bake(g, queriesOnly, folder_.path()));
  EXPECT_TRUE(mesh.LastBake().fromCache) << "query settings do not change the bake";
  EXPECT_EQ(mesh.Settings().queryExtents, glm::vec3(1, 1, 1)) << "but the loaded mesh uses them";
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(NavMeshCacheTest, DamagedCacheIsRebuiltWithOneLogLine) {
  const NavInputGeometry g = Blocks(3);
  NavMesh reference;
  ASSERT_TRUE(reference.Bake(g, SmallTiles(), folder_.path()));
  const fs::path file = reference.LastBake().cacheFile;
  // The good bytes are kept in memory because each case below overwrites the file on disk.
  std::vector<char> good;
  {
    std::ifstream in(file, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A file this long makes sure that byte 20, the middle byte and the half cut fall on real
  // contents.
  ASSERT_GT(good.size(), 1000u);

  // Another level's cache under this level's name.
  TempFolder other;
  NavMesh otherMesh;
  ASSERT_TRUE(otherMesh.Bake(SmallLevel(), SmallTiles(), other.path()));
  // This file is whole and its checksum holds, so it can only be refused by looking at what it was
  // made for.
  std::vector<char> foreign;
  {
    std::ifstream in(otherMesh.LastBake().cacheFile, std::ios::binary);
    foreign.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  struct Case {
    const char* name;
    std::function<std::vector<char>()> bytes;
  };
  // The cases cover lost bytes, changed contents, a changed header, files that were never a mesh,
  // and sound files of another level or format. All must end the same way: one warning and a full
  // rebuild.
  const Case cases[] = {
      {"cut in half", [&] { return std::vector<char>(good.begin(), good.begin() + good.size() / 2); }},
      {"one byte flipped", [&] { auto b = good; b[b.size() / 2] ^= 0x40; return b; }},
      {"header byte flipped", [&] { auto b = good; b[20] ^= 0x01; return b; }},
      {"empty", [] { return std::vector<char>(); }},
      {"text", [] { std::string s = "not a mesh at all\n"; return std::vector<char>(s.begin(), s.end()); }},
      {"another level's cache", [&] { return foreign; }},
      {"written by the first format (bytewise checksum)", [&] { return AsFirstFormat(good); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner scope closes the stream, so the bytes are on disk before the bake opens the
      // file.
      const std::vector<char> bytes = c.bytes();
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Starting the capture again drops the lines of the case before, so the count below belongs to
    // this bake alone.
    Log::StartCapture();
    NavMesh mesh;
    ASSERT_TRUE(mesh.Bake(g, SmallTiles(), folder_.path()));
    EXPECT_FALSE(mesh.LastBake().fromCache);
    EXPECT_TRUE(mesh.LastBake().cacheDamaged);
    EXPECT_EQ(mesh.LastBake().polygons, reference.LastBake().polygons);
    EXPECT_EQ(Warnings(), 1);
    // The warning has to name the file, so that whoever reads the log can find it.
    EXPECT_TRUE(Log::CapturedContains(file.filename().string(), engine::LogLevel::Warning));
    EXPECT_TRUE(Log::CapturedContains("rebuilding", engine::LogLevel::Warning));

    // The rebuild rewrote the file, so the next start loads it quietly.
    Log::StartCapture();
    NavMesh again;
    ASSERT_TRUE(again.Bake(g, SmallTiles(), folder_.path()));
    EXPECT_TRUE(again.LastBake().fromCache);
    EXPECT_EQ(Warnings(), 0);
  }
}

// A file that cannot be opened gives an empty list, so callers compare contents or check the size.
std::vector<char> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const std::vector<char>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file made for the level the game ships is read in place: no bake, nothing written to the cache
// folder, the same answers as a bake. Anything else is left alone and the level is baked (and
// cached) as if no file were there, with one warning unless the file is simply absent.
TEST_F(NavMeshCacheTest, AShippedFileIsReadWhenItFitsTheLevelAndBakedAroundOtherwise) {
  const NavInputGeometry g = Blocks(4);
  // Baked with no folder at all, so these answers cannot come from any file and can judge the
  // others.
  NavMesh fresh;
  ASSERT_TRUE(fresh.Bake(g, SmallTiles()));

  // What the build ships: the level's bake under a name of its own.
  TempFolder made;
  NavMesh maker;
  ASSERT_TRUE(maker.Bake(g, SmallTiles(), made.path()));
  const std::vector<char> good = ReadBytes(maker.LastBake().cacheFile);
  TempFolder other;
  NavMesh otherMaker;
  ASSERT_TRUE(otherMaker.Bake(Blocks(3), SmallTiles(), other.path()));
  const std::vector<char> foreign = ReadBytes(otherMaker.LastBake().cacheFile);
  ASSERT_GT(good.size(), 1000u);

  struct Case {
    const char* name;
    std::function<std::optional<std::vector<char>>()> bytes;  // nullopt: no file at all
    bool fromShipped;
    // Set only for a sound file made for something else. One that cannot be read as a mesh leaves
    // it false, though the level is baked either way.
    bool stale;
    const char* warning;  // a piece of the one warning, or null for none
  };
  const Case cases[] = {
      {"made for this level", [&] { return good; }, true, false, nullptr},
      {"made for another level", [&] { return foreign; }, false, true, "was made for other geometry or settings"},
      {"cut short", [&] { return std::vector<char>(good.begin(), good.begin() + good.size() / 3); }, false, false,
       "cut short"},
      {"not a mesh", [] { std::string t = "hello"; return std::vector<char>(t.begin(), t.end()); }, false, false,
       "not a navigation mesh"},
      {"absent", [] { return std::optional<std::vector<char>>(); }, false, false, nullptr},
  };
  // Corners of paths across the level, both ways, and one that must go round a block.
  const std::pair<glm::vec3, glm::vec3> queries[] = {
      {{2, 0, 2}, {78, 0, 62}}, {{78, 0, 62}, {2, 0, 2}}, {{2, 0, 10}, {30, 0, 19}}, {{10, 0, 2}, {10, 0, 18}},
      {{18, 0, 2}, {18, 0, 78}}, {{41, 0, 3}, {59, 0, 57}}, {{1, 0, 79}, {79, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both folders are new for each case. A cache left by the case before would be loaded and hide
    // whether the level was baked.
    TempFolder shippedFolder, cache;
    // The name carries no key, so whether the file fits has to be decided from its contents.
    const fs::path shipped = shippedFolder.path() / "level.bin";
    const std::optional<std::vector<char>> bytes = c.bytes();
    if (bytes) WriteBytes(shipped, *bytes);
    Log::StartCapture();
    NavMesh mesh;
    ASSERT_TRUE(mesh.Bake(g, SmallTiles(), engine::NavBakeSources{shipped, cache.path()}));
    const engine::NavBakeInfo& info = mesh.LastBake();
    EXPECT_EQ(info.fromShipped, c.fromShipped);
    EXPECT_EQ(info.shippedStale, c.stale);
    EXPECT_FALSE(info.fromCache);
    // Loading uses no bake threads, so a count of 0 shows that no bake ran.
    EXPECT_EQ(info.threads > 0, !c.fromShipped) << "baked only when the shipped file does not fit";
    EXPECT_EQ(fs::exists(NavMeshCacheFile(cache.path(), g)), !c.fromShipped) << "only a bake made here is cached";
    if (bytes) {
      EXPECT_EQ(ReadBytes(shipped), *bytes) << "the shipped file is never rewritten";
    }
    if (c.warning) {
      EXPECT_EQ(Warnings(), 1);
      EXPECT_TRUE(Log::CapturedContains(c.warning, engine::LogLevel::Warning));
      EXPECT_TRUE(Log::CapturedContains(shipped.string(), engine::LogLevel::Warning));
    } else {
      EXPECT_EQ(Warnings(), 0);
    }
    EXPECT_EQ(info.polygons, fresh.LastBake().polygons);
    for (const auto& [from, to] : queries) {
      NavPath a, b;
      ASSERT_TRUE(fresh.CalculatePath(from, to, a));
      ASSERT_TRUE(mesh.CalculatePath(from, to, b));
      EXPECT_EQ(a.status, b.status);
      // The corners are compared exactly, so a shipped mesh has to give the very same route, not
      // just one close to it.
      EXPECT_EQ(a.corners, b.corners) << "from " << from.x << "," << from.z << " to " << to.x << "," << to.z;
    }
  }
}

TEST_F(NavMeshCacheTest, UnwritableFolderStillBakesAndSaysSo) {
  const fs::path notAFolder = folder_.path() / "file";
  // A plain file stands where the folder should be. Unlike a read-only folder, this stops even a
  // user who may write anywhere.
  std::ofstream(notAFolder) << "x";
  NavMesh mesh;
  // Saving is only a help for the next start: when it fails the bake still succeeds, and the mesh
  // is usable with one warning.
  ASSERT_TRUE(mesh.Bake(SmallLevel(), SmallTiles(), notAFolder));
  EXPECT_TRUE(mesh.IsReady());
  EXPECT_EQ(Warnings(), 1);
  EXPECT_TRUE(Log::CapturedContains("not saved", engine::LogLevel::Warning));
}

}  // namespace
