#pragma once
// The title of the screen after the last level: it celebrates the finished
// valley only when every level has stars stored, and otherwise names the
// levels still to finish, so reaching the last level is not taken for
// finishing the game. Filled each time its object is shown.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Text;

class GameCompleteSummary : public Component {
  BW_COMPONENT(GameCompleteSummary)
 public:
  static constexpr const char* kAllDone = "ALL LEVELS DONE!";

  Text* Title = nullptr;

  // "Levels 1-6 and 9 are still to finish" for the given ascending level
  // numbers; kAllDone when there are none.
  static std::string TitleFor(const std::vector<int>& unfinished);
  // Levels 1 to `levelCount` without stars stored, ascending.
  static std::vector<int> UnfinishedLevels(int levelCount);

  void OnActivate() override;
};

}  // namespace bw
