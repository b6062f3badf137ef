#pragma once
// A thin wrapper over stb_truetype, whose implementation stays private to
// one file: font metrics, signed-distance glyphs, and its polygon
// rasteriser (used for the procedural icons).
#include <cstdint>
#include <string>
#include <vector>

namespace bw::ttf {

struct FontFile;

// Null, with what is wrong in `problem`, unless the data is a font that
// every call below reads within bounds (see font_check.h).
FontFile* Open(std::vector<uint8_t> data, std::string& problem);
void Close(FontFile* font);
int GlyphCount(const FontFile* font);
float ScaleForEm(const FontFile* font, float pixels);
void VerticalMetrics(const FontFile* font, int* ascent, int* descent, int* lineGap);
int GlyphIndex(const FontFile* font, int codepoint);  // 0 (the missing glyph) for none
void HorizontalMetrics(const FontFile* font, int glyph, int* advance, int* leftBearing);
bool GlyphBox(const FontFile* font, int glyph, int* x0, int* y0, int* x1, int* y1);
int Kerning(const FontFile* font, int glyph1, int glyph2);
// A signed distance bitmap (free with FreeSdf); null for empty glyphs.
unsigned char* GlyphSdf(const FontFile* font, float scale, int glyph, int padding, unsigned char onEdge,
                        float distanceScale, int* width, int* height, int* xoff, int* yoff);
void FreeSdf(unsigned char* bitmap);

// Path points in shape units, y up; a Move starts a new closed contour.
struct PathPoint {
  enum Type : uint8_t { Move = 1, Line = 2 };
  short x, y;
  Type type;
};
// Fills the contours (overlaps add up, opposite windings cut holes) into an
// 8-bit coverage bitmap: pixel (px, py) samples shape point
// ((px + offX - shiftX) / scale, -(py + offY - shiftY) / scale).
void Rasterize(const std::vector<PathPoint>& path, float scale, float shiftX, float shiftY, int offX, int offY,
               unsigned char* pixels, int width, int height, int stride);

}  // namespace bw::ttf
