#include "platform/core/math.h"

#include <cmath>
#include <limits>

namespace bw {

float WrapDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;  // fmod of a tiny negative can round up to 360
  return d;
}

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2;

// Taylor series about 0, |r| <= pi/4: the terms left out are below 1e-17.
double SinNear0(double r) {
  const double r2 = r * r;
  double term = r, sum = r;
  for (int n = 1; n <= 9; ++n) {
    term *= -r2 / ((2.0 * n) * (2.0 * n + 1.0));
    sum += term;
  }
  return sum;
}

double CosNear0(double r) {
  const double r2 = r * r;
  double term = 1.0, sum = 1.0;
  for (int n = 1; n <= 9; ++n) {
    term *= -r2 / ((2.0 * n - 1.0) * (2.0 * n));
    sum += term;
  }
  return sum;
}

// sin (quadrant 0) or cos (quadrant 1) of x, by quarter turns: x = k pi/2 + r.
double SinOfQuadrant(double x, int shift) {
  // pi/2 in two parts, so k * pi/2 is exact enough for the angles a game meets.
  constexpr double kHalfPiHigh = 1.5707963267341256;
  constexpr double kHalfPiLow = 6.077100506506192e-11;
  const double k = std::floor(x / kHalfPi + 0.5);
  const double r = (x - k * kHalfPiHigh) - k * kHalfPiLow;
  const int quadrant = (static_cast<int>(std::fmod(k, 4.0)) + 4 + shift) % 4;
  switch (quadrant) {
    case 0: return SinNear0(r);
    case 1: return CosNear0(r);
    case 2: return -SinNear0(r);
    default: return -CosNear0(r);
  }
}

// atan of t in [0, 1]: halved twice (atan t = 2 atan(t / (1 + sqrt(1 + t^2))))
// to below 0.2, where the series' left-out terms are below 1e-18.
double AtanUnit(double t) {
  for (int i = 0; i < 2; ++i) t = t / (1.0 + std::sqrt(1.0 + t * t));
  const double t2 = t * t;
  double power = t, sum = t;
  for (int n = 1; n <= 12; ++n) {
    power *= -t2;
    sum += power / (2.0 * n + 1.0);
  }
  return 4.0 * sum;
}

double Atan2Double(double y, double x) {
  if (y == 0.0 && x == 0.0) return std::signbit(x) ? (std::signbit(y) ? -kPi : kPi) : y;
  const double ay = std::fabs(y), ax = std::fabs(x);
  double a = ay <= ax ? AtanUnit(ay / ax) : kHalfPi - AtanUnit(ax / ay);
  if (x < 0.0) a = kPi - a;
  return std::signbit(y) ? -a : a;
}

}  // namespace

float PortableSin(float radians) {
  if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(SinOfQuadrant(radians, 0));
}

float PortableCos(float radians) {
  if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(SinOfQuadrant(radians, 1));
}

float PortableAtan2(float y, float x) {
  if (std::isnan(y) || std::isnan(x)) return std::numeric_limits<float>::quiet_NaN();
  if (std::isinf(y) || std::isinf(x)) return std::atan2(y, x);  // exact quarter turns, no series
  return static_cast<float>(Atan2Double(y, x));
}

float PortableAsin(float x) {
  if (!(x >= -1.0f && x <= 1.0f)) return std::numeric_limits<float>::quiet_NaN();
  const double d = x;
  return static_cast<float>(Atan2Double(d, std::sqrt((1.0 - d) * (1.0 + d))));
}

float PortableAcos(float x) {
  if (!(x >= -1.0f && x <= 1.0f)) return std::numeric_limits<float>::quiet_NaN();
  const double d = x;
  return static_cast<float>(Atan2Double(std::sqrt((1.0 - d) * (1.0 + d)), d));
}

Quat PortableAngleAxis(float radians, const Vec3& axis) {
  const float half = radians * 0.5f;
  const float s = PortableSin(half);
  return Quat(PortableCos(half), axis.x * s, axis.y * s, axis.z * s);
}

Quat EulerToQuat(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = PortableAngleAxis(r.x, kRight());
  const Quat qy = PortableAngleAxis(r.y, kUp());
  const Quat qz = PortableAngleAxis(r.z, kForward());
  return qy * qx * qz;  // z applied first, then x, then y
}

// For R = Ry * Rx * Rz: R[1][2] = -sin x, R[0][2] = sin y cos x,
// R[2][2] = cos y cos x, R[1][0] = cos x sin z, R[1][1] = cos x cos z
// (row, column). At x = +-90 degrees z is taken as 0.
Vec3 QuatToEuler(const Quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };  // glm is column-major
  const float sx = glm::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = PortableAsin(sx), y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = PortableAtan2(at(0, 2), at(2, 2));
    z = PortableAtan2(at(1, 0), at(1, 1));
  } else {
    y = PortableAtan2(-at(2, 0), at(0, 0));
    z = 0.0f;
  }
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

}  // namespace bw
