#include "vehicles/info_board_tips.h"

#include "platform/core/field_codec.h"
#include "platform/core/random.h"
#include "platform/ui/text.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/player_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(InfoBoardTips)

void InfoBoardTips::Describe(TypeBuilder<InfoBoardTips>& r) {
  r.field("boards", &InfoBoardTips::boards);
  r.field("panel", &InfoBoardTips::panel);
  r.field("label", &InfoBoardTips::label);
  r.field("showDistance", &InfoBoardTips::showDistance);
  r.field("tips", &InfoBoardTips::tips);
  r.field("controlTips", &InfoBoardTips::controlTips);
}

void ControlTip::Describe(RecordBuilder<ControlTip>& r) {
  r.field("text", &ControlTip::text);
  r.field("controls", &ControlTip::controls);
}

void InfoBoardTips::OnFirstFrame() {
  const int general = static_cast<int>(tips.size());
  const int all = general + static_cast<int>(controlTips.size());
  if (all > 0) {
    // Both lists share one numbering, general tips first, so each tip has the same chance. With 3
    // general and 2 control tips, a pick of 1 is tips[1] and a pick of 4 is controlTips[1].
    const int pick = Random::Range(0, all);
    if (pick < general) {
      tip_ = tips[static_cast<size_t>(pick)];
    } else {
      // This points into the controlTips vector, so the list must not be resized or replaced after
      // the first frame.
      needs_ = &controlTips[static_cast<size_t>(pick - general)];
      tip_ = needs_->text;
      if (general > 0) standIn_ = tips[static_cast<size_t>(Random::Range(0, general))];
    }
  }
  if (label) label->SetText(tip_);
  if (panel) panel->SetActive(false);
}

const std::string& InfoBoardTips::fittingTip() const {
  if (!needs_) return tip_;
  for (const SceneObject* control : needs_->controls)
    if (control && control->activeInTree()) return tip_;
  return standIn_;
}

void InfoBoardTips::OnFrame() {
  if (!panel) return;
  const std::string& told = fittingTip();
  const bool show = !told.empty() && PlayerNearABoard();
  // The label is rewritten only when the panel is to show and the text differs, as when a control
  // appears or goes.
  if (show && label && label->text != told) label->SetText(told);
  // The panel's own flag is compared, not its state in the tree, so a hidden parent does not cause
  // a SetActive call on every frame.
  if (panel->ownActive() != show) panel->SetActive(show);
}

bool InfoBoardTips::PlayerNearABoard() const {
  const GameplayHub* hub = GameplayHub::Live();
  const PlayerController* roster = hub ? hub->roster() : nullptr;
  const SceneObject* player = roster ? roster->m_player() : nullptr;
  if (!player || !player->activeInTree()) return false;
  // Squared distances avoid a root, and height is left out. With a reach of 14 the limit is 196,
  // so a board 10 away in x and 9 in z gives 181 and counts as near.
  const float reach = showDistance * showDistance;
  for (const SceneObject* board : boards) {
    if (!board || !board->activeInTree()) continue;
    const Vec3 d = board->position() - player->position();
    if (d.x * d.x + d.z * d.z <= reach) return true;
  }
  return false;
}

}  // namespace bw
