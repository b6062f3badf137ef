/*
 * Plays clips on a fixed pool of voices, through OpenAL once a device is open and otherwise by
 * moving a position forward in game time. Start hands out an id made of slot and generation, and
 * the generation goes up when a voice ends, so an id kept too long stops matching instead of
 * steering the slot's next sound. BeginFrame pushes the sources' fields, settles pausing, then
 * retires finished voices, in that order. The voice state is kept for both backends, with the
 * OpenAL calls added where a device exists.
 */
#include "platform/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"

namespace bw {
namespace {
constexpr int kAudioSlot = FrameSlot("audio");
constexpr int kVoices = 32;
// A pitch of 0 or below becomes 0.01, so a silent voice still moves forward and ends.
float ClampPitch(float p) { return std::clamp(p, 0.01f, 4.0f); }
}  // namespace

BW_REGISTER_SUBSYSTEM("audio", AudioSystem)

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), voices_(kVoices) {
  const std::string choice = engine.options().Setting("audio");
  // "openal" tries for a device even in a headless run and "silent" does without one; with another
  // value, being headless decides.
  const bool wantDevice = choice == "openal" || (choice != "silent" && !engine.options().headless);
  if (wantDevice && !OpenDevice()) Log::Debug("audio: no sound device; sounds play silently");
}

AudioSystem::~AudioSystem() {
  CloseDevice();
}

AudioSystem* AudioSystem::Get() {
  Engine* e = Engine::Current();
  return e ? e->subsystemIn<AudioSystem>(kAudioSlot) : nullptr;
}

bool AudioSystem::OpenDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return false;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    // A context that was made but could not become current goes before its device is closed.
    // device_ is still null here, which selects the silent backend.
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  device_ = device;
  context_ = context;
  for (Voice& v : voices_) {
    ALuint source = 0;
    alGenSources(1, &source);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);  // the game's sounds are not placed in space
    alSource3f(source, AL_POSITION, 0, 0, 0);
    v.source = source;
  }
  return alGetError() == AL_NO_ERROR;
}

void AudioSystem::CloseDevice() {
  if (!device_) return;
  // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached to
  // a source.
  for (Voice& v : voices_) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  buffers_.clear();
  // The context must stop being current before it is destroyed.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
  device_ = context_ = nullptr;
}

// Uploads a clip's samples once and reuses the buffer until the device closes. The key is the
// clip's address, so a clip has to stay alive while its buffer is here.
unsigned AudioSystem::BufferFor(const AudioClip& clip) {
  auto it = buffers_.find(&clip);
  if (it != buffers_.end()) return it->second;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples().data(),
               static_cast<ALsizei>(clip.samples().size() * sizeof(int16_t)), clip.frequency());
  buffers_.emplace(&clip, buffer);
  return buffer;
}

// Null for an empty id (slot -1) and for a stale one: an id with slot 3, generation 1 fails once
// voice 3 has ended and moved to generation 2.
const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const {
  if (id.slot < 0 || id.slot >= static_cast<int>(voices_.size())) return nullptr;
  const Voice& v = voices_[static_cast<size_t>(id.slot)];
  return v.generation == id.generation ? &v : nullptr;
}

// Takes the first voice that is not playing and cuts no other sound short when all are busy. The
// generation is left as it is, since ending the previous sound already raised it.
VoiceId AudioSystem::Start(const AudioClip& clip, float gain, float pitch, bool loop) {
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (v.playing) continue;
    v.clip = &clip;
    v.playing = true;
    v.loop = loop;
    v.pitch = ClampPitch(pitch);
    v.position = 0.0;
    if (device_) {
      // OpenAL rejects a new buffer on a source that is playing or paused, so the source is
      // stopped first.
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
      alSourcef(v.source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
      alSourcef(v.source, AL_PITCH, v.pitch);
      alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
      alSourcePlay(v.source);
      if (paused_) alSourcePause(v.source);
    }
    return {static_cast<int>(i), v.generation};
  }
  return {};
}

// The caller's id is emptied even when it was stale. Raising the generation makes other copies of
// the id stale too.
void AudioSystem::Stop(VoiceId& id) {
  if (const Voice* found = Find(id)) {
    Voice& v = voices_[static_cast<size_t>(id.slot)];
    (void)found;
    if (device_) {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
    }
    v.playing = false;
    v.clip = nullptr;
    ++v.generation;
  }
  id = {};
}

void AudioSystem::Set(VoiceId id, float gain, float pitch, bool loop) {
  if (!Find(id)) return;
  Voice& v = voices_[static_cast<size_t>(id.slot)];
  v.pitch = ClampPitch(pitch);
  v.loop = loop;
  // Pitch and loop are stored before this because BeginFrame times silent voices with them; gain
  // matters to the device alone.
  if (!device_) return;
  alSourcef(v.source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
  alSourcef(v.source, AL_PITCH, v.pitch);
  alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool AudioSystem::Playing(VoiceId id) const {
  const Voice* v = Find(id);
  return v && v->playing;
}

float AudioSystem::Time(VoiceId id) const {
  const Voice* v = Find(id);
  if (!v || !v->playing) return 0.0f;
  if (!device_) return static_cast<float>(v->position);
  ALfloat seconds = 0.0f;
  alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

// A second add of the same source is ignored. The list holds plain pointers that BeginFrame calls
// through, so a source must be removed before it is destroyed.
void AudioSystem::AddSource(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::RemoveSource(AudioSource* s) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void AudioSystem::BeginFrame() {
  // Field changes made by code in the last frame reach the voices.
  for (AudioSource* s : sources_) s->ApplyFields();
  // A held game's sounds stand still with it (the silent backend by its
  // clock, the device's voices paused) and go on where they stopped.
  PauseVoices(paused_ || engine_.gameHeld());
  if (paused_) return;
  const double dt = engine_.frameTime();
  for (Voice& v : voices_) {
    if (!v.playing) continue;
    if (device_) {
      ALint state = AL_STOPPED;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      // A paused source reports AL_PAUSED, not AL_STOPPED, so a held sound keeps its voice.
      if (state == AL_STOPPED) {
        v.playing = false;
        ++v.generation;
      }
      continue;
    }
    // Silent: the clip lasts its length over the pitch, in game time.
    v.position += dt * v.pitch;
    // A 1.5 s clip at pitch 2 reaches its end after 0.75 s of game time.
    const double length = v.clip->length();
    if (v.position < length) continue;
    if (v.loop) {
      // Keeps the overshoot: a 2 s loop at 2.1 s goes on from 0.1 s.
      v.position = std::fmod(v.position, length);
    } else {
      v.playing = false;
      ++v.generation;
    }
  }
}

void AudioSystem::OnAppPause(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  // Returning to the foreground does not resume the voices while the game is still held.
  PauseVoices(paused_ || engine_.gameHeld());
}

void AudioSystem::PauseVoices(bool paused) {
  // BeginFrame calls this every frame, and alSourcePlay on a source already playing would restart
  // it, so just a change of state goes through.
  if (voicesPaused_ == paused) return;
  voicesPaused_ = paused;
  if (!device_) return;
  for (Voice& v : voices_)
    if (v.playing) {
      if (paused) alSourcePause(v.source);
      else alSourcePlay(v.source);
    }
}

}  // namespace bw
