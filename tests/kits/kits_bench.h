#pragma once
// A headless engine on the kits' fixture content, and builders for the
// machines and ground the kit tests drive on. One frame is one physics step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/drive/tank_controller.h"
#include "platform/drive/vehicle_controller.h"
#include "platform/drive/walking_character.h"
#include "platform/drive/wheel.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_body.h"
#include "platform/render/camera.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {

class KitsTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot(); }
  void TearDown() override { engine.reset(); }

  void Boot() {
    engine.reset();
    engine = std::make_unique<Engine>(test::HeadlessOptions(BW_TEST_FIXTURES "/kits", dirs_.Fresh()));
    ASSERT_TRUE(engine->LoadProject());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(0.02);
  }
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s / 0.02f))); }

 public:
  // A flat static floor whose top is at y = 0.
  static SceneObject* Floor(float size = 600.0f) {
    SceneObject* g = SceneObject::Create("Ground");
    g->setPosition(Vec3(0, -0.5f, 0));
    g->Attach<BoxCollider>()->size = Vec3(size, 1, size);
    return g;
  }
  // A static ramp rising along +z at `degrees`, its top surface through `foot`.
  static SceneObject* Ramp(float degrees, const Vec3& foot, float length = 80.0f) {
    SceneObject* g = SceneObject::Create("Ramp");
    const Quat tilt = EulerToQuat(Vec3(-degrees, 0, 0));
    g->setRotation(tilt);
    g->setPosition(foot + tilt * Vec3(0, -0.5f, length * 0.5f));
    g->Attach<BoxCollider>()->size = Vec3(20, 1, length);
    return g;
  }
  // A box wall, static.
  static SceneObject* Wall(const Vec3& centre, const Vec3& size) {
    SceneObject* g = SceneObject::Create("Wall");
    g->setPosition(centre);
    g->Attach<BoxCollider>()->size = size;
    return g;
  }

  // A dumper-like truck of 9 t: four wheels of radius 0.6, front ones
  // steered, all powered, chassis box clear of the ground.
  static VehicleController* Truck(const Vec3& at, float yaw = 0.0f) {
    SceneObject* root = SceneObject::Create("Truck");
    root->setPosition(at);
    root->setRotation(EulerToQuat(Vec3(0, yaw, 0)));
    auto* rb = root->Attach<PhysicsBody>();
    rb->mass = 9000.0f;
    rb->setCenterOfMass(Vec3(0, 0.8f, 0));
    SceneObject* chassis = SceneObject::Create("Chassis", root);
    chassis->setLocalPosition(Vec3(0, 1.5f, 0));
    chassis->Attach<BoxCollider>()->size = Vec3(2.4f, 1.4f, 6.4f);
    const Vec3 spots[] = {{1.2f, 0.6f, 2.2f}, {-1.2f, 0.6f, 2.2f}, {1.2f, 0.6f, -1.9f}, {-1.2f, 0.6f, -1.9f}};
    for (int i = 0; i < 4; ++i) {
      SceneObject* w = SceneObject::Create("Wheel" + std::to_string(i), root);
      w->setLocalPosition(spots[i]);
      SceneObject::Create("Tyre", w);
      Wheel* wheel = w->Attach<Wheel>();
      wheel->radius = 0.6f;
      wheel->steered = i < 2;
      wheel->powered = true;
    }
    return root->Attach<VehicleController>();
  }

  // An excavator-tank of 20 t on two tracks 2.5 apart.
  static TankController* Tank(const Vec3& at, float yaw = 0.0f) {
    SceneObject* root = SceneObject::Create("Tank");
    root->setPosition(at);
    root->setRotation(EulerToQuat(Vec3(0, yaw, 0)));
    auto* rb = root->Attach<PhysicsBody>();
    rb->mass = 20000.0f;
    rb->setCenterOfMass(Vec3(0, 0.7f, 0));
    SceneObject* hull = SceneObject::Create("Hull", root);
    hull->setLocalPosition(Vec3(0, 1.4f, 0));
    hull->Attach<BoxCollider>()->size = Vec3(3.2f, 1.2f, 3.8f);
    return root->Attach<TankController>();
  }

  // A worker: kinematic capsule 1.8 tall with its feet at `at`.
  static WalkingCharacter* Worker(const Vec3& at) {
    SceneObject* root = SceneObject::Create("Worker");
    root->setPosition(at);
    root->Attach<PhysicsBody>()->kinematic = true;
    auto* capsule = root->Attach<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    capsule->center = Vec3(0, 0.9f, 0);
    return root->Attach<WalkingCharacter>();
  }

  static Camera* MainCamera(const Vec3& at, const Vec3& euler = Vec3(0.0f)) {
    SceneObject* o = SceneObject::Create("Main Camera");
    o->setTag("MainCamera");
    o->setPosition(at);
    o->setWorldEuler(euler);
    return o->Attach<Camera>();
  }

  static float Heading(const SceneObject* o) {
    const Vec3 f = o->forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }

  test::TempDirs dirs_;  // outlives the engine
  std::unique_ptr<Engine> engine;
};

}  // namespace bw::test
