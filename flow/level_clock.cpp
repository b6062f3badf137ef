/*
 * Defines the storage behind the live clock handle and registers LevelClock without describing
 * fields.
 */
#include "flow/level_clock.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(LevelClock)

WeakRef<LevelClock> LevelClock::live_;

void LevelClock::Describe(TypeBuilder<LevelClock>&) {}

}  // namespace bw
