// Heightmap files as both the drawn and the solid ground read them.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/height_grid.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

TEST(HeightGrid, DamagedFilesGiveFlatGroundAndSayWhy) {
  TempDir dir;
  struct Case {
    const char* what;
    const char* text;  // null: no file at all
    const char* field;  // what the error line names
  };
  const Case cases[] = {
      {"missing", nullptr, "cannot be read"},
      {"not json", "{\"columns\": 3, ", "not valid JSON"},
      {"too few columns", R"({"columns": 1, "rows": 2, "heights": [0, 0]})", "columns: 1 is outside 2 to 2049"},
      {"no heights", R"({"columns": 2, "rows": 2})", "a heightmap is"},
      {"columns in words", R"({"columns": "many", "rows": 2, "heights": []})", "columns: expected int, found string"},
      {"columns beyond int", R"({"columns": 1e112, "rows": 2, "heights": []})", "columns: expected int, found number"},
      {"huge grid", R"({"columns": 30000, "rows": 30000, "heights": []})", "columns: 30000 is outside 2 to 2049"},
      {"height in words", R"({"columns": 2, "rows": 2, "heights": [0, "x"]})", "heights: [1]: expected float"},
      {"height beyond float", R"({"columns": 2, "rows": 2, "heights": [1e39]})", "heights: [0]: 1e+39 is out of range"},
      {"more heights than cells", R"({"columns": 2, "rows": 2, "heights": [0, 0, 0, 0, 0]})", "heights: 5 heights"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir / (std::string(c.what) + ".json");
    if (c.text) std::ofstream(file) << c.text;
    HeightGrid grid;
    std::string error;
    EXPECT_FALSE(grid.Read(file, error));
    EXPECT_EQ(error.rfind(file, 0), 0u) << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(grid.columns, 2);
    EXPECT_EQ(grid.rows, 2);
    EXPECT_FLOAT_EQ(grid.Sample(0.3f, 0.7f), 0.0f);
  }
}

TEST(HeightGrid, ShortListsAreFilledAndCellsSplitAlongOneDiagonal) {
  TempDir dir;
  const std::string file = dir / "ridge.json";
  // 3 x 2 with one height missing: it reads as 0. No zones: every cell is zone 0.
  std::ofstream(file) << R"({"columns": 3, "rows": 2, "heights": [0, 1, 0, 1, 2]})";
  HeightGrid grid;
  std::string error;
  ASSERT_TRUE(grid.Read(file, error)) << error;
  ASSERT_EQ(grid.heights.size(), 6u);
  EXPECT_FLOAT_EQ(grid.at(2, 1), 0.0f);
  EXPECT_EQ(grid.zones, (std::vector<int>{0, 0}));
  // Cell 0 has corners a=0 (0,0), b=1 (1,0), c=1 (0,1), d=2 (1,1). Below its
  // (+x,-z)-(-x,+z) diagonal the plane through a, b, c; above it through d, c, b.
  EXPECT_FLOAT_EQ(grid.Sample(0.1f, 0.2f), 0.2f * 1 + 0.2f * 1);  // u=0.1 is x=0.2 cells in
  EXPECT_FLOAT_EQ(grid.Sample(0.4f, 0.9f), 2.0f - 0.2f * 1 - 0.1f * 1);
  EXPECT_FLOAT_EQ(grid.Sample(-1.0f, 5.0f), 1.0f) << "outside points clamp to the edge";
}

}  // namespace
}  // namespace bw::test
