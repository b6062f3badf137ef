#pragma once
// Stars: the player starts a level with three and loses the third when
// 13/16 of the level's time limit has gone, the second at 15/16; the first
// is never lost. At completion the count is stored for the level menu and
// the earned stars pop up one by one on the level-complete screen.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class StarController : public Component {
  BW_COMPONENT(StarController)
 public:
  static constexpr double kStarPopInterval = 0.5;  // real seconds between end-screen stars

  // In-game star row: one child per slot, in order; a slot's first child is
  // the image of a held star.
  SceneObject* Stars = nullptr;
  // The level-complete screen's row: child i is the slot of star i + 1, its
  // first child the earned-star image.
  SceneObject* LevelCompleteStarUI = nullptr;

  int starCount() const { return StarCount; }

  void ResetStars();
  void DecrementStars();
  // Called once by level completion: stores the count and, unless the last
  // level was completed, lights the earned stars of the end screen.
  void SaveStars();

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  Routine PlayStar(int _starIndex);
  void ApplyStarLoss();

  int levelNumber = 0;
  int StarCount = 3;
};

}  // namespace bw
