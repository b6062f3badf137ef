#pragma once
// The in-game and menu button actions: pause and resume, home, restart, next
// level, store links, the time-up offer. Sits on every screen object whose
// buttons use it.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class GenericUIFunctions : public Component {
  BW_COMPONENT(GenericUIFunctions)
 public:
  void MoreApps();
  void RateUs();
  void Home();
  void Restart();
  void Pause();
  void PauseButtonClick();
  void InfoButtonClick();
  void Resume();
  void ResumeButtonClick();
  void watchvideo();
  void GotoNextLevel();
  void timeupclose();

  void OnFirstFrame() override;

  // Pause and Resume without a component: time scale and every sound and
  // music source; used as the reward action of the time-up video.
  static void PauseGame();
  static void ResumeGame();
  // Home without a component: the game running again, then the main menu.
  static void GoHome();
  // timeupclose without a component: giving up at the time-up offer.
  static void DeclineTimeUpOffer();
};

}  // namespace bw
