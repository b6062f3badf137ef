#pragma once
// Vector maths for the whole game: glm, with the few helpers the engine's
// conventions need (x right, y up, z forward; Euler degrees applied z, x, y).
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace bw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Rotation from Euler angles in degrees: z first, then x, then y.
Quat EulerToQuat(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), of a rotation.
Vec3 QuatToEuler(const Quat& q);
// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);

// Sine, cosine and arc functions with the same bits on every host: the C
// library's differ in the last bit between a desktop and a browser, and a
// rotation that is read back and written every frame carries that difference
// into play. Double precision inside, only +, -, *, / and sqrt, rounded once.
float PortableSin(float radians);
float PortableCos(float radians);
float PortableAtan2(float y, float x);
float PortableAsin(float x);  // x in [-1, 1]
float PortableAcos(float x);  // x in [-1, 1]
// The rotation by `radians` about the unit `axis`, through the functions above.
Quat PortableAngleAxis(float radians, const Vec3& axis);

inline Vec3 kRight() { return {1, 0, 0}; }
inline Vec3 kUp() { return {0, 1, 0}; }
inline Vec3 kForward() { return {0, 0, 1}; }

}  // namespace bw
