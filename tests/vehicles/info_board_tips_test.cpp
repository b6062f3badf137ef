// The depot's information boards tell a tip that fits the moment: one that
// names a control is told only while that control is on screen.
#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "platform/ui/text.h"
#include "tests/vehicles/vehicle_rig.h"
#include "vehicles/info_board_tips.h"

namespace bw::test {
namespace {

class InfoBoardTipsTest : public VehicleTest {
 protected:
  // A board beside the current vehicle, a gear button, and the tips; the
  // seed decides which tip the level picks.
  InfoBoardTips* Board(uint64_t seed) {
    Random::Seed(seed);
    SceneObject* board = Make("Board");
    panel = Make("Tip");
    label = Make("Text", panel)->Attach<Text>();
    InfoBoardTips* tips = nullptr;
    Build("Tips", nullptr, [&](SceneObject* o) {
      tips = o->Attach<InfoBoardTips>();
      tips->boards = {board};
      tips->panel = panel;
      tips->label = label;
      tips->tips = {"Follow the pointer."};
      tips->controlTips = {{"Tap D to reverse.", {gear}}};
    });
    Frames(1);
    return tips;
  }
  SceneObject* gear = nullptr;
  SceneObject* panel = nullptr;
  Text* label = nullptr;
};

TEST_F(InfoBoardTipsTest, ATipNamingAControlWaitsForItOnScreen) {
  MakeHub();
  PlayerController* roster = MakeRoster({PlayerName::Dumper});
  roster->SetActiveVehicle(PlayerName::Dumper);
  gear = Make("Gear");
  InfoBoardTips* tips = nullptr;
  for (uint64_t seed = 1; seed < 40 && !(tips && tips->tip() == "Tap D to reverse."); ++seed) tips = Board(seed);
  ASSERT_EQ(tips->tip(), "Tap D to reverse.");

  const struct {
    const char* moment;
    bool gearShown;
    const char* told;
  } moments[] = {{"driving", true, "Tap D to reverse."},
                 {"walking", false, "Follow the pointer."},
                 {"driving again", true, "Tap D to reverse."}};
  for (const auto& m : moments) {
    SCOPED_TRACE(m.moment);
    gear->SetActive(m.gearShown);
    Frames(1);
    EXPECT_TRUE(panel->ownActive());
    EXPECT_EQ(label->text, m.told);
  }
}

}  // namespace
}  // namespace bw::test
