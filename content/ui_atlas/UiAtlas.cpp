/*
 * Turns the icon tables into one packed sprite atlas and hands it to the UI module through a
 * provider. LoadUiAtlas is the central path: it hashes the unpainted layout into a key, tries the
 * cache file of that key, paints when nothing usable came back, and packs either result the same
 * way. The engine-level registration runs that path on a worker once the warm-up step starts it,
 * and the provider collects the result through a shared future. Provider and dump section share
 * one UiAtlasLoad record, so the dump shows its defaults until the provider has run.
 */
#include "content/ui_atlas/UiAtlas.h"

#include <chrono>
#include <future>
#include <utility>

#include "content/ui_atlas/IconPainter.h"
#include "content/ui_atlas/UiAtlasCache.h"
#include "content/ui_atlas/UiIcons.h"
#include "engine/core/Engine.h"
#include "engine/core/WarmUp.h"
#include "engine/core/Log.h"
#include "engine/ui/UiModule.h"

namespace content {

namespace {

std::vector<IconDef> AllIcons() {
  std::vector<IconDef> all = WeaponIcons();
  // The order here is the atlas order: weapons, actions, frames. Painting, layout and name list
  // all go through this function, so their indices agree.
  for (auto& list : {ActionIcons(), FrameIcons()}) all.insert(all.end(), list.begin(), list.end());
  return all;
}

// Leaves rgba empty: the layout needs no pixels, and PaintUiPictures adds them afterwards.
engine::SpriteAtlas::Picture Blank(const IconDef& d) {
  engine::SpriteAtlas::Picture pic;
  pic.name = d.name;
  pic.width = d.width;
  pic.height = d.height;
  pic.border = d.border;
  return pic;
}

}  // namespace

std::vector<engine::SpriteAtlas::Picture> PaintUiPictures() {
  std::vector<engine::SpriteAtlas::Picture> pics;
  for (const IconDef& d : AllIcons()) {
    IconPainter painter(d.width, d.height);
    d.draw(painter);
    pics.push_back(Blank(d));
    pics.back().rgba = painter.Rgba();
  }
  return pics;
}

std::vector<engine::SpriteAtlas::Picture> UiPictureLayout() {
  std::vector<engine::SpriteAtlas::Picture> pics;
  for (const IconDef& d : AllIcons()) pics.push_back(Blank(d));
  return pics;
}

std::unique_ptr<engine::SpriteAtlas> BuildUiAtlas() { return engine::SpriteAtlas::Pack(kUiAtlasPath, PaintUiPictures()); }

std::vector<std::string> UiAtlasPictureNames() {
  std::vector<std::string> names;
  for (const IconDef& d : AllIcons()) names.emplace_back(d.name);
  return names;
}

std::unique_ptr<engine::SpriteAtlas> LoadUiAtlas(const std::filesystem::path& cacheFolder, UiAtlasLoad& info) {
  const auto t0 = std::chrono::steady_clock::now();
  info = UiAtlasLoad{};
  info.made = true;
  std::vector<engine::SpriteAtlas::Picture> pictures;
  std::uint64_t key = 0;
  // With an empty folder the key stays 0 and is never used, as the read and the write are both
  // skipped.
  if (!cacheFolder.empty()) {
    key = UiAtlasCache::Key(UiPictureLayout());
    info.cacheFile = UiAtlasCache::FilePath(cacheFolder, key);
    std::string why;
    const UiAtlasCache::ReadResult read = UiAtlasCache::Read(info.cacheFile, key, pictures, why);
    // Missing takes neither branch, so a first start paints without a warning.
    if (read == UiAtlasCache::ReadResult::Loaded) {
      info.fromCache = true;
    } else if (read == UiAtlasCache::ReadResult::Rejected) {
      info.cacheRejected = true;
      engine::Log::Warning("UI atlas cache " + info.cacheFile.string() + " " + why + "; painting it again");
    }
  }
  if (!info.fromCache) {
    pictures = PaintUiPictures();
    std::string why;
    if (!cacheFolder.empty()) {
      // Files of other keys go only after the new one is written. A failed write costs no more
      // than a repaint next time, because the pictures in memory are packed regardless.
      if (UiAtlasCache::Write(info.cacheFile, key, pictures, why))
        UiAtlasCache::RemoveOthers(cacheFolder, key);
      else
        engine::Log::Warning("UI atlas cache not saved: " + why);
    }
  }
  info.pictures = static_cast<int>(pictures.size());
  std::unique_ptr<engine::SpriteAtlas> atlas = engine::SpriteAtlas::Pack(kUiAtlasPath, pictures);
  info.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return atlas;
}

std::filesystem::path UiAtlasCacheFolder(const std::string& dataDir) {
  if (dataDir.empty()) return {};
  return std::filesystem::path(dataDir) / "cache" / "ui";
}

void RegisterUiAtlas(engine::UiModule& ui, const std::filesystem::path& cacheFolder, std::shared_ptr<UiAtlasLoad> info) {
  // The provider dereferences info whenever it runs, so it needs a record even if the caller
  // passed none.
  if (!info) info = std::make_shared<UiAtlasLoad>();
  ui.atlases().AddProvider(kUiAtlasPath, [cacheFolder, info] { return LoadUiAtlas(cacheFolder, *info); });
}

void RegisterUiAtlas(engine::Engine& e) {
  auto* ui = e.GetModule<engine::UiModule>();
  if (!ui) return;
  auto info = std::make_shared<UiAtlasLoad>();
  const std::filesystem::path folder = UiAtlasCacheFolder(e.config().dataDir);
  if (folder.empty()) {
    RegisterUiAtlas(*ui, folder, info);
  } else {
    // The first scene's controls ask for the atlas as it is built: read (or paint) it meanwhile on
    // a worker (from the warm-up on) that touches nothing but its own result. The provider takes it over on the main
    // thread, waiting if it must, so every run gets the same atlas at the same moment. Without a
    // data folder the work would be thrown away by runs that never show the UI, so it waits for
    // the first use there.
    using Made = std::pair<std::unique_ptr<engine::SpriteAtlas>, UiAtlasLoad>;
    // A future cannot be copied, yet both lambdas need the same one: the warm-up step fills it and
    // the provider empties it.
    auto pending = std::make_shared<std::future<Made>>();
    engine::WarmUp::Add(e, [pending, folder] {
      *pending = std::async(std::launch::async, [folder] {
        Made made;
        // The worker fills its own record, because the dump section reads the shared one.
        made.first = LoadUiAtlas(folder, made.second);
        return made;
      });
    });
    ui->atlases().AddProvider(kUiAtlasPath, [pending, folder, info]() -> std::unique_ptr<engine::SpriteAtlas> {
      // The future is invalid before the warm-up step has run and again once get() has taken the
      // result, so an early or a repeated request loads right here.
      if (!pending->valid()) return LoadUiAtlas(folder, *info);
      Made made = pending->get();
      *info = made.second;
      return std::move(made.first);
    });
  }
  e.RegisterDumpSection("uiAtlas", [info]() -> nlohmann::json {
    return {{"made", info->made},
            {"fromCache", info->fromCache},
            {"cacheRejected", info->cacheRejected},
            {"pictures", info->pictures}};
  });
}

}  // namespace content
