#include "platform/ui/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "platform/core/app.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/outside_file.h"
#include "platform/ui/ttf.h"
#include "platform/ui/ui_state.h"

namespace bw {
namespace {

// Distance field encoding, matched by the UI shader: the glyph edge is 160,
// and each pixel of distance changes the value by 16.
constexpr int kPadding = 8;
constexpr unsigned char kOnEdge = 160;
constexpr float kDistanceScale = 16.0f;
constexpr int kAtlasWidth = kGlyphAtlasWidth, kAtlasHeight = kGlyphAtlasHeight;
// A glyph image larger than this is a damaged font, not text: it is left out
// rather than spending seconds on its distance field and half the atlas.
constexpr int kMaxGlyphPixels = 512;

// Through the one reader of outside files: a device or a huge file in a
// font's place is refused, not read for ever.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& problem) {
  std::string bytes;
  if (!ReadOutsideFile(path, FileKind::font, bytes, problem)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

// The font files there are, in the order they are preferred: the game's
// content, then the system's fonts-dejavu-core as the fallback.
std::vector<std::string> FontFiles(const std::string& name) {
  std::vector<std::string> places;
  if (Engine::Current()) places.push_back(App::ContentPath("fonts/" + name + ".ttf"));
  places.push_back(std::string(BW_DEFAULT_CONTENT_DIR) + "/fonts/" + name + ".ttf");
  places.push_back("/usr/share/fonts/truetype/dejavu/" + name + ".ttf");
  std::vector<std::string> found;
  std::error_code ec;
  for (const std::string& p : places)
    if (std::filesystem::exists(p, ec) && std::find(found.begin(), found.end(), p) == found.end()) found.push_back(p);
  return found;
}

}  // namespace

const TextureRef& Font::Atlas() {
  TextureRef& atlas = TheUiState().glyphAtlas;
  if (!atlas) {
    atlas = std::make_shared<Texture>("glyph atlas");
    atlas->mutableImage() = Bitmap(kAtlasWidth, kAtlasHeight, 1);
    atlas->mipmaps = false;
    atlas->repeat = false;
  }
  return atlas;
}

std::unique_ptr<Font> Font::Load(const std::string& file, std::string& problem) {
  std::vector<uint8_t> data;
  if (!ReadFile(file, data, problem)) return nullptr;
  ttf::FontFile* f = ttf::Open(std::move(data), problem);
  if (!f) return nullptr;
  std::unique_ptr<Font> font(new Font());
  font->file_ = f;
  font->path_ = file;
  font->scale_ = ttf::ScaleForEm(f, kBaseSize);
  int a = 0, d = 0, g = 0;
  ttf::VerticalMetrics(f, &a, &d, &g);
  font->ascent_ = static_cast<float>(a) * font->scale_;
  font->descent_ = static_cast<float>(d) * font->scale_;
  font->lineGap_ = static_cast<float>(g) * font->scale_;
  for (uint32_t c = 32; c < 127; ++c) font->glyph(c);
  return font;
}

Font::~Font() { ttf::Close(file_); }

Font* Font::Get(FontStyle style) {
  UiState& state = TheUiState();
  std::unique_ptr<Font>* fonts = state.fonts;
  bool* tried = state.fontsLookedFor;
  const int i = style == FontStyle::Bold ? 1 : 0;
  if (!tried[i]) {
    tried[i] = true;
    const std::string name = i ? "DejaVuSans-Bold" : "DejaVuSans";
    const std::vector<std::string> files = FontFiles(name);
    if (files.empty())
      Log::Error("font " + name + ".ttf not found in content/fonts or the system fonts (fonts-dejavu-core)");
    else
      fonts[i] = LoadFirstUsable(files);
  }
  return fonts[i].get();
}

std::unique_ptr<Font> Font::LoadFirstUsable(const std::vector<std::string>& files) {
  std::string refused;  // the first file that cannot be used, and why
  for (const std::string& file : files) {
    std::string problem;
    std::unique_ptr<Font> font = Load(file, problem);
    if (font) {
      if (!refused.empty()) Log::Error(refused + "; using " + file + " instead");
      return font;
    }
    if (refused.empty()) refused = "font " + file + " cannot be used: " + problem;
  }
  Log::Error(refused + (files.size() > 1 ? "; nor can the other copies, so" : ";") + " text is not drawn");
  return nullptr;
}

Glyph& Font::glyph(uint32_t codepoint) {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  g.index = ttf::GlyphIndex(file_, static_cast<int>(codepoint));
  // A missing character shares the U+FFFD entry and so its atlas image. Excluding 0xFFFD itself
  // ends the recursion when the font lacks that too.
  if (g.index == 0 && codepoint != 0xFFFD && codepoint > 32) return glyph(0xFFFD);
  int advance = 0, lsb = 0;
  ttf::HorizontalMetrics(file_, g.index, &advance, &lsb);
  g.advance = static_cast<float>(advance) * scale_;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  g.hasImage = ttf::GlyphBox(file_, g.index, &x0, &y0, &x1, &y1) && x1 > x0 && y1 > y0;
  // References into an unordered_map survive later insertions, so callers may hold one glyph while
  // asking for another.
  return glyphs_.emplace(codepoint, g).first->second;
}

float Font::Kerning(const Glyph& a, const Glyph& b) const {
  return static_cast<float>(ttf::Kerning(file_, a.index, b.index)) * scale_;
}

bool Font::ImageSizeAllowed(const Glyph& g) {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ttf::GlyphBox(file_, g.index, &x0, &y0, &x1, &y1);
  const int w = static_cast<int>(std::ceil(static_cast<float>(x1) * scale_) - std::floor(static_cast<float>(x0) * scale_));
  const int h = static_cast<int>(std::ceil(static_cast<float>(y1) * scale_) - std::floor(static_cast<float>(y0) * scale_));
  if (w + 2 * kPadding <= kMaxGlyphPixels && h + 2 * kPadding <= kMaxGlyphPixels) return true;
  if (!oversizeReported_)
    Log::Error("font " + path_ + ": glyph " + std::to_string(g.index) + " is " + std::to_string(w) + "x" +
               std::to_string(h) + " pixels, too large to draw; it is left out");
  oversizeReported_ = true;
  return false;
}

bool Font::EnsureImage(Glyph& g) {
  if (g.inAtlas || !g.hasImage) return g.inAtlas;
  if (!ImageSizeAllowed(g)) {
    g.hasImage = false;
    return false;
  }
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf = ttf::GlyphSdf(file_, scale_, g.index, kPadding, kOnEdge, kDistanceScale, &w, &h, &xoff, &yoff);
  if (!sdf) {
    g.hasImage = false;
    return false;
  }
  int ax = 0, ay = 0;
  UiState& state = TheUiState();
  bool placed = state.atlasPacker.Place(w, h, ax, ay);
  while (!placed && GrowAtlas()) placed = state.atlasPacker.Place(w, h, ax, ay);
  if (!placed) {
    ttf::FreeSdf(sdf);
    if (!state.atlasFullReported) Log::Error("the glyph atlas is full; some characters are not drawn");
    state.atlasFullReported = true;
    g.hasImage = false;
    return false;
  }
  Bitmap& atlas = Atlas()->mutableImage();
  for (int row = 0; row < h; ++row)
    std::memcpy(atlas.at(ax, ay + row), sdf + static_cast<size_t>(row) * w, static_cast<size_t>(w));
  ttf::FreeSdf(sdf);
  Atlas()->MarkChanged();
  // Atlas rows run top to bottom like the bitmap; the image's top is at -yoff above the pen.
  const float atlasHeight = static_cast<float>(atlas.height);
  g.uv = {static_cast<float>(ax) / kAtlasWidth, static_cast<float>(ay) / atlasHeight,
          static_cast<float>(ax + w) / kAtlasWidth, static_cast<float>(ay + h) / atlasHeight};
  g.box = {static_cast<float>(xoff), static_cast<float>(-(yoff + h)), static_cast<float>(xoff + w), static_cast<float>(-yoff)};
  g.inAtlas = true;
  return true;
}

void Font::AtlasGrewTaller(float factor) {
  for (auto& [codepoint, g] : glyphs_) {
    if (!g.inAtlas) continue;
    g.uv.y /= factor;
    g.uv.w /= factor;
  }
}

// The atlas is full: it doubles its height, up to kGlyphAtlasMaxHeight. The
// rows placed so far keep their pixels, so only the glyphs' v coordinates
// change; false when it may grow no more.
bool Font::GrowAtlas() {
  UiState& state = TheUiState();
  Bitmap& atlas = Atlas()->mutableImage();
  const int taller = atlas.height * 2;
  if (taller > kGlyphAtlasMaxHeight) return false;
  Bitmap grown(atlas.width, taller, atlas.channels);
  std::copy(atlas.pixels.begin(), atlas.pixels.end(), grown.pixels.begin());
  atlas = std::move(grown);
  state.atlasPacker.Grow(taller);
  for (const std::unique_ptr<Font>& font : state.fonts)
    if (font) font->AtlasGrewTaller(2.0f);
  Atlas()->MarkChanged();
  return true;
}

// The caller must keep i below s.size(). Each call consumes at least one byte, so a loop over bad
// text still ends.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // Keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F, leaving 2; the
  // next bytes make it 0x82, then 0x20AC.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so E2 41 gives U+FFFD and then "A".
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace bw
