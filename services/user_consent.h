#pragma once
// The consent prompt of the start-up scene. Child 0 of its object is the
// prompt panel; the object also carries the prompt's canvas. Once the answer
// is settled (now, or stored from an earlier acceptance) it starts the ads
// and hands over to the start-up screen.
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class UserConsent : public Component {
  BW_COMPONENT(UserConsent)
 public:
  // The privacy-policy page; empty in the scene means the configured link.
  std::string policy;

  void Ok();
  void No();
  void PrivacyPolicy();
  void Continue();

  void OnFirstFrame() override;
};

}  // namespace bw
