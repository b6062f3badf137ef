/*
 * Registers the abstract hand-over component; it describes no fields or operations.
 */
#include "services/after_consent.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(AfterConsent)

void AfterConsent::Describe(TypeBuilder<AfterConsent>&) {}

}  // namespace bw
