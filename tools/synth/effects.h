// Send effects of a clip: a small room reverb and a feedback echo.
#pragma once

#include <vector>

namespace bw::synth {

struct ReverbSpec {
  double size = 0.7;      // comb feedback, 0..0.98: longer tail
  double damp = 0.3;      // high-frequency loss per pass
  double predelay = 0.01; // seconds
  double gain = 1;
};

struct DelaySpec {
  double seconds = 0.3;
  double feedback = 0.35;
  double damp = 0.3;  // lowpass in the loop, 0..1
  double gain = 1;
};

// Seconds after the input stops until the effect has faded below -80 dB.
double ReverbTailSeconds(const ReverbSpec& spec);
double DelayTailSeconds(const DelaySpec& spec);

// Wet signal only, as long as the input.
std::vector<double> ApplyReverb(const std::vector<double>& in, const ReverbSpec& spec, double sampleRate);
std::vector<double> ApplyDelay(const std::vector<double>& in, const DelaySpec& spec, double sampleRate);

}  // namespace bw::synth
