#include "platform/core/output_folder.h"

#include <filesystem>
#include <system_error>

namespace bw {
namespace {

namespace fs = std::filesystem;

bool HasParentStep(const fs::path& p) {
  for (const fs::path& part : p)
    if (part == "..") return true;
  return false;
}

// Whether `inner` is `outer` or below it, part by part (so "/out2" is not inside "/out").
bool IsInside(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // the trailing "" of "/out/"
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

}  // namespace

OutputFolder::OutputFolder(std::string dir) : dir_(dir.empty() ? "." : std::move(dir)) {}

bool OutputFolder::Resolve(const std::string& written, std::string& path, std::string& why) const {
  const std::string outside = "'" + written + "' is outside the output folder " + dir_;
  if (written.empty() || written.find('\0') != std::string::npos) {
    why = "needs a file name";
    return false;
  }
  const fs::path asWritten(written);
  if (HasParentStep(asWritten)) {
    why = outside;
    return false;
  }
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(fs::absolute(dir_, ec), ec);
  if (ec) {
    why = "the output folder " + dir_ + " cannot be used (" + ec.message() + ")";
    return false;
  }
  // Links on the way, the file itself included, are followed before the check.
  const fs::path target = fs::weakly_canonical(asWritten.is_absolute() ? asWritten : folder / asWritten, ec);
  if (ec || !IsInside(target, folder) || target == folder) {
    why = outside;
    return false;
  }
  // A relative name that means the same from the working folder stays as
  // written, as the lines that name it say it.
  const bool fromHere = asWritten.is_relative() && fs::equivalent(folder, fs::current_path(ec), ec);
  path = fromHere ? written : target.string();
  return true;
}

}  // namespace bw
