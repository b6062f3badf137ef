/*
 * Looks a clicked link name up in the component's list and opens the URL stored beside it.
 */
#include "services/hyper_link_handler.h"

#include "platform/core/app.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"

namespace bw {

BW_REGISTER_COMPONENT(HyperLinkHandler)

void HyperLinkHandler::Describe(TypeBuilder<HyperLinkHandler>& r) {
  r.field("links", &HyperLinkHandler::links);
  r.op("OnLinkClicked", &HyperLinkHandler::OnLinkClicked);
}

void HyperLinkHandler::OnLinkClicked(std::string linkName) {
  if (!enabledAndActive()) return;
  Log::Debug("Click on the " + linkName);
  // The first match wins, so a later entry with the same name is not reached; an unknown name
  // opens nothing.
  for (const HyperLinkDetails& link : links) {
    if (link.hyperlinkName == linkName) {
      App::OpenLink(link.hyperlinkURL);
      return;
    }
  }
}

}  // namespace bw
