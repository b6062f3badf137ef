/*
 * Gives the engine tests components whose treatment can be read back afterwards. Probe turns
 * callbacks into lines in one shared list, Holder offers fields to load, write and clone, and
 * Singleton competes for a static pointer. The list and the pointer outlive a single test, so a
 * test that compares them has to reset them first.
 */
#pragma once
// Small components that write down what the engine does to them.
#include <string>
#include <vector>

#include "platform/core/field_codec.h"

namespace bw::test {

std::vector<std::string>& Events();

class Probe : public Component {
  BW_COMPONENT(Probe)
 public:
  // Read when a callback runs, so a Probe logs "second.OnCreate" only if "second" was put here
  // before it woke.
  std::string label = "probe";
  int updates = 0;
  void OnCreate() override { Events().push_back(label + ".OnCreate"); }
  void OnActivate() override { Events().push_back(label + ".OnActivate"); }
  void OnFirstFrame() override { Events().push_back(label + ".OnFirstFrame"); }
  void OnFrame() override {
    ++updates;
    Events().push_back(label + ".OnFrame");
  }
  void OnLateFrame() override { Events().push_back(label + ".OnLateFrame"); }
  void OnPhysicsStep() override { Events().push_back(label + ".OnPhysicsStep"); }
  void OnDeactivate() override { Events().push_back(label + ".OnDeactivate"); }
  void OnDestroyed() override { Events().push_back(label + ".OnDestroyed"); }
  void OnAppPause(bool p) override { Events().push_back(label + (p ? ".Pause" : ".Resume")); }
};

// Files use the enumerator's name, so "Busy" in a scene file becomes Mood::Busy.
BW_DECLARE_ENUM(Mood, (Calm, 0), (Busy, 1), (Gone, -1))

struct Spot {
  std::string name;
  float radius = 1.0f;
  SceneObject* marker = nullptr;
  static void Describe(RecordBuilder<Spot>& r) {
    r.field("name", &Spot::name);
    r.field("radius", &Spot::radius);
    r.field("marker", &Spot::marker);
  }
};

// Holds one field of every kind the scene files support.
class Holder : public Component {
  BW_COMPONENT(Holder)
 public:
  bool flag = false;
  int count = 0;
  float speed = 0.0f;
  std::string title;
  Mood mood = Mood::Calm;
  Vec3 offset{0.0f};
  Vec4 colour{1.0f};
  std::vector<int> numbers;
  std::vector<Spot> spots;
  SceneObject* target = nullptr;
  Probe* probe = nullptr;
  std::vector<SceneObject*> others;
  WeakRef<SceneObject> watched;
  WeakRef<Probe> watchedProbe;
  // Describe names neither calls nor lastArg, so a scene file cannot set them; they record what
  // the two operations did.
  int calls = 0;
  float lastArg = 0.0f;
  void Ping() { ++calls; }
  void SetSpeed(float v) {
    lastArg = v;
    speed = v;
  }
};

// Removes itself when another of its kind already lives (like a game-wide singleton).
class Singleton : public Component {
  BW_COMPONENT(Singleton)
 public:
  static Singleton* instance;
  int value = 0;
  void OnCreate() override;
  void OnDestroyed() override;
};

}  // namespace bw::test
