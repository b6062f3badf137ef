#pragma once
// A task that needs no machine, for test levels: once its object is shown
// it reports itself done after `reportAfter` seconds of game time (never
// when negative), passing `delay` to TaskComplete. It counts how often it
// was shown and hidden.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw::test {

class FixtureTask : public Component {
  BW_COMPONENT(FixtureTask)
 public:
  float reportAfter = -1.0f;
  float delay = 0.0f;
  int shown = 0;
  int hidden = 0;

  // Reports now, as a machine that saw its work done would.
  void Report();

  void OnActivate() override;
  void OnDeactivate() override;

 private:
  Routine ReportLater();
};

}  // namespace bw::test
