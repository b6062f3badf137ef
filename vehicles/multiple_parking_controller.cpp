/*
 * Steps through a row of child objects, showing one at a time. Creation counts the children and
 * shows the first; each RemoveParking then shows the next or, on the last, reports the task
 * complete to the hub. totalParkings counts down while currentRoadPatchIndex counts up: three
 * children give 3 and 1 after creation, then 2 and 2, 1 and 3, and finally 0 and 3.
 */
#include "vehicles/multiple_parking_controller.h"

#include "game/tags.h"
#include "platform/core/field_codec.h"
#include "vehicles/gameplay_hub.h"

namespace bw {

BW_REGISTER_COMPONENT(MultipleParkingController)

namespace {
constexpr float kSequenceCompleteDelay = 2.0f;

void TagChild(SceneObject* parent, int index, const char* tag) {
  if (parent && index >= 0 && index < parent->childCount()) parent->child(index)->setTag(tag);
}
}  // namespace

void MultipleParkingController::Describe(TypeBuilder<MultipleParkingController>& r) {
  r.field("totalParkings", &MultipleParkingController::totalParkings);
  r.field("currentRoadPatchIndex", &MultipleParkingController::currentRoadPatchIndex);
  r.field("pileParent", &MultipleParkingController::pileParent);
  r.field("roadPatchesParent", &MultipleParkingController::roadPatchesParent);
  r.op("RemoveParking", &MultipleParkingController::RemoveParking);
  r.op("ActivateNextPatch", &MultipleParkingController::ActivateNextPatch);
}

void MultipleParkingController::OnCreate() {
  totalParkings = sceneObject()->childCount();
  ActivateNextPatch();
}

void MultipleParkingController::RemoveParking() {
  totalParkings -= 1;
  if (totalParkings == 0) {
    GameplayHub* hub = GameplayHub::Live();
    if (hub && hub->HasLevels()) hub->TaskComplete(kSequenceCompleteDelay);
    return;
  }
  // A spot reached again after the sequence ended must not tag past the end.
  if (totalParkings < 0) return;
  ActivateNextPatch();
}

void MultipleParkingController::ActivateNextPatch() {
  SceneObject* self = sceneObject();
  // One pass both shows the new spot and hides the previous one; an index past the last child
  // would hide them all.
  for (int i = 0; i < self->childCount(); ++i) self->child(i)->SetActive(i == currentRoadPatchIndex);
  // Content with fewer piles or patches than spots leaves the missing ones untagged.
  TagChild(pileParent, currentRoadPatchIndex, Tags::Pile);
  TagChild(roadPatchesParent, currentRoadPatchIndex, Tags::BridgePatch);
  // Advanced last, since the loop and both tags must use the same index.
  currentRoadPatchIndex += 1;
}

}  // namespace bw
