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

// Where writing to `p` lands: links on the way are followed, and so is the
// file itself when it is a link, even one to a file not there yet (which
// weakly_canonical alone would leave as it is).
fs::path Followed(fs::path p, std::error_code& ec) {
  for (int hops = 0; hops < 40; ++hops) {
    p = fs::weakly_canonical(p, ec);
    if (ec) return p;
    std::error_code absent;  // a file not there yet is no link
    if (!fs::is_symlink(fs::symlink_status(p, absent))) return p;
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) return p;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return p;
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
  const fs::path target = Followed(asWritten.is_absolute() ? asWritten : folder / asWritten, ec);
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
