/*
 * Poses a wheel's visual from the state the vehicle writes into the component. The first ShowPose
 * call binds, choosing the visual and storing its rest pose in the wheel object's frame. Every
 * call then rebuilds the world pose from that rest pose, so nothing accumulates between calls.
 */
#include "platform/drive/wheel.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(Wheel)

void Wheel::Describe(TypeBuilder<Wheel>& r) {
  r.field("radius", &Wheel::radius);
  r.field("suspensionLength", &Wheel::suspensionLength);
  r.field("suspensionFrequency", &Wheel::suspensionFrequency);
  r.field("suspensionDamping", &Wheel::suspensionDamping);
  r.field("steered", &Wheel::steered);
  r.field("steerFactor", &Wheel::steerFactor);
  r.field("powered", &Wheel::powered);
  r.field("brakeShare", &Wheel::brakeShare);
  r.field("grip", &Wheel::grip);
  r.field("visual", &Wheel::visual);
  r.field("steerAngle", &Wheel::steerAngle);
  r.field("grounded", &Wheel::grounded);
  r.field("load", &Wheel::load);
  r.field("offset", &Wheel::offset);
  r.field("spinAngle", &Wheel::spinAngle);
}

void Wheel::Bind() {
  // Set before the search, so a wheel without a usable visual looks for one only once.
  bound_ = true;
  SceneObject* self = sceneObject();
  shown_ = visual ? visual : (self->childCount() > 0 ? self->child(0) : nullptr);
  // The wheel's own object is the spring's anchor and must stay put.
  if (shown_ == self || (shown_ && !shown_->IsChildOf(self))) shown_ = nullptr;
  if (!shown_) return;
  const Quat inverse = glm::inverse(self->rotation());
  restPosition_ = inverse * (shown_->position() - self->position());
  restRotation_ = inverse * shown_->rotation();
}

void Wheel::ShowPose() {
  if (!bound_) Bind();
  if (!shown_) return;
  SceneObject* self = sceneObject();
  // The right-hand factor applies first: the wheel spins about its axle, then steering turns the
  // result. Swapped, the steering axis would roll round with the wheel.
  const Quat turn = PortableAngleAxis(glm::radians(steerAngle), Vec3(0, 1, 0)) *
                    PortableAngleAxis(glm::radians(spinAngle), Vec3(1, 0, 0));
  const Quat frame = self->rotation();
  shown_->setPosition(self->position() + frame * (restPosition_ + Vec3(0.0f, offset, 0.0f)));
  shown_->setRotation(frame * turn * restRotation_);
}

}  // namespace bw
