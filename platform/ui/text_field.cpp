/*
 * Edits one string at its end and reports changes through bindings. UiSystem holds which field has
 * focus; OnTap, EndEdit and OnDeactivate change that, while Insert and Backspace alter text
 * whether or not the field is focused. OnLayout copies text to the label, and Paint draws the
 * caret where the label's last layout ended.
 */
#include "platform/ui/text_field.h"

#include <cmath>

#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "platform/ui/font.h"
#include "platform/ui/painter.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace bw {

BW_REGISTER_COMPONENT(TextField)

void TextField::Describe(TypeBuilder<TextField>& r) {
  r.base<Pressable>();
  r.field("text", &TextField::text);
  r.field("textLabel", &TextField::textLabel);
  r.field("placeholder", &TextField::placeholder);
  r.field("charLimit", &TextField::charLimit);
  r.field("contentType", &TextField::contentType);
  r.field("caretColor", &TextField::caretColor);
  r.field("onValueChanged", &TextField::onValueChanged);
  r.field("onEndEdit", &TextField::onEndEdit);
  r.op("SetText", &TextField::SetText);
}

bool TextField::focused() const {
  UiSystem* ui = UiSystem::Get();
  return ui && ui->focusedField() == this;
}

// Judged against the text so far, which works because typing only appends: as a decimal, "-1.5.2"
// becomes "-1.52". A lone "-" or "." passes, so bindings can receive text that is not yet a
// number.
bool TextField::Accepts(uint32_t cp) const {
  if (cp < 32) return false;
  switch (contentType) {
    case InputContentType::Standard: return true;
    case InputContentType::IntegerNumber: return (cp >= '0' && cp <= '9') || (cp == '-' && text.empty());
    case InputContentType::DecimalNumber:
      return (cp >= '0' && cp <= '9') || (cp == '-' && text.empty()) || (cp == '.' && text.find('.') == std::string::npos);
  }
  return false;
}

void TextField::Insert(const std::string& typed) {
  const std::string before = text;
  size_t i = 0;
  while (i < typed.size()) {
    const size_t start = i;
    const uint32_t cp = NextCodepoint(typed, i);
    size_t count = 0;
    // Counts code points by skipping UTF-8 continuation bytes, so a two-byte letter uses one place
    // of charLimit; refused characters use none.
    for (size_t k = 0; k < text.size(); ++k) count += (static_cast<unsigned char>(text[k]) & 0xC0) != 0x80;
    if (charLimit > 0 && static_cast<int>(count) >= charLimit) break;
    if (Accepts(cp)) text += typed.substr(start, i - start);
  }
  if (text != before) InvokeAll(onValueChanged, OpArg(text));
}

void TextField::Backspace() {
  if (text.empty()) return;
  // Steps back to the first byte of the last code point, so that a two-byte letter is removed
  // whole.
  size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.erase(end);
  InvokeAll(onValueChanged, OpArg(text));
}

void TextField::SetText(const std::string& value) {
  if (value == text) return;
  text.clear();
  Insert(value);
  // Insert compares against the cleared text and stays silent if nothing was accepted, so emptying
  // the field is reported here.
  if (text.empty()) InvokeAll(onValueChanged, OpArg(text));
}

void TextField::EndEdit() {
  UiSystem* ui = UiSystem::Get();
  // Focus is dropped before the bindings run, so one that focuses another field is not undone.
  if (ui && ui->focusedField() == this) ui->Focus(nullptr);
  InvokeAll(onEndEdit, OpArg(text));
}

void TextField::OnTap(const PointerEvent&) {
  if (UiSystem* ui = UiSystem::Get()) ui->Focus(this);
}

void TextField::OnDeactivate() {
  UiSystem* ui = UiSystem::Get();
  if (ui && ui->focusedField() == this) ui->Focus(nullptr);
}

void TextField::OnLayout(const UiNode&) {
  if (textLabel && textLabel->text != text) textLabel->text = text;
  if (placeholder && placeholder->ownActive() != text.empty()) placeholder->SetActive(text.empty());
}

void TextField::Paint(UiPainter& painter, const UiNode&, const Vec4&) {
  if (!focused() || !textLabel) return;
  // A blinking caret after the last character.
  if (std::fmod(Clocks::realTime(), 1.0f) > 0.55f) return;
  const UiNode* tn = textLabel->node();
  if (!tn) return;
  float lineHeight = 0;
  Vec2 at = textLabel->EndPosition(lineHeight);
  if (text.empty()) {
    // With no text the caret follows the label's alignment: MiddleCenter is 4, so column 1, the
    // middle of the rect.
    const int col = static_cast<int>(textLabel->alignment) % 3;
    at.x = col == 0 ? tn->min.x : col == 1 ? (tn->min.x + tn->max.x) * 0.5f : tn->max.x;
    at.y = (tn->min.y + tn->max.y) * 0.5f;
    lineHeight = textLabel->fontSize;
  }
  ShapeStyle s;
  s.color = caretColor;
  painter.Shape(*tn, {at.x + 2, at.y - lineHeight * 0.45f}, {at.x + 5, at.y + lineHeight * 0.45f}, s);
}

bool TextField::SetFromScript(const std::string& value, std::string&) {
  SetText(value);
  // Passes the filtered text rather than value, and runs even if nothing changed.
  InvokeAll(onEndEdit, OpArg(text));
  return true;
}

void TextField::ForEachBinding(const std::function<void(const UiBinding&)>& fn) const {
  for (const UiEvent* e : {&onValueChanged, &onEndEdit})
    for (const UiBinding& b : *e) fn(b);
}

}  // namespace bw
