#pragma once
// A machine is one "Player" whatever the number of its colliders: a trigger
// that should act once per machine asks here which machine a collider
// belongs to, and whether that machine has just come in.
#include <vector>

namespace bw {

class Collider;
class SceneObject;

// The machine of a collider tagged "Player" (the object of the rigid body
// it is part of, or its own object when it has none); null for any other.
const SceneObject* PlayerMachine(const Collider* other);

// The "Player" colliders inside one trigger volume, by machine.
class MachinesInside {
 public:
  // The machine of `other` when this is its first collider inside, else null.
  const SceneObject* Enter(const Collider* other);
  void Leave(const Collider* other);

 private:
  struct Inside {
    const Collider* collider;
    const SceneObject* machine;
  };
  std::vector<Inside> inside_;
};

}  // namespace bw
