/*
 * Keeps the active lights and lighting settings in two lists in the shared render state and picks
 * the one of each that counts. Components join at the back when activated and drop out when
 * deactivated. The front entry is in force, so when it leaves, the next oldest takes over.
 */
#include "platform/render/lighting.h"

#include <algorithm>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/render/render_state.h"

namespace bw {

BW_REGISTER_COMPONENT(Light)
BW_REGISTER_COMPONENT(SceneLighting)

namespace {
std::vector<Light*>& Lights() { return TheRenderState().lights; }
std::vector<SceneLighting*>& Settings() { return TheRenderState().lightings; }
template <class T>
void Remove(std::vector<T*>& v, T* x) {
  // Keeps the order of the remaining entries, which decides who is next at the front. A pointer
  // not in the list changes nothing.
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
}  // namespace

void Light::Describe(TypeBuilder<Light>& r) {
  r.field("color", &Light::color);
  r.field("intensity", &Light::intensity);
  r.field("shadows", &Light::shadows);
  r.field("shadowStrength", &Light::shadowStrength);
}
void Light::OnActivate() { Lights().push_back(this); }
void Light::OnDeactivate() { Remove(Lights(), this); }
// Null when no light is active, so callers must check, unlike SceneLighting::current.
Light* Light::sun() { return Lights().empty() ? nullptr : Lights().front(); }

void SceneLighting::Describe(TypeBuilder<SceneLighting>& r) {
  r.field("ambientSky", &SceneLighting::ambientSky);
  r.field("ambientGround", &SceneLighting::ambientGround);
  r.field("ambientIntensity", &SceneLighting::ambientIntensity);
  r.field("skyTop", &SceneLighting::skyTop);
  r.field("skyHorizon", &SceneLighting::skyHorizon);
  r.field("skyGround", &SceneLighting::skyGround);
  r.field("sunSize", &SceneLighting::sunSize);
  r.field("fog", &SceneLighting::fog);
  r.field("fogColor", &SceneLighting::fogColor);
  r.field("fogStart", &SceneLighting::fogStart);
  r.field("fogEnd", &SceneLighting::fogEnd);
  r.field("shadowDistance", &SceneLighting::shadowDistance);
}
void SceneLighting::OnActivate() { Settings().push_back(this); }
void SceneLighting::OnDeactivate() { Remove(Settings(), this); }
const SceneLighting& SceneLighting::current() {
  // Built on the first call from the field initialisers and never activated, so it never enters
  // the list itself.
  static const SceneLighting defaults;
  return Settings().empty() ? defaults : *Settings().front();
}

}  // namespace bw
