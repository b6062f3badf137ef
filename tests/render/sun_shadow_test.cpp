// The sun's shadow box: what it covers, how it moves, and the map's size.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/render/sun_shadow.h"

namespace bw::test {
namespace {

// Checks the box that the sun's shadow map covers and the size chosen for that map, using plain
// matrices with no engine or GL. Helpers build a camera's view, pick points in it by screen
// position and depth, and carry them into the box's clip space. The box must hold the view out to
// the shadow distance plus casters towards the sun, and must move in whole texels so that shadow
// edges do not crawl.
constexpr float kNear = 0.3f, kFar = 600.0f, kDistance = 70.0f, kReach = 150.0f;
constexpr int kMap = 1024;

// The up vector is fixed at +Y, so a pose must not look straight up or down.
Mat4 ViewProj(const Vec3& eye, const Vec3& target) {
  const Mat4 view = glm::lookAt(eye, target, Vec3(0, 1, 0));
  return glm::perspective(glm::radians(52.0f), 16.0f / 9.0f, kNear, kFar) * view;
}

Vec3 InSunClip(const SunShadowBox& box, const Vec3& world) {
  const Vec4 p = box.viewProj * Vec4(world, 1.0f);
  return Vec3(p) / p.w;
}

bool Inside(const Vec3& clip) {
  return std::abs(clip.x) <= 1.0f && std::abs(clip.y) <= 1.0f && std::abs(clip.z) <= 1.0f;
}

// A point of the view at screen position (sx, sy) in -1..1 and `depth` metres ahead.
Vec3 ViewPoint(const Mat4& viewProj, float sx, float sy, float depth) {
  const Mat4 inv = glm::inverse(viewProj);
  // Clip z of -1 and 1 are the near and far planes, as in OpenGL.
  const Vec4 n = inv * Vec4(sx, sy, -1, 1), f = inv * Vec4(sx, sy, 1, 1);
  const Vec3 a = Vec3(n) / n.w, b = Vec3(f) / f.w;
  // Depth ahead grows evenly along the line from a to b, so a plain fraction will do: 70 m gives
  // (70 - 0.3) / 599.7, about 0.116.
  return a + (b - a) * ((depth - kNear) / (kFar - kNear));
}

// The direction points towards the sun and need not have unit length; the tests normalize it.
struct Pose {
  const char* name;
  Vec3 eye, target, sunDir;
};

// The overhead sun runs along the world's up axis, where a light view built with that same up
// vector would break down.
const Pose kPoses[] = {
    {"behind a machine, high sun", {0, 4, -12}, {0, 1, 0}, {-0.4f, 0.8f, -0.45f}},
    {"looking along the valley, low sun", {30, 3, 10}, {-40, 1, 60}, {0.8f, 0.25f, 0.2f}},
    {"from high above", {0, 150, -120}, {0, 0, 40}, {0.1f, 0.95f, 0.2f}},
    {"sun straight overhead", {5, 10, 5}, {20, 0, 30}, {0, 1, 0}},
};

TEST(SunShadowBox, HoldsTheViewWithinTheShadowDistanceAndTheCastersTowardsTheSun) {
  for (const Pose& pose : kPoses) {
    SCOPED_TRACE(pose.name);
    const Vec3 sun = glm::normalize(pose.sunDir);
    const Mat4 vp = ViewProj(pose.eye, pose.target);
    const SunShadowBox box = FitSunShadow(vp, kNear, kFar, kDistance, sun, kMap, kReach);
    for (float sx : {-1.0f, 0.0f, 1.0f})
      for (float sy : {-1.0f, 0.0f, 1.0f})
        for (float depth : {kNear, 20.0f, kDistance}) {
          const Vec3 p = ViewPoint(vp, sx, sy, depth);
          EXPECT_TRUE(Inside(InSunClip(box, p))) << sx << " " << sy << " " << depth;
          // Stops a metre short of the full reach, so rounding at the box's edge does not decide
          // the result.
          EXPECT_TRUE(Inside(InSunClip(box, p + sun * (kReach - 1.0f)))) << "a caster above " << depth;
        }
    // Far beyond the shadow distance, the box does not reach.
    EXPECT_FALSE(Inside(InSunClip(box, ViewPoint(vp, 0, 0, kDistance * 4.0f))));
  }
}

TEST(SunShadowBox, FollowsTheCameraInWholeTexelsAndKeepsItsSize) {
  for (const Pose& pose : kPoses) {
    SCOPED_TRACE(pose.name);
    const Vec3 sun = glm::normalize(pose.sunDir);
    const SunShadowBox first = FitSunShadow(ViewProj(pose.eye, pose.target), kNear, kFar, kDistance, sun, kMap, kReach);
    // Fixed in the world while the camera moves, so any shift of it in the map comes from the box.
    const Vec3 mark = pose.target + Vec3(3.7f, 0.2f, -1.3f);
    for (float step : {0.013f, 0.21f, 1.37f}) {
      const Vec3 move(step, 0.0f, step * 0.6f);
      const SunShadowBox moved =
          FitSunShadow(ViewProj(pose.eye + move, pose.target + move), kNear, kFar, kDistance, sun, kMap, kReach);
      // Shifts can be compared only between boxes of one size, hence the stop here.
      ASSERT_FLOAT_EQ(moved.texel, first.texel);
      // A still point lands on the same spot within a texel: it moved by whole texels.
      const Vec2 shift = (Vec2(InSunClip(moved, mark)) - Vec2(InSunClip(first, mark))) * (kMap * 0.5f);
      for (float texels : {shift.x, shift.y}) EXPECT_NEAR(texels, std::round(texels), 0.02f) << step;
    }
  }
}

TEST(SunShadowBox, TurningTheCameraSlowlyRarelyResizesTheBox) {
  const Vec3 sun = glm::normalize(Vec3(-0.4f, 0.8f, -0.45f));
  const Vec3 eye(0, 4, -12);
  // Holds exact floats, so sizes that drifted slightly with each half-degree turn would all count
  // as different.
  std::set<float> sizes;
  for (int i = 0; i < 40; ++i) {
    const float yaw = glm::radians(0.5f * static_cast<float>(i));
    const Vec3 target = eye + Vec3(std::sin(yaw), -0.2f, std::cos(yaw)) * 10.0f;
    sizes.insert(FitSunShadow(ViewProj(eye, target), kNear, kFar, kDistance, sun, kMap, kReach).texel);
  }
  EXPECT_LE(sizes.size(), 3u);
}

TEST(ShadowMapSize, FollowsTheScreenTheSettingAndTheKindOfGl) {
  struct Case {
    int width, height;
    const char* detail;
    bool software;
    int size;
  };
  // At 1280x720, "low" halves the default 2048 and "high" doubles it. Software GL halves the
  // default but leaves an explicit "high" at 4096. A portrait screen gets the same as a landscape
  // one, and at 3840x2160 "medium" and "high" both give 4096.
  const Case cases[] = {
      {1280, 720, "", false, 2048},   {1280, 720, "", true, 1024},      {1280, 720, "low", false, 1024},
      {1280, 720, "high", true, 4096}, {640, 360, "low", false, 512},    {720, 1280, "medium", false, 2048},
      {3840, 2160, "high", false, 4096}, {3840, 2160, "medium", false, 4096},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShadowMapSize(c.width, c.height, c.detail, c.software), c.size)
        << c.width << "x" << c.height << " " << c.detail << (c.software ? " software" : "");
}

}  // namespace
}  // namespace bw::test
