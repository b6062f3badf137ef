#pragma once
// A fingerprint of where the scene's things stand: the world pose of every
// rigid body and of every part of every machine, in scene order, quantised
// and hashed with FNV-1a 64. Two runs that played alike print the same one,
// whatever machine or browser ran them; tests pin it per level and setting.
#include <cstdint>
#include <string>

#include "platform/core/math.h"

namespace bw {

class Engine;
class SceneObject;

// FNV-1a 64 over quantised poses, each whole number fed as 8 little-endian bytes.
class PoseHash {
 public:
  // Positions in units of 1e-4 m; rotations as the unit quaternion with w >= 0
  // (q and -q are the same turn), each component in units of 1e-4 (about
  // 2e-4 rad). Far below anything a player sees, so the hash is about the
  // poses and not the last bits of composing a world transform, yet a run
  // that went another way drifts far past it within a few steps.
  void Add(const Vec3& position, const Quat& rotation);
  void AddWhole(int64_t value);
  uint64_t value() const { return state_; }

 private:
  uint64_t state_ = 0xcbf29ce484222325ull;
};

// The quantised whole number of `value` in `unit`s; non-finite and absurdly
// large ones map to one marker so a broken pose still hashes alike everywhere.
int64_t Quantise(float value, double unit);

// The hash of the live scene: every active object that carries a rigid body
// or is (or lies inside) a machine's root, depth first over the roots, then
// the number of poses taken.
uint64_t ScenePoseHash(const Engine& engine);

// "pose hash: 0123456789abcdef", the line a run prints.
std::string PoseHashLine(uint64_t hash);

}  // namespace bw
