/*
 * Builds a complete WAV image in memory from mono 16-bit samples, parses one back, and moves whole
 * files to and from disk. Multi-byte numbers are put together byte by byte, low byte first, so the
 * result does not depend on the machine's byte order. Decoding walks the chunks by their declared
 * sizes. The Get helpers and TagIs check no bounds themselves: the decoder compares sizes with the
 * buffer before it calls them. Malformed input throws std::runtime_error, as does a file that
 * cannot be opened.
 */
#include "tools/synth/wav.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace bw::synth {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
bool TagIs(const std::vector<uint8_t>& b, size_t at, const char* tag) { return std::memcmp(&b[at], tag, 4) == 0; }

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes. 100 samples
  // give 200 data bytes, 236 here and a file of 244.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(sampleRate));
  Put32(out, static_cast<uint32_t>(sampleRate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

WavData DecodeWav(const std::vector<uint8_t>& b) {
  if (b.size() < 12 || !TagIs(b, 0, "RIFF") || !TagIs(b, 8, "WAVE")) throw std::runtime_error("not a RIFF/WAVE file");
  if (Get32(b, 4) + 8 != b.size()) throw std::runtime_error("RIFF size does not match the file size");
  WavData wav;
  bool haveFormat = false, haveData = false;
  size_t at = 12;
  // Fewer than 8 bytes left cannot hold a chunk header; they end the walk without an error.
  while (at + 8 <= b.size()) {
    uint32_t size = Get32(b, at + 4);
    size_t body = at + 8;
    if (body + size > b.size()) throw std::runtime_error("chunk runs past the end of the file");
    if (TagIs(b, at, "fmt ")) {
      if (size < 16) throw std::runtime_error("short fmt chunk");
      if (Get16(b, body) != 1) throw std::runtime_error("not PCM");
      wav.channels = Get16(b, body + 2);
      wav.sampleRate = static_cast<int>(Get32(b, body + 4));
      uint32_t byteRate = Get32(b, body + 8);
      uint16_t blockAlign = Get16(b, body + 12);
      wav.bitsPerSample = Get16(b, body + 14);
      if (wav.bitsPerSample != 16) throw std::runtime_error("not 16-bit");
      // Both fields follow from the others: stereo at 44100 Hz needs a block of 4 bytes and 176400
      // bytes a second.
      if (blockAlign != wav.channels * 2 || byteRate != static_cast<uint32_t>(wav.sampleRate) * blockAlign) {
        throw std::runtime_error("inconsistent fmt chunk");
      }
      haveFormat = true;
    } else if (TagIs(b, at, "data")) {
      if (size % 2 != 0) throw std::runtime_error("odd data size");
      // The count covers all channels together, and a later data chunk replaces an earlier one.
      wav.samples.resize(size / 2);
      for (size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = static_cast<int16_t>(Get16(b, body + 2 * i));
      haveData = true;
    }
    // Chunks start on even offsets, and the padding byte is not counted in the size: a body of 5
    // bytes at 20 puts the next header at 26.
    at = body + size + (size & 1);
  }
  if (!haveFormat || !haveData) throw std::runtime_error("missing fmt or data chunk");
  return wav;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream failed and the write does nothing, so that case is caught here
  // too.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace bw::synth
