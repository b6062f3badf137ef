#pragma once
// On a rich-text label: opens the link named in a clicked part of the text.
// Only names listed here open anything, and only http(s) links (App::OpenLink).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "services/hyper_link_details.h"

namespace bw {

class HyperLinkHandler : public Component {
  BW_COMPONENT(HyperLinkHandler)
 public:
  std::vector<HyperLinkDetails> links;

  // Bound to the label's link-click event; ignored while inactive.
  void OnLinkClicked(std::string linkName);
};

}  // namespace bw
