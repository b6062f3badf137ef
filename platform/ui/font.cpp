#include "platform/ui/font.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/app.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/ttf.h"
#include "platform/ui/ui_state.h"

namespace bw {
namespace {

// Distance field encoding, matched by the UI shader: the glyph edge is 160,
// and each pixel of distance changes the value by 16.
constexpr int kPadding = 8;
constexpr unsigned char kOnEdge = 160;
constexpr float kDistanceScale = 16.0f;
constexpr int kAtlasWidth = 2048, kAtlasHeight = 1024;

bool PlaceInAtlas(GlyphAtlasCursor& c, int w, int h, int& outX, int& outY) {
  if (c.x + w + 1 > kAtlasWidth) {
    c.x = 1;
    c.y += c.rowHeight + 1;
    c.rowHeight = 0;
  }
  if (c.y + h + 1 > kAtlasHeight) return false;
  outX = c.x;
  outY = c.y;
  c.x += w + 1;
  c.rowHeight = std::max(c.rowHeight, h);
  return true;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

std::string FindFontFile(const std::string& name) {
  std::vector<std::string> places;
  if (Engine::Current()) places.push_back(App::ContentPath("fonts/" + name + ".ttf"));
  places.push_back(std::string(BW_DEFAULT_CONTENT_DIR) + "/fonts/" + name + ".ttf");
  places.push_back("/usr/share/fonts/truetype/dejavu/" + name + ".ttf");
  for (const std::string& p : places) {
    std::ifstream in(p);
    if (in) return p;
  }
  return {};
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

std::unique_ptr<Font> Font::Load(const std::string& file) {
  std::vector<uint8_t> data;
  if (!ReadFile(file, data)) return nullptr;
  ttf::FontFile* f = ttf::Open(std::move(data));
  if (!f) return nullptr;
  std::unique_ptr<Font> font(new Font());
  font->file_ = f;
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
    const std::string file = FindFontFile(name);
    if (!file.empty()) fonts[i] = Load(file);
    if (!fonts[i]) Log::Error("font " + name + ".ttf not found in content/fonts or the system fonts (fonts-dejavu-core)");
  }
  return fonts[i].get();
}

Glyph& Font::glyph(uint32_t codepoint) {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  g.index = ttf::GlyphIndex(file_, static_cast<int>(codepoint));
  if (g.index == 0 && codepoint != 0xFFFD && codepoint > 32) return glyph(0xFFFD);
  int advance = 0, lsb = 0;
  ttf::HorizontalMetrics(file_, g.index, &advance, &lsb);
  g.advance = static_cast<float>(advance) * scale_;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  g.hasImage = ttf::GlyphBox(file_, g.index, &x0, &y0, &x1, &y1) && x1 > x0 && y1 > y0;
  return glyphs_.emplace(codepoint, g).first->second;
}

float Font::Kerning(const Glyph& a, const Glyph& b) const {
  return static_cast<float>(ttf::Kerning(file_, a.index, b.index)) * scale_;
}

bool Font::EnsureImage(Glyph& g) {
  if (g.inAtlas || !g.hasImage) return g.inAtlas;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf = ttf::GlyphSdf(file_, scale_, g.index, kPadding, kOnEdge, kDistanceScale, &w, &h, &xoff, &yoff);
  if (!sdf) {
    g.hasImage = false;
    return false;
  }
  int ax = 0, ay = 0;
  UiState& state = TheUiState();
  if (!PlaceInAtlas(state.atlasCursor, w, h, ax, ay)) {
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
  g.uv = {static_cast<float>(ax) / kAtlasWidth, static_cast<float>(ay) / kAtlasHeight,
          static_cast<float>(ax + w) / kAtlasWidth, static_cast<float>(ay + h) / kAtlasHeight};
  g.box = {static_cast<float>(xoff), static_cast<float>(-(yoff + h)), static_cast<float>(xoff + w), static_cast<float>(-yoff)};
  g.inAtlas = true;
  return true;
}

uint32_t NextCodepoint(const std::string& s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace bw
