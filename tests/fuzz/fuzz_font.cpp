// Any bytes as a font file: refused, or read glyph by glyph (metrics,
// kerning, distance-field images) into a small atlas without a read or a
// write out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/atlas_packer.h"
#include "platform/ui/ttf.h"

namespace {

constexpr int kAtlasWidth = 256, kAtlasHeight = 128;
constexpr int kPadding = 4;
// Distance fields cost pixels times edges: the game leaves out larger ones.
constexpr int kMaxSide = 600, kMaxArea = 300 * 300;

void DrawGlyph(bw::ttf::FontFile* font, float scale, int glyph, bw::AtlasPacker& packer, std::vector<uint8_t>& atlas) {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!bw::ttf::GlyphBox(font, glyph, &x0, &y0, &x1, &y1) || x1 <= x0 || y1 <= y0) return;
  const float w = (static_cast<float>(x1) - static_cast<float>(x0)) * scale + 2 * kPadding + 2;
  const float h = (static_cast<float>(y1) - static_cast<float>(y0)) * scale + 2 * kPadding + 2;
  if (w > kMaxSide || h > kMaxSide || w * h > kMaxArea) return;
  int iw = 0, ih = 0, xoff = 0, yoff = 0;
  unsigned char* sdf = bw::ttf::GlyphSdf(font, scale, glyph, kPadding, 160, 16.0f, &iw, &ih, &xoff, &yoff);
  if (!sdf) return;
  int ax = 0, ay = 0;
  if (packer.Place(iw, ih, ax, ay)) {
    for (int row = 0; row < ih; ++row)
      std::memcpy(&atlas[static_cast<size_t>(ay + row) * kAtlasWidth + ax], sdf + static_cast<size_t>(row) * iw,
                  static_cast<size_t>(iw));
  }
  bw::ttf::FreeSdf(sdf);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem;
  bw::ttf::FontFile* font = bw::ttf::Open(std::vector<uint8_t>(data, data + size), problem);
  if (!font) {
    if (problem.empty()) __builtin_trap();
    return 0;
  }
  const float scale = bw::ttf::ScaleForEm(font, 12.0f);
  int ascent = 0, descent = 0, gap = 0;
  bw::ttf::VerticalMetrics(font, &ascent, &descent, &gap);
  bw::AtlasPacker packer(kAtlasWidth, kAtlasHeight);
  std::vector<uint8_t> atlas(static_cast<size_t>(kAtlasWidth) * kAtlasHeight);
  // The characters the game looks up, then glyphs no character maps to.
  int previous = 0;
  for (int c : {32, 48, 65, 86, 87, 97, 119, 0xE9, 0x20AC, 0xFFFD, 0x1F600, 0x10FFFF}) {
    const int glyph = bw::ttf::GlyphIndex(font, c);
    if (glyph < 0 || glyph >= bw::ttf::GlyphCount(font)) __builtin_trap();
    int advance = 0, bearing = 0;
    bw::ttf::HorizontalMetrics(font, glyph, &advance, &bearing);
    bw::ttf::Kerning(font, previous, glyph);
    DrawGlyph(font, scale, glyph, packer, atlas);
    previous = glyph;
  }
  const int count = bw::ttf::GlyphCount(font);
  for (int glyph = 0; glyph < count && glyph < 120; ++glyph) {
    int advance = 0, bearing = 0;
    bw::ttf::HorizontalMetrics(font, glyph, &advance, &bearing);
    bw::ttf::Kerning(font, glyph, count - 1 - glyph);
    DrawGlyph(font, scale, glyph, packer, atlas);
  }
  bw::ttf::Close(font);
  return 0;
}
