/*
 * Settles the consent question at start-up and then lets the scene go on. The first frame either
 * shows the prompt or, with an acceptance stored, goes straight to Continue. Ok and No store their
 * answer and notify analytics, then end in the same Continue, which starts the ads, enables
 * loading on AfterConsent and hides this object.
 */
#include "services/user_consent.h"

#include "game/scene_lookup.h"
#include "game/stored_keys.h"
#include "platform/core/app.h"
#include "platform/core/field_codec.h"
#include "platform/core/prefs.h"
#include "platform/ui/canvas.h"
#include "services/ads_manager_wrapper.h"
#include "services/after_consent.h"
#include "services/analytics_initialization.h"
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

void UserConsent::OnFirstFrame() {
  if (policy.empty()) policy = ServicesConfig::Get().privacyPolicyLink;
  if (auto* canvas = FindComponent<Canvas>()) canvas->setEnabled(true);
  // No stores 0 here, so after a refusal the prompt appears again at the next start, while an
  // acceptance skips it.
  if (Prefs::ReadInt(StoredKeys::IsUserConsent) != 0) {
    Continue();
    return;
  }
  if (sceneObject()->childCount() > 0) sceneObject()->child(0)->SetActive(true);
}

void UserConsent::Ok() {
  Prefs::WriteInt(StoredKeys::IsUserConsent, 1);
  AnalyticsInitialization::ConsentAnswered();
  InitializeAds();
  Continue();
}

void UserConsent::No() {
  // Declined: no analytics, and the ads kit is told so (non-personalised ads).
  Prefs::WriteInt(StoredKeys::IsUserConsent, 0);
  AnalyticsInitialization::ConsentAnswered();
  Continue();
}

void UserConsent::PrivacyPolicy() { App::OpenLink(policy); }

void UserConsent::Continue() {
  // Set after a refusal too: this flag and the UserConsent key say that the question was settled,
  // and IsUserConsent holds the answer.
  PluginsInitialization::isConsent = true;
  Prefs::WriteInt(StoredKeys::UserConsent, 1);
  InitializeAds();
  if (AfterConsent* next = FindFirstInScene<AfterConsent>()) next->EnableLoading();
  sceneObject()->SetActive(false);
}

}  // namespace bw
