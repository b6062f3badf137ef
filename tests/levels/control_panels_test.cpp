// The gameplay screen's control panels and the change-task button.
#include <gtest/gtest.h>

#include "tests/levels/gameplay_rig.h"
#include "vehicles/gamplay_ui_controller.h"

namespace bw::test {
namespace {

// LockControls is driven through a chain of calls. A name picks its panel by position, hideOthers
// decides whether panels already on stay on, and none picks no panel.
TEST_F(GameplayTest, LockControlsPicksThePanelByPosition) {
  Load(1);
  auto* ui = Obj("/Canvas/Gameplay")->FindComponent<GamplayUIController>();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(DialogManager::instance->m_GamplayUIController, ui);
  EXPECT_FALSE(Obj("/Canvas/Gameplay/ChangeTask")->ownActive()) << "hidden when the controller is created";
  EXPECT_EQ(ui->m_GameController, GameController::instance);

  // The order here gives each panel its digit in shown(), so "000011" reads as Scoop and Lifter
  // on, the other four off.
  const char* panels[] = {"Car", "Vehicle", "Tank", "Player", "Scoop", "Lifter"};
  auto shown = [&] {
    std::string s;
    for (const char* p : panels) s += Obj(std::string("/Canvas/Gameplay/Panels/") + p)->ownActive() ? "1" : "0";
    return s;
  };
  ASSERT_EQ(shown(), "111000");
  const struct {
    ControlName name;
    bool hideOthers;
    const char* after;
  } steps[] = {
      {ControlName::LifterUI, true, "000001"},
      {ControlName::none, false, "000001"},
      {ControlName::ScoopUI, false, "000011"},
      {ControlName::TankUI, true, "001000"},  // entry 2 is labelled DumperUI: the label is not read
      {ControlName::RoadRollerUI, true, "000000"},  // past the list: no panel
      {ControlName::CarUI, false, "100000"},
      {ControlName::none, true, "000000"},
  };
  // Every step starts from what the one before left, so their order matters: ScoopUI without
  // hiding others turns "000001" into "000011", and none with hiding clears "100000" to "000000".
  for (const auto& s : steps) {
    ui->LockControls(s.name, s.hideOthers);
    EXPECT_EQ(shown(), s.after) << static_cast<int>(s.name) << (s.hideOthers ? " hiding others" : "");
  }
}

}  // namespace
}  // namespace bw::test
