// The trigonometry that play depends on: as close as the C library's, and
// right at the values where a hand-made one goes wrong (quadrants, signs,
// the ends of the arc functions' ranges).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/math.h"

namespace bw {
namespace {

// Apart by at most `ulps` steps of float (or both NaN).
::testing::AssertionResult Near(float got, float want, int ulps = 1) {
  if (std::isnan(got) && std::isnan(want)) return ::testing::AssertionSuccess();
  float step = want;
  for (int i = 0; i < ulps; ++i) step = std::nextafter(step, got);
  const bool within = want <= got ? got <= step || got == want : got >= step;
  if (within) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " is more than " << ulps << " ulp from " << want;
}

TEST(PortableMathTest, SineAndCosineFollowTheLibraryOverManyTurns) {
  for (float x = -40.0f; x <= 40.0f; x += 0.0137f) {
    EXPECT_TRUE(Near(PortableSin(x), std::sin(x))) << "sin " << x;
    EXPECT_TRUE(Near(PortableCos(x), std::cos(x))) << "cos " << x;
  }
  EXPECT_EQ(PortableSin(0.0f), 0.0f);
  EXPECT_EQ(PortableCos(0.0f), 1.0f);
  EXPECT_TRUE(std::isnan(PortableSin(std::numeric_limits<float>::infinity())));
}

TEST(PortableMathTest, ArcFunctionsKeepTheirQuadrantsAndEnds) {
  const float pi = 3.14159265358979f;
  // Every quadrant and axis, signed zeros, and ratios far from 1 both ways.
  const struct {
    float y, x;
  } atan2Cases[] = {
      {0.0f, 1.0f},  {1.0f, 0.0f},   {0.0f, -1.0f},  {-1.0f, 0.0f}, {1.0f, 1.0f},    {1.0f, -1.0f},
      {-1.0f, -1.0f}, {-0.0f, -1.0f}, {-0.0f, 1.0f}, {1e-30f, 1e30f}, {3.0f, 1e-20f}, {-2.0f, -1e-7f},
  };
  for (const auto& c : atan2Cases)
    EXPECT_TRUE(Near(PortableAtan2(c.y, c.x), std::atan2(c.y, c.x))) << c.y << ", " << c.x;
  for (float y = -3.0f; y <= 3.0f; y += 0.173f)
    for (float x = -3.0f; x <= 3.0f; x += 0.191f) EXPECT_TRUE(Near(PortableAtan2(y, x), std::atan2(y, x)));
  for (float v = -1.0f; v <= 1.0f; v += 0.0123f) {
    EXPECT_TRUE(Near(PortableAsin(v), std::asin(v))) << "asin " << v;
    EXPECT_TRUE(Near(PortableAcos(v), std::acos(v), 2)) << "acos " << v;
  }
  EXPECT_TRUE(Near(PortableAsin(1.0f), pi / 2));
  EXPECT_TRUE(Near(PortableAcos(-1.0f), pi));
  EXPECT_EQ(PortableAcos(1.0f), 0.0f);
  EXPECT_TRUE(std::isnan(PortableAsin(1.0001f)));
}

TEST(PortableMathTest, AngleAxisIsTheUnitTurnTheLibraryGives) {
  for (float degrees : {-270.0f, -90.0f, 0.0f, 33.3f, 90.0f, 179.9f, 720.5f}) {
    const Vec3 axis = glm::normalize(Vec3(0.3f, -1.0f, 0.5f));
    const Quat got = PortableAngleAxis(glm::radians(degrees), axis);
    const Quat want = glm::angleAxis(glm::radians(degrees), axis);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 2e-7f) << degrees << " component " << i;
  }
}

}  // namespace
}  // namespace bw
