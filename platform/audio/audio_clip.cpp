/*
 * Loads WAV files as 16-bit mono or stereo samples and lets scene fields refer to them by name.
 * FieldCodec::Read builds the path and calls AudioClip::Load, which looks in the cache of
 * TheAudioState, then reads the file, checks its header sizes, and has SDL decode and convert it.
 * Only a clip that passed every step enters the cache. Load reports failure as null with an error
 * text, which the codec throws as a FieldError.
 */
#include "platform/audio/audio_clip.h"

#include <SDL.h>

#include <map>
#include <memory>

#include "platform/audio/audio_state.h"
#include "platform/core/field_codec.h"
#include "platform/core/outside_file.h"

namespace bw {
namespace {

// Reads a little-endian number on any host. The casts through unsigned char keep bytes above 127
// from being sign-extended over the others. The caller must make sure that four bytes exist at
// `at`. Bytes 44 AC 00 00 give 0xAC44, which is 44100.
uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// The sizes a WAV header claims, held against the bytes really there before
// anything is allocated for them: a hundred bytes must not ask for gigabytes.
bool CheckWavSizes(const std::string& bytes, std::string& why) {
  // The length test comes first because the reads below, and size() - 8, need at least that many
  // bytes.
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    why = "not a WAV file";
    return false;
  }
  // The RIFF size leaves out its own first 8 bytes, so a 100-byte file may claim at most 92. A
  // smaller claim is accepted.
  if (Le32(bytes, 4) > bytes.size() - 8) {
    why = "the header claims " + std::to_string(Le32(bytes, 4) + 8ull) + " bytes, the file has " +
          std::to_string(bytes.size());
    return false;
  }
  bool format = false, data = false;
  // The loop condition guarantees a whole chunk header, so the subtraction below cannot wrap
  // around. Fewer than 8 leftover bytes are ignored.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = Le32(bytes, at + 4);
    if (size > bytes.size() - at - 8) {
      why = "chunk '" + bytes.substr(at, 4) + "' claims " + std::to_string(size) + " bytes, " +
            std::to_string(bytes.size() - at - 8) + " are left";
      return false;
    }
    if (bytes.compare(at, 4, "fmt ") == 0) {
      // Channels and rate lie in the first 8 bytes of the chunk's body, so this minimum also keeps
      // both reads inside the data.
      if (size < 16) {
        why = "the format chunk is too short";
        return false;
      }
      const uint16_t channels = Le16(bytes, at + 10);
      const uint32_t rate = Le32(bytes, at + 12);
      if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) {
        why = std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz is not a sound we play";
        return false;
      }
      format = true;
    }
    if (bytes.compare(at, 4, "data") == 0) data = true;
    // Chunks are padded to an even size: one of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  if (!format || !data) {
    why = format ? "no data chunk" : "no format chunk";
    return false;
  }
  return true;
}

}  // namespace

AudioClip* AudioClip::Load(const std::string& file, std::string& error) {
  auto& cache = TheAudioState().clips;
  auto it = cache.find(file);
  if (it != cache.end()) return it->second.get();
  std::string raw;
  if (!ReadOutsideFile(file, FileKind::sound, raw, error)) return nullptr;
  if (std::string why; !CheckWavSizes(raw, why)) {
    error = file + ": " + why;
    return nullptr;
  }
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  // SDL reads straight from `raw`, which must outlive this call; the 1 makes SDL close the stream
  // itself. On success `data` belongs to us until SDL_FreeWAV.
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(raw.data(), static_cast<int>(raw.size())), 1, &spec, &data, &bytes)) {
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
  // SDL converts in place and the sound can grow on the way, so the buffer needs len_mult times
  // the input: 1000 bytes of 8-bit mono need at least 2000 as 16-bit.
  std::vector<Uint8> work(static_cast<size_t>(bytes) * static_cast<size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
  std::copy(data, data + bytes, work.begin());
  SDL_FreeWAV(data);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = file + ": " + SDL_GetError();
    return nullptr;
  }
  // len_cvt is only meaningful after a conversion; otherwise the input size stands.
  const size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes;
  auto clip = std::make_unique<AudioClip>();
  clip->samples_.resize(outBytes / sizeof(int16_t));
  std::copy(work.data(), work.data() + clip->samples_.size() * sizeof(int16_t),
            reinterpret_cast<Uint8*>(clip->samples_.data()));
  clip->frequency_ = spec.freq;
  clip->channels_ = channels;
  // Samples are divided by channels first to get frames: 88200 stereo samples at 44100 Hz are
  // 44100 frames, or 1 second.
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
  // "horn" and "horn.wav" both lead to sounds/horn.wav. The test is case-sensitive, so "horn.WAV"
  // would get a second extension.
  const bool hasExtension = ref.size() > 4 && ref.compare(ref.size() - 4, 4, ".wav") == 0;
  std::string error;
  v = AudioClip::Load(ctx.ContentPath("sounds/" + ref + (hasExtension ? "" : ".wav")), error);
  if (!v) throw FieldError{error};
  v->reference_ = ref;
}

// Writes the reference as the scene file spelled it, or the bare file name for a clip that was not
// loaded through a field.
Json FieldCodec<AudioClip*>::Write(AudioClip* const& v) {
  return v ? Json(v->reference_.empty() ? v->name_ : v->reference_) : Json(nullptr);
}

}  // namespace bw
