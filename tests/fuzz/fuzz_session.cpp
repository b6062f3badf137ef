// Any bytes as a scripted session file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  bw::Session session;
  std::string error;
  session.Parse("fuzz.session", text, error);
  return 0;
}
