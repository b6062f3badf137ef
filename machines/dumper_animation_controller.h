#pragma once
// On the dumper's tipping object: a child with a trigger collider, below
// the object whose Animation holds the body's clips "Open" and "Close". It
// starts inactive; a dumper drop task (not the excavator loading the
// dumper) turns it on. On the first bridge patch ("BridgePatch") entered the
// body opens and, 0.15 s later, the soil pours and the load shrinks; leaving
// the last patch closes the body and stops the pour.
//
//   { "type": "DumperAnimationController", "particlesParent": "../Bed/Pour",
//     "dumperSoilParent": "../Bed/Load", "soilSpeed": 0.01 }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Animation;

class DumperAnimationController : public Component {
  BW_COMPONENT(DumperAnimationController)
 public:
  // On this object or its nearest ancestor with one; found at creation.
  Animation* m_animation = nullptr;
  // The pouring soil, shown while the body is tipped.
  SceneObject* particlesParent = nullptr;
  // The load in the body; its local z scale is the fill level (0 empty).
  SceneObject* dumperSoilParent = nullptr;
  // Fill level poured out per second.
  float soilSpeed = 0.01f;

  // Called at the start of every pick or drop task; a drop task of the
  // dumper itself turns the tipping on for the rest of the level.
  void SetTaskType(bool _isPickingTask, SceneObject* _dropAlias);

  void OnCreate() override;
  void OnTriggerBegin(Collider* other) override;
  void OnTriggerEnd(Collider* other) override;

 private:
  Routine PlayDumperAnimation();
  bool ExcavatorIsLoading() const;
  void StopTipping();
  void PlayBodyClip(const char* clip, const char* opposite);

  int patchCount = 0;
  RoutineHandle dumperAnimRoutine;
};

}  // namespace bw
