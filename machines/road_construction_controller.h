#pragma once
// On the road machine, on an object that gets the machine's trigger
// contacts. Patches tagged "BridgePatch" get the current task's surface:
// asphalt is painted as a strip along the patch's centre line, at its top
// and as wide as the patch, one point per ground cell the machine reaches;
// without painting (or for the other surfaces) the patch's finished surface
// is switched on (child 0 for asphalt, child 1 otherwise). Piles tagged
// "Pile" are hidden on contact. The strip is a copy of the hub's template,
// made each time the machine is shown and removed when it goes.
//
//   { "type": "RoadConstructionController", "shouldShowLineRenderer": true }
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "vehicles/road_texture_type.h"

namespace bw {

class LineRenderer;

class RoadConstructionController : public Component {
  BW_COMPONENT(RoadConstructionController)
 public:
  // Room for the longest strip a level paints, so painting never allocates.
  static constexpr int kStripCapacity = 1024;

  // Set by the current road task.
  RoadTextureType m_RoadTextureType = RoadTextureType::none;
  bool shouldShowLineRenderer = true;

  // One painting step: a point at the machine's ground cell unless the
  // strip already has one there.
  void CreateLineRenderer();
  // This machine's painted strip; null until the hub's template is copied.
  LineRenderer* strip() const { return _lineRenderer.get(); }
  int patchCount() const { return plowingPatchCount; }

  void OnActivate() override;
  void OnDeactivate() override;
  void OnTriggerBegin(Collider* other) override;
  void OnTriggerEnd(Collider* other) override;

 private:
  Routine Initialize();
  Routine CreateLine();
  void EnterPatch(SceneObject& patch, const Collider& collider);
  static void ShowSurface(SceneObject& patch, int child);

  // A top-level object of the scene: it may go before the machine when the scene closes.
  WeakRef<LineRenderer> _lineRenderer;
  float tileAmount = 0.08f;
  float widthMultiplier = 10.0f;
  int plowingPatchCount = 0;
  float yVal = 0.0f;
  float xVal = 0.0f;
  RoutineHandle plowingRoutine;
};

}  // namespace bw
