#include "flow/splash_screen.h"

#include "flow/scene_controller.h"
#include "platform/core/field_codec.h"
#include "platform/core/scene.h"
#include "services/ads_manager_wrapper.h"

namespace bw {

BW_REGISTER_COMPONENT(SplashScreen)

void SplashScreen::Describe(TypeBuilder<SplashScreen>& r) {
  r.base<AfterConsent>();
  r.op("EnableLoading", &SplashScreen::EnableLoading);
}

void SplashScreen::EnableLoading() {
  if (sceneObject()->childCount() > 0) sceneObject()->child(0)->SetActive(true);
  StartRoutine(LoadingWait());
}

Routine SplashScreen::LoadingWait() {
  co_await WaitSeconds(kWaitBeforeAdvert);
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance) ads->ShowAppOpen();
  co_await WaitSeconds(kWaitAfterAdvert);
  // Straight through the scene manager: leaving the start-up scene has no music to fade.
  SceneLoader::LoadScene(SceneController::SceneNumber() + 1);
}

}  // namespace bw
