// Any bytes as a command line, one argument a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/cli.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  bw::LaunchOptions options;
  std::string error;
  if (!bw::ParseCommandLine(args, options, error) && error.empty()) __builtin_trap();  // refusals say why
  return 0;
}
