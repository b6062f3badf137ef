/*
 * Copies the configured identifier lists into _model on the first frame; calling ReteriveAdIds
 * again overwrites the record, including changes made to it in the meantime.
 */
#include "services/ads_unit_loader.h"

#include "platform/core/field_codec.h"
#include "services/services_config.h"

namespace bw {

BW_REGISTER_COMPONENT(AdsUnitLoader)

void AdsUnitLoader::Describe(TypeBuilder<AdsUnitLoader>& r) {
  r.field("_model", &AdsUnitLoader::_model);
  r.field("AdsIdsData", &AdsUnitLoader::AdsIdsData);
  r.op("ReteriveAdIds", &AdsUnitLoader::ReteriveAdIds);
}

void AdsUnitLoader::OnFirstFrame() { ReteriveAdIds(); }

void AdsUnitLoader::ReteriveAdIds() {
  _model = ServicesConfig::Get().units;
  AdsIdsData = "config/services.json";
}

}  // namespace bw
