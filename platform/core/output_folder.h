#pragma once
// The one folder a session or a recording may write into: a file it names is
// taken relative to it, and a name that leads outside (an absolute path
// elsewhere, a ".." step, a link pointing out) is refused, so a session file
// handed around cannot overwrite the player's files.
#include <string>

namespace bw {

class OutputFolder {
 public:
  explicit OutputFolder(std::string dir = ".");
  const std::string& dir() const { return dir_; }

  // The path to write for `written`; false with `why` (one line) when it
  // would land outside the folder.
  bool Resolve(const std::string& written, std::string& path, std::string& why) const;

 private:
  std::string dir_;
};

}  // namespace bw
