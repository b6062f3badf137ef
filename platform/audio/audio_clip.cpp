#include "platform/audio/audio_clip.h"

#include <SDL.h>

#include <map>
#include <memory>

#include "platform/audio/audio_state.h"
#include "platform/core/field_codec.h"

namespace bw {

AudioClip* AudioClip::Load(const std::string& file, std::string& error) {
  auto& cache = TheAudioState().clips;
  auto it = cache.find(file);
  if (it != cache.end()) return it->second.get();
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &data, &bytes)) {
    error = file + ": " + SDL_GetError();
    return nullptr;
  }
  // OpenAL plays 16-bit mono or stereo everywhere: convert once, here.
  const Uint8 channels = spec.channels >= 2 ? 2 : 1;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, channels, spec.freq) < 0) {
    error = file + ": " + SDL_GetError();
    SDL_FreeWAV(data);
    return nullptr;
  }
  std::vector<Uint8> work(static_cast<size_t>(bytes) * static_cast<size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
  std::copy(data, data + bytes, work.begin());
  SDL_FreeWAV(data);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = file + ": " + SDL_GetError();
    return nullptr;
  }
  const size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes;
  auto clip = std::make_unique<AudioClip>();
  clip->samples_.resize(outBytes / sizeof(int16_t));
  std::copy(work.data(), work.data() + clip->samples_.size() * sizeof(int16_t),
            reinterpret_cast<Uint8*>(clip->samples_.data()));
  clip->frequency_ = spec.freq;
  clip->channels_ = channels;
  clip->length_ = static_cast<float>(clip->samples_.size() / channels) / static_cast<float>(spec.freq);
  std::string base = file.substr(file.find_last_of('/') + 1);
  if (const size_t dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
  clip->name_ = base;
  if (clip->samples_.empty()) {
    error = file + ": holds no sound";
    return nullptr;
  }
  return cache.emplace(file, std::move(clip)).first->second.get();
}

void FieldCodec<AudioClip*>::Read(const Json& j, AudioClip*& v, LoadContext& ctx) {
  v = nullptr;
  if (j.is_null()) return;
  if (!j.is_string() || j.get_ref<const std::string&>().empty())
    throw FieldError{"expected a sound name (content/sounds/NAME.wav)"};
  const std::string ref = j.get<std::string>();
  const bool hasExtension = ref.size() > 4 && ref.compare(ref.size() - 4, 4, ".wav") == 0;
  std::string error;
  v = AudioClip::Load(ctx.ContentPath("sounds/" + ref + (hasExtension ? "" : ".wav")), error);
  if (!v) throw FieldError{error};
  v->reference_ = ref;
}

Json FieldCodec<AudioClip*>::Write(AudioClip* const& v) {
  return v ? Json(v->reference_.empty() ? v->name_ : v->reference_) : Json(nullptr);
}

}  // namespace bw
