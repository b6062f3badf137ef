/*
 * Writes a title naming the levels that have no stars yet. On activation it collects their numbers
 * from the stored settings, folds consecutive ones into runs and joins the runs into a sentence.
 */
#include "levels/game_complete_summary.h"

#include "game/stored_keys.h"
#include "levels/levels_controller.h"
#include "platform/core/field_codec.h"
#include "platform/core/prefs.h"
#include "platform/ui/text.h"

namespace bw {

BW_REGISTER_COMPONENT(GameCompleteSummary)

void GameCompleteSummary::Describe(TypeBuilder<GameCompleteSummary>& r) {
  r.field("Title", &GameCompleteSummary::Title);
}

namespace {
// "4" or "1-6" for the run of levels first..last.
std::string RunText(int first, int last) {
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}
}  // namespace

// Expects ascending numbers without duplicates, since a run grows only while the next number is
// exactly one higher: 1, 2, 3, 5, 8 gives "Levels 1-3, 5 and 8 are still to finish".
std::string GameCompleteSummary::TitleFor(const std::vector<int>& unfinished) {
  if (unfinished.empty()) return kAllDone;
  std::vector<std::string> runs;
  for (size_t i = 0; i < unfinished.size();) {
    size_t end = i;
    while (end + 1 < unfinished.size() && unfinished[end + 1] == unfinished[end] + 1) ++end;
    runs.push_back(RunText(unfinished[i], unfinished[end]));
    i = end + 1;
  }
  std::string list = runs[0];
  for (size_t i = 1; i < runs.size(); ++i) list += (i + 1 == runs.size() ? " and " : ", ") + runs[i];
  // Tests the number of levels, not of runs: the single run "4-5" still takes the plural.
  if (unfinished.size() == 1) return "Level " + list + " is still to finish";
  return "Levels " + list + " are still to finish";
}

// An absent star key reads 0, so a level never completed counts as unfinished.
std::vector<int> GameCompleteSummary::UnfinishedLevels(int levelCount) {
  std::vector<int> unfinished;
  for (int level = 1; level <= levelCount; ++level)
    if (Prefs::ReadInt(StoredKeys::StarLevel(level)) <= 0) unfinished.push_back(level);
  return unfinished;
}

void GameCompleteSummary::OnActivate() {
  const LevelsController* levels = LevelsController::Live();
  if (!Title || !levels) return;
  Title->text = TitleFor(UnfinishedLevels(levels->totalLevels()));
}

}  // namespace bw
