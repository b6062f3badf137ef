// The sanitizer build and the GL driver stack. Mesa's llvmpipe keeps shader
// compiler caches for the life of the process, and its driver libraries are
// unloaded when the video system shuts down, so their leak reports carry no
// module names to match. In sanitizer builds the driver libraries are loaded
// once up front and never unloaded, and leaks from inside them are ignored.
// Only frames inside those libraries match; our own code is still checked.
// This is the project's only suppression list: ./test passes none.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

namespace {
[[maybe_unused]] const bool kDriversPinned = [] {
  const char* const libs[] = {"libGL.so.1", "libEGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0",
                              "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
  for (const char* lib : libs) dlopen(lib, RTLD_LAZY | RTLD_GLOBAL | RTLD_NODELETE);
  return true;
}();
}  // namespace

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libLLVM\n"
         "leak:swrast_dri\n"
         "leak:libgallium\n"
         "leak:libEGL_mesa\n"
         "leak:libGLX_mesa\n"
         "leak:libglapi\n"
         "leak:libdrm\n"
         "leak:libX11\n";
}
#endif
