#include "platform/core/outside_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bw {
namespace {

constexpr size_t kMB = size_t{1} << 20;

struct FileLimit {
  FileKind kind;
  const char* name;
  size_t maxBytes;
};

// Headroom over the largest file of each kind we ship or write (content JSON
// 0.5 MB, heightmap 0.5 MB, sounds 1.7 MB, sessions 13 KB, settings a few KB);
// a recording of hours of play still fits.
constexpr FileLimit kLimits[] = {
    {FileKind::content, "a content file", 8 * kMB},
    {FileKind::settings, "a settings file", 1 * kMB},
    {FileKind::session, "a session file", 64 * kMB},
    {FileKind::sound, "a sound file", 64 * kMB},
    {FileKind::heightmap, "a heightmap", 16 * kMB},
    {FileKind::image, "an image", 32 * kMB},
    {FileKind::font, "a font", 32 * kMB},
};

const FileLimit& LimitOf(FileKind kind) {
  for (const FileLimit& l : kLimits)
    if (l.kind == kind) return l;
  return kLimits[0];
}


class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

size_t MaxFileBytes(FileKind kind) { return LimitOf(kind).maxBytes; }
const char* FileKindName(FileKind kind) { return LimitOf(kind).name; }

bool ReadOutsideFile(const std::string& path, FileKind kind, std::string& out, std::string& error, bool* missing) {
  const FileLimit& limit = LimitOf(kind);
  out.clear();
  if (missing) *missing = false;
  // Non-blocking, so that opening a fifo returns at once and is refused below.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (missing) *missing = errno == ENOENT || errno == ENOTDIR;
    error = path + ": cannot be read as " + limit.name + " (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path + ": cannot be read as " + limit.name + " (not a regular file)";
    return false;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  if (st.st_size < 0 || size > limit.maxBytes) {
    error = path + ": " + std::to_string(st.st_size) + " bytes is over the " + std::to_string(limit.maxBytes / kMB) +
            " MB limit for " + limit.name;
    return false;
  }
  out.resize(size);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd.get(), &out[done], size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": cannot be read as " + limit.name + " (" + std::strerror(errno) + ")";
      out.clear();
      return false;
    }
    if (n == 0) break;  // shrank while being read: keep what is there
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return true;
}

}  // namespace bw
