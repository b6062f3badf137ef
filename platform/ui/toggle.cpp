/*
 * Keeps isOn and the two graphics in step: each change made here goes through SetIsOnQuietly, and
 * SetIsOn adds the bindings, which taps and scripts thus also reach.
 */
#include "platform/ui/toggle.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(Toggle)

void Toggle::Describe(TypeBuilder<Toggle>& r) {
  r.base<Pressable>();
  r.field("isOn", &Toggle::isOn);
  r.field("graphic", &Toggle::graphic);
  r.field("offGraphic", &Toggle::offGraphic);
  r.field("onValueChanged", &Toggle::onValueChanged);
  r.op("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::ShowState() {
  if (graphic) graphic->SetActive(isOn);
  if (offGraphic) offGraphic->SetActive(!isOn);
}

void Toggle::SetIsOnQuietly(bool on) {
  isOn = on;
  ShowState();
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  SetIsOnQuietly(on);
  // The state is already stored, so a binding that sets the same value again returns at the check
  // above.
  InvokeAll(onValueChanged, OpArg(isOn));
}

bool Toggle::SetFromScript(const std::string& text, std::string& error) {
  if (text == "true" || text == "1" || text == "on") SetIsOn(true);
  else if (text == "false" || text == "0" || text == "off") SetIsOn(false);
  else {
    error = "a toggle needs true or false, not '" + text + "'";
    return false;
  }
  return true;
}

}  // namespace bw
