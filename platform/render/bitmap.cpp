/*
 * Writes Bitmaps to PNG files and reads them back through stb. Reading takes the whole file into
 * memory, checks the size its header claims, then decodes to four channels; writing passes the
 * pixels on as stored. Both return false with a message in `error` on failure.
 */
#include "platform/render/bitmap.h"

#include <cstring>

#include "platform/core/outside_file.h"

// Our own copy of the stb implementations, kept private to this file so that
// another module using stb cannot clash with it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STBIW_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace bw {

// Swaps rows pairwise from the outside in through a one-row buffer. At height 5, rows 0 and 4 then
// 1 and 3 trade places, and row 2 stays.
void Bitmap::FlipRows() {
  const size_t row = static_cast<size_t>(width) * channels;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &pixels[static_cast<size_t>(y) * row];
    uint8_t* b = &pixels[static_cast<size_t>(height - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

bool WritePng(const std::string& path, const Bitmap& image, std::string& error) {
  if (image.empty()) {
    error = "nothing to write to " + path;
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, image.channels, image.pixels.data(),
                      image.width * image.channels)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// A header may claim any size; pictures we read stay below this many pixels.
constexpr long long kMaxImagePixels = 4096LL * 4096LL;

bool ReadPng(const std::string& path, Bitmap& image, std::string& error) {
  std::string bytes;
  if (!ReadOutsideFile(path, FileKind::image, bytes, error)) return false;
  const auto* encoded = reinterpret_cast<const unsigned char*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, c = 0;
  // Checked before decoding, so an oversized claim costs no pixel memory; the cast keeps the
  // product from overflowing int. 4096x4096 still passes. An unreadable header falls through to
  // the decoder, which reports it.
  if (stbi_info_from_memory(encoded, length, &w, &h, &c) && static_cast<long long>(w) * h > kMaxImagePixels) {
    error = path + ": " + std::to_string(w) + "x" + std::to_string(h) + " is over the " +
            std::to_string(kMaxImagePixels) + " pixels an image may hold";
    return false;
  }
  unsigned char* data = stbi_load_from_memory(encoded, length, &w, &h, &c, 4);
  if (!data) {
    error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot be read");
    return false;
  }
  // Reached only after a successful decode, so a failed read leaves `image` as it was.
  image = Bitmap(w, h, 4);
  std::memcpy(image.pixels.data(), data, image.pixels.size());
  stbi_image_free(data);
  return true;
}

}  // namespace bw
