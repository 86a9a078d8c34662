/*
 * Checks that the UI atlas read back from its cache file equals one painted from scratch, and that
 * an unusable cache costs one warning and a repaint, not a wrong picture. Each test works in its
 * own temporary folder and compares with a single reference atlas painted once per process. Log
 * lines are captured from set-up on and counted, so staying quiet when all is well is tested too.
 * The last test goes through the engine's UI module instead of calling the loader directly, then
 * tries a place where nothing can be saved.
 */
#include "content/ui_atlas/UiAtlasCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/ui_atlas/UiAtlas.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTexture.h"

namespace content {
namespace {

namespace fs = std::filesystem;
using Picture = engine::SpriteAtlas::Picture;

// Painted on the first call and kept for the rest of the process, since several tests compare
// against it. It aborts because a GoogleTest ASSERT needs a function returning void, and there
// would be no atlas to return.
const engine::SpriteAtlas& Fresh() {
  static std::unique_ptr<engine::SpriteAtlas> atlas = BuildUiAtlas();
  if (!atlas) std::abort();
  return *atlas;
}

// Same page, same pixels, same sprites in the same places.
void ExpectSameAtlas(const engine::SpriteAtlas& a, const engine::SpriteAtlas& b) {
  EXPECT_EQ(a.name(), b.name());
  ASSERT_EQ(a.texture().width(), b.texture().width());
  ASSERT_EQ(a.texture().height(), b.texture().height());
  // Compared as a plain truth value, so a mismatch does not print every byte of both pages.
  EXPECT_TRUE(a.texture().pixels() == b.texture().pixels()) << "the pages differ";
  // Has to stop the function on a mismatch, as the loop indexes both lists by the size of the
  // first.
  ASSERT_EQ(a.sprites().size(), b.sprites().size());
  for (std::size_t i = 0; i < a.sprites().size(); ++i) {
    const engine::Sprite &x = a.sprites()[i], &y = b.sprites()[i];
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.uv0, y.uv0) << x.name;
    EXPECT_EQ(x.uv1, y.uv1) << x.name;
    EXPECT_EQ(x.size, y.size) << x.name;
    EXPECT_EQ(x.border, y.border) << x.name;
  }
}

// A file that cannot be opened gives an empty vector, not an error; callers check the size where
// it matters.
std::vector<char> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const std::vector<char>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class UiAtlasCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // Two random numbers keep test programs running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("citybreak-atlas-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
    engine::Log::Reset();
    engine::Log::StartCapture();
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload does not throw when the folder cannot be removed, so a leftover file
    // does not fail the test.
    fs::remove_all(dir_, ec);
    engine::Log::Reset();
  }
  // Counts lines at Warning or above, errors included, since the latest StartCapture.
  static int Warnings() {
    int n = 0;
    for (const engine::Log::Line& l : engine::Log::CapturedLines()) n += l.level >= engine::LogLevel::Warning;
    return n;
  }
  fs::path dir_;
};

TEST_F(UiAtlasCacheTest, CachedAtlasEqualsAFreshlyPaintedOne) {
  // What an older build painted goes when this one keeps its own; nothing else in the folder does.
  const fs::path older = UiAtlasCache::FilePath(dir_, 1);
  const fs::path unrelated = dir_ / "uiAll-notes.txt";
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the atlas is loaded.
  std::ofstream(older) << "older pictures";
  std::ofstream(unrelated) << "mine";
  UiAtlasLoad first;
  std::unique_ptr<engine::SpriteAtlas> painted = LoadUiAtlas(dir_, first);
  ASSERT_TRUE(painted);
  EXPECT_TRUE(first.made);
  EXPECT_FALSE(first.fromCache);
  EXPECT_FALSE(first.cacheRejected);
  ASSERT_TRUE(fs::exists(first.cacheFile));
  EXPECT_EQ(first.cacheFile.parent_path(), dir_);
  EXPECT_EQ(first.pictures, static_cast<int>(UiAtlasPictureNames().size()));
  EXPECT_FALSE(fs::exists(older));
  EXPECT_TRUE(fs::exists(unrelated));

  UiAtlasLoad second;
  std::unique_ptr<engine::SpriteAtlas> read = LoadUiAtlas(dir_, second);
  ASSERT_TRUE(read);
  EXPECT_TRUE(second.fromCache);
  EXPECT_EQ(second.cacheFile, first.cacheFile);
  // Both are held against the reference, not against each other, so a fault shared by the painted
  // atlas and its saved copy would still show.
  ExpectSameAtlas(*painted, Fresh());
  ExpectSameAtlas(*read, Fresh());
  EXPECT_EQ(Warnings(), 0);
}

// A damaged file, one written for other pictures, or one of another version of the pictures is
// reported once, painted again and rewritten; the start after that reads it quietly.
TEST_F(UiAtlasCacheTest, DamagedOrStaleCacheIsPaintedAgain) {
  UiAtlasLoad made;
  ASSERT_TRUE(LoadUiAtlas(dir_, made));
  const fs::path file = made.cacheFile;
  const std::vector<char> good = ReadBytes(file);
  // Makes sure the damage below hits real content: byte 9 and the middle byte must exist, and half
  // the file must be a real loss.
  ASSERT_GT(good.size(), 10000u);
  const std::uint64_t key = UiAtlasCache::Key(UiPictureLayout());

  // The same pictures under the current file name, but carrying what another version would.
  const auto rewritten = [&](std::uint64_t fileKey, const std::function<void(std::vector<Picture>&)>& change) {
    // The returned function runs later, in the loop, when the parameters of this call are gone; so
    // the key and the change are captured by value, while the file path outlives it and can stay a
    // reference.
    return [&, fileKey, change] {
      std::vector<Picture> pictures = PaintUiPictures();
      change(pictures);
      std::string why;
      EXPECT_TRUE(UiAtlasCache::Write(file, fileKey, pictures, why)) << why;
      return ReadBytes(file);
    };
  };
  struct Case {
    const char* what;
    std::function<std::vector<char>()> bytes;
  };
  // The first five spoil the bytes themselves. The last two are well-formed files made by the
  // cache's own writer: one carries a different key, the other the right key but a renamed first
  // picture, so matching the key alone is not enough to be accepted.
  const Case cases[] = {
      {"cut in half", [&] { return std::vector<char>(good.begin(), good.begin() + good.size() / 2); }},
      {"a pixel altered", [&] { auto b = good; b[b.size() / 2] ^= 0x20; return b; }},
      {"the header altered", [&] { auto b = good; b[9] ^= 0x01; return b; }},
      {"empty", [] { return std::vector<char>(); }},
      {"text", [] { std::string s = "no pictures here\n"; return std::vector<char>(s.begin(), s.end()); }},
      {"another version of the pictures", rewritten(key ^ 0x5a5a, [](std::vector<Picture>&) {})},
      {"other pictures than the key says", rewritten(key, [](std::vector<Picture>& p) { p[0].name = "pistol"; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(file, c.bytes());
    // Capture restarts after the bad file is in place, so the single warning expected below can
    // only come from this load.
    engine::Log::StartCapture();
    UiAtlasLoad info;
    std::unique_ptr<engine::SpriteAtlas> atlas = LoadUiAtlas(dir_, info);
    ASSERT_TRUE(atlas);
    EXPECT_FALSE(info.fromCache);
    EXPECT_TRUE(info.cacheRejected);
    ExpectSameAtlas(*atlas, Fresh());
    EXPECT_EQ(Warnings(), 1);
    EXPECT_TRUE(engine::Log::CapturedContains(file.filename().string(), engine::LogLevel::Warning));
    EXPECT_TRUE(engine::Log::CapturedContains("painting it again", engine::LogLevel::Warning));

    engine::Log::StartCapture();
    UiAtlasLoad again;
    ASSERT_TRUE(LoadUiAtlas(dir_, again));
    EXPECT_TRUE(again.fromCache) << "the repaint rewrote the file";
    EXPECT_EQ(Warnings(), 0);
  }
}

// Whatever changes a picture's name, size or border changes the key, so an older file is never
// read for a new layout; the pixels themselves are covered by the picture version.
TEST_F(UiAtlasCacheTest, KeyFollowsThePictureLayout) {
  const std::vector<Picture> layout = UiPictureLayout();
  ASSERT_EQ(layout.size(), UiAtlasPictureNames().size());
  const std::uint64_t key = UiAtlasCache::Key(layout);
  EXPECT_EQ(UiAtlasCache::Key(UiPictureLayout()), key) << "the same layout, the same key";
  struct Case {
    const char* what;
    std::function<void(std::vector<Picture>&)> change;
  };
  // The changes touch the fourth and the last picture as well as the first ones, so a key made
  // from the front of the list alone would fail. The repeated picture and the swap add no new
  // values: the key must also depend on count and order.
  const Case cases[] = {
      {"renamed", [](std::vector<Picture>& p) { p[3].name += "2"; }},
      {"wider", [](std::vector<Picture>& p) { p[3].width += 1; }},
      {"taller", [](std::vector<Picture>& p) { p.back().height += 1; }},
      {"other border", [](std::vector<Picture>& p) { p[3].border.y += 1.0f; }},
      {"one more", [](std::vector<Picture>& p) { p.push_back(p.front()); }},
      {"reordered", [](std::vector<Picture>& p) { std::swap(p[0], p[1]); }},
  };
  for (const Case& c : cases) {
    // Each case starts from its own copy, otherwise the changes would pile up and one that leaves
    // the key alone could hide behind an earlier one.
    std::vector<Picture> changed = layout;
    c.change(changed);
    EXPECT_NE(UiAtlasCache::Key(changed), key) << c.what;
    // The file name must differ too, so that an atlas of another layout is not even looked for
    // under the current name.
    EXPECT_NE(UiAtlasCache::FilePath(dir_, UiAtlasCache::Key(changed)), UiAtlasCache::FilePath(dir_, key)) << c.what;
  }
}

// The game's set-up keeps the atlas under the data folder, has it ready from a worker by the time
// it is asked for, and says in the dump where it came from; a folder it cannot write still gives
// the atlas, with one warning.
TEST_F(UiAtlasCacheTest, TheGameReadsTheAtlasFromItsDataFolder) {
  // Both passes use the same folder but a new engine, so the second can only get its pictures from
  // the file the first one saved.
  for (bool warm : {false, true}) {
    SCOPED_TRACE(warm ? "warm" : "cold");
    engine::EngineConfig cfg;
    cfg.dataDir = dir_.string();
    engine::Engine e(cfg);
    engine::UiModule* ui = e.AddModule<engine::UiModule>(e);
    RegisterUiAtlas(e);
    EXPECT_EQ(e.DumpSections()["uiAtlas"]["made"], false) << "painted on first use, not at set-up";
    ASSERT_TRUE(ui->atlases().GetSprite(kUiAtlasPath, "fist"));
    ExpectSameAtlas(*ui->atlases().Load(kUiAtlasPath), Fresh());
    const nlohmann::json dump = e.DumpSections()["uiAtlas"];
    EXPECT_EQ(dump["made"], true);
    EXPECT_EQ(dump["fromCache"], warm);
    EXPECT_EQ(dump["cacheRejected"], false);
    EXPECT_EQ(dump["pictures"], static_cast<int>(UiAtlasPictureNames().size()));
    EXPECT_TRUE(fs::exists(UiAtlasCacheFolder(cfg.dataDir))) << UiAtlasCacheFolder(cfg.dataDir);
  }
  // This zero also matters for the next part: the capture is not restarted, so the one warning
  // counted there belongs to the load into the unusable folder.
  EXPECT_EQ(Warnings(), 0);

  // A regular file in the folder's place stops anything being created beneath it whatever the
  // user's rights, where a read-only folder would not hold back root.
  const fs::path notAFolder = dir_ / "file";
  std::ofstream(notAFolder) << "x";
  UiAtlasLoad info;
  std::unique_ptr<engine::SpriteAtlas> atlas = LoadUiAtlas(notAFolder, info);
  ASSERT_TRUE(atlas);
  ExpectSameAtlas(*atlas, Fresh());
  EXPECT_EQ(Warnings(), 1);
  EXPECT_TRUE(engine::Log::CapturedContains("not saved", engine::LogLevel::Warning));
}

}  // namespace
}  // namespace content
