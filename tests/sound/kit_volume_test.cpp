// The machines' kit sounds read the stored volume through the live sound manager.
#include <gtest/gtest.h>

#include "platform/audio/audio_system.h"
#include "platform/core/prefs.h"
#include "platform/drive/kit_audio.h"
#include "sound/sound_manager.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// Checks where the machine kits get their sound volume from as sound managers come and go. A live
// manager offers itself to the audio system as the volume source, and the kits read the stored
// preference through it, or directly when there is none. Both tests run a frame after each Destroy
// before looking at the result.
class KitVolumeTest : public EngineTest {};

TEST_F(KitVolumeTest, KitsFollowTheManagerWhileItLives) {
  StartEngine(FixturePath("core"));
  SceneObject* holder = SceneObject::Create("Sound");
  holder->Attach<SoundManager>();
  Prefs::WriteFloat("SoundVolume", 0.25f);
  EXPECT_FLOAT_EQ(kits::SoundVolume(), 0.25f);
  Prefs::WriteFloat("SoundVolume", 0.0f);
  EXPECT_FLOAT_EQ(kits::SoundVolume(), 0.0f) << "read afresh at every use";

  SceneObject::Destroy(holder);
  Frames(1);
  Prefs::WriteFloat("SoundVolume", 0.5f);
  EXPECT_FLOAT_EQ(kits::SoundVolume(), 0.5f) << "without a manager the stored value is read directly";
}

TEST_F(KitVolumeTest, OnlyTheLiveManagerTakesItsOfferBack) {
  StartEngine(FixturePath("core"));
  SceneObject* first = SceneObject::Create("Sound");
  first->Attach<SoundManager>();
  // Kept so that later checks compare identity: the source must remain this very object, not
  // merely be non-null.
  const SoundVolumeSource* offered = AudioSystem::Get()->soundVolumeSource();
  ASSERT_NE(offered, nullptr);
  SceneObject* stray = SceneObject::Create("Stray sound");  // a second manager: not the scene's one
  stray->Attach<SoundManager>();
  // The first offer stands; a second manager does not replace it.
  EXPECT_EQ(AudioSystem::Get()->soundVolumeSource(), offered);

  SceneObject::Destroy(stray);
  Frames(1);
  EXPECT_EQ(AudioSystem::Get()->soundVolumeSource(), offered) << "the stray's end leaves the live manager's volume";
  SceneObject::Destroy(first);
  Frames(1);
  EXPECT_EQ(AudioSystem::Get()->soundVolumeSource(), nullptr) << "no reading of a destroyed manager";
}

}  // namespace
}  // namespace bw::test
