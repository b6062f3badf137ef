// The roster: which vehicle is current, which are shown, lookups by name.
#include <gtest/gtest.h>

#include "sound/game_play_sound_manager.h"
#include "sound/sound_manager.h"
#include "tests/vehicles/vehicle_rig.h"

namespace bw::test {
namespace {

using P = PlayerName;

// Each test gets a new six-entry roster. The tests rely on the order of the list in SetUp: 0 is
// ScoopTank, 2 CutterCrane, 3 Dumper, and 4 and 5 are both Worker1. The bool lists compared with
// ActiveFlags read in that same order, so reordering the roster means changing the numbers in
// every test.
class RosterTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    MakeHub();
    // Two Worker1 entries: lookups must find the first.
    roster = MakeRoster({P::ScoopTank, P::LifterCrane, P::CutterCrane, P::Dumper, P::Worker1, P::Worker1});
    Frames(1);
  }
  PlayerController* roster = nullptr;
};

// Current and shown are separate states: entry 0 is already the current vehicle although no entry
// is shown.
TEST_F(RosterTest, StartsWithEveryVehicleHiddenAndEntryZeroCurrent) {
  EXPECT_EQ(ActiveFlags(roster), std::vector<bool>(6, false));
  EXPECT_EQ(roster->m_player(), VehicleAt(roster, 0));
  EXPECT_TRUE(roster->isPlayerEqualTo(P::ScoopTank));
}

TEST_F(RosterTest, SetVehicleShowsOnlyItAndSetActiveVehicleAddsBeside) {
  roster->SetVehicle(P::Dumper);
  EXPECT_EQ(roster->currentVehicleNo, 3);
  EXPECT_EQ(ActiveFlags(roster), (std::vector<bool>{false, false, false, true, false, false}));

  // Shows entry 0 without touching the index, so the player's vehicle stays the dumper at 3.
  roster->SetActiveVehicle(P::ScoopTank);
  EXPECT_EQ(ActiveFlags(roster), (std::vector<bool>{true, false, false, true, false, false}));
  EXPECT_EQ(roster->m_player(), VehicleAt(roster, 3));
  EXPECT_TRUE(roster->isPlayerEqualTo(P::Dumper));
}

// The two calls treat a missing name differently. SetActiveVehicle changes nothing, while
// SetVehicle hides every entry and sets the index to -1.
TEST_F(RosterTest, UnknownNamesLeaveNoCurrentVehicleOrChangeNothing) {
  roster->SetVehicle(P::Dumper);
  roster->SetActiveVehicle(P::ScoopTank);

  roster->SetActiveVehicle(P::StandLifter);  // not in the roster
  EXPECT_EQ(ActiveFlags(roster), (std::vector<bool>{true, false, false, true, false, false}));
  EXPECT_EQ(roster->currentVehicleNo, 3);

  roster->SetVehicle(P::StandLifter);
  EXPECT_EQ(roster->currentVehicleNo, -1);
  EXPECT_EQ(ActiveFlags(roster), std::vector<bool>(6, false));
  EXPECT_EQ(roster->m_player(), nullptr);
  // Without a current vehicle even P::none does not compare equal, so this call cannot be used to
  // ask whether there is no vehicle.
  EXPECT_FALSE(roster->isPlayerEqualTo(P::none));
  EXPECT_EQ(roster->getVehicle(P::StandLifter), nullptr);

  // Writing m_player without a current vehicle changes no entry.
  SceneObject* stray = Make("Stray", roster->sceneObject());
  roster->set_m_player(stray);
  for (const VehicleProperties& p : roster->players) EXPECT_NE(p.VehicleObject, stray);
}

// Worker1 stands at 4 and 5, and both the plain and the LevelCharacters overloads must stop at 4.
TEST_F(RosterTest, DuplicateNamesFindTheFirstEntry) {
  EXPECT_EQ(roster->getVehicleIndex(P::Worker1), 4);
  EXPECT_EQ(roster->getVehicle(P::Worker1), VehicleAt(roster, 4));
  EXPECT_EQ(roster->getVehicleIndex(LevelCharacters{P::Worker1}), 4);
  EXPECT_EQ(roster->getVehicle(LevelCharacters{P::Dumper}), VehicleAt(roster, 3));
}

TEST_F(RosterTest, SetPlayerMakesCurrentWithoutShowing) {
  roster->SetPlayer(P::CutterCrane);
  EXPECT_EQ(roster->m_player(), VehicleAt(roster, 2));
  EXPECT_FALSE(roster->m_player()->ownActive());
  roster->SetActiveVehicle(P::CutterCrane);
  EXPECT_TRUE(roster->m_player()->ownActive());
}

// The write goes through the current index (1 after SetPlayer) into the roster entry itself, so a
// later lookup by name hands out the replacement too.
TEST_F(RosterTest, WritingThePlayerReplacesTheCurrentEntry) {
  roster->SetPlayer(P::LifterCrane);
  SceneObject* replacement = Make("NewCrane", roster->sceneObject());
  roster->set_m_player(replacement);
  EXPECT_EQ(roster->getVehicle(P::LifterCrane), replacement);
  EXPECT_EQ(roster->m_player(), replacement);
}

TEST_F(RosterTest, StartingPointMovesTheCurrentVehicleOrOnlyLogs) {
  SceneObject* spot = Make("Spot");
  spot->setPosition(Vec3(4.0f, 1.0f, -7.0f));
  spot->setWorldEuler(Vec3(0.0f, 90.0f, 0.0f));

  roster->SetVehicle(P::Dumper);
  roster->SetPlayerStartingPoint(spot);
  EXPECT_TRUE(Log::Contains("currentVehicleNo:3"));
  EXPECT_NEAR(glm::distance(VehicleAt(roster, 3)->position(), spot->position()), 0.0f, 1e-4f);
  EXPECT_NEAR(VehicleAt(roster, 3)->worldEuler().y, 90.0f, 1e-3f);

  // P::none is not in the roster, so this leaves index -1 and the next starting point has no
  // vehicle to move.
  roster->SetVehicle(P::none);
  const Vec3 before = VehicleAt(roster, 0)->position();
  // The dumper still stands at the first spot, so the spot must move before the loop below can
  // tell a wrong second move from the first one.
  spot->setPosition(Vec3(50.0f));
  roster->SetPlayerStartingPoint(spot);
  EXPECT_TRUE(Log::Contains("currentVehicleNo:-1"));
  for (const VehicleProperties& p : roster->players) EXPECT_NE(p.VehicleObject->position(), spot->position());
  EXPECT_EQ(VehicleAt(roster, 0)->position(), before);
}

// RoadRoller is not in the roster and is passed over without stopping the Dumper after it.
// ScoopTank stays current at 0 even though it is hidden.
TEST_F(RosterTest, SetCharactersShowsKnownNamesAndSkipsOthers) {
  roster->SetPlayer(P::ScoopTank);
  roster->SetCharacters({LevelCharacters{P::Worker1}, LevelCharacters{P::RoadRoller}, LevelCharacters{P::Dumper}});
  EXPECT_EQ(ActiveFlags(roster), (std::vector<bool>{false, false, false, true, true, false}));
  EXPECT_EQ(roster->currentVehicleNo, 0);
}

TEST_F(RosterTest, GameplaySoundsCarryThePressureBrakeOfTheVehicleInUse) {
  GamePlaySoundManager* sounds = nullptr;
  Build("SoundManager", nullptr, [&](SceneObject* o) {
    sounds = o->Attach<GamePlaySoundManager>();
    o->Attach<SoundManager>();
  });
  roster->players[3].isPressureBrake = true;  // the dumper; the last entry has none
  roster->SetVehicle(P::Dumper);
  EXPECT_TRUE(sounds->isPressureBrake);
  roster->SetActiveVehicle(P::ScoopTank);  // beside it: the dumper is still driven
  EXPECT_TRUE(sounds->isPressureBrake);
  roster->SetVehicle(P::CutterCrane);
  EXPECT_FALSE(sounds->isPressureBrake);
  // Brings the flag back to true after the crane cleared it, so the false below must come from
  // having no current vehicle.
  roster->SetVehicle(P::Dumper);
  roster->SetVehicle(P::none);
  EXPECT_FALSE(sounds->isPressureBrake);
}

}  // namespace
}  // namespace bw::test
