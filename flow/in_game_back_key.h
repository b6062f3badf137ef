#pragma once
// The back key in the gameplay scene does what the shown screen's own button
// would: in play it pauses, on the pause screen it resumes, on the end
// screens it goes home, and at the time-up offer it declines (which leads to
// the level failed screen). Sits beside the scene's screen manager.
#include <optional>

#include "flow/dialog_manager.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class InGameBackKey : public Component {
  BW_COMPONENT(InGameBackKey)
 public:
  static constexpr const char* kBackKey = "Back";

  // What back does on `shown`; nothing on screens with no way back (loading, the objective panel).
  static void Act(ScreenName shown);

  void OnFrame() override;

 private:
  // The first listed screen that is on screen now.
  static std::optional<ScreenName> ShownScreen(const DialogManager& dialogs);
};

}  // namespace bw
