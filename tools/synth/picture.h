// A PNG of a clip for checking by eye: waveform on top, spectrogram below
// (time left to right, log frequency from 30 Hz up, brighter is louder).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bw::synth {

void WritePicture(const std::vector<int16_t>& samples, int sampleRate, const std::string& pngPath);

}  // namespace bw::synth
