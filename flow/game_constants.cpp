/*
 * Both links are looked up in the services configuration on every call, not cached here.
 */
#include "flow/game_constants.h"

#include "services/services_config.h"

namespace bw {

const std::string& GameConstants::MoreAppsLink() { return ServicesConfig::Get().moreAppsLink; }
const std::string& GameConstants::RateUs() { return ServicesConfig::Get().rateUsLink; }

}  // namespace bw
