#include "services/user_consent.h"

#include "flow/scene_lookup.h"
#include "flow/splash_screen.h"
#include "flow/stored_keys.h"
#include "platform/core/app.h"
#include "platform/core/prefs.h"
#include "platform/ui/canvas.h"
#include "services/ads_manager_wrapper.h"
#include "services/plugins_initialization.h"
#include "services/services_config.h"

namespace bw {

BW_REGISTER_COMPONENT(UserConsent)

void UserConsent::Describe(TypeBuilder<UserConsent>& r) {
  r.field("policy", &UserConsent::policy);
  r.op("Ok", &UserConsent::Ok);
  r.op("No", &UserConsent::No);
  r.op("PrivacyPolicy", &UserConsent::PrivacyPolicy);
  r.op("Continue", &UserConsent::Continue);
}

namespace {
void InitializeAds() {
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance) ads->initialize(false);
}
}  // namespace

void UserConsent::Start() {
  if (policy.empty()) policy = ServicesConfig::Get().privacyPolicyLink;
  if (auto* canvas = GetComponent<Canvas>()) canvas->setEnabled(true);
  if (Prefs::GetInt(StoredKeys::IsUserConsent) != 0) {
    Continue();
    return;
  }
  if (gameObject()->childCount() > 0) gameObject()->child(0)->SetActive(true);
}

void UserConsent::Ok() {
  Prefs::SetInt(StoredKeys::IsUserConsent, 1);
  InitializeAds();
  Continue();
}

void UserConsent::No() {
  Prefs::SetInt(StoredKeys::IsUserConsent, 0);
  Continue();
}

void UserConsent::PrivacyPolicy() { App::OpenURL(policy); }

void UserConsent::Continue() {
  PluginsInitialization::isConsent = true;
  Prefs::SetInt(StoredKeys::UserConsent, 1);
  InitializeAds();
  if (SplashScreen* splash = FindObjectOfType<SplashScreen>()) splash->EnableLoading();
  gameObject()->SetActive(false);
}

}  // namespace bw
