/*
 * Synthesises a note one sample at a time: a Voice sums its tone and noise sources, filters and
 * drives the sum, then applies envelope and tremolo. A period of zero gives a normal note with
 * envelopes and sweeps, as RenderNote uses it. A nonzero period freezes what moves one way and
 * rounds rates to whole cycles, so that RenderSteadyLoop gets a repeating signal. Phases, filters
 * and random state advance on each Next call, so samples have to be produced in order.
 */
#include "tools/synth/voice.h"

#include <algorithm>
#include <cmath>

#include "tools/synth/random.h"

namespace bw::synth {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// Decay and release times state how long a fall of 60 dB takes: exp(-kLn1000 * t / T) is 0.001 at
// t = T.
constexpr double kLn1000 = 6.907755278982137;  // 60 dB as a natural log
constexpr double kSilent = 1e-4;               // -80 dB: a note has ended

double CentsFactor(double cents) { return std::exp2(cents / 1200.0); }

class Envelope {
 public:
  // Without an explicit choice, a patch with no sustain ignores the gate and rings out on its own;
  // the huge gate stands for no release. The minimum times keep later divisions finite and must be
  // set before Held is asked for the level at the gate.
  Envelope(const EnvelopeSpec& spec, double gate, bool steady)
      : spec_(spec), gate_(spec.gated.value_or(spec.sustain > 0) ? gate : 1e9), steady_(steady) {
    spec_.attack = std::max(spec_.attack, 0.0005);
    spec_.decay = std::max(spec_.decay, 0.001);
    spec_.release = std::max(spec_.release, 0.002);
    atGate_ = Held(gate_);
  }

  double At(double t) const {
    if (steady_) return 1;
    if (t < gate_) return Held(t);
    // Release starts from the level reached at the gate, so a note let go halfway through its
    // attack falls from 0.5.
    return atGate_ * std::exp(-kLn1000 * (t - gate_) / spec_.release);
  }

  // Seconds after the start until the level is below -80 dB for good.
  double Length() const {
    // The release time covers 60 dB, so 80 dB takes 4/3 as long: a release of 0.3 s ends after
    // 0.4.
    double released = gate_ + spec_.release * 4 / 3;
    if (spec_.sustain > 0) return released;
    return std::min(released, spec_.attack + spec_.hold + spec_.decay * 4 / 3);
  }

 private:
  double Held(double t) const {
    if (t < spec_.attack) return t / spec_.attack;
    t -= spec_.attack;
    if (t < spec_.hold) return 1;
    t -= spec_.hold;
    return spec_.sustain + (1 - spec_.sustain) * std::exp(-kLn1000 * t / spec_.decay);
  }

  EnvelopeSpec spec_;
  double gate_;
  bool steady_;
  double atGate_ = 0;
};

// Smooth random value in [-1, 1]: cosine steps between random targets. In a
// loop the targets repeat every period and average to zero, so a pitch drift
// built on it leaves the phase where it started after each period.
class Wander {
 public:
  void Init(double rate, double sampleRate, size_t period, Rng& rng) {
    if (rate <= 0) return;
    active_ = true;
    if (period > 0) {
      // A single target would be cancelled by subtracting the mean, hence at least two. A rate of
      // 2 Hz over a 1.5 s loop gives 3.
      size_t count = std::max<size_t>(2, static_cast<size_t>(std::lround(rate * period / sampleRate)));
      targets_.resize(count);
      double mean = 0;
      for (double& v : targets_) mean += (v = rng.Uniform());
      mean /= static_cast<double>(count);
      for (double& v : targets_) v -= mean;
      period_ = period;
    } else {
      segment_ = sampleRate / rate;
      from_ = rng.Uniform();
      to_ = rng.Uniform();
      // The generator is kept by address, so it must outlive this object and stay where it is.
      rng_ = &rng;
    }
  }

  double Next() {
    if (!active_) return 0;
    double value = 0;
    if (period_ > 0) {
      double pos = static_cast<double>(n_ % period_) * static_cast<double>(targets_.size()) / static_cast<double>(period_);
      size_t i = static_cast<size_t>(pos);
      double a = targets_[i];
      double b = targets_[(i + 1) % targets_.size()];
      value = Blend(a, b, pos - static_cast<double>(i));
    } else {
      if (pos_ >= segment_) {
        pos_ -= segment_;
        from_ = to_;
        to_ = rng_->Uniform();
      }
      value = Blend(from_, to_, pos_ / segment_);
      pos_ += 1;
    }
    ++n_;
    return value;
  }

 private:
  static double Blend(double a, double b, double f) { return a + (b - a) * (0.5 - 0.5 * std::cos(kPi * f)); }

  bool active_ = false;
  std::vector<double> targets_;
  size_t period_ = 0;
  size_t n_ = 0;
  double segment_ = 1, pos_ = 0, from_ = 0, to_ = 0;
  Rng* rng_ = nullptr;
};

// Topology-preserving state-variable filter (stable under fast modulation).
class Svf {
 public:
  // Here g is the tangent-warped cutoff and k the damping. v1 carries the band-pass and v2 the
  // low-pass, and the other outputs are the input minus these. The two states persist between
  // calls while g and k are passed in, so the cutoff may change on any sample.
  double Process(double x, FilterType type, double g, double k) {
    double a1 = 1 / (1 + g * (g + k));
    double a2 = g * a1;
    double a3 = g * a2;
    double v3 = x - ic2_;
    double v1 = a1 * ic1_ + a2 * v3;
    double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    switch (type) {
      case FilterType::Lowpass: return v2;
      case FilterType::Highpass: return x - k * v1 - v2;
      case FilterType::Bandpass: return k * v1;  // unity gain at the centre
      case FilterType::Notch: return x - k * v1;
      case FilterType::None: break;
    }
    return x;
  }

 private:
  double ic1_ = 0, ic2_ = 0;
};

// Rates inside a steady loop are rounded to whole cycles per period.
double QuantizeRate(double hz, size_t period, double sampleRate) {
  if (period == 0 || hz <= 0) return hz;
  double perPeriod = static_cast<double>(period) / sampleRate;
  // Over a 2 s loop 5.3 Hz makes 10.6 cycles, rounds to 11 and becomes 5.5 Hz. A slow rate gets at
  // least one cycle, while zero stays off.
  return std::max(1.0, std::round(hz * perPeriod)) / perPeriod;
}

class FilterUnit {
 public:
  void Init(const FilterSpec& spec, double sampleRate, size_t period, Rng& rng) {
    spec_ = spec;
    fs_ = sampleRate;
    steady_ = period > 0;
    lfoInc_ = QuantizeRate(spec.lfoRate, period, sampleRate) / sampleRate;
    wander_.Init(spec.wanderRate, sampleRate, period, rng);
  }

  double Process(double x, double t, double noteFreq, double velocity) {
    if (spec_.type == FilterType::None) return x;
    double cutoff = spec_.keyRatio > 0 ? spec_.keyRatio * noteFreq : spec_.cutoff;
    double octaves = spec_.velOctaves * (velocity - 1);
    // Sweeps and decays run one way and can't repeat, so a steady loop leaves them out.
    if (!steady_) {
      if (spec_.sweepTo > 0 && spec_.sweepTime > 0) {
        // Moves evenly in octaves: from 400 to 1600 Hz, half the time reaches 800.
        cutoff *= std::pow(spec_.sweepTo / cutoff, std::min(1.0, t / spec_.sweepTime));
      }
      if (spec_.envOctaves != 0) octaves += spec_.envOctaves * std::exp(-t / std::max(spec_.envDecay, 1e-4));
    }
    if (spec_.lfoOctaves != 0) {
      octaves += spec_.lfoOctaves * std::sin(kTwoPi * lfoPhase_);
      lfoPhase_ += lfoInc_;
      lfoPhase_ -= std::floor(lfoPhase_);
    }
    octaves += spec_.wanderOctaves * wander_.Next();
    // Stays below half the sample rate, where the tangent below would blow up. That tangent is
    // recomputed when the cutoff moves, not per sample.
    double fc = std::clamp(cutoff * std::exp2(octaves), 10.0, 0.45 * fs_);
    if (fc != lastCutoff_) {
      lastCutoff_ = fc;
      g_ = std::tan(kPi * fc / fs_);
    }
    double k = 1 / std::max(spec_.q, 0.05);
    double y = stages_[0].Process(x, spec_.type, g_, k);
    if (spec_.stages > 1) y = stages_[1].Process(y, spec_.type, g_, k);
    return y;
  }

 private:
  FilterSpec spec_;
  double fs_ = 22050;
  bool steady_ = false;
  double lfoInc_ = 0, lfoPhase_ = 0;
  Wander wander_;
  Svf stages_[2];
  double lastCutoff_ = -1, g_ = 0;
};

// Rounds off a jump of 2 at the phase wrap, over one sample on each side, to reduce aliasing.
// Exactly at the wrap a saw then comes out at 0, midway through its jump.
double PolyBlep(double t, double dt) {
  if (dt <= 0 || dt >= 0.5) return 0;
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

double Oscillator(Wave wave, double p, double dt, double width) {
  switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * p);
    case Wave::Triangle: return 1 - 4 * std::abs(p - 0.5);
    case Wave::Saw: return 2 * p - 1 - PolyBlep(p, dt);
    case Wave::Square: width = 0.5; [[fallthrough]];
    case Wave::Pulse: {
      // Phase measured from the falling edge, so that edge can take the same correction with the
      // opposite sign.
      double q = p + 1 - width;
      q -= std::floor(q);
      double v = (p < width ? 1.0 : -1.0) + PolyBlep(p, dt) - PolyBlep(q, dt);
      // A raw pulse averages 2 * width - 1: at width 0.25 that is -0.5, so the levels become 1.5
      // and -0.5.
      return v - (2 * width - 1);  // no DC for narrow pulses
    }
    default: return 0;
  }
}

bool IsNoise(Wave wave) { return wave == Wave::Noise || wave == Wave::Pink || wave == Wave::Brown; }

double ModulatorShape(ModShape shape, double p, double width) {
  if (shape == ModShape::Sine) return 0.5 - 0.5 * std::cos(kTwoPi * p);
  if (p >= width) return 0;
  return 0.5 - 0.5 * std::cos(kTwoPi * p / width);
}

class Voice {
 public:
  Voice(const PatchSpec& patch, double frequency, double gate, double velocity, uint64_t seed,
        double sampleRate, size_t period)
      : patch_(patch), freq_(frequency), velocity_(velocity), fs_(sampleRate), period_(period),
        steady_(period > 0), env_(patch.env, gate, steady_), rng_(seed) {
    vibInc_ = QuantizeRate(patch.vibratoRate, period, sampleRate) / sampleRate;
    tremInc_ = QuantizeRate(patch.tremoloRate, period, sampleRate) / sampleRate;
    vibDepth_ = CentsFactor(patch.vibratoCents) - 1;
    filter_.Init(patch.filter, sampleRate, period, rng_);
    // Must make room before the first source is added: a source's wanders can point at its own
    // rng, and a reallocation would move it from under them.
    sources_.reserve(patch.sources.size());
    for (const SourceSpec& spec : patch.sources) {
      Source& s = sources_.emplace_back(spec, rng_.Next());
      double base = (spec.hz > 0 ? spec.hz : frequency * spec.ratio) * CentsFactor(spec.cents);
      // The base includes the detune, so in a steady loop a small detune can be rounded away.
      s.inc = QuantizeRate(base, period, sampleRate) / sampleRate;
      s.fmInc = QuantizeRate(base * spec.fm.ratio, period, sampleRate) / sampleRate;
      double amRate = spec.am.ratio > 0 ? spec.am.ratio * frequency : spec.am.rate;
      s.amInc = QuantizeRate(amRate, period, sampleRate) / sampleRate;
      s.phase = spec.phase - std::floor(spec.phase);
      s.wanderDepth = CentsFactor(spec.wander.cents) - 1;
      s.wander.Init(spec.wander.rate, sampleRate, period, s.rng);
      s.filter.Init(spec.filter, sampleRate, period, s.rng);
      if (spec.env) s.env.emplace(*spec.env, gate, steady_);
      // Fresh noise would not repeat, so a loop draws one period up front and replays it.
      if (steady_ && IsNoise(spec.wave)) {
        s.noiseLoop.resize(period);
        for (double& v : s.noiseLoop) v = s.rng.Uniform();
      }
    }
  }

  // The patch envelope alone decides the length; a source's own envelope can't extend it.
  double LengthSeconds() const { return env_.Length(); }

  double Next() {
    double t = static_cast<double>(n_) / fs_;
    double pitch = 1;
    if (!steady_) {
      double semis = patch_.pitchFrom * std::exp(-t / std::max(patch_.pitchTime, 1e-4));
      if (patch_.bendTo != 0 && t > patch_.bendStart) {
        double f = patch_.bendTime > 0 ? std::min(1.0, (t - patch_.bendStart) / patch_.bendTime) : 1.0;
        semis += patch_.bendTo * f * f * (3 - 2 * f);
      }
      pitch = std::exp2(semis / 12);
    }
    double vib = 0;
    if (vibInc_ > 0) {
      double fade = steady_ ? 1 : std::clamp((t - patch_.vibratoDelay) / 0.25, 0.0, 1.0);
      vib = vibDepth_ * fade * std::sin(kTwoPi * vibPhase_);
      vibPhase_ += vibInc_;
      vibPhase_ -= std::floor(vibPhase_);
    }
    double sum = 0;
    for (Source& s : sources_) sum += s.Next(t, pitch, vib, freq_, velocity_, steady_);
    sum = filter_.Process(sum, t, freq_ * pitch, velocity_);
    // Applied after the drive, so the envelope fades the note without changing how hard it is
    // distorted.
    double amp = env_.At(t) * velocity_ * patch_.gain;
    if (tremInc_ > 0) {
      amp *= 1 - patch_.tremoloDepth * (0.5 - 0.5 * std::cos(kTwoPi * tremPhase_));
      tremPhase_ += tremInc_;
      tremPhase_ -= std::floor(tremPhase_);
    }
    ++n_;
    return Drive(sum, patch_.drive) * amp;
  }

  static double Drive(double x, double drive) {
    if (drive <= 0) return x;
    double k = 1 + drive;
    // Dividing by tanh(k) maps 1 to 1, so drive lifts quiet parts while full level stays put.
    return std::tanh(k * x) / std::tanh(k);
  }

 private:
  struct Source {
    Source(const SourceSpec& s, uint64_t seed) : spec(s), rng(seed) {}

    double Next(double t, double pitch, double vib, double noteFreq, double velocity, bool steady) {
      double shift = pitch * (1 + vib + wanderDepth * wander.Next());
      double v = 0;
      if (IsNoise(spec.wave)) {
        v = Noise();
      } else {
        double pm = 0;
        if (spec.fm.ratio > 0) {
          double index = steady ? spec.fm.index
                                : spec.fm.indexEnd + (spec.fm.index - spec.fm.indexEnd) *
                                                         std::exp(-t / std::max(spec.fm.decay, 1e-4));
          // Phase is counted in cycles, hence the division. The offset is added to the phase for
          // this sample and not accumulated, so the modulator can't pull the carrier's pitch away.
          pm = index * std::sin(kTwoPi * fmPhase) / kTwoPi;
          fmPhase += fmInc * shift;
          fmPhase -= std::floor(fmPhase);
        }
        double p = phase + pm;
        p -= std::floor(p);
        double dt = inc * shift;
        v = Oscillator(spec.wave, p, dt, spec.pulseWidth);
        phase += dt;
        phase -= std::floor(phase);
      }
      if (amInc > 0) {
        v *= 1 - spec.am.depth + spec.am.depth * ModulatorShape(spec.am.shape, amPhase, spec.am.width);
        amPhase += amInc;
        amPhase -= std::floor(amPhase);
      }
      if (env) v *= env->At(t);
      // Gain comes before the filter and drive, so it also sets how hard the source is driven.
      v = filter.Process(v * spec.gain, t, noteFreq * pitch, velocity);
      return Voice::Drive(v, spec.drive);
    }

    double Noise() {
      double white = noiseLoop.empty() ? rng.Uniform() : noiseLoop[noiseIndex++ % noiseLoop.size()];
      switch (spec.wave) {
        case Wave::Pink:
          // Three leaky sums with long, medium and short memory tilt the spectrum downward. In a
          // loop they need RenderSteadyLoop's discarded first period to settle.
          b0 = 0.99765 * b0 + white * 0.0990460;
          b1 = 0.96300 * b1 + white * 0.2965164;
          b2 = 0.57000 * b2 + white * 1.0526913;
          return (b0 + b1 + b2 + white * 0.1848) * 0.25;
        case Wave::Brown:
          b0 = (b0 + 0.02 * white) / 1.02;
          return b0 * 3.5;
        default: return white;
      }
    }

    SourceSpec spec;
    Rng rng;
    double inc = 0, fmInc = 0, amInc = 0;
    double phase = 0, fmPhase = 0, amPhase = 0;
    double wanderDepth = 0;
    Wander wander;
    FilterUnit filter;
    std::optional<Envelope> env;
    std::vector<double> noiseLoop;
    size_t noiseIndex = 0;
    double b0 = 0, b1 = 0, b2 = 0;
  };

  // Held by reference: the patch must outlive the voice.
  const PatchSpec& patch_;
  double freq_, velocity_, fs_;
  size_t period_;
  bool steady_;
  Envelope env_;
  Rng rng_;
  FilterUnit filter_;
  std::vector<Source> sources_;
  double vibInc_ = 0, vibPhase_ = 0, vibDepth_ = 0;
  double tremInc_ = 0, tremPhase_ = 0;
  size_t n_ = 0;
};

}  // namespace

double NoteTailSeconds(const PatchSpec& patch, double gate) {
  return Envelope(patch.env, gate, false).Length();
}

void RenderNote(const PatchSpec& patch, const NoteParams& note, double sampleRate, std::vector<double>& out,
                size_t start) {
  Voice voice(patch, note.frequency, note.gate, note.velocity, note.seed, sampleRate, 0);
  double seconds = std::min(voice.LengthSeconds(), note.maxSeconds);
  size_t count = static_cast<size_t>(std::ceil(seconds * sampleRate));
  // Grows the buffer but never shrinks it, and samples are added to what is there, so overlapping
  // notes mix.
  if (out.size() < start + count) out.resize(start + count, 0.0);
  for (size_t i = 0; i < count; ++i) out[start + i] += voice.Next();
}

std::vector<double> RenderSteadyLoop(const PatchSpec& patch, double frequency, double velocity, uint64_t seed,
                                     size_t period, double sampleRate) {
  // The nonzero period switches the voice to steady mode, where envelopes stay at 1, so the gate
  // value doesn't matter.
  Voice voice(patch, frequency, 1e9, velocity, seed, sampleRate, period);
  // The first period lets filters settle; the second repeats exactly.
  for (size_t i = 0; i < period; ++i) voice.Next();
  std::vector<double> out(period);
  for (double& v : out) v = voice.Next();
  return out;
}

}  // namespace bw::synth
