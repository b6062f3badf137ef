#pragma once
// On a world object that belongs to some levels only (the pontoon the
// lifting crane works from in level 6): from the level's first frame the
// object is shown in the listed levels and put away in every other one, so
// it does not lie in the way of what later levels build where it floated.
// Outside a level (a showroom of the valley) the object stays as it is.
//
//   { "type": "LevelOnly", "levels": [6] }
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class LevelOnly : public Component {
  BW_COMPONENT(LevelOnly)
 public:
  // Level numbers from 1.
  std::vector<int> levels;

  bool ShownIn(int level) const;
  void OnFirstFrame() override;
};

}  // namespace bw
