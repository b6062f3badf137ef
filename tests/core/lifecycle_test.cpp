// The order in which the engine calls components, and activation through ancestors.
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "probe_components.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// Pins down when the engine calls components, by having Probe components write "label.Call" lines
// into the shared Events() list and comparing that list with the expected order. A test builds a
// small tree of objects, attaches probes, runs frames with a chosen time step and reads the list.
// Because the list only grows, tests clear it between steps to look at one change at a time. The
// same tree and probes also serve to check lookups through children and parents.
class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    StartEngine();
    // Events() outlives a single test, so each one starts by dropping what an earlier one left
    // there.
    Events().clear();
  }
  // The label is set only after Attach returns. On an active object OnCreate and OnActivate have
  // already run by then and are listed as "probe."; on an inactive object they wait for activation
  // and carry the given label.
  Probe* AddProbe(SceneObject* o, const std::string& label) {
    auto* p = o->Attach<Probe>();
    p->label = label;
    return p;
  }
};

TEST_F(LifecycleTest, FirstFramesRunInDocumentedOrder) {
  // Labels are set after OnCreate/OnActivate ran, so those show the default label.
  SceneObject* o = SceneObject::Create("A");
  AddProbe(o, "a");
  EXPECT_EQ(Events(), (std::vector<std::string>{"probe.OnCreate", "probe.OnActivate"}));
  Events().clear();
  Frames(1, 0.02);  // exactly one fixed step, which comes before OnFirstFrame: skipped
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.OnFirstFrame", "a.OnFrame", "a.OnLateFrame"}));
  Events().clear();
  Frames(1, 0.02);
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.OnPhysicsStep", "a.OnFrame", "a.OnLateFrame"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesWhenActivated) {
  SceneObject* o = SceneObject::Create("A");
  o->SetActive(false);
  AddProbe(o, "a");
  EXPECT_TRUE(Events().empty());
  Frames(2);
  EXPECT_TRUE(Events().empty());
  o->SetActive(true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.OnCreate", "a.OnActivate"}));
}

TEST_F(LifecycleTest, ActivationThroughAncestorReachesDescendantsParentFirst) {
  SceneObject* root = SceneObject::Create("Root");
  SceneObject* mid = SceneObject::Create("Mid", root);
  SceneObject* leaf = SceneObject::Create("Leaf", mid);
  SceneObject* off = SceneObject::Create("Off", mid);
  off->SetActive(false);
  AddProbe(root, "root");
  AddProbe(mid, "mid");
  AddProbe(leaf, "leaf");
  AddProbe(off, "off");
  Frames(1);
  Events().clear();

  // "Off" is missing from the expected list: it was inactive by its own flag before the root went
  // off, so nothing changes for it.
  root->SetActive(false);
  EXPECT_EQ(Events(), (std::vector<std::string>{"root.OnDeactivate", "mid.OnDeactivate", "leaf.OnDeactivate"}));
  // The two flags differ here: the leaf's own flag stays set while an ancestor is off, which is
  // why switching the root back on is enough to wake it.
  EXPECT_FALSE(leaf->activeInTree());
  EXPECT_TRUE(leaf->ownActive());
  Events().clear();

  Frames(1);
  EXPECT_TRUE(Events().empty()) << "inactive objects get no frame calls";

  root->SetActive(true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"root.OnActivate", "mid.OnActivate", "leaf.OnActivate"}));
  Events().clear();
  // This probe has never been active, so its OnCreate comes only now, and under its own label,
  // unlike those of the other three.
  off->SetActive(true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"off.OnCreate", "off.OnActivate"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButObjectStaysActive) {
  SceneObject* o = SceneObject::Create("A");
  Probe* p = AddProbe(o, "a");
  Frames(1);
  Events().clear();
  p->setEnabled(false);
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.OnDeactivate"}));
  Frames(2);
  EXPECT_EQ(Events().size(), 1u);
  p->setEnabled(true);
  EXPECT_EQ(Events().back(), "a.OnActivate");
}

TEST_F(LifecycleTest, StartRunsOnceEvenAcrossReactivation) {
  SceneObject* o = SceneObject::Create("A");
  AddProbe(o, "a");
  Frames(1);
  o->SetActive(false);
  o->SetActive(true);
  Frames(1);
  // The two counts use different labels because OnCreate ran inside Attach, before the label was
  // set, and OnFirstFrame ran a frame later.
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "a.OnFirstFrame"), 1);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "probe.OnCreate"), 1);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  SceneObject* parent = SceneObject::Create("P");
  SceneObject* child = SceneObject::Create("C", parent);
  AddProbe(parent, "p");
  AddProbe(child, "c");
  WeakRef<SceneObject> weakChild(child);
  Frames(1);
  Events().clear();

  SceneObject::Destroy(parent);
  EXPECT_TRUE(Events().empty()) << "nothing happens before the end of the frame";
  // The mark is set at once, although the object still exists and its callbacks have not run yet.
  EXPECT_TRUE(parent->isDestroyed());
  Frames(1);
  // The marked objects still get the whole frame, phase by phase across both. Only then are they
  // taken down, one object at a time with the parent first, each deactivated before it is
  // destroyed.
  EXPECT_EQ(Events(), (std::vector<std::string>{"p.OnPhysicsStep", "c.OnPhysicsStep", "p.OnFrame", "c.OnFrame",
                                                "p.OnLateFrame", "c.OnLateFrame", "p.OnDeactivate", "p.OnDestroyed",
                                                "c.OnDeactivate", "c.OnDestroyed"}));
  EXPECT_FALSE(weakChild);
  EXPECT_EQ(SceneObject::Find("/P"), nullptr);
}

TEST_F(LifecycleTest, DestroyingParentAndChildInOneFrameIsSafe) {
  SceneObject* parent = SceneObject::Create("P");
  SceneObject* child = SceneObject::Create("C", parent);
  AddProbe(child, "c");
  // The child is queued by itself and again as part of its parent, yet must be destroyed just
  // once.
  SceneObject::Destroy(child);
  SceneObject::Destroy(parent);
  Frames(1);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "c.OnDestroyed"), 1);
}

TEST_F(LifecycleTest, AppPauseReachesActiveComponents) {
  SceneObject* o = SceneObject::Create("A");
  AddProbe(o, "a");
  Events().clear();
  engine().SetPaused(true);
  // Repeating the current state is not a change, so this second call must add no event.
  engine().SetPaused(true);
  engine().SetPaused(false);
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.Pause", "a.Resume"}));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
  SceneObject* o = SceneObject::Create("A");
  AddProbe(o, "a");
  Events().clear();
  Frames(10, 0.01);  // 0.1 s of game time: five fixed steps
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "a.OnPhysicsStep"), 5);
  // With a scale of 0 the frames below add no game time, so no fixed step comes due, however many
  // frames run.
  Clocks::setTimeScale(0.0f);
  Events().clear();
  Frames(10, 0.01);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "a.OnPhysicsStep"), 0);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "a.OnFrame"), 10) << "frames go on while paused";
}

// An app sent away (or a window that lost the focus) stands still in game
// time: no level timer runs on while the player is elsewhere. The time scale
// the game set counts again on its return.
TEST_F(LifecycleTest, GameTimeStandsStillWhileTheAppIsPaused) {
  SceneObject* o = SceneObject::Create("A");
  AddProbe(o, "a");
  Clocks::setTimeScale(0.5f);
  // At half speed this 0.1 s frame adds 0.05 s of game time.
  Frames(1, 0.1);
  const float before = Clocks::gameTime();
  engine().SetPaused(true);
  Events().clear();
  // A full second of frames at half speed would add 0.5 s if the pause did not hold the clock.
  Frames(10, 0.1);
  EXPECT_FLOAT_EQ(Clocks::gameTime(), before);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "a.OnPhysicsStep"), 0);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "a.OnFrame"), 10) << "the window is still drawn";
  engine().SetPaused(false);
  Frames(1, 0.1);
  // Only the frame after the return counts, again 0.1 * 0.5 = 0.05 s; the second spent paused is
  // not made up for.
  EXPECT_FLOAT_EQ(Clocks::gameTime(), before + 0.05f);
}

}  // namespace
}  // namespace bw::test

namespace bw::test {
namespace {

// The tree is Root, Hidden, Leaf, with only Hidden switched off. Leaf is therefore inactive
// through its ancestor although its own flag is set, and a plain lookup passes over its probe.
// Passing true includes inactive objects.
TEST_F(LifecycleTest, LookupsInChildrenAndParentsHonourInactiveObjects) {
  SceneObject* root = SceneObject::Create("Root");
  SceneObject* hidden = SceneObject::Create("Hidden", root);
  SceneObject* leaf = SceneObject::Create("Leaf", hidden);
  Probe* rootProbe = AddProbe(root, "root");
  Probe* leafProbe = AddProbe(leaf, "leaf");
  hidden->SetActive(false);

  EXPECT_EQ(root->FindInChildren<Probe>(), rootProbe) << "the object itself comes first";
  EXPECT_EQ(hidden->FindInChildren<Probe>(), nullptr);
  EXPECT_EQ(hidden->FindInChildren<Probe>(true), leafProbe);
  EXPECT_EQ(root->FindAllInChildren<Probe>().size(), 1u);
  EXPECT_EQ(root->FindAllInChildren<Probe>(true).size(), 2u);
  EXPECT_EQ(leaf->FindInParents<Probe>(), rootProbe) << "inactive objects are skipped";
  EXPECT_EQ(leaf->FindInParents<Probe>(true), leafProbe);
  EXPECT_EQ(leaf->FindAllInParents<Probe>(true).size(), 2u);
  // No Holder was attached, so the lookup gives null and does not settle for a component of
  // another type.
  EXPECT_EQ(leaf->FindComponent<Holder>(), nullptr);
  EXPECT_EQ(leaf->FindComponent(Probe::StaticType()), leafProbe);
}

}  // namespace
}  // namespace bw::test
