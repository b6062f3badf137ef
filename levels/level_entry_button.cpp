/*
 * Tells a tap on a level entry from a drag of the row by handing each pointer event to the row
 * above and remembering whether the row took the movement as a drag.
 */
#include "levels/level_entry_button.h"

#include "levels/level_row_scroll.h"
#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(LevelEntryButton)

void LevelEntryButton::Describe(TypeBuilder<LevelEntryButton>& r) { r.base<Button>(); }

LevelRowScroll* LevelEntryButton::Row() const { return FindInParents<LevelRowScroll>(); }

void LevelEntryButton::OnPress(const PointerEvent& e) {
  dragged_ = false;
  if (LevelRowScroll* row = Row()) row->OnPress(e);
}

void LevelEntryButton::OnDragMove(const PointerEvent& e) {
  LevelRowScroll* row = Row();
  const UiNode* n = node();
  if (row && n && row->Drag(e.pressPosition, e.position, n->pixelsPerUnit())) dragged_ = true;
}

void LevelEntryButton::OnRelease(const PointerEvent&) {
  if (LevelRowScroll* row = Row()) row->Release();
}

void LevelEntryButton::OnTap(const PointerEvent& e) {
  // The flag is cleared by the next press, not by the release, so a tap reported after the release
  // is still swallowed.
  if (!dragged_) Button::OnTap(e);
}

}  // namespace bw
