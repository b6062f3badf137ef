#pragma once
// Sound clips: WAV files in content/sounds, decoded once to 16-bit samples
// and shared. Scene files name a clip by its path below sounds/: "hammer"
// (hammer.wav) or "sfx/hammer.wav".
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/field_codec_fwd.h"

namespace bw {

class AudioClip {
 public:
  const std::string& name() const { return name_; }
  float length() const { return length_; }  // seconds
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  const std::vector<int16_t>& samples() const { return samples_; }  // interleaved
  const std::string& reference() const { return reference_; }

  // The clip in `file`, decoded on first use and kept for the run; null
  // with `error` set when it cannot be read.
  static AudioClip* Load(const std::string& file, std::string& error);

 private:
  friend struct FieldCodec<AudioClip*>;
  std::string name_, reference_;
  float length_ = 0.0f;
  int frequency_ = 0;
  int channels_ = 1;
  std::vector<int16_t> samples_;
};

template <>
struct FieldCodec<AudioClip*> : PlainCopy<AudioClip*> {
  static std::string TypeName() { return "sound clip"; }
  static void Read(const Json& j, AudioClip*& v, LoadContext& ctx);
  static Json Write(AudioClip* const& v);
};

}  // namespace bw
