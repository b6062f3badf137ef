#pragma once
// Fonts for UI text: DejaVu Sans and DejaVu Sans Bold (from content/fonts,
// or the system's fonts-dejavu-core). Glyph metrics are read when text is
// laid out; the glyph images (signed distance fields, so one image serves
// every size, outline and shadow) are made only when text is drawn, into one
// atlas shared by both fonts.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/render/texture.h"

namespace bw {

namespace ttf {
struct FontFile;
}

BW_DECLARE_ENUM(FontStyle, (Normal, 0), (Bold, 1))

struct Glyph {
  int index = 0;          // in the font file
  float advance = 0;      // at the base size, pixels
  bool hasImage = false;  // false for spaces
  bool inAtlas = false;
  Vec4 uv{0.0f};          // atlas u0, v0, u1, v1
  Vec4 box{0.0f};         // image quad x0, y0, x1, y1 from the pen, y up, base pixels
};

class Font {
 public:
  static constexpr float kBaseSize = 48.0f;  // pixels per em of the atlas images

  // The shared font of a style; null (with an error line, once) when missing.
  // A damaged font file is refused with one error line, and the next copy
  // (the system's) is used instead.
  static Font* Get(FontStyle style);
  // The first of `files` that is a usable font; one error line when one of
  // them is refused, null when none can be used.
  static std::unique_ptr<Font> LoadFirstUsable(const std::vector<std::string>& files);
  // The atlas all glyph images live in (one channel).
  static const TextureRef& Atlas();

  ~Font();
  const std::string& path() const { return path_; }
  float ascent() const { return ascent_; }  // base pixels
  float descent() const { return descent_; }
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }
  Glyph& glyph(uint32_t codepoint);
  float Kerning(const Glyph& a, const Glyph& b) const;
  // Puts the glyph's image in the atlas; false when the atlas is full or the
  // image would be too large (then the glyph is left out, with one line per font).
  bool EnsureImage(Glyph& g);
  // The atlas grew taller by `factor`: the images stay at their pixels, so
  // their v coordinates shrink by it.
  void AtlasGrewTaller(float factor);

 private:
  Font() = default;
  static std::unique_ptr<Font> Load(const std::string& file, std::string& problem);
  bool ImageSizeAllowed(const Glyph& g);
  static bool GrowAtlas();
  ttf::FontFile* file_ = nullptr;
  std::string path_;
  bool oversizeReported_ = false;
  float scale_ = 1.0f;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::unordered_map<uint32_t, Glyph> glyphs_;
};

// Decodes one UTF-8 code point at `i`, advancing it; bad bytes give U+FFFD.
uint32_t NextCodepoint(const std::string& s, size_t& i);

}  // namespace bw
