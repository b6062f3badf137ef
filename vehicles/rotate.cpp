/*
 * Turns the chosen axis into a unit vector once, then rotates the object by that vector times
 * speed each frame. Frame time plays no part: at speed 6 a full turn takes 60 frames.
 */
#include "vehicles/rotate.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(Rotate)

void Rotate::Describe(TypeBuilder<Rotate>& r) {
  r.field("coordinateAxis", &Rotate::coordinateAxis);
  r.field("speed", &Rotate::speed);
  r.field("movement", &Rotate::movement);
}

void Rotate::OnFirstFrame() {
  switch (coordinateAxis) {
    case CoordinateAxis::x: movement = Vec3(1.0f, 0.0f, 0.0f); break;
    case CoordinateAxis::y: movement = Vec3(0.0f, 1.0f, 0.0f); break;
    case CoordinateAxis::z: movement = Vec3(0.0f, 0.0f, 1.0f); break;
    // A zero vector keeps the object still.
    default: movement = Vec3(0.0f); break;
  }
}

void Rotate::OnFrame() { sceneObject()->Rotate(movement * speed, Axes::Own); }

}  // namespace bw
