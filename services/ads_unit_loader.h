#pragma once
// Holds the deployment's ad unit identifiers per kind as one record. The
// placements get theirs from the ad manager (from the same configuration);
// this copy is for tools and inspection.
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "services/ads_unit_model.h"

namespace bw {

class AdsUnitLoader : public Component {
  BW_COMPONENT(AdsUnitLoader)
 public:
  AdsUnitModel _model;
  // Where the identifiers came from (the configuration file), for display.
  std::string AdsIdsData;

  void ReteriveAdIds();
  void OnFirstFrame() override;
};

}  // namespace bw
