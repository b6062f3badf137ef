// The machines' kit sounds read the stored volume through the live sound manager.
#include <gtest/gtest.h>

#include "platform/core/prefs.h"
#include "platform/kits/kit_audio.h"
#include "sound/sound_manager.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// Checks that the volume the machine kits use follows the stored SoundVolume at each read, both
// while a SoundManager is alive and after it has been destroyed.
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
  // A frame passes after the destroy request, so the manager is gone before the volume is read
  // again.
  Frames(1);
  Prefs::WriteFloat("SoundVolume", 0.5f);
  EXPECT_FLOAT_EQ(kits::SoundVolume(), 0.5f) << "without a manager the stored value is read directly";
}

}  // namespace
}  // namespace bw::test
