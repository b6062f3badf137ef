#pragma once
// The ads kit's own consent prompt: asks once whether ads may be
// personalised and keeps the answer in the stored settings under
// "userConsent" (1 yes, 0 no) and "TermsShown" (1 once answered; a non-zero
// value skips the prompt). Banner requests read "userConsent".
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class ConsentPrompt : public Component {
  BW_COMPONENT(ConsentPrompt)
 public:
  static constexpr const char* kUserConsentKey = "userConsent";
  static constexpr const char* kTermsShownKey = "TermsShown";

  SceneObject* panel = nullptr;  // shown while the question is open

  void Accept();
  void Decline();

  static bool HasUserConsent();
  static bool WasAnswered();

  void OnFirstFrame() override;

 private:
  void Answer(bool yes);
};

}  // namespace bw
