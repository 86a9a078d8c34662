/*
 * Turns characters into widths and coverage bitmaps using FreeType faces. LoadDefault ranks
 * candidates through fontconfig and hands each to LoadFile until one opens. Advance, HasGlyph and
 * Glyph all go through Lookup, which caches one record per character and may append a fallback
 * face on a miss; Glyph then renders at the wanted size into the atlas. Cached records and atlas
 * keys hold positions in faces_, so faces may be appended but not removed or reordered while the
 * font lives.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "engine/core/Log.h"

namespace engine {

// Owns one FreeType face and remembers the size last set on it, so Glyph can skip setting it
// again. Zero means no size yet, which cannot match a request because Glyph clamps to at least 1.
struct Font::FaceData {
  FT_Face face = nullptr;
  int pixelSize = 0;
  ~FaceData() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

FT_Library Lib(void* p) { return static_cast<FT_Library>(p); }
FcConfig* Config(void* p) { return static_cast<FcConfig*>(p); }

std::string Lower(std::string s) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // the bytes of a non-ASCII name give where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

struct FcChoice {
  std::string file, family;
  int index = 0;
};

// The font fontconfig picks for a pattern such as "Noto Sans CJK SC" or ":lang=zh-cn".
bool Match(FcConfig* cfg, const char* pattern, FcChoice& out) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return false;
  // Both substitutions have to run before the match: the first applies the configuration's rules
  // and aliases, the second fills in what the pattern leaves open.
  FcConfigSubstitute(cfg, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* m = FcFontMatch(cfg, pat, &result);
  FcPatternDestroy(pat);
  if (!m) return false;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int index = 0;
  bool ok = FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    // The strings belong to the matched pattern, so they are copied out before it is destroyed.
    out.file = reinterpret_cast<const char*>(file);
    if (FcPatternGetString(m, FC_FAMILY, 0, &family) == FcResultMatch) out.family = reinterpret_cast<const char*>(family);
    if (FcPatternGetInteger(m, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
  }
  FcPatternDestroy(m);
  return ok;
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

}  // namespace

Font::Font() = default;

Font::~Font() {
  // Faces go before the library: FT_Done_FreeType frees the faces still open, and the FaceData
  // destructors would then release them a second time.
  faces_.clear();
  if (library_) FT_Done_FreeType(Lib(library_));
  if (fcConfig_) FcConfigDestroy(Config(fcConfig_));
}

bool Font::AddFace(const std::string& file, int index, std::string& error) {
  FT_Face face = nullptr;
  FT_Error err = FT_New_Face(Lib(library_), file.c_str(), index, &face);
  if (err || !face) {
    error = "cannot open the font " + file + " (face " + std::to_string(index) + "), FreeType error " + std::to_string(err);
    return false;
  }
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    error = "the font " + file + " has no outlines";
    return false;
  }
  // Makes FT_Get_Char_Index take Unicode code points, which is what Lookup passes.
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  auto fd = std::make_unique<FaceData>();
  fd->face = face;
  faces_.push_back(std::move(fd));
  // Grows in step with faces_, so a position found here is also the face's index. FallbackFace
  // builds the same "file#index" key.
  faceFiles_.push_back(file + "#" + std::to_string(index));
  // The first face alone sets the metrics, so a fallback face added later does not shift lines
  // already measured. FreeType's descender is negative below the baseline, hence the sign. With
  // 1000 units per em, ascender 880, descender -120 and height 900, the line height is max(0.9,
  // 0.88 + 0.12) = 1.0.
  if (faces_.size() == 1) {
    const float em = static_cast<float>(face->units_per_EM);
    ascent_ = face->ascender / em;
    descent_ = -face->descender / em;
    lineHeight_ = std::max(face->height / em, ascent_ + descent_);
    family_ = face->family_name ? face->family_name : "";
    path_ = file;
  }
  return true;
}

std::unique_ptr<Font> Font::LoadFile(const std::string& path, int faceIndex, std::string& error) {
  std::unique_ptr<Font> f(new Font());
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) {
    error = "FreeType did not start";
    return nullptr;
  }
  // Stored before AddFace, which needs it; if that fails, the destructor of f closes the library.
  // fcConfig_ stays null here, so a font loaded by path alone gets no fallback faces.
  f->library_ = lib;
  if (!f->AddFace(path, faceIndex, error)) return nullptr;
  return f;
}

std::unique_ptr<Font> Font::LoadDefault(std::string& error) {
#ifdef __ANDROID__
  // A phone has no fontconfig set-up, but every one since Android 7 ships Noto Sans CJK (its
  // Simplified Chinese face is the third of the collection), older ones Droid Sans Fallback.
  const std::pair<const char*, int> phoneFaces[] = {{"/system/fonts/NotoSansCJK-Regular.ttc", 2},
                                                    {"/system/fonts/DroidSansFallbackFull.ttf", 0},
                                                    {"/system/fonts/DroidSansFallback.ttf", 0}};
  for (const auto& [file, index] : phoneFaces) {
    std::string err;
    if (std::unique_ptr<Font> f = LoadFile(file, index, err)) return f;
  }
#endif
  FcConfig* cfg = FcInitLoadConfigAndFonts();
  if (!cfg) {
    error = "fontconfig found no configuration";
    return nullptr;
  }
  // The game's texts are Simplified Chinese: its own Noto face first, then whatever the system
  // offers for Chinese, then any sans font (Latin only, but the HUD numbers still show).
  std::vector<FcChoice> choices;
  FcChoice c;
  // Fontconfig answers with the nearest font even when the named one is not installed, so the
  // family is compared before this choice counts.
  if (Match(cfg, "Noto Sans CJK SC", c) && Lower(c.family) == "noto sans cjk sc") choices.push_back(c);
  if (Match(cfg, "sans-serif:lang=zh-cn", c)) choices.push_back(c);
  if (Match(cfg, "sans-serif", c)) choices.push_back(c);
  std::string problems;
  for (const FcChoice& ch : choices) {
    std::string err;
    std::unique_ptr<Font> f = LoadFile(ch.file, ch.index, err);
    if (f) {
      // The font takes over the configuration, which FallbackFace goes on using, and destroys it
      // in its destructor. When no choice loads, it is destroyed below instead.
      f->fcConfig_ = cfg;
      return f;
    }
    problems += (problems.empty() ? "" : "; ") + err;
  }
  FcConfigDestroy(cfg);
  error = choices.empty() ? "fontconfig offers no font at all (install fonts-noto-cjk)" : problems;
  return nullptr;
}

std::shared_ptr<Font> Font::Shared() {
  static std::once_flag once;
  static std::shared_ptr<Font> shared;
  // A failure is final too: shared stays null and later calls do not try again.
  std::call_once(once, [] {
    std::string err;
    shared = LoadDefault(err);
    if (!shared) Log::Error("UI font: " + err + "; texts will not show");
  });
  return shared;
}

int Font::FallbackFace(char32_t cp) {
  // Each miss asks fontconfig once per character; a handful of faces is plenty for the game.
  if (!fcConfig_ || faces_.size() >= 8 || fallbackLookups_ > 256) return -1;
  ++fallbackLookups_;
  FcPattern* pat = FcPatternCreate();
  FcCharSet* cs = FcCharSetCreate();
  FcCharSetAddChar(cs, static_cast<FcChar32>(cp));
  FcPatternAddCharSet(pat, FC_CHARSET, cs);
  // AddFace refuses faces without outlines, so only scalable ones are asked for.
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(Config(fcConfig_), pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* m = FcFontMatch(Config(fcConfig_), pat, &result);
  FcPatternDestroy(pat);
  // The pattern held its own reference to the set, so this one must be released as well.
  FcCharSetDestroy(cs);
  if (!m) return -1;
  int found = -1;
  FcCharSet* has = nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  // The best match may still lack the character, so its character set is checked before the file
  // is opened.
  if (FcPatternGetCharSet(m, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, static_cast<FcChar32>(cp)) &&
      FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
    std::string key = std::string(reinterpret_cast<const char*>(file)) + "#" + std::to_string(index);
    auto it = std::find(faceFiles_.begin(), faceFiles_.end(), key);
    // A file that is already open is reused under its old index instead of being loaded twice.
    if (it != faceFiles_.end()) {
      found = static_cast<int>(it - faceFiles_.begin());
    } else {
      std::string err;
      if (AddFace(reinterpret_cast<const char*>(file), index, err)) found = static_cast<int>(faces_.size() - 1);
      else Log::Warning("UI font: " + err);
    }
  }
  FcPatternDestroy(m);
  return found;
}

// Misses are cached like hits, so a character no face has costs one search. The returned reference
// survives later insertions, since an unordered_map does not move its elements.
const Font::CharInfo& Font::Lookup(char32_t cp) {
  auto it = chars_.find(cp);
  if (it != chars_.end()) return it->second;
  CharInfo info;
  if (cp == U'\t') {
    info = Lookup(U' ');
    // Works on a copy, so the space keeps its own width: a space of 0.25 makes a tab of 1.0.
    info.advance *= 4.0f;
    return chars_[cp] = info;
  }
  if (!IsControl(cp)) {
    int face = -1;
    FT_UInt gi = 0;
    // Faces are tried in the order they were opened, so the first one wins wherever it has the
    // character. Index 0 is FreeType's missing glyph.
    for (size_t f = 0; f < faces_.size() && face < 0; ++f)
      if ((gi = FT_Get_Char_Index(faces_[f]->face, cp)) != 0) face = static_cast<int>(f);
    if (face < 0) {
      face = FallbackFace(cp);
      if (face >= 0) gi = FT_Get_Char_Index(faces_[static_cast<size_t>(face)]->face, cp);
    }
    if (face < 0) face = 0, gi = 0;  // the font's own "missing" box
    info.face = static_cast<uint32_t>(face);
    info.glyph = gi;
    FT_Face ff = faces_[static_cast<size_t>(face)]->face;
    // Unscaled advances are in font units: 500 of 1000 units per em gives 0.5, or 16 pixels at
    // size 32.
    FT_Fixed adv = 0;
    if (FT_Get_Advance(ff, gi, FT_LOAD_NO_SCALE, &adv) == 0)
      info.advance = static_cast<float>(adv) / static_cast<float>(ff->units_per_EM);
  }
  return chars_[cp] = info;
}

float Font::Advance(char32_t cp) { return Lookup(cp).advance; }

bool Font::HasGlyph(char32_t cp) {
  const CharInfo& i = Lookup(cp);
  // Control characters other than the tab keep glyph 0 from Lookup and so count as missing; a tab
  // answers as the space does.
  return i.glyph != 0;
}

const GlyphBitmap* Font::Glyph(char32_t cp, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 256);
  const CharInfo info = Lookup(cp);
  // The key holds the glyph, not the character, so characters that share a glyph share its bitmap.
  const uint64_t key = GlyphAtlas::Key(info.face, info.glyph, static_cast<uint32_t>(pixelSize));
  if (const GlyphBitmap* g = atlas_.Find(key)) return g;
  FaceData& fd = *faces_[info.face];
  // The size is state of the face, shared by all its glyphs, so it must be right before
  // FT_Load_Glyph renders.
  if (fd.pixelSize != pixelSize) {
    FT_Set_Pixel_Sizes(fd.face, 0, static_cast<FT_UInt>(pixelSize));
    fd.pixelSize = pixelSize;
  }
  if (IsControl(cp) || FT_Load_Glyph(fd.face, info.glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
    return atlas_.Add(key, 0, 0, nullptr, 0, {0, 0});
  FT_GlyphSlot slot = fd.face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || w == 0 || h == 0)
    return atlas_.Add(key, 0, 0, nullptr, 0, {slot->bitmap_left, slot->bitmap_top});
  std::vector<uint8_t> rows(static_cast<size_t>(w) * h);
  for (int r = 0; r < h; ++r) {
    // The atlas wants the top row first. A negative pitch means the bottom row comes first in
    // memory: with 10 rows and pitch -16, row 0 is read at offset 144 and row 9 at offset 0.
    // Copying w bytes drops the row padding, so the stride passed on is w.
    const unsigned char* src = bm.pitch > 0 ? bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch
                                            : bm.buffer + static_cast<ptrdiff_t>(h - 1 - r) * -bm.pitch;
    std::copy(src, src + w, rows.begin() + static_cast<ptrdiff_t>(r) * w);
  }
  return atlas_.Add(key, w, h, rows.data(), w, {slot->bitmap_left, slot->bitmap_top});
}

}  // namespace engine
