#pragma once
// What the game asks of the system it runs on, beyond files and the window:
// one implementation per host (host_desktop.cpp, host_web.cpp).
#include <string>

namespace bw {

// Opens a checked http(s) link in the host's browser (a new tab in a page).
// False with `error` set when nothing could open it.
bool OpenLinkOnHost(const std::string& url, std::string& error);

// A file in the data folder was replaced: a host whose files live only in
// memory until stored (a browser page) stores them now. Desktop files are
// already on disk.
void DataFilesChanged();

}  // namespace bw
