/*
 * Activation counts a showing and may start a timed routine that ends in Report(), which passes
 * the delay to the current levels controller.
 */
#include "tests/support/fixture_task.h"

#include "levels/game_controller.h"
#include "levels/levels_controller.h"
#include "platform/core/field_codec.h"

namespace bw::test {

BW_REGISTER_COMPONENT(FixtureTask)

void FixtureTask::Describe(TypeBuilder<FixtureTask>& r) {
  r.field("reportAfter", &FixtureTask::reportAfter);
  r.field("delay", &FixtureTask::delay);
  r.field("shown", &FixtureTask::shown);
  r.field("hidden", &FixtureTask::hidden);
  r.op("Report", &FixtureTask::Report);
}

void FixtureTask::Report() {
  // Without a game controller or a levels controller the report is dropped silently, so the
  // component also works in a bare scene.
  if (GameController* hub = GameController::instance)
    if (LevelsController* levels = hub->m_levelController) levels->TaskComplete(delay);
}

void FixtureTask::OnActivate() {
  ++shown;
  // Zero still goes through the routine; only a negative value means no report.
  if (reportAfter >= 0.0f) StartRoutine(ReportLater());
}

void FixtureTask::OnDeactivate() { ++hidden; }

Routine FixtureTask::ReportLater() {
  co_await WaitSeconds(reportAfter);
  Report();
}

}  // namespace bw::test
