// Scripted-session commands on a fixture scene: what they refuse, and why.
#include "platform/core/field_codec.h"
#include "platform/core/scene_file.h"
#include "platform/core/script_hooks.h"
#include "tests/ui/ui_fixture.h"

namespace bw::test {
namespace {

// Loads the "ui" fixture project with its first scene and runs scripted commands against it,
// checking the reason given for a refusal or the text a click leaves in the Status label. Run
// finds a command by name and calls it; a missing command and a refusing one both return false and
// put their reason in `error`. The last test goes past the commands and hands small scene
// documents to SceneBuilder, where a bad binding must stop the build.
class ScriptCommandTest : public EngineTest {
 protected:
  void SetUp() override {
    StartEngine(FixturePath("ui"));
    // The project has to load before its scene can. A failed assert here keeps the test body from
    // running on a half-built engine.
    ASSERT_TRUE(engine().LoadProject());
    ASSERT_TRUE(engine().LoadSceneNow(0));
    Frames(1);
  }
  // A misspelt command name also returns false, but its "no command" text matches none of the
  // expected reasons, so it cannot pass for a real refusal.
  bool Run(const std::string& command, const std::vector<std::string>& args, std::string& error) {
    const ScriptCommand* c = ScriptHooks::FindCommand(command);
    if (!c) {
      error = "no command " + command;
      return false;
    }
    return (*c)(args, error);
  }
};

struct Refusal {
  const char* command;
  std::vector<std::string> args;
  const char* says;
};

TEST_F(ScriptCommandTest, RefusesWithAReason) {
  // An argument starting with "op:" picks a widget by the operation bound to it instead of by
  // path. It is refused when several widgets match as well as when none does, since the click
  // needs exactly one target.
  const Refusal cases[] = {
      {"click", {"/Canvas/Covered"}, "/Canvas/Covered is covered by /Canvas/Blocker at (440, 360)"},
      {"click", {"/Canvas/Hidden"}, "/Canvas/Hidden is hidden (inactive)"},
      {"click", {"/Canvas/Disabled"}, "/Canvas/Disabled is not interactable"},
      {"click", {"/Canvas/Status"}, "/Canvas/Status is not a widget"},
      {"click", {"op:Text.SetText"}, "widgets are bound to Text.SetText: /Canvas/Play"},
      {"click", {"op:Toggle.SetIsOn"}, "no active, interactable widget is bound to Toggle.SetIsOn"},
      {"up", {"/Canvas/Volume"}, "/Canvas/Volume is not held down"},
      {"set", {"/Canvas/Volume", "loud"}, "a slider needs a number, not 'loud'"},
      {"set", {"/Canvas/Disabled", "1"}, "/Canvas/Disabled is not interactable"},
      {"set", {"/Canvas/Status", "1"}, "/Canvas/Status has no widget with a value"},
  };
  for (const Refusal& r : cases) {
    // A fresh string for each row, so a reason left by an earlier row cannot satisfy a later one.
    std::string error;
    EXPECT_FALSE(Run(r.command, r.args, error)) << r.command << " " << r.args[0];
    // Looks for a fragment, so the message may carry more text around the expected reason.
    EXPECT_NE(error.find(r.says), std::string::npos) << r.command << " " << r.args[0] << ": " << error;
  }
  std::string text;
  ASSERT_TRUE(ScriptHooks::ReadText(*SceneObject::Find("/Canvas/Status"), text));
  EXPECT_EQ(text, "ready");  // nothing was clicked
}

TEST_F(ScriptCommandTest, ClickUsesThePointerPathSoACoveredWidgetStaysUntouched) {
  std::string error;
  // With the blocker gone, the same click that the refusal table expects to fail must go through
  // and fire the widget's binding.
  SceneObject::Find("/Canvas/Blocker")->SetActive(false);
  ASSERT_TRUE(Run("click", {"/Canvas/Covered"}, error)) << error;
  std::string text;
  ScriptHooks::ReadText(*SceneObject::Find("/Canvas/Status"), text);
  EXPECT_EQ(text, "covered");
}

// A binding that cannot work keeps the scene from loading, with the reason.
struct BadBinding {
  const char* binding;
  const char* says;
};

TEST_F(ScriptCommandTest, BadBindingsDoNotLoad) {
  // The rows go wrong one at a time: component type, operation name, missing argument, unwanted
  // argument, argument type, `arg` together with `useValue`, target path, component on the target,
  // and key name.
  const BadBinding cases[] = {
      {R"({"target": "/C/Label", "op": "Nope.SetText", "arg": "x"})", "unknown component type 'Nope'"},
      {R"({"target": "/C/Label", "op": "Text.Nope", "arg": "x"})", "Text has no operation 'Nope'"},
      {R"({"target": "/C/Label", "op": "Text.SetText"})", "needs an argument"},
      {R"({"target": "/C/Button", "op": "Button.Click", "arg": 1})", "takes no argument"},
      {R"({"target": "/C/Slider", "op": "Slider.SetValue", "arg": "x"})", "takes a number or bool"},
      {R"({"target": "/C/Label", "op": "Text.SetText", "arg": "x", "useValue": true})", "either"},
      {R"({"target": "/C/Nowhere", "op": "Text.SetText", "arg": "x"})", "dangling reference"},
      {R"({"target": "/C/Label", "op": "Slider.SetValue", "arg": 1})", "'/C/Label' has no Slider"},
      {R"({"target": "/C/Label", "op": "Text.SetText", "args": 1})", ".args: unknown key"},
  };
  for (const BadBinding& c : cases) {
    // The document supplies a Label, a Slider and a Button under /C and puts the row's binding
    // into the button's onClick, so the binding is the one thing that differs between cases.
    const std::string doc = R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "Text"}]},
        {"name": "Slider", "components": [{"type": "Slider"}]},
        {"name": "Button", "components": [{"type": "Button", "onClick": [)" +
                            std::string(c.binding) + R"(]}]}]}]})";
    SceneBuilder builder(FixturePath("ui"));
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::string error;
    // The parser throws on malformed JSON, so a typo in a row fails the test instead of counting
    // as a refusal.
    EXPECT_FALSE(builder.BuildDocument(nlohmann::json::parse(doc), "bad.json", roots, error)) << c.binding;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.binding << " gave: " << error;
    // Besides the reason, the message must say where the binding is: document name, object path,
    // component and field.
    EXPECT_NE(error.find("bad.json: /C/Button: Button.onClick"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace bw::test
