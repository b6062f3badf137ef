#pragma once
// A named link that a rich-text label can open.
#include <string>

#include "platform/core/registry.h"

namespace bw {

struct HyperLinkDetails {
  std::string hyperlinkName;
  std::string hyperlinkURL;
  static void Describe(RecordBuilder<HyperLinkDetails>& r);
};

}  // namespace bw
