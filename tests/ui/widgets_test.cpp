// Toggles, text fields, text layout and rich-text links.
#include "platform/core/field_codec.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toggle.h"
#include "tests/ui/ui_fixture.h"

namespace bw::test {
namespace {

// Builds one widget per test, drives it with taps or direct edit calls, and checks its own state
// and what its bindings wrote into the probe label. A widget's state can be read straight after
// the call. What it shows, such as the field's label, the fitted font size or the link areas, is
// read after a frame has run.
class WidgetsTest : public UiTest {};

TEST_F(WidgetsTest, ToggleFlipsShowsItsGraphicsAndReportsTheNewState) {
  SceneObject* o = Add(canvas_, "Toggle", Vec2(0), Vec2(120, 60));
  SceneObject* on = Add(o, "On", Vec2(0), Vec2(10));
  SceneObject* off = Add(o, "Off", Vec2(0), Vec2(10));
  auto* t = o->Attach<Toggle>();
  t->graphic = on;
  t->offGraphic = off;
  UiBinding b;
  b.target.reset(probe_->sceneObject());
  b.type = &Text::StaticType();
  b.op = b.type->FindOp("SetText");
  b.useValue = true;
  t->onValueChanged.push_back(b);
  // Starts the toggle on, so the first tap must turn it off and the second on again; the bool
  // reaches the label as "false" and "true".
  t->SetIsOnQuietly(true);
  Tap(Vec2(0));
  EXPECT_FALSE(t->isOn);
  EXPECT_EQ(probe_->text, "false");
  EXPECT_FALSE(on->ownActive());
  EXPECT_TRUE(off->ownActive());
  Tap(Vec2(0));
  EXPECT_TRUE(t->isOn);
  EXPECT_EQ(probe_->text, "true");
  EXPECT_TRUE(on->ownActive());
}

TEST_F(WidgetsTest, InputFieldEditsWhileFocusedAndEndsOnAClickElsewhere) {
  SceneObject* o = Add(canvas_, "Field", Vec2(0), Vec2(300, 60));
  auto* shown = Add(o, "Text", Vec2(0), Vec2(280, 50))->Attach<Text>();
  SceneObject* placeholder = Add(o, "Placeholder", Vec2(0), Vec2(280, 50));
  auto* f = o->Attach<TextField>();
  f->textLabel = shown;
  f->placeholder = placeholder;
  f->charLimit = 5;
  f->onEndEdit.push_back(Say("ended"));
  Frames(1);
  EXPECT_TRUE(placeholder->ownActive());

  Tap(Vec2(0));
  ASSERT_TRUE(f->focused());
  f->Insert("héllo world");  // five characters fit, counted as characters, not bytes
  // The é takes two bytes in UTF-8, so five characters are six bytes here; the rest of the input
  // is dropped and the fitting part kept.
  EXPECT_EQ(f->text, "héllo");
  f->Backspace();
  f->Backspace();
  EXPECT_EQ(f->text, "hél");
  Frames(1);
  EXPECT_EQ(shown->text, "hél");
  EXPECT_FALSE(placeholder->ownActive());

  // 300 units up is far outside the field's half height of 30, so this press takes the focus away
  // and fires onEndEdit.
  Tap(Vec2(0, 300));  // elsewhere
  EXPECT_FALSE(f->focused());
  EXPECT_EQ(probe_->text, "ended");
}

TEST_F(WidgetsTest, NumericFieldsRefuseOtherCharacters) {
  auto* f = Add(canvas_, "Field", Vec2(0), Vec2(300, 60))->Attach<TextField>();
  f->contentType = InputContentType::DecimalNumber;
  // The letters go, and so does the second point, which leaves one leading minus and one decimal
  // point.
  f->Insert("-1a2.5.3x");
  EXPECT_EQ(f->text, "-12.53");
  f->contentType = InputContentType::IntegerNumber;
  // SetText filters like Insert but replaces the old text. The minus is dropped because it does
  // not come first, and the point because the type is an integer.
  f->SetText("4-2.0");
  EXPECT_EQ(f->text, "420");
}

TEST_F(WidgetsTest, BestFitShrinksTextToItsRect) {
  auto* t = Add(canvas_, "Label", Vec2(0), Vec2(300, 100))->Attach<Text>();
  t->text = "A rather long objective line";
  t->fontSize = 60;
  // Without wrapping, the whole line has to fit the width of 300, which forces a smaller size.
  t->wrap = false;
  t->shrinkToFit = true;
  Frames(1);
  EXPECT_LT(t->shownFontSize(), 30.0f);
  EXPECT_GT(t->shownFontSize(), 12.0f);
  t->text = "OK";
  Frames(1);
  // The short text returns to the full 60, so fitting starts from fontSize again and not from the
  // last shrunken size.
  EXPECT_FLOAT_EQ(t->shownFontSize(), 60.0f);
}

TEST_F(WidgetsTest, RichTextTagsAreHiddenAndLinksClickByName) {
  auto* t = Add(canvas_, "Consent", Vec2(0), Vec2(1600, 100))->Attach<Text>();
  t->text = "Read our <color=#4dabf7><link=privacy>privacy policy</link></color> <b>now</b>";
  t->fontSize = 60;
  t->alignment = TextAnchor::MiddleLeft;
  UiBinding b;
  b.target.reset(probe_->sceneObject());
  b.type = &Text::StaticType();
  b.op = b.type->FindOp("SetText");
  b.useValue = true;
  t->onLinkClicked.push_back(b);
  EXPECT_EQ(t->visibleText(), "Read our privacy policy now");
  Frames(1);
  ASSERT_EQ(t->links().size(), 1u);
  // The text is left-aligned in a rect 1600 wide, so it starts at -800 and this tap lands 10 units
  // into it, before the link.
  Tap(Vec2(-790, 0));  // on "Read"
  EXPECT_EQ(probe_->text, "");
  Tap(Vec2(-320, 0));  // inside "privacy policy"
  // The binding receives the name in the link tag, not the words shown.
  EXPECT_EQ(probe_->text, "privacy");
}

}  // namespace
}  // namespace bw::test
