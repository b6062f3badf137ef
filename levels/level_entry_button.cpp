#include "levels/level_entry_button.h"

#include "levels/level_row_scroll.h"

namespace bw {

BW_REGISTER_COMPONENT(LevelEntryButton)

void LevelEntryButton::Describe(TypeBuilder<LevelEntryButton>& r) { r.base<Button>(); }

LevelRowScroll* LevelEntryButton::Row() const { return GetComponentInParent<LevelRowScroll>(); }

void LevelEntryButton::OnPointerDown(const PointerEvent& e) {
  dragged_ = false;
  if (LevelRowScroll* row = Row()) row->OnPointerDown(e);
}

void LevelEntryButton::OnDrag(const PointerEvent& e) {
  LevelRowScroll* row = Row();
  const UiNode* n = node();
  if (row && n && row->Drag(e.pressPosition, e.position, n->pixelsPerUnit())) dragged_ = true;
}

void LevelEntryButton::OnPointerUp(const PointerEvent&) {
  if (LevelRowScroll* row = Row()) row->Release();
}

void LevelEntryButton::OnPointerClick(const PointerEvent& e) {
  if (!dragged_) Button::OnPointerClick(e);
}

}  // namespace bw
