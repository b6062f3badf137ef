/*
 * Runs the start-up test screen: the first frame shows the current wait, and the button reads it
 * back, locks the controls and loads the sample scene when the wait is over.
 */
#include "services/splash.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/field_codec.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toggle.h"

namespace bw {

BW_REGISTER_COMPONENT(Splash)

void Splash::Describe(TypeBuilder<Splash>& r) {
  r.field("UserConsentToggle", &Splash::UserConsentToggle);
  r.field("initButton", &Splash::initButton);
  r.field("waitTimeField", &Splash::waitTimeField);
  r.field("WAIT_TIME", &Splash::WAIT_TIME);
  r.op("InitializeButtonPressed", &Splash::InitializeButtonPressed);
  r.op("LevelLoad", &Splash::LevelLoad);
  r.op("onAdsInitialization", &Splash::onAdsInitialization);
}

bool Splash::ParseWaitTime(const std::string& text, float& out) {
  // On empty text strtof stops at the terminator and returns 0, which the checks below would
  // accept.
  if (text.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  // The whole text must be consumed: "1.5" passes, while "3s" stops at the s and fails. "1e50"
  // overflows to infinity and fails too. On failure out is left untouched.
  if (!end || *end != '\0' || !std::isfinite(v) || v < 0.0f) return false;
  out = v;
  return true;
}

std::string Splash::FormatWaitTime(float seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(seconds));
  return buf;
}

void Splash::OnFirstFrame() {
  if (waitTimeField) waitTimeField->SetText(FormatWaitTime(WAIT_TIME));
}

void Splash::InitializeButtonPressed() {
  if (waitTimeField) ParseWaitTime(waitTimeField->text, WAIT_TIME);  // unparsable: keep the old wait
  // Locked before the routine starts, so a second press cannot start another wait.
  if (initButton) initButton->interactable = false;
  if (UserConsentToggle) UserConsentToggle->interactable = false;
  StartRoutine(LoadAfterWait(WAIT_TIME));
}

Routine Splash::LoadAfterWait(float seconds) {
  co_await WaitSeconds(seconds);
  LevelLoad();
}

void Splash::LevelLoad() { SceneLoader::LoadScene(kSampleScene); }

void Splash::onAdsInitialization() { isInitialized = true; }

}  // namespace bw
