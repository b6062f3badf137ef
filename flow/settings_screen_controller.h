#pragma once
// The settings dialog's close button.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class SettingsScreenController : public Component {
  BW_COMPONENT(SettingsScreenController)
 public:
  void CloseSettingsDialog();
};

}  // namespace bw
