/*
 * Shows a panel until the player has answered, and stores the answer in Prefs. That an answer was
 * given is stored apart from the answer itself, so a player who declined is not asked again at the
 * next Start.
 */
#include "platform/kits/consent_prompt.h"

#include "platform/core/prefs.h"

namespace bw {

BW_REGISTER_COMPONENT(ConsentPrompt)

void ConsentPrompt::Describe(TypeBuilder<ConsentPrompt>& r) {
  r.field("panel", &ConsentPrompt::panel);
  r.op("Accept", &ConsentPrompt::Accept);
  r.op("Decline", &ConsentPrompt::Decline);
}

bool ConsentPrompt::HasUserConsent() { return Prefs::GetInt(kUserConsentKey) == 1; }
bool ConsentPrompt::WasAnswered() { return Prefs::GetInt(kTermsShownKey) != 0; }

void ConsentPrompt::Start() {
  if (panel) panel->SetActive(!WasAnswered());
}

void ConsentPrompt::Accept() { Answer(true); }
void ConsentPrompt::Decline() { Answer(false); }

void ConsentPrompt::Answer(bool yes) {
  Prefs::SetInt(kUserConsentKey, yes ? 1 : 0);
  Prefs::SetInt(kTermsShownKey, 1);
  if (panel) panel->SetActive(false);
}

}  // namespace bw
