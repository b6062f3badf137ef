#pragma once
// Builds small canvases in code for the UI tests.
#include <string>

#include "platform/core/field_codec.h"
#include "platform/render/screen.h"
#include "platform/ui/binding.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    StartEngine();
    canvas_ = SceneObject::Create("Canvas");
    canvas_->Attach<Canvas>();
    // A label the widgets under test write into through their bindings.
    probe_ = Add(canvas_, "Probe", Vec2(0), Vec2(10))->Attach<Text>();
  }

  UiSystem& ui() { return *UiSystem::Get(); }

  // A rect centred at `pos` (reference units from the canvas centre).
  SceneObject* Add(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    SceneObject* o = SceneObject::Create(name, parent);
    auto* rt = o->Attach<LayoutRect>();
    rt->size = size;
    o->setLocalPosition({pos.x, pos.y, 0});
    return o;
  }

  // A binding that writes `text` into the probe label.
  UiBinding Say(const std::string& text) {
    UiBinding b;
    b.target.reset(probe_->sceneObject());
    b.type = &Text::StaticType();
    b.op = b.type->FindOp("SetText");
    b.arg = text;
    return b;
  }

  // Screen point of reference point `pos` (from the canvas centre) at 1280x720.
  static Vec2 Screen(Vec2 pos) { return Vec2(640, 360) + pos * (720.0f / 1080.0f); }

  void Tap(Vec2 pos, int id = -1) {
    ui().Layout();
    ui().PointerDown(id, Screen(pos));
    ui().PointerUp(id, Screen(pos));
  }

  SceneObject* canvas_ = nullptr;
  Text* probe_ = nullptr;
};

}  // namespace bw::test
