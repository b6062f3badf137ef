// Any bytes as a heightmap file: a grid within bounds or one error line.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/field_codec.h"
#include "platform/core/height_grid.h"
#include "platform/core/json_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json doc;
  std::string error;
  if (!bw::ParseJson(text, "fuzz.json", doc, error)) return 0;
  bw::HeightGrid grid;
  try {
    grid.ReadGrid(doc);
  } catch (const bw::FieldError&) {
    return 0;
  }
  grid.Fit();
  if (grid.columns > bw::HeightGrid::kMaxSide || grid.rows > bw::HeightGrid::kMaxSide) __builtin_trap();
  grid.Sample(0.5f, 0.5f);
  return 0;
}
