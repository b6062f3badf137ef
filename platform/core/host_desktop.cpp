// The desktop host: links go to the desktop's opener (xdg-open).
#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/host.h"

extern char** environ;

namespace bw {

bool OpenLinkOnHost(const std::string& url, std::string& error) {
  // The link is handed over as one argument to the desktop's opener; no
  // shell sees it. The opener is reaped in the background by a double fork.
  pid_t child = fork();
  if (child == 0) {
    pid_t opener = 0;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    int rc = posix_spawnp(&opener, "xdg-open", nullptr, nullptr, argv, environ);
    _exit(rc == 0 ? 0 : 127);
  }
  if (child < 0) {
    error = "cannot open link: " + url;
    return false;
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "no program to open links (xdg-open) for: " + url;
    return false;
  }
  return true;
}

void DataFilesChanged() {}

}  // namespace bw
#endif
