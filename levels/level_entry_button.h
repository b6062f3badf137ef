#pragma once
// A level entry's button in the level menu's row. A press that moves
// sideways becomes a drag of the row (the nearest LevelRowScroll above it)
// and then clicks nothing; a plain tap clicks as any button.
#include "platform/ui/button.h"

namespace bw {

class LevelRowScroll;

class LevelEntryButton : public Button {
  BW_COMPONENT(LevelEntryButton)
 public:
  void OnPress(const PointerEvent& e) override;
  void OnDragMove(const PointerEvent& e) override;
  void OnRelease(const PointerEvent& e) override;
  void OnTap(const PointerEvent& e) override;

 private:
  LevelRowScroll* Row() const;
  bool dragged_ = false;
};

}  // namespace bw
