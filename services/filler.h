#pragma once
// Empties a fill bar (its horizontal scale) each time its object is shown.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Filler : public Component {
  BW_COMPONENT(Filler)
 public:
  SceneObject* FillBar = nullptr;
  void OnActivate() override;
};

}  // namespace bw
