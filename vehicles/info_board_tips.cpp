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
}

void InfoBoardTips::OnFirstFrame() {
  if (!tips.empty()) tip_ = tips[static_cast<size_t>(Random::Range(0, static_cast<int>(tips.size())))];
  if (label) label->SetText(tip_);
  if (panel) panel->SetActive(false);
}

void InfoBoardTips::OnFrame() {
  if (!panel) return;
  const bool show = !tip_.empty() && PlayerNearABoard();
  if (panel->ownActive() != show) panel->SetActive(show);
}

bool InfoBoardTips::PlayerNearABoard() const {
  const GameplayHub* hub = GameplayHub::live;
  const PlayerController* roster = hub ? hub->roster() : nullptr;
  const SceneObject* player = roster ? roster->m_player() : nullptr;
  if (!player || !player->activeInTree()) return false;
  const float reach = showDistance * showDistance;
  for (const SceneObject* board : boards) {
    if (!board || !board->activeInTree()) continue;
    const Vec3 d = board->position() - player->position();
    if (d.x * d.x + d.z * d.z <= reach) return true;
  }
  return false;
}

}  // namespace bw
