#pragma once
// On each arm object with a trigger collider: counts the world colliders
// (layers WorldCollision, Ground, Trees) the arm touches into its machine's
// CraneOperator, which then only lets a control back the arm out.
//
//   { "type": "CraneArmCollision" }   beside a trigger collider below the operator
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class CraneOperator;

class CraneArmCollision : public Component {
  BW_COMPONENT(CraneArmCollision)
 public:
  // On this object or its nearest ancestor; found when the component is created.
  CraneOperator* craneOperator = nullptr;

  void OnCreate() override;
  void OnTriggerBegin(Collider* other) override;
  void OnTriggerEnd(Collider* other) override;

 private:
  bool IsWorld(const Collider* other) const;
  int worldLayers_[3] = {-1, -1, -1};
};

}  // namespace bw
