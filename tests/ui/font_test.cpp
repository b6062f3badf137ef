// Damaged font files are refused before stb_truetype reads them, and the
// glyph atlas never hands out a place outside itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/atlas_packer.h"
#include "platform/ui/font.h"
#include "platform/ui/font_check.h"
#include "platform/ui/ui_state.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// Damages copies of an installed system font in memory, writes them to a temporary folder and
// checks that the loader refuses them with one error line, falling back where another copy is
// listed. The byte helpers find a table or glyph through the font's own directory, so each damage
// hits a chosen field and leaves the rest intact. Later tests take a loaded font on to its glyph
// images and to the shared atlas that holds them, and the last drives the packer alone. Errors are
// counted from the log's recent lines, so a test clears those just before the step it measures.
const std::string kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened yields an empty vector and no error, because the stream iterator is
// at its end from the start.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the whole
// file is on disk before a font loader opens it. An existing file at the path is replaced.
void WriteAll(const std::string& path, const Bytes& data) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<long>(data.size()));
}

// Font files store numbers with the high byte first: 00 01 00 00 reads as 65536. Nothing checks
// the range here, so `o + 3` must lie inside the data.
uint32_t U32(const Bytes& d, size_t o) { return uint32_t(d[o]) << 24 | uint32_t(d[o + 1]) << 16 | uint32_t(d[o + 2]) << 8 | d[o + 3]; }
uint16_t U16(const Bytes& d, size_t o) { return static_cast<uint16_t>(d[o] << 8 | d[o + 1]); }
void Put16(Bytes& d, size_t o, uint16_t v) { d[o] = uint8_t(v >> 8), d[o + 1] = uint8_t(v); }
void Put32(Bytes& d, size_t o, uint32_t v) { Put16(d, o, uint16_t(v >> 16)), Put16(d, o + 2, uint16_t(v)); }

// The directory record of a table.
size_t Record(const Bytes& d, const char* tag) {
  // The header is 12 bytes with the table count at offset 4, and 16-byte records follow. With 20
  // tables the records start at 12, 28 and so on up to 316, and the loop stops at 332.
  for (size_t r = 12; r < 12 + 16u * U16(d, 4); r += 16)
    if (std::memcmp(&d[r], tag, 4) == 0) return r;
  // A function that returns a value cannot use the fatal macros, so this marks the test as failed
  // and carries on with record 0.
  ADD_FAILURE() << "no table " << tag;
  return 0;
}
// A record holds tag, checksum, offset and length, four bytes each, so the offset is at +8. It
// counts from the start of the file.
size_t TableAt(const Bytes& d, const char* tag) { return U32(d, Record(d, tag) + 8); }

// Where glyph `g` starts in the file (the font uses long loca entries or short ones).
size_t GlyphAt(const Bytes& d, int g) {
  const bool longLoca = U16(d, TableAt(d, "head") + 50) == 1;
  const size_t loca = TableAt(d, "loca");
  // Short entries store half the offset, so an entry of 300 means byte 600 of 'glyf'. Long entries
  // store the offset itself.
  return TableAt(d, "glyf") + (longLoca ? U32(d, loca + 4 * g) : 2u * U16(d, loca + 2 * g));
}

// Builds a new list on each call, so an index into the result is valid only after its size has
// been checked.
std::vector<LogLine> Errors() {
  std::vector<LogLine> out;
  for (const LogLine& l : Log::Recent())
    if (l.kind == LogKind::Error) out.push_back(l);
  return out;
}

// One way to spoil a sound font. `apply` edits the bytes in place, and `problem` has to appear
// both in the checker's answer and in the logged line.
struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
  const char* problem;  // words of the error line
};

const std::vector<Damage>& Damages() {
  static const std::vector<Damage> cases = {
      {"empty", [](Bytes& d) { d.clear(); }, "the file is empty"},
      {"garbage", [](Bytes& d) { d.assign(64, 'x'); }, "not a TrueType font"},
      {"cut in the header", [](Bytes& d) { d.resize(8); }, "too short"},
      {"cut in the table directory", [](Bytes& d) { d.resize(100); }, "table directory runs past the end"},
      {"cut in the middle", [](Bytes& d) { d.resize(d.size() / 2); }, "runs past the end of the file"},
      {"cut by one byte", [](Bytes& d) { d.pop_back(); }, "runs past the end of the file"},
      {"table offset past the end", [](Bytes& d) { Put32(d, Record(d, "hmtx") + 8, uint32_t(d.size())); },
       "table 'hmtx' runs past the end"},
      {"no character map", [](Bytes& d) { std::memcpy(&d[Record(d, "cmap")], "xmap", 4); }, "table 'cmap' is missing"},
      {"character map outside its table",
       [](Bytes& d) {
         const size_t cmap = TableAt(d, "cmap");
         // The encoding records start 4 bytes into the table, 8 bytes each, with the offset in
         // their last four: 4 + 8r + 4. All of them are spoiled, so it does not matter which one
         // the checker picks.
         for (int r = 0; r < U16(d, cmap + 2); ++r) Put32(d, cmap + 8 + 8 * r, 0x7FFFFFF0);
       },
       "outside table 'cmap'"},
      {"more glyphs than metrics", [](Bytes& d) { Put16(d, TableAt(d, "maxp") + 4, 0xFFFF); },
       "'hmtx' is too short"},
      {"glyph location past the glyphs",
       [](Bytes& d) {
         const bool longLoca = U16(d, TableAt(d, "head") + 50) == 1;
         // 'loca' has one entry more than there are glyphs. The entry indexed by the glyph count
         // is therefore the last one, which marks where the final glyph ends.
         const size_t last = TableAt(d, "loca") + (longLoca ? 4 : 2) * U16(d, TableAt(d, "maxp") + 4);
         if (longLoca) Put32(d, last, 0xFFFFFFF0);
         else Put16(d, last, 0xFFFF);
       },
       "lies outside table 'glyf'"},
      {"zero units per em", [](Bytes& d) { Put16(d, TableAt(d, "head") + 18, 0); }, "units per em"},
      {"glyph cut off", [](Bytes& d) { Put16(d, GlyphAt(d, 36) + 10, 0xFFFF); }, "glyph 36 "},
      {"composite glyph made of itself",
       [](Bytes& d) {
         for (int g = 0; g < U16(d, TableAt(d, "maxp") + 4); ++g) {
           // A negative contour count marks a composite glyph. Two equal neighbouring locations
           // mean the glyph has no data, and the bytes found there belong to a later glyph, so it
           // is skipped.
           if (static_cast<int16_t>(U16(d, GlyphAt(d, g))) >= 0 || GlyphAt(d, g) == GlyphAt(d, g + 1)) continue;
           // The glyph header takes 10 bytes and the component's flags 2, which puts the
           // component's glyph index at +12.
           Put16(d, GlyphAt(d, g) + 12, static_cast<uint16_t>(g));  // its first component
           return;
         }
         ADD_FAILURE() << "no composite glyph";
       },
       "nests components too deeply"},
  };
  return cases;
}

class DamagedFontTest : public EngineTest {
 protected:
  void SetUp() override { StartEngine(); }
  TempDir dir_;
};

TEST_F(DamagedFontTest, RefusedWithOneLineAndTheSystemFontUsed) {
  // The untouched font must pass first, or the cases below would prove nothing. This also ends the
  // test when the font is not installed, before the damages index into an empty buffer.
  ASSERT_EQ(CheckFontFile(ReadAll(kSystemFont).data(), ReadAll(kSystemFont).size()), "");
  for (const Damage& damage : Damages()) {
    SCOPED_TRACE(damage.name);
    // Read afresh for each case, so one damage does not add to the one before.
    Bytes data = ReadAll(kSystemFont);
    damage.apply(data);
    const std::string broken = dir_ / "DejaVuSans.ttf";
    WriteAll(broken, data);
    EXPECT_NE(CheckFontFile(data.data(), data.size()).find(damage.problem), std::string::npos)
        << CheckFontFile(data.data(), data.size());

    // Cleared inside the loop, so the count of one below covers this case alone.
    Log::ClearRecent();
    std::unique_ptr<Font> font = Font::LoadFirstUsable({broken, kSystemFont});
    ASSERT_TRUE(font);
    EXPECT_EQ(font->path(), kSystemFont);
    // Fatal on purpose: the lines below read element 0.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].text.find(broken + " cannot be used: "), std::string::npos) << Errors()[0].text;
    EXPECT_NE(Errors()[0].text.find(damage.problem), std::string::npos) << Errors()[0].text;
    EXPECT_NE(Errors()[0].text.find("using " + kSystemFont), std::string::npos) << Errors()[0].text;
  }
}

TEST_F(DamagedFontTest, NoUsableCopyIsOneLineAndNoFont) {
  const std::string broken = dir_ / "DejaVuSans.ttf";
  WriteAll(broken, Bytes(3000, 0));
  Log::ClearRecent();
  EXPECT_FALSE(Font::LoadFirstUsable({broken}));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].text.find("text is not drawn"), std::string::npos) << Errors()[0].text;
}

// The game's own look-up: a damaged font in the content folder falls back to
// the system copy, and text still gets glyph images.
TEST(FontFallbackTest, DamagedContentFontFallsBackAndStillDraws) {
  TempDir content, data;
  std::filesystem::create_directories(content / "fonts");
  Bytes font = ReadAll(kSystemFont);
  // The table directory at the front survives, but tables it lists now lie beyond the end of the
  // file.
  font.resize(font.size() / 3);
  WriteAll(content / "fonts/DejaVuSans.ttf", font);
  Engine engine(HeadlessOptions(content.path(), data.path()));
  UiState& state = TheUiState();
  // Font slots live in shared UI state. Taking the loaded font out and clearing its looked-for
  // flag makes the next Font::Get search again; both are put back at the end.
  std::unique_ptr<Font> kept = std::move(state.fonts[0]);
  const bool keptTried = state.fontsLookedFor[0];
  state.fontsLookedFor[0] = false;
  Log::ClearRecent();

  Font* f = Font::Get(FontStyle::Normal);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->path(), kSystemFont);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].text.find("fonts/DejaVuSans.ttf cannot be used"), std::string::npos) << Errors()[0].text;
  Glyph& a = f->glyph('A');
  EXPECT_TRUE(f->EnsureImage(a));
  // `uv` holds the near corner in x and y and the far corner in z and w, as fractions of the
  // atlas. EnsureImage has to fill it through the reference.
  EXPECT_GT(a.uv.z, a.uv.x);
  EXPECT_GT(a.uv.w, a.uv.y);
  EXPECT_LE(a.uv.z, 1.0f);
  EXPECT_LE(a.uv.w, 1.0f);
  EXPECT_GT(f->glyph(' ').advance, 0.0f);
  EXPECT_FALSE(f->glyph(' ').hasImage);

  // The assignment destroys whatever font slot 0 holds by now, so `f` and `a` must not be used
  // from here on.
  state.fonts[0] = std::move(kept);
  state.fontsLookedFor[0] = keptTried;
}

// A glyph whose box is wider than the whole atlas is left out with one line;
// the font's other glyphs are still drawn.
TEST_F(DamagedFontTest, GlyphWiderThanTheAtlasIsLeftOut) {
  Bytes data = ReadAll(kSystemFont);
  Put16(data, TableAt(data, "head") + 18, 256);  // eight times the size: 'A' is ~280 px
  const int wGlyph = 58;                           // 'W' in DejaVu Sans
  // As signed numbers the two edges are -32767 and 32767, so the box is 65534 units wide: 65534 /
  // 256 * 48 is about 12,288 px.
  Put16(data, GlyphAt(data, wGlyph) + 2, 0x8001);  // xMin
  Put16(data, GlyphAt(data, wGlyph) + 6, 0x7FFF);  // xMax: over 12,000 px at 48 px per em
  const std::string wide = dir_ / "wide.ttf";
  WriteAll(wide, data);
  Log::ClearRecent();
  std::unique_ptr<Font> font = Font::LoadFirstUsable({wide});
  ASSERT_TRUE(font);
  // The file passes the load-time check, since the box breaks no table bounds. The refusal comes
  // only when the image is asked for.
  EXPECT_TRUE(Errors().empty());
  Glyph& w = font->glyph('W');
  // Guards the fixed index: if 'W' had another number in the installed font, the edit above would
  // have changed some other glyph.
  ASSERT_EQ(w.index, wGlyph);
  EXPECT_FALSE(font->EnsureImage(w));
  // Asking again must fail again without adding a second error line.
  EXPECT_FALSE(font->EnsureImage(font->glyph('W')));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].text.find("glyph 58 is"), std::string::npos) << Errors()[0].text;
  EXPECT_NE(Errors()[0].text.find("too large"), std::string::npos) << Errors()[0].text;
  EXPECT_TRUE(font->EnsureImage(font->glyph('A')));
  EXPECT_EQ(Errors().size(), 1u);
}

// A full atlas grows taller instead of leaving glyphs out: the glyphs
// placed before keep their pixels, and their coordinates still find them.
TEST(FontAtlasTest, AFullAtlasGrowsAndEarlierGlyphsStillFindTheirPixels) {
  TempDir content, data;
  Engine engine(HeadlessOptions(content.path(), data.path()));
  Font* font = Font::Get(FontStyle::Normal);
  ASSERT_TRUE(font);
  Glyph& a = font->glyph('A');
  ASSERT_TRUE(font->EnsureImage(a));
  // A reference to the live bitmap, so its height below follows the growth; `startHeight` is a
  // copy and stays.
  const Bitmap& atlas = Font::Atlas()->image();
  const int startHeight = atlas.height;
  // Turns the fractions back into pixels with the atlas's present size. A glyph at row 128 has y
  // 0.25 in a height of 512 and must have 0.125 once the height is 1024. Rounding keeps a result
  // such as 127.9999 on row 128.
  auto pixelsOf = [&](const Glyph& g) {
    const int x0 = static_cast<int>(std::lround(g.uv.x * atlas.width));
    const int y0 = static_cast<int>(std::lround(g.uv.y * atlas.height));
    const int y1 = static_cast<int>(std::lround(g.uv.w * atlas.height));
    std::vector<uint8_t> rows;
    for (int y = y0; y < y1; ++y) rows.insert(rows.end(), atlas.at(x0, y), atlas.at(x0, y) + 8);
    return rows;
  };
  const std::vector<uint8_t> before = pixelsOf(a);
  Log::ClearRecent();
  // Enough different glyphs to fill the first atlas several times over.
  int placed = 0;
  // Stops at the first growth, or at 0x3000 if none comes. Characters the font lacks (index 0) and
  // those without an image are passed over, as they take no room.
  for (uint32_t c = 0x21; c < 0x3000 && atlas.height == startHeight; ++c) {
    Glyph& g = font->glyph(c);
    if (g.index != 0 && g.hasImage && font->EnsureImage(g)) ++placed;
  }
  ASSERT_GT(atlas.height, startHeight) << placed << " glyphs placed and the atlas never grew";
  EXPECT_LE(atlas.height, kGlyphAtlasMaxHeight);
  EXPECT_EQ(pixelsOf(a), before) << "'A' no longer finds its image";
  EXPECT_LE(a.uv.w, 1.0f);
  // The message is evaluated only when the check fails, so element 0 is not read from an empty
  // list.
  EXPECT_TRUE(Errors().empty()) << Errors()[0].text;
}

struct Rect {
  int w, h;
  bool placed;
};

// Placing each rect in turn gives the expected answer, and every place given
// lies inside the atlas without overlapping another.
void ExpectPacking(int width, int height, const std::vector<Rect>& rects) {
  AtlasPacker packer(width, height);
  // One counter per atlas pixel. Each placed rect raises those it covers, and a pixel that was not
  // 0 beforehand shows an overlap.
  std::vector<uint8_t> used(static_cast<size_t>(width) * height, 0);
  for (size_t i = 0; i < rects.size(); ++i) {
    SCOPED_TRACE("rect " + std::to_string(i));
    // Starts outside the atlas, so a Place that reports success without setting a position fails
    // the checks below.
    int x = -1, y = -1;
    const bool placed = packer.Place(rects[i].w, rects[i].h, x, y);
    ASSERT_EQ(placed, rects[i].placed);
    if (!placed) continue;
    ASSERT_GE(x, 0);
    ASSERT_GE(y, 0);
    ASSERT_LE(x + rects[i].w, width);
    ASSERT_LE(y + rects[i].h, height);
    for (int py = y; py < y + rects[i].h; ++py)
      for (int px = x; px < x + rects[i].w; ++px) ASSERT_EQ(used[py * width + px]++, 0) << px << "," << py;
  }
}

TEST(AtlasPackerTest, PlacesOnlyInsideTheAtlas) {
  struct Case {
    const char* name;
    std::vector<Rect> rects;
  };
  // The answers fit a one-pixel gap around each rect in a 32 by 16 atlas: width 30 needs 1 + 30 +
  // 1 = 32 and fits, 31 does not. In the full case the first row ends at 8 and the next starts at
  // 9, so height 7 needs 17 and is refused, while 6 needs exactly 16.
  const std::vector<Case> cases = {
      {"row then next row", {{10, 4, true}, {10, 4, true}, {10, 4, true}, {20, 4, true}}},
      {"wider than the atlas after a new row", {{20, 4, true}, {40, 4, false}, {5, 4, true}}},
      {"as wide as the atlas with its gaps", {{30, 4, true}, {31, 4, false}}},
      {"taller than the atlas", {{4, 17, false}, {4, 14, true}}},
      {"full at the bottom", {{30, 7, true}, {30, 7, false}, {30, 6, true}, {1, 1, false}}},
      {"empty or negative", {{0, 4, false}, {4, 0, false}, {-3, 4, false}, {4, -1, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPacking(32, 16, c.rects);
  }
}

}  // namespace
}  // namespace bw::test
