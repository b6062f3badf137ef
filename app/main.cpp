// bridgeworks: the game, in a window or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "app/run.h"

// Parses argv and returns the process exit code: 2 with the usage on stderr for a bad flag, 0
// after printing help or version, otherwise what RunGame returns.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bw::LaunchOptions options;
  std::string error;
  if (!bw::ParseCommandLine(args, options, error)) {
    std::fprintf(stderr, "bridgeworks: %s\n%s", error.c_str(), bw::UsageText().c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", bw::UsageText().c_str());
    return 0;
  }
  if (options.version) {
    std::printf("bridgeworks %s\n", BW_VERSION);
    return 0;
  }
  return bw::RunGame(options);
}
