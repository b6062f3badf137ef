// The browser host: links open in a new tab; the data folder is kept in the
// browser's own storage (IndexedDB, mounted by the page at start) and is
// stored there after every replaced file.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/core/host.h"

namespace bw {

bool OpenLinkOnHost(const std::string& url, std::string& error) {
  // noopener: the opened page cannot reach back into the game's (and, with
  // it, a browser hands back no window even when the tab opened).
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
  (void)error;
  return true;
}

void DataFilesChanged() {
  // The copy in memory is already whole (written and renamed); storing it is
  // the browser's work in the background, one store at a time.
  EM_ASM({
    if (!Module.storeDataFolder) return;
    Module.storeDataFolder();
  });
}

}  // namespace bw
#endif
