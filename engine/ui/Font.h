#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/GlyphAtlas.h"

namespace engine {

// A UI font: FreeType faces found through fontconfig, "Noto Sans CJK SC" first, with more faces
// looked up for characters the first one lacks. Measuring needs no GL: advances and metrics come
// from the font's own units, so a text measures the same at every screen size. Glyphs are drawn
// on demand at the pixel size they are shown at, so they stay sharp on a scaled canvas.
class Font {
 public:
  struct FaceData;

  // The UI's default font, found through fontconfig; null with a message when there is none.
  static std::unique_ptr<Font> LoadDefault(std::string& error);
  // A font file (an index picks a face of a collection); null with a message when it cannot load.
  static std::unique_ptr<Font> LoadFile(const std::string& path, int faceIndex, std::string& error);
  // One default font shared by every UI module of the process (loading fontconfig takes a while).
  // Null when LoadDefault failed; the message is logged once.
  static std::shared_ptr<Font> Shared();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& familyName() const { return family_; }
  const std::string& path() const { return path_; }

  // Metrics per unit of font size (a size-32 text has a line of 32 * lineHeight()).
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // positive, below the baseline
  float lineHeight() const { return lineHeight_; }
  // Advance of a character per unit of font size; a tab is four spaces.
  float Advance(char32_t cp);
  // True when some face has a drawing for the character.
  bool HasGlyph(char32_t cp);

  // The character drawn at a pixel size (clamped to 1..256), cached on the glyph pages.
  const GlyphBitmap* Glyph(char32_t cp, int pixelSize);
  const GlyphAtlas& atlas() const { return atlas_; }
  size_t faceCount() const { return faces_.size(); }

 private:
  Font();
  struct CharInfo {
    uint32_t face = 0;
    uint32_t glyph = 0;
    float advance = 0.0f;
  };
  const CharInfo& Lookup(char32_t cp);
  // A further face that has the character, found through fontconfig; -1 when none has it.
  int FallbackFace(char32_t cp);
  bool AddFace(const std::string& file, int index, std::string& error);

  std::vector<std::unique_ptr<FaceData>> faces_;
  std::vector<std::string> faceFiles_;
  std::unordered_map<char32_t, CharInfo> chars_;
  GlyphAtlas atlas_;
  std::string family_, path_;
  float ascent_ = 0.8f, descent_ = 0.2f, lineHeight_ = 1.2f;
  void* library_ = nullptr;    // FT_Library
  void* fcConfig_ = nullptr;   // FcConfig
  int fallbackLookups_ = 0;
};

}  // namespace engine
