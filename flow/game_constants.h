#pragma once
// Store links of this build. Their values are deployment settings in
// content/config/services.json ("links"), not code.
#include <string>

namespace bw {

struct GameConstants {
  // The app store's page listing the maker's apps.
  static const std::string& MoreAppsLink();
  // This app's page in the app store.
  static const std::string& RateUs();
};

}  // namespace bw
