#pragma once
// The input subsystem behind Input: bindings from content/input.json, window
// events from the window's pump (bw::AddWindowEventListener), key edges
// per engine frame (BeginFrame), gamepads and the accelerometer sensor, and
// the scripted-session commands axis, key and tilt.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/field_codec_fwd.h"
#include "platform/core/window_event.h"

namespace bw {

class InputSystem : public Subsystem {
 public:
  explicit InputSystem(Engine& engine);
  ~InputSystem() override;
  static InputSystem* Get();
  bool reachesGame() const { return !engine_.gameHeld(); }

  void BeginFrame() override;
  void Handle(const WindowEvent& e);

  struct Axis {
    std::string name;
    std::vector<int> negative, positive;  // scancodes
    std::vector<int> negativeButtons, positiveButtons;  // gamepad buttons (the d-pad)
    int stick = -1;                       // gamepad axis
    bool invert = false;
    float deadZone = 0.15f;
    // Keys and pad buttons are all or nothing; these let them move the axis
    // gradually instead: seconds from 0 to full while held, and from full
    // back to 0 once let go (or on the way to the other side). 0: at once.
    float keysRampTime = 0.0f;
    float keysReturnTime = 0.0f;
    float keysValue = 0.0f;  // the keys' part, stepped every frame when either time is set
    float virtualValue = 0.0f;
    bool keysGradual() const { return keysRampTime > 0.0f || keysReturnTime > 0.0f; }
  };
  struct Key {
    std::string name;
    std::vector<int> scancodes;
    std::vector<int> buttons;
    bool virtualHeld = false;
    bool scriptHeld = false;
    int tap = 0;  // 2: press next frame, 1: release next frame
    bool held = false, down = false, up = false;
    bool pendingUp = false;
  };

  Axis* FindAxis(std::string_view name, bool create);
  Key* FindKey(std::string_view name, bool create);
  float AxisValue(const Axis& a) const;
  // The axis' keys, pad buttons and stick alone.
  float BoundValue(const Axis& a) const;
  Vec3 Acceleration() const;
  void SetTilt(const Vec3& g) {
    tilt_ = g;
    tiltSet_ = true;
  }
  // The accelerometer sensor as the device reports it (m/s^2, device axes):
  // a real one, or readings a replay feeds in (which then stand in for it).
  bool sensorActive() const;
  const Vec3& sensorReading() const { return sensorReading_; }
  void ReplaySensor(const Vec3& reading) {
    sensorReading_ = reading;
    sensorReplayed_ = true;
  }

 private:
  bool LoadBindings(const std::string& file);
  // Throws FieldError; `where` names the section being read.
  void ReadBindings(const Json& doc, const std::string& file, std::string& where);
  static void ReadSection(const Json& parent, const char* key, Json& out);
  bool PhysicalHeld(const Key& k) const;
  // -1, 0 or 1: the axis' keys and pad buttons as held now.
  float HeldKeysValue(const Axis& a) const;
  bool ButtonHeld(int button) const;

  Engine& engine_;
  bool devices_ = false;  // gamepads and the accelerometer, opened when not headless
  std::vector<Axis> axes_;
  std::vector<Key> keys_;
  std::array<bool, 512> scanHeld_{}, scanDown_{}, scanUp_{};
  std::array<bool, 32> buttonHeld_{}, buttonDown_{}, buttonUp_{};
  std::array<float, 8> stick_{};
  Vec3 sensorReading_{0.0f};
  bool sensorRead_ = false;
  bool sensorReplayed_ = false;
  std::string fallback_[3];  // axes standing in for the sensor, per component
  Vec3 rest_{0.0f};
  Vec3 tilt_{0.0f};
  bool tiltSet_ = false;
};

}  // namespace bw
