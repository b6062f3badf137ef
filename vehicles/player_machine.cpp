/*
 * Maps trigger colliders to machines and keeps one entry per collider inside, so a machine counts
 * as inside until its last collider leaves.
 */
#include "vehicles/player_machine.h"

#include <algorithm>

#include "game/tags.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_body.h"

namespace bw {

const SceneObject* PlayerMachine(const Collider* other) {
  if (!other || !other->sceneObject()->HasTag(Tags::Player)) return nullptr;
  if (const PhysicsBody* body = other->owningBody()) return body->sceneObject();
  return other->sceneObject();
}

const SceneObject* MachinesInside::Enter(const Collider* other) {
  const SceneObject* machine = PlayerMachine(other);
  if (!machine) return nullptr;
  Leave(other);  // a collider that comes in again has left, whether we heard it or not
  // Checked before the push: of two colliders of one machine, the first finds no entry and returns
  // the machine, the second finds one and returns null. A lone collider entering again reports its
  // machine again.
  const bool first = std::none_of(inside_.begin(), inside_.end(),
                                  [machine](const Inside& in) { return in.machine == machine; });
  inside_.push_back({other, machine});
  return first ? machine : nullptr;
}

void MachinesInside::Leave(const Collider* other) {
  inside_.erase(std::remove_if(inside_.begin(), inside_.end(),
                               [other](const Inside& in) { return in.collider == other; }),
                inside_.end());
}

}  // namespace bw
