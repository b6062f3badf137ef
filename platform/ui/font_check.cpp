/*
 * Walks the bytes of a TrueType file table by table and gives back the reason it is refused, or an
 * empty string when every check passes. The steps of Checker run in a fixed order and the first
 * problem ends the run: the directory comes first because Find cuts tables out of the file by its
 * entries, and the header and metrics steps set the offset width and glyph count that the glyph
 * step needs. Offsets inside a table count from a base that differs from structure to structure,
 * so each check adds its own base first. The kerning tables are optional and pass when absent.
 */
#include "platform/ui/font_check.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bw {
namespace {

// More points than this in one glyph (components expanded) is no text font,
// and would make each distance-field image take seconds.
constexpr int64_t kMaxGlyphPoints = 8192;
constexpr int kMaxComponentDepth = 8;
// Composite glyphs are scaled in floats and stored in 16 bits: keep a margin.
constexpr double kMaxCoordinate = 32000.0;

// A byte range of the file; reads past its end are the caller's fault, so
// every read is preceded by Has().
struct Span {
  const uint8_t* p = nullptr;
  uint64_t size = 0;
  // Compares without adding offset and length, so no sum can wrap round. With size 100, offset 90
  // and length 20, 90 <= 100 holds but 20 <= 10 does not. The order matters too: size - offset is
  // only meaningful once offset <= size is known.
  bool Has(uint64_t offset, uint64_t length) const { return offset <= size && length <= size - offset; }
  // Numbers in the file are big-endian, so the bytes 0x01 0x02 give 258 on any machine.
  uint16_t U16(uint64_t o) const { return static_cast<uint16_t>(p[o] << 8 | p[o + 1]); }
  int16_t S16(uint64_t o) const { return static_cast<int16_t>(U16(o)); }
  uint32_t U32(uint64_t o) const { return static_cast<uint32_t>(U16(o)) << 16 | U16(o + 2); }
  // Makes no check of its own and shares the memory: the range must already have passed Has() on
  // this span.
  Span Sub(uint64_t o, uint64_t length) const { return {p + o, length}; }
};

// Makes a tag printable for a message: bytes outside printable ASCII become '?', so a damaged
// directory cannot put control characters in the text.
std::string TagText(uint32_t tag) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((tag >> shift) & 0xFF);
    s += c >= 32 && c < 127 ? c : '?';
  }
  return "'" + s + "'";
}

// Packs the four letters in the order U32 reads them from the file, so the two compare directly.
// The array size of 5 (four letters and the terminator) makes a literal of any other length fail
// to compile.
constexpr uint32_t Tag(const char (&t)[5]) {
  return static_cast<uint32_t>(t[0]) << 24 | static_cast<uint32_t>(t[1]) << 16 | static_cast<uint32_t>(t[2]) << 8 |
         static_cast<uint32_t>(t[3]);
}

// What the glyph step keeps of each glyph. Outline fills in the totals of a simple glyph; a
// composite one only gets its parts from Components, and its totals from Expand once the parts'
// own totals are known. A glyph without data keeps the zeros.
struct Glyph {
  bool composite = false;
  int64_t points = 0;      // including the contour closings stb_truetype adds
  double maxCoordinate = 0;
  struct Part {
    uint16_t glyph;
    double scaleX, scaleY;  // bound on |x'| = scaleX * max|coordinate| + shiftX
    double shiftX, shiftY;
  };
  std::vector<Part> parts;
};

class Checker {
 public:
  explicit Checker(Span file) : file_(file) {}

  std::string Run() {
    if (file_.size == 0) return "the file is empty";
    // The 12 bytes are the fixed header; the kind here and the table count that Directory and Find
    // read lie inside it.
    if (!file_.Has(0, 12)) return "the file is too short to be a font";
    const uint32_t kind = file_.U32(0);
    if (kind == Tag("ttcf")) return "font collections are not supported";
    if (kind == Tag("OTTO")) return "CFF outlines are not supported";
    if (kind != 0x00010000 && kind != Tag("true")) return "it is not a TrueType font";
    std::string problem = Directory();
    for (auto step : {&Checker::Head, &Checker::Metrics, &Checker::Glyphs, &Checker::CharacterMap,
                      &Checker::KernTable, &Checker::PositioningTable}) {
      // Once a problem is set the remaining steps are skipped, since they may rely on what the
      // failed step would have checked.
      if (problem.empty()) problem = (this->*step)();
    }
    return problem;
  }

 private:
  std::string Directory() {
    const uint16_t count = file_.U16(4);
    // Records are 16 bytes each, after the header: 10 tables need 12 + 160 = 172 bytes.
    if (!file_.Has(12, 16ull * count)) return "the table directory runs past the end of the file";
    for (uint16_t i = 0; i < count; ++i) {
      const uint64_t record = 12 + 16ull * i;
      const uint32_t tag = file_.U32(record);
      const uint32_t offset = file_.U32(record + 8), length = file_.U32(record + 12);
      // Checks every record, even of tables that are not used here, so that Find can hand out any
      // table without a further check.
      if (!file_.Has(offset, length)) return "table " + TagText(tag) + " runs past the end of the file";
    }
    return {};
  }

  // The first table with the tag, as stb_truetype looks it up.
  bool Find(const char (&tag)[5], Span& out) const {
    const uint16_t count = file_.U16(4);
    for (uint16_t i = 0; i < count; ++i) {
      const uint64_t record = 12 + 16ull * i;
      if (file_.U32(record) != Tag(tag)) continue;
      out = file_.Sub(file_.U32(record + 8), file_.U32(record + 12));
      return true;
    }
    return false;
  }

  // Gives an empty string when the table is there with at least `minSize` bytes, so the caller may
  // read the fields below that size without another Has(). A `minSize` of 0 asks only for the
  // table's presence. On a missing table `out` is left as it was.
  std::string Require(const char (&tag)[5], uint64_t minSize, Span& out) const {
    if (!Find(tag, out)) return std::string("table '") + tag + "' is missing";
    if (out.size < minSize) return std::string("table '") + tag + "' is too short";
    return {};
  }

  std::string Head() {
    Span head;
    if (auto p = Require("head", 54, head); !p.empty()) return p;
    const uint16_t unitsPerEm = head.U16(18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return "its units per em (" + std::to_string(unitsPerEm) + ") are out of range";
    longLoca_ = head.U16(50) == 1;
    if (head.U16(50) > 1) return "its glyph location format is unknown";
    return {};
  }

  std::string Metrics() {
    Span maxp, hhea, hmtx;
    if (auto p = Require("maxp", 6, maxp); !p.empty()) return p;
    numGlyphs_ = maxp.U16(4);
    if (numGlyphs_ == 0) return "it has no glyphs";
    if (auto p = Require("hhea", 36, hhea); !p.empty()) return p;
    if (auto p = Require("hmtx", 0, hmtx); !p.empty()) return p;
    const uint16_t longMetrics = hhea.U16(34);
    if (longMetrics == 0 || longMetrics > numGlyphs_) return "its count of glyph advances is out of range";
    // Glyphs up to `longMetrics` take 4 bytes each, the others 2: with 100 glyphs, 90 of them
    // long, the table needs 360 + 20 = 380 bytes. The subtraction cannot go below zero, as the
    // line above has bounded `longMetrics`.
    if (hmtx.size < 4ull * longMetrics + 2ull * (numGlyphs_ - longMetrics)) return "table 'hmtx' is too short for its glyphs";
    return {};
  }

  std::string Glyphs() {
    Span loca, glyf;
    if (auto p = Require("glyf", 0, glyf); !p.empty()) return p;
    const uint64_t entry = longLoca_ ? 4 : 2;
    // One entry more than there are glyphs, because a glyph ends where the next one starts and the
    // last needs an end as well.
    if (auto p = Require("loca", entry * (numGlyphs_ + 1ull), loca); !p.empty()) return p;
    glyphs_.assign(numGlyphs_, Glyph{});
    // Short entries hold half the offset: a stored 150 means byte 300 of 'glyf'.
    auto at = [&](int i) -> uint64_t { return longLoca_ ? loca.U32(entry * i) : 2ull * loca.U16(entry * i); };
    for (int i = 0; i < numGlyphs_; ++i) {
      const uint64_t start = at(i), end = at(i + 1);
      if (end < start || end > glyf.size) return "glyph " + std::to_string(i) + " lies outside table 'glyf'";
      // Equal offsets mean a glyph without an outline, such as a space. It must be passed over
      // here, as GlyphData would refuse it as too short.
      if (end == start) continue;
      if (auto p = GlyphData(glyf.Sub(start, end - start), glyphs_[i]); !p.empty())
        return "glyph " + std::to_string(i) + " " + p;
    }
    // A second pass, because a composite glyph may name a part with a higher number, whose points
    // are not counted until the first pass is over.
    std::vector<int> done(numGlyphs_, 0);
    for (int i = 0; i < numGlyphs_; ++i)
      if (auto p = Expand(i, 0, done); !p.empty()) return "glyph " + std::to_string(i) + " " + p;
    return {};
  }

  std::string GlyphData(Span g, Glyph& out) const {
    if (g.size < 10) return "is too short";
    if (g.S16(2) > g.S16(6) || g.S16(4) > g.S16(8)) return "has an inverted bounding box";
    const int16_t contours = g.S16(0);
    // The sign of the contour count tells the two kinds apart: zero or more is a simple outline,
    // negative a composite.
    if (contours >= 0) return Outline(g, contours, out);
    out.composite = true;
    return Components(g, out);
  }

  // Mirrors stb_truetype's reading of a simple glyph: end points, the
  // instructions it skips, the run-length flags, then x and y deltas.
  std::string Outline(Span g, int contours, Glyph& out) const {
    if (contours == 0) return {};
    uint64_t pos = 10;
    // The 2 extra bytes are the instruction length, read a few lines below.
    if (!g.Has(pos, 2ull * contours + 2)) return "is cut off";
    std::vector<int> ends(contours);
    int previous = -1;
    for (int c = 0; c < contours; ++c) {
      ends[c] = g.U16(pos + 2ull * c);
      // Strictly rising ends give each contour at least one point and make the last end the
      // highest index, from which the point count follows.
      if (ends[c] <= previous) return "has contour ends out of order";
      previous = ends[c];
    }
    const int points = previous + 1;
    pos += 2ull * contours;
    // Steps over the instruction length and the instructions. `pos` may now lie past the end; the
    // Has() before each later read catches that.
    pos += 2ull + g.U16(pos);
    std::vector<uint8_t> flags(points);
    int repeat = 0;
    uint8_t flag = 0;
    for (int i = 0; i < points; ++i) {
      if (repeat == 0) {
        if (!g.Has(pos, 1)) return "is cut off";
        flag = g.p[pos++];
        // Bit 8 says that the next byte counts further points with the same flag: flag 9 followed
        // by 3 covers four points in all.
        if (flag & 8) {
          if (!g.Has(pos, 1)) return "is cut off";
          repeat = g.p[pos++];
        }
      } else {
        --repeat;
      }
      flags[i] = flag;
    }
    // A contour that starts off the curve makes stb_truetype look at the
    // point after it, which for a one-point contour at the end is past the array.
    for (int c = 0; c < contours; ++c) {
      const int start = c ? ends[c - 1] + 1 : 0;
      if (start == ends[c] && !(flags[start] & 1)) return "has a contour of one off-curve point";
    }
    double maxAbs = 0;
    for (int axis = 0; axis < 2; ++axis) {
      // The "same" bit has two meanings. With the short bit set it is the sign of a one-byte
      // delta; without it, it says that the coordinate is unchanged and takes no bytes. Only when
      // both are clear does a signed two-byte delta follow.
      const uint8_t shortBit = axis ? 4 : 2, sameBit = axis ? 32 : 16;
      int64_t v = 0;
      for (int i = 0; i < points; ++i) {
        if (flags[i] & shortBit) {
          if (!g.Has(pos, 1)) return "is cut off";
          v += (flags[i] & sameBit) ? g.p[pos] : -g.p[pos];
          pos += 1;
        } else if (!(flags[i] & sameBit)) {
          if (!g.Has(pos, 2)) return "is cut off";
          v += g.S16(pos);
          pos += 2;
        }
        // Tested after every delta, because the sum of deltas that each fit 16 bits can still
        // leave that range.
        if (v > 32767 || v < -32768) return "has points out of range";
        maxAbs = std::max(maxAbs, std::fabs(static_cast<double>(v)));
      }
    }
    // Allows two more points per contour for its closing: a single contour of 4 points counts as
    // 6.
    out.points = points + 2ll * contours;
    out.maxCoordinate = maxAbs;
    return out.points > kMaxGlyphPoints ? "has too many points" : "";
  }

  std::string Components(Span g, Glyph& out) const {
    uint64_t pos = 10;
    bool more = true;
    while (more) {
      if (!g.Has(pos, 4)) return "is cut off";
      const uint16_t flags = g.U16(pos), part = g.U16(pos + 2);
      pos += 4;
      if (part >= numGlyphs_) return "uses a glyph that does not exist";
      // Without bit 2 the arguments are point numbers, not offsets, and the bounds below could not
      // be worked out from them.
      if (!(flags & 2)) return "places a component by matching points, which is not supported";
      double m[6] = {1, 0, 0, 1, 0, 0};
      const uint64_t argBytes = (flags & 1) ? 4 : 2;
      if (!g.Has(pos, argBytes)) return "is cut off";
      if (flags & 1) {
        m[4] = g.S16(pos), m[5] = g.S16(pos + 2);
      } else {
        m[4] = static_cast<int8_t>(g.p[pos]), m[5] = static_cast<int8_t>(g.p[pos + 1]);
      }
      pos += argBytes;
      // Signed fixed point with 14 fraction bits: 0x6000 is 24576 / 16384 = 1.5.
      auto f2dot14 = [&](uint64_t o) { return g.S16(o) / 16384.0; };
      const uint64_t scaleBytes = (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
      if (!g.Has(pos, scaleBytes)) return "is cut off";
      if (flags & 8) {
        m[0] = m[3] = f2dot14(pos);
      } else if (flags & 0x40) {
        m[0] = f2dot14(pos), m[3] = f2dot14(pos + 2);
      } else if (flags & 0x80) {
        m[0] = f2dot14(pos), m[1] = f2dot14(pos + 2), m[2] = f2dot14(pos + 4), m[3] = f2dot14(pos + 6);
      }
      pos += scaleBytes;
      // stb_truetype maps x' = |m0,m1| (m0 x + m2 y + dx), y' = |m2,m3| (m1 x + m3 y + dy).
      const double sx = std::hypot(m[0], m[1]), sy = std::hypot(m[2], m[3]);
      // Adds up absolute values, so the bound holds whatever the signs of the coordinates. For a
      // scale of 0.5 and dx 100, sx is 0.5, scaleX 0.5 * 0.5 = 0.25 and shiftX 50; a part reaching
      // 700 is then bounded by 0.25 * 700 + 50 = 225.
      out.parts.push_back({part, sx * (std::fabs(m[0]) + std::fabs(m[2])), sy * (std::fabs(m[1]) + std::fabs(m[3])),
                           sx * std::fabs(m[4]), sy * std::fabs(m[5])});
      more = (flags & 0x20) != 0;
    }
    return {};
  }

  // Totals the points and coordinate bounds of composite glyphs; stb_truetype
  // follows components without a depth limit, so cycles must be refused.
  std::string Expand(int i, int depth, std::vector<int>& done) {
    Glyph& g = glyphs_[i];
    // `done` is 0 for a glyph not yet visited, 1 while its parts are being followed and 2 when its
    // totals are final. Meeting a 1 again means that the glyph contains itself; a 2 saves walking
    // a shared part again.
    if (!g.composite || done[i] == 2) return {};
    if (done[i] == 1 || depth > kMaxComponentDepth) return "nests components too deeply";
    done[i] = 1;
    g.points = 0;
    g.maxCoordinate = 0;
    for (const Glyph::Part& part : g.parts) {
      // The problem is passed up unchanged, so the message names the glyph the walk began at, not
      // the part at fault.
      if (auto p = Expand(part.glyph, depth + 1, done); !p.empty()) return p;
      const Glyph& c = glyphs_[part.glyph];
      g.points += c.points;
      if (g.points > kMaxGlyphPoints) return "has too many points";
      g.maxCoordinate = std::max({g.maxCoordinate, part.scaleX * c.maxCoordinate + part.shiftX,
                                  part.scaleY * c.maxCoordinate + part.shiftY});
    }
    if (g.maxCoordinate > kMaxCoordinate) return "has points out of range";
    done[i] = 2;
    return {};
  }

  std::string CharacterMap() {
    Span cmap;
    if (auto p = Require("cmap", 4, cmap); !p.empty()) return p;
    const uint16_t count = cmap.U16(2);
    if (!cmap.Has(4, 8ull * count)) return "table 'cmap' is cut off";
    // The last Unicode map wins, as in stb_truetype.
    bool found = false;
    uint64_t offset = 0;
    for (uint16_t i = 0; i < count; ++i) {
      const uint64_t record = 4 + 8ull * i;
      const uint16_t platform = cmap.U16(record), encoding = cmap.U16(record + 2);
      if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
        found = true;
        // Counts from the start of 'cmap', not of the file.
        offset = cmap.U32(record + 4);
      }
    }
    if (!found) return "it has no Unicode character map";
    if (!cmap.Has(offset, 2)) return "its character map lies outside table 'cmap'";
    if (auto p = Subtable(cmap.Sub(offset, cmap.size - offset)); !p.empty()) return "its character map " + p;
    return {};
  }

  // The caller has made sure of the first 2 bytes only, so each format tests its own header before
  // reading a count from it.
  std::string Subtable(Span t) const {
    const uint16_t format = t.U16(0);
    switch (format) {
      case 0:
        return t.Has(0, 6) && t.Has(0, t.U16(2)) ? "" : "is cut off";
      case 6:
        return t.Has(0, 10) && t.Has(10, 2ull * t.U16(8)) ? "" : "is cut off";
      case 4:
        return SegmentMap(t);
      case 12:
      case 13:
        return t.Has(0, 16) && t.Has(16, 12ull * t.U32(12)) ? "" : "is cut off";
      default:
        return "has format " + std::to_string(format) + ", which is not supported";
    }
  }

  std::string SegmentMap(Span t) const {
    if (!t.Has(0, 14)) return "is cut off";
    const int segments = t.U16(6) >> 1;
    if (segments == 0) return "has no segments";
    // Four arrays of 2 bytes per segment (ends, starts, deltas, range offsets) plus 16 bytes for
    // the header and the padding after the ends.
    if (!t.Has(0, 16 + 8ull * segments)) return "is cut off";
    // stb_truetype's binary search trusts these three; with them as the
    // format defines, it stays inside the segment arrays.
    int range = 1, selector = 0;
    while (range * 2 <= segments) range *= 2, ++selector;
    // The first and third fields are stored doubled. For 10 segments `range` is 8 and `selector`
    // 3, so the file must hold 16, 3 and 4.
    if ((t.U16(8) >> 1) != range || t.U16(10) != selector || (t.U16(12) >> 1) != segments - range)
      return "has a wrong search range";
    const uint64_t ends = 14, starts = 16 + 2ull * segments, rangeOffsets = 16 + 6ull * segments;
    for (int s = 0; s < segments; ++s) {
      const uint16_t start = t.U16(starts + 2ull * s), end = t.U16(ends + 2ull * s);
      const uint64_t at = rangeOffsets + 2ull * s, offset = t.U16(at);
      if (offset == 0 || start > end) continue;
      // The offset counts from the place where it is itself stored. A segment from 65 to 90 needs
      // 26 entries, 2 * 25 + 2 = 52 bytes.
      if (!t.Has(at + offset, 2ull * (end - start) + 2)) return "points past its end";
    }
    return {};
  }

  std::string KernTable() {
    Span kern;
    if (!Find("kern", kern)) return {};
    if (!kern.Has(0, 4)) return "table 'kern' is too short";
    if (kern.U16(2) == 0) return {};
    if (!kern.Has(0, 12)) return "table 'kern' is too short";
    // Looks at the first subtable only, and only if its coverage field is 1. Pairs start at byte
    // 18 and take 6 bytes each, so 100 pairs need 618 bytes.
    if (kern.U16(8) == 1 && !kern.Has(18, 6ull * kern.U16(10))) return "table 'kern' is cut off";
    return {};
  }

  std::string PositioningTable() {
    Span gpos;
    if (!Find("GPOS", gpos)) return {};
    if (!gpos.Has(0, 4)) return "table 'GPOS' is too short";
    if (gpos.U16(0) != 1 || gpos.U16(2) != 0) return {};
    if (!gpos.Has(0, 10)) return "table 'GPOS' is too short";
    const uint64_t list = gpos.U16(8);
    if (!gpos.Has(list, 2) || !gpos.Has(list + 2, 2ull * gpos.U16(list))) return "table 'GPOS' is cut off";
    for (uint16_t i = 0; i < gpos.U16(list); ++i) {
      // The offsets nest: a lookup counts from the list, a subtable from its lookup, and the
      // coverage and class tables from their subtable.
      const uint64_t lookup = list + gpos.U16(list + 2 + 2ull * i);
      if (!gpos.Has(lookup, 6)) return "table 'GPOS' is cut off";
      if (gpos.U16(lookup) != 2) continue;
      const uint16_t subtables = gpos.U16(lookup + 4);
      if (!gpos.Has(lookup + 6, 2ull * subtables)) return "table 'GPOS' is cut off";
      for (uint16_t s = 0; s < subtables; ++s) {
        const uint64_t at = lookup + gpos.U16(lookup + 6 + 2ull * s);
        if (auto p = PairAdjustment(gpos, at); !p.empty()) return "table 'GPOS' " + p;
      }
    }
    return {};
  }

  // The largest index a coverage table can give, -1 for none; false when cut off.
  static bool CoverageReach(Span t, uint64_t at, int64_t& reach) {
    reach = -1;
    if (!t.Has(at, 2)) return false;
    const uint16_t format = t.U16(at);
    // An unknown format leaves `reach` at -1, and PairAdjustment then passes the subtable without
    // reading its pairs.
    if (format != 1 && format != 2) return true;
    if (!t.Has(at, 4)) return false;
    const uint16_t count = t.U16(at + 2);
    if (format == 1) {
      reach = count - 1;
      return t.Has(at + 4, 2ull * count);
    }
    if (!t.Has(at + 4, 6ull * count)) return false;
    for (uint16_t r = 0; r < count; ++r) {
      const uint64_t record = at + 4 + 6ull * r;
      const int64_t start = t.U16(record), end = t.U16(record + 2);
      // A range numbers its glyphs upwards from its own first index: glyphs 36 to 61 starting at
      // index 4 reach 4 + 61 - 36 = 29. The ranges need not be in order, hence the maximum.
      if (start <= end) reach = std::max(reach, t.U16(record + 4) + end - start);
    }
    return true;
  }

  static bool ClassesFit(Span t, uint64_t at) {
    if (!t.Has(at, 2)) return false;
    switch (t.U16(at)) {
      case 1:
        return t.Has(at, 6) && t.Has(at + 6, 2ull * t.U16(at + 4));
      case 2:
        return t.Has(at, 4) && t.Has(at + 4, 6ull * t.U16(at + 2));
      default:
        return true;
    }
  }

  static std::string PairAdjustment(Span t, uint64_t at) {
    if (!t.Has(at, 4)) return "is cut off";
    int64_t reach = -1;
    if (!CoverageReach(t, at + t.U16(at + 2), reach)) return "is cut off";
    const uint16_t format = t.U16(at);
    if (reach < 0 || (format != 1 && format != 2)) return {};
    if (!t.Has(at, 8)) return "is cut off";
    // Goes on only with subtables whose value formats are 4 and 0, that is, one 2-byte value per
    // pair. The record sizes below rest on this; other layouts are passed unread.
    if (t.U16(at + 4) != 4 || t.U16(at + 6) != 0) return {};
    if (format == 1) {
      if (!t.Has(at, 10)) return "is cut off";
      const uint16_t sets = t.U16(at + 8);
      // The coverage index picks the pair set, so the largest index must be below the count: 30
      // sets allow a reach of 29 at most.
      if (reach >= sets) return "covers more glyphs than it has pairs for";
      if (!t.Has(at + 10, 2ull * sets)) return "is cut off";
      for (uint16_t s = 0; s < sets; ++s) {
        const uint64_t pairs = at + t.U16(at + 10 + 2ull * s);
        if (!t.Has(pairs, 2) || !t.Has(pairs + 2, 4ull * t.U16(pairs))) return "is cut off";
      }
      return {};
    }
    if (!t.Has(at, 16)) return "is cut off";
    if (!ClassesFit(t, at + t.U16(at + 8)) || !ClassesFit(t, at + t.U16(at + 10))) return "is cut off";
    // One 2-byte value for each combination of first and second class: 10 by 20 classes need 400
    // bytes.
    if (!t.Has(at + 16, 2ull * t.U16(at + 12) * t.U16(at + 14))) return "is cut off";
    return {};
  }

  Span file_;
  bool longLoca_ = false;
  int numGlyphs_ = 0;
  std::vector<Glyph> glyphs_;
};

}  // namespace

// The bytes are borrowed for the length of the call, and the result holds no pointer into them. A
// size of 0 is answered before `data` is read.
std::string CheckFontFile(const uint8_t* data, size_t size) { return Checker({data, size}).Run(); }

}  // namespace bw
