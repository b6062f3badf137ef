// The desktop's frame loop: frames back to back, each waiting for its time.
#ifndef __EMSCRIPTEN__
#include "app/frame_loop.h"

namespace bw {

bool HostHasThreads() { return true; }

int RunFrameLoop(std::unique_ptr<FrameDriver> run) {
  while (run->Frame(true)) {
  }
  return run->Finish();
}

}  // namespace bw
#endif
