// Image fills: the polygon drawn for a fill covers the right part of the rect.
#include <ostream>
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/image.h"

namespace bw {
namespace {

// Area and centroid of a polygon given as a fan (the fill's form).
void Measure(const std::vector<Vec2>& poly, float& area, Vec2& centroid) {
  area = 0;
  centroid = Vec2(0);
  for (size_t i = 1; i + 1 < poly.size(); ++i) {
    const Vec2 a = poly[0], b = poly[i], c = poly[i + 1];
    const float t = 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    area += t;
    centroid += (a + b + c) / 3.0f * t;
  }
  if (area > 0) centroid /= area;
}

struct FillCase {
  const char* name;
  FillMode method;
  int origin;
  bool clockwise;
  float amount;
  float area;      // fraction of the rect
  Vec2 centroid;   // in a rect from (-1, -1) to (1, 1); NAN: not checked
};

const FillCase kCases[] = {
    {"radial quarter from the top, clockwise: the top right quadrant", FillMode::Radial360, 2, true, 0.25f, 0.25f, {0.5f, 0.5f}},
    {"radial quarter from the top, anticlockwise: top left", FillMode::Radial360, 2, false, 0.25f, 0.25f, {-0.5f, 0.5f}},
    {"radial half from the bottom, clockwise: the left half", FillMode::Radial360, 0, true, 0.5f, 0.5f, {-0.5f, 0.0f}},
    {"radial three quarters from the right", FillMode::Radial360, 1, true, 0.75f, 0.75f, {NAN, NAN}},
    {"radial eighth from the top: a triangle to the corner", FillMode::Radial360, 2, true, 0.125f, 0.125f, {1.0f / 3.0f, 2.0f / 3.0f}},
    {"radial full", FillMode::Radial360, 0, true, 1.0f, 1.0f, {0.0f, 0.0f}},
    {"horizontal from the left", FillMode::Horizontal, 0, true, 0.3f, 0.3f, {-0.7f, 0.0f}},
    {"horizontal from the right", FillMode::Horizontal, 1, true, 0.3f, 0.3f, {0.7f, 0.0f}},
    {"vertical from the top", FillMode::Vertical, 1, true, 0.5f, 0.5f, {0.0f, 0.5f}},
    {"amounts above one are full", FillMode::Vertical, 0, true, 7.0f, 1.0f, {0.0f, 0.0f}},
};

class FillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTest, CoversTheExpectedPart) {
  const FillCase& c = GetParam();
  Image img;
  img.fillMode = c.method;
  img.fillFrom = c.origin;
  img.fillClockwise = c.clockwise;
  img.fillAmount = c.amount;
  // A wide rect: the radial sweep is measured on the rect squashed to a square.
  const Vec2 min(-300, -100), max(300, 100);
  std::vector<Vec2> poly;
  img.FillPolygon(min, max, poly);
  float area = 0;
  Vec2 centroid;
  Measure(poly, area, centroid);
  EXPECT_NEAR(area / (600.0f * 200.0f), c.area, 1e-4f);
  if (!std::isnan(c.centroid.x)) {
    EXPECT_NEAR(centroid.x / 300.0f, c.centroid.x, 1e-3f);
    EXPECT_NEAR(centroid.y / 100.0f, c.centroid.y, 1e-3f);
  }
}

// Cases print by name, so the test list reads the same from build to build.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Image, FillTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

TEST(FillTest, NothingAtZero) {
  Image img;
  img.fillMode = FillMode::Radial360;
  img.fillAmount = 0;
  std::vector<Vec2> poly;
  img.FillPolygon({-1, -1}, {1, 1}, poly);
  EXPECT_TRUE(poly.empty());
}

}  // namespace
}  // namespace bw
