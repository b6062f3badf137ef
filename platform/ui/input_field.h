#pragma once
// A one-line text field. A click focuses it and opens the keyboard (SDL
// text input); typed text is appended, Backspace deletes, Enter or a click
// elsewhere ends the edit. `textComponent` shows the text, `placeholder`
// shows while it is empty.
//
//   { "type": "InputField", "textComponent": "./Text", "placeholder": "./Placeholder",
//     "characterLimit": 12, "contentType": "Standard",
//     "onEndEdit": [ { "target": "/Menu", "op": "Profile.SetName", "useValue": true } ] }
#include "platform/ui/binding.h"
#include "platform/ui/selectable.h"

namespace bw {

class Text;

enum class InputContentType { Standard, IntegerNumber, DecimalNumber };
BW_ENUM(InputContentType, {"Standard", 0}, {"IntegerNumber", 1}, {"DecimalNumber", 2})

class InputField : public Selectable {
  BW_COMPONENT(InputField)
 public:
  InputField() { pressedScale = 1.0f; }
  std::string text;
  Text* textComponent = nullptr;
  GameObject* placeholder = nullptr;
  int characterLimit = 0;
  InputContentType contentType = InputContentType::Standard;
  Vec4 caretColor{0.1f, 0.1f, 0.1f, 1.0f};
  UiEvent onValueChanged;
  UiEvent onEndEdit;

  bool focused() const;
  // Editing, as the keyboard drives it.
  void Insert(const std::string& typed);
  void Backspace();
  void EndEdit();
  void SetText(const std::string& value);

  void OnPointerClick(const PointerEvent&) override;
  void OnLayout(const UiNode& node) override;
  void Paint(UiPainter& painter, const UiNode& node, const Vec4& tint) override;
  bool SetFromScript(const std::string& value, std::string& error) override;
  void ForEachBinding(const std::function<void(const UiBinding&)>& fn) const override;
  void OnDisable() override;

 private:
  bool Accepts(uint32_t codepoint) const;
};

}  // namespace bw
