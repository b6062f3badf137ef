// The order in which the engine calls components, and activation through ancestors.
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "probe_components.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    StartEngine();
    Events().clear();
  }
  Probe* AddProbe(GameObject* o, const std::string& label) {
    auto* p = o->AddComponent<Probe>();
    p->label = label;
    return p;
  }
};

TEST_F(LifecycleTest, FirstFramesRunInDocumentedOrder) {
  // Labels are set after Awake/OnEnable ran, so those show the default label.
  GameObject* o = GameObject::Create("A");
  AddProbe(o, "a");
  EXPECT_EQ(Events(), (std::vector<std::string>{"probe.Awake", "probe.OnEnable"}));
  Events().clear();
  Frames(1, 0.02);  // exactly one fixed step, which comes before Start: skipped
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
  Events().clear();
  Frames(1, 0.02);
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesWhenActivated) {
  GameObject* o = GameObject::Create("A");
  o->SetActive(false);
  AddProbe(o, "a");
  EXPECT_TRUE(Events().empty());
  Frames(2);
  EXPECT_TRUE(Events().empty());
  o->SetActive(true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(LifecycleTest, ActivationThroughAncestorReachesDescendantsParentFirst) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root);
  GameObject* leaf = GameObject::Create("Leaf", mid);
  GameObject* off = GameObject::Create("Off", mid);
  off->SetActive(false);
  AddProbe(root, "root");
  AddProbe(mid, "mid");
  AddProbe(leaf, "leaf");
  AddProbe(off, "off");
  Frames(1);
  Events().clear();

  root->SetActive(false);
  EXPECT_EQ(Events(), (std::vector<std::string>{"root.OnDisable", "mid.OnDisable", "leaf.OnDisable"}));
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_TRUE(leaf->activeSelf());
  Events().clear();

  Frames(1);
  EXPECT_TRUE(Events().empty()) << "inactive objects get no frame calls";

  root->SetActive(true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"root.OnEnable", "mid.OnEnable", "leaf.OnEnable"}));
  Events().clear();
  off->SetActive(true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"off.Awake", "off.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButObjectStaysActive) {
  GameObject* o = GameObject::Create("A");
  Probe* p = AddProbe(o, "a");
  Frames(1);
  Events().clear();
  p->setEnabled(false);
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.OnDisable"}));
  Frames(2);
  EXPECT_EQ(Events().size(), 1u);
  p->setEnabled(true);
  EXPECT_EQ(Events().back(), "a.OnEnable");
}

TEST_F(LifecycleTest, StartRunsOnceEvenAcrossReactivation) {
  GameObject* o = GameObject::Create("A");
  AddProbe(o, "a");
  Frames(1);
  o->SetActive(false);
  o->SetActive(true);
  Frames(1);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "a.Start"), 1);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "probe.Awake"), 1);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent);
  AddProbe(parent, "p");
  AddProbe(child, "c");
  WeakRef<GameObject> weakChild(child);
  Frames(1);
  Events().clear();

  GameObject::Destroy(parent);
  EXPECT_TRUE(Events().empty()) << "nothing happens before the end of the frame";
  EXPECT_TRUE(parent->isDestroyed());
  Frames(1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"p.FixedUpdate", "c.FixedUpdate", "p.Update", "c.Update",
                                                "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "p.OnDestroy",
                                                "c.OnDisable", "c.OnDestroy"}));
  EXPECT_FALSE(weakChild);
  EXPECT_EQ(GameObject::Find("/P"), nullptr);
}

TEST_F(LifecycleTest, DestroyingParentAndChildInOneFrameIsSafe) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent);
  AddProbe(child, "c");
  GameObject::Destroy(child);
  GameObject::Destroy(parent);
  Frames(1);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "c.OnDestroy"), 1);
}

TEST_F(LifecycleTest, AppPauseReachesActiveComponents) {
  GameObject* o = GameObject::Create("A");
  AddProbe(o, "a");
  Events().clear();
  engine().SetPaused(true);
  engine().SetPaused(true);
  engine().SetPaused(false);
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.Pause", "a.Resume"}));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
  GameObject* o = GameObject::Create("A");
  AddProbe(o, "a");
  Events().clear();
  Frames(10, 0.01);  // 0.1 s of game time: five fixed steps
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "a.FixedUpdate"), 5);
  Time::setTimeScale(0.0f);
  Events().clear();
  Frames(10, 0.01);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "a.FixedUpdate"), 0);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "a.Update"), 10) << "frames go on while paused";
}

}  // namespace
}  // namespace bw::test

namespace bw::test {
namespace {

TEST_F(LifecycleTest, LookupsInChildrenAndParentsHonourInactiveObjects) {
  GameObject* root = GameObject::Create("Root");
  GameObject* hidden = GameObject::Create("Hidden", root);
  GameObject* leaf = GameObject::Create("Leaf", hidden);
  Probe* rootProbe = AddProbe(root, "root");
  Probe* leafProbe = AddProbe(leaf, "leaf");
  hidden->SetActive(false);

  EXPECT_EQ(root->GetComponentInChildren<Probe>(), rootProbe) << "the object itself comes first";
  EXPECT_EQ(hidden->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(hidden->GetComponentInChildren<Probe>(true), leafProbe);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
  EXPECT_EQ(leaf->GetComponentInParent<Probe>(), rootProbe) << "inactive objects are skipped";
  EXPECT_EQ(leaf->GetComponentInParent<Probe>(true), leafProbe);
  EXPECT_EQ(leaf->GetComponentsInParent<Probe>(true).size(), 2u);
  EXPECT_EQ(leaf->GetComponent<Holder>(), nullptr);
  EXPECT_EQ(leaf->GetComponent(Probe::StaticType()), leafProbe);
}

}  // namespace
}  // namespace bw::test
