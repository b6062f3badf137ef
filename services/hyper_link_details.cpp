/*
 * Maps the two strings of a link record to field names through the record builder.
 */
#include "services/hyper_link_details.h"

#include "platform/core/field_codec.h"

namespace bw {

void HyperLinkDetails::Describe(RecordBuilder<HyperLinkDetails>& r) {
  r.field("hyperlinkName", &HyperLinkDetails::hyperlinkName);
  r.field("hyperlinkURL", &HyperLinkDetails::hyperlinkURL);
}

}  // namespace bw
