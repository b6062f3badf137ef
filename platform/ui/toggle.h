#pragma once
// An on/off switch. A click flips isOn and calls onValueChanged with the new
// state; `graphic` is shown while on, `offGraphic` while off.
//
//   { "type": "Toggle", "isOn": true, "graphic": "./Check",
//     "onValueChanged": [ { "target": "/UI", "op": "GamplayUIController.DrillSwitch", "useValue": true } ] }
#include "platform/ui/binding.h"
#include "platform/ui/pressable.h"

namespace bw {

class Toggle : public Pressable {
  BW_COMPONENT(Toggle)
 public:
  bool isOn = true;
  SceneObject* graphic = nullptr;
  SceneObject* offGraphic = nullptr;
  UiEvent onValueChanged;

  void SetIsOn(bool on);
  void SetIsOnQuietly(bool on);

  void OnCreate() override { ShowState(); }
  void OnTap(const PointerEvent&) override { SetIsOn(!isOn); }
  bool SetFromScript(const std::string& text, std::string& error) override;
  void ForEachBinding(const std::function<void(const UiBinding&)>& fn) const override {
    for (const UiBinding& b : onValueChanged) fn(b);
  }

 private:
  void ShowState();
};

}  // namespace bw
