/*
 * Ties the members of the test components to the names that scene files and operation calls use,
 * and owns the event log they write to. A Describe body has to name a member before a file can set
 * it. Singleton keeps its first live instance in a static pointer, which OnCreate claims and
 * OnDestroyed gives up.
 */
#include "platform/core/field_codec.h"
#include "probe_components.h"

namespace bw::test {

std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

BW_REGISTER_COMPONENT(Probe)
void Probe::Describe(TypeBuilder<Probe>& r) {
  r.field("label", &Probe::label);
  r.field("updates", &Probe::updates);
}

BW_REGISTER_COMPONENT(Holder)
void Holder::Describe(TypeBuilder<Holder>& r) {
  r.field("flag", &Holder::flag)
      .field("count", &Holder::count)
      .field("speed", &Holder::speed)
      .field("title", &Holder::title)
      .field("mood", &Holder::mood)
      .field("offset", &Holder::offset)
      .field("colour", &Holder::colour)
      .field("numbers", &Holder::numbers)
      .field("spots", &Holder::spots)
      .field("target", &Holder::target)
      .field("probe", &Holder::probe)
      .field("others", &Holder::others)
      .field("watched", &Holder::watched)
      .field("watchedProbe", &Holder::watchedProbe);
  r.op("Ping", &Holder::Ping);
  r.op("SetSpeed", &Holder::SetSpeed);
}

Singleton* Singleton::instance = nullptr;
BW_REGISTER_COMPONENT(Singleton)
void Singleton::Describe(TypeBuilder<Singleton>& r) { r.field("value", &Singleton::value); }

void Singleton::OnCreate() {
  if (instance && instance != this) {
    // Returning here leaves the pointer on the first instance, so the duplicate's own OnDestroyed
    // finds instance != this and does not clear it.
    SceneObject::Destroy(sceneObject());
    return;
  }
  instance = this;
  SceneObject::KeepAcrossSceneLoads(sceneObject());
}

void Singleton::OnDestroyed() {
  if (instance == this) instance = nullptr;
}

}  // namespace bw::test
