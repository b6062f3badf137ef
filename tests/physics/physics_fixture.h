#pragma once
// A headless engine on the physics fixture content, and a component that
// writes down every physics notification it receives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "tests/support/engine_fixture.h"
#include "platform/core/registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace bw::test {

class Recorder : public Component {
  BW_COMPONENT(Recorder)
 public:
  struct Event {
    std::string kind;   // "trigger+", "trigger-", "collision+", "collision-", "break"
    std::string other;  // the other collider's object name
    float value = 0.0f;
  };
  std::vector<Event> events;
  int Count(const std::string& kind, const std::string& other = "") const {
    int n = 0;
    for (const Event& e : events)
      if (e.kind == kind && (other.empty() || e.other == other)) ++n;
    return n;
  }
  void OnTriggerBegin(Collider* c) override { events.push_back({"trigger+", c->sceneObject()->name()}); }
  void OnTriggerEnd(Collider* c) override { events.push_back({"trigger-", c->sceneObject()->name()}); }
  void OnContactBegin(const Collision& c) override {
    events.push_back({"collision+", c.sceneObject->name(), glm::length(c.relativeVelocity)});
  }
  void OnContactEnd(const Collision& c) override { events.push_back({"collision-", c.sceneObject->name()}); }
  void OnJointBroken(float force) override { events.push_back({"break", "", force}); }
};

// A box trigger of `size` at `at` that records what it notices.
inline SceneObject* MakeTrigger(const char* name, Vec3 at, Vec3 size) {
  SceneObject* o = SceneObject::Create(name);
  o->setPosition(at);
  auto* box = o->Attach<BoxCollider>();
  box->isTrigger = true;
  box->size = size;
  o->Attach<Recorder>();
  return o;
}

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot(); }
  void TearDown() override { engine.reset(); }

  void Boot() {
    engine.reset();
    engine = std::make_unique<Engine>(test::HeadlessOptions(BW_TEST_FIXTURES "/physics", dirs_.Fresh()));
    ASSERT_TRUE(engine->LoadProject());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(0.02);
  }
  template <class C>
  static C* Add(SceneObject* o) {
    return o->Attach<C>();
  }

  test::TempDirs dirs_;  // outlives the engine
  std::unique_ptr<Engine> engine;
};

}  // namespace bw::test
