/*
 * Shows the consent panel until the question is answered, then stores the answer and hides it;
 * both buttons go through one function.
 */
#include "platform/partners/consent_prompt.h"

#include "platform/core/field_codec.h"
#include "platform/core/prefs.h"

namespace bw {

BW_REGISTER_COMPONENT(ConsentPrompt)

void ConsentPrompt::Describe(TypeBuilder<ConsentPrompt>& r) {
  r.field("panel", &ConsentPrompt::panel);
  r.op("Accept", &ConsentPrompt::Accept);
  r.op("Decline", &ConsentPrompt::Decline);
}

// Only exactly 1 is consent, while any non-zero terms value counts as answered.
bool ConsentPrompt::HasUserConsent() { return Prefs::ReadInt(kUserConsentKey) == 1; }
bool ConsentPrompt::WasAnswered() { return Prefs::ReadInt(kTermsShownKey) != 0; }

void ConsentPrompt::OnFirstFrame() {
  if (panel) panel->SetActive(!WasAnswered());
}

void ConsentPrompt::Accept() { Answer(true); }
void ConsentPrompt::Decline() { Answer(false); }

void ConsentPrompt::Answer(bool yes) {
  Prefs::WriteInt(kUserConsentKey, yes ? 1 : 0);
  Prefs::WriteInt(kTermsShownKey, 1);
  if (panel) panel->SetActive(false);
}

}  // namespace bw
