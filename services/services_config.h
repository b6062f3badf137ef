#pragma once
// The deployment settings of the outside services, read from
// content/config/services.json: the links the game opens, the ad unit
// identifiers per ad kind and the ads SDK's test devices.
//
//   { "links": { "privacyPolicy": URL, "moreApps": URL, "rateUs": URL },
//     "ads": { "testDeviceIds": [ID...],
//              "units": { "_inter": [ID...], "_rewarded": [...], "_rewardInter": [...],
//                         "_appOpen": [...], "_banner": [...], "_rectBanner": [...] } } }
//
// A missing or damaged file gives one error line and empty settings: links
// then refuse to open and placements have nothing to load.
#include <string>
#include <vector>

#include "services/ads_unit_model.h"

namespace bw {

struct ServicesConfig {
  std::string privacyPolicyLink;
  std::string moreAppsLink;
  std::string rateUsLink;
  std::vector<std::string> testDeviceIds;
  AdsUnitModel units;

  // The settings of the running content folder, read on first use.
  static const ServicesConfig& Get();
  // Parses the file's text; false with `error` when it is not usable.
  static bool Parse(const std::string& text, ServicesConfig& out, std::string& error);
};

}  // namespace bw
