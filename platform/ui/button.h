#pragma once
// A button: a click (press and release over it) calls its onClick bindings.
//
//   { "type": "Button", "onClick": [ { "target": "/UI/Menu", "op": "MainMenuController.Play" } ] }
#include "platform/ui/binding.h"
#include "platform/ui/selectable.h"

namespace bw {

class Button : public Selectable {
  BW_COMPONENT(Button)
 public:
  UiEvent onClick;

  // Calls the onClick bindings, as a click would.
  void Click() { InvokeAll(onClick); }

  void OnPointerClick(const PointerEvent&) override { Click(); }
  void ForEachBinding(const std::function<void(const UiBinding&)>& fn) const override {
    for (const UiBinding& b : onClick) fn(b);
  }
};

}  // namespace bw
