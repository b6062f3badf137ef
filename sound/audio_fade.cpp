/*
 * Two coroutines move a source's volume one step per frame until it reaches its target. They hold
 * the source weakly across each wait, so a source destroyed midway ends its fade.
 */
#include "sound/audio_fade.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "sound/sound_manager.h"

namespace bw {

Routine AudioFade::FadeIn(AudioSource* audioSource, float FadeTime) {
  if (!audioSource || !SoundManager::instance) co_return;
  WeakRef<AudioSource> source(audioSource);
  const float end = SoundManager::instance->GetMaxMusicVolume(audioSource);
  audioSource->Play();
  for (;;) {
    AudioSource* s = source.get();
    if (!s) co_return;
    if (s->volume >= end) {
      s->volume = end;
      co_return;
    }
    // At rate 5 a 0.02 s frame adds 0.1; the minimum keeps the last step from overshooting.
    s->volume = std::min(end, s->volume + FadeTime * Clocks::frameTime());
    co_await NextFrame();
  }
}

Routine AudioFade::FadeOut(AudioSource* audioSource, float FadeTime) {
  if (!audioSource) co_return;
  WeakRef<AudioSource> source(audioSource);
  for (;;) {
    AudioSource* s = source.get();
    if (!s) co_return;
    if (s->volume <= 0.0f) {
      // Stopped before its volume is put back, so the restored level is not heard.
      s->Stop();
      if (SoundManager* manager = SoundManager::instance) manager->SetMaxMusicVolume(s);
      co_return;
    }
    s->volume = std::max(0.0f, s->volume - FadeTime * Clocks::frameTime());
    co_await NextFrame();
  }
}

}  // namespace bw
