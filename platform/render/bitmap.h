#pragma once
// CPU images: 8-bit pixels, rows top to bottom, 1 (grey/alpha) or 4 (RGBA)
// channels. Textures are built from them; screenshots are written from them.
#include <cstdint>
#include <string>
#include <vector>

namespace bw {

struct Bitmap {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<uint8_t> pixels;

  Bitmap() = default;
  Bitmap(int w, int h, int c) : width(w), height(h), channels(c), pixels(static_cast<size_t>(w) * h * c, 0) {}
  bool empty() const { return width <= 0 || height <= 0; }
  uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * channels]; }
  const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * channels]; }
  void FlipRows();
};

// PNG files. False with `error` set when the file cannot be written or read.
bool WritePng(const std::string& path, const Bitmap& image, std::string& error);
bool ReadPng(const std::string& path, Bitmap& image, std::string& error);

}  // namespace bw
