#include "content/ui_atlas/UiAtlas.h"

#include "content/ui_atlas/IconPainter.h"
#include "content/ui_atlas/UiIcons.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiModule.h"

namespace content {

namespace {

std::vector<IconDef> AllIcons() {
  std::vector<IconDef> all = WeaponIcons();
  for (auto& list : {ActionIcons(), FrameIcons()}) all.insert(all.end(), list.begin(), list.end());
  return all;
}

}  // namespace

std::unique_ptr<engine::SpriteAtlas> BuildUiAtlas() {
  std::vector<engine::SpriteAtlas::Picture> pics;
  for (const IconDef& d : AllIcons()) {
    IconPainter painter(d.width, d.height);
    d.draw(painter);
    engine::SpriteAtlas::Picture pic;
    pic.name = d.name;
    pic.width = d.width;
    pic.height = d.height;
    pic.rgba = painter.Rgba();
    pic.border = d.border;
    pics.push_back(std::move(pic));
  }
  return engine::SpriteAtlas::Pack(kUiAtlasPath, pics);
}

std::vector<std::string> UiAtlasPictureNames() {
  std::vector<std::string> names;
  for (const IconDef& d : AllIcons()) names.emplace_back(d.name);
  return names;
}

void RegisterUiAtlas(engine::UiModule& ui) { ui.atlases().AddProvider(kUiAtlasPath, [] { return BuildUiAtlas(); }); }

}  // namespace content
