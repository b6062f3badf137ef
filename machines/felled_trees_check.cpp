// Scripted sessions: `felled-trees GROUP [TREE...]` holds when, of the trees
// below GROUP (each a tree object with its trunk at child 1), exactly the
// named ones were felled and lie on the ground, settled, and every other
// one stands untouched on the layer "Trees".
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/script_hooks.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_body.h"

namespace bw {
namespace {

constexpr int kTrunkIndex = 1;
constexpr float kLyingTilt = 60.0f;    // degrees from upright, at least
constexpr float kLyingHeight = 1.0f;   // trunk centre above the tree's foot, at most
constexpr float kStandingTilt = 1.0f;  // degrees, at most

float TiltDegrees(const SceneObject& trunk) {
  const float cosine = std::clamp(trunk.up().y, -1.0f, 1.0f);
  return PortableAcos(cosine) * 180.0f / 3.14159265f;
}

// Empty when the tree lies felled; otherwise what is wrong with it.
std::string WhyNotFelled(const SceneObject& tree, const SceneObject& trunk, int treesLayer) {
  const PhysicsBody* body = trunk.FindComponent<PhysicsBody>();
  if (!body) return "stands uncut";
  if (!body->kinematic) return "has not settled";
  for (int i = 0; i < tree.childCount(); ++i)
    if (tree.child(i)->layer() == treesLayer) return "still counts as a tree";
  if (TiltDegrees(trunk) < kLyingTilt) return "leans " + std::to_string(TiltDegrees(trunk)) + " degrees only";
  const Collider* collider = trunk.FindComponent<Collider>();
  if (collider && collider->bounds().center().y - tree.position().y > kLyingHeight)
    return "hangs above the ground";
  return {};
}

std::string WhyNotStanding(const SceneObject& trunk, int treesLayer) {
  if (trunk.FindComponent<PhysicsBody>()) return "was felled";
  if (trunk.layer() != treesLayer) return "left the layer Trees";
  if (TiltDegrees(trunk) > kStandingTilt) return "leans";
  return {};
}

bool FelledTreesCommand(const std::vector<std::string>& args, std::string& error) {
  if (args.empty()) {
    error = "needs the trees' group and the felled trees' names";
    return false;
  }
  const SceneObject* group = SceneObject::Find(args[0]);
  const Engine* engine = Engine::Current();
  if (!group || !engine) {
    error = "no object at " + args[0];
    return false;
  }
  const int treesLayer = engine->LayerFromName("Trees");
  for (int i = 0; i < group->childCount(); ++i) {
    const SceneObject& tree = *group->child(i);
    if (tree.childCount() <= kTrunkIndex) {
      error = tree.name() + " has no trunk at child " + std::to_string(kTrunkIndex);
      return false;
    }
    const SceneObject& trunk = *tree.child(kTrunkIndex);
    const bool named = std::find(args.begin() + 1, args.end(), tree.name()) != args.end();
    const std::string why = named ? WhyNotFelled(tree, trunk, treesLayer) : WhyNotStanding(trunk, treesLayer);
    if (!why.empty()) {
      error = tree.name() + " " + why;
      return false;
    }
  }
  return true;
}

[[maybe_unused]] const bool kFelledTreesCommand = (ScriptHooks::AddCommand("felled-trees", FelledTreesCommand), true);

}  // namespace
}  // namespace bw
