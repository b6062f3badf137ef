#include "platform/render/lighting.h"

#include <algorithm>
#include <vector>

namespace bw {

BW_REGISTER_COMPONENT(Light)
BW_REGISTER_COMPONENT(RenderSettings)

namespace {
std::vector<Light*>& Lights() {
  static std::vector<Light*> lights;
  return lights;
}
std::vector<RenderSettings*>& Settings() {
  static std::vector<RenderSettings*> settings;
  return settings;
}
template <class T>
void Remove(std::vector<T*>& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
}  // namespace

void Light::Describe(TypeBuilder<Light>& r) {
  r.field("color", &Light::color);
  r.field("intensity", &Light::intensity);
  r.field("shadows", &Light::shadows);
  r.field("shadowStrength", &Light::shadowStrength);
}
void Light::OnEnable() { Lights().push_back(this); }
void Light::OnDisable() { Remove(Lights(), this); }
Light* Light::sun() { return Lights().empty() ? nullptr : Lights().front(); }

void RenderSettings::Describe(TypeBuilder<RenderSettings>& r) {
  r.field("ambientSky", &RenderSettings::ambientSky);
  r.field("ambientGround", &RenderSettings::ambientGround);
  r.field("ambientIntensity", &RenderSettings::ambientIntensity);
  r.field("skyTop", &RenderSettings::skyTop);
  r.field("skyHorizon", &RenderSettings::skyHorizon);
  r.field("skyGround", &RenderSettings::skyGround);
  r.field("sunSize", &RenderSettings::sunSize);
  r.field("fog", &RenderSettings::fog);
  r.field("fogColor", &RenderSettings::fogColor);
  r.field("fogStart", &RenderSettings::fogStart);
  r.field("fogEnd", &RenderSettings::fogEnd);
  r.field("shadowDistance", &RenderSettings::shadowDistance);
}
void RenderSettings::OnEnable() { Settings().push_back(this); }
void RenderSettings::OnDisable() { Remove(Settings(), this); }
const RenderSettings& RenderSettings::current() {
  static const RenderSettings defaults;
  return Settings().empty() ? defaults : *Settings().front();
}

}  // namespace bw
