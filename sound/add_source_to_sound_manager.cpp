/*
 * Collects the audio sources found on its own object and passes them to the singleton manager,
 * which records each one's present volume as its maximum and applies the stored volume; with no
 * manager, nothing is registered.
 */
#include "sound/add_source_to_sound_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/field_codec.h"
#include "sound/sound_manager.h"

namespace bw {

BW_REGISTER_COMPONENT(AddSourceToSoundManager)

void AddSourceToSoundManager::Describe(TypeBuilder<AddSourceToSoundManager>& r) {
  r.field("isMusic", &AddSourceToSoundManager::isMusic);
}

void AddSourceToSoundManager::OnFirstFrame() {
  m_audiosources = sceneObject()->FindComponents<AudioSource>();
  SoundManager* manager = SoundManager::instance;
  if (!manager) return;
  for (AudioSource* source : m_audiosources) {
    if (isMusic) manager->AddNewMusicAudioSource(source);
    else manager->AddNewAudioSource(source);
  }
}

}  // namespace bw
