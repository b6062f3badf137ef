/*
 * Keeps the text of a one-line field and filters what may enter it. Typed text and SetText both
 * pass through Insert, which checks each code point and then raises onValueChanged. The visible
 * parts follow later: OnLayout copies the text to the text component and switches the placeholder,
 * and Paint adds the caret. Focus is not stored here but asked of UiSystem, which knows one
 * focused field at a time.
 */
#include "platform/ui/input_field.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/ui/font.h"
#include "platform/ui/painter.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace bw {

BW_REGISTER_COMPONENT(InputField)

void InputField::Describe(TypeBuilder<InputField>& r) {
  r.base<Selectable>();
  r.field("text", &InputField::text);
  r.field("textComponent", &InputField::textComponent);
  r.field("placeholder", &InputField::placeholder);
  r.field("characterLimit", &InputField::characterLimit);
  r.field("contentType", &InputField::contentType);
  r.field("caretColor", &InputField::caretColor);
  r.field("onValueChanged", &InputField::onValueChanged);
  r.field("onEndEdit", &InputField::onEndEdit);
  r.op("SetText", &InputField::SetText);
}

bool InputField::focused() const {
  UiSystem* ui = UiSystem::Get();
  return ui && ui->focusedField() == this;
}

// Judges a code point against the text so far, so it must run before that code point is appended.
// With DecimalNumber, "-1.5.2" typed into an empty field becomes "-1.52": the second point is
// dropped and the rest goes on.
bool InputField::Accepts(uint32_t cp) const {
  if (cp < 32) return false;
  switch (contentType) {
    case InputContentType::Standard: return true;
    case InputContentType::IntegerNumber: return (cp >= '0' && cp <= '9') || (cp == '-' && text.empty());
    case InputContentType::DecimalNumber:
      return (cp >= '0' && cp <= '9') || (cp == '-' && text.empty()) || (cp == '.' && text.find('.') == std::string::npos);
  }
  return false;
}

void InputField::Insert(const std::string& typed) {
  const std::string before = text;
  size_t i = 0;
  while (i < typed.size()) {
    const size_t start = i;
    const uint32_t cp = NextCodepoint(typed, i);
    size_t count = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are left out, so a
    // two-byte letter uses up one place of the limit.
    for (size_t k = 0; k < text.size(); ++k) count += (static_cast<unsigned char>(text[k]) & 0xC0) != 0x80;
    if (characterLimit > 0 && static_cast<int>(count) >= characterLimit) break;
    if (Accepts(cp)) text += typed.substr(start, i - start);
  }
  // One event for the whole insertion, and none if everything was refused.
  if (text != before) InvokeAll(onValueChanged, OpArg(text));
}

void InputField::Backspace() {
  if (text.empty()) return;
  // Steps back over continuation bytes to the lead byte, so a multi-byte character goes as a whole
  // and the text stays valid UTF-8.
  size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.erase(end);
  InvokeAll(onValueChanged, OpArg(text));
}

void InputField::SetText(const std::string& value) {
  if (value == text) return;
  text.clear();
  Insert(value);
  // Insert compares with the cleared text and stays silent when nothing was accepted, so the
  // change to empty is announced here.
  if (text.empty()) InvokeAll(onValueChanged, OpArg(text));
}

// Gives up the focus before the handlers run. onEndEdit is raised even if this field did not hold
// the focus.
void InputField::EndEdit() {
  UiSystem* ui = UiSystem::Get();
  if (ui && ui->focusedField() == this) ui->Focus(nullptr);
  InvokeAll(onEndEdit, OpArg(text));
}

void InputField::OnPointerClick(const PointerEvent&) {
  if (UiSystem* ui = UiSystem::Get()) ui->Focus(this);
}

void InputField::OnDisable() {
  UiSystem* ui = UiSystem::Get();
  if (ui && ui->focusedField() == this) ui->Focus(nullptr);
}

void InputField::OnLayout(const UiNode&) {
  // Written only on a difference, so an unchanged field leaves its text component alone at each
  // layout.
  if (textComponent && textComponent->text != text) textComponent->text = text;
  if (placeholder && placeholder->activeSelf() != text.empty()) placeholder->SetActive(text.empty());
}

void InputField::Paint(UiPainter& painter, const UiNode&, const Vec4&) {
  if (!focused() || !textComponent) return;
  // A blinking caret after the last character.
  if (std::fmod(Time::unscaledTime(), 1.0f) > 0.55f) return;
  const UiNode* tn = textComponent->node();
  if (!tn) return;
  float lineHeight = 0;
  Vec2 at = textComponent->EndPosition(lineHeight);
  if (text.empty()) {
    // With no character to follow, the caret takes its place from the alignment's column: a value
    // of 4 gives column 1, the middle.
    const int col = static_cast<int>(textComponent->alignment) % 3;
    at.x = col == 0 ? tn->min.x : col == 1 ? (tn->min.x + tn->max.x) * 0.5f : tn->max.x;
    at.y = (tn->min.y + tn->max.y) * 0.5f;
    lineHeight = textComponent->fontSize;
  }
  ShapeStyle s;
  s.color = caretColor;
  painter.Shape(*tn, {at.x + 2, at.y - lineHeight * 0.45f}, {at.x + 5, at.y + lineHeight * 0.45f}, s);
}

// Counts as a finished edit, so onEndEdit follows even when the value was already there and
// SetText returned early.
bool InputField::SetFromScript(const std::string& value, std::string&) {
  SetText(value);
  InvokeAll(onEndEdit, OpArg(text));
  return true;
}

void InputField::ForEachBinding(const std::function<void(const UiBinding&)>& fn) const {
  for (const UiEvent* e : {&onValueChanged, &onEndEdit})
    for (const UiBinding& b : *e) fn(b);
}

}  // namespace bw
