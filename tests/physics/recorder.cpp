/*
 * Registers the event recorder as a component with no described fields.
 */
#include "platform/core/field_codec.h"
#include "tests/physics/physics_fixture.h"

namespace bw::test {
BW_REGISTER_COMPONENT(Recorder)
void Recorder::Describe(TypeBuilder<Recorder>&) {}
}  // namespace bw::test
