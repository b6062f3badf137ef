/*
 * Reduces the live scene to one 64-bit number. ScenePoseHash walks the tree from each root,
 * AddTree picks the objects, and PoseHash rounds each pose with Quantise and folds it into a
 * running state. The visiting order is part of the result: the same poses taken in another order
 * generally hash differently.
 */
#include "app/pose_hash.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/physics_body.h"
#include "vehicles/player_ui_controller.h"

namespace bw {
namespace {

constexpr double kMetre = 1e-4;
constexpr double kQuaternionUnit = 1e-4;

// The machine's controls sit on its root object.
bool IsMachineRoot(const SceneObject& o) { return o.FindComponent<PlayerUIController>() != nullptr; }

// insideMachine is passed by value, so it reaches the children but not the siblings. A destroyed
// or inactive object drops its whole subtree.
void AddTree(const SceneObject& o, bool insideMachine, PoseHash& hash, int64_t& taken) {
  if (o.isDestroyed() || !o.activeInTree()) return;
  insideMachine = insideMachine || IsMachineRoot(o);
  if (insideMachine || o.FindComponent<PhysicsBody>()) {
    hash.Add(o.position(), o.rotation());
    ++taken;
  }
  for (int i = 0; i < o.childCount(); ++i) AddTree(*o.child(i), insideMachine, hash, taken);
}

}  // namespace

int64_t Quantise(float value, double unit) {
  const double units = static_cast<double>(value) / unit;
  // Past +-2^62 units (far outside any level) a whole number would not hold it.
  if (!std::isfinite(units) || std::fabs(units) > 4.6e18) return std::numeric_limits<int64_t>::min();
  // 1.5 m in units of 1e-4 gives 15000; rounding to nearest absorbs small float errors around it.
  return std::llround(units);
}

void PoseHash::AddWhole(int64_t value) {
  const auto bits = static_cast<uint64_t>(value);
  for (int byte = 0; byte < 8; ++byte) {
    // Shifting takes the low byte first whatever the processor's own byte order.
    state_ ^= (bits >> (8 * byte)) & 0xffu;
    state_ *= 0x100000001b3ull;
  }
}

void PoseHash::Add(const Vec3& position, const Quat& rotation) {
  for (int i = 0; i < 3; ++i) AddWhole(Quantise(position[i], kMetre));
  const float sign = rotation.w < 0.0f ? -1.0f : 1.0f;
  AddWhole(Quantise(sign * rotation.x, kQuaternionUnit));
  AddWhole(Quantise(sign * rotation.y, kQuaternionUnit));
  AddWhole(Quantise(sign * rotation.z, kQuaternionUnit));
  AddWhole(Quantise(sign * rotation.w, kQuaternionUnit));
}

uint64_t ScenePoseHash(const Engine& engine) {
  PoseHash hash;
  int64_t taken = 0;
  for (const auto& root : engine.roots()) AddTree(*root, false, hash, taken);
  hash.AddWhole(taken);
  return hash.value();
}

std::string PoseHashLine(uint64_t hash) {
  char line[40];
  std::snprintf(line, sizeof line, "pose hash: %016" PRIx64, hash);
  return line;
}

}  // namespace bw
