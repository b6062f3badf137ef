#pragma once
// The valley's roads for the self-playing driver: the centre lines the
// ground's roads are baked from (the "road" features of the terrain recipe),
// read once when the world loads, so the ground and the driver share one
// source.
//
//   { "type": "SiteRoads", "recipe": "terrain/valley_recipe.json" }
#include <string>

#include "autoplay/road_route.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class SiteRoads : public Component {
  BW_COMPONENT(SiteRoads)
 public:
  std::string recipe;

  void OnCreate() override;
  const RoadMap& map() const { return map_; }

 private:
  RoadMap map_;
};

}  // namespace bw
