#pragma once
// The self-playing driver's hands (--autoplay): it works the game only
// through these, as a player's fingers, keys and tilted phone would. Every
// call becomes the window event a real device would send and enters where
// the window's events enter, so the UI, the input kit and a recording
// (--record) take it as the player's. This file is the one place that
// builds those events.
//
// Positions are screen points with the origin at the bottom left (as the UI
// lays its widgets out); fingers are numbered from 0.
#include <vector>

#include "platform/core/math.h"

namespace bw {

class Widget;

class AutoplayInput {
 public:
  static void Press(int finger, const Vec2& screen);
  static void Move(int finger, const Vec2& screen);
  static void Release(int finger, const Vec2& screen);
  // A key by its place on the keyboard ("Up", "Left", "Space").
  static void Key(const char* name, bool down);
  // An accelerometer reading in m/s^2, as the phone's sensor reports it.
  static void Tilt(const Vec3& reading);
  // The reading of a phone held level in landscape, turned so the game
  // reads `steer` (-1..1) as its sideways tilt.
  static Vec3 TiltReadingFor(float steer);

  // True while one of the calls above hands its event over: listeners of
  // window events tell the driver's input from the player's by it.
  static bool Injecting();
};

// ---- where the on-screen controls are ---------------------------------------------------

// The laid-out, interactable widgets bound to `typeDotOp` ("Type.Operation"),
// in the order the UI lays them out; hidden panels have none.
std::vector<Widget*> WidgetsBoundTo(const char* typeDotOp);
// The widget's centre on screen; false when it is not laid out now.
bool WidgetCentre(const Widget* widget, Vec2& centre);

}  // namespace bw
