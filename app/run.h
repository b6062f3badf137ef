#pragma once
#include "app/cli.h"

namespace bw {
// Runs the game as the options say; returns the process exit code
// (0 fine, 1 a failed start or session, 2 bad options).
int RunGame(const LaunchOptions& options);
}  // namespace bw
