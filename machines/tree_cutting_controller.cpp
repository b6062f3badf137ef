#include "machines/tree_cutting_controller.h"

#include <algorithm>

#include "flow/dialog_manager.h"
#include "flow/gameplay_panels.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "platform/drive/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_body.h"
#include "sound/game_play_sound_manager.h"
#include "sound/sound_manager.h"
#include "vehicles/gameplay_hub.h"

namespace bw {

BW_REGISTER_COMPONENT(TreeCuttingController)

namespace {
// A tree's trunk is this child of the parent of its collider's object.
constexpr int kTrunkIndex = 1;
constexpr float kSettleSeconds = 4.0f;
constexpr float kTaskEndDelay = 1.0f;
}  // namespace

void TreeCuttingController::Describe(TypeBuilder<TreeCuttingController>& r) {
  r.field("breakingTime", &TreeCuttingController::breakingTime);
  r.field("TreeObject", &TreeCuttingController::TreeObject);
  r.field("trunkMass", &TreeCuttingController::trunkMass);
  r.field("fellingSpeed", &TreeCuttingController::fellingSpeed);
  r.op("SetIsCutting", &TreeCuttingController::SetIsCutting);
  r.op("BreakTree", &TreeCuttingController::BreakTree);
}

void TreeCuttingController::OnCreate() {
  const Engine& engine = Engine::Get();
  treesLayer_ = engine.LayerFromName("Trees");
  const int defaultLayer = engine.LayerFromName("Default");
  defaultLayer_ = defaultLayer >= 0 ? defaultLayer : 0;
}

void TreeCuttingController::OnFirstFrame() {
  const DialogManager* screens = DialogManager::instance;
  const GameplayPanels* panels = screens ? screens->m_GamplayUIController : nullptr;
  if (panels) cutterBtnAnim = panels->cutterButtonAnimation();
}

void TreeCuttingController::SetIsCutting(bool _isCutting) {
  isCutting = _isCutting;
  if (SoundManager::instance && SoundManager::instance->gamePlaySoundManager)
    SoundManager::instance->gamePlaySoundManager->PlayTreeCuttingSound(_isCutting);
}

bool TreeCuttingController::IsTree(const Collider* other) const {
  return other && treesLayer_ >= 0 && other->sceneObject()->layer() == treesLayer_;
}

void TreeCuttingController::OnTriggerBegin(Collider* other) {
  if (!IsTree(other)) return;
  ++treesTouched_;
  // Looked up at the contact, not per frame: the cutter may be mounted after it woke.
  if (VehicleController* machine = FindInParents<VehicleController>(true); machine != machine_) {
    HoldMachine(false);
    machine_ = machine;
  }
  machineBody_ = machine_ ? machine_->FindComponent<PhysicsBody>() : nullptr;
  if (cutterBtnAnim) cutterBtnAnim->Play();
  const SceneObject* tree = other->sceneObject()->parent();
  TreeObject = tree && tree->childCount() > kTrunkIndex ? tree->child(kTrunkIndex) : nullptr;
  // While a felled tree settles, a new contact only changes which tree is looked at.
  if (finishedCutting) return;
  if (treeCuttingRoutine) StopRoutine(treeCuttingRoutine);
  treeCuttingRoutine = StartRoutine(TreeCutting());
}

void TreeCuttingController::OnTriggerEnd(Collider* other) {
  if (!IsTree(other)) return;
  treesTouched_ = std::max(0, treesTouched_ - 1);
  if (cutterBtnAnim) {
    cutterBtnAnim->Stop();
    // The pulse may have stopped mid-swell.
    cutterBtnAnim->sceneObject()->setLocalScale(Vec3(1.0f));
  }
  if (treeCuttingRoutine && !finishedCutting) {
    StopRoutine(treeCuttingRoutine);
    HoldMachine(false);
  }
}

void TreeCuttingController::OnDeactivate() { HoldMachine(false); }

Routine TreeCuttingController::TreeCutting() {
  // The gathered time is kept across stops, so interrupted cutting resumes.
  while (m_time < breakingTime) {
    if (isCutting) m_time += Clocks::frameTime();
    HoldMachine(isCutting);
    co_await NextFrame();
  }
  HoldMachine(false);
  finishedCutting = true;
  BreakTree();
  co_await WaitSeconds(kSettleSeconds);
  SettleFallenTree();
  finishedCutting = false;
  GameplayHub* hub = GameplayHub::Live();
  if (hub && hub->HasLevels()) hub->TaskComplete(kTaskEndDelay);
  // A tree reached while this one settled is still at the disc: it is cut
  // next, without the player backing off and driving in again.
  if (treesTouched_ > 0 && TreeObject && TreeObject->layer() == treesLayer_)
    treeCuttingRoutine = StartRoutine(TreeCutting());
}

void TreeCuttingController::BreakTree() {
  if (TreeObject && !TreeObject->FindComponent<PhysicsBody>()) {
    PhysicsBody* body = TreeObject->Attach<PhysicsBody>();
    body->mass = trunkMass;
    PushOver(*body);
    fallingTrunk_ = TreeObject;
  }
  SetIsCutting(false);
  m_time = 0.0f;
}

// A standing trunk is balanced on its base: a push at its top, scaled to its
// mass, tips it past the balance point to its right, and gravity does the rest.
void TreeCuttingController::PushOver(PhysicsBody& body) const {
  const Collider* trunk = TreeObject->FindComponent<Collider>();
  const Bounds box = trunk ? trunk->bounds() : Bounds{TreeObject->position(), TreeObject->position()};
  const Vec3 top(box.center().x, box.max.y, box.center().z);
  body.AddForceAt(TreeObject->right() * (body.mass * fellingSpeed), top, ForceKind::Impulse);
}

// The spinning disc is only a trigger: without this the machine would drive
// the disc on through the trunk until its cab met it, and stand there with
// the disc beyond the trunk, out of reach. So the disc bites: while it cuts,
// the machine cannot move on forwards (a hold its driver obeys over the
// pedals); backing away is left to the player.
void TreeCuttingController::HoldMachine(bool hold) {
  if (!machine_) return;
  machine_->holdForward = hold;
  if (!hold || !machineBody_) return;
  const Vec3 ahead = machine_->sceneObject()->forward();
  const Vec3 velocity = machineBody_->velocity();
  const float onwards = glm::dot(velocity, ahead);
  if (onwards > 0.0f) machineBody_->setVelocity(velocity - ahead * onwards);
}

// The fallen trunk stays where it lies and no longer counts as a tree. It is
// the trunk that fell, not the tree touched last: the disc may have reached
// the next tree while this one fell.
void TreeCuttingController::SettleFallenTree() {
  SceneObject* trunk = fallingTrunk_;
  fallingTrunk_ = nullptr;
  if (!trunk) return;
  PhysicsBody* body = trunk->FindComponent<PhysicsBody>();
  if (!body) return;
  body->kinematic = true;
  if (Collider* trunkCollider = trunk->FindComponent<Collider>()) trunkCollider->setEnabled(false);
  if (SceneObject* tree = trunk->parent())
    for (int i = 0; i < tree->childCount(); ++i) tree->child(i)->setLayer(defaultLayer_);
}

}  // namespace bw
