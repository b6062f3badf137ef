#pragma once
// A sequence of parking spots: its children, in order. Only the next spot
// is shown; with each spot the soil pile and road patch of the same index
// are tagged "Pile" and "BridgePatch" for the machines that work them. The
// last spot completes the task two seconds later.
//
//   { "type": "MultipleParkingController", "pileParent": "../Piles", "roadPatchesParent": "../Patches" }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class MultipleParkingController : public Component {
  BW_COMPONENT(MultipleParkingController)
 public:
  // Spots still to reach; the child count at creation.
  int totalParkings = 0;
  // The next spot to show.
  int currentRoadPatchIndex = 0;
  // Child i of each belongs to spot i.
  SceneObject* pileParent = nullptr;
  SceneObject* roadPatchesParent = nullptr;

  // One spot of the sequence was reached.
  void RemoveParking();
  // Shows the next spot and tags its pile and patch.
  void ActivateNextPatch();

  void OnCreate() override;
};

}  // namespace bw
