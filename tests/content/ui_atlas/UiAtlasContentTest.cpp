/*
 * Checks the UI atlas on the pixels the texture object holds: expected names resolve, icons have
 * content and differ from each other, and the module returns one stable sprite. The first two
 * tests share an atlas built once per process, while the last goes through an Engine and UiModule
 * with the atlas registered. For the pixel checks each sprite is cut out of its page, and the
 * alpha bytes of that copy are then measured and compared.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include <stb_image_write.h>

#include "content/ui_atlas/UiAtlas.h"
#include "engine/core/Engine.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTexture.h"

namespace {

const engine::SpriteAtlas& Atlas() {
  // Built on the first call and kept until the process ends, so sprite pointers stay valid across
  // tests. A failed build aborts, because there would be nothing to return a reference to.
  static std::unique_ptr<engine::SpriteAtlas> atlas = content::BuildUiAtlas();
  if (!atlas) std::abort();
  return *atlas;
}

// The picture's pixels (RGBA, top row first) cut out of the page.
std::vector<uint8_t> Pixels(const engine::Sprite& s) {
  const engine::UiTexture& t = *s.texture;
  // Row 0 of the page is its top, so the picture's first row comes from uv1.y, not uv0.y. Rounding
  // matters: a product of 129.9999 must give 130, where a plain cast would give 129 and shift the
  // cut by a pixel.
  const int x0 = static_cast<int>(std::lround(s.uv0.x * t.width())), y0 = static_cast<int>(std::lround(s.uv1.y * t.height()));
  const int w = static_cast<int>(s.size.x), h = static_cast<int>(s.size.y);
  std::vector<uint8_t> out;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = t.pixels().data() + (static_cast<size_t>(y0 + y) * t.width() + x0) * 4;
    out.insert(out.end(), row, row + w * 4);
  }
  return out;
}

double OpaqueShare(const std::vector<uint8_t>& px) {
  size_t n = 0;
  // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
  for (size_t i = 3; i < px.size(); i += 4) n += px[i] > 128;
  return static_cast<double>(n) / static_cast<double>(px.size() / 4);
}

}  // namespace

// Every picture the weapon button asks for by `skillDraw` exists, spelled as the catalogue spells it.
TEST(UiAtlasContent, HasEveryWeaponAndActionPicture) {
  const char* weapons[] = {"glock", "Magnum", "desert eagle", "uzi", "blaster", "ak47", "M4A1",
                           "shotgun with wooden stock", "shotgun", "tactical shotgun", "PKM", "launcher", "laser gun",
                           "railgun", "bazooka", "4x flare-gun", "minigun", "polise bat", "baseball-bat",
                           "butterfly knife", "crowbar", "niblick", "hunting knife", "fire axe", "fist"};
  const char* actions[] = {"jump", "sprint", "kick", "attack", "get in", "get out", "throttle", "brake",
                           "fly", "climb", "descend", "aircraft gun", "aircraft rocket"};
  const char* frames[] = {"panel", "panel frame", "button", "bar", "joystick ring", "joystick knob", "crosshair", "map marker"};
  const engine::SpriteAtlas& a = Atlas();
  EXPECT_EQ(a.name(), "Images/ui/uiAll");
  for (const char* n : weapons) EXPECT_NE(a.Find(n), nullptr) << n;
  for (const char* n : actions) EXPECT_NE(a.Find(n), nullptr) << n;
  for (const char* n : frames) EXPECT_NE(a.Find(n), nullptr) << n;
  EXPECT_EQ(a.sprites().front().name, "glock");
  // The lists above only prove that the names they hold are present; the equal counts also catch a
  // declared picture that never reached the page.
  EXPECT_EQ(content::UiAtlasPictureNames().size(), a.sprites().size()) << "no picture was left out";
  // Sliced frames carry their edges.
  EXPECT_EQ(a.Find("panel")->border, glm::vec4(20.0f));
}

// Each icon is a picture, not an empty box, and no two icons are the same picture.
TEST(UiAtlasContent, IconsAreDrawnAndDistinct) {
  const engine::SpriteAtlas& a = Atlas();
  std::vector<std::pair<std::string, std::vector<uint8_t>>> icons;
  for (const engine::Sprite& s : a.sprites()) {
    const std::vector<uint8_t> px = Pixels(s);
    if (s.name == "white") continue;
    const double share = OpaqueShare(px);
    EXPECT_GT(share, 0.03) << s.name << " is nearly empty";
    // Only the 128 by 128 pictures are held to the upper limit and compared. Their equal size also
    // lets one index address the same pixel in both copies below.
    if (s.size == glm::vec2(128, 128)) {
      EXPECT_LT(share, 0.9) << s.name << " fills its whole box: no silhouette";
      icons.emplace_back(s.name, px);
    }
  }
  for (size_t i = 0; i < icons.size(); ++i)
    for (size_t j = i + 1; j < icons.size(); ++j) {
      size_t differ = 0;
      // Only alpha is compared, so a recoloured copy of the same shape still counts as alike. More
      // than 400 of the 16384 pixels, about 2.4 %, must differ clearly.
      for (size_t k = 3; k < icons[i].second.size(); k += 4)
        differ += std::abs(int(icons[i].second[k]) - int(icons[j].second[k])) > 100;
      EXPECT_GT(differ, 400u) << icons[i].first << " and " << icons[j].first << " look alike";
    }
  // Ask with CITYBREAK_UI_PNG_DIR=<folder> for a PNG of the page to look at.
  if (const char* dir = std::getenv("CITYBREAK_UI_PNG_DIR")) {
    const engine::UiTexture& t = a.sprites().front().texture[0];
    const std::string path = (std::filesystem::path(dir) / "uiAll.png").string();
    EXPECT_NE(stbi_write_png(path.c_str(), t.width(), t.height(), 4, t.pixels().data(), t.width() * 4), 0);
    // And over a grey like a translucent button, to judge the outlines.
    std::vector<uint8_t> grey(t.pixels().size());
    for (size_t i = 0; i < grey.size(); i += 4) {
      const float al = t.pixels()[i + 3] / 255.0f;
      // Blends straight alpha over grey 96: a channel of 200 at alpha 51 gives 200 * 0.2 + 96 *
      // 0.8 = 116.8, stored as 116.
      for (int c = 0; c < 3; ++c) grey[i + c] = static_cast<uint8_t>(t.pixels()[i + c] * al + 96 * (1 - al));
      grey[i + 3] = 255;
    }
    const std::string greyPath = (std::filesystem::path(dir) / "uiAll-on-grey.png").string();
    EXPECT_NE(stbi_write_png(greyPath.c_str(), t.width(), t.height(), 4, grey.data(), t.width() * 4), 0);
  }
}

// The module draws the atlas the first time a widget asks for it.
TEST(UiAtlasContent, RegisteredAtlasIsDrawnOnFirstUse) {
  engine::Engine e(engine::EngineConfig{true, 1.0f / 30.0f, 1, ""});
  engine::UiModule* ui = e.AddModule<engine::UiModule>(e);
  content::RegisterUiAtlas(*ui);
  const engine::Sprite* fist = ui->atlases().GetSprite(content::kUiAtlasPath, "fist");
  ASSERT_NE(fist, nullptr);
  EXPECT_EQ(fist->size, glm::vec2(128, 128));
  // The second request must return the same pointer, which shows that the atlas was kept and not
  // built anew.
  EXPECT_EQ(ui->atlases().GetSprite(content::kUiAtlasPath, "fist"), fist);
}
