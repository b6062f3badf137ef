/*
 * Wraps stb_truetype so that its types and static functions stay inside this translation unit,
 * while callers hold only a FontFile pointer. Open checks the bytes before stb_truetype is given
 * them, and the metric, glyph and kerning calls then read tables straight from the stored data. A
 * font from Open must be passed to Close, and a bitmap from GlyphSdf to FreeSdf.
 */
#include <cstdlib>
#include <cstring>

#include "platform/ui/font_check.h"
#include "platform/ui/ttf.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace bw::ttf {

struct FontFile {
  std::vector<uint8_t> data;
  // Keeps a raw pointer into data's buffer, so data must not be resized or replaced while the font
  // is open.
  stbtt_fontinfo info;
};

FontFile* Open(std::vector<uint8_t> data, std::string& problem) {
  problem = CheckFontFile(data.data(), data.size());
  if (!problem.empty()) return nullptr;
  auto* f = new FontFile{std::move(data), {}};
  // Runs after the move, so info points at the buffer that the FontFile itself owns.
  if (!stbtt_InitFont(&f->info, f->data.data(), 0)) {
    problem = "stb_truetype cannot read it";
    delete f;
    return nullptr;
  }
  return f;
}

void Close(FontFile* font) { delete font; }
int GlyphCount(const FontFile* font) { return font->info.numGlyphs; }
float ScaleForEm(const FontFile* font, float pixels) { return stbtt_ScaleForMappingEmToPixels(&font->info, pixels); }
void VerticalMetrics(const FontFile* font, int* ascent, int* descent, int* lineGap) {
  stbtt_GetFontVMetrics(&font->info, ascent, descent, lineGap);
}
int GlyphIndex(const FontFile* font, int codepoint) {
  // A character map may name glyphs the font does not have; the other calls
  // read glyph tables by index, so those become the missing glyph.
  const int glyph = stbtt_FindGlyphIndex(&font->info, codepoint);
  return glyph >= 0 && glyph < font->info.numGlyphs ? glyph : 0;
}
void HorizontalMetrics(const FontFile* font, int glyph, int* advance, int* leftBearing) {
  stbtt_GetGlyphHMetrics(&font->info, glyph, advance, leftBearing);
}
bool GlyphBox(const FontFile* font, int glyph, int* x0, int* y0, int* x1, int* y1) {
  return stbtt_GetGlyphBox(&font->info, glyph, x0, y0, x1, y1) != 0;
}
int Kerning(const FontFile* font, int glyph1, int glyph2) {
  return stbtt_GetGlyphKernAdvance(&font->info, glyph1, glyph2);
}
unsigned char* GlyphSdf(const FontFile* font, float scale, int glyph, int padding, unsigned char onEdge,
                        float distanceScale, int* width, int* height, int* xoff, int* yoff) {
  return stbtt_GetGlyphSDF(&font->info, scale, glyph, padding, onEdge, distanceScale, width, height, xoff, yoff);
}
void FreeSdf(unsigned char* bitmap) { stbtt_FreeSDF(bitmap, nullptr); }

void Rasterize(const std::vector<PathPoint>& path, float scale, float shiftX, float shiftY, int offX, int offY,
               unsigned char* pixels, int width, int height, int stride) {
  std::vector<stbtt_vertex> v(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    std::memset(&v[i], 0, sizeof v[i]);
    v[i].x = path[i].x;
    v[i].y = path[i].y;
    // Contours need no closing point, as the rasteriser joins a contour's last point to its first.
    v[i].type = path[i].type == PathPoint::Move ? STBTT_vmove : STBTT_vline;
  }
  // The 0.35 is a curve flattening tolerance, which has no effect on straight lines; the 1 flips
  // y, because shape points go up and bitmap rows go down.
  stbtt__bitmap bm{width, height, stride, pixels};
  stbtt_Rasterize(&bm, 0.35f, v.data(), static_cast<int>(v.size()), scale, scale, shiftX, shiftY, offX, offY, 1,
                  nullptr);
}

}  // namespace bw::ttf
