#pragma once
// A headless engine over the machines fixture (layers WorldCollision,
// Ground, Trees), with the hub, roster and gameplay screen helpers of the
// vehicle rig, and a sound manager whose loops the tests can watch.
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "sound/game_play_sound_manager.h"
#include "sound/sound_manager.h"
#include "tests/vehicles/vehicle_rig.h"

namespace bw::test {

class MachineTest : public VehicleTest {
 protected:
  void SetUp() override {
    StartEngine(FixturePath("machines"));
    ASSERT_TRUE(engine().LoadProject());
  }

  int Layer(const char* name) { return engine().LayerFromName(name); }

  // The sound manager with looping crane motor and tree cutter sources.
  void MakeSounds() {
    SceneObject* o = Build("Sound", nullptr, [&](SceneObject* s) {
      s->Attach<SoundManager>();
      effects_ = s->Attach<GamePlaySoundManager>();
    });
    effects_->CraneOperatingAudioSource = Loop(o, "CraneMotor", "crane_motor");
    effects_->TreeCuttingAudioSource = Loop(o, "TreeCutter", "tree_cutter");
  }
  bool CraneSoundPlaying() const { return effects_->CraneOperatingAudioSource->isPlaying(); }
  bool CutterSoundPlaying() const { return effects_->TreeCuttingAudioSource->isPlaying(); }

 private:
  static AudioSource* Loop(SceneObject* parent, const char* name, const char* clip) {
    AudioSource* source = Make(name, parent)->Attach<AudioSource>();
    source->playOnCreate = false;
    source->loop = true;
    std::string error;
    source->clip = AudioClip::Load(std::string(BW_DEFAULT_CONTENT_DIR) + "/sounds/" + clip + ".wav", error);
    EXPECT_NE(source->clip, nullptr) << error;
    return source;
  }
  GamePlaySoundManager* effects_ = nullptr;
};

// An angle as the limits read it: -180 .. 180.
inline float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

}  // namespace bw::test
