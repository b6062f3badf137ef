#pragma once
// Who calls the frames of a run: the host. The desktop calls them in a loop
// and paces them itself; a browser page has them called by its animation
// frames, which pace them, and never returns from main().
#include <memory>

namespace bw {

class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  // One frame; false when the run is over. `paced`: wait for the frame's
  // time first (the host does not pace frames itself).
  virtual bool Frame(bool paced) = 0;
  // Ends the run; its exit code.
  virtual int Finish() = 0;
};

// Whether the host can start threads; a page without cross-origin isolation
// cannot, and the run loads on the main thread (what --no-threads does).
bool HostHasThreads();

// Runs `run` frame after frame until it is over; its exit code. A browser's
// loop returns only when the run could not be handed to it.
int RunFrameLoop(std::unique_ptr<FrameDriver> run);

}  // namespace bw
