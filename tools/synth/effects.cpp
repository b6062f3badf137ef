/*
 * Computes the wet signal of a reverb and an echo, and how long each rings on. The reverb runs
 * eight combs side by side, sums them and passes the sum through four allpasses in series; the
 * echo is one delay line with a filtered feedback loop. Filter state lives within a single call,
 * so a signal must be processed whole, not in blocks.
 */
#include "tools/synth/effects.h"

#include <algorithm>
#include <cmath>

namespace bw::synth {
namespace {

// Freeverb's comb and allpass lengths (tuned at 44.1 kHz), mono.
constexpr int kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassLengths[] = {556, 441, 341, 225};

// Keeps delay times the same at other sample rates: 1116 becomes 558 at 22050 Hz. The minimum of 1
// keeps the modulo on the buffer size valid.
size_t Scaled(int length, double sampleRate) {
  return std::max<size_t>(1, static_cast<size_t>(std::lround(length * sampleRate / 44100.0)));
}

// A circular delay whose output is fed back through a one-pole lowpass, so high frequencies die
// faster than low ones. The old sample must be read before its slot is overwritten.
class Comb {
 public:
  explicit Comb(size_t length) : buffer_(length, 0.0) {}
  double Process(double x, double feedback, double damp) {
    double y = buffer_[pos_];
    filtered_ = y * (1 - damp) + filtered_ * damp;
    buffer_[pos_] = x + filtered_ * feedback;
    pos_ = (pos_ + 1) % buffer_.size();
    return y;
  }

 private:
  std::vector<double> buffer_;
  size_t pos_ = 0;
  double filtered_ = 0;
};

class Allpass {
 public:
  explicit Allpass(size_t length) : buffer_(length, 0.0) {}
  double Process(double x) {
    double delayed = buffer_[pos_];
    buffer_[pos_] = x + delayed * 0.5;
    pos_ = (pos_ + 1) % buffer_.size();
    return delayed - x;
  }

 private:
  std::vector<double> buffer_;
  size_t pos_ = 0;
};

// The cap below 1 makes the combs decay, and keeps the logarithm in ReverbTailSeconds from being
// zero.
double CombFeedback(const ReverbSpec& spec) { return std::clamp(spec.size, 0.0, 0.98); }

}  // namespace

double ReverbTailSeconds(const ReverbSpec& spec) {
  // Each pass of the longest comb loses (1 - feedback); count passes to -80 dB.
  double feedback = std::max(CombFeedback(spec), 0.01);
  // 1e-4 is -80 dB in amplitude. Feedback 0.7 takes about 25.8 passes of 1617 / 44100 s, or 0.95
  // s, before predelay and margin.
  double passes = std::log(1e-4) / std::log(feedback);
  return spec.predelay + passes * kCombLengths[7] / 44100.0 + 0.1;
}

double DelayTailSeconds(const DelaySpec& spec) {
  double feedback = std::clamp(spec.feedback, 0.01, 0.95);
  // The extra 1 is the first echo, which has no feedback loss yet. The defaults give 0.3 * (1 +
  // 8.77), about 2.9 s.
  return spec.seconds * (1 + std::log(1e-4) / std::log(feedback));
}

std::vector<double> ApplyReverb(const std::vector<double>& in, const ReverbSpec& spec, double sampleRate) {
  std::vector<Comb> combs;
  for (int length : kCombLengths) combs.emplace_back(Scaled(length, sampleRate));
  std::vector<Allpass> allpasses;
  for (int length : kAllpassLengths) allpasses.emplace_back(Scaled(length, sampleRate));
  size_t predelay = static_cast<size_t>(std::lround(spec.predelay * sampleRate));
  double feedback = CombFeedback(spec);
  double damp = std::clamp(spec.damp, 0.0, 0.95);
  std::vector<double> out(in.size(), 0.0);
  // Output ends with the input, so the tail is heard only if the caller has padded the input with
  // silence.
  for (size_t i = predelay; i < in.size(); ++i) {
    double x = in[i - predelay] * 0.1;
    double y = 0;
    for (Comb& c : combs) y += c.Process(x, feedback, damp);
    for (Allpass& a : allpasses) y = a.Process(y);
    out[i] = y * spec.gain;
  }
  return out;
}

std::vector<double> ApplyDelay(const std::vector<double>& in, const DelaySpec& spec, double sampleRate) {
  size_t length = std::max<size_t>(1, static_cast<size_t>(std::lround(spec.seconds * sampleRate)));
  std::vector<double> line(length, 0.0);
  std::vector<double> out(in.size(), 0.0);
  double feedback = std::clamp(spec.feedback, 0.0, 0.95);
  double damp = std::clamp(spec.damp, 0.0, 0.95);
  double filtered = 0;
  size_t pos = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    // Damping acts inside the loop, so the first echo is undimmed and later ones grow duller.
    double echo = line[pos];
    filtered = echo * (1 - damp) + filtered * damp;
    line[pos] = in[i] + filtered * feedback;
    pos = (pos + 1) % length;
    out[i] = echo * spec.gain;
  }
  return out;
}

}  // namespace bw::synth
