#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "RunProcess.h"
#include "app/WindowedHost.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
};

Picture Load(const fs::path& file) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &p.w, &p.h, &channels, 3);
  if (!data) return p;
  p.rgb.assign(data, data + static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 3);
  stbi_image_free(data);
  return p;
}

struct Difference {
  int largest = 0;          // the largest difference of one channel, 0..255
  double mean = 0.0;        // over every channel of every pixel
  double overTwo = 0.0;     // the share of pixels with a channel more than 2 levels apart
};

Difference Compare(const Picture& a, const Picture& b) {
  Difference d;
  const size_t pixels = a.rgb.size() / 3;
  size_t over = 0;
  double sum = 0.0;
  for (size_t i = 0; i < pixels; ++i) {
    int worst = 0;
    for (size_t c = 0; c < 3; ++c) {
      const int diff = std::abs(int(a.rgb[i * 3 + c]) - int(b.rgb[i * 3 + c]));
      sum += diff;
      worst = std::max(worst, diff);
    }
    d.largest = std::max(d.largest, worst);
    over += worst > 2 ? 1 : 0;
  }
  d.mean = sum / static_cast<double>(pixels * 3);
  d.overTwo = static_cast<double>(over) / static_cast<double>(pixels);
  return d;
}

// The city drawn by the game itself on a desktop GL context and on a GL ES 3.0 one, from the same
// seed and frame times: the phone's context must show the player the same picture. Measured with
// Mesa's llvmpipe: no channel more than 1 level apart, a mean difference of 0.0003 levels.
TEST(GlesScreenshot, TheCityLooksTheSameOnDesktopGlAndGlEs) {
  std::string why;
  if (!app::WindowedHost::DisplayAvailable(why)) GTEST_SKIP() << why;
  const fs::path dir = fs::temp_directory_path() / ("citybreak-gles-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Picture shots[2];
  for (int gles = 0; gles < 2; ++gles) {
    const std::string name = gles ? "gles" : "gl";
    std::vector<std::string> args = {CITYBREAK_BIN, "--scene", "Game", "--dt", "0.05", "--frames", "40", "--uncapped",
                                     "--data-dir", (dir / ("data-" + name)).string(),
                                     "--screenshot", (dir / (name + ".png")).string(), "--dump", (dir / (name + ".json")).string()};
    if (gles) args.push_back("--gles");
    const testutil::ProcessResult r = testutil::RunProcess(args, dir.string());
    ASSERT_EQ(r.exitCode, 0) << name << ": " << r.stderrText;
    const auto dump = nlohmann::json::parse(testutil::ReadAll((dir / (name + ".json")).string()));
    EXPECT_EQ(dump["render"]["context"], name) << "the run drew on the context it asked for";
    shots[gles] = Load(dir / (name + ".png"));
    ASSERT_EQ(shots[gles].w, 1280) << name;
    ASSERT_EQ(shots[gles].h, 720) << name;
  }
  // A picture of one colour would match too: the city has sky, streets and HUD in it.
  const Picture& gl = shots[0];
  const size_t row = static_cast<size_t>(gl.w) * 3;
  const uint8_t* top = &gl.rgb[row * 40 + static_cast<size_t>(gl.w / 2) * 3];  // stb rows go top first
  const uint8_t* low = &gl.rgb[row * static_cast<size_t>(gl.h - 40) + static_cast<size_t>(gl.w / 2) * 3];
  EXPECT_GT(std::abs(int(top[0]) - int(low[0])) + std::abs(int(top[2]) - int(low[2])), 30) << "sky against street";

  const Difference d = Compare(shots[0], shots[1]);
  EXPECT_LE(d.largest, 16) << "mean " << d.mean << ", share over 2 levels " << d.overTwo;
  EXPECT_LT(d.overTwo, 0.001) << "largest " << d.largest << ", mean " << d.mean;
  EXPECT_LT(d.mean, 0.05);
  fs::remove_all(dir);
}

}  // namespace
