/*
 * Keeps start-up flags that outlive any one scene, because they are static and not part of a
 * component instance. The component's own first frame does no more than log a line.
 */
#include "services/plugins_initialization.h"

#include "platform/core/field_codec.h"
#include "platform/core/log.h"

namespace bw {

BW_REGISTER_COMPONENT(PluginsInitialization)

bool PluginsInitialization::isPluginInitialized = false;
bool PluginsInitialization::isRewarded = false;
// UserConsent::Continue sets this after either answer, so true means the prompt is settled, not
// that consent was given.
bool PluginsInitialization::isConsent = false;

void PluginsInitialization::Describe(TypeBuilder<PluginsInitialization>& r) {
  r.op("RegisterEvents", &PluginsInitialization::RegisterEvents);
  r.op("onAdsInitialization", &PluginsInitialization::onAdsInitialization);
}

void PluginsInitialization::OnFirstFrame() { RegisterEvents(); }

// The ads kit reports to the ad manager directly; nothing to subscribe here.
void PluginsInitialization::RegisterEvents() { Log::Debug("PluginsInitialization: no plugin events to register"); }

void PluginsInitialization::onAdsInitialization() {
  isPluginInitialized = true;
  Log::Debug("Plugins Initialized Successfully.....!!!");
}

}  // namespace bw
