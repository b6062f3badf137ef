#pragma once
// The one way files from outside the program are read: regular files only (a
// device, fifo or socket - a link to /dev/zero too - is refused before any
// read), no larger than the limit for their kind, read once into the caller's
// buffer. Every refusal is one line naming the file and the kind (and the
// limit when the file is over it):
//   "content/sounds/horn.wav: 83886080 bytes is over the 64 MB limit for a sound file"
#include <cstddef>
#include <string>

namespace bw {

enum class FileKind { content, settings, session, sound, heightmap, image, font };

// The most bytes a file of `kind` may hold.
size_t MaxFileBytes(FileKind kind);
// "a content file", "a sound file", ... for error lines.
const char* FileKindName(FileKind kind);

// Reads all of `path` into `out`; false with `error` (naming the file) when
// it is missing, not a regular file or over its kind's limit. `missing`, when
// given, tells a file that is not there (which some readers take as "use the
// defaults") from one that is refused.
bool ReadOutsideFile(const std::string& path, FileKind kind, std::string& out, std::string& error,
                     bool* missing = nullptr);

}  // namespace bw
