#pragma once
// A one-line text field. A click focuses it and opens the keyboard (the
// window's text input); typed text is appended, Backspace deletes, Enter or a click
// elsewhere ends the edit. `textLabel` shows the text, `placeholder`
// shows while it is empty.
//
//   { "type": "TextField", "textLabel": "./Text", "placeholder": "./Placeholder",
//     "charLimit": 12, "contentType": "Standard",
//     "onEndEdit": [ { "target": "/Menu", "op": "Profile.SetName", "useValue": true } ] }
#include "platform/ui/binding.h"
#include "platform/ui/pressable.h"

namespace bw {

class Text;

BW_DECLARE_ENUM(InputContentType, (Standard, 0), (IntegerNumber, 1), (DecimalNumber, 2))

class TextField : public Pressable {
  BW_COMPONENT(TextField)
 public:
  TextField() { pressedScale = 1.0f; }
  std::string text;
  Text* textLabel = nullptr;
  SceneObject* placeholder = nullptr;
  int charLimit = 0;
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

  void OnTap(const PointerEvent&) override;
  void OnLayout(const UiNode& node) override;
  void Paint(UiPainter& painter, const UiNode& node, const Vec4& tint) override;
  bool SetFromScript(const std::string& value, std::string& error) override;
  void ForEachBinding(const std::function<void(const UiBinding&)>& fn) const override;
  void OnDeactivate() override;

 private:
  bool Accepts(uint32_t codepoint) const;
};

}  // namespace bw
