#pragma once
// One ordered list of ad unit identifiers per ad kind.
#include <string>
#include <vector>

#include "platform/core/registry.h"

namespace bw {

struct AdsUnitModel {
  std::vector<std::string> _inter;
  std::vector<std::string> _rewarded;
  std::vector<std::string> _banner;
  std::vector<std::string> _rectBanner;
  std::vector<std::string> _appOpen;
  std::vector<std::string> _rewardInter;
  static void Describe(RecordBuilder<AdsUnitModel>& r);
};

}  // namespace bw
