/*
 * Stores painted pictures in one binary file per key and gives them back only if the whole file
 * checks out. The file holds magic, format, key and count, then for each picture its name length,
 * name, width, height, border and pixels, and last a 64-bit checksum; Write and Read must walk
 * these fields in the same order and with the same types. Read tests the magic and checksum first,
 * then each field against the bytes left, and finally hashes the layout it has read. The key thus
 * appears three times: in the file name, in the header and recomputed from the contents.
 */
#include "content/ui_atlas/UiAtlasCache.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/ByteStream.h"

namespace content {

namespace {

constexpr char kMagic[8] = {'C', 'B', 'U', 'I', 'A', 'T', 'L', 'S'};
// Raise whenever the file layout changes.
constexpr std::uint32_t kFormat = 1;
// Far above any atlas the game paints; a count or size past these is damage, not a picture.
constexpr std::uint32_t kMaxPictures = 4096;
constexpr int kMaxSide = 4096;

}  // namespace

// Pixels stay out of the hash, so an unpainted layout and the pictures read back from disk give
// the same key.
std::uint64_t UiAtlasCache::Key(const std::vector<engine::SpriteAtlas::Picture>& layout) {
  engine::Hash64 h;
  h.Value(kFormat);
  h.Value(kPictureVersion);
  h.Value(static_cast<std::uint64_t>(layout.size()));
  for (const engine::SpriteAtlas::Picture& p : layout) {
    h.Bytes(p.name.data(), p.name.size());
    h.Value(p.width);
    h.Value(p.height);
    h.Value(p.border);
  }
  return h.Result();
}

std::filesystem::path UiAtlasCache::FilePath(const std::filesystem::path& folder, std::uint64_t key) {
  char name[40];
  // Zero padding gives each name the same length, 6 + 16 + 4 = 26 characters, which RemoveOthers
  // relies on; key 255 becomes uiAll-00000000000000ff.bin.
  std::snprintf(name, sizeof(name), "uiAll-%016llx.bin", static_cast<unsigned long long>(key));
  return folder / name;
}

void UiAtlasCache::RemoveOthers(const std::filesystem::path& folder, std::uint64_t key) {
  const std::string keep = FilePath(folder, key).filename().string();
  std::error_code ec;
  // Paths are collected first and removed after the walk, since it is unspecified whether a
  // directory iterator notices files removed under it.
  std::vector<std::filesystem::path> stale;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // "uiAll-" + 16 hex digits + ".bin", as FilePath names them.
    if (name.size() == keep.size() && name != keep && name.rfind("uiAll-", 0) == 0 &&
        name.compare(name.size() - 4, 4, ".bin") == 0)
      stale.push_back(it->path());
  }
  for (const std::filesystem::path& p : stale) std::filesystem::remove(p, ec);
}

UiAtlasCache::ReadResult UiAtlasCache::Read(const std::filesystem::path& file, std::uint64_t key,
                                            std::vector<engine::SpriteAtlas::Picture>& out, std::string& why) {
  out.clear();
  why.clear();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return ReadResult::Missing;
  // Clears out on each refusal, so a file that fails midway leaves no half-filled pictures behind.
  const auto rejected = [&](const char* reason) {
    why = reason;
    out.clear();
    return ReadResult::Rejected;
  };
  // Opened at the end, so that tellg gives the length.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return rejected("cannot be opened");
  const std::streamoff length = in.tellg();
  if (length < 0) return rejected("cannot be read");
  std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return rejected("cannot be read");

  // The size test must come first: with at least 8 + 8 bytes, the subtraction for bodyEnd cannot
  // wrap around.
  if (bytes.size() < sizeof(kMagic) + sizeof(std::uint64_t) || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0)
    return rejected("is not a UI atlas cache");
  // The checksum covers everything between the magic and itself.
  const std::size_t bodyEnd = bytes.size() - sizeof(std::uint64_t);
  std::uint64_t stored = 0;
  // Copied rather than cast, because names of varying length can leave the checksum unaligned.
  std::memcpy(&stored, bytes.data() + bodyEnd, sizeof(stored));
  if (engine::Checksum64(bytes.data() + sizeof(kMagic), bodyEnd - sizeof(kMagic)) != stored)
    return rejected("fails its checksum (cut short or altered)");

  engine::ByteReader r(bytes, sizeof(kMagic), bodyEnd);
  std::uint32_t format = 0, count = 0;
  std::uint64_t fileKey = 0;
  if (!r.Value(format) || format != kFormat) return rejected("has another format version");
  if (!r.Value(fileKey) || fileKey != key) return rejected("was painted by another version of the pictures");
  if (!r.Value(count) || count > kMaxPictures) return rejected("has an impossible picture count");
  out.resize(count);
  for (engine::SpriteAtlas::Picture& p : out) {
    std::uint32_t nameSize = 0;
    // Checked before the resize, so a damaged length cannot ask for gigabytes of memory.
    if (!r.Value(nameSize) || nameSize > r.Left()) return rejected("has a cut-short picture name");
    p.name.resize(nameSize);
    r.Raw(p.name.data(), nameSize);
    if (!r.Value(p.width) || !r.Value(p.height) || !r.Value(p.border)) return rejected("has a cut-short picture");
    if (p.width <= 0 || p.height <= 0 || p.width > kMaxSide || p.height > kMaxSide)
      return rejected("has a picture of impossible size");
    // With both sides at most 4096 this is at most 67,108,864 bytes, so the product cannot
    // overflow; a 128 by 128 icon takes 65,536.
    const std::size_t pixels = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4;
    if (pixels > r.Left()) return rejected("has cut-short pixels");
    p.rgba.resize(pixels);
    r.Raw(p.rgba.data(), pixels);
  }
  if (r.Left() != 0) return rejected("has trailing bytes");
  // The key names the layout; the file must hold exactly that layout.
  if (Key(out) != key) return rejected("holds other pictures than its key says");
  return ReadResult::Loaded;
}

bool UiAtlasCache::Write(const std::filesystem::path& file, std::uint64_t key,
                         const std::vector<engine::SpriteAtlas::Picture>& pictures, std::string& why) {
  why.clear();
  engine::ByteWriter w;
  w.Raw(kMagic, sizeof(kMagic));
  w.Value(kFormat);
  w.Value(key);
  w.Value(static_cast<std::uint32_t>(pictures.size()));
  for (const engine::SpriteAtlas::Picture& p : pictures) {
    w.Value(static_cast<std::uint32_t>(p.name.size()));
    w.Raw(p.name.data(), p.name.size());
    w.Value(p.width);
    w.Value(p.height);
    w.Value(p.border);
    // No pixel length is stored: Read derives it as width * height * 4, so rgba must hold exactly
    // that many bytes.
    w.Raw(p.rgba.data(), p.rgba.size());
  }
  // Covers the same range that Read verifies, and is computed before its own bytes are appended.
  w.Value(engine::Checksum64(w.bytes.data() + sizeof(kMagic), w.bytes.size() - sizeof(kMagic)));

  return engine::WriteFileReplacing(file, w.bytes, why);
}

}  // namespace content
