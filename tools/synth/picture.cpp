/*
 * Renders a clip into one RGB image in memory and writes it out as a PNG. The upper band fills
 * each column from its lowest to its highest sample; the band below runs a windowed Fft for each
 * column and colours the magnitudes through Heat. Both bands turn a column into a sample position
 * with the same scaling, so a sound lines up vertically in the two.
 */
#include "tools/synth/picture.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace bw::synth {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 1200;
constexpr int kWaveHeight = 120;
constexpr int kSpectrumHeight = 256;
// Must stay a power of two, which Fft needs. At 22050 Hz a frame covers about 93 ms and bins are
// about 10.8 Hz apart.
constexpr size_t kFftSize = 2048;
constexpr double kLowestHz = 30;

// In-place radix-2 transform without scaling; WritePicture divides the size out afterwards.
void Fft(std::vector<std::complex<double>>& a) {
  size_t n = a.size();
  // Steps j through the bit-reversed indices; for n = 8 they run 0, 4, 2, 6, 1, 5, 3, 7. The i < j
  // test swaps each pair once, since a second swap would undo the first.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    std::complex<double> w(std::cos(2 * kPi / static_cast<double>(len)), -std::sin(2 * kPi / static_cast<double>(len)));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk(1, 0);
      for (size_t k = 0; k < len / 2; ++k) {
        std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

// Black - blue - orange - white, by loudness 0..1.
void Heat(double v, uint8_t* rgb) {
  v = std::clamp(v, 0.0, 1.0);
  rgb[0] = static_cast<uint8_t>(255 * std::clamp(2 * v - 0.4, 0.0, 1.0));
  rgb[1] = static_cast<uint8_t>(255 * std::clamp(2 * v - 1.0, 0.0, 1.0));
  rgb[2] = static_cast<uint8_t>(255 * std::clamp(v < 0.5 ? 2 * v : 2 - 2 * v + std::max(0.0, 2 * v - 1.6), 0.0, 1.0));
}

}  // namespace

void WritePicture(const std::vector<int16_t>& samples, int sampleRate, const std::string& pngPath) {
  if (samples.empty()) throw std::runtime_error("no samples to draw");
  int height = kWaveHeight + kSpectrumHeight;
  std::vector<uint8_t> image(static_cast<size_t>(kWidth * height * 3), 0);
  auto pixel = [&](int x, int y) { return &image[static_cast<size_t>((y * kWidth + x) * 3)]; };
  size_t n = samples.size();
  for (int x = 0; x < kWidth; ++x) {
    size_t from = n * static_cast<size_t>(x) / kWidth;
    // With fewer samples than columns, from + 1 still gives every column a sample: for 600
    // samples, columns 0 and 1 both show sample 0.
    size_t to = std::max(from + 1, n * static_cast<size_t>(x + 1) / kWidth);
    int lo = 32767, hi = -32768;
    for (size_t i = from; i < to && i < n; ++i) {
      lo = std::min<int>(lo, samples[i]);
      hi = std::max<int>(hi, samples[i]);
    }
    // 32767 lands on row 0 and -32768 on row 119, so hi gives the upper end of the bar.
    auto row = [&](int v) { return std::clamp((32767 - v) * (kWaveHeight - 1) / 65535, 0, kWaveHeight - 1); };
    for (int y = row(hi); y <= row(lo); ++y) {
      uint8_t* p = pixel(x, y);
      p[0] = 90, p[1] = 200, p[2] = 120;
    }
    pixel(x, kWaveHeight / 2)[0] = 80;  // the zero line
  }
  std::vector<double> window(kFftSize);
  for (size_t i = 0; i < kFftSize; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / kFftSize);
  std::vector<std::complex<double>> frame(kFftSize);
  for (int x = 0; x < kWidth; ++x) {
    size_t centre = n * static_cast<size_t>(x) / kWidth;
    for (size_t i = 0; i < kFftSize; ++i) {
      // Signed, because frames near the start reach before sample 0; positions outside the clip
      // count as silence.
      long at = static_cast<long>(centre) + static_cast<long>(i) - static_cast<long>(kFftSize / 2);
      double v = at >= 0 && at < static_cast<long>(n) ? samples[static_cast<size_t>(at)] / 32768.0 : 0.0;
      frame[i] = v * window[i];
    }
    Fft(frame);
    for (int y = 0; y < kSpectrumHeight; ++y) {
      // Log frequency: 30 Hz at the bottom, half the sample rate at the top.
      double up = static_cast<double>(kSpectrumHeight - 1 - y) / (kSpectrumHeight - 1);
      double hz = kLowestHz * std::pow(sampleRate / 2.0 / kLowestHz, up);
      // The top row is exactly half the sample rate, bin 1024, so it is held to 1023.
      size_t bin = std::min(kFftSize / 2 - 1, static_cast<size_t>(hz * kFftSize / sampleRate));
      // The window sums to half the frame size and a real sine splits into two mirrored peaks, so
      // a full-scale sine on a bin comes out as 1.
      double magnitude = std::abs(frame[bin]) / (kFftSize / 4);
      // The small offset keeps silence finite, at -180 dB; Heat then spans -90 dB to 0 dB.
      double db = 20 * std::log10(magnitude + 1e-9);
      Heat((db + 90) / 90, pixel(x, kWaveHeight + y));
    }
  }
  if (!stbi_write_png(pngPath.c_str(), kWidth, height, 3, image.data(), kWidth * 3)) {
    throw std::runtime_error("cannot write " + pngPath);
  }
}

}  // namespace bw::synth
