/*
 * Registers the record's six identifier lists with the builder, each under the name of its own
 * member, so names and members must change together.
 */
#include "services/ads_unit_model.h"

#include "platform/core/field_codec.h"

namespace bw {

void AdsUnitModel::Describe(RecordBuilder<AdsUnitModel>& r) {
  r.field("_inter", &AdsUnitModel::_inter);
  r.field("_rewarded", &AdsUnitModel::_rewarded);
  r.field("_banner", &AdsUnitModel::_banner);
  r.field("_rectBanner", &AdsUnitModel::_rectBanner);
  r.field("_appOpen", &AdsUnitModel::_appOpen);
  r.field("_rewardInter", &AdsUnitModel::_rewardInter);
}

}  // namespace bw
