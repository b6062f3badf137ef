#pragma once
// The start-up test screen: an editable wait, then the MediationSample scene.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Toggle;
class Button;
class TextField;

class Splash : public Component {
  BW_COMPONENT(Splash)
 public:
  static constexpr const char* kSampleScene = "MediationSample";

  Toggle* UserConsentToggle = nullptr;
  Button* initButton = nullptr;
  TextField* waitTimeField = nullptr;

  void InitializeButtonPressed();
  void LevelLoad();
  void onAdsInitialization();

  float waitTime() const { return WAIT_TIME; }

  // Reads a wait in seconds: a finite number >= 0 and nothing else.
  static bool ParseWaitTime(const std::string& text, float& out);
  // "3" for 3, "0.5" for 0.5.
  static std::string FormatWaitTime(float seconds);

  void OnFirstFrame() override;

 private:
  Routine LoadAfterWait(float seconds);
  bool isInitialized = false;
  float WAIT_TIME = 3.0f;
};

}  // namespace bw
