#pragma once
// On the soil pile: each scoop load dug from it lowers the pile, so the
// player sees the soil go. The pile's height is a share of its full height:
// 1 untouched, `dugDownHeight` once all `loads` are dug. A dig settles the
// pile over `sinkSeconds` in `sinkSteps` steps (each step reshapes the
// pile's collider once). The children in `keepShape` (the dig heap with the
// digging trigger) keep their world size and stay on the ground where the
// scoop reaches. The pile is full again whenever it is switched on, as at
// each level's start.
//
//   { "type": "SoilPile", "loads": 2, "dugDownHeight": 0.45, "sinkSeconds": 0.8,
//     "sinkSteps": 4, "keepShape": ["./DigHeap"] }
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class SoilPile : public Component {
  BW_COMPONENT(SoilPile)
 public:
  int loads = 2;
  float dugDownHeight = 0.45f;
  float sinkSeconds = 0.8f;
  int sinkSteps = 4;
  std::vector<SceneObject*> keepShape;

  // The pile's height, as a share of the full one, after `dug` of `loads`
  // loads; more loads than the pile holds leave it dug down, no less.
  static float HeightAfter(int dug, int loads, float dugDownHeight);

  // One scoop load taken: the pile starts settling to its new height.
  void TakeLoad();
  int loadsDug() const { return dug_; }
  // The height share shown now.
  float height() const { return shown_; }

  void OnCreate() override;
  void OnActivate() override;
  void OnFrame() override;

 private:
  void Show(float height);

  Vec3 fullScale_{1.0f};
  std::vector<Vec3> keepScales_;
  int dug_ = 0;
  float shown_ = 1.0f;
  float sinkFrom_ = 1.0f;
  float sinkTo_ = 1.0f;
  float sinkTime_ = -1.0f;  // seconds into the settling; below 0 when still
};

}  // namespace bw
