#pragma once
// What the services keep for the whole run outside any component: the
// services configuration, read once per content folder.
#include <string>

#include "services/services_config.h"

namespace bw {

struct ServicesState {
  bool configLoaded = false;
  std::string configFrom;  // the file it was read from
  ServicesConfig config;
};

ServicesState& TheServicesState();

}  // namespace bw
