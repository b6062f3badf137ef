// 16-bit PCM mono WAV files: the plain 44-byte header every loader reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bw::synth {

struct WavData {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  std::vector<int16_t> samples;  // interleaved if channels > 1
};

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate);

// Accepts any chunk order and skips chunks it does not know; throws on
// anything that is not 16-bit PCM.
WavData DecodeWav(const std::vector<uint8_t>& bytes);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace bw::synth
