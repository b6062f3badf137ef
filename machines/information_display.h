#pragma once
// A display whose direct children are alternative contents (what to do
// next, told in different words): each time it is shown, one of them,
// drawn at random, is shown and the others hidden.
//
//   { "name": "Hint", "components": [ { "type": "InformationDisplay" } ],
//     "children": [ { "name": "A", ... }, { "name": "B", ... } ] }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class InformationDisplay : public Component {
  BW_COMPONENT(InformationDisplay)
 public:
  void OnActivate() override;
};

}  // namespace bw
